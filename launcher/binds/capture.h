// Binding capture in the front-end loop.
//
// While a key-or-pad, hotkey or camera capture is armed (the capture state
// lives in the model), the loop hands every input event to
// `launcher_capture_event` instead of Dear ImGui: Escape cancels (and, for a
// key-or-pad capture, still reaches Dear ImGui), Backspace
// clears the armed binding, a key, mouse button, pad button or stick stores
// the binding and advances (the next map-all entry, or the end of the
// capture). Without a capture every event goes to Dear ImGui, and a pad
// button press arms gamepad navigation. The captured player is the
// controller page's player (`config_player`); binding stores take it
// numbered from 1.
#pragma once
#include "launcher/platform/launcher_input.h"

struct LauncherModel;
union SDL_Event;

// Gamepad navigation was armed by a gamepad or joystick button press; the
// loop clears it when it starts.
extern bool s_pad_nav_armed;

// One event (mouse positions already in logical units). True when Dear ImGui
// gets it, false when the capture took or swallowed it. `pads` are the
// connected gamepads of the last poll.
bool launcher_capture_event(LauncherModel* m, const SDL_Event& e, const LauncherGamepadInfo* pads, int pad_count);

// The per-frame part of a pad capture, after the gamepad poll: clears the
// await-release flag once the player's pad is at rest, and on "psx" binds a
// held d-pad button to an armed direction entry.
void launcher_capture_poll(LauncherModel* m, const LauncherGamepadInfo* pads, int pad_count);

// A key-or-pad, hotkey or camera capture is armed.
bool launcher_capture_armed(const LauncherModel* m);
