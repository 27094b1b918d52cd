// Frame preparation, presentation and the window.
//
// [SECTION] State
// [SECTION] Frame preparation
// [SECTION] Presentation captures
// [SECTION] Presentation
// [SECTION] Frame blending
// [SECTION] Window
// [SECTION] Exported frame functions
#include "host/host_present.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/framedump.h"
#include "host/host_main.h"
#include "host/host_profile.h"
#include "base/host_services.h"
#include "host/recomp_frame_blend.h"
#include "host/snes_osd.h"
#include "host/snes_overlay_draw.h"
#include "host/snes_rewind.h"
#include "host/snes_savestate_menu.h"
#include "host/vyx_config.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "base/crc32.h"
#include "runtime/game_info.h"
#include "runtime/widescreen.h"
#include "snes/ppu.h"

// ===========================================================================
// [SECTION] State
// ===========================================================================

uint32_t g_my_pixels[kHostPixelBytes / 4];
int g_snes_width = 256, g_snes_height = 224;
int g_ws_extra;
uint8_t g_ws_active;
uint32_t g_ppu_render_flags;
uint8_t g_new_ppu;
int g_current_window_scale = 3;
uint32_t g_present_frame;
double g_present_alpha = 1.0;

namespace {

constexpr int kFrozenBytes = 983040;

int g_last_drawable_width, g_last_drawable_height;
uint32_t g_blend_stage[kHostPixelBytes / 4];
RecompFrameBlend* g_blend;
uint32_t g_blend_frame;
uint32_t g_frozen_frame[kFrozenBytes / 4];
int g_frozen_w, g_frozen_h;

int DescriptorFrameWidth() { return g_game && g_game->frame_width >= 1 ? g_game->frame_width : 256; }
int DescriptorFrameHeight() { return g_game && g_game->frame_height >= 1 ? g_game->frame_height : 224; }
bool Widescreen() { return g_game && g_game->widescreen; }

}  // namespace

// ===========================================================================
// [SECTION] Frame preparation
// ===========================================================================

void PreparePpuFrame() {
  int ow = 0, oh = 0;
  if (g_renderer_funcs.GetOutputSize) g_renderer_funcs.GetOutputSize(&ow, &oh);
  if ((ow <= 0 || oh <= 0) && g_window) SDL_GetWindowSizeInPixels(g_window, &ow, &oh);
  if (ow <= 0 || oh <= 0) {
    ow = g_last_drawable_width;
    oh = g_last_drawable_height;
  }
  g_last_drawable_width = ow;
  g_last_drawable_height = oh;

  int w = DescriptorFrameWidth(), h = DescriptorFrameHeight();
  if (g_game && g_game->output_size) g_game->output_size(ow, oh, &w, &h);
  // Without widescreen columns the PPU renders 256 columns at a 1024-byte
  // pitch; a wider frame would be read past the rows it has.
  const int max_width = Widescreen() ? 800 : 256;
  if (w < 1 || w > max_width) w = 256;
  if (h < 1 || h > 240) h = 224;
  const int extra = Widescreen() ? (w - 256) / 2 : 0;
  const int pitch = Widescreen() ? w * 4 : 1024;

  g_ppu_render_flags = (g_ppu_render_flags & ~8u) | (g_config.no_sprite_limits ? 8u : 0u);
  g_new_ppu = uint8_t(g_ppu_render_flags & 1);
  const uint32_t flags = g_ppu_render_flags | (extra > 0 ? 1u : 0u);
  g_snes_width = w;
  g_snes_height = h;
  g_ws_extra = extra > 0 ? extra : 0;
  if (g_ppu) PpuBeginDrawing(g_ppu, g_my_pixels, uint32_t(pitch), flags);
}

void RunaheadCapture(void* frame_counter, int phase) {
  const GameInfo* info = g_rtl_game_info;
  if (phase == 0) {
    if (info && info->draw_ppu_frame) info->draw_ppu_frame();
    return;
  }
  const uint32_t frame = *static_cast<const uint32_t*>(frame_counter) + 1;
  PreparePpuFrame();
  if (g_game && g_game->after_frame) g_game->after_frame(frame);
  if (info && info->draw_ppu_frame) info->draw_ppu_frame();
  if (g_game && g_game->frame_pixels) g_game->frame_pixels(g_my_pixels, frame);
}

bool WritePpm(const char* path, const uint32_t* pixels, int pitch, int width, int height, uint32_t frame,
              bool announce) {
  FILE* f = fopen(path, "wb");
  if (!f) {
    host_report_breadcrumb("screenshot: cannot open %s", path);
    return false;
  }
  fprintf(f, "P6\n%d %d\n255\n", width, height);
  static uint8_t row[3 * 1024];
  bool ok = true;
  for (int y = 0; y < height && ok; y++) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * pitch);
    // In runs of up to 1024 pixels, so wider pictures (a doubled widescreen
    // overlay) are written whole.
    for (int x0 = 0; x0 < width && ok; x0 += 1024) {
      const int n = width - x0 < 1024 ? width - x0 : 1024;
      for (int x = 0; x < n; x++) {
        row[3 * x] = uint8_t(src[x0 + x] >> 16);
        row[3 * x + 1] = uint8_t(src[x0 + x] >> 8);
        row[3 * x + 2] = uint8_t(src[x0 + x]);
      }
      ok = fwrite(row, 3, size_t(n), f) == size_t(n);
    }
  }
  ok = fclose(f) == 0 && ok;
  if (announce) host_report_breadcrumb("screenshot: wrote %s (%dx%d) at frame %u", path, width, height, frame);
  return ok;
}

// ===========================================================================
// [SECTION] Presentation captures
// ===========================================================================

namespace {

struct Captures {
  bool read;
  const char* screenshot;
  uint32_t screenshot_frame = 1;
  bool screenshot_done;
  const char* dir;
  const char* log_path;
  uint32_t from = 0, to = 0xFFFFFFFFu;
  FILE* log;
  bool log_failed;
  uint32_t index;
};
Captures s_cap;

uint32_t FrameSwitch(const char* name, uint32_t fallback, bool* disabled) {
  const char* v = HostGetenv(name);
  if (!v) return fallback;
  long long n = strtoll(v, nullptr, 0);
  if (n < 0) {
    if (disabled) *disabled = true;
    return fallback;
  }
  return uint32_t(n);
}

void ReadCaptureSwitches() {
  s_cap = Captures{};
  s_cap.read = true;
  s_cap.screenshot = HostGetenv("SCREENSHOT");
  bool off = false;
  s_cap.screenshot_frame = FrameSwitch("SCREENSHOT_FRAME", 1, &off);
  if (off) s_cap.screenshot = nullptr;
  s_cap.dir = HostGetenv("SCREENSHOT_DIR");
  s_cap.log_path = HostGetenv("PRESENT_LOG");
  s_cap.from = FrameSwitch("SCREENSHOT_FROM", 0, nullptr);
  s_cap.to = FrameSwitch("SCREENSHOT_TO", 0xFFFFFFFFu, nullptr);
}

void CapturePresentation(const uint32_t* pic, int pitch, int w, int h) {
  if (!s_cap.read) ReadCaptureSwitches();
  const uint32_t frame = g_present_frame;
  if (s_cap.screenshot && !s_cap.screenshot_done && frame >= s_cap.screenshot_frame) {
    s_cap.screenshot_done = true;
    WritePpm(s_cap.screenshot, pic, pitch, w, h, frame, true);
  }
  if (!s_cap.dir && !s_cap.log_path) return;
  if (frame < s_cap.from || frame > s_cap.to) return;
  if (!s_cap.log && !s_cap.log_failed) {
    char path[1100];
    if (s_cap.log_path) snprintf(path, sizeof(path), "%s", s_cap.log_path);
    else snprintf(path, sizeof(path), "%s/presents.csv", s_cap.dir);
    s_cap.log = fopen(path, "w");
    if (s_cap.log) fprintf(s_cap.log, "present,frame,alpha,crc32,luma\n");
    else s_cap.log_failed = true;
  }
  uint32_t crc = 0xFFFFFFFFu;
  uint64_t sum = 0;
  for (int y = 0; y < h; y++) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pic) + size_t(y) * pitch);
    crc = crc32_update(crc, row, size_t(w) * 4);
    for (int x = 0; x < w; x++) sum += ((row[x] >> 16) & 0xFF) + ((row[x] >> 8) & 0xFF) + (row[x] & 0xFF);
  }
  const double luma = w > 0 && h > 0 ? double(sum) / 3.0 / (double(w) * h) : 0.0;
  if (s_cap.log) {
    fprintf(s_cap.log, "%u,%u,%.4f,%08x,%.3f\n", s_cap.index, frame, g_present_alpha, crc ^ 0xFFFFFFFFu, luma);
    fflush(s_cap.log);
  }
  if (s_cap.dir) {
    char path[1100];
    snprintf(path, sizeof(path), "%s/present_%06u.ppm", s_cap.dir, s_cap.index);
    WritePpm(path, pic, pitch, w, h, frame, false);
  }
  s_cap.index++;
}

}  // namespace

void HostPresentCapturesClose() {
  if (s_cap.log) fclose(s_cap.log);
  s_cap = Captures{};
}

// ===========================================================================
// [SECTION] Presentation
// ===========================================================================

void ComposeOsd(uint32_t* dst, int pitch, int width, int height, int divisor) {
  const uint32_t* img;
  int iw, ih;
  if (snes_osd_image(&img, &iw, &ih) && iw > 0 && ih > 0)
    snes_ovl_blit_panel_rect(dst, pitch, width, height, img, iw, ih, 4 / divisor, 4 / divisor, iw / divisor,
                             ih / divisor);
  if (snes_osd_volume_image(&img, &iw, &ih) && iw > 0 && ih > 0) {
    const int sw = iw / divisor, sh = ih / divisor;
    snes_ovl_blit_panel_rect(dst, pitch, width, height, img, iw, ih, width - 4 / divisor - sw, (height - sh) / 2, sw,
                             sh);
  }
  snes_osd_present_done();
}

namespace {

// The presented picture in the back end's surface: the frame, blending, the
// frozen copy for overlays, the on-screen display, dumps and captures.
void ComposeFrame(uint32_t* dst, int dst_pitch, int w, int h) {
  const bool staging = g_config.frame_blend && g_blend && w * h <= 192000;
  uint32_t* pic = staging ? g_blend_stage : dst;
  const int pitch = staging ? w * 4 : dst_pitch;
  if (!(g_game && g_game->present && g_game->present(pic, pitch, g_my_pixels, w, h, g_present_alpha)))
    RtlWidescreenPresent(pic, pitch, g_my_pixels, w, h);

  if (g_config.frame_blend && g_blend) {
    if (g_present_frame != g_blend_frame) {
      recomp_frame_blend_apply(g_blend, pic, w, h, pitch);
      g_blend_frame = g_present_frame;
    } else {
      recomp_frame_blend_apply_holding(g_blend, pic, w, h, pitch);
    }
  }
  if (w > 0 && h > 0 && h * w * 4 <= kFrozenBytes) {
    for (int y = 0; y < h; y++)
      memcpy(g_frozen_frame + size_t(y) * w, reinterpret_cast<const uint8_t*>(pic) + size_t(y) * pitch, size_t(w) * 4);
    g_frozen_w = w;
    g_frozen_h = h;
  }
  ComposeOsd(pic, pitch, w, h, 2);
  const uint32_t frame = snes_frame_counter ? snes_frame_counter - 1 : 0;
  FrameDump_Present(frame, pic, pitch, w, h);
  FrameDump_Ppu(frame, g_ppu);
  CapturePresentation(pic, pitch, w, h);
  if (staging)
    for (int y = 0; y < h; y++)
      memcpy(reinterpret_cast<uint8_t*>(dst) + size_t(y) * dst_pitch, pic + size_t(y) * w, size_t(w) * 4);
}

}  // namespace

void DrawPpuFrameWithPerf() {
  uint32_t* dst = nullptr;
  int dst_pitch = 0;
  {
    HostStageTimer timer(kStageAcquire);
    PreparePpuFrame();
    g_renderer_funcs.BeginDraw(g_snes_width, g_snes_height, &dst, &dst_pitch);
  }
  if (dst) {
    HostStageTimer timer(kStageCompose);
    ComposeFrame(dst, dst_pitch, g_snes_width, g_snes_height);
  }
  {
    HostStageTimer timer(kStagePresent);
    g_renderer_funcs.EndDraw();
  }
  if (dst) HostProfileRow(g_present_frame, RtlLastFramePeriods());
}

namespace {

// OVERLAY_DUMP (the browser) and REWIND_DUMP (the filmstrip): the first
// composed overlay presentation of each, as a PPM.
void DumpOverlayOnce(bool browser, const uint32_t* pixels, int pitch, int width, int height) {
  static bool s_done[2];
  const char* path = HostGetenv(browser ? "OVERLAY_DUMP" : "REWIND_DUMP");
  if (!path || s_done[browser]) return;
  s_done[browser] = true;
  if (WritePpm(path, pixels, pitch, width, height, g_present_frame, false))
    fprintf(stderr, "[overlay_dump] wrote %s (%dx%d, %s)\n", path, width, height,
            browser ? "save-state browser" : "rewind filmstrip");
}

}  // namespace

void PresentFrozenWithOverlay() {
  const uint32_t* img = nullptr;
  int iw = 0, ih = 0;
  int kind = 0;  // 1 browser, 2 filmstrip
  if (snes_savestate_menu_overlay_image(&img, &iw, &ih)) kind = 1;
  else if (snes_rewind_overlay_image(&img, &iw, &ih)) kind = 2;
  const bool frozen = g_frozen_w > 0 && g_frozen_h > 0;
  const int bw = frozen ? g_frozen_w : g_snes_width, bh = frozen ? g_frozen_h : g_snes_height;
  const int ow = 2 * bw, oh = 2 * bh;
  uint32_t* dst = nullptr;
  int pitch = 0;
  g_renderer_funcs.BeginDraw(ow, oh, &dst, &pitch);
  if (!dst) {
    g_renderer_funcs.EndDraw();
    return;
  }
  if (frozen) {
    snes_ovl_upscale_frame(dst, pitch, ow, oh, g_frozen_frame, bw * 4, bw, bh);
  } else {
    for (int y = 0; y < oh; y++) memset(reinterpret_cast<uint8_t*>(dst) + size_t(y) * pitch, 0, size_t(ow) * 4);
  }
  const int divisor = ow < 511 ? 2 : 1;
  if (kind == 1) {
    snes_ovl_blit_panel_rect(dst, pitch, ow, oh, img, iw, ih, 0, 0, ow, oh);
  } else if (kind == 2) {
    const int strip_h = ih < 1 || ih > bh ? oh / 3 : ih;
    snes_ovl_blit_panel_rect(dst, pitch, ow, oh, img, iw, ih, 0, oh - strip_h, ow, strip_h);
  }
  ComposeOsd(dst, pitch, ow, oh, divisor);
  if (kind) DumpOverlayOnce(kind == 1, dst, pitch, ow, oh);
  g_renderer_funcs.EndDraw();
}

// ===========================================================================
// [SECTION] Frame blending
// ===========================================================================

void FrameBlendConfigure() {
  if (g_config.frame_blend && !g_blend) {
    g_blend = recomp_frame_blend_create();
    if (!g_blend) {
      fprintf(stderr, "[video] frame blending unavailable (out of memory)\n");
      g_config.frame_blend = 0;
    }
  }
  if (g_blend) recomp_frame_blend_reset(g_blend);
  g_blend_frame = 0;
  if (g_config.frame_blend) host_report_breadcrumb("frame blending on ([Graphics] FrameBlend)");
}

void FrameBlendResetForRestore() {
  if (g_blend) recomp_frame_blend_reset(g_blend);
  g_blend_frame = 0;
}

void FrameBlendDestroy() {
  if (g_blend) recomp_frame_blend_destroy(g_blend);
  g_blend = nullptr;
  g_frozen_w = g_frozen_h = 0;
}

// ===========================================================================
// [SECTION] Window
// ===========================================================================

void HostUnscaledWindowSize(int* width, int* height) {
  const int fw = DescriptorFrameWidth();
  *width = g_game && g_game->window_width ? g_game->window_width(fw) : (fw * 5 + 2) / 4;
  *height = g_game && g_game->window_height ? g_game->window_height(fw) : 240;
}

void ChangeWindowScale(int step) {
  if (!g_window) return;
  const SDL_WindowFlags flags = SDL_GetWindowFlags(g_window);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  int W, H;
  HostUnscaledWindowSize(&W, &H);
  if (W < 1 || H < 1) return;
  SDL_Rect bounds{};
  const SDL_DisplayID display = SDL_GetDisplayForWindow(g_window);
  const bool have_bounds = display && SDL_GetDisplayUsableBounds(display, &bounds);
  int top = 31, left = 1, bottom = 1, right = 1;
  int max_scale = 10;
  if (have_bounds) {
    if (!SDL_GetWindowBordersSize(g_window, &top, &left, &bottom, &right)) top = 31, left = bottom = right = 1;
    const int by_h = (bounds.h - top - bottom + H / 4) / H;
    const int by_w = (bounds.w - left - right + W / 4) / W;
    max_scale = by_h < by_w ? by_h : by_w;
  }
  int scale = g_current_window_scale + step;
  if (scale > max_scale) scale = max_scale;
  if (scale < 1) scale = 1;
  g_current_window_scale = scale;
  const int w = scale * W, h = scale * H;
  SDL_SetWindowSize(g_window, w, h);
  if (!have_bounds) {
    SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  float mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  int x = int(mx) - w / 2, y = int(my) - h / 2;
  if (x + w + right > bounds.x + bounds.w) x = bounds.x + bounds.w - right - w;
  if (y + h + bottom > bounds.y + bounds.h) y = bounds.y + bounds.h - bottom - h;
  if (x - left < bounds.x) x = bounds.x + left;
  if (y - top < bounds.y) y = bounds.y + top;
  SDL_SetWindowPosition(g_window, x, y);
}

SDL_HitTestResult HitTestCallback(SDL_Window* window, const SDL_Point* point, void*) {
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return SDL_HITTEST_NORMAL;
  if (SDL_GetModState() & SDL_KMOD_CTRL) return SDL_HITTEST_DRAGGABLE;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const int band = 20;
  const bool left = point->x < band, right = point->x >= w - band;
  if (point->y < band) return left ? SDL_HITTEST_RESIZE_TOPLEFT : right ? SDL_HITTEST_RESIZE_TOPRIGHT : SDL_HITTEST_RESIZE_TOP;
  if (point->y >= h - band)
    return left ? SDL_HITTEST_RESIZE_BOTTOMLEFT : right ? SDL_HITTEST_RESIZE_BOTTOMRIGHT : SDL_HITTEST_RESIZE_BOTTOM;
  if (left) return SDL_HITTEST_RESIZE_LEFT;
  if (right) return SDL_HITTEST_RESIZE_RIGHT;
  return SDL_HITTEST_NORMAL;
}

void HostToggleRenderer() {
  g_ppu_render_flags ^= 1;
  const uint32_t bit = g_ppu_render_flags & 1;
  printf("New renderer = %x\n", bit);
  snes_osd_push(bit ? "Renderer: layered (new)" : "Renderer: per-pixel (old)", 2000);
  g_new_ppu = g_ws_active ? g_ws_active : uint8_t(bit);
}

// ===========================================================================
// [SECTION] Exported frame functions
// ===========================================================================

int velkor_desktop_frame_width() { return g_snes_width > 0 ? g_snes_width : 256; }
int velkor_desktop_frame_height() { return g_snes_height > 0 ? g_snes_height : 224; }

void velkor_desktop_set_widescreen(int on) {
  g_config.widescreen = on != 0;
  WriteConfigFile(g_active_config_file);
}

void RtlDrawPpuFrame(void* destination, int pitch) {
  if (!destination) return;
  if (g_game && g_game->present &&
      g_game->present(destination, pitch, g_my_pixels, g_snes_width, g_snes_height, g_present_alpha))
    return;
  RtlWidescreenPresent(destination, pitch, g_my_pixels, g_snes_width, g_snes_height);
}
