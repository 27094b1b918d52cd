// The launcher's own gamepads (platform/launcher_input.h): a table of up to eight
// opened SDL gamepads, kept in step with what SDL lists at every poll.
#include "launcher/platform/launcher_input.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstring>

namespace {

// Mirrors SDL's list of connected gamepads in a fixed table of open handles. A poll fills the
// caller's records in SDL's order, opens pads that are new, switches their gyros, then closes the
// slots whose id it did not report. The rest and button queries only look an id up in that table,
// so they depend on an earlier poll. Shutdown empties the table, and a later poll can fill it
// again.
constexpr int kSlots = 8;
constexpr int kButtons = 26;
constexpr int kAxes = 6;
constexpr int kRestLimit = 7999;

// A slot is in use exactly when pad is not null; gyro_on records that the sensor was enabled here
// and must be disabled before closing.
struct OpenPad {
  uint32_t id;
  SDL_Gamepad* pad;
  int32_t gyro_on;
};

OpenPad s_open[kSlots];

OpenPad* FindOpen(uint32_t id) {
  for (OpenPad& slot : s_open)
    if (slot.pad && slot.id == id) return &slot;
  return nullptr;
}

void Close(OpenPad& slot) {
  if (slot.gyro_on) SDL_SetGamepadSensorEnabled(slot.pad, SDL_SENSOR_GYRO, false);
  SDL_CloseGamepad(slot.pad);
  slot = OpenPad{};
}

// Opens the gamepad into the first free slot; null when none is free or SDL
// cannot open it.
OpenPad* Open(const LauncherGamepadInfo& info) {
  for (OpenPad& slot : s_open) {
    if (slot.pad) continue;
    SDL_Gamepad* pad = SDL_OpenGamepad(info.instance_id);
    if (!pad) return nullptr;
    slot = OpenPad{info.instance_id, pad, 0};
    char* mapping = SDL_GetGamepadMapping(pad);
    fprintf(stderr, "[launcher] gamepad opened: id=%u name=\"%s\" guid=%s mapping=\"%s\"\n", info.instance_id,
            info.name[0] ? info.name : "Gamepad", info.guid[0] ? info.guid : "unknown", mapping ? mapping : "");
    // SDL allocates the mapping string for the caller, and SDL_free accepts null when there was
    // none.
    SDL_free(mapping);
    return &slot;
  }
  return nullptr;
}

void UpdateGyro(OpenPad& slot, LauncherGamepadInfo& info, bool wanted) {
  if (!wanted) {
    if (slot.gyro_on) {
      SDL_SetGamepadSensorEnabled(slot.pad, SDL_SENSOR_GYRO, false);
      slot.gyro_on = 0;
    }
    return;
  }
  // A failed enable leaves gyro_on at 0, so the next poll that wants the gyro tries again. Without
  // a reading, gyro_valid keeps the 0 set by the poll's memset.
  if (!slot.gyro_on && SDL_GamepadHasSensor(slot.pad, SDL_SENSOR_GYRO) &&
      SDL_SetGamepadSensorEnabled(slot.pad, SDL_SENSOR_GYRO, true))
    slot.gyro_on = 1;
  float data[3];
  if (slot.gyro_on && SDL_GetGamepadSensorData(slot.pad, SDL_SENSOR_GYRO, data, 3)) {
    info.gyro_valid = 1;
    info.gyro = data[2];
  }
}

}  // namespace

int launcher_input_poll(LauncherGamepadInfo* pads, int capacity, int gyro_wanted) {
  if (!pads || capacity < 1) return 0;
  if (capacity > kSlots) capacity = kSlots;
  memset(pads, 0, sizeof(LauncherGamepadInfo) * size_t(capacity));
  int listed = 0;
  SDL_JoystickID* ids = SDL_GetGamepads(&listed);
  int filled = 0;
  for (int i = 0; ids && i < listed && filled < capacity; ++i) {
    LauncherGamepadInfo& info = pads[filled++];
    info.instance_id = ids[i];
    const char* name = SDL_GetGamepadNameForID(ids[i]);
    snprintf(info.name, sizeof info.name, "%s", name ? name : "Gamepad");
    SDL_GUIDToString(SDL_GetGamepadGUIDForID(ids[i]), info.guid, sizeof info.guid);
    OpenPad* slot = FindOpen(ids[i]);
    if (!slot) slot = Open(info);
    if (slot) UpdateGyro(*slot, info, gyro_wanted != 0);
  }
  SDL_free(ids);
  for (OpenPad& slot : s_open) {
    if (!slot.pad) continue;
    bool listed_now = false;
    // The check runs against the records just filled, so a pad left out by a small capacity is
    // closed as well. Slots are freed after the opening loop: when the table is full, a new pad
    // has to wait for the next poll.
    for (int i = 0; i < filled && !listed_now; ++i) listed_now = pads[i].instance_id == slot.id;
    if (!listed_now) Close(slot);
  }
  return filled;
}

int launcher_input_gamepad_at_rest(uint32_t instance_id) {
  const OpenPad* slot = FindOpen(instance_id);
  // A pad that is not open counts as at rest, so a disconnected one does not read as held.
  if (!slot) return 1;
  for (int b = 0; b < kButtons; ++b)
    if (SDL_GetGamepadButton(slot->pad, SDL_GamepadButton(b))) return 0;
  for (int a = 0; a < kAxes; ++a) {
    const int v = SDL_GetGamepadAxis(slot->pad, SDL_GamepadAxis(a));
    // SDL axes run from -32768 to 32767, so roughly a quarter of the travel counts as rest: 7999
    // passes, 8000 does not.
    if (v < -kRestLimit || v > kRestLimit) return 0;
  }
  return 1;
}

uint32_t launcher_input_gamepad_button_mask(uint32_t instance_id) {
  const OpenPad* slot = FindOpen(instance_id);
  if (!slot) return 0;
  uint32_t mask = 0;
  // The bit number is SDL's button number: buttons 0 and 3 held give 1 + 8 = 9. All 26 fit in 32
  // bits.
  for (int b = 0; b < kButtons; ++b)
    if (SDL_GetGamepadButton(slot->pad, SDL_GamepadButton(b))) mask |= 1u << b;
  return mask;
}

void launcher_input_shutdown(void) {
  for (OpenPad& slot : s_open)
    if (slot.pad) Close(slot);
}
