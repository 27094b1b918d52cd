// Host commands: what a key or pad button bound to a command id does.
//
// The key map and gamepad map (host/key_map.h) turn a key with its modifiers,
// or a pad button, into one of the command ids 0..80; `HandleCommand` carries
// it out. Ids 1-24 are the two SNES pads' buttons (they set bits of the
// keyboard word `g_input_state`); the rest are hotkeys: save-state slots,
// fullscreen, reset, pause, turbo, window size, frame-rate display, renderer
// toggle, volume, the save-state menu, rewind, screenshots and the in-game
// launcher. Every hotkey acts on the press; only Turbo also listens to the
// release. The event pump drops key repeats of hotkeys, so a held key acts
// once per press.
//
// Two pad gestures (button combinations held on player 1's gamepad) open the
// rewind filmstrip and the in-game launcher; each fires once when it becomes
// complete and again only after it was broken and completed anew.
#pragma once
#include <cstdint>

// InputWord bit of each key-map pad button (order Up, Down, Left, Right,
// Select, Start, A, B, X, Y, L, R).
extern const uint8_t kKbdRemap[12];

// command: id 0..80 (others are ignored); pressed: 1 press, 0 release.
void HandleCommand(uint32_t command, bool pressed);

// The slot hotkeys: load (then the restore epilogue) or save slot 0..19 and
// say in the on-screen display what happened, numbering slots from 1 as the
// save-state browser does ("Slot 1 saved", "Slot 3 did not load: empty").
// True when the slot was loaded or saved.
bool HostLoadSlot(int slot);
bool HostSaveSlot(int slot);

// [Sound] Volume + delta clamped to 0..100, gain recomputed, volume bar shown.
void HostStepVolume(int delta);

// The window in or out of fullscreen (kept in `g_win_flags`), the mouse
// cursor hidden while fullscreen. Leaves `g_config` and config.ini alone:
// the fullscreen hotkey records its change for the exit, the launcher's
// commit has written its own already.
void HostSetFullscreen(bool on);

struct PadGesture {
  uint16_t buttons;      // SNES buttons, InputWord bits
  uint32_t pad_buttons;  // bit 7 left stick press (L3), bit 8 right stick press (R3)
  uint8_t configured;
  uint8_t latched;
};
extern PadGesture g_rewind_gesture;
extern PadGesture g_launcher_gesture;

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
