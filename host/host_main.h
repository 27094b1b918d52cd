// The desktop program: start-up, the main loop and the host state they share.
//
// Everything revolves around one loop on the main thread. `velkor_desktop_main`
// reads the game descriptor, the command line and config.ini, finds the ROM,
// starts SDL, the window, the output back end and the audio stream, loads the
// ROM into the emulated machine and then loops: pump SDL events (keys become
// host commands, gamepads join or leave the two player slots), wait until the
// next frame is due (host/host_clock.h), build the input word from keyboard,
// gamepads and the input script, run one emulated frame with `RtlRunFrame`,
// and present it (host/host_present.h). The loop ends on a quit event, at the
// end of an input script or when the in-game launcher asks; shutdown
// (host/host_shutdown.h) then saves and tears down.
//
// The game describes itself to the host with one constant `GameDescriptor`
// (`kGameHost` in game/main.cpp). Only `display_name` and `game_info` are
// required; every hook may be absent.
//
// The host flags below are process-wide and belong to the main thread. The
// restore epilogue runs after every snapshot load, reset and overlay close:
// the descriptor's `on_state_restored` hook, a frame-blend reset and a
// pacing-clock reset request, so the next frame is due at once and no
// backlog is replayed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/output.h"

struct GameInfo;
struct LauncherConfig;
struct RecompLauncherCModProvider;
struct SDL_Window;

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

// The whole desktop program; returns the exit status (0 normal end, 1
// failure, 2 bad descriptor or command line, 3 input script failed).
int velkor_desktop_main(const GameDescriptor* game, int argc, char** argv);

// ---------------------------------------------------------------- shared host state (main thread)
extern const GameDescriptor* g_game;
extern SDL_Window* g_window;
extern RendererFuncs g_renderer_funcs;
extern const char* g_program_path;         // argv[0], or null
extern const char* g_active_config_file;   // --config path, or null for "config.ini"
extern const char* g_rom_path;             // the resolved ROM
extern char g_window_title[128];
extern char g_launcher_title[160];
extern double g_simulation_hz;

extern uint8_t g_paused;
extern uint8_t g_turbo;
extern uint8_t g_reset_clock;  // pacing reset requested
extern uint8_t g_savestate_menu_hotkey;
extern uint8_t g_rewind_hotkey;
extern uint8_t g_open_launcher_hotkey;
extern uint8_t g_overlay_modal;  // an overlay or the in-game launcher is open
extern uint8_t g_volume_changed;
extern uint8_t g_fullscreen_changed;
extern uint32_t g_input_state;            // keyboard buttons, InputWord layout
extern uint32_t g_overlay_release_mask;   // buttons withheld until released
extern uint32_t g_win_flags;              // SDL window flags the host manages
extern uint8_t g_cursor;                  // cursor visible

// The restore epilogue (after snapshot loads, resets and overlay closes).
void HostRestoreEpilogue();
// Sets g_reset_clock.
void velkor_desktop_request_clock_reset();

// Host switch lookup: VELKOR_<name>, then <env_prefix>_<name>; an empty value
// counts as unset.
const char* HostGetenv(const char* name);

// The keyboard's part of the input word from SDL's keyboard state: each
// player whose [Controller] Source is the keyboard (1) reads keybinds.ini's
// keys; player 2 lands in bits 12-23.
uint32_t HostKeyboardWord(const bool* keyboard_state);
