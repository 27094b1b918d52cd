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
constexpr int kTextMax = 64;  // 63 characters and the terminator
constexpr int kImgMaxW = 1032, kImgMaxH = 42;
constexpr int kVolW = 60, kVolH = 160;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

int s_fps_visible, s_turbo, s_paused;
float s_fps_history[kFpsSlots];
int s_fps_pos, s_fps_filled;
float s_fps_average;
uint64_t s_fps_last_tick;
char s_status[kTextMax];
int s_status_active;
char s_msg[kTextMax];
int s_msg_active;
uint32_t s_expire_ms;
int s_needs_clear;
int s_img_dirty = 1;
uint32_t s_img[kImgMaxW * kImgMaxH];
int s_img_w, s_img_h;
int s_vol_percent = -1;
int s_vol_active, s_vol_dirty;
uint32_t s_vol_expire_ms;
uint32_t s_vol_img[kVolW * kVolH];
SDL_Texture* s_tex;
int s_tw, s_th;
SDL_Renderer* s_ren;

SnesOsdClock s_clock{};

uint32_t NowMs() { return uint32_t(s_clock.ticks_ms ? s_clock.ticks_ms() : SDL_GetTicks()); }
uint64_t Counter() { return s_clock.counter ? s_clock.counter() : SDL_GetPerformanceCounter(); }
uint64_t Frequency() { return s_clock.frequency ? s_clock.frequency() : SDL_GetPerformanceFrequency(); }
bool Passed(uint32_t t) { return int32_t(NowMs() - t) >= 0; }

void ClearMeasurement() {
  memset(s_fps_history, 0, sizeof s_fps_history);
  s_fps_pos = s_fps_filled = 0;
  s_fps_average = 0.0f;
  s_fps_last_tick = 0;
}

void CopyText(char* dst, const char* src) { snprintf(dst, kTextMax, "%s", src); }

}  // namespace

void snes_osd_set_clock(const SnesOsdClock* clock) { s_clock = clock ? *clock : SnesOsdClock{}; }

void snes_osd_reset() {
  s_fps_visible = s_turbo = s_paused = 0;
  ClearMeasurement();
  s_status[0] = s_msg[0] = 0;
  s_status_active = s_msg_active = 0;
  s_expire_ms = 0;
  s_needs_clear = 0;
  s_img_dirty = 1;
  s_img_w = s_img_h = 0;
  s_vol_percent = -1;
  s_vol_active = s_vol_dirty = 0;
  s_vol_expire_ms = 0;
  // The texture belonged to a renderer that may be gone: forget it.
  s_tex = nullptr;
  s_ren = nullptr;
  s_tw = s_th = 0;
}

// ===========================================================================
// [SECTION] Frame rate and status line
// ===========================================================================

namespace {

void RefreshStatus() {
  char text[kTextMax];
  const int f = int(snes_osd_fps() + 0.5f);
  if (s_fps_visible && s_turbo) snprintf(text, sizeof text, "%d FPS  TURBO", f);
  else if (s_fps_visible) snprintf(text, sizeof text, "%d FPS", f);
  else if (s_turbo) snprintf(text, sizeof text, "TURBO");
  else text[0] = 0;
  if (s_paused) {
    const size_t n = strlen(text);
    snprintf(text + n, sizeof text - n, "%sPAUSED", n ? "  " : "");
  }
  if (!strcmp(text, s_status)) return;
  CopyText(s_status, text);
  const int active = s_status[0] != 0;
  if (!active && s_status_active) s_needs_clear = 1;
  s_status_active = active;
  s_img_dirty = 1;
}

}  // namespace

void snes_osd_set_fps_visible(int on) {
  on = on != 0;
  if (on && !s_fps_visible) ClearMeasurement();
  s_fps_visible = on;
  RefreshStatus();
}

void snes_osd_toggle_fps() { snes_osd_set_fps_visible(!s_fps_visible); }

int snes_osd_fps_visible() { return s_fps_visible; }

void snes_osd_note_frame() {
  const uint64_t now = Counter(), freq = Frequency();
  if (s_fps_last_tick && freq && now != s_fps_last_tick) {
    const float rate = float(double(freq) / double(now - s_fps_last_tick));
    s_fps_average += (rate - s_fps_history[s_fps_pos]) / kFpsSlots;
    s_fps_history[s_fps_pos] = rate;
    s_fps_pos = (s_fps_pos + 1) % kFpsSlots;
    if (s_fps_pos == 0) s_fps_filled = 1;
    if (s_fps_visible) RefreshStatus();
  }
  s_fps_last_tick = now;
}

float snes_osd_fps() {
  if (s_fps_filled) return s_fps_average;
  if (s_fps_pos > 0) return s_fps_average * kFpsSlots / float(s_fps_pos);
  return 0.0f;
}

void snes_osd_set_turbo(int on) {
  on = on != 0;
  if (on == s_turbo) return;
  s_turbo = on;
  RefreshStatus();
}

int snes_osd_turbo() { return s_turbo; }

void snes_osd_set_paused(int on) {
  on = on != 0;
  if (on == s_paused) return;
  s_paused = on;
  RefreshStatus();
}

int snes_osd_paused() { return s_paused; }

// ===========================================================================
// [SECTION] Messages and volume
// ===========================================================================

int snes_osd_push(const char* text, int duration_ms) {
  if (!text || !*text) return 0;
  CopyText(s_msg, text);
  s_needs_clear = 0;
  s_img_dirty = 1;
  s_expire_ms = NowMs() + uint32_t(duration_ms > 0 ? duration_ms : 2000);
  s_msg_active = 1;
  return 1;
}

namespace {
void PushSlot(const char* format, int n) {
  char text[kTextMax];
  snprintf(text, sizeof text, format, n);
  snes_osd_push(text, 2000);
}
}  // namespace

void snes_osd_push_slot_saved(int n) { PushSlot("Slot %d saved", n); }
void snes_osd_push_slot_loaded(int n) { PushSlot("Slot %d loaded", n); }
void snes_osd_push_slot_empty(int n) { PushSlot("Slot %d empty", n); }

uint64_t snes_osd_note_volume(int percent) {
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  if (percent != s_vol_percent) s_vol_dirty = 1;
  s_vol_percent = percent;
  s_vol_active = 1;
  s_vol_expire_ms = NowMs() + 1500u;
  return s_vol_expire_ms;
}

// ===========================================================================
// [SECTION] Images
// ===========================================================================

namespace {

// White text in the full font, each font pixel a 2 x 2 block, top-left
// pixel at (2a, 2b); at most 64 characters.
void DrawTextInto(uint32_t* img, int w, int h, int a, int b, const char* text) {
  for (int i = 0; i < 64 && text[i]; i++) {
    const uint8_t* glyph = snes_ovl_font_glyph(static_cast<unsigned char>(text[i]));
    const int x0 = 2 * a + 16 * i, y0 = 2 * b;
    for (int r = 0; r < 8; r++)
      for (int c = 0; c < 8; c++)
        if (glyph[r] >> c & 1) snes_ovl_fill_rect(img, w, h, x0 + 2 * c, y0 + 2 * r, 2, 2, kWhite);
  }
}

void ExpireMessage() {
  if (s_msg_active && Passed(s_expire_ms)) {
    s_msg_active = 0;
    s_needs_clear = 1;
    s_img_dirty = 1;
  }
}

void RedrawImage() {
  const int status_len = s_status_active ? int(strlen(s_status)) : 0;
  const int msg_len = s_msg_active ? int(strlen(s_msg)) : 0;
  const int n = status_len > msg_len ? status_len : msg_len;
  const bool two = s_status_active && s_msg_active;
  s_img_w = 16 * n + 8;
  s_img_h = two ? 42 : 24;
  for (int i = 0; i < s_img_w * s_img_h; i++) s_img[i] = 0xFF202020u;
  if (s_status_active) DrawTextInto(s_img, s_img_w, s_img_h, 2, 2, s_status);
  if (s_msg_active) DrawTextInto(s_img, s_img_w, s_img_h, 2, two ? 11 : 2, s_msg);
  s_img_dirty = 0;
}

// Brings the status/message image up to date; false when nothing shows.
bool UpdateImage() {
  ExpireMessage();
  if (!s_msg_active && !s_status_active) return false;
  if (s_img_dirty) RedrawImage();
  return true;
}

void RedrawVolume() {
  uint32_t* img = s_vol_img;
  for (int i = 0; i < kVolW * kVolH; i++) img[i] = 0xC0202020u;
  snes_ovl_fill_rect(img, kVolW, kVolH, 22, 4, 16, 128, 0xFF505050u);
  const int level = (s_vol_percent * 64 + 50) / 100;
  snes_ovl_fill_rect(img, kVolW, kVolH, 22, 132 - 2 * level, 16, 2 * level, kWhite);
  for (int row : {36, 68, 100}) {
    snes_ovl_fill_rect(img, kVolW, kVolH, 20, row, 2, 2, 0xFFC0C0C0u);
    snes_ovl_fill_rect(img, kVolW, kVolH, 38, row, 2, 2, 0xFFC0C0C0u);
  }
  char label[16];
  const int n = snprintf(label, sizeof label, "%d%%", s_vol_percent);
  DrawTextInto(img, kVolW, kVolH, (30 - 8 * n) >> 1, 69, label);
  s_vol_dirty = 0;
}

int Hand(const uint32_t* img, int w, int h, const uint32_t** pixels, int* width, int* height) {
  if (pixels) *pixels = img;
  if (width) *width = img ? w : 0;
  if (height) *height = img ? h : 0;
  return img ? 1 : 0;
}

}  // namespace

int snes_osd_image(const uint32_t** pixels, int* width, int* height) {
  if (!UpdateImage()) return Hand(nullptr, 0, 0, pixels, width, height);
  return Hand(s_img, s_img_w, s_img_h, pixels, width, height);
}

int snes_osd_volume_image(const uint32_t** pixels, int* width, int* height) {
  if (s_vol_active && !Passed(s_vol_expire_ms)) {
    if (s_vol_dirty) RedrawVolume();
    return Hand(s_vol_img, kVolW, kVolH, pixels, width, height);
  }
  if (s_vol_active) {
    s_vol_active = 0;
    s_needs_clear = 1;
  }
  return Hand(nullptr, 0, 0, pixels, width, height);
}

void snes_osd_present_done() { s_needs_clear = 0; }

int snes_osd_needs_present() {
  ExpireMessage();
  int shown = s_msg_active || s_status_active;
  if (s_vol_active) {
    if (Passed(s_vol_expire_ms)) {
      s_vol_active = 0;
      s_needs_clear = 1;
    }
    shown = 1;
  }
  return shown ? 1 : s_needs_clear;
}

// ===========================================================================
// [SECTION] SDL path
// ===========================================================================

void snes_osd_draw_sdl(SDL_Renderer* renderer) {
  if (!renderer) return;
  if (!UpdateImage()) {
    s_needs_clear = 0;
    return;
  }
  if (!s_tex || s_ren != renderer || s_tw != s_img_w || s_th != s_img_h) {
    if (s_tex) SDL_DestroyTexture(s_tex);
    s_tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s_img_w, s_img_h);
    s_ren = renderer;
    s_tw = s_tex ? s_img_w : 0;
    s_th = s_tex ? s_img_h : 0;
    if (!s_tex) return;
    SDL_SetTextureBlendMode(s_tex, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(s_tex, nullptr, s_img, s_img_w * 4);
  const SDL_FRect rect{8.0f, 8.0f, float(s_img_w), float(s_img_h)};
  SDL_RenderTexture(renderer, s_tex, nullptr, &rect);
  s_needs_clear = 0;
}
