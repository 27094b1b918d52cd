// The program's entry and the game descriptor: what the desktop host needs
// to know about Cyclovane.
#include "game/game_rtl.h"
#include "host/host_main.h"
#include "host/launcher.h"
#include "snes/dma.h"

#ifndef CYCLOVANE_ROM_SHA256
#define CYCLOVANE_ROM_SHA256 ""
#endif
#ifndef CYCLOVANE_ROM_CRC32
#define CYCLOVANE_ROM_CRC32 ""
#endif
#ifndef CYCLOVANE_VERSION
#define CYCLOVANE_VERSION "0.1.0"
#endif

// The expected ROM identity is a build setting (CMake cache variables
// CYCLOVANE_ROM_SHA256 and CYCLOVANE_ROM_CRC32); while it is empty the host
// runs any ROM and says so once.
const GameDescriptor kGameHost = [] {
  GameDescriptor d;
  d.display_name = "Cyclovane";
  d.window_title = "Cyclovane";
  d.region = "USA";
  d.default_rom_name = "Cyclovane (USA).sfc";
  d.rom_sha256_hex = CYCLOVANE_ROM_SHA256;
  d.rom_crc32_hex = CYCLOVANE_ROM_CRC32;
  d.slug = "cyclovane-usa";
  d.version = CYCLOVANE_VERSION;
  d.sram_path = "saves/save.srm";
  d.game_info = &kGameInfo;
  d.max_players = 2;
  d.ingame_launcher = 1;
  d.launcher_run_startup = velkor_launcher_run_startup;
  d.ingame_launcher_run = velkor_ingame_launcher_run;
  return d;
}();

int main(int argc, char** argv) {
  // An HDMA channel that writes $2104 first sets the OAM address to $10C.
  g_hdma_oamdata_at_10c = 1;
  return velkor_desktop_main(&kGameHost, argc, argv);
}
