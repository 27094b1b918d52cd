// launcher_demo ROM [WIDTHxHEIGHT]: the launcher's window and script driver
// on their own, until the front-end loop exists.
//
// Fills a SNES `LauncherConfig` as the desktop host does (title, platform
// "SUPER NINTENDO", the identity of the given ROM file, a configuration file
// in a fresh temporary directory), opens the launcher window at the requested
// size (1100x880 by default) and runs a small loop until the window closes or
// the LNG_SCRIPT script ends: events, clear to the theme's background, one
// script step, present. Exit status 0 after a clean close, 1 when the ROM
// cannot be read, 2 when no window opens.
#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/gl_loader.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_debug.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_platform.h"
#include "launcher/launcher_theme.h"
#include "base/crc32.h"
#include "base/sha256.h"

// Mesa's software driver keeps allocations the leak checker cannot attribute.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s ROM [WIDTHxHEIGHT]\n", argv[0]);
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "launcher_demo: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int width = 1100, height = 880;
  if (argc > 2 && (sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)) {
    fprintf(stderr, "launcher_demo: bad size %s\n", argv[2]);
    return 1;
  }

  char dir[] = "/tmp/launcher_demo.XXXXXX";
  if (!mkdtemp(dir)) {
    perror("launcher_demo: mkdtemp");
    return 1;
  }
  const std::string config_path = std::string(dir) + "/config.ini";
  static uint8_t sha256[1][32];
  sha256_compute(rom.data(), rom.size(), sha256[0]);

  LauncherConfig config{};
  config.title = "Cyclovane";
  config.subtitle = "(USA)";
  config.platform_name = "SUPER NINTENDO";
  config.platform_id = "snes";
  config.media_noun = "ROM";
  config.config_path = config_path.c_str();
  config.expected_crc32 = crc32_compute(rom.data(), rom.size());
  config.check_crc32 = 1;
  config.expected_sha256 = sha256;
  config.expected_sha256_count = 1;
  config.player_count = 2;
  config.offers_renderer_choice = 1;
  config.offers_vsync = 1;
  config.offers_frame_blend = 1;
  config.offers_run_ahead = 1;

  // The model as the launcher would see it (its initialisation is not part
  // of this program): the configuration's identity and the SNES profile's
  // page state.
  auto model = std::make_unique<LauncherModel>();
  model->title = config.title;
  model->subtitle = config.subtitle;
  model->platform_name = config.platform_name;
  model->media_noun = config.media_noun;
  model->expected_crc32 = config.expected_crc32;
  model->check_crc32 = config.check_crc32;
  model->expected_sha256 = config.expected_sha256;
  model->expected_sha256_count = config.expected_sha256_count;
  model->player_count = config.player_count;
  model->max_players = 2;
  model->selected_lobby = -1;

  const LauncherTheme theme = launcher_theme_by_name(config.platform_id);
  launcher_debug_init();
  LauncherPlatform platform{};
  if (!launcher_platform_open(&platform, "Cyclovane — Launcher", width, height)) {
    rmdir(dir);
    return 2;
  }
  while (model->close_request == kCloseNone && !platform.close_requested) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_EVENT_QUIT || e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) platform.close_requested = true;
      if (e.type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED) launcher_platform_refresh_metrics(&platform);
    }
    gl.Viewport(0, 0, platform.pixel_width, platform.pixel_height);
    gl.ClearColor(theme.bg.r, theme.bg.g, theme.bg.b, theme.bg.a);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    launcher_debug_step(&platform, model.get());
    launcher_platform_present(&platform);
  }
  launcher_platform_close(&platform);
  unlink(config_path.c_str());
  rmdir(dir);
  return 0;
}
