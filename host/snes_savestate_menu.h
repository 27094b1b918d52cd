// The save-state browser: a modal panel of the save slots with thumbnails.
//
// It opens from the pad combination Select + R (or the SaveStateMenu
// hotkey); while open the guest is frozen and the browser reads the
// keyboard and pad words itself. Buttons held when it closes are withheld
// from the guest until released (`snes_savestate_menu_filter_guest_input`).
//
// Next to every slot snapshot saved from the browser it keeps a thumbnail
// file, the slot's path with ".thumb" appended: "STHB", width 128 and height
// 112 (u32 little-endian each), then 128 x 112 0xAARRGGBB pixels
// (little-endian, top row first), 57356 bytes in all.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kSlotThumbFileBytes = 12 + 128 * 112 * 4;
// Writes a thumbnail file (atomically); false when it cannot be written.
bool snes_slot_thumbnail_write(const char* path, const uint32_t* pixels);
// Reads one; false (pixels untouched) for a missing, short or foreign file.
bool snes_slot_thumbnail_read(const char* path, uint32_t* pixels);

// Every loop iteration with the guest's buttons; 1 when it opened now.
int snes_savestate_menu_poll_open(uint32_t inputs);
int snes_savestate_menu_is_open();
void snes_savestate_menu_poll_nav(uint32_t inputs, uint64_t now_ms);
// SDL key code; repeats (nonzero) are ignored.
void snes_savestate_menu_handle_key(int key, int repeat);
void snes_savestate_menu_close();
uint32_t snes_savestate_menu_filter_guest_input(uint32_t word);
// The frame just drawn, while closed (live thumbnail).
// After slot `slot` was saved, whichever way (hotkey, autosave, browser):
// its thumbnail, the last frame noted, goes beside it; false when there is
// no frame yet or the file cannot be written.
bool snes_savestate_menu_slot_saved(int slot);
void snes_savestate_menu_note_frame(const uint32_t* pixels, int width, int height);
// The panel while open (512 x 448); 0 when closed.
// The height of the browser's title bar in a picture `height` pixels high.
int snes_savestate_menu_title_height(int height);
int snes_savestate_menu_overlay_image(const uint32_t** pixels, int* width, int* height);

// What a slot (0-11) holds, as its card shows it: a new slot (no file), a
// saved one, or a damaged one (a file that is empty, foreign or cut short:
// "DAMAGED" and the reason in `why` instead of a picture and a date).
enum SnesSlotState { kSlotNew = 0, kSlotSaved = 1, kSlotDamaged = 2 };
int snes_savestate_menu_slot_state(int slot, char* why, size_t why_size);

// The browser's state, for diagnostics and tests.
struct SnesSaveStateMenuStats {
  int open;
  int selected;        // 0-11
  char status[48];     // empty when nothing to report
  uint32_t input_guard;
};
void snes_savestate_menu_stats(SnesSaveStateMenuStats* out);
