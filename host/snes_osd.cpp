// The on-screen display (host/snes_osd.h).
//
// [SECTION] State and clocks
// [SECTION] Frame rate and status line
// [SECTION] Messages and volume
// [SECTION] Images
// [SECTION] SDL path
#include "host/snes_osd.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "host/snes_overlay_draw.h"

// ===========================================================================
// [SECTION] State and clocks
// ===========================================================================

namespace {

constexpr int kFpsSlots = 64;
constexpr int kTextMax = 64;     // 63 characters and the terminator
constexpr int kMessageMax = 256;  // a message may wrap onto several lines
constexpr int kLineMax = 64;      // characters a line at most
constexpr int kMessageLines = 4;  // lines of one message at most
constexpr int kLinePitch = 18;
// Room for 64 characters of 16 pixels plus margins, and for one status line above four message
// lines: 1032 x 96 pixels. RedrawImage writes img without a bounds check of its own, so these
// limits must grow with the line limits.
constexpr int kImgMaxW = 16 * kLineMax + 8, kImgMaxH = 6 + kLinePitch * (1 + kMessageLines);
constexpr int kVolW = 60, kVolH = 160;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Everything the display keeps between frames, in one record.
struct OsdState {
  int fps_visible, turbo, paused;
  float fps_history[kFpsSlots];
  // fps_pos is the slot to be overwritten next; fps_filled becomes 1 once the ring has wrapped.
  int fps_pos, fps_filled;
  // The sum of the slots divided by 64, even while some are still empty; snes_osd_fps corrects for
  // that.
  float fps_average;
  uint64_t fps_last_tick;
  char status[kTextMax];
  int status_active;
  char msg[kMessageMax];
  int msg_active;
  int fit_width;  // the widest image the frame has room for; 0: no limit
  uint32_t expire_ms;
  // Set when something shown has vanished, so that the host presents once more to erase it.
  int needs_clear;
  int img_dirty = 1;
  uint32_t img[kImgMaxW * kImgMaxH];
  int img_w, img_h;
  // -1 equals no clamped percentage, so the first volume note marks the badge for drawing.
  int vol_percent = -1;
  int vol_active, vol_dirty;
  uint32_t vol_expire_ms;
  uint32_t vol_img[kVolW * kVolH];
  SDL_Texture* tex;
  int tw, th;
  SDL_Renderer* ren;

  SnesOsdClock clock{};
};
OsdState s_osd_state;
constexpr OsdState* s_osd = &s_osd_state;

uint32_t NowMs() { return uint32_t(s_osd->clock.ticks_ms ? s_osd->clock.ticks_ms() : SDL_GetTicks()); }
uint64_t Counter() { return s_osd->clock.counter ? s_osd->clock.counter() : SDL_GetPerformanceCounter(); }
uint64_t Frequency() { return s_osd->clock.frequency ? s_osd->clock.frequency() : SDL_GetPerformanceFrequency(); }
// Example: a message set at 0xFFFFFFF0 for 32 ms expires at 0x10. At the start the difference is
// -32, so it has not passed; at 0x10 it is 0 and has. This works for durations below 2^31 ms,
// about 24 days.
bool Passed(uint32_t t) { return int32_t(NowMs() - t) >= 0; }

// The slots must be zeroed together with the average, because snes_osd_note_frame subtracts the
// old slot value from it. A zero last tick makes the next frame only start the timing.
void ClearMeasurement() {
  memset(s_osd->fps_history, 0, sizeof s_osd->fps_history);
  s_osd->fps_pos = s_osd->fps_filled = 0;
  s_osd->fps_average = 0.0f;
  s_osd->fps_last_tick = 0;
}

// dst must hold at least kTextMax bytes; longer text is cut.
void CopyText(char* dst, const char* src) { snprintf(dst, kTextMax, "%s", src); }

}  // namespace

// The record is copied, so the caller's need not outlive the call; the functions it points to
// must.
void snes_osd_set_clock(const SnesOsdClock* clock) { s_osd->clock = clock ? *clock : SnesOsdClock{}; }

// A replaced clock stays in place.
void snes_osd_reset() {
  s_osd->fps_visible = s_osd->turbo = s_osd->paused = 0;
  ClearMeasurement();
  s_osd->status[0] = s_osd->msg[0] = 0;
  s_osd->status_active = s_osd->msg_active = 0;
  s_osd->expire_ms = 0;
  s_osd->needs_clear = 0;
  s_osd->img_dirty = 1;
  s_osd->img_w = s_osd->img_h = 0;
  s_osd->vol_percent = -1;
  s_osd->vol_active = s_osd->vol_dirty = 0;
  s_osd->vol_expire_ms = 0;
  s_osd->fit_width = 0;
  // The texture belonged to a renderer that may be gone: forget it.
  s_osd->tex = nullptr;
  s_osd->ren = nullptr;
  s_osd->tw = s_osd->th = 0;
}

// ===========================================================================
// [SECTION] Frame rate and status line
// ===========================================================================

namespace {

// Rebuilds the status text from the flags and the measured rate, for example "60 FPS  TURBO
// PAUSED". Callers change their flag first and then call this.
void RefreshStatus() {
  char text[kTextMax];
  const int f = int(snes_osd_fps() + 0.5f);
  if (s_osd->fps_visible && s_osd->turbo) snprintf(text, sizeof text, "%d FPS  TURBO", f);
  else if (s_osd->fps_visible) snprintf(text, sizeof text, "%d FPS", f);
  else if (s_osd->turbo) snprintf(text, sizeof text, "TURBO");
  else text[0] = 0;
  if (s_osd->paused) {
    const size_t n = strlen(text);
    snprintf(text + n, sizeof text - n, "%sPAUSED", n ? "  " : "");
  }
  // Called after each measured frame while the rate is visible, so the image is redrawn only when
  // the rounded number or a badge really changes.
  if (!strcmp(text, s_osd->status)) return;
  CopyText(s_osd->status, text);
  const int active = s_osd->status[0] != 0;
  if (!active && s_osd->status_active) s_osd->needs_clear = 1;
  s_osd->status_active = active;
  s_osd->img_dirty = 1;
}

}  // namespace

void snes_osd_set_fps_visible(int on) {
  on = on != 0;
  // Only a change from hidden to visible restarts the measurement; switching on what is already on
  // keeps it.
  if (on && !s_osd->fps_visible) ClearMeasurement();
  s_osd->fps_visible = on;
  RefreshStatus();
}

void snes_osd_toggle_fps() { snes_osd_set_fps_visible(!s_osd->fps_visible); }

int snes_osd_fps_visible() { return s_osd->fps_visible; }

void snes_osd_note_frame() {
  const uint64_t now = Counter(), freq = Frequency();
  // The first frame has no earlier tick to measure from, and an unmoved counter would divide by
  // zero.
  if (s_osd->fps_last_tick && freq && now != s_osd->fps_last_tick) {
    const float rate = float(double(freq) / double(now - s_osd->fps_last_tick));
    // Keeps the mean current without summing the ring: the new rate replaces the oldest one's
    // share. With empty slots, a first rate of 60 gives 60 / 64 = 0.9375.
    s_osd->fps_average += (rate - s_osd->fps_history[s_osd->fps_pos]) / kFpsSlots;
    s_osd->fps_history[s_osd->fps_pos] = rate;
    s_osd->fps_pos = (s_osd->fps_pos + 1) % kFpsSlots;
    if (s_osd->fps_pos == 0) s_osd->fps_filled = 1;
    if (s_osd->fps_visible) RefreshStatus();
  }
  s_osd->fps_last_tick = now;
}

// Until the ring has wrapped, the average is scaled up by the slots in use: 0.9375 * 64 / 1 gives
// back 60 after one measurement. With no measurement the answer is 0.
float snes_osd_fps() {
  if (s_osd->fps_filled) return s_osd->fps_average;
  if (s_osd->fps_pos > 0) return s_osd->fps_average * kFpsSlots / float(s_osd->fps_pos);
  return 0.0f;
}

void snes_osd_set_turbo(int on) {
  on = on != 0;
  if (on == s_osd->turbo) return;
  s_osd->turbo = on;
  RefreshStatus();
}

int snes_osd_turbo() { return s_osd->turbo; }

void snes_osd_set_paused(int on) {
  on = on != 0;
  if (on == s_osd->paused) return;
  s_osd->paused = on;
  RefreshStatus();
}

int snes_osd_paused() { return s_osd->paused; }

// ===========================================================================
// [SECTION] Messages and volume
// ===========================================================================

int snes_osd_push(const char* text, int duration_ms) {
  if (!text || !*text) return 0;
  snprintf(s_osd->msg, sizeof s_osd->msg, "%s", text);
  // The new message will be presented anyway, and that frame also erases whatever was waiting to
  // be cleared.
  s_osd->needs_clear = 0;
  s_osd->img_dirty = 1;
  // A duration of zero or less means two seconds.
  s_osd->expire_ms = NowMs() + uint32_t(duration_ms > 0 ? duration_ms : 2000);
  s_osd->msg_active = 1;
  return 1;
}

int snes_osd_say(const char* text, int duration_ms) {
  if (!snes_osd_push(text, duration_ms)) return 0;
  // Prints the stored copy, so a text cut to fit the buffer reads the same in both places.
  printf("[osd] %s\n", s_osd->msg);
  return 1;
}

namespace {
// format must contain exactly one conversion, for an int.
void PushSlot(const char* format, int n) {
  char text[kTextMax];
  snprintf(text, sizeof text, format, n);
  snes_osd_say(text, 2000);
}
}  // namespace

void snes_osd_push_slot_saved(int n) { PushSlot("Slot %d saved", n); }
void snes_osd_push_slot_loaded(int n) { PushSlot("Slot %d loaded", n); }
void snes_osd_push_slot_empty(int n) { PushSlot("Slot %d empty", n); }

uint64_t snes_osd_note_volume(int percent) {
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  // The image depends only on the percentage, so repeating the same volume prolongs the badge by
  // another 1.5 seconds without redrawing it.
  if (percent != s_osd->vol_percent) s_osd->vol_dirty = 1;
  s_osd->vol_percent = percent;
  s_osd->vol_active = 1;
  s_osd->vol_expire_ms = NowMs() + 1500u;
  return s_osd->vol_expire_ms;
}

// ===========================================================================
// [SECTION] Images
// ===========================================================================

namespace {

// White text in the full font, each font pixel a 2 x 2 block, top-left
// pixel at (2a, 2b); at most 64 characters.
void draw_text_into(uint32_t* img, int w, int h, int a, int b, const char* text) {
  for (int i = 0; i < 64 && text[i]; i++) {
    const uint8_t* glyph = snes_ovl_font_glyph(static_cast<unsigned char>(text[i]));
    const int x0 = 2 * a + 16 * i, y0 = 2 * b;
    // Each glyph has eight row bytes, and bit 0 is the leftmost pixel.
    for (int r = 0; r < 8; r++)
      for (int c = 0; c < 8; c++)
        if (glyph[r] >> c & 1) snes_ovl_fill_rect(img, w, h, x0 + 2 * c, y0 + 2 * r, 2, 2, kWhite);
  }
}

// The image is marked dirty as well, because a status line may remain and must be redrawn without
// the message.
void ExpireMessage() {
  if (s_osd->msg_active && Passed(s_osd->expire_ms)) {
    s_osd->msg_active = 0;
    s_osd->needs_clear = 1;
    s_osd->img_dirty = 1;
  }
}

// The characters a line has room for: the frame's width, at most kLineMax.
int LineRoom() {
  // The inverse of the image width 16 * n + 8: a limit of 328 pixels leaves room for 20
  // characters.
  const int room = s_osd->fit_width > 0 ? (s_osd->fit_width - 8) / 16 : kLineMax;
  return room < 1 ? 1 : room > kLineMax ? kLineMax : room;
}

// `text` broken into lines of at most `room` characters, at a blank where
// there is one; a text that still does not fit ends its last line in "...".
int WrapLines(const char* text, int room, char lines[][kLineMax + 1], int max_lines) {
  int count = 0;
  const char* p = text;
  while (*p && count < max_lines) {
    int n = int(strlen(p));
    if (n > room) {
      n = room;
      // The search starts at the character just past the line, so a blank there lets the line fill
      // completely. With room for 6, "Slot 3 saved" breaks into "Slot 3" and "saved". When no
      // blank is found the word is cut at the limit.
      int cut = n;
      while (cut > 0 && p[cut] != ' ') cut--;
      if (cut > 0) n = cut;
    }
    snprintf(lines[count++], kLineMax + 1, "%.*s", n, p);
    p += n;
    while (*p == ' ') p++;
  }
  if (*p && count > 0) {  // more than fits: the last line says so
    char* last = lines[count - 1];
    int n = int(strlen(last));
    // Shortens the last line just enough for the dots: with room for 20, a line of 19 characters
    // keeps 17, while one of 10 keeps all. With room for fewer than three characters, only that
    // many dots are written.
    if (n > room - 3) n = room - 3 > 0 ? room - 3 : 0;
    snprintf(last + n, size_t(kLineMax + 1 - n), "%.*s", room < 3 ? room : 3, "...");
  }
  return count;
}

void RedrawImage() {
  char lines[1 + kMessageLines][kLineMax + 1];
  int count = 0;
  if (s_osd->status_active) snprintf(lines[count++], kLineMax + 1, "%s", s_osd->status);
  if (s_osd->msg_active) count += WrapLines(s_osd->msg, LineRoom(), lines + count, kMessageLines);
  int n = 0;
  for (int i = 0; i < count; i++) n = int(strlen(lines[i])) > n ? int(strlen(lines[i])) : n;
  // The width follows the longest line, with 4 pixels of margin on each side. Rows are packed at
  // this width rather than at kImgMaxW, so the whole area is refilled whenever the layout may have
  // changed.
  s_osd->img_w = 16 * n + 8;
  s_osd->img_h = 6 + kLinePitch * count;
  for (int i = 0; i < s_osd->img_w * s_osd->img_h; i++) s_osd->img[i] = 0xFF202020u;
  // Positions are in font pixels, half the image's scale: line i starts at x 4, y 4 + 18 * i,
  // which keeps the 16-pixel glyphs 2 pixels apart.
  for (int i = 0; i < count; i++) draw_text_into(s_osd->img, s_osd->img_w, s_osd->img_h, 2, 2 + 9 * i, lines[i]);
  s_osd->img_dirty = 0;
}

// Brings the status/message image up to date; false when nothing shows.
bool UpdateImage() {
  // Expiry comes before the dirty test, so a message that has just run out is gone from the image
  // handed back.
  ExpireMessage();
  if (!s_osd->msg_active && !s_osd->status_active) return false;
  if (s_osd->img_dirty) RedrawImage();
  return true;
}

void RedrawVolume() {
  uint32_t* img = s_osd->vol_img;
  for (int i = 0; i < kVolW * kVolH; i++) img[i] = 0xC0202020u;
  snes_ovl_fill_rect(img, kVolW, kVolH, 22, 4, 16, 128, 0xFF505050u);
  // Rounds the volume to 64 steps of 2 pixels and fills upwards from row 132. At 50 percent the
  // level is 32, so the bar is 64 pixels high and starts at row 68.
  const int level = (s_osd->vol_percent * 64 + 50) / 100;
  snes_ovl_fill_rect(img, kVolW, kVolH, 22, 132 - 2 * level, 16, 2 * level, kWhite);
  // Tick marks on both sides of the bar, at the heights it reaches for 75, 50 and 25 percent.
  for (int row : {36, 68, 100}) {
    snes_ovl_fill_rect(img, kVolW, kVolH, 20, row, 2, 2, 0xFFC0C0C0u);
    snes_ovl_fill_rect(img, kVolW, kVolH, 38, row, 2, 2, 0xFFC0C0C0u);
  }
  char label[16];
  const int n = snprintf(label, sizeof label, "%d%%", s_osd->vol_percent);
  // Centres the label in the 60-pixel badge, in half-scale units: "50%" has n = 3, giving 3, so x
  // is 6 and the 48 pixels of text leave 6 on each side.
  draw_text_into(img, kVolW, kVolH, (30 - 8 * n) >> 1, 69, label);
  s_osd->vol_dirty = 0;
}

// Any of the three result pointers may be null.
int Hand(const uint32_t* img, int w, int h, const uint32_t** pixels, int* width, int* height) {
  if (pixels) *pixels = img;
  if (width) *width = img ? w : 0;
  if (height) *height = img ? h : 0;
  return img ? 1 : 0;
}

}  // namespace

void snes_osd_fit_width(int pixels) {
  pixels = pixels > 0 ? pixels : 0;
  // The host can call this every frame; only a new width causes the message to be wrapped again.
  if (pixels == s_osd->fit_width) return;
  s_osd->fit_width = pixels;
  s_osd->img_dirty = 1;
}

// The pixels handed out are the display's own buffer, with rows width pixels apart, and a later
// redraw overwrites them.
int snes_osd_image(const uint32_t** pixels, int* width, int* height) {
  if (!UpdateImage()) return Hand(nullptr, 0, 0, pixels, width, height);
  return Hand(s_osd->img, s_osd->img_w, s_osd->img_h, pixels, width, height);
}

int snes_osd_volume_image(const uint32_t** pixels, int* width, int* height) {
  if (s_osd->vol_active && !Passed(s_osd->vol_expire_ms)) {
    if (s_osd->vol_dirty) RedrawVolume();
    return Hand(s_osd->vol_img, kVolW, kVolH, pixels, width, height);
  }
  // Clearing vol_active here means the expiry asks for an erasing frame only once.
  if (s_osd->vol_active) {
    s_osd->vol_active = 0;
    s_osd->needs_clear = 1;
  }
  return Hand(nullptr, 0, 0, pixels, width, height);
}

void snes_osd_present_done() { s_osd->needs_clear = 0; }

int snes_osd_needs_present() {
  ExpireMessage();
  int shown = s_osd->msg_active || s_osd->status_active;
  if (s_osd->vol_active) {
    if (Passed(s_osd->vol_expire_ms)) {
      s_osd->vol_active = 0;
      s_osd->needs_clear = 1;
    }
    // A badge that runs out during this call still answers 1; after that, needs_clear keeps the
    // answer at 1 until the erasing frame is reported.
    shown = 1;
  }
  return shown ? 1 : s_osd->needs_clear;
}

// ===========================================================================
// [SECTION] SDL path
// ===========================================================================

void snes_osd_draw_sdl(SDL_Renderer* renderer) {
  if (!renderer) return;
  if (!UpdateImage()) {
    s_osd->needs_clear = 0;
    return;
  }
  // The texture is tied to one renderer and one size, so a change in either means a new one. If
  // the old renderer has been destroyed, snes_osd_reset must come first, so that its texture is
  // not destroyed a second time here.
  if (!s_osd->tex || s_osd->ren != renderer || s_osd->tw != s_osd->img_w || s_osd->th != s_osd->img_h) {
    if (s_osd->tex) SDL_DestroyTexture(s_osd->tex);
    s_osd->tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s_osd->img_w, s_osd->img_h);
    s_osd->ren = renderer;
    // After a failed creation the size is 0 and the next call tries again.
    s_osd->tw = s_osd->tex ? s_osd->img_w : 0;
    s_osd->th = s_osd->tex ? s_osd->img_h : 0;
    if (!s_osd->tex) return;
    SDL_SetTextureBlendMode(s_osd->tex, SDL_BLENDMODE_BLEND);
  }
  // Uploaded on every call, whether or not the image was redrawn. The pitch is in bytes, four to a
  // pixel.
  SDL_UpdateTexture(s_osd->tex, nullptr, s_osd->img, s_osd->img_w * 4);
  const SDL_FRect rect{8.0f, 8.0f, float(s_osd->img_w), float(s_osd->img_h)};
  SDL_RenderTexture(renderer, s_osd->tex, nullptr, &rect);
  s_osd->needs_clear = 0;
}
