// The launcher bridge (launcher/bridge.h) and the host's two
// launcher entries (host/launcher.h).
//
// Index:
// [SECTION] State and small helpers
// [SECTION] Seed
// [SECTION] Commit
// [SECTION] Live settings
// [SECTION] Start-up launcher
// [SECTION] In-game launcher and the restart decision
#include "launcher/bridge.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/host_services.h"
#include "base/util.h"
#include "host/host_audio.h"
#include "host/host_commands.h"
#include "host/host_input.h"
#include "host/host_main.h"
#include "host/host_paths.h"
#include "host/host_present.h"
#include "host/host_shutdown.h"
#include "host/key_map.h"
#include "host/keybinds.h"
#include "host/launcher.h"
#include "host/opengl.h"
#include "host/output.h"
#include "host/snes_rewind.h"
#include "host/snes_runahead.h"
#include "host/vyx_config.h"
#include "launcher/config/config.h"
#include "launcher/config/ini.h"
#include "launcher/shell/launcher_ng_capi.h"
#include "launcher/config/settings.h"
#include "mods/mod_runtime.h"
#include "runtime/save_ram.h"
#include "snes/snes_other.h"

//-----------------------------------------------------------------------------
// [SECTION] State and small helpers
//-----------------------------------------------------------------------------

namespace {

// What the bridge keeps between a seed and the commit after it.
struct BridgeState {
  // Replaceable through `launcher_bridge_set_window`; never null, so both entries call it
  // unchecked.
  LauncherWindowFn window = recomp_launcher_run_window;
  // Texts and lists the seeded configuration points to.
  char subtitle[64];
  char keybinds_path[512];
  const char* renderer_ids[kRendererListMax];
  // The shader path g_config.shader points to after a commit.
  char shader[512];
  // The configuration the last seed handed the window: its offers_* rows
  // gate what a commit writes.
  LauncherConfig seeded;
  // Until the first seed, `GateConfig` falls back to the standard offers.
  bool has_seed = false;
} s_bridge;

const char* PathOrDefault(const char* config_path) { return config_path && *config_path ? config_path : "config.ini"; }

// `text` into out[size] when it fits whole; false (out untouched) otherwise.
bool Copy(char* out, size_t size, const char* text) {
  const size_t n = strlen(text);
  // Equality fails too, since the terminator needs a byte; a `size` of 0 always fails.
  if (n >= size) return false;
  memcpy(out, text, n + 1);
  return true;
}

// Rewind counts as present only when the game descriptor asks for it. The seed, the commit, the
// offers and the live update all ask here, so they agree.
bool RewindKeys() { return g_host->game && g_host->game->rewind_keys; }

// Launcher code 1 on, 2 off, 3 adaptive from [Graphics] VSync 1, 0, 2.
int32_t VSyncCode(uint8_t vsync) { return vsync == 0 ? 2 : vsync == 2 ? 3 : 1; }
// Inverse of `VSyncCode`; codes other than 2 and 3 count as on.
uint8_t VSyncSetting(int32_t code) { return code == 2 ? 0 : code == 3 ? 2 : 1; }

// Percent (to the nearest whole) of the axis dead zone and back.
int32_t DeadzonePercent(int32_t axis) { return int32_t((int64_t(axis) * 100 + 16383) / 32767); }
// Whole percents from 0 to 100 survive the round trip: 25 becomes 8192, and 8192 reads back as 25.
int32_t DeadzoneAxis(int32_t percent) { return int32_t((int64_t(percent) * 32767 + 50) / 100); }

}  // namespace

void launcher_bridge_set_window(LauncherWindowFn window) {
  // Null restores the real launcher window.
  s_bridge.window = window ? window : recomp_launcher_run_window;
}

//-----------------------------------------------------------------------------
// [SECTION] Seed
//-----------------------------------------------------------------------------

namespace {

// The launcher's member of a settings row: the launcher's own row of that
// name (launcher/config/settings.h), `suffix` appended ("P2").
const LauncherSettingRow* LauncherRowOf(const ConfigKey& k, const char* suffix = "") {
  // The launcher's key name may differ from the one in the file, so the match uses `k.launcher`. A
  // "P2" suffix finds the second player's row of a setting that the configuration holds once.
  char name[64];
  snprintf(name, sizeof name, "%s%s", k.launcher, suffix);
  for (const LauncherSettingRow& row : kSettings)
    if (StringEqualsNoCase(row.section, ConfigSectionName(k.section)) && StringEqualsNoCase(row.key, name)) return &row;
  // Callers treat null as a setting the launcher does not have and skip it.
  return nullptr;
}

int32_t* IntMember(LauncherSettings* s, const LauncherSettingRow& row) {
  // The row's offset is trusted without a type check: the row must describe an `int32_t` member of
  // `LauncherSettings`.
  return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(s) + row.offset);
}
const int32_t* IntMember(const LauncherSettings* s, const LauncherSettingRow& row) {
  return reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(s) + row.offset);
}
// The row's `capacity` is the size of this buffer, and writers have to respect it.
char* TextMember(LauncherSettings* s, const LauncherSettingRow& row) { return reinterpret_cast<char*>(s) + row.offset; }
const char* TextMember(const LauncherSettings* s, const LauncherSettingRow& row) {
  return reinterpret_cast<const char*>(s) + row.offset;
}

// Player 0 or 1 of a [Controller] SourcePn row, and its [GamepadMap] switch.
int PlayerOf(const ConfigKey& k) { return k.key[strlen(k.key) - 1] == '2' ? 1 : 0; }
// The lookup is by name and can give null, which callers check.
const ConfigKey* GamepadSwitchOf(int player) {
  return ConfigFindKey(kSectionGamepadMap, player ? "EnableGamepad2" : "EnableGamepad1");
}

// Used by both seed and commit, so a row that was not filled in is not written back as a zero
// either.
bool Seeded(const ConfigKey& k) {
  return k.launcher_form != kLauncherNone && (k.launcher_gate != kLauncherWithRewindKeys || RewindKeys());
}

// The settings block as g_config says it (members outside the table zero).
void SeedSettings(LauncherSettings* s) {
  // Rows skipped below stay zero, so two blocks seeded from the same configuration hold the same
  // values and can be compared.
  memset(s, 0, sizeof *s);
  const Config& c = g_config;
  for (int i = 0; i < kConfigKeyCount; i++) {
    const ConfigKey& k = kConfigKeys[i];
    if (!Seeded(k)) continue;
    const LauncherSettingRow* row = LauncherRowOf(k);
    if (!row) continue;
    // For text rows this pointer is only formed, not used; their cases go through `TextMember`.
    int32_t* member = IntMember(s, *row);
    const int32_t v = int32_t(ConfigLoadInt(k, c));
    switch (k.launcher_form) {
      case kLauncherNone: break;
      case kLauncherFlag:
      case kLauncherInt:
      case kLauncherIntOrZero:
      case kLauncherIntOrKept:
      case kLauncherIntClamped: *member = v; break;
      // A stored scale of 0 is shown as 2. The commit's before and after blocks both get this
      // mapping, so it does not count as a change on its own.
      case kLauncherWindowScale: *member = v ? v : 2; break;
      // Only the upper bound is tested; larger values show as choice 0.
      case kLauncherAspect: *member = v > k.hi ? 0 : v; break;
      case kLauncherVSyncCode: *member = VSyncCode(uint8_t(v)); break;
      case kLauncherPercentOfAxis:
        *member = DeadzonePercent(v);
        // The configuration has a single dead zone, so both players' members show it.
        if (const LauncherSettingRow* p2 = LauncherRowOf(k, "P2")) *IntMember(s, *p2) = *member;
        break;
      case kLauncherPlayerSource: {
        // A source the file names; else the gamepad switch decides.
        const int player = PlayerOf(k);
        // With no source named in the file, an enabled gamepad switch gives 2, the value the
        // commit ties to that switch. Otherwise player 0 gets 1 and player 1 gets 0.
        const ConfigKey* pad = GamepadSwitchOf(player);
        *member = ConfigHasPlayerSource(player) ? v : pad && ConfigLoadInt(*pad, c) ? 2 : player == 0 ? 1 : 0;
        break;
      }
      case kLauncherRendererIndex: {
        // The index and its id ("auto" and kin, as the renderer choice
        // reads an empty [Graphics] Renderer).
        char* text = TextMember(s, *row);
        // Sets the index through its named member, because the row itself describes the id text.
        s->renderer_index = RendererChoice();
        // `strnlen` keeps the read inside the array even when the name fills it without a
        // terminator.
        if (c.renderer[0])
          snprintf(text, size_t(row->capacity), "%.*s", int(strnlen(c.renderer, sizeof c.renderer)), c.renderer);
        else snprintf(text, size_t(row->capacity), "%s", g_renderer_id[s->renderer_index]);
        break;
      }
      case kLauncherShaderPath:
        snprintf(TextMember(s, *row), size_t(row->capacity), "%s", c.shader ? c.shader : "");
        break;
    }
  }
}

void SetOffers(LauncherConfig* config) {
  config->offers_renderer_choice = 1;
  config->offers_vsync = 1;
  config->offers_frame_blend = 1;
  config->offers_run_ahead = 1;
  // Follows the same test that decides whether the rewind rows are seeded.
  config->offers_rewind = RewindKeys() ? 1 : 0;
  config->offers_shaders = 0;         // the descriptor offers no shaders
  config->offers_display_aspect = 0;  // nor the aspect choice
  config->offers_msu1 = 0;
}

// The battery save RAM of the ROM at `path`, as the machine would give it.
int64_t RomSaveRamSize(const char* path) {
  // Gives -1 when there is no path or the file cannot be read, which sets that apart from a
  // cartridge with 0 bytes of save RAM. The loaded image belongs to this function and is freed
  // before returning.
  size_t size = 0;
  uint8_t* image = path && path[0] ? ReadWholeFile(path, &size) : nullptr;
  if (!image) return -1;
  const int64_t bytes = snes_rom_save_ram_size(image, size);
  free(image);
  return bytes;
}

// The gates of the config.ini rows as the last seed offered them.
LauncherConfig GateConfig() {
  // A copy whose pointers still refer to the bridge's and the host's storage.
  LauncherConfig config{};
  if (s_bridge.has_seed) config = s_bridge.seeded;
  else SetOffers(&config);
  // Set on both paths: without a seed nothing else fills it, and after one the game's hook may
  // have changed it.
  config.platform_name = "SUPER NINTENDO";
  return config;
}

// The aspect row: the built-in aspect list or the descriptor's own.
bool OffersAspectChoice(const LauncherConfig& gates) {
  return gates.offers_display_aspect != 0 || gates.aspect_choice_count > 0;
}

}  // namespace

// Either output may be null and is then skipped. The configuration borrows its subtitle, renderer
// ids and key binding path from `s_bridge`, so it is valid only until the next seed overwrites
// them.
void LauncherSeed(LauncherSettings* settings, LauncherConfig* config, const char* config_path, int in_game) {
  if (settings) SeedSettings(settings);
  if (!config) return;
  *config = LauncherConfig{};
  const GameDescriptor* game = g_host->game;
  const LauncherHostFacts& facts = g_host->launcher_facts;
  config->title = game ? game->display_name : nullptr;
  // Cleared first, so a game without a region does not show the text of an earlier seed.
  s_bridge.subtitle[0] = 0;
  if (game && game->region && *game->region)
    snprintf(s_bridge.subtitle, sizeof s_bridge.subtitle, "(%s)", game->region);
  config->subtitle = s_bridge.subtitle[0] ? s_bridge.subtitle : nullptr;
  config->expected_crc32 = facts.rom_crc32;
  // The checksum is handed over regardless, but compared only when the host vouches for the ROM
  // identity; the SHA-256 below depends on the same flag.
  config->check_crc32 = facts.rom_identity_ok ? 1 : 0;
  if (facts.rom_identity_ok && facts.rom_sha256) {
    // The window expects an array of 32-byte digests; this presents the single digest as an array
    // of one.
    config->expected_sha256 = reinterpret_cast<const uint8_t(*)[32]>(facts.rom_sha256);
    config->expected_sha256_count = 1;
  }
  // Missing descriptors and counts below 2 both give one player.
  config->player_count = game && game->max_players > 1 ? game->max_players : 1;
  config->platform_name = "SUPER NINTENDO";
  config->platform_id = "snes";
  config->media_noun = "ROM";
  // Withheld while a game is running; only the start-up launcher gets the save file's path.
  config->save_ram_path = !in_game && game ? game->sram_path : nullptr;
  config->save_ram_size = RomSaveRamSize;
  config->config_path = PathOrDefault(config_path);
  SetOffers(config);
  // Has to come before the loop, which reads the renderer count and ids.
  RendererEnumerate();
  // `g_renderer_count` must not exceed `kRendererListMax`, the size of the array filled here.
  for (int i = 0; i < g_renderer_count; i++) s_bridge.renderer_ids[i] = g_renderer_id[i];
  config->renderer_labels = g_renderer_label_ptr;
  config->renderer_ids = s_bridge.renderer_ids;
  config->renderer_count = g_renderer_count;
  // The game's own provider wins; the shared mod runtime steps in only when it is ready. With
  // neither, the provider stays null.
  const RecompLauncherCModProvider* provider = game && game->launcher_provider ? game->launcher_provider() : nullptr;
  if (!provider && facts.mods_ready) provider = snes_mod_runtime_launcher_provider_c();
  config->mod_provider = provider;
  config->in_game = in_game ? 1 : 0;
  config->in_game_launcher_available = game && game->ingame_launcher ? 1 : 0;
  if (!keybinds_default_path(s_bridge.keybinds_path, sizeof s_bridge.keybinds_path)) s_bridge.keybinds_path[0] = 0;
  config->keybinds_path = s_bridge.keybinds_path[0] ? s_bridge.keybinds_path : nullptr;
  // Runs after the defaults, so the game can override them, and before the copy below, so the
  // commit sees the same offers as the window.
  if (game && game->launcher_configure) game->launcher_configure(config);
  s_bridge.seeded = *config;
  s_bridge.has_seed = true;
}

//-----------------------------------------------------------------------------
// [SECTION] Commit
//-----------------------------------------------------------------------------

void LauncherCommit(const LauncherSettings* settings, const char* config_path) {
  if (!settings) return;
  const LauncherConfig gates = GateConfig();
  // Taken before the loop changes `g_config`. The file edits come from comparing this block with
  // one seeded the same way afterwards, so conversions and rounding cancel out.
  auto before = std::make_unique<LauncherSettings>();
  SeedSettings(before.get());

  Config& c = g_config;
  const LauncherSettings& s = *settings;
  // Stays -1 when no renderer row was processed, and nothing is applied then.
  int renderer = -1;
  for (int i = 0; i < kConfigKeyCount; i++) {
    const ConfigKey& k = kConfigKeys[i];
    if (!Seeded(k)) continue;
    // Rows the window did not offer are skipped, so the configuration keeps its own value for
    // them.
    if (k.launcher_gate == kLauncherIfAspectOffered && !OffersAspectChoice(gates)) continue;
    if (k.launcher_gate == kLauncherIfShadersOffered && !gates.offers_shaders) continue;
    const LauncherSettingRow* row = LauncherRowOf(k);
    if (!row) continue;
    // For text rows this is just the start of the text, and their cases ignore it.
    const int32_t v = *IntMember(&s, *row);
    const bool in_range = v >= k.lo && v <= k.hi;
    switch (k.launcher_form) {
      case kLauncherNone: break;
      case kLauncherFlag: ConfigStoreInt(k, &c, v ? 1 : 0); break;
      case kLauncherInt: ConfigStoreInt(k, &c, v); break;
      case kLauncherIntOrZero:
      case kLauncherWindowScale:
      // These three forms turn an out-of-range value into 0, while the next one keeps the old
      // setting.
      case kLauncherAspect: ConfigStoreInt(k, &c, in_range ? v : 0); break;
      case kLauncherIntOrKept:
        if (in_range) ConfigStoreInt(k, &c, v);
        break;
      case kLauncherIntClamped: ConfigStoreInt(k, &c, v < k.lo ? k.lo : v > k.hi ? k.hi : v); break;
      case kLauncherVSyncCode: ConfigStoreInt(k, &c, VSyncSetting(v)); break;
      // The row's limits are percents here, so the clamp must come before the conversion to axis
      // units.
      case kLauncherPercentOfAxis: ConfigStoreInt(k, &c, DeadzoneAxis(v < k.lo ? k.lo : v > k.hi ? k.hi : v)); break;
      case kLauncherPlayerSource: {
        const int32_t source = in_range ? v : 0;
        ConfigStoreInt(k, &c, source);
        // Keeps the gamepad switch in step with the source: 2 turns it on, and any other source
        // turns it off.
        if (const ConfigKey* pad = GamepadSwitchOf(PlayerOf(k))) ConfigStoreInt(*pad, &c, source == 2);
        break;
      }
      // Only noted here; it is applied once the other rows are stored.
      case kLauncherRendererIndex: renderer = s.renderer_index; break;
      case kLauncherShaderPath: {
        const char* text = TextMember(&s, *row);
        const size_t n = strnlen(text, size_t(row->capacity));
        // The configuration keeps a pointer to this text, so it lives in the bridge and not in the
        // caller's block, which is gone after the commit. An empty path becomes null.
        snprintf(s_bridge.shader, sizeof s_bridge.shader, "%.*s", int(n), text);
        c.shader = s_bridge.shader[0] ? s_bridge.shader : nullptr;
        break;
      }
    }
  }
  HostAudioSetVolume(c.volume);
  // Comes before the second seed, which reads the renderer choice back for the comparison.
  if (renderer >= 0) RendererApply(renderer);

  // config.ini: the rows whose value the commit changed, in one rewrite.
  auto after = std::make_unique<LauncherSettings>();
  SeedSettings(after.get());
  // Seeding copies player 1's dead zone to player 2, so without this line a change for player 1
  // would also look like one for player 2.
  after->player_deadzone[1] = before->player_deadzone[1];  // DeadzoneP2 is not read back
  std::vector<LauncherIniEdit> edits = launcher_settings_changes(after.get(), before.get(), &gates);
  // Compared in percent but written in axis units. A file value of 8000 shows as 24; committing 24
  // unchanged stores 7864 in memory and leaves the file alone.
  if (after->player_deadzone[0] != before->player_deadzone[0])
    edits.push_back({"GamepadMap", "GamepadDeadzone", std::to_string(c.gamepad_deadzone)});
  const char* path = PathOrDefault(config_path);
  // An unchanged commit does not touch the file.
  if (!edits.empty()) launcher_ini_kv_write_all(path, edits.data(), edits.size());
  // The key and gamepad maps are read again only after the rewrite, so they see the new contents.
  ConfigReloadKeyMap(config_path);
  ConfigReloadGamepadMap(config_path);
}

//-----------------------------------------------------------------------------
// [SECTION] Live settings
//-----------------------------------------------------------------------------

void ApplyLiveSettings(const Config* before) {
  if (!before) return;
  const Config& c = g_config;
  const Config& b = *before;
  if (c.fullscreen != b.fullscreen) HostSetFullscreen(*g_host, c.fullscreen != 0);
  // An explicit window size takes precedence over the scale, so scale changes are ignored then.
  const bool fixed_size = c.window_width > 0 && c.window_height > 0;
  const bool geometry =
      c.window_scale != b.window_scale || c.display_aspect != b.display_aspect || c.fullscreen != b.fullscreen;
  if (!fixed_size && !(g_host->win_flags & SDL_WINDOW_FULLSCREEN) && geometry && c.window_scale) {
    // Capped at 10; a scale of 0 does not get here.
    g_host->frame.current_window_scale = c.window_scale > 10 ? 10 : c.window_scale;
    ChangeWindowScale(*g_host, 0);
  }
  // Done without comparing, as is the renderer call below; that call is optional and may be null.
  velkor_opengl_set_vsync(OutputVsyncRequest());
  if (g_host->renderer_funcs.Reconfigure) g_host->renderer_funcs.Reconfigure();
  if (c.frame_blend != b.frame_blend) FrameBlendConfigure(g_host->frame);
  if (c.run_ahead != b.run_ahead) snes_runahead_set_frames(c.run_ahead);
  if (RewindKeys() && (c.rewind_enabled != b.rewind_enabled || c.rewind_depth != b.rewind_depth ||
                       c.rewind_interval != b.rewind_interval)) {
    // The new defaults go in before the shutdown and configure pair, and only for games with
    // rewind.
    snes_rewind_set_defaults(c.rewind_enabled, c.rewind_depth, c.rewind_interval);
    snes_rewind_shutdown();
    snes_rewind_configure();
  }
  // Key bindings have a file of their own and are not part of `Config`, so there is nothing to
  // compare and they are loaded each time.
  keybinds_init(g_host->program_path);
  if (c.source_p1 != b.source_p1 || c.source_p2 != b.source_p2 || c.enable_gamepad1 != b.enable_gamepad1 ||
      c.enable_gamepad2 != b.enable_gamepad2) {
    // The slots are cleared before the gamepads are opened again, so they are assigned under the
    // new sources.
    HostInputResetSlots(g_host->input, true);
    OpenAllGamepads(*g_host);
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Start-up launcher
//-----------------------------------------------------------------------------

int velkor_launcher_run_startup(const char* config_path, const char* offered_rom, char* rom_out, size_t size) {
  // Callers find an empty string when no ROM was picked.
  if (rom_out && size) rom_out[0] = 0;
  auto settings = std::make_unique<LauncherSettings>();
  LauncherConfig config;
  LauncherSeed(settings.get(), &config, config_path, 0);
  const int action = s_bridge.window(g_host->launcher_title, settings.get(), &config, ".", offered_rom, rom_out, size);
  // Quitting also keeps the changed settings; only a window that never opened skips the commit.
  if (action != kLauncherNoWindow) LauncherCommit(settings.get(), config_path);
  // The window hands back the path as it was offered, which can be relative
  // to the working directory (the default ROM file); the host remembers it
  // in rom.cfg beside the executable, which must name it from anywhere.
  char absolute[1024];
  // Paths that already start with a slash are left alone. If the absolute form cannot be built or
  // does not fit, `rom_out` keeps the relative path.
  if (action == kLauncherPlay && rom_out && rom_out[0] && rom_out[0] != '/' &&
      velkor_abspath(rom_out, absolute, sizeof absolute))
    Copy(rom_out, size, absolute);
  return action;
}

//-----------------------------------------------------------------------------
// [SECTION] In-game launcher and the restart decision
//-----------------------------------------------------------------------------

namespace {

// A file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const char* path) {
  FILE* f = path && *path ? fopen(path, "rb") : nullptr;
  if (!f) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  // Checked before closing, while the stream is still valid; a partial read counts as unreadable.
  const bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) return std::nullopt;
  return bytes;
}

// Two ROM files are the same when both can be read and hold the same bytes.
bool SameRomFile(const char* a, const char* b) {
  const std::optional<std::string> bytes = ReadFileBytes(a);
  // The first test is needed because two empty optionals compare equal, which would make two
  // unreadable files the same ROM.
  return bytes && bytes == ReadFileBytes(b);
}

// Clears the switches under both the common and the game's own prefix, in this process's
// environment, which a restarted program can inherit.
void RemoveSelfTestSwitches() {
  static const char* const kNames[] = {"INGAME_LAUNCHER_SELFTEST", "INGAME_LAUNCHER_SELFTEST_RESTART"};
  for (const char* name : kNames) {
    char key[160];
    snprintf(key, sizeof key, "VELKOR_%s", name);
    unsetenv(key);
    if (g_host->game && g_host->game->env_prefix && *g_host->game->env_prefix) {
      snprintf(key, sizeof key, "%s_%s", g_host->game->env_prefix, name);
      unsetenv(key);
    }
  }
}

// After play: true when a restart was requested; otherwise the settings
// were applied live.
bool DecideAfterPlay(const Config& before, const char* picked, const std::optional<std::string>& mods_before) {
  const char* running = g_host->rom_path ? g_host->rom_path : "";
  // The cheap tests come first, and file contents are read only when the paths differ. The same
  // ROM under another path needs no restart; a file that cannot be read counts as different.
  const bool other_rom = *picked && *running && strcmp(picked, running) != 0 && !SameRomFile(picked, running);
  const char* mods_path = g_host->launcher_facts.mod_state_path;
  // The first reason found is the one reported: the ROM, then the settings, then the mods.
  const char* reason = nullptr;
  if (other_rom) reason = "a different ROM";
  // The settings a running game cannot take, in the order they are named.
  for (int r = kRestartAudioOutput; r < kRestartReasonCount && !reason; r++)
    for (int i = 0; i < kConfigKeyCount && !reason; i++)
      if (kConfigKeys[i].restart == r && !ConfigSameValue(kConfigKeys[i], g_config, before))
        reason = ConfigRestartReason(ConfigRestart(r));
  // Compares optionals, so a state file that appeared or vanished during the launcher counts as a
  // change too.
  if (!reason && mods_path && *mods_path && ReadFileBytes(mods_path) != mods_before) reason = "the mods";

  // The restart switch forces the path below even when nothing changed.
  if (!reason && !HostGetenv("INGAME_LAUNCHER_SELFTEST_RESTART")) {
    ApplyLiveSettings(&before);
    host_report_breadcrumb("in-game launcher CLOSED - settings applied, guest resuming");
    if (HostGetenv("INGAME_LAUNCHER_SELFTEST")) ScreenshotCommand();
    return false;
  }
  if (!reason) reason = "the self-test";
  // The self-test switches open the launcher once: a restarted program that
  // kept them would open it again and, with the same changes made, restart
  // again without end.
  RemoveSelfTestSwitches();

  HostRelaunch relaunch{};
  if (other_rom) {
    // No snapshot goes along, because the saved state would belong to the old ROM. A path too long
    // for the field falls through to the live update at the end.
    if (Copy(relaunch.rom_path, sizeof relaunch.rom_path, picked)) {
      relaunch.requested = 1;
      g_relaunch = relaunch;
      host_report_breadcrumb("in-game launcher: %s changed, which a running game cannot take; restarting%s", reason,
                             "");
      return true;
    }
  } else {
    char snapshot[1024];
    // The order matters: the snapshot is written last, only once both paths are known to fit, and
    // `g_relaunch` is filled only after it succeeded.
    if (Copy(relaunch.rom_path, sizeof relaunch.rom_path, *picked ? picked : running) &&
        velkor_abspath("saves/resume.sav", snapshot, sizeof snapshot) &&
        Copy(relaunch.snapshot_path, sizeof relaunch.snapshot_path, snapshot) && RtlSaveSnapshot(snapshot)) {
      relaunch.requested = 1;
      relaunch.has_snapshot = 1;
      g_relaunch = relaunch;
      host_report_breadcrumb("in-game launcher: %s changed, which a running game cannot take; restarting%s", reason,
                             " from this moment");
      return true;
    }
  }
  host_report_breadcrumb(
      "in-game launcher: %s changed but the game could not be saved to restart; it applies next time the game starts",
      reason);
  // Without a restart the game goes on, so whatever can change while it runs is still applied.
  ApplyLiveSettings(&before);
  return false;
}

}  // namespace

int velkor_ingame_launcher_run() {
  host_report_breadcrumb("in-game launcher OPEN - guest frozen until RESUME (or closing the launcher window)");
  // Copied before the commit; both the restart decision and the live update compare against it.
  const Config before = g_config;
  const char* mods_path = g_host->launcher_facts.mod_state_path;
  // Read before the window opens, because mods can be switched in there. It stays empty when there
  // is no state file.
  const std::optional<std::string> mods_before =
      mods_path && *mods_path ? ReadFileBytes(mods_path) : std::optional<std::string>();
  g_host->turbo = 0;
  g_host->overlay_modal = 1;
  HostAudioPause(true);

  if (g_host->window) SDL_HideWindow(g_host->window);
  // Held only around the window, because the running game still uses SDL; it is cleared right
  // after the window returns.
  recomp_launcher_set_preserve_sdl(1);
  auto settings = std::make_unique<LauncherSettings>();
  LauncherConfig config;
  LauncherSeed(settings.get(), &config, g_host->active_config_file, 1);
  char picked[1024] = "";
  // Null when no ROM path is known, so the window is not offered an empty one.
  const char* running = g_host->rom_path && *g_host->rom_path ? g_host->rom_path : nullptr;
  const int action =
      s_bridge.window(g_host->launcher_title, settings.get(), &config, ".", running, picked, sizeof picked);
  recomp_launcher_set_preserve_sdl(0);
  host_report_breadcrumb("in-game launcher: action=%d rom=%s", action, picked[0] ? picked : "(unchanged)");
  if (action != kLauncherNoWindow) LauncherCommit(settings.get(), g_host->active_config_file);

  if (g_host->window) {
    SDL_ShowWindow(g_host->window);
    SDL_RaiseWindow(g_host->window);
  }
  // Drops a quit event left over from closing the launcher window, which the game's own event loop
  // would otherwise take as a request to exit.
  SDL_FlushEvent(SDL_EVENT_QUIT);
  if (g_host->cursor) SDL_ShowCursor();
  else SDL_HideCursor();
  if (g_host->renderer_funcs.Reconfigure) g_host->renderer_funcs.Reconfigure();

  int result = kInGameLauncherResume;
  // Only Play leads to the restart decision. A restart returns at once and leaves the overlay flag
  // set and the audio paused, as the game does not resume here.
  if (action == kLauncherQuit) result = kInGameLauncherQuit;
  else if (action == kLauncherPlay && DecideAfterPlay(before, picked, mods_before)) return kInGameLauncherRestart;

  g_host->overlay_modal = 0;
  HostAudioReset();
  // A game that was paused before the launcher opened stays silent.
  if (!g_host->paused) HostAudioPause(false);
  velkor_desktop_request_clock_reset();
  // Adds the inputs held right now to the release mask, so the press that closed the launcher is
  // not taken as game input; bits already waiting there are kept.
  g_host->input.overlay_release_mask |= g_host->input.input_state | g_host->input.pad_buttons | g_host->input.gamepad[0].stick_dirs;
  return result;
}
