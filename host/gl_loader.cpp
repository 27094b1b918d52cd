/*
 * Fills the shared table `gl` from the current context, walking the function list of the header
 * once.
 */
#include "host/gl_loader.h"

#include <SDL3/SDL_video.h>

#include <cstdio>

GlApi gl;

namespace {
bool g_loaded = false;
}

bool GlLoaderLoad() {
  // Filled aside first, so a missing function leaves `gl` and `g_loaded` as they were.
  GlApi api{};
#define CYC_GL_RESOLVE(type, name)                                                   \
  api.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));             \
  if (!api.name) {                                                                   \
    fprintf(stderr, "[video] OpenGL function gl%s is missing\n", #name);            \
    return false;                                                                    \
  }
  CYC_GL_FUNCTIONS(CYC_GL_RESOLVE)
#undef CYC_GL_RESOLVE
  gl = api;
  g_loaded = true;
  return true;
}

bool GlLoaderReady() { return g_loaded; }
