// Stand-ins for what the frame services call in libraries built elsewhere:
// the register layer's RomPtr (LoROM through the machine's cartridge), the
// registered game, and the snapshot files.
#pragma once
#include <string>
#include <vector>

#include "runtime/game_info.h"

namespace rtl_doubles {
// Snapshot stand-ins: the save writes `payload` to the path (all of it, or
// half and a failure when `fail_saves` is set); the load records the path and
// the file's contents and fails when the file cannot be read.
extern std::string payload;
extern bool fail_saves;
extern std::vector<std::string> saved_paths;
extern std::vector<std::string> loaded_paths;
extern std::string loaded_contents;
// The registered game (g_rtl_game_info points here after reset()): id
// "cyclovane", slot stem "save".
extern GameInfo game;
void reset();
}  // namespace rtl_doubles
