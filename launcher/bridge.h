// The launcher bridge: how the desktop host and the launcher meet.
//
// Everything crosses as two records the launcher owns: the settings block
// (`LauncherSettings`), which `LauncherSeed` fills from the host's `g_config`
// and `LauncherCommit` takes back into `g_config` and config.ini, and the
// launcher configuration (`LauncherConfig`), which `LauncherSeed` fills from
// the game descriptor and what start-up learnt (`g_host->launcher_facts`,
// host/host_state.h). The host itself only calls the two entries of
// host/launcher.h, which the program hands it in the game descriptor; this
// library is their real form (launcher/launcher.cpp).
//
// The in-game launcher runs the same window with the guest frozen. On its
// return the host either applies the changed settings to the running game
// (`ApplyLiveSettings`) or, when a setting cannot change while the game runs
// (another ROM, audio output, the renderer, the audio rate, the mods), saves
// a snapshot to saves/resume.sav and restarts itself from it after shutdown
// (`g_relaunch`, host/host_shutdown.h).
#pragma once
#include <cstddef>

struct Config;
struct LauncherConfig;
struct LauncherSettings;

// Fills `settings` from g_config and `config` (zeroed first) from the game
// descriptor. `config_path` is the config.ini in use (null: "config.ini");
// `in_game` is 1 for the in-game launcher, 0 at start-up. Texts the record
// points to stay valid until the next seed.
void LauncherSeed(LauncherSettings* settings, LauncherConfig* config, const char* config_path, int in_game);
// Takes the settings back into g_config row by row through the settings
// table (host/vyx_config.h; a flag reads back as 0 or 1),
// applies the renderer choice, writes the config.ini rows that changed in
// one atomic rewrite of `config_path` (null: "config.ini"), every other line
// kept, and reads the key map and gamepad map again from the file.
void LauncherCommit(const LauncherSettings* settings, const char* config_path);
// Applies to the running game what changed in g_config against `before`.
void ApplyLiveSettings(const Config* before);

// The launcher window as the bridge calls it (recomp_launcher_run_window's
// shape); tests put a scripted stand-in here. Null puts the real window back.
using LauncherWindowFn = int (*)(const char* title, LauncherSettings* settings, const LauncherConfig* config,
                                 const char* asset_dir, const char* rom_path, char* out_rom_path, size_t out_size);
void launcher_bridge_set_window(LauncherWindowFn window);
