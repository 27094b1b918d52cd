// Stand-ins for what the frame services call in libraries built elsewhere
// (see rtl_doubles.h).
#include "tests/runtime/rtl_doubles.h"

#include <cstdio>

#include "base/util.h"
#include "runtime/recomp_hw.h"
#include "runtime/save_ram.h"
#include "snes/cart.h"
#include "snes/snes.h"

// ---------------------------------------------------------------- stand-ins
namespace rtl_doubles {
std::string payload;
bool fail_saves;
std::vector<std::string> saved_paths;
std::vector<std::string> loaded_paths;
std::string loaded_contents;
GameInfo game;

void reset() {
  payload = "SLTR-snapshot";
  fail_saves = false;
  saved_paths.clear();
  loaded_paths.clear();
  loaded_contents.clear();
  game = GameInfo{};
  game.id = "cyclovane";
  game.save_stem = "save";
  g_rtl_game_info = &game;
}
}  // namespace rtl_doubles

const GameInfo* g_rtl_game_info;

// LoROM through the cartridge; anything else answers the start of ROM.
const uint8_t* RomPtr(uint32_t address24) {
  static const uint8_t kNoRom[4] = {};
  const Cart* cart = g_snes ? g_snes->cart : nullptr;
  const uint8_t bank = uint8_t(address24 >> 16);
  if (cart && (bank & 0xFE) != 0x7E)
    if (const uint8_t* p = cart_getRomPtr(g_snes->cart, bank, uint16_t(address24))) return p;
  return cart && cart->rom ? cart->rom : kNoRom;
}

namespace {
// The kit reads ROM through the double above.
[[gnu::constructor]] void link_rom_double() {
  KitMachineLinks links{};
  links.rom_ptr = RomPtr;
  kit_link_machine(&links);
}
}  // namespace

// Like the real one, through the atomic writer: a failed save leaves the
// file as it was.
bool RtlSaveSnapshot(const char* path) {
  using namespace rtl_doubles;
  saved_paths.push_back(path);
  if (fail_saves) return false;
  return WriteFileAtomically(path, payload.data(), payload.size());
}

bool RtlLoadSnapshot(const char* path) {
  using namespace rtl_doubles;
  loaded_paths.push_back(path);
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buffer[256];
  const size_t n = std::fread(buffer, 1, sizeof(buffer), f);
  std::fclose(f);
  loaded_contents.assign(buffer, n);
  if (loaded_contents.rfind("SLTR", 0) != 0) return false;  // not an image this build reads
  return true;
}
