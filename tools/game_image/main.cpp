// game_image OUT.sfc: writes the synthetic game image (see game_image.h).
//
// Exit status: 0 written, 1 the image could not be laid or written, 2 bad
// usage.
#include <cstdio>
#include <cstring>

#include "tools/game_image/game_image.h"

int main(int argc, char** argv) {
  if (argc != 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: game_image OUT.sfc\n");
    return argc == 2 ? 0 : 2;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = game_image::build_game_image();
  } catch (const game_image::LayError& e) {
    std::fprintf(stderr, "game_image: %s\n", e.what());
    return 1;
  }
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "game_image: cannot write '%s'\n", argv[1]);
    return 1;
  }
  return 0;
}
