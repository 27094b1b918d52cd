// The SDL 2D renderer back end.
//
// One SDL renderer on the window and one streaming ARGB8888 texture the size
// of the last frame. BeginDraw locks the texture and lends its pixels out,
// EndDraw unlocks it, clears the window and stretches the texture into the
// display rectangle (host/output.h). With [Graphics] OutputMethod 1 the
// renderer is SDL's "software" driver and no vsync is asked for; otherwise
// SDL picks the driver (honouring the hint RendererApply may have set).
// Shaders and screenshots need the OpenGL output.
#pragma once
#include <cstdint>

#include "host/output.h"

struct SDL_Renderer;

extern const RendererFuncs kSdlRendererFuncs;

bool SdlRenderer_Init(SDL_Window* window);
void SdlRenderer_Destroy();
// The renderer's output size in pixels; both 0 when SDL cannot tell.
void SdlRenderer_GetOutputSize(int* width, int* height);
// *pixels is null when the texture cannot be locked; EndDraw still runs.
void SdlRenderer_BeginDraw(int width, int height, uint32_t** pixels, int* pitch);
void SdlRenderer_EndDraw();
// Re-applies vsync and the texture's filter from the settings.
void SdlRenderer_Reconfigure();

// The live renderer (null outside Init..Destroy), for read-back in tests and
// tools.
SDL_Renderer* SdlRenderer_Get();
