// Gamepads and joysticks: two player slots fed by SDL's devices.
//
// Each slot holds one device by SDL instance id (-1 = empty): a gamepad SDL
// recognises, or a raw joystick whose buttons are taken as gamepad button
// numbers. Devices are assigned at start-up and when plugged in (SDL's
// player index first, else the first empty enabled slot) and leave their
// slot when unplugged. Button edges go through the gamepad map
// (host/key_map.h): SNES buttons land in `g_pad_buttons`, hotkeys go to
// `HandleCommand` (not while an overlay is open). The left stick is an
// eight-way pad (`stick_dirs`), the analog triggers are buttons 15 and 16.
//
// The main loop and the overlay loops offer every SDL event to
// `HandleDeviceEvent` first.
#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Joystick;

struct GamepadSlot {
  uint32_t held;           // pad buttons held (0-14 SDL buttons, 15/16 triggers)
  int32_t joystick_id;     // SDL instance id; -1 = empty
  SDL_Joystick* joystick;  // raw joysticks only
  uint8_t raw;
  uint8_t player;          // 0 or 1
  uint8_t stick_dirs;      // Up 0x10, Down 0x20, Left 0x40, Right 0x80
  uint16_t button_cmd[17]; // command each button produced when pressed
  int16_t stick_x, stick_y;
};

extern GamepadSlot g_gamepad[2];
extern uint32_t g_pad_buttons;  // SNES buttons of both players, InputWord layout

// Empties both slots (closing raw joysticks when `close` is set) and clears g_pad_buttons.
void HostInputResetSlots(bool close);
// Only this joystick id is accepted while set (-1 = any): the self-test pad.
void HostInputSetExclusiveDevice(int32_t joystick_id);

void OpenAllGamepads();
void OpenOneGamepad(uint32_t joystick_id);
void OpenOneJoystick(uint32_t joystick_id);
// True when the event was a device event (consumed).
bool HandleDeviceEvent(const SDL_Event* event);
void HandleGamepadInput(int slot, int button, bool pressed);
void HandleGamepadAxisInput(int slot, int axis, int value);

// The octant direction of a stick position (0 inside the dead zone).
uint8_t StickDirections(int x, int y, int deadzone);
