// Frame preparation, presentation and the window.
//
// [SECTION] Descriptor helpers
// [SECTION] Frame preparation
// [SECTION] Presentation captures
// [SECTION] Presentation
// [SECTION] Frame blending and the restore epilogue
// [SECTION] Window
// [SECTION] Exported frame functions
#include "host/host_present.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/framedump.h"
#include "host/game_descriptor.h"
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
#include "base/util.h"
#include "runtime/game_info.h"
#include "runtime/widescreen.h"
#include "snes/ppu.h"

// ===========================================================================
// [SECTION] Descriptor helpers
// ===========================================================================

namespace {

// A missing descriptor or a width below 1 gives 256, so callers always start from a positive size.
// PreparePpuFrame still checks the upper limit itself.
int DescriptorFrameWidth(const GameDescriptor* game) { return game && game->frame_width >= 1 ? game->frame_width : 256; }
int DescriptorFrameHeight(const GameDescriptor* game) {
  return game && game->frame_height >= 1 ? game->frame_height : 224;
}
bool Widescreen(const GameDescriptor* game) { return game && game->widescreen; }

}  // namespace

// ===========================================================================
// [SECTION] Frame preparation
// ===========================================================================

void PreparePpuFrame(HostState& host) {
  // The output size is looked for in three places: the back end, then the window, then the last
  // size that was found. The last one covers moments when neither can give a usable size, so the
  // game's output_size hook then still gets the previous figures. They stay zero or less only if
  // no earlier size was usable either.
  HostFrame& hf = host.frame;
  int ow = 0, oh = 0;
  if (host.renderer_funcs.GetOutputSize) host.renderer_funcs.GetOutputSize(&ow, &oh);
  if ((ow <= 0 || oh <= 0) && host.window) SDL_GetWindowSizeInPixels(host.window, &ow, &oh);
  if (ow <= 0 || oh <= 0) {
    ow = hf.last_drawable_width;
    oh = hf.last_drawable_height;
  }
  hf.last_drawable_width = ow;
  hf.last_drawable_height = oh;

  int w = DescriptorFrameWidth(host.game), h = DescriptorFrameHeight(host.game);
  // The hook may replace w and h. It runs before the range checks below, so whatever it returns is
  // still held to what the pixel buffer can take.
  if (host.game && host.game->output_size) host.game->output_size(ow, oh, &w, &h);
  // Without widescreen columns the PPU renders 256 columns at a 1024-byte
  // pitch; a wider frame would be read past the rows it has.
  const bool widescreen = Widescreen(host.game);
  const int max_width = widescreen ? 800 : 256;
  // An out-of-range size is replaced by the default, not clamped to the nearest limit: a
  // widescreen width of 900 becomes 256, not 800.
  if (w < 1 || w > max_width) w = 256;
  if (h < 1 || h > 240) h = 224;
  // Extra columns on each side of the 256-wide centre. A 400-pixel frame gives (400 - 256) / 2 =
  // 72 and a pitch of 1600 bytes. A widescreen width below 256 makes this zero or negative, which
  // is stored as 0 in ws_extra.
  const int extra = widescreen ? (w - 256) / 2 : 0;
  const int pitch = widescreen ? w * 4 : 1024;

  // Bit 3 is rebuilt from the setting for each frame, so a changed sprite-limit option applies
  // from the next frame; the other bits are kept.
  hf.ppu_render_flags = (hf.ppu_render_flags & ~8u) | (g_config.no_sprite_limits ? 8u : 0u);
  hf.new_ppu = uint8_t(hf.ppu_render_flags & 1);
  // Extra columns force bit 0 on for this frame only. The stored ppu_render_flags keep the user's
  // choice, which counts again once the frame has no extra columns.
  const uint32_t flags = hf.ppu_render_flags | (extra > 0 ? 1u : 0u);
  hf.snes_width = w;
  hf.snes_height = h;
  hf.ws_extra = extra > 0 ? extra : 0;
  if (g_ppu) PpuBeginDrawing(g_ppu, hf.my_pixels, uint32_t(pitch), flags);
}

// Phase 0 only runs the game's draw hook, without binding the pixel buffer again or calling the
// descriptor's hooks. Any other phase makes a full picture: the buffer is bound first, since the
// draw hook renders into it, then after_frame runs, then the drawing, and frame_pixels last
// because it needs the finished pixels. Both descriptor hooks get frame_counter + 1.
void RunaheadCapture(void* context, int phase) {
  HostState& host = *static_cast<HostState*>(context);
  const GameInfo* info = g_rtl_game_info;
  if (phase == 0) {
    if (info && info->draw_ppu_frame) info->draw_ppu_frame();
    return;
  }
  const uint32_t frame = host.loop.frame_counter + 1;
  PreparePpuFrame(host);
  if (host.game && host.game->after_frame) host.game->after_frame(frame);
  if (info && info->draw_ppu_frame) info->draw_ppu_frame();
  if (host.game && host.game->frame_pixels) host.game->frame_pixels(host.frame.my_pixels, frame);
}

// The pitch is in bytes and may exceed width * 4; the padding is skipped. The top byte of each
// pixel is dropped and the rest is written in red, green, blue order, so 0x00102030 becomes the
// bytes 10 20 30. Returns false when the file cannot be opened or a write or the close fails.
bool WritePpm(const char* path, const uint32_t* pixels, int pitch, int width, int height, uint32_t frame,
              bool announce) {
  FILE* f = OpenFileForWriting(path, "wb");
  if (!f) {
    host_report_breadcrumb("screenshot: cannot open %s", path);
    return false;
  }
  fprintf(f, "P6\n%d %d\n255\n", width, height);
  // One conversion buffer of 1024 pixels shared by all calls, so two calls must not run at the
  // same time. A 1600-pixel row goes through it in two runs, of 1024 and 576.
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
  // Buffered data may reach the disk only at the close, so its result counts too. The close stands
  // first in the expression so that the file is also closed after a failed write.
  ok = fclose(f) == 0 && ok;
  if (announce) host_report_breadcrumb("screenshot: wrote %s (%dx%d) at frame %u", path, width, height, frame);
  return ok;
}

// ===========================================================================
// [SECTION] Presentation captures
// ===========================================================================

namespace {

// State of the presentation captures, kept from the first presentation until
// HostPresentCapturesClose. The paths are plain pointers into the host's switches, so those
// strings must stay valid for that long.
struct Captures {
  bool read;
  const char* screenshot;
  uint32_t screenshot_frame = 1;
  bool screenshot_done;
  const char* dir;
  const char* log_path;
  // Inclusive range of presented frames for the log and the picture series; the defaults let every
  // frame through. The single screenshot does not use it.
  uint32_t from = 0, to = 0xFFFFFFFFu;
  FILE* log;
  // Set after a failed open, so the log is not tried again at each presentation.
  bool log_failed;
  // Counts the presentations captured within the range, not guest frames. It is the log's first
  // column and the number in the picture's file name, which ties a row to its picture.
  uint32_t index;
};
Captures s_cap;

// The capture switches as start-up read them, taken at the first presentation.
void TakeCaptureSwitches(const HostSwitches& sw) {
  s_cap = Captures{};
  s_cap.read = true;
  s_cap.screenshot = sw.screenshot;
  s_cap.screenshot_frame = sw.screenshot_frame;
  s_cap.dir = sw.screenshot_dir;
  s_cap.log_path = sw.present_log;
  s_cap.from = sw.screenshot_from;
  s_cap.to = sw.screenshot_to;
}

// Handles two independent captures: one screenshot at the first presentation that reaches its
// frame, and a series of log rows and pictures. A frame presented several times gives several
// entries in the series, told apart by index and alpha.
void CapturePresentation(const HostState& host, const uint32_t* pic, int pitch, int w, int h) {
  const HostFrame& hf = host.frame;
  if (!s_cap.read) TakeCaptureSwitches(host.switches);
  const uint32_t frame = hf.present_frame;
  // The test is "at or after", because the exact frame may never be presented. The done flag is
  // set before writing, so a failed screenshot is not repeated.
  if (s_cap.screenshot && !s_cap.screenshot_done && frame >= s_cap.screenshot_frame) {
    s_cap.screenshot_done = true;
    WritePpm(s_cap.screenshot, pic, pitch, w, h, frame, true);
  }
  if (!s_cap.dir && !s_cap.log_path) return;
  if (frame < s_cap.from || frame > s_cap.to) return;
  // The log is opened at the first presentation inside the range. A picture directory alone also
  // produces a log, presents.csv in that directory.
  if (!s_cap.log && !s_cap.log_failed) {
    char path[1100];
    if (s_cap.log_path) snprintf(path, sizeof(path), "%s", s_cap.log_path);
    else snprintf(path, sizeof(path), "%s/presents.csv", s_cap.dir);
    s_cap.log = OpenFileForWriting(path, "w");
    if (s_cap.log) fprintf(s_cap.log, "present,frame,alpha,crc32,luma\n");
    else s_cap.log_failed = true;
  }
  uint32_t crc = 0xFFFFFFFFu;
  uint64_t sum = 0;
  for (int y = 0; y < h; y++) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pic) + size_t(y) * pitch);
    // Only the w * 4 visible bytes of each row enter the checksum, so the surface's pitch does not
    // change it. The running value starts at all ones and is inverted when the row is printed.
    crc = crc32_update(crc, row, size_t(w) * 4);
    for (int x = 0; x < w; x++) sum += ((row[x] >> 16) & 0xFF) + ((row[x] >> 8) & 0xFF) + (row[x] & 0xFF);
  }
  // Mean of the three colour channels over all pixels, unweighted, from 0 to 255. A white picture
  // sums to 765 per pixel, and 765 / 3 gives 255.
  const double luma = w > 0 && h > 0 ? double(sum) / 3.0 / (double(w) * h) : 0.0;
  if (s_cap.log) {
    fprintf(s_cap.log, "%u,%u,%.4f,%08x,%.3f\n", s_cap.index, frame, hf.present_alpha, crc ^ 0xFFFFFFFFu, luma);
    // Flushed after each row so that the rows so far are in the file even if the program ends
    // abruptly.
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

// Clearing the whole state also clears the read flag, so a presentation after this would take the
// switches afresh.
void HostPresentCapturesClose() {
  if (s_cap.log) fclose(s_cap.log);
  s_cap = Captures{};
}

// ===========================================================================
// [SECTION] Presentation
// ===========================================================================

void ComposeOsd(uint32_t* dst, int pitch, int width, int height, int divisor, int top) {
  // The width must be set before the image is asked for, since the wrapping depends on it. With a
  // 256-wide picture and divisor 2 the margin is 2, and messages get (256 - 4) * 2 = 504 image
  // pixels.
  const uint32_t* img;
  int iw, ih;
  const int margin = 4 / divisor;
  snes_osd_fit_width((width - 2 * margin) * divisor);  // messages wrap inside the picture
  if (snes_osd_image(&img, &iw, &ih) && iw > 0 && ih > 0)
    snes_ovl_blit_panel_rect(dst, pitch, width, height, img, iw, ih, margin, top < 0 ? margin : top, iw / divisor,
                             ih / divisor);
  // The volume panel stands at the right edge, centred vertically, whatever `top` says.
  if (snes_osd_volume_image(&img, &iw, &ih) && iw > 0 && ih > 0) {
    const int sw = iw / divisor, sh = ih / divisor;
    snes_ovl_blit_panel_rect(dst, pitch, width, height, img, iw, ih, width - 4 / divisor - sw, (height - sh) / 2, sw,
                             sh);
  }
  // Reported once per composed picture, after both images have been used.
  snes_osd_present_done();
}

namespace {

// The presented picture in the back end's surface: the frame, blending, the
// frozen copy for overlays, the on-screen display, dumps and captures.
void ComposeFrame(HostState& host, uint32_t* dst, int dst_pitch, int w, int h) {
  HostFrame& hf = host.frame;
  // With blending on, the picture is built in a tightly packed buffer and copied to the back end's
  // surface at the end, so the blender, dumps and captures work on that buffer instead of the
  // surface. The limit of 192000 pixels is 800 x 240, the largest frame PreparePpuFrame lets
  // through.
  const bool staging = g_config.frame_blend && hf.blend && w * h <= 192000;
  uint32_t* pic = staging ? hf.blend_stage : dst;
  const int pitch = staging ? w * 4 : dst_pitch;
  // The game's own present hook has first call; if it is absent or returns false, the runtime's
  // widescreen routine fills the picture.
  if (!(host.game && host.game->present && host.game->present(pic, pitch, hf.my_pixels, w, h, hf.present_alpha)))
    RtlWidescreenPresent(pic, pitch, hf.my_pixels, w, h);

  if (g_config.frame_blend && hf.blend) {
    // The same guest frame can be presented more than once. Only its first presentation takes the
    // normal blend; repeats take the holding variant, and blend_frame remembers which frame was
    // blended last.
    if (hf.present_frame != hf.blend_frame) {
      recomp_frame_blend_apply(hf.blend, pic, w, h, pitch);
      hf.blend_frame = hf.present_frame;
    } else {
      recomp_frame_blend_apply_holding(hf.blend, pic, w, h, pitch);
    }
  }
  // The copy is taken after blending but before the messages are drawn. PresentFrozenWithOverlay
  // draws the current messages itself, so a copy that held them would show old ones underneath.
  // The size is stored only together with the pixels, so the two stay matched.
  if (w > 0 && h > 0 && h * w * 4 <= kHostFrozenBytes) {
    for (int y = 0; y < h; y++)
      memcpy(hf.frozen_frame + size_t(y) * w, reinterpret_cast<const uint8_t*>(pic) + size_t(y) * pitch, size_t(w) * 4);
    hf.frozen_w = w;
    hf.frozen_h = h;
  }
  ComposeOsd(pic, pitch, w, h, 2);
  // The counter is one ahead of the frame being shown; the test keeps a counter of zero from
  // wrapping to the largest value.
  const uint32_t frame = snes_frame_counter ? snes_frame_counter - 1 : 0;
  FrameDump_Present(frame, pic, pitch, w, h);
  FrameDump_Ppu(frame, g_ppu);
  CapturePresentation(host, pic, pitch, w, h);
  if (staging)
    for (int y = 0; y < h; y++)
      memcpy(reinterpret_cast<uint8_t*>(dst) + size_t(y) * dst_pitch, pic + size_t(y) * w, size_t(w) * 4);
}

}  // namespace

// The picture size comes from PreparePpuFrame, so that must run before BeginDraw. EndDraw is
// called even when the back end gave no surface, which keeps the two calls paired; only composing
// and the timing row are skipped. The row is written after the three timer blocks have closed, so
// it includes this presentation's own acquire, compose and present times.
void DrawPpuFrameWithPerf(HostState& host) {
  HostFrame& hf = host.frame;
  uint32_t* dst = nullptr;
  int dst_pitch = 0;
  {
    HostStageTimer timer(kStageAcquire);
    PreparePpuFrame(host);
    host.renderer_funcs.BeginDraw(hf.snes_width, hf.snes_height, &dst, &dst_pitch);
  }
  if (dst) {
    HostStageTimer timer(kStageCompose);
    ComposeFrame(host, dst, dst_pitch, hf.snes_width, hf.snes_height);
  }
  {
    HostStageTimer timer(kStagePresent);
    host.renderer_funcs.EndDraw();
  }
  if (dst) HostProfileRow(hf.present_frame, RtlLastFramePeriods());
}

namespace {

// OVERLAY_DUMP (the browser) and REWIND_DUMP (the filmstrip): the first
// composed overlay presentation of each, as a PPM.
void DumpOverlayOnce(const HostSwitches& sw, bool browser, const uint32_t* pixels, int pitch, int width, int height,
                     uint32_t frame) {
  // One flag per overlay, indexed by `browser`. It is set before the write, so a path that fails
  // is tried only once.
  static bool s_done[2];
  const char* path = browser ? sw.overlay_dump : sw.rewind_dump;
  if (!path || s_done[browser]) return;
  s_done[browser] = true;
  if (WritePpm(path, pixels, pitch, width, height, frame, false))
    fprintf(stderr, "[overlay_dump] wrote %s (%dx%d, %s)\n", path, width, height,
            browser ? "save-state browser" : "rewind filmstrip");
}

}  // namespace

void PresentFrozenWithOverlay(HostState& host) {
  HostFrame& hf = host.frame;
  const uint32_t* img = nullptr;
  int iw = 0, ih = 0;
  int kind = 0;  // 1 browser, 2 filmstrip
  // The browser wins if both overlays have an image. Neither may have one, as during a plain
  // pause; then the frozen picture is shown with messages only.
  if (snes_savestate_menu_overlay_image(&img, &iw, &ih)) kind = 1;
  else if (snes_rewind_overlay_image(&img, &iw, &ih)) kind = 2;
  // Before any frame has been composed there is no frozen picture; the last prepared size is used
  // over a black background.
  const bool frozen = hf.frozen_w > 0 && hf.frozen_h > 0;
  const int bw = frozen ? hf.frozen_w : hf.snes_width, bh = frozen ? hf.frozen_h : hf.snes_height;
  const int ow = 2 * bw, oh = 2 * bh;
  uint32_t* dst = nullptr;
  int pitch = 0;
  host.renderer_funcs.BeginDraw(ow, oh, &dst, &pitch);
  if (!dst) {
    host.renderer_funcs.EndDraw();
    return;
  }
  if (frozen) {
    snes_ovl_upscale_frame(dst, pitch, ow, oh, hf.frozen_frame, bw * 4, bw, bh);
    if (!kind && host.paused && host.pause_dimmed) {  // PauseDimmed: the picture at half brightness
      for (int y = 0; y < oh; y++) {
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + size_t(y) * pitch);
        // Halves each channel in one step. The shift moves a channel's lowest bit into its
        // neighbour's top bit, and the mask removes it: 0xFF8040 becomes 0x7FC020, then 0x7F4020.
        for (int x = 0; x < ow; x++) row[x] = 0xFF000000u | ((row[x] >> 1) & 0x7F7F7Fu);
      }
    }
  } else {
    for (int y = 0; y < oh; y++) memset(reinterpret_cast<uint8_t*>(dst) + size_t(y) * pitch, 0, size_t(ow) * 4);
  }
  // A doubled picture is normally at least 512 wide and shows the messages pixel for pixel; frames
  // narrower than 256 need them at half size to fit.
  const int divisor = ow < 511 ? 2 : 1;
  if (kind == 1) {
    snes_ovl_blit_panel_rect(dst, pitch, ow, oh, img, iw, ih, 0, 0, ow, oh);
  } else if (kind == 2) {
    const int strip_h = ih < 1 || ih > bh ? oh / 3 : ih;
    snes_ovl_blit_panel_rect(dst, pitch, ow, oh, img, iw, ih, 0, oh - strip_h, ow, strip_h);
  }
  // Over the save-state browser the messages stand under its title bar.
  ComposeOsd(dst, pitch, ow, oh, divisor, kind == 1 ? snes_savestate_menu_title_height(oh) + 4 / divisor : -1);
  if (kind) DumpOverlayOnce(host.switches, kind == 1, dst, pitch, ow, oh, hf.present_frame);
  host.renderer_funcs.EndDraw();
}

// ===========================================================================
// [SECTION] Frame blending and the restore epilogue
// ===========================================================================

void FrameBlendConfigure(HostFrame& hf) {
  // The blender is created the first time blending is on. If that fails, the setting itself is
  // switched off, so later frames take the unblended path. Switching the option off keeps the
  // blender allocated until FrameBlendDestroy.
  if (g_config.frame_blend && !hf.blend) {
    hf.blend = recomp_frame_blend_create();
    if (!hf.blend) {
      fprintf(stderr, "[video] frame blending unavailable (out of memory)\n");
      g_config.frame_blend = 0;
    }
  }
  if (hf.blend) recomp_frame_blend_reset(hf.blend);
  hf.blend_frame = 0;
  if (g_config.frame_blend) host_report_breadcrumb("frame blending on ([Graphics] FrameBlend)");
}

void FrameBlendResetForRestore(HostFrame& hf) {
  if (hf.blend) recomp_frame_blend_reset(hf.blend);
  hf.blend_frame = 0;
}

// The game's hook runs first, so it can bring its own state in line with the restored one before
// the next frame. Forgetting the blended frame keeps the picture from before the restore out of
// the next one.
void HostRestoreEpilogue(HostState& host) {
  if (host.game && host.game->on_state_restored) host.game->on_state_restored();
  FrameBlendResetForRestore(host.frame);
  host.reset_clock = 1;
}

void FrameBlendDestroy(HostFrame& hf) {
  if (hf.blend) recomp_frame_blend_destroy(hf.blend);
  hf.blend = nullptr;
  // A zero size marks the frozen picture as absent, so PresentFrozenWithOverlay falls back to
  // black.
  hf.frozen_w = hf.frozen_h = 0;
}

// ===========================================================================
// [SECTION] Window
// ===========================================================================

void HostUnscaledWindowSize(const HostState& host, int* width, int* height) {
  // Without hooks the window is 240 high and 5/4 of the frame width, rounded to nearest: 256 gives
  // (1280 + 2) / 4 = 320, a 4:3 window.
  const int fw = DescriptorFrameWidth(host.game);
  *width = host.game && host.game->window_width ? host.game->window_width(fw) : (fw * 5 + 2) / 4;
  *height = host.game && host.game->window_height ? host.game->window_height(fw) : 240;
}

bool HostFitWindowToDisplay(int* width, int* height) {
  SDL_Rect bounds{0, 0, kWindowSideMax, kWindowSideMax};
  const SDL_DisplayID display = SDL_GetPrimaryDisplay();
  const bool known = display && SDL_GetDisplayBounds(display, &bounds) && bounds.w > 0 && bounds.h > 0;
  // A failed or empty answer may leave the rectangle partly filled, so both sides are set again.
  if (!known) bounds.w = bounds.h = kWindowSideMax;
  if (*width <= bounds.w && *height <= bounds.h) return false;
  // Each side is cut on its own, so the proportions can change: 2560x720 on a 1920x1080 display
  // opens at 1920x720.
  const int w = *width < bounds.w ? *width : bounds.w, h = *height < bounds.h ? *height : bounds.h;
  fprintf(stderr, "Window %dx%d is larger than %s (%dx%d); it opens at %dx%d\n", *width, *height,
          known ? "the display" : "a window can be", bounds.w, bounds.h, w, h);
  host_report_breadcrumb("window %dx%d fitted to %dx%d", *width, *height, w, h);
  *width = w;
  *height = h;
  return true;
}

void ChangeWindowScale(HostState& host, int step) {
  if (!host.window) return;
  const SDL_WindowFlags flags = SDL_GetWindowFlags(host.window);
  // In these states the window's size is not the user's scale, so the step is ignored and the
  // stored scale stays as it was.
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  int W, H;
  HostUnscaledWindowSize(host, &W, &H);
  if (W < 1 || H < 1) return;
  SDL_Rect bounds{};
  const SDL_DisplayID display = SDL_GetDisplayForWindow(host.window);
  const bool have_bounds = display && SDL_GetDisplayUsableBounds(display, &bounds);
  // Assumed border sizes, used when the window's real ones cannot be read.
  int top = 31, left = 1, bottom = 1, right = 1;
  int max_scale = 10;
  if (have_bounds) {
    if (!SDL_GetWindowBordersSize(host.window, &top, &left, &bottom, &right)) top = 31, left = bottom = right = 1;
    // A quarter of a unit is added, so a scale that overshoots the usable area slightly is still
    // allowed. With 1080 usable lines, borders of 31 and 1 and H = 240, (1048 + 60) / 240 gives 4,
    // although 4 * 240 = 960 would fit anyway; 900 lines gives 928 / 240 = 3.
    const int by_h = (bounds.h - top - bottom + H / 4) / H;
    const int by_w = (bounds.w - left - right + W / 4) / W;
    max_scale = by_h < by_w ? by_h : by_w;
  }
  int scale = host.frame.current_window_scale + step;
  if (scale > max_scale) scale = max_scale;
  // The lower limit is applied last, so a display too small for even one unit, where max_scale is
  // 0, still gives scale 1.
  if (scale < 1) scale = 1;
  host.frame.current_window_scale = scale;
  const int w = scale * W, h = scale * H;
  SDL_SetWindowSize(host.window, w, h);
  if (!have_bounds) {
    SDL_SetWindowPosition(host.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  float mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  // The window is centred on the mouse pointer, then pushed back inside the usable area. Left and
  // top are corrected last, so when the window is too large its title bar stays on screen and the
  // far edges run off.
  int x = int(mx) - w / 2, y = int(my) - h / 2;
  if (x + w + right > bounds.x + bounds.w) x = bounds.x + bounds.w - right - w;
  if (y + h + bottom > bounds.y + bounds.h) y = bounds.y + bounds.h - bottom - h;
  if (x - left < bounds.x) x = bounds.x + left;
  if (y - top < bounds.y) y = bounds.y + top;
  SDL_SetWindowPosition(host.window, x, y);
}

SDL_HitTestResult HitTestCallback(SDL_Window* window, const SDL_Point* point, void*) {
  // Full screen is tested before Ctrl, so a full-screen window can be neither dragged nor resized.
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return SDL_HITTEST_NORMAL;
  if (SDL_GetModState() & SDL_KMOD_CTRL) return SDL_HITTEST_DRAGGABLE;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const int band = 20;
  const bool left = point->x < band, right = point->x >= w - band;
  // The top and bottom bands are tested before the sides, because the corners belong to both. In a
  // window 800 wide, a point in the top band is a left corner below x = 20 and a right corner from
  // x = 780.
  if (point->y < band) return left ? SDL_HITTEST_RESIZE_TOPLEFT : right ? SDL_HITTEST_RESIZE_TOPRIGHT : SDL_HITTEST_RESIZE_TOP;
  if (point->y >= h - band)
    return left ? SDL_HITTEST_RESIZE_BOTTOMLEFT : right ? SDL_HITTEST_RESIZE_BOTTOMRIGHT : SDL_HITTEST_RESIZE_BOTTOM;
  if (left) return SDL_HITTEST_RESIZE_LEFT;
  if (right) return SDL_HITTEST_RESIZE_RIGHT;
  return SDL_HITTEST_NORMAL;
}

void HostToggleRenderer(HostState& host) {
  HostFrame& hf = host.frame;
  hf.ppu_render_flags ^= 1;
  const uint32_t bit = hf.ppu_render_flags & 1;
  printf("New renderer = %x\n", bit);
  snes_osd_push(bit ? "Renderer: layered (new)" : "Renderer: per-pixel (old)", 2000);
  // An active widescreen value takes precedence over the flipped bit here. PreparePpuFrame sets
  // new_ppu from the bit again at the next frame.
  hf.new_ppu = hf.ws_active ? hf.ws_active : uint8_t(bit);
}

// ===========================================================================
// [SECTION] Exported frame functions
// ===========================================================================

// Called by the game and the runtime from outside the loop: they reach the
// host state through `g_host`.
int velkor_desktop_frame_width() { return g_host->frame.snes_width > 0 ? g_host->frame.snes_width : 256; }
int velkor_desktop_frame_height() { return g_host->frame.snes_height > 0 ? g_host->frame.snes_height : 224; }

void velkor_desktop_set_widescreen(int on) {
  // Changes and saves the setting only; the frame's size is decided separately in PreparePpuFrame,
  // from the game's descriptor.
  g_config.widescreen = on != 0;
  WriteConfigFile(g_host->active_config_file);
}

// Copies the last prepared frame to the caller's buffer without blending, messages or captures.
// The buffer must hold snes_height rows of `pitch` bytes.
void RtlDrawPpuFrame(void* destination, int pitch) {
  const HostState& host = *g_host;
  const HostFrame& hf = host.frame;
  if (!destination) return;
  if (host.game && host.game->present &&
      host.game->present(destination, pitch, hf.my_pixels, hf.snes_width, hf.snes_height, hf.present_alpha))
    return;
  RtlWidescreenPresent(destination, pitch, hf.my_pixels, hf.snes_width, hf.snes_height);
}
