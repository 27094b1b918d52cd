/*
 * Draws the emulator's frames through SDL's 2D renderer, with the host calling in through the
 * kSdlRendererFuncs table. Init makes the renderer and a first texture. Each frame is then a
 * BeginDraw and EndDraw pair: BeginDraw works out the source and display rectangles and lends out
 * the texture's pixels, and EndDraw uses those stored rectangles to put the picture on screen. All
 * of them share the one record s_sdl, and a null renderer in it makes the drawing calls return
 * without doing anything.
 */
#include "host/sdl_output.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <cstdio>

#include "base/host_services.h"
#include "host/vyx_config.h"

namespace {

// The SDL renderer back end's objects and rectangles, in one record.
struct SdlOutputState {
  SDL_Renderer* renderer;
  SDL_Texture* texture;
  int texture_w, texture_h;
  // True from a successful lock in BeginDraw until EndDraw unlocks the texture or Destroy drops
  // it.
  bool locked;
  SDL_Rect sdl_renderer_rect;  // source: (0, 0, frame width, frame height)
  SDL_Rect sdl_present_rect;   // display rectangle in output pixels
};
SdlOutputState s_sdl_state;
constexpr SdlOutputState* s_sdl = &s_sdl_state;

SDL_ScaleMode ConfiguredScaleMode() {
  return g_config.linear_filtering ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST;
}

// A request of -1 is SDL's adaptive vsync, which not every driver offers; when it is refused,
// plain vsync (1) is tried instead. Other refusals are ignored.
void ApplyVsync() {
  int want = OutputVsyncRequest();
  if (!SDL_SetRenderVSync(s_sdl->renderer, want) && want == -1) SDL_SetRenderVSync(s_sdl->renderer, 1);
}

// The size is recorded only on success, so callers must test the returned texture before relying
// on texture_w and texture_h.
SDL_Texture* CreateFrameTexture(int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(s_sdl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (t) s_sdl->texture_w = w, s_sdl->texture_h = h;
  return t;
}

}  // namespace

// The entries are positional and must stay in the member order of RendererFuncs.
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
  s_sdl->renderer = renderer;
  if (!software) ApplyVsync();
  if (OutputHostSwitch("HOST_PROFILE") || OutputHostSwitch("FRAME_TIMING")) {
    const char* name = SDL_GetRendererName(renderer);
    // -2 stands for a vsync state that could not be read, since SDL itself uses -1 for adaptive
    // and 0 for off.
    int vsync = -2;
    if (!SDL_GetRenderVSync(renderer, &vsync)) vsync = -2;
    float hz = 0;
    if (const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window)))
      hz = mode->refresh_rate;
    printf("Renderer: %s (vsync=%d display_hz=%.3f simulation_hz=%.6f)\n", name ? name : "(unknown)", vsync,
           hz > 0 ? double(hz) : 60.0, g_output_host.simulation_hz);
  }
  s_sdl->texture = CreateFrameTexture(g_output_host.frame_width, g_output_host.frame_height);
  if (!s_sdl->texture) {
    printf("Failed to create texture: %s\n", SDL_GetError());
    // Clearing the renderer here makes a later BeginDraw or EndDraw return early after the failed
    // start.
    SDL_DestroyRenderer(s_sdl->renderer);
    s_sdl->renderer = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(s_sdl->texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(s_sdl->texture, ConfiguredScaleMode());
  return true;
}

void SdlRenderer_Destroy() {
  // The texture goes first because destroying an SDL renderer also frees its textures, which would
  // leave this pointer dangling.
  if (s_sdl->texture) SDL_DestroyTexture(s_sdl->texture);
  if (s_sdl->renderer) SDL_DestroyRenderer(s_sdl->renderer);
  s_sdl->texture = nullptr;
  s_sdl->renderer = nullptr;
  s_sdl->locked = false;
}

void SdlRenderer_GetOutputSize(int* width, int* height) {
  if (!s_sdl->renderer || !SDL_GetRenderOutputSize(s_sdl->renderer, width, height)) *width = *height = 0;
}

void SdlRenderer_BeginDraw(int width, int height, uint32_t** pixels, int* pitch) {
  *pixels = nullptr;
  *pitch = 0;
  if (!s_sdl->renderer) return;
  // A change of frame size needs a new texture, and a new one starts with SDL's default filter, so
  // the configured scale mode is set again.
  if (!s_sdl->texture || s_sdl->texture_w != width || s_sdl->texture_h != height) {
    if (s_sdl->texture) SDL_DestroyTexture(s_sdl->texture);
    s_sdl->texture = CreateFrameTexture(width, height);
    if (!s_sdl->texture) Die("SDL texture allocation failed");
    SDL_SetTextureScaleMode(s_sdl->texture, ConfiguredScaleMode());
  }
  SDL_SetTextureBlendMode(s_sdl->texture, SDL_BLENDMODE_NONE);
  int ow = 0, oh = 0;
  SdlRenderer_GetOutputSize(&ow, &oh);
  // Worked out anew each frame, so a resized window takes effect on the next one. The host's
  // compute_viewport hook, when set, may replace the default rectangle.
  ViewportRect r = OutputDisplayRect(width, height, ow, oh);
  if (g_output_host.compute_viewport) g_output_host.compute_viewport(width, height, ow, oh, &r);
  s_sdl->sdl_renderer_rect = SDL_Rect{0, 0, width, height};
  s_sdl->sdl_present_rect = SDL_Rect{r.x, r.y, r.width, r.height};
  void* p = nullptr;
  // The lock is for writing only: the lent memory need not hold the previous frame, so the caller
  // has to fill every pixel. The pitch is in bytes, not pixels.
  if (!SDL_LockTexture(s_sdl->texture, nullptr, &p, pitch)) {
    printf("Failed to lock texture: %s\n", SDL_GetError());
    *pitch = 0;
    return;
  }
  s_sdl->locked = true;
  *pixels = static_cast<uint32_t*>(p);
}

void SdlRenderer_EndDraw() {
  if (!s_sdl->renderer) return;
  // SDL needs the texture unlocked before it is drawn. After a failed lock this is skipped and the
  // texture is drawn as it stands.
  if (s_sdl->locked) SDL_UnlockTexture(s_sdl->texture);
  s_sdl->locked = false;
  // Clearing also paints the area around the display rectangle, which the texture does not cover.
  SDL_RenderClear(s_sdl->renderer);
  SDL_FRect src, dst;
  SDL_RectToFRect(&s_sdl->sdl_renderer_rect, &src);
  SDL_RectToFRect(&s_sdl->sdl_present_rect, &dst);
  if (s_sdl->texture) SDL_RenderTexture(s_sdl->renderer, s_sdl->texture, &src, &dst);
  SDL_RenderPresent(s_sdl->renderer);
}

void SdlRenderer_Reconfigure() {
  if (!s_sdl->renderer) return;
  if (g_config.output_method != 1) ApplyVsync();
  if (s_sdl->texture) SDL_SetTextureScaleMode(s_sdl->texture, ConfiguredScaleMode());
}

SDL_Renderer* SdlRenderer_Get() { return s_sdl->renderer; }
