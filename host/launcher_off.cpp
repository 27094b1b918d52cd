// The launcher while it is not built in: no window can be shown, so start-up
// goes on as with --no-launcher and the in-game launcher resumes the game at
// once. The launcher bridge proper replaces this file.
#include "host/launcher.h"

#include <cstdio>

int velkor_launcher_run_startup(const char*, const char*, char* rom_out, size_t size) {
  if (rom_out && size) rom_out[0] = 0;
  return kLauncherNoWindow;
}

int velkor_ingame_launcher_run() {
  static bool told;
  if (!told) fprintf(stderr, "[launcher] the launcher is not available in this build\n");
  told = true;
  return kInGameLauncherResume;
}
