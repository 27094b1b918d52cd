// The launcher as the desktop host uses it.
//
// The launcher is a modal window with its own copy of the settings. At
// start-up it may pick the ROM and change settings before the game runs; in
// the middle of a game (the in-game launcher) it runs with the guest frozen,
// and on its return the host applies the changed settings live or restarts
// itself from a snapshot when a setting cannot change while the game runs.
// The bridge seeds the launcher from `g_config` and the game descriptor and
// commits its settings back into `g_config` and config.ini. These entries are
// built in the launcher's library (launcher/launcher.cpp, cyc_launcher_bridge);
// the host never includes nor links the launcher itself: the program hands
// the two entries to it in the game descriptor (`launcher_run_startup`,
// `ingame_launcher_run`, host/host_main.h).
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
  kLauncherPlay = 0,
  kLauncherQuit = 1,
  kLauncherNoWindow = 2,  // nothing was shown; nothing is committed
  kLauncherPlayOther = 3,
};

// The start-up launcher: seeds it, runs the window offering `offered_rom`
// (or none), commits its settings to `config_path` unless no window was
// shown. Returns the action; a picked ROM path goes to rom_out ("" when none),
// made absolute on play so that rom.cfg can name it from anywhere.
int velkor_launcher_run_startup(const char* config_path, const char* offered_rom, char* rom_out, size_t size);

enum : int {
  kInGameLauncherResume = 0,
  kInGameLauncherQuit = 1,     // the player quit from the launcher
  kInGameLauncherRestart = 2,  // a restart was requested (host/host_shutdown.h g_relaunch)
};
// The in-game launcher with the guest frozen; returns what the loop does next.
int velkor_ingame_launcher_run();

// What start-up learnt that the bridge hands on to the launcher, published by
// the host before the launcher first opens (`launcher_facts` of the host
// state, host/host_state.h).
struct LauncherHostFacts {
  const uint8_t* rom_sha256 = nullptr;  // 32 bytes, valid with rom_identity_ok
  uint32_t rom_crc32 = 0;
  bool rom_identity_ok = false;
  bool mods_ready = false;             // the mod runtime started
  const char* mod_state_path = "";     // its state.toml; "" when unknown
};
