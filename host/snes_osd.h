// The on-screen display: frame rate, TURBO and PAUSED badges, messages and the
// volume bar.
//
// The display keeps two small images, drawn at twice the frame's resolution:
// a status and message panel and the volume badge. The host composes them
// over each presented frame (ComposeOsd, host/host_present.h) and tells the
// display when it did, so that a vanished message is erased exactly once.
//
// Times are SDL ticks in milliseconds taken as 32-bit values (a time has
// passed when the signed 32-bit difference to now is 0 or more, so expiry
// survives the wrap of the tick counter); the frame rate is measured with
// the performance counter. Both clocks can be replaced (`snes_osd_set_clock`).
#pragma once
#include <cstdint>

struct SDL_Renderer;

// The display's clocks; null members (or a null record) take SDL's.
struct SnesOsdClock {
  uint64_t (*ticks_ms)();
  uint64_t (*counter)();
  uint64_t (*frequency)();
};
void snes_osd_set_clock(const SnesOsdClock* clock);
// Back to the state at start: nothing shown, no measurement, no texture
// (the SDL path's texture is forgotten, not destroyed).
void snes_osd_reset();

void snes_osd_toggle_fps();
void snes_osd_set_fps_visible(int on);
int snes_osd_fps_visible();
// After each emulated frame.
void snes_osd_note_frame();
float snes_osd_fps();
void snes_osd_set_turbo(int on);
int snes_osd_turbo();
// The PAUSED badge of the status line (after the frame rate and TURBO).
void snes_osd_set_paused(int on);
int snes_osd_paused();
// A message for duration_ms; 0 for a null or empty text.
int snes_osd_push(const char* text, int duration_ms);
// The same, and the same words on standard output ("[osd] ..."): the
// terminal numbers the slots as the screen does. The slot messages below
// are said this way.
int snes_osd_say(const char* text, int duration_ms);
void snes_osd_push_slot_saved(int n);
void snes_osd_push_slot_loaded(int n);
void snes_osd_push_slot_empty(int n);
// Shows the volume badge; returns its expiry tick.
uint64_t snes_osd_note_volume(int percent);
// The widest status/message image the frame has room for, in the image's own
// pixels (0: no limit but 64 characters a line). A message longer than a
// line wraps at blanks onto at most four lines; what still does not fit
// ends in "...".
void snes_osd_fit_width(int pixels);
// The status/message image; 0 with null and zero sizes when nothing shows.
int snes_osd_image(const uint32_t** pixels, int* width, int* height);
int snes_osd_volume_image(const uint32_t** pixels, int* width, int* height);
void snes_osd_present_done();
int snes_osd_needs_present();
// Draws the status/message image 1:1 at (8, 8) of the render target.
void snes_osd_draw_sdl(SDL_Renderer* renderer);
