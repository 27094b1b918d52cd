// launcher_demo ROM [WIDTHxHEIGHT] [--mods=none|fake|fail|real] [--mods-dir=PATH] [--in-game]
// [--config=PATH] [--keybinds=PATH] [--pick=open|save|folder]
// [--platform=NAME] [--offer=NAME,...] [--players=N] [--audio-device=NAME]...
// [--bios-name=NAME] [--setup=snes|psx|psx1|toolchain]
// [--netplay=offer|user|full] [--netplay-scenario=PATH] [--netplay-log=PATH]:
// one launcher run as the desktop host starts it.
//
// Fills a SNES `LauncherConfig` as the desktop host does (title, platform
// "SUPER NINTENDO", the identity of the given ROM file, the configuration
// file PATH or one in a fresh temporary directory) and calls `recomp_launcher_run_window`
// with the window at the requested size (1100x880 by default; sizes outside
// 200..16384 are not taken). The mod
// provider is none, a fake whose `commit` prints "[demo] commit <path>" on
// standard error and succeeds ("fake") or fails with "demo commit refused"
// ("fail"), or the mod runtime's own table over an empty mods folder
// ("real"; `--mods-dir` names a mods folder of the caller's instead, which
// the run leaves in place). `--in-game` opens it as the in-game launcher. `--keybinds` names
// the keybinds.ini (default: one in the temporary directory). The rest stand
// in for other hosts: `--platform` replaces "SUPER NINTENDO" (which picks
// the console profile; only the SNES one reads and writes config.ini),
// `--offer` turns on further offers by name (see kOffers; "host-bindings"
// and "assist-tools" also hand in two shortcut actions and a fast-forward
// range of 2x to 8x, and the run ends by printing the shortcut codes handed
// back), `--players` sets
// the player count, each `--audio-device` adds an output device to the list
// and `--bios-name` names the BIOS the host requires. `--pick` starts a
// pick of that kind before the window opens (a desktop dialog answers at
// once, the built-in browser shows in the window); its handler prints
// "[demo] picked [PATH]" or "[demo] picked (null)" on standard error.
// `--setup` opens the first-run setup wizard on a made-up configuration
// instead, with no game file chosen (the ROM's identity is still expected):
// "snes" the SNES game without BIOS or build step; "psx" a PlayStation-like
// game with a BIOS (any file; one whose name holds "retail" needs a rebuild),
// three disc slots "Saga (Disc N).cue" in the working directory and a disc
// preparation; "psx1" the same with one disc and a long "WARNING ..."
// preparation text; "toolchain" the SNES game with a build toolchain to
// install.
// `--netplay` offers online play: "offer" without a client table, "user"
// with a table that holds only its user pointer, "full" with the stand-in
// client of demo_netplay.h, which answers from the scenario file and logs
// every call to the log file ("netplay.calls" in the working directory by
// default).
// Every job waits until a file "job.gate" appears in the working directory,
// then answers with its input as result. The exit status is
// the run's result: 0 play, 1 quit, 2 no window, 3 play another program;
// 4 for a bad command line or an unreadable ROM. LNG_SCRIPT drives the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/crc32.h"
#include "base/sha256.h"
#include "launcher/config/config.h"
#include "launcher/shell/launcher_ng_capi.h"
#include "launcher/panels/pick.h"
#include "launcher/config/settings.h"
#include "mods/mod_runtime.h"
#include "mods/recomp_launcher_mods.h"
#include "tests/launcher/demo_netplay.h"

// Mesa's software driver keeps allocations the leak checker cannot attribute.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int kBadUse = 4;

int FakeCommit(void*, const char* path) {
  fprintf(stderr, "[demo] commit %s\n", path ? path : "(null)");
  return 1;
}
int FailingCommit(void* user, const char* path) { return FakeCommit(user, path) * 0; }
const char* FakeError(void*) { return "demo commit refused"; }

// The offers `--offer` turns on, by name.
struct Offer {
  const char* name;
  int32_t LauncherConfig::*flag;
};
constexpr Offer kOffers[] = {
    {"window-sizes", &LauncherConfig::offers_window_sizes},
    {"internal-resolution", &LauncherConfig::offers_internal_resolution},
    {"antialiasing", &LauncherConfig::offers_antialiasing},
    {"texture-filter", &LauncherConfig::offers_texture_filter},
    {"fmv-filter", &LauncherConfig::offers_fmv_filter},
    {"screen-kinds", &LauncherConfig::offers_screen_kinds},
    {"scanlines", &LauncherConfig::offers_scanlines},
    {"interp-target", &LauncherConfig::offers_interp_target},
    {"skip-fmv", &LauncherConfig::offers_skip_fmv},
    {"perspective", &LauncherConfig::offers_perspective},
    {"rewind", &LauncherConfig::offers_rewind},
    {"shaders", &LauncherConfig::offers_shaders},
    {"integer-scale", &LauncherConfig::offers_integer_scale},
    {"hdpack", &LauncherConfig::offers_hdpack},
    {"scaling-filter", &LauncherConfig::offers_scaling_filter},
    {"affine-filter", &LauncherConfig::offers_affine_filter},
    {"render-pipeline", &LauncherConfig::offers_render_pipeline},
    {"spu-hq", &LauncherConfig::offers_spu_hq},
    {"msu1", &LauncherConfig::offers_msu1},
    {"solar", &LauncherConfig::offers_solar},
    {"virtual-stylus", &LauncherConfig::offers_virtual_stylus},
    {"bios", &LauncherConfig::uses_bios},
    {"in-game-launcher", &LauncherConfig::in_game_launcher_available},
    {"mouse", &LauncherConfig::offers_mouse},
    {"gyro", &LauncherConfig::offers_gyro},
    {"light-gun", &LauncherConfig::offers_light_gun},
    {"bindings-hidden", &LauncherConfig::bindings_hidden},
    {"assist-tools", &LauncherConfig::offers_assist_tools},
    {"host-bindings", &LauncherConfig::host_bindings},
};

// Turns on the offers of a comma-separated list; false for an unknown name.
bool ApplyOffers(LauncherConfig& config, const std::string& list) {
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    bool known = false;
    for (const Offer& o : kOffers)
      if (name == o.name) config.*o.flag = 1, known = true;
    if (!known) {
      fprintf(stderr, "launcher_demo: unknown offer %s\n", name.c_str());
      return false;
    }
    start = comma + 1;
  }
  return true;
}
// The made-up setup configurations' callbacks.
void WaitForGate(LauncherJobProgressFn progress, void* job) {
  if (progress) progress(job, nullptr, -1.0f);  // the status stays the starter's text
  while (access("job.gate", F_OK) != 0) usleep(10000);
}
int FakePrepareDisc(const char* input, char* result, int capacity, char*, int, LauncherJobProgressFn progress,
                    void* job) {
  WaitForGate(progress, job);
  snprintf(result, size_t(capacity), "%s", input);
  return 1;
}
int FakeToolchain(int, const char*, char*, int, LauncherJobProgressFn progress, void* job) {
  WaitForGate(progress, job);
  return 1;
}
int NoToolchain() { return 0; }
int FakeBiosProbe(const char* bios, LauncherBiosProbe* out) {
  out->ok = !bios[0] || access(bios, R_OK) == 0;
  out->needs_rebuild = strstr(bios, "retail") != nullptr;
  snprintf(out->text, sizeof out->text, "%s", bios[0] ? "" : "Using OpenBIOS.");
  return 1;
}
int FakeIdentify(const char* path, LauncherDiscIdentity* out) {
  snprintf(out->serial, sizeof out->serial, "SLUS-01234");
  snprintf(out->region, sizeof out->region, "NTSC-U");
  out->header_ok = 1;
  out->verdict = strstr(path, ".cue") || strstr(path, ".bin") || strstr(path, ".BIN") ? 1 : 3;
  out->track_count = 2;
  out->tracks_ok = 1;
  return 1;
}
const LauncherDiscEntry kSagaDiscs[3] = {
    {0, nullptr, "Saga (Disc 1).cue"}, {0, nullptr, "Saga (Disc 2).cue"}, {0, nullptr, "Saga (Disc 3).cue"}};

// Removes the scratch folder made in main. Not through a shell: the tests run
// the demo with a PATH that holds only their fake dialogs.
void RemoveTree(const std::string& dir) {
  if (dir.rfind("/tmp/launcher_demo.", 0) != 0) return;
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  if (error) fprintf(stderr, "launcher_demo: cannot remove %s: %s\n", dir.c_str(), error.message().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const char* rom_arg = nullptr;
  const char* size_arg = nullptr;
  std::string mods = "none";
  bool in_game = false;
  std::string config_arg, mods_dir_arg, pick, keybinds_arg, platform = "SUPER NINTENDO", offers, bios_name, setup;
  std::string netplay, netplay_scenario, netplay_log = "netplay.calls";
  std::vector<std::string> devices;
  int players = 2;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--setup=", 8) == 0)
      setup = argv[i] + 8;
    else if (strncmp(argv[i], "--netplay=", 10) == 0)
      netplay = argv[i] + 10;
    else if (strncmp(argv[i], "--netplay-scenario=", 19) == 0)
      netplay_scenario = argv[i] + 19;
    else if (strncmp(argv[i], "--netplay-log=", 14) == 0)
      netplay_log = argv[i] + 14;
    else if (strncmp(argv[i], "--pick=", 7) == 0)
      pick = argv[i] + 7;
    else if (strncmp(argv[i], "--keybinds=", 11) == 0)
      keybinds_arg = argv[i] + 11;
    else if (strncmp(argv[i], "--platform=", 11) == 0)
      platform = argv[i] + 11;
    else if (strncmp(argv[i], "--offer=", 8) == 0)
      offers = offers.empty() ? std::string(argv[i] + 8) : offers + "," + (argv[i] + 8);
    else if (strncmp(argv[i], "--players=", 10) == 0)
      players = atoi(argv[i] + 10);
    else if (strncmp(argv[i], "--audio-device=", 15) == 0)
      devices.emplace_back(argv[i] + 15);
    else if (strncmp(argv[i], "--bios-name=", 12) == 0)
      bios_name = argv[i] + 12;
    else if (strncmp(argv[i], "--mods=", 7) == 0)
      mods = argv[i] + 7;
    else if (strncmp(argv[i], "--mods-dir=", 11) == 0)
      mods_dir_arg = argv[i] + 11;
    else if (strncmp(argv[i], "--config=", 9) == 0)
      config_arg = argv[i] + 9;
    else if (strcmp(argv[i], "--in-game") == 0)
      in_game = true;
    else if (!rom_arg)
      rom_arg = argv[i];
    else
      size_arg = argv[i];
  }
  const bool pick_ok = pick.empty() || pick == "open" || pick == "save" || pick == "folder";
  const bool setup_ok =
      setup.empty() || setup == "snes" || setup == "psx" || setup == "psx1" || setup == "toolchain";
  const bool netplay_ok = netplay.empty() || netplay == "offer" || netplay == "user" || netplay == "full";
  if (!rom_arg || !pick_ok || !setup_ok || !netplay_ok || (mods != "none" && mods != "fake" && mods != "fail" && mods != "real")) {
    fprintf(stderr,
            "usage: %s ROM [WIDTHxHEIGHT] [--mods=none|fake|fail|real] [--mods-dir=PATH] [--in-game] [--config=PATH] "
            "[--keybinds=PATH] [--pick=open|save|folder] [--platform=NAME] [--offer=NAME,...] [--players=N] "
            "[--audio-device=NAME]... [--bios-name=NAME] [--setup=snes|psx|psx1|toolchain] "
            "[--netplay=offer|user|full] [--netplay-scenario=PATH] [--netplay-log=PATH]\n",
            argv[0]);
    return kBadUse;
  }
  std::ifstream in(rom_arg, std::ios::binary);
  if (!in) {
    fprintf(stderr, "launcher_demo: cannot read %s\n", rom_arg);
    return kBadUse;
  }
  std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int width = 1100, height = 880;
  if (size_arg && (sscanf(size_arg, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)) {
    fprintf(stderr, "launcher_demo: bad size %s\n", size_arg);
    return kBadUse;
  }

  char dir[] = "/tmp/launcher_demo.XXXXXX";
  if (!mkdtemp(dir)) {
    perror("launcher_demo: mkdtemp");
    return kBadUse;
  }
  const std::string config_path = config_arg.empty() ? std::string(dir) + "/config.ini" : config_arg;
  const std::string keybinds_path = keybinds_arg.empty() ? std::string(dir) + "/keybinds.ini" : keybinds_arg;
  static uint8_t sha256[1][32];
  sha256_compute(rom.data(), rom.size(), sha256[0]);
  char sha256_hex[65];
  for (int i = 0; i < 32; ++i) snprintf(sha256_hex + 2 * i, 3, "%02x", sha256[0][i]);

  RecompLauncherCModProvider fake{};
  const RecompLauncherCModProvider* provider = nullptr;
  if (mods == "fake" || mods == "fail") {
    fake.commit = mods == "fake" ? FakeCommit : FailingCommit;
    fake.error = FakeError;
    provider = &fake;
  } else if (mods == "real") {
    const std::string mods_dir = mods_dir_arg.empty() ? std::string(dir) + "/mods" : mods_dir_arg;
    if (snes_mod_runtime_initialize_c(mods_dir.c_str(), "cyclovane-usa", sha256_hex))
      provider = snes_mod_runtime_launcher_provider_c();
    else
      fprintf(stderr, "launcher_demo: mods unavailable: %s\n", snes_mod_runtime_last_error_c());
  }

  LauncherConfig config{};
  config.title = "Cyclovane";
  config.subtitle = "(USA)";
  config.platform_name = platform.c_str();
  config.platform_id = "snes";
  config.media_noun = "ROM";
  config.config_path = config_path.c_str();
  config.keybinds_path = keybinds_path.c_str();
  config.expected_crc32 = crc32_compute(rom.data(), rom.size());
  config.check_crc32 = 1;
  config.expected_sha256 = sha256;
  config.expected_sha256_count = 1;
  config.player_count = players;
  // The desktop host's renderer list: its first two entries and one SDL
  // driver.
  static const char* const kRendererIds[] = {"auto", "opengl", "software"};
  static const char* const kRendererLabels[] = {"Auto", "OpenGL", "Software"};
  config.renderer_ids = kRendererIds;
  config.renderer_labels = kRendererLabels;
  config.renderer_count = 3;
  config.offers_renderer_choice = 1;
  config.offers_vsync = 1;
  config.offers_frame_blend = 1;
  config.offers_run_ahead = 1;
  config.mod_provider = provider;
  config.in_game = in_game ? 1 : 0;
  if (!offers.empty() && !ApplyOffers(config, offers)) {
    RemoveTree(dir);
    return kBadUse;
  }
  // A host with shortcut keys: two actions and a fast-forward range.
  static const char* const kAssistNames[] = {"Fast-forward", "Rewind"};
  if (config.host_bindings || config.offers_assist_tools) {
    config.assist_names = kAssistNames;
    config.assist_count = 2;
    config.assist_binding_count = 2;
    config.fast_forward_min = 2;
    config.fast_forward_max = 8;
  }
  std::vector<const char*> device_names;
  for (const std::string& d : devices) device_names.push_back(d.c_str());
  config.audio_devices = device_names.empty() ? nullptr : device_names.data();
  config.audio_device_count = int32_t(device_names.size());
  config.bios_builtin_label = bios_name.empty() ? nullptr : bios_name.c_str();
  if (!setup.empty()) {
    config.setup_wizard = 1;
    config.prepare_uses_game_file = 1;
  }
  if (setup == "toolchain") {
    config.toolchain_required = 1;
    config.toolchain_probe = NoToolchain;
    config.toolchain_ensure = FakeToolchain;
  } else if (setup == "psx" || setup == "psx1") {
    config.platform_name = "PLAYSTATION";
    config.platform_id = "psx";
    config.media_noun = "disc image";
    config.check_crc32 = 0;
    config.expected_sha256_count = 0;
    config.uses_bios = 1;
    config.bios_probe_simple = FakeBiosProbe;
    config.identify_disc = FakeIdentify;
    config.discs = setup == "psx" ? kSagaDiscs : nullptr;
    config.disc_count = setup == "psx" ? 3 : 0;
    static const std::string warning = "WARNING: " + std::string(400, 'w');
    if (setup == "psx1") config.prepare_progress_text = warning.c_str();
    config.build_step_required = 1;
    config.prepare_disc_progress = FakePrepareDisc;
  }

  // Online play: offered with no table, a table of only its user, or the
  // stand-in client.
  static RecompLauncherCNetplayCallbacks netplay_table{};
  if (!netplay.empty()) {
    config.offers_netplay = 1;
    if (netplay == "full") {
      if (!netplay_scenario.empty() && !demo_netplay::ReadScenario(netplay_scenario)) {
        fprintf(stderr, "launcher_demo: cannot read %s\n", netplay_scenario.c_str());
        RemoveTree(dir);
        return kBadUse;
      }
      demo_netplay::g.log = fopen(netplay_log.c_str(), "w");
      netplay_table = demo_netplay::FullTable();
      config.netplay = &netplay_table;
    } else if (netplay == "user") {
      netplay_table = demo_netplay::UserOnlyTable();
      config.netplay = &netplay_table;
    }
  }

  // The window opens at the size remembered beside config.ini.
  if (size_arg) {
    char size_path[1024];
    if (launcher_window_size_path(config_path.c_str(), size_path, sizeof size_path))
      launcher_window_size_write(size_path, width, height);
  }

  if (!pick.empty()) {
    PickRequest r;
    r.kind = pick == "save" ? PickKind::SaveFile : pick == "folder" ? PickKind::Folder : PickKind::OpenFile;
    r.title = "Demo pick";
    r.on_done = [](const char* path) {
      if (path)
        fprintf(stderr, "[demo] picked [%s]\n", path);
      else
        fprintf(stderr, "[demo] picked (null)\n");
    };
    ui_pick(nullptr, std::move(r));
  }

  auto settings = std::make_unique<LauncherSettings>();
  char out_rom[1024] = "";
  const int result = recomp_launcher_run_window("Cyclovane — Launcher", settings.get(), &config, nullptr,
                                                setup.empty() ? rom_arg : nullptr, out_rom, sizeof out_rom);
  fprintf(stderr, "[demo] result %d rom [%s]\n", result, out_rom);
  if (config.assist_count > 0)
    fprintf(stderr, "[demo] assist keys %d %d pads %d %d\n", settings->assist_keys[0], settings->assist_keys[1],
            settings->assist_pads[0], settings->assist_pads[1]);
  if (demo_netplay::g.log) fclose(demo_netplay::g.log);
  RemoveTree(dir);
  return result;
}
