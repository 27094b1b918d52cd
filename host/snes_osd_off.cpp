// The on-screen display while it is not built in: it tracks its switches
// and shows nothing. The display proper replaces this file.
#include "host/snes_osd.h"

namespace {
int s_fps_visible;
int s_turbo;
}  // namespace

void snes_osd_toggle_fps() { s_fps_visible = !s_fps_visible; }
void snes_osd_set_fps_visible(int on) { s_fps_visible = on != 0; }
int snes_osd_fps_visible() { return s_fps_visible; }
void snes_osd_note_frame() {}
float snes_osd_fps() { return 0.0f; }
void snes_osd_set_turbo(int on) { s_turbo = on != 0; }
int snes_osd_turbo() { return s_turbo; }
int snes_osd_push(const char* text, int) { return text && *text ? 1 : 0; }
void snes_osd_push_slot_saved(int) {}
void snes_osd_push_slot_loaded(int) {}
void snes_osd_push_slot_empty(int) {}
uint64_t snes_osd_note_volume(int) { return 0; }
int snes_osd_image(const uint32_t** pixels, int* width, int* height) {
  if (pixels) *pixels = nullptr;
  if (width) *width = 0;
  if (height) *height = 0;
  return 0;
}
int snes_osd_volume_image(const uint32_t** pixels, int* width, int* height) {
  return snes_osd_image(pixels, width, height);
}
void snes_osd_present_done() {}
int snes_osd_needs_present() { return 0; }
