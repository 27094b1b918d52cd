// Gamepads and joysticks: two player slots fed by SDL's devices.
//
// Each slot holds one device by SDL instance id (-1 = empty): a gamepad SDL
// recognises, or a raw joystick whose buttons are taken as gamepad button
// numbers. Devices are assigned at start-up and when plugged in (SDL's
// player index first, else the first empty enabled slot) and leave their
// slot when unplugged. Button edges go through the gamepad map
// (host/key_map.h): SNES buttons land in `input.pad_buttons`, hotkeys go to
// `HandleCommand` (not while an overlay is open). The left stick is an
// eight-way pad (`stick_dirs`), the analog triggers are buttons 15 and 16.
//
// The main loop and the overlay loops offer every SDL event to
// `HandleDeviceEvent` first.
//
// Input is the loop's first step: it calls the commands (host/host_commands.h)
// and nothing after them. Every entry works on the host state it is given.
#pragma once
#include <cstdint>

#include "host/host_state.h"

union SDL_Event;

// Empties both slots (closing raw joysticks when `close` is set) and clears `pad_buttons`.
void HostInputResetSlots(HostInput& input, bool close);
// Only this joystick id is accepted while set (-1 = any): the self-test pad.
void HostInputSetExclusiveDevice(HostInput& input, int32_t joystick_id);

void OpenAllGamepads(HostState& host);
void OpenOneGamepad(HostState& host, uint32_t joystick_id);
void OpenOneJoystick(HostState& host, uint32_t joystick_id);
// True when the event was a device event (consumed).
bool HandleDeviceEvent(HostState& host, const SDL_Event* event);
void HandleGamepadInput(HostState& host, int slot, int button, bool pressed);
void HandleGamepadAxisInput(HostState& host, int slot, int axis, int value);

// The keyboard's part of the input word from SDL's keyboard state: each
// player whose [Controller] Source is the keyboard (1) reads keybinds.ini's
// keys; player 2 lands in bits 12-23.
uint32_t HostKeyboardWord(const bool* keyboard_state);

// The octant direction of a stick position (0 inside the dead zone).
uint8_t StickDirections(int x, int y, int deadzone);
