// The launcher window, its OpenGL context, and images and textures.
//
// The launcher draws with OpenGL 3.3 core into an SDL window of its own.
// `launcher_platform_open` sizes the window to the usable area of the display
// and centres it; the record keeps the window's size in user-interface units
// (what the pages lay out in), in pixels, and the factor between the
// interface units and the window's own coordinates. Images decode to RGBA
// (rows top to bottom) and upload as linear-filtered, edge-clamped textures.
//
// Test switches: LNG_FORCE_USABLE_BOUNDS ("WxH") stands in for the display's
// usable area, LNG_FORCE_SCALE (1 < s <= 4) for its content scale, and with
// LNG_SCRIPT set LNG_TEST_HIDDEN keeps the window hidden.
#pragma once
#include <cstdint>

struct SDL_Window;
struct SDL_GLContextState;

struct LauncherPlatform {
  SDL_Window* window;           // null while closed
  SDL_GLContextState* context;  // null while closed
  int ui_width;                 // window size in user-interface units
  int ui_height;
  int pixel_width;              // drawable size in pixels
  int pixel_height;
  float display_scale;          // content scale, or the forced one
  float pixel_ratio;            // window units per user-interface unit
  bool close_requested;         // set by the front-end loop
};

struct LauncherTexture {
  uint32_t id;  // OpenGL texture name, 0 = none
  int width;
  int height;
};

// Opens the window (the record is zeroed first); false with null handles and
// a "[launcher] ..." line on standard error when SDL, the window or the
// context fails.
bool launcher_platform_open(LauncherPlatform* p, const char* title, int width, int height);
void launcher_platform_refresh_metrics(LauncherPlatform* p);
void launcher_platform_set_icon(LauncherPlatform* p, const char* path);
void launcher_platform_present(LauncherPlatform* p);
void launcher_platform_close(LauncherPlatform* p);
// Whether closing the window (or failing to open it after SDL started) shuts
// SDL down; on at start. The host clears it while the game keeps SDL.
void launcher_platform_set_quit_sdl(bool quit);

// R, G, B, A bytes, rows top to bottom; null on any failure (the sizes are
// written only on success). Release with launcher_image_free.
uint8_t* launcher_image_load_rgba(const char* path, int* width, int* height);
void launcher_image_free(uint8_t* pixels);

LauncherTexture launcher_texture_load(const char* path);
// Pixels whose red, green and blue each lie within `tolerance` of the
// top-left pixel's become fully transparent.
LauncherTexture launcher_texture_load_colorkey(const char* path, int tolerance);
void launcher_texture_free(LauncherTexture* texture);
