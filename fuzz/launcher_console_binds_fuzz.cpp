// The shared bind files of the Game Boy, Genesis and NES profiles from any
// bytes (the first byte picks the store): what a load gives must come back
// from the file after the store has written it (Game Boy, Genesis: a
// binding set to the value it has), and a second NES load (after the first
// one added the camera keys the file lacked) must give the same table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "launcher/binds/stores.h"

namespace {

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size && fwrite(data, 1, size, f) != size) abort();
  fclose(f);
}

std::vector<int64_t> GbTable(const char* path) {
  std::vector<int64_t> table;
  for (int b = 0; b < 8; ++b)
    for (int s = 0; s < 2; ++s) table.push_back(hvk_gb_binds_get_slot(path, b, s));
  return table;
}

std::vector<int64_t> GenesisTable(const char* path) {
  std::vector<int64_t> table;
  for (int p = 0; p < 4; ++p)
    for (int b = 0; b < 12; ++b) {
      int kind = 0, code = 0, direction = 0;
      hvk_genesis_binds_get_pad(path, p, b, &kind, &code, &direction);
      table.insert(table.end(), {int64_t(hvk_genesis_binds_get_key(path, p, b)), kind, code, direction});
    }
  return table;
}

std::vector<int64_t> NesTable(const char* path) {
  std::vector<int64_t> table;
  for (int p = 0; p < 4; ++p)
    for (int b = 0; b < 8; ++b) table.push_back(hvk_nes_binds_get(path, p, b));
  for (int i = 0; i < 12; ++i) table.push_back(hvk_nes_camera_bind_get(path, i));
  int mouse = 0, crosshair = 0;
  hvk_nes_zapper_get(path, &mouse, &crosshair);
  table.insert(table.end(), {mouse, crosshair});
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 16384) return 0;
  static FuzzScratchDir dir("launcher_console_binds");
  const std::string file = dir.file("binds.ini");
  const char* path = file.c_str();
  const int pick = data[0];
  WriteInput(file, data + 1, size - 1);
  switch (pick % 3) {
    case 0: {
      hvk_gb_binds_init(path);
      const std::vector<int64_t> loaded = GbTable(path);
      const int button = (pick / 3) % 8, slot = (pick / 24) % 2;
      const uint32_t code = hvk_gb_binds_get_slot(path, button, slot);
      if (code > 511) return 0;  // a number no setter takes
      hvk_gb_binds_set_slot(path, button, slot, code);
      hvk_gb_binds_init(path);
      if (GbTable(path) != loaded) abort();
      break;
    }
    case 1: {
      hvk_genesis_binds_init(path);
      const std::vector<int64_t> loaded = GenesisTable(path);
      const int player = (pick / 3) % 4, button = (pick / 12) % 12;
      hvk_genesis_binds_set_key(path, player, button, hvk_genesis_binds_get_key(path, player, button));
      hvk_genesis_binds_init(path);
      if (GenesisTable(path) != loaded) abort();
      break;
    }
    default: {
      hvk_nes_binds_init(path);
      const std::vector<int64_t> loaded = NesTable(path);
      hvk_nes_binds_init(path);
      if (NesTable(path) != loaded) abort();
      break;
    }
  }
  return 0;
}
