// The host's main-loop state: one record, handed to each step of the loop.
//
// The model. Everything the desktop program carries from one frame to the
// next lives in one `HostState`. `velkor_desktop_main` fills it at start-up
// and hands it to the steps of its loop, which run in this order and depend
// on each other only this way:
//
//   input     (host/host_input.h)     SDL's device events, the gamepad slots,
//                                      the keyboard word: a press becomes a
//                                      command id
//   commands  (host/host_commands.h)  a command id sets a flag below, a bit of
//                                      the keyboard word, or acts on the window
//   present   (host/host_present.h)   frame preparation, composition and the
//                                      window's size
//
// Each step is a function of the record it is given (`HostState&`); none
// reaches another step's file through a global, and no step calls back up
// (present never calls commands, commands never call input). The main loop
// (host/host_main.cpp) builds the input word from `input`, runs one guest
// frame and presents it; the overlay loops do the same with the guest
// frozen.
//
// The one instance is `g_host_state`, reached through `g_host` by whatever
// sits outside the loop: the launcher bridge, the self-test, input scripts,
// the exported frame functions and the tests. All of it belongs to the main
// thread. Field names follow the host flags they replace (`paused` for the
// pause flag, `input.input_state` for the keyboard word, ...).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "host/host_args.h"
#include "host/host_clock.h"
#include "host/host_switches.h"
#include "host/launcher.h"
#include "host/output.h"

struct GameDescriptor;
struct RecompFrameBlend;
struct SDL_Joystick;
struct SDL_Window;

// ---------------------------------------------------------------- input (host/host_input.h)

// A button combination held on player 1's gamepad (host/host_commands.h).
struct PadGesture {
  uint16_t buttons;      // SNES buttons, InputWord bits
  uint32_t pad_buttons;  // bit 7 left stick press (L3), bit 8 right stick press (R3)
  uint8_t configured;
  uint8_t latched;
};

// One player slot fed by an SDL device.
struct GamepadSlot {
  uint32_t held;           // pad buttons held (0-14 SDL buttons, 15/16 triggers)
  int32_t joystick_id;     // SDL instance id; -1 = empty
  SDL_Joystick* joystick;  // raw joysticks only
  uint8_t raw;
  uint8_t player;          // 0 or 1
  uint8_t stick_dirs;      // Up 0x10, Down 0x20, Left 0x40, Right 0x80
  uint16_t button_cmd[17]; // command each button produced when pressed
  int16_t stick_x, stick_y;
};

struct HostInput {
  uint32_t input_state;           // keyboard buttons, InputWord layout
  uint32_t pad_buttons;           // SNES buttons of both players' gamepads, InputWord layout
  uint32_t overlay_release_mask;  // buttons withheld until released
  GamepadSlot gamepad[2];
  int32_t exclusive_id = -1;      // only this joystick is accepted (-1 = any): the self-test pad
  PadGesture rewind_gesture;
  PadGesture launcher_gesture;
};

// ---------------------------------------------------------------- presentation (host/host_present.h)

constexpr int kHostPixelBytes = 768000;
constexpr int kHostFrozenBytes = 983040;

struct HostFrame {
  uint32_t my_pixels[kHostPixelBytes / 4];  // the PPU's picture, 0x00RRGGBB, up to 800 x 240
  int snes_width = 256, snes_height = 224;
  int ws_extra;                   // widescreen columns on each side
  uint8_t ws_active;
  uint32_t ppu_render_flags;      // bit 0 new renderer, bit 3 no sprite limits
  uint8_t new_ppu;
  int current_window_scale = 3;
  uint32_t present_frame;         // the frame the latest presentation shows
  double present_alpha = 1.0;     // its interpolation factor
  int last_drawable_width, last_drawable_height;
  // Frame blending and the frozen copy the overlays draw on.
  RecompFrameBlend* blend;
  uint32_t blend_frame;
  uint32_t blend_stage[kHostPixelBytes / 4];
  uint32_t frozen_frame[kHostFrozenBytes / 4];
  int frozen_w, frozen_h;
};

// ---------------------------------------------------------------- the loop (host/host_main.cpp)

struct HostLoop {
  bool running;
  const char* end_reason;
  uint32_t frame_counter;
  uint64_t presentations;
  uint8_t last_paused;  // the sound's pause as last set: paused or fast-forwarding
  uint8_t last_turbo;
  double turbo_due;     // when the next capped fast-forward frame runs
  double present_rate;
  double next_poll;
  uint64_t seen_generation;
  uint32_t run_frames;
  uint32_t filtered_frames;
  double start;
  HostClock clock;
  FILE* state_trace;
};

// What start-up resolved and owns for the whole run.
struct HostStartup {
  HostArgs args;  // its buffers back `active_config_file` and the ROM path
  char rom_path_buf[1024];
  uint8_t rom_sha256[32];
  uint32_t rom_crc32;
  bool rom_identity_ok;
  bool mods_ready;
  char mod_state_path[1100];
  uint8_t* rom_data;
  // rom.cfg as it was before ROM resolution, put back when the ROM fails to load.
  std::optional<std::string> rom_cache_before;
};

// ---------------------------------------------------------------- the record

struct HostState {
  // Start-up facts.
  const GameDescriptor* game;
  SDL_Window* window;
  RendererFuncs renderer_funcs;
  const char* program_path;        // argv[0], or null
  const char* active_config_file;  // --config path, or null for "config.ini"
  const char* rom_path;            // the resolved ROM
  char window_title[128];
  char launcher_title[160];
  double simulation_hz = kHostDefaultSimulationHz;
  LauncherHostFacts launcher_facts;  // handed on to the launcher bridge

  // Flags the commands set and the loop reads.
  uint8_t paused;
  uint8_t pause_dimmed;  // paused by PauseDimmed: the standing picture is dimmed
  uint8_t turbo;
  uint8_t reset_clock;  // pacing reset requested
  uint8_t savestate_menu_hotkey;
  uint8_t rewind_hotkey;
  uint8_t open_launcher_hotkey;
  uint8_t overlay_modal;  // an overlay or the in-game launcher is open
  uint8_t volume_changed;
  uint8_t fullscreen_changed;
  uint32_t win_flags;  // SDL window flags the host manages
  uint8_t cursor = 1;  // cursor visible

  HostSwitches switches;  // read once at start-up (host/host_switches.h)
  HostInput input;
  HostFrame frame;
  HostLoop loop;
  HostStartup startup;
};

extern HostState g_host_state;
// The one instance; a constant, so reaching a field costs no load.
inline constexpr HostState* g_host = &g_host_state;

// Host switch lookup: VELKOR_<name>, then <env_prefix>_<name> of the game
// descriptor in `g_host`; an empty value counts as unset.
const char* HostGetenv(const char* name);
