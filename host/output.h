// Output back ends: how a finished frame reaches the window.
//
// Every presented frame goes through one table of six operations,
// `RendererFuncs`. Two back ends fill it: the SDL 2D renderer
// (host/sdl_output.h, `kSdlRendererFuncs`) and OpenGL with shader presets and
// screenshots (host/opengl.h). The host picks one at start-up, keeps it by
// value in its own table and never switches while running; the rest of the
// host never knows which one is active.
//
// A frame is handed over as 32-bit words, alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7 (SDL's ARGB8888), rows top to bottom, with a pitch in
// bytes: BeginDraw lends out the pixel area, the caller fills it, EndDraw
// shows it.
//
// This header also holds what both back ends share: the display rectangle
// (aspect ratio, letterbox, thin-bar rule), the vsync request, the renderer
// list the launcher offers under [Graphics] Renderer, and `g_output_host`,
// the few facts of the running host (frame size, simulation rate, the game
// descriptor's hooks) that start-up hands to the output.
#pragma once
#include <cstdint>

struct SDL_Window;

// ---------------------------------------------------------------- back-end table
struct RendererFuncs {
  bool (*Init)(SDL_Window* window);
  void (*Destroy)();
  void (*GetOutputSize)(int* width, int* height);
  void (*BeginDraw)(int width, int height, uint32_t** pixels, int* pitch);
  void (*EndDraw)();
  void (*Reconfigure)();
};

// ---------------------------------------------------------------- display rectangle
struct ViewportRect {
  int32_t x, y, width, height;
};

// The game descriptor's optional viewport hook: may rewrite the rectangle
// computed for a frame of (width, height) on an output of (ow, oh).
using ComputeViewportFn = void (*)(int width, int height, int ow, int oh, ViewportRect* rect);
// The game descriptor's optional presentation-rate hook: the rate at which
// the game wants frames presented for a display rate (0 or less: none).
using PresentHzFn = double (*)(double display_hz);

// Aspect tables, indexed by [Graphics] DisplayAspect (3 or more counts as 0):
// the displayed width of a frame is its pixel width x numerator / denominator.
extern const int kNumerators[3];
extern const int kDenominators[3];

// Where a frame of w x h lands on an output of ow x oh. Keeps the pixel
// shape of the aspect setting and centres the picture; bars thinner than
// about one source pixel are not drawn (the picture stretches over them).
// `ignore_aspect` stretches over the whole output.
ViewportRect ComputeDisplayRect(int w, int h, int ow, int oh, bool ignore_aspect,
                                int display_aspect);
// The same with [Graphics] IgnoreAspectRatio and DisplayAspect of g_config.
ViewportRect OutputDisplayRect(int w, int h, int ow, int oh);

// ---------------------------------------------------------------- vsync
// The swap interval the settings ask for: 0 off, 1 on, -1 adaptive. Off when
// the descriptor presents at its own rate or [General] DisableFrameDelay is
// set; otherwise [Graphics] VSync (0 off, 2 adaptive, anything else on).
int OutputVsyncRequest();

// ---------------------------------------------------------------- host facts
struct OutputHostInfo {
  int frame_width = 256;  // frame size before the first frame (the first texture)
  int frame_height = 224;
  double simulation_hz = 60.098811862;
  PresentHzFn present_hz = nullptr;
  ComputeViewportFn compute_viewport = nullptr;
  // Host switch lookup (VELKOR_<NAME>, then the descriptor's prefix); null
  // looks up VELKOR_<NAME> alone.
  const char* (*host_getenv)(const char* name) = nullptr;
};
extern OutputHostInfo g_output_host;

// Host switch through g_output_host.host_getenv; an empty value counts as unset.
const char* OutputHostSwitch(const char* name);

// ---------------------------------------------------------------- renderer list
constexpr int kRendererListMax = 12;
extern char g_renderer_id[kRendererListMax][32];
extern char g_renderer_label[kRendererListMax][32];
extern const char* g_renderer_label_ptr[kRendererListMax];
extern int g_renderer_count;  // 0 until enumerated, then at least 2

// Fills the list once: "auto", "opengl", then SDL's render drivers.
void RendererEnumerate();
// The list index that [Graphics] Renderer / OutputMethod select.
int RendererChoice();
// Makes entry `index` the configured renderer: writes [Graphics] Renderer and
// OutputMethod and, for a named SDL driver, SDL's render-driver hint.
void RendererApply(int index);
