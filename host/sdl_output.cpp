#include "host/sdl_output.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <cstdio>

#include "base/host_services.h"
#include "host/vyx_config.h"

namespace {

SDL_Renderer* g_renderer;
SDL_Texture* g_texture;
int g_texture_w, g_texture_h;
bool g_locked;
SDL_Rect g_sdl_renderer_rect;  // source: (0, 0, frame width, frame height)
SDL_Rect g_sdl_present_rect;   // display rectangle in output pixels

SDL_ScaleMode ConfiguredScaleMode() {
  return g_config.linear_filtering ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST;
}

void ApplyVsync() {
  int want = OutputVsyncRequest();
  if (!SDL_SetRenderVSync(g_renderer, want) && want == -1) SDL_SetRenderVSync(g_renderer, 1);
}

SDL_Texture* CreateFrameTexture(int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (t) g_texture_w = w, g_texture_h = h;
  return t;
}

}  // namespace

const RendererFuncs kSdlRendererFuncs = {
    SdlRenderer_Init,      SdlRenderer_Destroy, SdlRenderer_GetOutputSize,
    SdlRenderer_BeginDraw, SdlRenderer_EndDraw, SdlRenderer_Reconfigure,
};

bool SdlRenderer_Init(SDL_Window* window) {
  if (g_config.shader && g_config.shader[0])
    fprintf(stderr, "Warning: Shaders are supported only with the OpenGL backend\n");
  bool software = g_config.output_method == 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, software ? "software" : nullptr);
  if (!renderer) {
    printf("Failed to create renderer: %s\n", SDL_GetError());
    return false;
  }
  g_renderer = renderer;
  if (!software) ApplyVsync();
  if (OutputHostSwitch("HOST_PROFILE") || OutputHostSwitch("FRAME_TIMING")) {
    const char* name = SDL_GetRendererName(renderer);
    int vsync = -2;
    if (!SDL_GetRenderVSync(renderer, &vsync)) vsync = -2;
    float hz = 0;
    if (const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window)))
      hz = mode->refresh_rate;
    printf("Renderer: %s (vsync=%d display_hz=%.3f simulation_hz=%.6f)\n", name ? name : "(unknown)", vsync,
           hz > 0 ? double(hz) : 60.0, g_output_host.simulation_hz);
  }
  g_texture = CreateFrameTexture(g_output_host.frame_width, g_output_host.frame_height);
  if (!g_texture) {
    printf("Failed to create texture: %s\n", SDL_GetError());
    SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(g_texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(g_texture, ConfiguredScaleMode());
  return true;
}

void SdlRenderer_Destroy() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  g_texture = nullptr;
  g_renderer = nullptr;
  g_locked = false;
}

void SdlRenderer_GetOutputSize(int* width, int* height) {
  if (!g_renderer || !SDL_GetRenderOutputSize(g_renderer, width, height)) *width = *height = 0;
}

void SdlRenderer_BeginDraw(int width, int height, uint32_t** pixels, int* pitch) {
  *pixels = nullptr;
  *pitch = 0;
  if (!g_renderer) return;
  if (!g_texture || g_texture_w != width || g_texture_h != height) {
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = CreateFrameTexture(width, height);
    if (!g_texture) Die("SDL texture allocation failed");
    SDL_SetTextureScaleMode(g_texture, ConfiguredScaleMode());
  }
  SDL_SetTextureBlendMode(g_texture, SDL_BLENDMODE_NONE);
  int ow = 0, oh = 0;
  SdlRenderer_GetOutputSize(&ow, &oh);
  ViewportRect r = OutputDisplayRect(width, height, ow, oh);
  if (g_output_host.compute_viewport) g_output_host.compute_viewport(width, height, ow, oh, &r);
  g_sdl_renderer_rect = SDL_Rect{0, 0, width, height};
  g_sdl_present_rect = SDL_Rect{r.x, r.y, r.width, r.height};
  void* p = nullptr;
  if (!SDL_LockTexture(g_texture, nullptr, &p, pitch)) {
    printf("Failed to lock texture: %s\n", SDL_GetError());
    *pitch = 0;
    return;
  }
  g_locked = true;
  *pixels = static_cast<uint32_t*>(p);
}

void SdlRenderer_EndDraw() {
  if (!g_renderer) return;
  if (g_locked) SDL_UnlockTexture(g_texture);
  g_locked = false;
  SDL_RenderClear(g_renderer);
  SDL_FRect src, dst;
  SDL_RectToFRect(&g_sdl_renderer_rect, &src);
  SDL_RectToFRect(&g_sdl_present_rect, &dst);
  if (g_texture) SDL_RenderTexture(g_renderer, g_texture, &src, &dst);
  SDL_RenderPresent(g_renderer);
}

void SdlRenderer_Reconfigure() {
  if (!g_renderer) return;
  if (g_config.output_method != 1) ApplyVsync();
  if (g_texture) SDL_SetTextureScaleMode(g_texture, ConfiguredScaleMode());
}

SDL_Renderer* SdlRenderer_Get() { return g_renderer; }
