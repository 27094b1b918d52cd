// The launcher's own gamepads.
//
// While the window is open the launcher keeps its own set of opened SDL
// gamepads, apart from the host's. `launcher_input_poll` runs once per frame
// and reports what is connected; binding capture asks whether a pad is idle
// and which buttons it holds; `launcher_input_shutdown` closes them all.
#pragma once
#include <cstdint>

struct LauncherGamepadInfo {
  uint32_t instance_id;
  char name[64];  // "Gamepad" when SDL gives none
  char guid[40];  // 32 hexadecimal digits
  int32_t gyro_valid;
  float gyro;  // rotation rate about z, radians per second
};

int launcher_input_poll(LauncherGamepadInfo* pads, int capacity, int gyro_wanted);
int launcher_input_gamepad_at_rest(uint32_t instance_id);
uint32_t launcher_input_gamepad_button_mask(uint32_t instance_id);
void launcher_input_shutdown(void);
