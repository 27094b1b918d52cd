// The launcher window (platform/platform.h): opening, sizing and placing it
// on the usable area of the display, its metrics, icon and presentation.
#include "launcher/platform/platform.h"

#include <SDL3/SDL.h>
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/gl_loader.h"
#include "launcher/platform/launcher_boot_timing.h"

namespace {

// Opens an SDL window with an OpenGL 3.3 core context, fits it to the display and keeps its sizes
// in LauncherPlatform. Opening goes through SDL, window, context, function loader, metrics and
// placement in that order, and a failure once SDL has started undoes the earlier steps. Metrics
// come before placement, which scales the request by pixel_ratio, and are read again after it
// because the size may have changed. Closing destroys the context before its window, then quits
// SDL if g_quit_sdl allows it.
bool g_quit_sdl = true;

void ShutDownSdl() {
  if (g_quit_sdl) SDL_Quit();
}

// LNG_FORCE_USABLE_BOUNDS ("WxH", both positive) stands in for the display's
// usable area, with its origin at 0,0.
bool ForcedBounds(SDL_Rect* out) {
  const char* v = getenv("LNG_FORCE_USABLE_BOUNDS");
  int w = 0, h = 0;
  // Both numbers must parse: "1280x720" is used, while "1280" falls back to the real display.
  if (!v || sscanf(v, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
  *out = SDL_Rect{0, 0, w, h};
  return true;
}

bool UsableBounds(SDL_DisplayID display, SDL_Rect* out) {
  if (ForcedBounds(out)) return true;
  return display != 0 && SDL_GetDisplayUsableBounds(display, out);
}

// The initial size: a request larger than the usable area less a margin is
// scaled down to fit, but kept at least 820 x 600 where the area allows.
void FitRequest(int* width, int* height) {
  SDL_Rect b;
  if (!UsableBounds(SDL_GetPrimaryDisplay(), &b)) return;
  int aw = b.w - 64, ah = b.h - 64;
  if (aw <= 0 || ah <= 0 || (*width <= aw && *height <= ah)) return;
  float f = std::min(float(aw) / float(*width), float(ah) / float(*height));
  if (!(f > 0.0f && f < 1.0f)) return;
  int w = int(float(*width) * f), h = int(float(*height) * f);
  // The minimums can change the proportions: 1600 x 1200 on a 1344 x 664 area has 1280 x 600 to
  // fit in, the factor 0.5 gives 800 x 600, and the width is then raised to 820.
  if (w < 820 && aw >= 820) w = 820;
  w = std::min(w, aw);
  if (h < 600 && ah >= 600)
    h = 600;
  else
    h = std::min(h, ah);
  if (w < 1 || h < 1) return;
  *width = w;
  *height = h;
}

// Sizes the window to the request in window units and centres it on the
// usable area, maximised when it does not fit.
void Place(LauncherPlatform* p, int width, int height) {
  // Turns interface units into window units: a width of 1000 at ratio 1.5 asks for 1500.
  float factor = p->pixel_ratio > 0.0f ? p->pixel_ratio : 1.0f;
  int tw = int(float(width) * factor), th = int(float(height) * factor);
  SDL_Rect b;
  if (!UsableBounds(SDL_GetDisplayForWindow(p->window), &b)) {
    // With no usable area known, the window keeps the size it was created with unless the factor
    // changes it.
    if (factor != 1.0f) {
      SDL_SetWindowSize(p->window, tw, th);
      SDL_SetWindowPosition(p->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      SDL_SyncWindow(p->window);
      launcher_platform_refresh_metrics(p);
    }
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!SDL_GetWindowBordersSize(p->window, &top, &left, &bottom, &right)) top = left = bottom = right = 0;
  int margin = 2 * int(16.0f * factor);
  int room_w = b.w - left - right - margin, room_h = b.h - top - bottom - margin;
  bool maximise = false;
  int w = tw, h = th;
  // When borders and margin leave no room at all, the target size is kept, since clamping would
  // make it zero or negative.
  if (room_w > 0 && room_h > 0 && (tw > room_w || th > room_h)) {
    w = std::min(tw, room_w);
    h = std::min(th, room_h);
    maximise = true;
  }
  SDL_SetWindowSize(p->window, w, h);
  // SDL places the client area, not the frame, so the border is added: in a 1920 wide area at 0, a
  // width of 1000 with borders of 8 gives 8 + 904 / 2 = 460. The lower limit keeps the left and
  // top borders inside the area when the window is too large.
  int x = std::max(b.x + left + (b.w - w - left - right) / 2, b.x + left);
  int y = std::max(b.y + top + (b.h - h - top - bottom) / 2, b.y + top);
  SDL_SetWindowPosition(p->window, x, y);
  if (maximise) SDL_MaximizeWindow(p->window);
  // Window systems may apply size changes later; waiting here lets the refresh read the new size.
  SDL_SyncWindow(p->window);
  launcher_platform_refresh_metrics(p);
}

}  // namespace

// The flag also governs the clean-up of a failed open, so set it before opening if SDL must
// outlive the window.
void launcher_platform_set_quit_sdl(bool quit) { g_quit_sdl = quit; }

bool launcher_platform_open(LauncherPlatform* p, const char* title, int width, int height) {
  if (!p) return false;
  *p = LauncherPlatform{};
  launcher_boot_timing_mark("hvk:platform_open:begin");
  // With SDL_MAIN_HANDLED the program keeps its own main, and SDL has to be told so before
  // SDL_Init.
  SDL_SetMainReady();
  // Must precede SDL_Init, because the joystick drivers read the hint when they start.
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI_PS5, "1");
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD | SDL_INIT_SENSOR)) {
    fprintf(stderr, "[launcher] SDL_Init failed: %s\n", SDL_GetError());
    return false;
  }
  int version = SDL_GetVersion();
  fprintf(stderr, "[launcher] SDL runtime %d.%d.%d (%s)\n", SDL_VERSIONNUM_MAJOR(version),
          SDL_VERSIONNUM_MINOR(version), SDL_VERSIONNUM_MICRO(version), SDL_GetRevision());

  // The attributes affect only windows and contexts created later, so they are set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  SDL_WindowFlags flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
  if (getenv("LNG_SCRIPT") && getenv("LNG_TEST_HIDDEN")) flags |= SDL_WINDOW_HIDDEN;

  bool requested = width >= 1 && height >= 1;
  int w = width, h = height;
  if (requested) FitRequest(&w, &h);

  p->window = SDL_CreateWindow(title ? title : "Launcher", w, h, flags);
  if (!p->window) {
    fprintf(stderr, "[launcher] SDL_CreateWindow failed: %s\n", SDL_GetError());
    ShutDownSdl();
    return false;
  }
  p->context = SDL_GL_CreateContext(p->window);
  // A context that cannot be made current is dropped here, so the branch below handles both
  // failures.
  if (p->context && !SDL_GL_MakeCurrent(p->window, p->context)) {
    SDL_GL_DestroyContext(p->context);
    p->context = nullptr;
  }
  if (!p->context) {
    fprintf(stderr, "[launcher] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
    SDL_DestroyWindow(p->window);
    p->window = nullptr;
    ShutDownSdl();
    return false;
  }
  // Textures and screen captures call OpenGL through the shared loader.
  if (!GlLoaderLoad()) {
    fprintf(stderr, "[launcher] the OpenGL context lacks functions the launcher needs\n");
    SDL_GL_DestroyContext(p->context);
    SDL_DestroyWindow(p->window);
    p->context = nullptr;
    p->window = nullptr;
    ShutDownSdl();
    return false;
  }
  SDL_GL_SetSwapInterval(1);
  launcher_platform_refresh_metrics(p);
  if (requested) Place(p, w, h);
  launcher_boot_timing_mark("hvk:platform_open:window+gl_ready");
  return true;
}

void launcher_platform_refresh_metrics(LauncherPlatform* p) {
  if (!p || !p->window) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(p->window, &w, &h);
  SDL_GetWindowSizeInPixels(p->window, &p->pixel_width, &p->pixel_height);
  float scale = SDL_GetDisplayContentScale(SDL_GetDisplayForWindow(p->window));
  const char* forced = getenv("LNG_FORCE_SCALE");
  if (forced && *forced) {
    float v = strtof(forced, nullptr);
    // Accepts values above 1 and up to 4; others, including text that parses as 0, leave the
    // display's own scale.
    if (v > 1.0f && v <= 4.0f) scale = v;
  }
  if (!(scale > 0.0f)) scale = 1.0f;
  p->ui_width = w;
  p->ui_height = h;
  p->display_scale = scale;
  p->pixel_ratio = 1.0f;
  // Where SDL reports the window in pixels, the interface works in pixels
  // divided by the scale.
  if (w > 0 && scale > 1.0f && w == p->pixel_width) {
    // A window of 1500 units and 1500 pixels at scale 1.5 gets a 1000 wide interface and a ratio
    // of 1.5. One of 1000 units and 2000 pixels is already scaled by the system and keeps its
    // units and ratio 1.
    p->ui_width = int(float(p->pixel_width) / scale);
    p->ui_height = int(float(p->pixel_height) / scale);
    if (p->ui_width > 0) p->pixel_ratio = float(w) / float(p->ui_width);
  }
}

void launcher_platform_set_icon(LauncherPlatform* p, const char* path) {
  if (!p || !p->window || !path || !*path) return;
  int w = 0, h = 0;
  uint8_t* pixels = launcher_image_load_rgba(path, &w, &h);
  if (!pixels) return;
  // The surface uses the pixels in place, so they may be freed only after it is destroyed.
  SDL_Surface* icon = SDL_CreateSurfaceFrom(w, h, SDL_PIXELFORMAT_ABGR8888, pixels, w * 4);
  if (icon) {
    SDL_SetWindowIcon(p->window, icon);
    SDL_DestroySurface(icon);
  }
  launcher_image_free(pixels);
}

void launcher_platform_present(LauncherPlatform* p) {
  if (p && p->window) SDL_GL_SwapWindow(p->window);
}

// The cleared pointers make later refresh, icon and present calls return early.
void launcher_platform_close(LauncherPlatform* p) {
  if (!p) return;
  if (p->context) {
    SDL_GL_DestroyContext(p->context);
    p->context = nullptr;
  }
  if (p->window) {
    SDL_DestroyWindow(p->window);
    p->window = nullptr;
  }
  ShutDownSdl();
}
