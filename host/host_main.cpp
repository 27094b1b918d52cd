// The desktop program: start-up, the main loop, overlay loops and shutdown.
//
// [SECTION] Constants and the clock-reset entry
// [SECTION] Small helpers
// [SECTION] Start-up: descriptor, titles, configuration
// [SECTION] Start-up: ROM resolution
// [SECTION] Start-up: SDL, window, machine, audio
// [SECTION] Overlay loops
// [SECTION] Main loop
// [SECTION] Shutdown
// [SECTION] velkor_desktop_main
#include "host/host_main.h"

#include <SDL3/SDL.h>
// Runs one game from its descriptor to a process exit status. Start-up goes through configuration,
// mods, ROM choice, SDL, window, machine and audio in that order, since later steps use what
// earlier ones leave in the shared `HostState`; a step that returns a status hands back -1 to go
// on. `MainLoop` then pumps events, waits for the clock, merges keyboard, pads and sticks into one
// word, and either enters `OverlayLoop`, which freezes the guest, or runs one frame with
// `RunOneFrame`. Both loops end by clearing `loop.running`, and `Shutdown` saves, closes
// everything and may start the program again.
#define SDL_MAIN_HANDLED 1
#include <SDL3/SDL_main.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/audio_lock.h"
#include "host/framedump.h"
#include "host/host_args.h"
#include "host/host_audio.h"
#include "host/host_clock.h"
#include "host/host_commands.h"
#include "host/host_input.h"
#include "host/host_paths.h"
#include "host/host_present.h"
#include "host/host_report.h"
#include "base/host_services.h"
#include "host/host_shutdown.h"
#include "host/input_script.h"
#include "host/key_map.h"
#include "host/keybinds.h"
#include "host/launcher.h"
#include "host/opengl.h"
#include "host/rom_image_verify.h"
#include "host/rom_resolve.h"
#include "host/sdl_output.h"
#include "host/snes_osd.h"
#include "host/host_profile.h"
#include "host/host_selftest.h"
#include "host/snes_rewind.h"
#include "host/snes_runahead.h"
#include "host/snes_savestate_menu.h"
#include "host/vyx_config.h"
#include "mods/mod_runtime.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "base/crc32.h"
#include "runtime/game_info.h"
#include "runtime/program_module.h"
#include "runtime/save_ram.h"
#include "runtime/save_ram_keeper.h"
#include "runtime/snes_setup.h"
#include "base/util.h"
#include "snes/msu1.h"
#include "snes/ppu.h"

// ===========================================================================
// [SECTION] Constants and the clock-reset entry
// ===========================================================================

namespace {

// Player 1 bits of the input word that steer the rewind filmstrip. The left stick's directions are
// OR-ed into the same word, so the stick scrubs too.
constexpr uint32_t kPadLeft = 0x40, kPadRight = 0x80, kPadA = 0x100, kPadB = 0x1;

}  // namespace

// Only raises a flag; the main loop restarts its clock from the current time on its next unpaused
// pass, so time lost in a long operation is not made up with a burst of frames.
void velkor_desktop_request_clock_reset() { g_host->reset_clock = 1; }

// ===========================================================================
// [SECTION] Small helpers
// ===========================================================================

namespace {

// Null gives an empty string, and text that is too long is cut but still terminated.
void CopyCut(char* out, size_t size, const char* text) { snprintf(out, size, "%s", text ? text : ""); }

bool WriteTextFile(const char* path, const char* text) { return WriteFileAtomically(path, text, strlen(text)); }

// Tests by really opening the file, so a file that exists but cannot be read counts as absent.
bool FileReadable(const char* path) {
  FILE* f = OpenRegularFile(path);
  if (!f) return false;
  fclose(f);
  return true;
}

// Falls back to 60 when there is no window, no display, no current mode, or a mode that reports no
// rate.
double DisplayRefreshRate(HostState& host) {
  if (!host.window) return 60.0;
  const SDL_DisplayID display = SDL_GetDisplayForWindow(host.window);
  const SDL_DisplayMode* mode = display ? SDL_GetCurrentDisplayMode(display) : nullptr;
  return mode && mode->refresh_rate > 0 ? double(mode->refresh_rate) : 60.0;
}

// A missing hook or a result of 0 or less means the picture follows the simulation rate.
double PresentationRateFor(HostState& host, double display_hz) {
  if (host.game->present_hz) {
    const double r = host.game->present_hz(display_hz);
    if (r > 0) return r;
  }
  return host.simulation_hz;
}

// A whole number 1..65535 (base prefixes accepted, nothing trailing).
bool ValidPort(const char* text) {
  // strtol reports overflow through errno alone, so an old value has to be cleared first.
  errno = 0;
  char* end = nullptr;
  const long v = strtol(text, &end, 0);
  // "0x50" passes as 80; "80x" fails on the trailing letter and an empty string because nothing
  // was read.
  return errno == 0 && end != text && *end == 0 && v >= 1 && v <= 65535;
}

// Back to the defaults of a fresh process (the program runs once; tests run
// it several times in one process).
void ResetHostState(HostState& host) {
  // Forgets the window without destroying it; that was the job of the previous run's `Shutdown`.
  host.window = nullptr;
  host.renderer_funcs = RendererFuncs{};
  host.paused = host.pause_dimmed = host.turbo = host.reset_clock = 0;
  host.savestate_menu_hotkey = host.rewind_hotkey = host.open_launcher_hotkey = 0;
  host.overlay_modal = host.volume_changed = host.fullscreen_changed = 0;
  host.input.input_state = host.input.overlay_release_mask = 0;
  host.win_flags = SDL_WINDOW_RESIZABLE;
  host.cursor = 1;
  // A restart request left from an earlier run would otherwise start another process at this run's
  // exit.
  g_relaunch = HostRelaunch{};
  host.launcher_facts = LauncherHostFacts{};
  host.startup.mods_ready = false;
  host.startup.mod_state_path[0] = 0;
  host.startup.rom_path_buf[0] = 0;
  host.rom_path = nullptr;
  host.frame.present_frame = 0;
  host.frame.present_alpha = 1.0;
  host.input.rewind_gesture = PadGesture{};
  host.input.launcher_gesture = PadGesture{};
  // Handles are not closed: those of a finished run ended with its SDL_Quit.
  HostInputResetSlots(host.input, false);
  HostInputSetExclusiveDevice(host.input, -1);
  ScriptUnload();
  // `Shutdown` leaves the ROM buffer allocated, so the previous run's copy is freed here.
  free(host.startup.rom_data);
  host.startup.rom_data = nullptr;
  host.loop = HostLoop{};
}

}  // namespace

// ===========================================================================
// [SECTION] Start-up: descriptor, titles, configuration
// ===========================================================================

namespace {

// The game's own text comes first, then the variant for games with the save-state menu, then the
// common one.
const char* DefaultConfigText(HostState& host) {
  if (host.game->default_config_text) return host.game->default_config_text;
  if (host.game->savestate_menu) return ConfigDefaultTextStateMenu();
  return kDefaultConfigIniContent;
}

// Without --config: the executable's directory, or a config.ini found in the
// working directory or up to two parents, else a generated one.
void AnchorConfigDirectory(HostState& host) {
  // When this succeeds the search through the parent directories is skipped.
  const bool anchored = velkor_anchor_to_exe_dir();
  char cwd[1024];
  const bool have_cwd = getcwd(cwd, sizeof(cwd)) && cwd[0];
  if (!anchored && have_cwd) {
    char dir[1024];
    CopyCut(dir, sizeof(dir), cwd);
    // From /a/b/c the probes are /a/b/c/config.ini, /a/b/config.ini and /a/config.ini; the nearest
    // one wins.
    for (int level = 0; level < 3; level++) {
      char probe[1100];
      // The root is written as an empty string, or the path would start with two slashes.
      snprintf(probe, sizeof(probe), "%s/config.ini", strcmp(dir, "/") ? dir : "");
      if (FileReadable(probe)) {
        if (level > 0) {
          printf("Found config.ini in %s\n", dir);
          if (chdir(dir) != 0) fprintf(stderr, "Warning: could not chdir to %s\n", dir);
        }
        break;
      }
      if (!strcmp(dir, "/")) break;
      char* slash = strrchr(dir, '/');
      if (!slash) break;
      // For "/a" the slash itself is kept, leaving "/" instead of an empty path.
      if (slash == dir) slash[1] = 0;  // the root
      else *slash = 0;
    }
  }
  // Checked after any directory change above, so a file found in a parent is not written anew.
  if (!FileReadable("config.ini")) {
    const char* text = DefaultConfigText(host);
    if (WriteTextFile("config.ini", text)) {
      printf("[config.ini] Generated config.ini in the anchored directory\n");
    } else {
      // Second choice when the current directory cannot be written: the directory named in the
      // program path.
      const char* argv0 = host.program_path ? host.program_path : "";
      const char* sep = strrchr(argv0, '/');
      const char* bsep = strrchr(argv0, '\\');
      // Takes whichever separator comes last, so both path styles work.
      if (bsep && (!sep || bsep > sep)) sep = bsep;
      char dir[1024], path[1100];
      const size_t dir_len = sep ? size_t(sep - argv0) : 0;
      // A directory too long for the buffers is given up, not cut, since a cut path would name
      // another place.
      if (sep && dir_len < sizeof(dir) && dir_len + strlen("/config.ini") <= 1023) {
        memcpy(dir, argv0, dir_len);
        dir[dir_len] = 0;
        snprintf(path, sizeof(path), "%s/config.ini", dir);
        if (WriteTextFile(path, text)) {
          printf("[config.ini] Generated %s\n", path);
          // Moves there so that relative paths such as config.ini and saves refer to the directory
          // just written.
          if (chdir(dir) != 0) fprintf(stderr, "Warning: could not chdir to %s\n", dir);
        } else {
          fprintf(stderr, "Warning: could not write default config.ini to %s\n", path);
        }
      } else {
        fprintf(stderr, "Warning: could not write default config.ini to %s\n", "config.ini");
      }
    }
  }
  // Asked again because the steps above may have changed the directory.
  const bool now_cwd = getcwd(cwd, sizeof(cwd)) && cwd[0];
  if (!anchored && now_cwd)
    fprintf(stderr, "[Launcher] config.ini, saves, the mods folder and the run report are kept in '%s'.\n", cwd);
  host_report_breadcrumb("config dir anchored: %s (exe-dir anchor: %s)", now_cwd ? cwd : "(unknown)",
                         anchored ? "ok" : "declined");
}

void ReadConfiguration(HostState& host) {
  // The per-game defaults are selected before parsing, so values in the file can still override
  // them.
  if (host.game->savestate_menu) ConfigUseStateMenuDefaults();
  if (host.game->ingame_launcher) ConfigUseInGameLauncherDefaults();
  ConfigSetDefaultText(DefaultConfigText(host));
  ParseConfigFile(host.startup.args.config_path);
  // Set before the rewrites below, which save to this path. It is null when no --config was given.
  host.active_config_file = host.startup.args.config_path;
  if (host.game->rewind_keys) ConfigEnableRewindKeys();
  if (host.game->on_config_loaded) host.game->on_config_loaded();

  // The file may hold any number: 150 becomes 100 and -5 becomes 0. This runs after the game's
  // hook, so a volume set there is bounded as well.
  g_config.volume = g_config.volume < 0 ? 0 : g_config.volume > 100 ? 100 : g_config.volume;
  HostAudioSetVolume(g_config.volume);

  if (ConfigKeyMapMigrated()) {
    host_report_breadcrumb(
        "config: VolumeUp/VolumeDown moved from Shift+= / Shift+- to Keypad + / Keypad - (rewriting config.ini)");
    // Written back at once so that the file agrees with the key map now in use.
    WriteConfigFile(host.active_config_file);
  }
  if (ConfigDeadzoneMigrated()) {
    host_report_breadcrumb(
        "config: GamepadDeadzone moved from the former default 10000 (30%%) to %d (10%%) (rewriting config.ini)", 3277);
    WriteConfigFile(host.active_config_file);
  }
  host_report_breadcrumb("config parsed: output=%d new_renderer=%d scale=%d fullscreen=%d audio=%d freq=%d samples=%d",
                         g_config.output_method, g_config.new_renderer, g_config.window_scale, g_config.fullscreen,
                         g_config.enable_audio, g_config.audio_freq, g_config.audio_samples);

  PadGestureConfigure(&host.input.rewind_gesture, g_config.rewind_gesture, "Select+R3", "rewind", "RewindGesture");
  if (host.game->ingame_launcher)
    PadGestureConfigure(&host.input.launcher_gesture, g_config.launcher_gesture, "Select+L3", "launcher", "LauncherGesture");
  // The command-line switch can turn this on over the file's setting, but leaving it out does not
  // turn it off.
  tier2_capture_configure(host.startup.args.expose_coverage_mod ? 1 : g_config.expose_coverage_mod, g_config.coverage_capture,
                          host.startup.args.coverage_capture);
}

// Without a slug, or when initialisation fails, `mods_ready` stays false and the later commit and
// activate steps are passed over; the game still starts.
void StartModRuntime(HostState& host) {
  if (!host.game->slug || !*host.game->slug) return;
  char dir[1024];
  // With --config the folder is relative to the working directory, otherwise to the executable's.
  if (host.startup.args.config_path) CopyCut(dir, sizeof(dir), "mods/preloaded");
  else if (!velkor_exe_dir_path("mods/preloaded", dir, sizeof(dir))) return;
  // The build accepts the expected digest in either case; the mod runtime
  // takes it in lower case (empty: mods target the ROM that is loaded).
  char digest[72];
  CopyCut(digest, sizeof(digest), host.game->rom_sha256_hex ? host.game->rom_sha256_hex : "");
  // The cast avoids passing a negative char to tolower, which is undefined.
  for (char* c = digest; *c; c++) *c = char(tolower((unsigned char)*c));
  if (snes_mod_runtime_initialize_c(dir, host.game->slug, digest)) {
    snprintf(host.startup.mod_state_path, sizeof(host.startup.mod_state_path), "%s/state.toml", dir);
    host.startup.mods_ready = true;
  } else {
    fprintf(stderr, "mods: unavailable: %s\n", snes_mod_runtime_last_error_c());
  }
}

// ===========================================================================
// [SECTION] Start-up: ROM resolution
// ===========================================================================

// The resolved ROM path in host.startup.rom_path_buf; -1 to go on, else the exit status.
int ResolveRom(HostState& host) {
  // Whether the expected hashes could be parsed is remembered, because the resolver below gets a
  // digest only in that case.
  host.startup.rom_identity_ok = velkor_rom_identity_parse(host.game->rom_sha256_hex, host.game->rom_crc32_hex, host.startup.rom_sha256,
                                                &host.startup.rom_crc32);
  // Filled in before the launcher may run. The fields are given by position, so their order must
  // match the struct's.
  host.launcher_facts = {host.startup.rom_sha256, host.startup.rom_crc32, host.startup.rom_identity_ok, host.startup.mods_ready, host.startup.mod_state_path};
  const char* cli_rom = host.startup.args.rom_path && *host.startup.args.rom_path ? host.startup.args.rom_path : nullptr;
  // A path the ROM buffer cannot hold is refused, never cut to another file's name.
  if (cli_rom && strlen(cli_rom) >= sizeof(host.startup.rom_path_buf)) {
    char message[160];
    snprintf(message, sizeof(message), "ROM path refused: it is %zu bytes long, and a path may have at most %zu bytes",
             strlen(cli_rom), sizeof(host.startup.rom_path_buf) - 1);
    return HostStartFailed(message);
  }
  // Looked up only when the command line names no ROM, so it cannot compete with an explicit
  // choice.
  char default_rom[1024] = "";
  if (!cli_rom && host.game->default_rom_name && *host.game->default_rom_name)
    velkor_default_rom_path(host.game->default_rom_name, default_rom, sizeof(default_rom));

  const char* video = getenv("SDL_VIDEODRIVER");
  bool resolved = false;
  char cached[1024] = "";
  // The first matching branch wins: a scripted, dumped, paused or headless run opens no launcher
  // even if --launcher was given. A branch that leaves `resolved` false goes on to the resolver
  // below.
  if (host.startup.args.script_path || host.startup.args.framedump_dir || host.startup.args.paused || (video && !strcmp(video, "dummy"))) {
    // no launcher: scripted, dumped, paused or headless runs
  } else if (host.startup.args.no_launcher || host.switches.no_launcher) {
    // no launcher: asked for
  } else if (cli_rom && !host.startup.args.launcher) {
    // a ROM on the command line goes straight to resolution
  } else if (!host.startup.args.launcher && g_config.skip_launcher && velkor_rom_cache_read(cached, sizeof(cached)) &&
             cached[0] && FileReadable(cached)) {
    // Reached only if the remembered file can still be opened; a moved ROM brings the launcher
    // back instead.
    CopyCut(host.startup.rom_path_buf, sizeof(host.startup.rom_path_buf), cached);
    resolved = true;
    host_report_breadcrumb("launcher skipped (SkipLauncher=1, cached rom)");
  } else {
    host_report_breadcrumb("launcher: opening GUI");
    // The offer is the command-line ROM, else the game's default, else the last one remembered.
    const char* offered = cli_rom ? cli_rom : default_rom[0] ? default_rom : nullptr;
    if (!offered && velkor_rom_cache_read(cached, sizeof(cached)) && cached[0]) offered = cached;
    // A game without a launcher hook is treated like a launcher that could not open its window, so
    // the resolver takes over.
    const int action = host.game->launcher_run_startup
                           ? host.game->launcher_run_startup(host.startup.args.config_path, offered, host.startup.rom_path_buf, sizeof(host.startup.rom_path_buf))
                           : kLauncherNoWindow;
    host_report_breadcrumb("launcher: action=%d rom=%s", action, host.startup.rom_path_buf[0] ? host.startup.rom_path_buf : "(none)");
    if (action == kLauncherQuit) {
      host_report_breadcrumb("exit: player quit from the launcher");
      // Quitting here is a normal end, hence status 0.
      return 0;
    }
    if (action == kLauncherPlay && host.startup.rom_path_buf[0]) {
      // Remembered before the ROM has been loaded; `RomLoadFailed` puts the old entry back if it
      // proves unusable.
      velkor_rom_cache_write(host.startup.rom_path_buf);
      resolved = true;
    } else {
      // Drops a path the launcher may have filled in without the player choosing Play.
      host.startup.rom_path_buf[0] = 0;
    }
  }
  if (!resolved) {
    // The resolver expects an argv-style list, so it gets the program name and at most one ROM
    // path.
    char* list[2] = {const_cast<char*>(host.program_path ? host.program_path : "velkor"), nullptr};
    int count = 1;
    if (cli_rom) list[count++] = const_cast<char*>(cli_rom);
    else if (default_rom[0]) list[count++] = default_rom;
    // A null digest is passed when the descriptor's hashes could not be parsed.
    if (!velkor_launcher_resolve_rom_sha256(count, list, host.startup.rom_path_buf, sizeof(host.startup.rom_path_buf),
                                            host.startup.rom_identity_ok ? host.startup.rom_sha256 : nullptr)) {
      velkor_host_args_usage(host.program_path, nullptr);
      fprintf(stderr, "\nYou must legally own a copy of %s.\n", host.game->display_name);
      return 1;
    }
  }
  host_report_breadcrumb("rom resolved: %s", host.startup.rom_path_buf);
  // Points into the state's own buffer, so the buffer must not change while the game runs.
  host.rom_path = host.startup.rom_path_buf;
  return -1;
}

void ClampSettings(HostState& host) {
  // Must run before the window is created, which reads `win_flags`.
  if (g_config.fullscreen == 1 || g_config.fullscreen == 2) host.win_flags |= SDL_WINDOW_FULLSCREEN;
  // 0 stands for the default of 2, and 25 is cut to 10.
  int scale = g_config.window_scale == 0 ? 2 : g_config.window_scale > 10 ? 10 : g_config.window_scale;
  host.frame.current_window_scale = scale;
  // Out-of-range rates are replaced, not clamped: 96000 becomes 44100, not 48000.
  if (g_config.audio_freq < 11025 || g_config.audio_freq > 48000) g_config.audio_freq = 44100;
  if (g_config.audio_channels != 1 && g_config.audio_channels != 2) g_config.audio_channels = 2;
  const unsigned samples = g_config.audio_samples;
  // Keeps powers of two only: 1024 & 1023 is 0, so 1024 stays, while 1000 & 999 is 992, so 1000
  // becomes 2048.
  if (samples == 0 || (samples & (samples - 1))) g_config.audio_samples = 2048;
  // 0 survives the clamp and selects the one-in-16 picture rate in `RunOneFrame`.
  g_config.turbo_speed = g_config.turbo_speed < 0 ? 0 : g_config.turbo_speed > 16 ? 16 : g_config.turbo_speed;
  // The new renderer sets bit 0 and lifting the sprite limits sets bit 3, so both settings at once
  // give 9.
  host.frame.ppu_render_flags = (g_config.new_renderer ? 1u : 0u) | (g_config.no_sprite_limits ? 8u : 0u);
}

// ===========================================================================
// [SECTION] Start-up: SDL, window, machine, audio
// ===========================================================================

// Why ReadWholeFile could not read the ROM, in the reader's words.
const char* RomReadFailure(const char* path, int err, char* out, size_t size) {
  // Asked first because the error text for a directory would not say what is wrong. The error
  // number arrives as an argument, so this call cannot overwrite it.
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) snprintf(out, size, "%s is not a regular file", path);
  else if (err) snprintf(out, size, "cannot read ROM '%s': %s", path, strerror(err));
  else snprintf(out, size, "cannot read ROM '%s'", path);
  return out;
}

// The ROM cannot be used: an ordinary start-up failure (status 1) that says
// which file and why; the ROM it names is not remembered in rom.cfg.
int RomLoadFailed(HostState& host, const char* why) {
  // The snapshot was taken before `ResolveRom`, which may have stored the path that just failed.
  velkor_rom_cache_put_back(host.startup.rom_cache_before);
  char message[1300];
  snprintf(message, sizeof(message), "unable to load rom: %s", why);
  return HostStartFailed(message);
}

// -1 to go on, else the exit status.
int StartSdlAndWindow(HostState& host) {
  // Lets pads keep working while the window does not have the focus.
  SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
  // Needed before SDL_Init because SDL_MAIN_HANDLED leaves the entry point to the program.
  SDL_SetMainReady();
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMEPAD)) {
    host_report_breadcrumb("SDL_Init FAILED: %s", SDL_GetError());
    printf("Failed to init SDL: %s\n", SDL_GetError());
    return 1;
  }
  const char* vd = SDL_GetCurrentVideoDriver();
  const char* ad = SDL_GetCurrentAudioDriver();
  host_report_breadcrumb("SDL init ok: video=%s audio=%s", vd ? vd : "(none)", ad ? ad : "(none)");
  keybinds_init(host.program_path);

  int width, height;
  // Both sizes must be set, otherwise the pair is ignored and the scaled frame is used: a base of
  // 256x224 at scale 2 gives 512x448.
  if (g_config.window_width > 0 && g_config.window_height > 0) {
    width = g_config.window_width;
    height = g_config.window_height;
  } else {
    HostUnscaledWindowSize(host, &width, &height);
    width *= host.frame.current_window_scale;
    height *= host.frame.current_window_scale;
  }
  // Applied to configured and computed sizes alike, before the window exists.
  HostFitWindowToDisplay(&width, &height);

  RendererApply(RendererChoice());
  if (g_config.output_method == 2) {
    // The flag has to be there when SDL creates the window; an ordinary window could not take an
    // OpenGL context.
    host.win_flags |= SDL_WINDOW_OPENGL;
    velkor_opengl_set_vsync(OutputVsyncRequest());
    OpenGLRenderer_Create(&host.renderer_funcs);
  } else {
    host.renderer_funcs = kSdlRendererFuncs;
  }

  // Stays 0, with no ROM buffer, when no path is set; the machine is then initialised with those
  // values.
  size_t size = 0;
  char why[1200];
  if (host.rom_path && *host.rom_path) {
    // A file larger than any cartridge image is refused before it is read.
    if (!velkor_rom_size_ok(host.rom_path, why, sizeof(why))) {
      printf("Failed to load rom: %s\n", why);
      return RomLoadFailed(host, why);
    }
    // Cleared so that a failure which sets no error number is not explained by an older one.
    errno = 0;
    host.startup.rom_data = ReadWholeFile(host.rom_path, &size);
    if (!host.startup.rom_data) return RomLoadFailed(host, RomReadFailure(host.rom_path, errno, why, sizeof(why)));
    // An empty file is a short ROM, not "no ROM".
    if (size == 0) {
      printf("Failed to load rom: rom to small (0 bytes)\n");
      snprintf(why, sizeof(why), "cannot load ROM '%s': rom to small (0 bytes)", host.rom_path);
      return RomLoadFailed(host, why);
    }
  }
  host_report_breadcrumb("rom loaded: %u bytes", unsigned(size));
  // The hook is handed the same buffer the machine gets below, before the machine starts.
  if (host.game->on_rom_loaded) host.game->on_rom_loaded(host.startup.rom_data, size);
  RtlRegisterGame(host.game->game_info);
  msu1_set_rom_path(host.rom_path);
  // A refusal ends the run through the same path as an unreadable file, so the remembered ROM is
  // restored here too.
  if (!SnesInit(host.startup.rom_data, size)) {
    host_report_breadcrumb("SnesInit: %s", "FAILED");
    const char* refusal = SnesInitRefusal();
    snprintf(why, sizeof(why), "cannot load ROM '%s': %s", host.rom_path ? host.rom_path : "",
             refusal && *refusal ? refusal : "the machine refused it");
    return RomLoadFailed(host, why);
  }
  host_report_breadcrumb("SnesInit: %s", "ok");
  // The ROM guard's findings (runtime/rom_guard.h) go into the run report.
  for (const std::string& line : snes_program_module_guard_lines()) host_report_breadcrumb("%s", line.c_str());

  // Comes after the mod plan was committed for this ROM in `velkor_desktop_main` and after the
  // machine is up.
  if (host.startup.mods_ready) snes_mod_runtime_activate_plugins_c();
  FrameBlendConfigure(host.frame);
  snes_runahead_set_frames(g_config.run_ahead);
  snes_runahead_configure();

  host.window = SDL_CreateWindow(host.window_title, width, height, host.win_flags);
  if (!host.window) {
    host_report_breadcrumb("SDL_CreateWindow FAILED: %s", SDL_GetError());
    printf("Failed to create window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetWindowHitTest(host.window, HitTestCallback, nullptr);
  host_report_breadcrumb("window created: %dx%d flags=0x%x", width, height, unsigned(host.win_flags));
  // A renderer without an Init function is a failure as well, not a renderer that needs none.
  if (!host.renderer_funcs.Init || !host.renderer_funcs.Init(host.window)) {
    host_report_breadcrumb("renderer init FAILED (output_method=%d)", g_config.output_method);
    return 1;
  }
  host_report_breadcrumb("renderer initialized: %s", g_config.output_method == 2   ? "opengl"
                                                     : g_config.output_method == 1 ? "sdl-software"
                                                                                   : "sdl");
  // Both the main loop and the overlay loop run only while this is set.
  host.loop.running = true;

  if (host.game->spc_player_create) {
    // The hook may return null, and a player may have no init function; neither stops the start.
    if (HostSpcPlayer* player = host.game->spc_player_create()) {
      if (player->init) player->init(player);
      host_report_breadcrumb("SPC player initialized");
    }
  }
  // Installed even when audio is disabled; `Shutdown` removes it after the device is closed.
  audio_lock_set_ring_probe(HostAudioRingFrames);
  if (g_config.enable_audio) {
    // With audio switched on, a device that will not open ends the start; the game does not fall
    // back to silence by itself.
    if (!HostAudioOpen(g_config.audio_freq, g_config.audio_samples)) {
      const char* err = SDL_GetError();
      host_report_breadcrumb("audio device open FAILED: %s", err);
      char failed[512], hint[1536];
      snprintf(failed, sizeof failed, "Failed to open audio device: %s\n", err);
      char config[1024];
      const char* file = host.active_config_file ? host.active_config_file : "config.ini";
      // The full path is named if it can be found, otherwise the name as configured.
      const char* named = velkor_abspath(file, config, sizeof(config)) ? config : file;
      if (velkor_file_can_be_written(named))
        snprintf(hint, sizeof hint, "To play without sound, set EnableAudio = 0 in the [Sound] section of %s\n", named);
      else  // neither there nor creatable: the player writes one where they can
        snprintf(hint, sizeof hint,
                 "To play without sound, write a config.ini whose [Sound] section holds EnableAudio = 0 in a folder "
                 "you can write to, and start with --config <that file> (%s cannot be written)\n",
                 named);
      fputs(failed, stdout);
      fputs(hint, stdout);
      // Output is fully buffered here, so without this the text could wait until the buffer fills
      // or the program ends.
      fflush(stdout);
      // A player started from a desktop icon sees no terminal: the same
      // words in the box ROM errors get, with the launcher's way out.
      char box[2200];
      snprintf(box, sizeof box, "%s\n%s\nOr open the launcher's Settings page and switch Sound off.", failed, hint);
      HostShowErrorBox(box);
      return 1;
    }
  } else {
    host_report_breadcrumb("audio disabled in config");
  }
  return -1;
}

// The snapshot the in-game launcher's restart writes, in the working
// directory the restarted program runs in as well.
constexpr const char* kRestartFile = "saves/resume.sav";

// True when `path` names the restart snapshot itself (not a link to it, nor
// a file elsewhere that a user handed to --resume-state).
bool IsOwnRestartFile(const char* path) {
  const char* slash = strrchr(path, '/');
  // A bare "resume.sav" without a slash does not qualify, as it would lie outside the saves
  // folder.
  if (!slash || strcmp(slash + 1, "resume.sav") != 0) return false;
  // For "/resume.sav" the folder comes out empty, which stands for the root below.
  const std::string folder(path, size_t(slash - path));
  // Comparing resolved folders lets "saves/resume.sav", "./saves/resume.sav" and the absolute path
  // all match. Either result is null if the folder does not exist, and then nothing matches.
  char* given = realpath(folder.empty() ? "/" : folder.c_str(), nullptr);
  char* own = realpath("saves", nullptr);
  const bool same = given && own && strcmp(given, own) == 0;
  free(given);
  free(own);
  struct stat st;
  // lstat looks at the entry itself, so a link named resume.sav is refused even inside the right
  // folder.
  return same && lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void StartSession(HostState& host) {
  PreparePpuFrame(host);
  // Created before anything is saved there, since the restart snapshot and other files need the
  // folder to exist.
  MkDir("saves");
  RtlReadSram();
  HostSetSramSession(true);
  OpenAllGamepads(host);
  if (g_config.autosave) {
    // Slot 0 is the slot the autosave in `Shutdown` writes.
    RtlSaveLoad(2, 0);
    HostRestoreEpilogue(host);
  }
  // Runs after the autosave is loaded, so a resume state replaces it when both are present.
  if (const char* resume = host.startup.args.resume_state_path) {
    if (RtlLoadSnapshot(resume)) {
      HostRestoreEpilogue(host);
      host_report_breadcrumb("resume state %s: %s", "loaded", resume);
      if (IsOwnRestartFile(resume)) {
        // Used up once loaded. When loading fails the file is kept, so the progress in it is not
        // lost.
        remove(resume);
      } else {
        host_report_breadcrumb("resume state %s: %s", "kept (not this program's restart file)", resume);
        fprintf(stderr, "resume state %s loaded and kept: only the restart file the program writes itself (%s) is "
                        "removed after loading\n", resume, kRestartFile);
      }
    } else {
      host_report_breadcrumb("resume state %s: %s", "FAILED to load (kept)", resume);
    }
  }
  if (host.startup.args.script_path) LoadScript(host.startup.args.script_path);
  if (host.startup.args.framedump_dir)
    FrameDump_Init(host.startup.args.framedump_dir,
                   {host.switches.framedump_start, host.switches.framedump_end, host.switches.framedump_pixels,
                    host.switches.framedump_video});
  if (host.game->rewind_keys)
    snes_rewind_set_defaults(g_config.rewind_enabled, g_config.rewind_depth, g_config.rewind_interval);
  RtlEnableExtendedFrameTiming();
  host.loop.frame_counter = 0;
  snes_runahead_set_capture(RunaheadCapture, &host);

  // 0 means no limit; otherwise the run ends once the frame counter reaches it.
  host.loop.run_frames = host.switches.run_frames;
  if (const char* path = host.switches.state_trace) {
    host.loop.state_trace = OpenFileForWriting(path, "w");
    // The run goes on without a trace: `WriteStateTrace` does nothing while the file is null.
    if (!host.loop.state_trace) fprintf(stderr, "[host] cannot write the state trace %s\n", path);
  }

  // Origin for the elapsed time given to the frame-timing hook and for the totals at exit.
  host.loop.start = snes_host_now();
  host.loop.present_rate = PresentationRateFor(host, DisplayRefreshRate(host));
  snes_host_clock_reset(&host.loop.clock, host.loop.start, host.simulation_hz, host.loop.present_rate);
  snes_rewind_configure();
  if (host.switches.osd_fps || g_config.display_perf_in_title) snes_osd_set_fps_visible(1);
  HostSelfTestStart(host);
  HostProfileStart(host.switches);
  // Taken after the loads above, so the first pass does not mistake them for a state change and
  // reset audio and rewind.
  host.loop.seen_generation = RtlStateGeneration();
  host.loop.end_reason = "loop ended";
  // Set to 1 so that the first pass of an unpaused game sees a change and calls
  // `HostAudioPause(false)`.
  host.loop.last_paused = 1;
  // From here on save RAM also reaches its file during play.
  RtlSramKeeperStart();
  host_report_breadcrumb("entering main loop");
  HostCrashReportPrepare();
}

}  // namespace

// ===========================================================================
// [SECTION] Overlay loops
// ===========================================================================

namespace {

enum OverlayKind { kOverlayRewind, kOverlayBrowser };

bool OverlayOpen(OverlayKind kind) {
  return kind == kOverlayRewind ? snes_rewind_is_open() != 0 : snes_savestate_menu_is_open() != 0;
}

// Runs its own event pump and picture until the overlay closes or the program quits. The guest
// does not advance meanwhile, and on leaving, sound, input and the clock are brought back in step.
void OverlayLoop(HostState& host, OverlayKind kind) {
  const bool rewind = kind == kOverlayRewind;
  host_report_breadcrumb(rewind ? "rewind filmstrip OPEN - guest frozen until it closes (pad B, or Escape; "
                                  "Left/Right scrub, A or Enter commits)"
                                : "save-state browser OPEN - guest frozen until it closes (pad B, or "
                                  "Escape/Backspace on the keyboard)");
  // While set, hotkeys on a pad are dropped by `HandleGamepadInput`; pad buttons still register
  // for navigation.
  host.overlay_modal = 1;
  HostAudioPause(true);
  uint32_t pumps = 0;
  uint32_t prev_word = 0;
  int repeat_dir = 0;
  uint64_t held_since = 0, last_repeat = 0;
  while (OverlayOpen(kind) && host.loop.running) {
    // The self-test may close the overlay here, which is why its state is tested again before
    // events are read.
    HostSelfTestOverlayPump(rewind, pumps);
    if (!OverlayOpen(kind)) break;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (HandleDeviceEvent(host, &ev)) continue;
      if (ev.type == SDL_EVENT_KEY_UP) {
        // Releases still pass, so a pad key or Turbo held when the overlay opened does not stay
        // stuck.
        HandleCommand(host, uint32_t(FindCmdForSdlKey(ev.key.key, ev.key.mod)), false);
      } else if (ev.type == SDL_EVENT_QUIT) {
        host.loop.running = false;
        host.loop.end_reason = "SDL_QUIT event";
      } else if (ev.type == SDL_EVENT_KEY_DOWN) {
        if (rewind) {
          switch (RewindKeyDown(ev.key.key)) {
            case 1: snes_rewind_commit(); break;
            case 2: snes_rewind_close(); break;
            case 3: snes_rewind_step(1); break;
            case 4: snes_rewind_step(-1); break;
            default: break;
          }
        } else {
          const int cmd = FindCmdForSdlKey(ev.key.key, ev.key.mod);
          // Of the key presses, player 1's pad ids alone become commands; hotkeys and player 2's
          // keys do nothing behind the browser.
          if (cmd >= kCmdP1First && cmd < kCmdP2First) HandleCommand(host, uint32_t(cmd), true);
          snes_savestate_menu_handle_key(int(ev.key.key), ev.key.repeat ? 1 : 0);
        }
      }
    }
    if (!host.loop.running) {
      // A quit closes the overlay too, so `Shutdown` does not run with it still open.
      if (rewind) snes_rewind_close();
      else snes_savestate_menu_close();
      break;
    }
    const uint32_t word = host.input.input_state | host.input.pad_buttons | host.input.gamepad[0].stick_dirs;
    const uint64_t now = SDL_GetTicks();
    if (rewind) {
      // Leaves the bits that were up in the previous pump: 0x41 after 0x40 yields 0x01, so a held
      // button acts once.
      const uint32_t newly = word & ~prev_word;
      prev_word = word;
      if (newly & kPadLeft) snes_rewind_step(-1);
      if (newly & kPadRight) snes_rewind_step(1);
      if (newly & kPadA) snes_rewind_commit();
      if (newly & kPadB) snes_rewind_close();
      const bool left = word & kPadLeft, right = word & kPadRight;
      // Holding both directions, or neither, stops the repeat and restarts its delay.
      if (left != right) {
        const int dir = left ? -1 : 1;
        if (dir != repeat_dir) {
          repeat_dir = dir;
          held_since = last_repeat = now;
        } else if (now - held_since >= 350 && now - last_repeat >= 90) {
          snes_rewind_step(dir);
          last_repeat = now;
        }
      } else {
        repeat_dir = 0;
      }
    } else {
      snes_savestate_menu_poll_nav(word, now);
    }
    // Skips drawing when this pump's input just closed the overlay.
    if (!OverlayOpen(kind)) break;
    PresentFrozenWithOverlay(host);
    SDL_Delay(8);
    pumps++;
  }
  host.overlay_modal = 0;
  // Drops sound left from before the overlay, ahead of any restart of playback.
  HostAudioReset();
  // Sound stays off if the game was paused or fast-forwarding, matching `last_paused` in the main
  // loop.
  if (!host.paused && !host.turbo) HostAudioPause(false);
  // Buttons still down at closing are hidden from the game until let go; otherwise the B that
  // closed the overlay would also act in the game.
  host.input.overlay_release_mask |= host.input.input_state | host.input.pad_buttons | host.input.gamepad[0].stick_dirs;
  host_report_breadcrumb(rewind ? "rewind filmstrip CLOSED after %u pumps - guest resuming"
                                : "save-state browser CLOSED after %u pumps - guest resuming",
                         pumps);
  HostRestoreEpilogue(host);
  // Accepts a state change made by committing in the filmstrip, so the main loop does not shut
  // rewind down and start it again. The browser leaves the change for the main loop to handle.
  if (rewind) host.loop.seen_generation = RtlStateGeneration();
}

}  // namespace

// ===========================================================================
// [SECTION] Main loop
// ===========================================================================

namespace {

void PumpEvents(HostState& host) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (HandleDeviceEvent(host, &ev)) continue;
    switch (ev.type) {
      case SDL_EVENT_KEY_DOWN: {
        // 0 means no command for this key with these modifiers; `HandleCommand` is still called.
        const int cmd = FindCmdForSdlKey(ev.key.key, ev.key.mod);
        // A held hotkey acts once: its repeats are dropped (pad buttons may repeat harmlessly).
        if (ev.key.repeat && cmd >= kCmdLoadFirst) break;
        HandleCommand(host, uint32_t(cmd), true);
        break;
      }
      case SDL_EVENT_KEY_UP: HandleCommand(host, uint32_t(FindCmdForSdlKey(ev.key.key, ev.key.mod)), false); break;
      case SDL_EVENT_MOUSE_BUTTON_DOWN:
        // Shift and a double click with the left button toggle the border, but not in fullscreen.
        if (ev.button.button == 1 && ev.button.clicks == 2 && (SDL_GetModState() & SDL_KMOD_SHIFT) &&
            !(host.win_flags & SDL_WINDOW_FULLSCREEN) && host.window) {
          // The flag flips first, so the call below sets the border to the new state.
          host.win_flags ^= SDL_WINDOW_BORDERLESS;
          SDL_SetWindowBordered(host.window, !(host.win_flags & SDL_WINDOW_BORDERLESS));
        }
        break;
      case SDL_EVENT_MOUSE_WHEEL:
        if (ev.wheel.y != 0 && (SDL_GetModState() & SDL_KMOD_CTRL)) ChangeWindowScale(host, ev.wheel.y > 0 ? 1 : -1);
        break;
      case SDL_EVENT_QUIT:
        // The remaining events are still drained; the main loop tests the flag after the pump.
        host.loop.running = false;
        host.loop.end_reason = "SDL_QUIT event";
        break;
      default: break;
    }
  }
}

// Writes a line per frame: frame number, CRC-32 of work RAM, then A, X, Y, S, D, DB, PB and the
// packed status flags.
void WriteStateTrace(HostState& host) {
  if (!host.loop.state_trace) return;
  const CpuState& c = g_cpu;
  fprintf(host.loop.state_trace, "%u,%08x,%04x,%04x,%04x,%04x,%04x,%02x,%02x,%02x\n", host.loop.frame_counter,
          crc32_compute(g_ram, kWorkRamSize), c.A, c.X, c.Y, c.S, c.D, c.DB, c.PB, cpu_p(&c));
}

// One emulated frame with its notes and presentation.
void RunOneFrame(HostState& host, uint32_t guest, bool pacing, bool decoupled) {
  // The script ticks before the guest, so its buttons apply to this very frame, and a script that
  // ends stops the loop without running another.
  const uint32_t script_buttons = TickScript(host);
  if (g_script_quit) {
    host.loop.running = false;
    host.loop.end_reason = g_script_failed ? "script until timed out" : "script quit";
    return;
  }
  if (host.game->before_frame) host.game->before_frame();
  const double frame_start = snes_host_now();
  // Declared only for paced frames with an open device, and withdrawn again below once the frame
  // is done.
  audio_lock_set_producer(pacing && HostAudioIsOpen());
  // Player 1's stick is already part of `guest`; player 2's is added here, moved up by 12 bits.
  uint32_t word = guest | script_buttons | (uint32_t(host.input.gamepad[1].stick_dirs) << 12);
  // Bits 30 and 31 say that player 1 and player 2 have a controller: a keyboard source, an
  // occupied slot or a script that claims one.
  if (g_config.source_p1 == 1 || host.input.gamepad[0].joystick_id >= 0 || (g_script_controllers & 1)) word |= 1u << 30;
  if (g_config.source_p2 == 1 || host.input.gamepad[1].joystick_id >= 0 || (g_script_controllers & 2)) word |= 1u << 31;
  bool captured = false;
  {
    HostStageTimer timer(kStageGuest);
    // An input filter comes first and bypasses run-ahead, and so does turbo. Run-ahead may decline
    // by returning false, and then the frame runs plainly; each path runs the guest once from
    // here.
    if (host.game->input_filter) RtlRunFrame(host.game->input_filter(word, host.loop.filtered_frames++));
    else if (host.turbo) RtlRunFrame(word);
    else if (snes_runahead_run_frame(word)) captured = true;
    else RtlRunFrame(word);
    ScriptApplyForcedPokes();
    snes_osd_note_frame();
  }
  // Counted before the hooks and the trace, so the first frame is number 1 there.
  const uint32_t frame = ++host.loop.frame_counter;
  host.frame.present_frame = frame;
  if (host.game->on_frame_timing) {
    HostStageTimer timer(kStageHook);
    host.game->on_frame_timing(frame, snes_host_now() - host.loop.start, snes_host_now() - frame_start,
                            HostAudioOutputRate());
  }
  if (frame == 1) host_report_breadcrumb("first frame simulated");
  // About once a minute at 60 frames per second.
  if (frame % 3600 == 0) host_report_breadcrumb("heartbeat: frame=%u", frame);

  // Fast-forward shows one frame in 16, or with a cap one in TurboSpeed (the
  // display's pace at that speed).
  const uint32_t shown_every =
      g_config.turbo_speed > 0 && !host.startup.args.script_path ? uint32_t(g_config.turbo_speed) : 16u;
  // With the default of 16, frames 16, 32 and 48 are shown; with a TurboSpeed of 4, frames 4, 8
  // and 12. Outside turbo no frame is skipped here.
  const bool render_skip = host.turbo && frame % shown_every != 0;
  snes_osd_set_turbo(host.turbo);
  const GameInfo* info = host.game->game_info;
  {
    HostStageTimer timer(kStageRaster);
    // Preparing and drawing are left out when run-ahead reported that it handled this frame.
    if (!captured) {
      PreparePpuFrame(host);
      if (host.game->after_frame) host.game->after_frame(frame);
      if (info->draw_ppu_frame) info->draw_ppu_frame();
      if (host.game->frame_pixels) host.game->frame_pixels(host.frame.my_pixels, frame);
    }
    if (g_ppu) {
      // Games without widescreen pass 256 here whatever width the descriptor gives.
      const int width = host.game->widescreen ? host.frame.snes_width : 256;
      snes_savestate_menu_note_frame(host.frame.my_pixels, width, host.frame.snes_height);
      snes_rewind_note_framebuffer(host.frame.my_pixels, width, host.frame.snes_height);
    }
  }
  snes_rewind_note_frame();
  audio_lock_set_producer(false);
  RtlSramKeeperFrame();
  {
    HostStageTimer timer(kStageTrace);
    WriteStateTrace(host);
  }

  const double after = snes_host_now();
  if (pacing) {
    // The game may ask the clock to keep its phase; without the hook it does not.
    const bool keep_phase = host.game->keep_phase && host.game->keep_phase() != 0;
    snes_host_clock_simulation_done(&host.loop.clock, keep_phase, after, RtlLastFramePeriods());
  } else {
    // Unpaced frames restart the clock each time, so no debt has built up when pacing returns.
    snes_host_clock_reset(&host.loop.clock, after, host.simulation_hz, host.loop.present_rate);
  }
  const bool last = host.loop.run_frames && frame >= host.loop.run_frames;
  // Coupled games present each frame that is not skipped; decoupled ones only when a picture is
  // due, except that the final frame of a limited run is shown regardless of the due time.
  if (!render_skip && (!decoupled || snes_host_clock_presentation_due(&host.loop.clock, after) || last)) {
    // 1.0 shows the newest frame as it is; a fraction arises only if the picture rate differs from
    // the simulation rate.
    const double alpha = decoupled && host.loop.present_rate != host.simulation_hz ? snes_host_clock_alpha(&host.loop.clock, after)
                                                                            : 1.0;
    host.loop.presentations++;
    host.frame.present_alpha = alpha;
    DrawPpuFrameWithPerf(host);
    snes_host_clock_presentation_done(&host.loop.clock, after);
  }
  if (last) {
    host.loop.running = false;
    host.loop.end_reason = "RUN_FRAMES reached";
  }
}

// A pass runs at most one guest frame. Waiting, pausing and overlays each end in `continue`, so
// events are pumped again before anything else happens.
void MainLoop(HostState& host) {
  while (host.loop.running) {
    HostProfileIteration(host.loop.frame_counter + 1);
    const uint64_t generation = RtlStateGeneration();
    // The machine state was replaced, for instance by a load: queued sound and rewind history
    // belong to the old one and are dropped.
    if (generation != host.loop.seen_generation) {
      HostAudioReset();
      snes_rewind_shutdown();
      snes_rewind_configure();
      host.loop.seen_generation = generation;
    }
    host_report_crash_test_tick();
    {
      HostStageTimer timer(kStageEvents);
      PumpEvents(host);
    }
    // A quit event ends the loop before another frame or overlay can begin.
    if (!host.loop.running) break;

    // Fast-forward plays no sound (it would come too fast to follow); what it
    // left in the stream is dropped before the sound comes back.
    if (host.turbo != host.loop.last_turbo) {
      if (!host.turbo) HostAudioReset();
      host.loop.last_turbo = host.turbo;
      // Starts a new turbo schedule instead of continuing one from an earlier use.
      host.loop.turbo_due = 0;
    }
    const uint8_t muted = host.paused || host.turbo;
    // The audio device is touched only when the muted state changes.
    if (muted != host.loop.last_paused) {
      HostAudioPause(muted != 0);
      host.loop.last_paused = muted;
    }
    snes_osd_set_paused(host.paused);
    // A request for an overlay or the launcher gets past the pause, so these can be opened while
    // paused.
    if (host.paused && !host.savestate_menu_hotkey && !host.rewind_hotkey && !host.open_launcher_hotkey) {
      // Keeps the clock at the present, so the time spent paused is not caught up afterwards.
      snes_host_clock_reset(&host.loop.clock, snes_host_now(), host.simulation_hz, host.loop.present_rate);
      // The picture stands still under the PAUSED badge (black before the
      // first frame of a --paused start), with any message on top.
      if (snes_osd_needs_present()) PresentFrozenWithOverlay(host);
      SDL_Delay(16);
      continue;
    }
    // 0xF0 covers player 1's four direction bits and 0xF0000 player 2's. Keyboard directions win
    // over the stick, whose direction stays 0 until its next axis event.
    if (host.input.input_state & 0xF0) host.input.gamepad[0].stick_dirs = 0;
    if (host.input.input_state & 0xF0000) host.input.gamepad[1].stick_dirs = 0;

    const double t1 = snes_host_now();
    double now = snes_host_now();
    if (now - t1 > 0.05) host.reset_clock = 1;
    const bool pacing = !host.turbo && !g_config.disable_frame_delay;
    // The picture is paced apart from the simulation only when the game's hook gives a positive
    // rate for 0 Hz.
    const bool decoupled = pacing && host.game->present_hz && host.game->present_hz(0) > 0;
    // Asks four times a second, so a window moved to another display is noticed without a query on
    // each pass.
    if (now >= host.loop.next_poll) {
      host.loop.present_rate = PresentationRateFor(host, DisplayRefreshRate(host));
      host.loop.next_poll = now + 0.25;
    }
    if (host.reset_clock) {
      snes_host_clock_reset(&host.loop.clock, now, host.simulation_hz, host.loop.present_rate);
      host.reset_clock = 0;
    }
    // Too early for a frame: a picture may be shown, then the pass sleeps until the next deadline
    // and starts over.
    if (pacing && !snes_host_clock_simulation_due(&host.loop.clock, now)) {
      if (decoupled && snes_host_clock_presentation_due(&host.loop.clock, now)) {
        const double alpha =
            host.loop.present_rate == host.simulation_hz ? 1.0 : snes_host_clock_alpha(&host.loop.clock, now);
        host.loop.presentations++;
        host.frame.present_alpha = alpha;
        DrawPpuFrameWithPerf(host);
        snes_host_clock_presentation_done(&host.loop.clock, now);
      }
      // A decoupled game also has to wake for pictures, so its wait may end before the next
      // simulation.
      const double deadline = decoupled ? snes_host_clock_next_deadline(&host.loop.clock) : host.loop.clock.next_simulation;
      HostStageTimer timer(kStageWait);
      while (now < deadline) {
        const double remaining_ms = (deadline - now) * 1000.0;
        // Sleeps a little short because a sleep can overrun: with 10 ms left it asks for 9, and
        // with 1.5 ms or less it merely yields and looks at the time again.
        SDL_Delay(remaining_ms > 1.5 ? uint32_t(remaining_ms - 0.5) : 0);
        now = snes_host_now();
      }
      continue;
    }
    // The player's fast-forward runs at most [General] TurboSpeed times real
    // time; an input script's runs as fast as it can.
    const double turbo_period = host.turbo && !host.startup.args.script_path
                                    ? snes_host_turbo_period(host.simulation_hz, g_config.turbo_speed)
                                    : 0;
    if (!snes_host_turbo_due(&host.loop.turbo_due, now, turbo_period)) {
      HostStageTimer timer(kStageWait);
      const double remaining_ms = (host.loop.turbo_due - now) * 1000.0;
      // One short wait, not a loop, so events are pumped again before the next test.
      SDL_Delay(remaining_ms > 1.5 ? uint32_t(remaining_ms - 0.5) : 0);
      continue;
    }

    // Replaces the word built from key events with what is held now, so a missed release cannot
    // keep a button down.
    host.input.input_state = HostKeyboardWord(SDL_GetKeyboardState(nullptr));
    const uint32_t held = host.input.input_state | host.input.pad_buttons | host.input.gamepad[0].stick_dirs;
    const uint32_t filtered = snes_savestate_menu_filter_guest_input(held);
    // A bit leaves the mask once its button is up. With B (0x1) held after an overlay the guest
    // sees 0; after the release the mask is 0, and the next press gets through.
    host.input.overlay_release_mask &= filtered;
    const uint32_t guest = filtered & ~host.input.overlay_release_mask;

    // Both gestures are evaluated on each pass that gets here, before either is acted on, so that
    // their latches follow the buttons. They use the unfiltered word.
    const bool rewind_gesture = PadGestureFired(&host.input.rewind_gesture, held, host.input.gamepad[0].held);
    const bool launcher_gesture = PadGestureFired(&host.input.launcher_gesture, held, host.input.gamepad[0].held);
    const bool overlay_open = snes_rewind_is_open() || snes_savestate_menu_is_open();
    if (host.game->ingame_launcher && host.game->ingame_launcher_run && (host.open_launcher_hotkey || launcher_gesture) &&
        !overlay_open) {
      host.open_launcher_hotkey = 0;
      // Fast-forward does not resume after the launcher.
      host.turbo = 0;
      const int result = host.game->ingame_launcher_run();
      if (result == kInGameLauncherQuit) {
        host.loop.running = false;
        host.loop.end_reason = "player quit from the in-game launcher";
      } else if (result == kInGameLauncherRestart) {
        host.loop.running = false;
        // The new process is started at the end of `Shutdown`, after saves are written and the
        // window is gone.
        host.loop.end_reason = "in-game launcher: restarting to apply a setting";
      }
      continue;
    }
    // A request that could not be served is dropped, or it would open the launcher at some later
    // moment.
    host.open_launcher_hotkey = 0;
    // The filmstrip may refuse to open, in which case the request is dropped below and the game
    // goes on.
    if ((host.rewind_hotkey || rewind_gesture) && !overlay_open && snes_rewind_open()) {
      host.rewind_hotkey = 0;
      OverlayLoop(host, kOverlayRewind);
      continue;
    }
    host.rewind_hotkey = 0;
    // Gets the masked word, so buttons still held from the last overlay cannot open the browser
    // again.
    snes_savestate_menu_poll_open(guest);
    if (host.savestate_menu_hotkey) {
      host.savestate_menu_hotkey = 0;
      // The hotkey opens the browser by passing a fixed button word to the same function, as if
      // those buttons were held.
      if (!snes_savestate_menu_is_open()) snes_savestate_menu_poll_open(0x804);
    }
    if (snes_savestate_menu_is_open()) {
      OverlayLoop(host, kOverlayBrowser);
      continue;
    }
    // Reached when a hotkey let a paused pass through; no frame may run then.
    if (host.paused) continue;
    HostSelfTestFrame(host, host.loop.frame_counter);
    RunOneFrame(host, guest, pacing, decoupled);
  }
}

}  // namespace

// ===========================================================================
// [SECTION] Shutdown
// ===========================================================================

namespace {

// Saves first, then tears down in dependency order, and starts the replacement process last.
int Shutdown(HostState& host) {
  // Taken before the saves and closing, so the reported seconds cover play only.
  const double end = snes_host_now();
  if (host.loop.state_trace) fclose(host.loop.state_trace);
  host.loop.state_trace = nullptr;
  host_report_breadcrumb("exit: %s after %u frames", host.loop.end_reason, host.loop.frame_counter);
  host_report_breadcrumb("video totals: simulations=%u presentations=%llu seconds=%.3f", host.loop.frame_counter,
                         static_cast<unsigned long long>(host.loop.presentations), end - host.loop.start);
  // A save that fails here is lost progress: the run ends with status 1.
  // The keeper stops first; when its last write already holds the save RAM
  // as it is, the exit write is left out (it would only turn save.srm.bak
  // into a second copy of save.srm).
  const bool sram_kept = RtlSramKeeperStop();
  // Cleared by either failed write; both are still attempted, so a failed autosave does not cost
  // the save RAM.
  bool saved = true;
  if (g_config.autosave && RtlSaveLoad(1, 0)) {
    snes_savestate_menu_slot_saved(0);
  } else if (g_config.autosave) {
    char slot[1024];
    const char* path = RtlSaveSlotPath(0, slot, sizeof(slot)) ? slot : "slot 0";
    host_report_breadcrumb("exit: the autosave could NOT be written to %s", path);
    fprintf(stderr, "Error: the autosave could not be written to %s\n", path);
    saved = false;
  }
  // Saves settings changed by hotkeys during play; otherwise the player's file is left untouched.
  if (host.volume_changed || host.fullscreen_changed) WriteConfigFile(host.active_config_file);
  if (sram_kept) {
    host_report_breadcrumb("exit: save RAM already written during play");
  } else if (!RtlWriteSram()) {
    char sram[1024];
    const char* path = RtlSramFilePath(sram, sizeof(sram)) ? sram : "save.srm";
    host_report_breadcrumb("exit: save RAM could NOT be written to %s", path);
    fprintf(stderr, "Error: save RAM could not be written to %s; the file there is unchanged\n", path);
    saved = false;
  }
  // The remaining services are closed while SDL, the window and the renderer still exist.
  HostProfileFinish();
  snes_rewind_shutdown();
  snes_runahead_shutdown();
  FrameBlendDestroy(host.frame);
  HostAudioClose();
  audio_lock_set_ring_probe(nullptr);
  // The renderer goes before its window, and both before SDL_Quit.
  if (host.renderer_funcs.Destroy) host.renderer_funcs.Destroy();
  if (host.window) SDL_DestroyWindow(host.window);
  host.window = nullptr;
  SDL_Quit();
  HostPresentCapturesClose();
  HostSetSramSession(false);

  // A failed script gives 3 even if a save failed too; a failed save alone gives 1.
  int status = g_script_failed ? 3 : saved ? 0 : 1;
  if (g_relaunch.requested) {
    // At most seven entries are used: one switch and three options with a value each.
    const char* args[8];
    int n = 0;
    args[n++] = "--no-launcher";
    if (host.active_config_file) {
      args[n++] = "--config";
      args[n++] = host.active_config_file;
    }
    // Passes the snapshot to the new process, whose `StartSession` loads it and removes it if it
    // is the program's own restart file.
    if (g_relaunch.has_snapshot) {
      args[n++] = "--resume-state";
      args[n++] = g_relaunch.snapshot_path;
    }
    args[n++] = "--rom";
    args[n++] = g_relaunch.rom_path;
    if (velkor_host_relaunch(n, args)) {
      host_report_breadcrumb("in-game launcher: restarted");
    } else {
      host_report_breadcrumb("in-game launcher: restart FAILED; start the game again");
      // A restart that does not happen is reported as a failure, replacing whatever status was set
      // above.
      status = 1;
    }
  }
  ScriptUnload();
  return status;
}

}  // namespace

// ===========================================================================
// [SECTION] velkor_desktop_main
// ===========================================================================

int velkor_desktop_main(const GameDescriptor* game, int argc, char** argv) {
  // Checked before the shared state is touched; these fields are used later without further tests.
  if (!game || !game->game_info || !game->display_name) {
    fprintf(stderr, "velkor_desktop_main: descriptor needs display_name and game_info\n");
    return 2;
  }
  // The one host state; from here on every step is handed it.
  HostState& host = *g_host;
  ResetHostState(host);
  host.game = game;
  // Switches are read before the arguments and the configuration, and handed on at once to rewind
  // and run-ahead.
  HostSwitchesRead(&host.switches);
  snes_rewind_set_switches({host.switches.rewind, host.switches.rewind_depth, host.switches.rewind_interval});
  snes_runahead_set_switch(host.switches.runahead);
  if (game->window_title && *game->window_title) CopyCut(host.window_title, sizeof(host.window_title), game->window_title);
  else snprintf(host.window_title, sizeof(host.window_title), "%s (Recompiled)", game->display_name);
  if (game->launcher_title && *game->launcher_title)
    CopyCut(host.launcher_title, sizeof(host.launcher_title), game->launcher_title);
  else snprintf(host.launcher_title, sizeof(host.launcher_title), "%s \xE2\x80\x94 Launcher", game->display_name);
  // Descriptor values of 0 or less mean the default rate, and 256x224 for the frame size.
  host.simulation_hz = game->simulation_hz > 0 ? game->simulation_hz : kHostDefaultSimulationHz;
  host.frame.snes_width = game->frame_width >= 1 ? game->frame_width : 256;
  host.frame.snes_height = game->frame_height >= 1 ? game->frame_height : 224;
  // The output code gets its own copy of these values, so it must be filled before a renderer is
  // created.
  g_output_host.frame_width = host.frame.snes_width;
  g_output_host.frame_height = host.frame.snes_height;
  g_output_host.simulation_hz = host.simulation_hz;
  g_output_host.present_hz = game->present_hz;
  g_output_host.compute_viewport = game->compute_viewport;
  g_output_host.host_getenv = HostGetenv;
  velkor_opengl_set_viewport(game->compute_viewport);

  HostInstallEndHandlers();
  static bool buffered;
  // The buffers are static because the streams keep using them after this function returns. The
  // flag keeps a second run in the same process from setting buffers on streams already in use.
  if (!buffered) {
    static char out_buf[4096], err_buf[4096];
    setvbuf(stdout, out_buf, _IOFBF, sizeof(out_buf));
    setvbuf(stderr, err_buf, _IOFBF, sizeof(err_buf));
    buffered = true;
  }
  host_report_init(game->display_name, game->version ? game->version : "dev");

  host.program_path = argc > 0 ? argv[0] : nullptr;
  const int args_status = velkor_host_args_process(&argc, argv, &host.startup.args, nullptr);
  // -1 means go on; anything else is the exit status, for example after showing the usage text.
  if (args_status >= 0) return args_status;
  // --paused starts the game paused (it also keeps the launcher closed).
  host.paused = host.startup.args.paused ? 1 : 0;

  // An explicit --config leaves the working directory as it is.
  if (!host.startup.args.config_path) AnchorConfigDirectory(host);
  ReadConfiguration(host);
  StartModRuntime(host);

  // Must precede `ResolveRom`, which may overwrite the remembered path that `RomLoadFailed`
  // restores.
  host.startup.rom_cache_before = velkor_rom_cache_snapshot();
  int status = ResolveRom(host);
  if (status >= 0) return status;
  // Waits for the ROM path, as the plan is made for that ROM; a rejected plan ends the start
  // instead of running without mods.
  if (host.startup.mods_ready && !snes_mod_runtime_commit_c(host.rom_path)) {
    fprintf(stderr, "mods: plan rejected: %s\n", snes_mod_runtime_last_error_c());
    return 1;
  }
  if (const char* port = host.switches.debug_port; port && !ValidPort(port))
    fprintf(stderr, "[main] Ignoring invalid VELKOR_DEBUG_PORT='%s'\n", port);
  HostInputResetSlots(host.input, false);
  // Extra columns on each side: a 352-wide frame gives (352 - 256) / 2 = 48. A frame narrower than
  // 256 would come out negative and is set to 0.
  host.frame.ws_extra = game->widescreen ? (host.frame.snes_width - 256) / 2 : 0;
  if (host.frame.ws_extra < 0) host.frame.ws_extra = 0;
  host.frame.ws_active = host.frame.ws_extra != 0;
  // Needs the parsed configuration and has to precede the window, whose flags and scale it
  // decides.
  ClampSettings(host);

  status = StartSdlAndWindow(host);
  if (status >= 0) return status;
  HostCrashReportPrepare();
  StartSession(host);
  MainLoop(host);
  return Shutdown(host);
}
