// Gamepads, joysticks and the keyboard word (host/host_input.h).
#include "host/host_input.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/host_commands.h"
#include "host/keybinds.h"
#include "host/key_map.h"
#include "host/vyx_config.h"

namespace {

// Turns SDL device events and the keyboard state into pad bits and commands. Events enter at
// `HandleDeviceEvent`, which finds the slot by instance id and passes button edges to
// `HandleGamepadInput` and axis values to `HandleGamepadAxisInput`. Device buttons are kept as
// state in `pad_buttons`, changed by press and release, so a slot whose device goes away has to
// send its releases first or those bits stay set. The keyboard works the other way:
// `HostKeyboardWord` builds its word afresh from a snapshot on each call.
constexpr uint8_t kSegmentToButtons[8] = {0x10, 0x90, 0x80, 0xA0, 0x20, 0x60, 0x40, 0x50};

bool SlotEnabled(int slot) { return slot == 0 ? g_config.enable_gamepad1 != 0 : g_config.enable_gamepad2 != 0; }

// Gives -1 when neither slot holds the device.
int SlotOf(const HostInput& input, SDL_JoystickID id) {
  for (int i = 0; i < 2; i++)
    if (input.gamepad[i].joystick_id == int32_t(id)) return i;
  return -1;
}

// Does not close the device; the caller with a raw joystick closes it first, because the handle is
// wiped here too.
void ClearSlot(HostState& host, int slot) {
  GamepadSlot& s = host.input.gamepad[slot];
  // Buttons the device was holding are let go.
  for (int b = 0; b < 17; b++)
    if (s.held & (1u << b)) HandleGamepadInput(host, slot, b, false);
  // Wiping comes after the releases: they need `held` and the commands recorded in `button_cmd`.
  s = GamepadSlot{};
  s.joystick_id = -1;
}

}  // namespace

// Sends no button releases; `pad_buttons` is zeroed as a whole instead. `close` matters for raw
// joysticks alone, as gamepads keep no handle in the slot.
void HostInputResetSlots(HostInput& input, bool close) {
  for (GamepadSlot& s : input.gamepad) {
    if (close && s.joystick) SDL_CloseJoystick(s.joystick);
    s = GamepadSlot{};
    s.joystick_id = -1;
  }
  input.pad_buttons = 0;
}

// Affects devices opened from now on; a slot that is already filled keeps its device.
void HostInputSetExclusiveDevice(HostInput& input, int32_t joystick_id) { input.exclusive_id = joystick_id; }

uint32_t HostKeyboardWord(const bool* state) {
  if (!state) return 0;
  // A key that is also a hotkey's (with the modifiers held now) does the
  // hotkey only: the pads do not see it.
  bool pads[SDL_SCANCODE_COUNT];
  // Masking works on a copy, because the key state passed in is read-only.
  memcpy(pads, state, sizeof pads);
  // Modifiers come from the same snapshot as the keys, with left and right treated alike.
  uint16_t mods = SDL_KMOD_NONE;
  if (state[SDL_SCANCODE_LSHIFT] || state[SDL_SCANCODE_RSHIFT]) mods |= SDL_KMOD_SHIFT;
  if (state[SDL_SCANCODE_LCTRL] || state[SDL_SCANCODE_RCTRL]) mods |= SDL_KMOD_CTRL;
  if (state[SDL_SCANCODE_LALT] || state[SDL_SCANCODE_RALT]) mods |= SDL_KMOD_ALT;
  for (int player = 1; player <= 2; player++)
    for (int i = 0; i < kKeybindButtons; i++) {
      const uint32_t sc = keybinds_get_button(player, i);
      // Scancode 0 means no key, and the upper bound guards the array index. A key bound to both a
      // pad button and a Ctrl hotkey is hidden from the pads while Ctrl is down and reaches them
      // without it.
      if (sc && sc < SDL_SCANCODE_COUNT && pads[sc] && KeyMapHotkeyOfScancode(sc, mods)) pads[sc] = false;
    }
  uint32_t word = 0;
  if (g_config.source_p1 == 1) word |= keybinds_read_player_runner(pads, 1) & 0xFFF;
  // Twelve bits per player: player 2's bit 0x001 becomes 0x1000.
  if (g_config.source_p2 == 1) word |= (keybinds_read_player_runner(pads, 2) & 0xFFF) << 12;
  return word;
}

void OpenAllGamepads(HostState& host) {
  int count = 0;
  SDL_JoystickID* ids = SDL_GetJoysticks(&count);
  printf("[Gamepad] SDL reports %d joystick(s). enable_gamepad=[%d,%d]\n", count, g_config.enable_gamepad1,
         g_config.enable_gamepad2);
  // The list can be null on failure, hence the test before indexing.
  for (int i = 0; ids && i < count; i++) {
    const char* name = SDL_GetJoystickNameForID(ids[i]);
    printf("[Gamepad]   #%d name=%s is_game_controller=%d\n", i, name ? name : "(null)", SDL_IsGamepad(ids[i]) ? 1 : 0);
    OpenOneGamepad(host, ids[i]);
  }
  if (count == 0)
    printf("[Gamepad] No joysticks detected. On Windows, plug controller in BEFORE launching, or check that XInput "
           "drivers are installed.\n");
  SDL_free(ids);
}

void OpenOneGamepad(HostState& host, uint32_t joystick_id) {
  HostInput& input = host.input;
  if (!SDL_IsGamepad(joystick_id)) return OpenOneJoystick(host, joystick_id);
  SDL_Gamepad* pad = SDL_OpenGamepad(joystick_id);
  if (!pad) {
    fprintf(stderr, "Could not open gamepad %d: %s\n", int(joystick_id), SDL_GetError());
    return;
  }
  // SDL also announces devices present at start-up as added, so the same id can arrive twice. SDL
  // counts opens, so this close only gives back the extra one.
  if (SlotOf(input, joystick_id) >= 0 || (input.exclusive_id >= 0 && int32_t(joystick_id) != input.exclusive_id)) {
    SDL_CloseGamepad(pad);
    return;
  }
  const bool exclusive = int32_t(joystick_id) == input.exclusive_id;
  const int index = exclusive ? 0 : SDL_GetGamepadPlayerIndex(pad);
  int slot = exclusive ? 0 : -1;  // the self-test pad always takes player 1's slot
  // A player index SDL supplies wins even when that slot is occupied; the search below takes empty
  // slots only.
  if (slot < 0 && (index == 0 || index == 1) && SlotEnabled(index)) slot = index;
  for (int i = 0; slot < 0 && i < 2; i++)
    if (input.gamepad[i].joystick_id < 0 && SlotEnabled(i)) slot = i;
  const char* name = SDL_GetGamepadName(pad);
  printf("Found controller '%s' assigning to player %d\n", name ? name : "(null)", slot + 1);
  if (slot < 0) return;  // left open, drives nothing
  // The newcomer replaces the holder, whose held buttons are released first.
  if (input.gamepad[slot].joystick_id >= 0) ClearSlot(host, slot);
  input.gamepad[slot] = GamepadSlot{};
  input.gamepad[slot].joystick_id = int32_t(joystick_id);
  input.gamepad[slot].player = uint8_t(slot);
}

void OpenOneJoystick(HostState& host, uint32_t joystick_id) {
  HostInput& input = host.input;
  // SDL announces a gamepad as a joystick too; it is left to the gamepad event.
  if (SDL_IsGamepad(joystick_id)) return;
  SDL_Joystick* joy = SDL_OpenJoystick(joystick_id);
  if (!joy) {
    fprintf(stderr, "Could not open raw joystick %d: %s\n", int(joystick_id), SDL_GetError());
    return;
  }
  if (SlotOf(input, joystick_id) >= 0 || (input.exclusive_id >= 0 && int32_t(joystick_id) != input.exclusive_id)) {
    SDL_CloseJoystick(joy);
    return;
  }
  int slot = -1;
  for (int i = 0; slot < 0 && i < 2; i++)
    if (input.gamepad[i].joystick_id < 0 && SlotEnabled(i)) slot = i;
  if (slot < 0) {
    SDL_CloseJoystick(joy);
    return;
  }
  input.gamepad[slot] = GamepadSlot{};
  input.gamepad[slot].joystick_id = int32_t(joystick_id);
  // The handle stays in the slot so that unplugging can close it.
  input.gamepad[slot].joystick = joy;
  input.gamepad[slot].raw = 1;
  input.gamepad[slot].player = uint8_t(slot);
  const char* name = SDL_GetJoystickName(joy);
  printf("Found unmapped raw joystick '%s' assigning to player %d\n", name ? name : "(null)", slot + 1);
}

// Device events count as consumed even when no slot owns the device.
bool HandleDeviceEvent(HostState& host, const SDL_Event* e) {
  GamepadSlot* const gamepad = host.input.gamepad;
  int slot;
  switch (e->type) {
    case SDL_EVENT_JOYSTICK_AXIS_MOTION:
      slot = SlotOf(host.input, e->jaxis.which);
      // SDL sends joystick events for gamepads as well; without the `raw` test their input would
      // be handled twice.
      if (slot >= 0 && gamepad[slot].raw) HandleGamepadAxisInput(host, slot, e->jaxis.axis, e->jaxis.value);
      return true;
    case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
    case SDL_EVENT_JOYSTICK_BUTTON_UP:
      slot = SlotOf(host.input, e->jbutton.which);
      // Numbers 15 and 16 belong to the triggers, so device buttons stop at 14.
      if (slot >= 0 && gamepad[slot].raw && e->jbutton.button < 15)
        HandleGamepadInput(host, slot, e->jbutton.button, e->type == SDL_EVENT_JOYSTICK_BUTTON_DOWN);
      return true;
    case SDL_EVENT_JOYSTICK_ADDED:
      OpenOneJoystick(host, e->jdevice.which);
      return true;
    case SDL_EVENT_JOYSTICK_REMOVED:
      slot = SlotOf(host.input, e->jdevice.which);
      if (slot >= 0 && gamepad[slot].raw) {
        // Closed before `ClearSlot`, which would lose the pointer.
        SDL_CloseJoystick(gamepad[slot].joystick);
        gamepad[slot].joystick = nullptr;
        ClearSlot(host, slot);
      }
      return true;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
      slot = SlotOf(host.input, e->gaxis.which);
      if (slot >= 0) HandleGamepadAxisInput(host, slot, e->gaxis.axis, e->gaxis.value);
      return true;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
      slot = SlotOf(host.input, e->gbutton.which);
      if (slot >= 0 && e->gbutton.button < 15)
        HandleGamepadInput(host, slot, e->gbutton.button, e->type == SDL_EVENT_GAMEPAD_BUTTON_DOWN);
      return true;
    case SDL_EVENT_GAMEPAD_ADDED:
      OpenOneGamepad(host, e->gdevice.which);
      return true;
    case SDL_EVENT_GAMEPAD_REMOVED:
      slot = SlotOf(host.input, e->gdevice.which);
      if (slot >= 0 && !gamepad[slot].raw) ClearSlot(host, slot);
      return true;
    default:
      return false;
  }
}

void HandleGamepadInput(HostState& host, int slot, int button, bool pressed) {
  GamepadSlot& s = host.input.gamepad[slot];
  const uint32_t bit = 1u << button;
  // Lets only real changes through; a trigger sends many values above its threshold but presses
  // once.
  if (pressed == ((s.held & bit) != 0)) return;
  s.held ^= bit;
  uint32_t command;
  if (pressed) {
    // `held` already includes this button. Each player has a block of `kPadButtonCount` entries,
    // so player index 1 and button 3 look up `kPadButtonCount + 3`.
    command = uint32_t(FindCmdForGamepadButton(s.player * kPadButtonCount + button, s.held));
    // Remembered so the release ends the same command, even if other buttons held by then would
    // select another one.
    s.button_cmd[button] = uint16_t(command);
  } else {
    command = s.button_cmd[button];
  }
  if (command == 0) return;
  if (command < uint32_t(kCmdLoadFirst)) {
    const bool p2 = command >= uint32_t(kCmdP2First);
    // Position within the player's twelve commands gives the bit; player 2's is moved up by 12.
    const uint32_t pad_bit = 1u << (kKbdRemap[command - (p2 ? kCmdP2First : kCmdP1First)] + (p2 ? 12 : 0));
    if (pressed) host.input.pad_buttons |= pad_bit;
    else host.input.pad_buttons &= ~pad_bit;
    return;
  }
  // Pad bits above still change while an overlay is open, since overlays are steered with them.
  if (host.overlay_modal) return;
  HandleCommand(host, command, pressed);
}

uint8_t StickDirections(int x, int y, int deadzone) {
  // Squares are compared in 64 bits: two axes at -32768 sum to 2^31, which does not fit an int.
  if (int64_t(x) * x + int64_t(y) * y < int64_t(deadzone) * deadzone) return 0;
  const float fx = float(x), fy = float(y);
  const float k = fabsf(0.596227f * fx * fy);
  // The angle counts quarter turns from the right, clockwise as y grows downwards: right 0, down
  // 1, left 2, up 3.
  const float q = x < 0 ? 2.0f : y < 0 ? 4.0f : 0.0f;
  const float y2 = fy * fy + k, x2 = fx * fx + k;
  float t = y2 / (y2 + x2 + 0.000001f);
  if ((x < 0) != (y < 0)) t = -t;
  const float angle = q + t;
  // 256 steps make a turn and 32 an octant; 80 is two octants plus half a one to centre them.
  // Right gives 80 / 32 = 2, down 144 / 32 = 4, up 272 / 32 = 8, which the mask wraps to 0.
  const int index = (int(angle * 64.0f + 0.5f) + 80) / 32;
  return kSegmentToButtons[index & 7];
}

void HandleGamepadAxisInput(HostState& host, int slot, int axis, int value) {
  GamepadSlot& s = host.input.gamepad[slot];
  if (axis == 0 || axis == 1) {
    if (axis == 0) s.stick_x = int16_t(value);
    else s.stick_y = int16_t(value);
    // Axis events carry one axis, so the direction is worked out from the latest value of both.
    s.stick_dirs = StickDirections(s.stick_x, s.stick_y, g_config.gamepad_deadzone);
  } else if (axis == 4 || axis == 5) {
    const int button = axis == 4 ? 15 : 16;
    // Two thresholds stop flicker: pressed at 16000, a trigger stays pressed at 13000 and lets go
    // below 12000.
    if (value >= 16000) HandleGamepadInput(host, slot, button, true);
    else if (value < 12000) HandleGamepadInput(host, slot, button, false);
  }
}
