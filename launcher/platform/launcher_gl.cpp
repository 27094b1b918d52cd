// Images and textures of the launcher (platform/platform.h): stb_image
// decoding and OpenGL upload through the shared loader.
#include "launcher/platform/platform.h"

#include <stb/stb_image.h>

#include <cstdlib>

#include "host/gl_loader.h"

namespace {

// Uploads RGBA pixels as a linear-filtered, edge-clamped texture and
// releases them.
LauncherTexture Upload(uint8_t* pixels, int width, int height) {
  LauncherTexture t{};
  if (pixels && GlLoaderReady()) {
    GLuint id = 0;
    gl.GenTextures(1, &id);
    gl.BindTexture(GL_TEXTURE_2D, id);
    // Lets rows start at any byte, whatever an earlier upload left set; an alignment of 8 would
    // make OpenGL skip 4 bytes after each row of odd width.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    if (id) t = LauncherTexture{id, width, height};
  }
  // Runs whether or not the upload happened, so callers hand the pixels over for good and must not
  // touch them afterwards.
  launcher_image_free(pixels);
  return t;
}

int Distance(uint8_t a, uint8_t b) { return a > b ? a - b : b - a; }

}  // namespace

uint8_t* launcher_image_load_rgba(const char* path, int* width, int* height) {
  if (!path || !*path) return nullptr;
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image deliver four bytes per pixel whatever the file holds; channels
  // receives the file's own count.
  stbi_uc* pixels = stbi_load(path, &w, &h, &channels, 4);
  if (!pixels) return nullptr;
  if (w <= 0 || h <= 0) {
    stbi_image_free(pixels);
    return nullptr;
  }
  if (width) *width = w;
  if (height) *height = h;
  return pixels;
}

void launcher_image_free(uint8_t* pixels) {
  if (pixels) stbi_image_free(pixels);
}

LauncherTexture launcher_texture_load(const char* path) {
  int w = 0, h = 0;
  uint8_t* pixels = launcher_image_load_rgba(path, &w, &h);
  if (!pixels) return LauncherTexture{};
  return Upload(pixels, w, h);
}

LauncherTexture launcher_texture_load_colorkey(const char* path, int tolerance) {
  int w = 0, h = 0;
  uint8_t* pixels = launcher_image_load_rgba(path, &w, &h);
  if (!pixels) return LauncherTexture{};
  if (tolerance < 0) tolerance = 0;
  // The top-left pixel gives the key colour; it exists because the loader rejects empty sizes.
  const uint8_t key[3] = {pixels[0], pixels[1], pixels[2]};
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; i++) {
    uint8_t* px = pixels + 4 * i;
    // Channels are compared one by one: with tolerance 8 and a key red of 200, reds from 192 to
    // 208 match, and green and blue must match too. Only alpha changes, so the key colour stays in
    // the transparent pixels.
    if (Distance(px[0], key[0]) <= tolerance && Distance(px[1], key[1]) <= tolerance &&
        Distance(px[2], key[2]) <= tolerance)
      px[3] = 0;
  }
  return Upload(pixels, w, h);
}

void launcher_texture_free(LauncherTexture* texture) {
  if (!texture || texture->id == 0) return;
  GLuint id = texture->id;
  if (GlLoaderReady()) gl.DeleteTextures(1, &id);
  // With the id cleared, a second call on the same struct returns early.
  texture->id = 0;
}
