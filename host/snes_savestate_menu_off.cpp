// The save-state browser while it is not built in: it never opens and
// withholds no buttons. The browser proper replaces this file.
#include "host/snes_savestate_menu.h"

int snes_savestate_menu_poll_open(uint32_t) { return 0; }
int snes_savestate_menu_is_open() { return 0; }
void snes_savestate_menu_poll_nav(uint32_t, uint64_t) {}
void snes_savestate_menu_handle_key(int, int) {}
void snes_savestate_menu_close() {}
uint32_t snes_savestate_menu_filter_guest_input(uint32_t word) { return word; }
void snes_savestate_menu_note_frame(const uint32_t*, int, int) {}
int snes_savestate_menu_overlay_image(const uint32_t** pixels, int* width, int* height) {
  if (pixels) *pixels = nullptr;
  if (width) *width = 0;
  if (height) *height = 0;
  return 0;
}
