// The on-screen display: frame rate, TURBO badge, messages and the volume bar.
//
// The display keeps two small images, drawn at twice the frame's resolution:
// a status and message panel and the volume badge. The host composes them
// over each presented frame (ComposeOsd, host/host_present.h) and tells the
// display when it did, so that a vanished message is erased exactly once.
#pragma once
#include <cstdint>

void snes_osd_toggle_fps();
void snes_osd_set_fps_visible(int on);
int snes_osd_fps_visible();
// After each emulated frame.
void snes_osd_note_frame();
float snes_osd_fps();
void snes_osd_set_turbo(int on);
int snes_osd_turbo();
// A message for duration_ms; 0 for a null or empty text.
int snes_osd_push(const char* text, int duration_ms);
void snes_osd_push_slot_saved(int n);
void snes_osd_push_slot_loaded(int n);
void snes_osd_push_slot_empty(int n);
// Shows the volume badge; returns its expiry tick.
uint64_t snes_osd_note_volume(int percent);
// The status/message image; 0 with null and zero sizes when nothing shows.
int snes_osd_image(const uint32_t** pixels, int* width, int* height);
int snes_osd_volume_image(const uint32_t** pixels, int* width, int* height);
void snes_osd_present_done();
int snes_osd_needs_present();
