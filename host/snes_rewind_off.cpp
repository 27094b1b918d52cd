// Rewind while it is not built in: there is no history, so the filmstrip
// never opens. Rewind proper replaces this file.
#include "host/snes_rewind.h"

void snes_rewind_set_defaults(int, int, int) {}
void snes_rewind_configure() {}
void snes_rewind_shutdown() {}
int snes_rewind_enabled() { return 0; }
void snes_rewind_note_framebuffer(const uint32_t*, int, int) {}
void snes_rewind_note_frame() {}
int snes_rewind_open() { return 0; }
int snes_rewind_is_open() { return 0; }
void snes_rewind_step(int) {}
float snes_rewind_selected_seconds() { return 0.0f; }
void snes_rewind_commit() {}
void snes_rewind_close() {}
int snes_rewind_overlay_image(const uint32_t** pixels, int* width, int* height) {
  if (pixels) *pixels = nullptr;
  if (width) *width = 0;
  if (height) *height = 0;
  return 0;
}
