// The OpenGL output back end, with shader presets and screenshots.
//
// The frame is composed in system memory (BeginDraw lends out a buffer that
// only grows), uploaded into one texture per frame and drawn into the display
// rectangle of the window (host/output.h), either plainly or through the
// shader preset named by [Graphics] Shader (host/glsl_shader.h). A requested
// screenshot is read back from the finished window picture before the swap
// and written as a 32-bit BMP under screenshots/; a short white veil then
// fades over the window. It needs an OpenGL 3.3 core context.
//
// When SDL cannot create the context at all, Init says so and the table
// carries on with the SDL 2D renderer behind the same six entries, so the
// game still starts; shaders and screenshots are then unavailable.
#pragma once
#include <cstdint>

#include "host/glsl_shader.h"
#include "host/output.h"

extern const RendererFuncs kOpenGLRendererFuncs;

// Asks SDL for a 3.3 core context and copies kOpenGLRendererFuncs into
// `table`. Call before the window is created (it needs SDL_WINDOW_OPENGL).
void OpenGLRenderer_Create(RendererFuncs* table);
// The swap interval Init and Reconfigure apply (0 off, 1 on, -1 adaptive).
void velkor_opengl_set_vsync(int interval);
// The game descriptor's viewport hook (null for none).
void velkor_opengl_set_viewport(ComputeViewportFn hook);

bool OpenGLRenderer_Init(SDL_Window* window);
void OpenGLRenderer_Destroy();
void OpenGLRenderer_GetOutputSize(int* width, int* height);
void OpenGLRenderer_BeginDraw(int width, int height, uint32_t** pixels, int* pitch);
void OpenGLRenderer_EndDraw();
void OpenGLRenderer_Reconfigure();

// The next EndDraw writes a screenshot of the window.
void OpenGLRenderer_RequestScreenshot();
// The Screenshot command as the host issues it (hotkey, launcher self-test):
// at most one request per 0.5 s; with another [Graphics] OutputMethod only
// the message that screenshots need OpenGL.
void ScreenshotCommand();
// Applies [Graphics] Shader when it changed since the last call; the loaded
// preset, or null when none is in use.
GlslShader* LoadShaderFromConfig();
// Writes the current back buffer (width x height) as
// screenshots/screenshot_<date>_<time>.bmp.
void SaveScreenshotBmp(int width, int height);

// True when Init fell back to the SDL renderer.
bool OpenGLRenderer_UsingFallback();
