/*
 * Works out where a frame lands in the window and turns the video settings in g_config into a swap
 * interval and a renderer. The rectangle and vsync functions only read g_config and g_output_host
 * and keep nothing between calls. The renderer list is global state filled on first use;
 * RendererChoice and RendererApply both enumerate first, so neither depends on the other having
 * run. RendererApply writes the settings that RendererChoice reads back.
 */
#include "host/output.h"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_render.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/host_services.h"
#include "host/vyx_config.h"

// ===========================================================================
// Display rectangle
// ===========================================================================

const int kNumerators[3] = {7, 1, 7};
const int kDenominators[3] = {6, 1, 8};

// Scales the aspect-corrected frame by the largest factor that fits both ways. For 256 x 224 on
// 1920 x 1080 with aspect 0, shown_w is 298.67 and s is min(6.43, 4.82), giving 1440 x 1080 at x =
// 240. Zero or negative sizes yield the whole output, at least 1 x 1.
ViewportRect ComputeDisplayRect(int w, int h, int ow, int oh, bool ignore_aspect,
                                int display_aspect) {
  ViewportRect r{0, 0, std::max(ow, 1), std::max(oh, 1)};
  if (ignore_aspect || w <= 0 || h <= 0 || ow <= 0 || oh <= 0) return r;
  int a = (display_aspect < 0 || display_aspect >= 3) ? 0 : display_aspect;
  double shown_w = double(kNumerators[a]) * w / kDenominators[a];
  double s = std::min(ow / shown_w, double(oh) / h);
  int dw = int(std::floor(shown_w * s + 0.5));
  int dh = int(std::floor(h * s + 0.5));
  // A bar narrower than one source pixel would only be a sliver: stretch.
  int slack = ow - dw, limit = (w + ow - 1) / w;
  // slack is both bars together and limit is ow / w rounded up: 1920 / 256 gives 8, so up to 8
  // spare pixels are filled rather than split.
  if (slack > 0 && slack <= limit) {
    r.x = 0, r.width = ow;
  } else {
    r.x = slack / 2, r.width = dw;
  }
  slack = oh - dh, limit = (h + oh - 1) / h;
  if (slack > 0 && slack <= limit) {
    r.y = 0, r.height = oh;
  } else {
    r.y = slack / 2, r.height = dh;
  }
  return r;
}

ViewportRect OutputDisplayRect(int w, int h, int ow, int oh) {
  return ComputeDisplayRect(w, h, ow, oh, g_config.ignore_aspect_ratio != 0, g_config.display_aspect);
}

// ===========================================================================
// Vsync request and host facts
// ===========================================================================

OutputHostInfo g_output_host;

int OutputVsyncRequest() {
  // The hook is probed with a display rate of 0, so one that scales its answer by that argument
  // does not count as having its own rate.
  if (g_output_host.present_hz && g_output_host.present_hz(0.0) > 0.0) return 0;
  if (g_config.disable_frame_delay) return 0;
  switch (g_config.vsync) {
    case 0: return 0;
    case 2: return -1;
    default: return 1;
  }
}

const char* OutputHostSwitch(const char* name) {
  const char* value;
  if (g_output_host.host_getenv) {
    value = g_output_host.host_getenv(name);
  } else {
    char composed[96];
    snprintf(composed, sizeof(composed), "VELKOR_%s", name);
    value = getenv(composed);
  }
  return (value && *value) ? value : nullptr;
}

// ===========================================================================
// Renderer list
// ===========================================================================

char g_renderer_id[kRendererListMax][32];
char g_renderer_label[kRendererListMax][32];
const char* g_renderer_label_ptr[kRendererListMax];
int g_renderer_count;

namespace {

// Cuts src to size - 1 bytes and always terminates, so size must be at least 1.
void CopyText(char* dst, size_t size, const char* src) {
  size_t n = strnlen(src, size - 1);
  memcpy(dst, src, n);
  dst[n] = 0;
}

const char* DriverLabel(const char* name) {
  static const struct { const char* name; const char* label; } kLabels[] = {
      {"direct3d", "Direct3D 9"}, {"direct3d11", "Direct3D 11"}, {"direct3d12", "Direct3D 12"},
      {"vulkan", "Vulkan"},       {"metal", "Metal"},            {"gpu", "SDL3_GPU"},
      {"software", "Software"},
  };
  for (const auto& l : kLabels)
    if (strcmp(l.name, name) == 0) return l.label;
  return name;
}

// The caller must make sure g_renderer_count is below kRendererListMax.
void AddEntry(const char* id, const char* label) {
  CopyText(g_renderer_id[g_renderer_count], sizeof(g_renderer_id[0]), id);
  CopyText(g_renderer_label[g_renderer_count], sizeof(g_renderer_label[0]), label);
  g_renderer_count++;
}

}  // namespace

void RendererEnumerate() {
  if (g_renderer_count) return;
  // These two come first because index 0 is the fallback in RendererChoice and RendererApply. They
  // also make the count nonzero when SDL reports no drivers, so the list is built only once.
  AddEntry("auto", "Auto");
  AddEntry("opengl", "OpenGL");
  int drivers = SDL_GetNumRenderDrivers();
  for (int i = 0; i < drivers && g_renderer_count < kRendererListMax; i++) {
    const char* name = SDL_GetRenderDriver(i);
    if (!name || !*name) continue;
    // OpenGL is offered once, as our own output.
    if (!strcmp(name, "opengl") || !strcmp(name, "opengles2") || !strcmp(name, "opengles")) continue;
    AddEntry(name, DriverLabel(name));
  }
  for (int i = 0; i < g_renderer_count; i++) g_renderer_label_ptr[i] = g_renderer_label[i];
}

int RendererChoice() {
  RendererEnumerate();
  // A Renderer that names a renderer decides; "auto" (what the launcher
  // writes for its first choice) or nothing leaves it to OutputMethod, so
  // OutputMethod = OpenGL keeps working beside Renderer = auto.
  const char* wanted = g_config.renderer;
  // With Renderer = auto and OutputMethod 2, wanted becomes "opengl" and the result is index 1.
  if (!wanted[0] || !strcmp(wanted, "auto")) {
    wanted = g_config.output_method == 2 ? "opengl" : g_config.output_method == 1 ? "software" : "auto";
  }
  for (int i = 0; i < g_renderer_count; i++)
    if (strcmp(g_renderer_id[i], wanted) == 0) return i;
  if (strcmp(wanted, "auto") != 0)
    fprintf(stderr, "[video] Renderer '%s' is not available in this build; using Auto\n", wanted);
  return 0;
}

// Writes both settings so that they agree when RendererChoice reads them again. An index out of
// range becomes 0, Auto.
void RendererApply(int index) {
  RendererEnumerate();
  if (index < 0 || index >= g_renderer_count) index = 0;
  const char* id = g_renderer_id[index];
  CopyText(g_config.renderer, sizeof(g_config.renderer), id);
  if (!strcmp(id, "opengl")) {
    g_config.output_method = 2;
  } else if (!strcmp(id, "software")) {
    g_config.output_method = 1;
  } else {
    g_config.output_method = 0;
    if (strcmp(id, "auto") != 0) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, id);
      host_report_breadcrumb("renderer request: %s ([Graphics] Renderer)", id);
    }
  }
}
