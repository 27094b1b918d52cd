// Stand-in for the desktop program while the host is being built: it checks
// that SDL starts and that a ROM named on the command line can be read and
// identified.
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/crc32.h"
#include "runtime/sha256.h"
#include "runtime/util.h"

int main(int argc, char** argv) {
  printf("Cyclovane Native %s (the desktop host is not built yet)\n", CYCLOVANE_VERSION);
  int v = SDL_GetVersion();
  printf("SDL %d.%d.%d\n", SDL_VERSIONNUM_MAJOR(v), SDL_VERSIONNUM_MINOR(v), SDL_VERSIONNUM_MICRO(v));
  if (!SDL_Init(SDL_INIT_VIDEO)) {
    fprintf(stderr, "[host] SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  printf("video driver: %s\n", SDL_GetCurrentVideoDriver());
  SDL_Quit();
  if (argc > 1) {
    size_t length = 0;
    uint8_t* rom = ReadWholeFile(argv[1], &length);
    if (!rom) {
      fprintf(stderr, "[host] cannot read ROM '%s'\n", argv[1]);
      return 1;
    }
    uint8_t digest[32];
    sha256_compute(rom, length, digest);
    printf("ROM %s: %zu bytes, CRC-32 %08X, SHA-256 %s\n", argv[1], length,
           crc32_compute(rom, length), sha256_hex(digest).c_str());
    free(rom);
  }
  return 0;
}
