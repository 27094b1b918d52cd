// The game's description of itself to the desktop host: one constant
// `GameDescriptor` (`kGameHost` in game/main.cpp) handed to
// `velkor_desktop_main` (host/host_main.h). Only `display_name` and
// `game_info` are required; every hook may be absent.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/output.h"

struct GameInfo;
struct LauncherConfig;
struct RecompLauncherCModProvider;

// A player object the descriptor may create for the sound unit.
struct HostSpcPlayer {
  void (*init)(HostSpcPlayer* self);
};

struct GameDescriptor {
  const char* display_name = nullptr;    // required
  const char* window_title = nullptr;    // default "<display_name> (Recompiled)"
  const char* launcher_title = nullptr;  // default "<display_name> — Launcher"
  const char* region = nullptr;
  const char* default_rom_name = nullptr;  // tried when no ROM is named
  const char* rom_sha256_hex = nullptr;    // 64 hexadecimal digits
  const char* rom_crc32_hex = nullptr;     // 8 hexadecimal digits
  const char* slug = nullptr;              // mod-runtime game id; empty turns mods off
  const char* version = nullptr;           // build version of the run report ("dev")
  const char* env_prefix = nullptr;        // second prefix of host switches
  const char* sram_path = nullptr;         // shown by the launcher
  const char* default_config_text = nullptr;  // replaces the built-in config.ini text
  const GameInfo* game_info = nullptr;     // required
  int max_players = 0;
  double simulation_hz = 0;               // 0 or less: 60.098811862
  int frame_width = 0, frame_height = 0;  // below 1: 256 x 224
  int widescreen = 0;                     // frames may be wider than 256
  int savestate_menu = 0;                 // save-state-menu default hotkeys
  int rewind_keys = 0;                    // rewind keys and [Rewind] are honoured
  int ingame_launcher = 0;                // the in-game launcher and its pad gesture exist

  // ---- hooks
  void (*on_config_loaded)() = nullptr;
  void (*on_rom_loaded)(const uint8_t* data, size_t size) = nullptr;
  HostSpcPlayer* (*spc_player_create)() = nullptr;
  void (*on_state_restored)() = nullptr;
  PresentHzFn present_hz = nullptr;  // a positive rate decouples presentation
  int (*window_width)(int frame_width) = nullptr;
  int (*window_height)(int frame_width) = nullptr;
  ComputeViewportFn compute_viewport = nullptr;
  void (*before_frame)() = nullptr;
  uint32_t (*input_filter)(uint32_t input, uint32_t filtered_frames) = nullptr;
  // Frame number, seconds since the loop started, seconds the frame took,
  // the audio output rate (0 without audio).
  void (*on_frame_timing)(uint32_t frame, double seconds, double frame_seconds, double audio_rate) = nullptr;
  int (*keep_phase)() = nullptr;
  // May change the frame size (in/out) given the output size.
  void (*output_size)(int output_width, int output_height, int* width, int* height) = nullptr;
  void (*after_frame)(uint32_t frame) = nullptr;
  void (*frame_pixels)(const uint32_t* pixels, uint32_t frame) = nullptr;
  // Composes the picture itself; nonzero when it did.
  int (*present)(void* dst, int dst_pitch, const uint32_t* pixels, int width, int height, double alpha) = nullptr;
  const RecompLauncherCModProvider* (*launcher_provider)() = nullptr;
  void (*launcher_configure)(LauncherConfig* config) = nullptr;
  // The launcher's two entries (their shape and answers: host/launcher.h),
  // handed in by the program, which links the launcher; the host itself
  // does not. Without the start-up entry no launcher window opens (start-up
  // goes on as when none could be shown); without the in-game entry the
  // in-game launcher does not open.
  int (*launcher_run_startup)(const char* config_path, const char* offered_rom, char* rom_out, size_t size) = nullptr;
  int (*ingame_launcher_run)() = nullptr;
};
