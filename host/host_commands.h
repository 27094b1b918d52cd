// Host commands: what a key or pad button bound to a command id does.
//
// The key map and gamepad map (host/key_map.h) turn a key with its modifiers,
// or a pad button, into one of the command ids 0..80; `HandleCommand` carries
// it out on the host state it is given. Ids 1-24 are the two SNES pads'
// buttons (they set bits of the keyboard word `input.input_state`); the rest
// are hotkeys: save-state slots,
// fullscreen, reset, pause, turbo, window size, frame-rate display, renderer
// toggle, volume, the save-state menu, rewind, screenshots and the in-game
// launcher. Every hotkey acts on the press; only Turbo also listens to the
// release. The event pump drops key repeats of hotkeys, so a held key acts
// once per press.
//
// Two pad gestures (button combinations held on player 1's gamepad) open the
// rewind filmstrip and the in-game launcher; each fires once when it becomes
// complete and again only after it was broken and completed anew.
//
// Commands sit between input (host/host_input.h), which calls them, and
// presentation (host/host_present.h), which they call for the window and the
// restore epilogue; they never call back into input.
#pragma once
#include <cstdint>

#include "host/host_state.h"

// InputWord bit of each key-map pad button (order Up, Down, Left, Right,
// Select, Start, A, B, X, Y, L, R).
extern const uint8_t kKbdRemap[12];

// command: id 0..80 (others are ignored); pressed: 1 press, 0 release.
void HandleCommand(HostState& host, uint32_t command, bool pressed);

// The slot hotkeys: load (then the restore epilogue) or save slot 0..19 and
// say in the on-screen display what happened, numbering slots from 1 as the
// save-state browser does ("Slot 1 saved", "Slot 3 did not load: empty").
// True when the slot was loaded or saved.
bool HostLoadSlot(HostState& host, int slot);
bool HostSaveSlot(int slot);

// [Sound] Volume + delta clamped to 0..100, gain recomputed, volume bar shown.
void HostStepVolume(HostState& host, int delta);

// The window in or out of fullscreen (kept in `win_flags`), the mouse
// cursor hidden while fullscreen. Leaves `g_config` and config.ini alone:
// the fullscreen hotkey records its change for the exit, the launcher's
// commit has written its own already.
void HostSetFullscreen(HostState& host, bool on);

// PadGesture: host/host_state.h (the two gestures live in `input`).
// Number of recognised buttons, or -1 when a token was not a button name.
int PadGestureParse(const char* text, PadGesture* gesture, uint32_t* pad_buttons, const char* name,
                    const char* key_name);
void PadGestureConfigure(PadGesture* gesture, const char* configured, const char* default_text, const char* name,
                         const char* key_name);
// True once when the gesture becomes complete (latched until broken).
bool PadGestureFired(PadGesture* gesture, uint32_t held_buttons, uint32_t held_pad_buttons);

// The filmstrip's key mapping: 1 commit (Return, Space), 2 close (Escape),
// +1/-1 step (Right/Left) as 3/4, 0 nothing.
int RewindKeyDown(uint32_t key);
