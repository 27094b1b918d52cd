// The launcher bridge: seeding the launcher from the host's settings and the
// game descriptor, committing its settings back into g_config and config.ini,
// and the in-game launcher in whole runs of the program (on doubles of the
// runtime, SDL's dummy drivers) with a scripted launcher in place of the
// window: live settings, the restart decision and the restarted program.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/util.h"
#include "host/host_audio.h"
#include "host/host_input.h"
#include "host/host_main.h"
#include "host/host_present.h"
#include "host/keybinds.h"
#include "host/launcher.h"
#include "host/snes_runahead.h"
#include "host/vyx_config.h"
#include "launcher/bridge.h"
#include "launcher/config/config.h"
#include "launcher/config/settings.h"
#include "mods/mod_runtime.h"
#include "mods/recomp_launcher_mods.h"
#include "tests/host/host_test_util.h"
#include "tests/host/run_doubles.h"

namespace {
// The test descriptor with the real launcher's entries, as the program hands
// them to the host.
GameDescriptor LauncherDescriptor() {
  // Takes the shared test descriptor and fills only the two launcher entries, so everything else
  // matches what the other host tests run on.
  GameDescriptor d = rundouble::TestDescriptor();
  d.launcher_run_startup = velkor_launcher_run_startup;
  d.ingame_launcher_run = velkor_ingame_launcher_run;
  return d;
}
}  // namespace

using hosttest::ChildResult;
using hosttest::CountOf;
using hosttest::ReadFile;
using hosttest::RunInChild;
using hosttest::ScopedEnv;
using hosttest::WriteFile;
namespace fs = hosttest::fs;

namespace {

// ===========================================================================
// Seed and commit, in this process
// ===========================================================================

class BridgeTest : public hosttest::ScratchDirTest {
 protected:
  // Puts the process-wide bridge state into a known form before each test. g_host outlives the
  // fixture, so the game pointer, the launcher facts and the window hook are all set again here
  // rather than taken over from an earlier test.
  void SetUp() override {
    ScratchDirTest::SetUp();
    exe_ = std::make_unique<ScopedEnv>("APPIMAGE", (dir_ / "host_test").string());
    desc_ = LauncherDescriptor();
    desc_.region = "USA";
    // g_host keeps a pointer to the fixture's own descriptor. A test can therefore edit desc_ and
    // call Seed() again, and the change is seen without registering anything anew.
    g_host->game = &desc_;
    g_host->launcher_facts = LauncherHostFacts{};
    launcher_bridge_set_window(nullptr);
    settings_ = std::make_unique<LauncherSettings>();
  }
  // Clears g_host->game first because it points into this fixture, which is about to be destroyed.
  // The environment override is put back before the base class tears down its scratch folder, the
  // reverse of the order in SetUp.
  void TearDown() override {
    g_host->game = nullptr;
    ConfigForgetKeptTexts();
    exe_.reset();
    ScratchDirTest::TearDown();
  }
  // config.ini with `text`, read into g_config, then seeded.
  void Load(const std::string& text, int in_game = 1) {
    // The order matters: seeding takes its values from g_config, so the file has to be written and
    // parsed first.
    WriteFile("config.ini", text);
    ParseConfigFile("config.ini");
    Seed(in_game);
  }
  // Fills both the settings block and the launcher config from the present g_config and g_host. It
  // does not parse config.ini, so a test can change g_config directly and seed again to see the
  // effect.
  void Seed(int in_game = 1) { LauncherSeed(settings_.get(), &config_, "config.ini", in_game); }
  // Carries the settings block back into g_config and into config.ini. Tests check both sides,
  // since a row could reach one and miss the other.
  void Commit() { LauncherCommit(settings_.get(), "config.ini"); }

  GameDescriptor desc_;
  std::unique_ptr<LauncherSettings> settings_;
  LauncherConfig config_{};
  std::unique_ptr<ScopedEnv> exe_;
};

TEST_F(BridgeTest, SeedTranslatesTheHostSettings) {
  // One row per translation: the text of config.ini, the launcher field to look at and the value
  // it must show after seeding.
  struct Case {
    const char* name;
    std::string file;
    std::function<int32_t(const LauncherSettings&)> seeded;
    int32_t expected;
  };
  // The launcher shows the dead zone in percent of the axis range 32767. For example 16384 * 100 /
  // 32767 is just over 50 and shows as 50.
  auto deadzone = [](const LauncherSettings& s) { return s.player_deadzone[0]; };
  auto deadzone2 = [](const LauncherSettings& s) { return s.player_deadzone[1]; };
  // The two sides number VSync differently: the host's 0 (off), 1 (on) and 2 (adaptive) are the
  // launcher's 2, 1 and 3. Copying the number across unchanged would swap meanings.
  auto vsync = [](const LauncherSettings& s) { return s.VSync; };
  auto scale = [](const LauncherSettings& s) { return s.WindowScale; };
  // Without a SourceP1 or SourceP2 row the source is derived from the EnableGamepad flag. On gives
  // 2 for both players, but off gives 1 for player 1 and 0 for player 2. A named source wins over
  // the flag.
  auto p1 = [](const LauncherSettings& s) { return s.player_source[0]; };
  auto p2 = [](const LauncherSettings& s) { return s.player_source[1]; };
  auto audio = [](const LauncherSettings& s) { return s.EnableAudio; };
  const Case cases[] = {
      {"dead zone 3277 is 10 %", "[GamepadMap]\nGamepadDeadzone = 3277\n", deadzone, 10},
      {"dead zone 32767 is 100 %", "[GamepadMap]\nGamepadDeadzone = 32767\n", deadzone, 100},
      {"player 2 shows the same dead zone", "[GamepadMap]\nGamepadDeadzone = 16384\n", deadzone2, 50},
      {"VSync on", "[Graphics]\nVSync = 1\n", vsync, 1},
      {"VSync off", "[Graphics]\nVSync = 0\n", vsync, 2},
      {"VSync adaptive", "[Graphics]\nVSync = adaptive\n", vsync, 3},
      {"window scale 0 shows as 2", "[Graphics]\nWindowScale = 0\n", scale, 2},
      {"window scale 4", "[Graphics]\nWindowScale = 4\n", scale, 4},
      {"P1 from EnableGamepad1 on", "[GamepadMap]\nEnableGamepad1 = true\n", p1, 2},
      {"P1 from EnableGamepad1 off", "[GamepadMap]\nEnableGamepad1 = false\n", p1, 1},
      {"P1 named wins over EnableGamepad1", "[Controller]\nSourceP1 = 1\n[GamepadMap]\nEnableGamepad1 = true\n", p1, 1},
      {"P2 from EnableGamepad2 off", "[GamepadMap]\nEnableGamepad2 = false\n", p2, 0},
      {"P2 from EnableGamepad2 on", "[GamepadMap]\nEnableGamepad2 = true\n", p2, 2},
      {"P2 named", "[Controller]\nSourceP2 = 1\n[GamepadMap]\nEnableGamepad2 = true\n", p2, 1},
      {"audio off", "[Sound]\nEnableAudio = 0\n", audio, 0},
  };
  for (const Case& c : cases) {
    // The same settings block is reused for every row, so each seed also has to overwrite what the
    // previous row left in it.
    Load(c.file);
    EXPECT_EQ(c.seeded(*settings_), c.expected) << c.name;
  }
  Load("");
  // Set in g_config directly, then seeded without a new parse, so the out-of-range value reaches
  // the seeding code itself.
  g_config.display_aspect = 3;
  Seed();
  EXPECT_EQ(settings_->DisplayAspect, 0) << "an aspect above 2 shows as 4:3";
}

TEST_F(BridgeTest, CommitTranslatesBackAndWritesOnlyChangedRowsInOneRewrite) {
  // The text carries trailing spaces, comments and a key the settings do not know (Mystery).
  // Comparing whole files later shows that a commit leaves such lines byte for byte as they were.
  const std::string file =
      "# my settings\n[Graphics]\nWindowScale = 3   \nVSync = adaptive\n# keep me\n[Sound]\nEnableAudio = 0\n"
      "Volume = 40\n[GamepadMap]\nGamepadDeadzone = 3277\nEnableGamepad1 = false\nMystery = 7\n";
  Load(file);
  // A commit of the block just as seeded has to be a full round trip: adaptive goes 2 to 3 and
  // back to 2, and the dead zone goes 3277 to 10 % and back to 3277. If either missed, the file
  // would be rewritten.
  Commit();
  EXPECT_EQ(ReadFile("config.ini"), file) << "nothing changed: the file is left as it was";
  EXPECT_EQ(g_config.enable_audio, 0) << "audio switched off stays off";
  EXPECT_EQ(g_config.vsync, 2);
  EXPECT_EQ(g_config.gamepad_deadzone, 3277);

  // Above the range on purpose: the commit limits it to 100, both in g_config and in the file.
  settings_->Volume = 150;
  settings_->player_deadzone[0] = 100;
  // 20 % would come out near 6553, so the 32767 checked below can only stem from player 1's field.
  settings_->player_deadzone[1] = 20;  // not read back
  settings_->VSync = 2;
  settings_->player_source[0] = 2;
  settings_->player_source[1] = 0;
  settings_->EnableAudio = 5;
  Commit();
  EXPECT_EQ(g_config.volume, 100);
  EXPECT_EQ(g_config.gamepad_deadzone, 32767);
  EXPECT_EQ(g_config.vsync, 0);
  EXPECT_EQ(g_config.enable_audio, 1) << "non-zero reads back as 1";
  // A committed source also sets the older flag beside it: source 2 turns EnableGamepad1 on, and
  // source 0 turns EnableGamepad2 off. Both forms then agree when the file is next read.
  EXPECT_EQ(g_config.source_p1, 2u);
  EXPECT_EQ(g_config.enable_gamepad1, 1);
  EXPECT_EQ(g_config.enable_gamepad2, 0);
  const std::string now = ReadFile("config.ini");
  // Shows where rows go. Changed rows are replaced in place, rows missing from an existing section
  // are added at that section's end, and a missing section is added at the end of the file. The
  // dead zone is written twice, as an axis value and as a percentage. WindowScale did not change,
  // so its trailing spaces survive.
  EXPECT_EQ(now,
            "# my settings\n[Graphics]\nWindowScale = 3   \nVSync = 0\n# keep me\n[Sound]\nEnableAudio = 1\n"
            "Volume = 100\n[GamepadMap]\nGamepadDeadzone = 32767\nEnableGamepad1 = true\nMystery = 7\n"
            "Deadzone = 100\nEnableGamepad2 = false\n\n[Controller]\nSourceP1 = 2\nSourceP2 = 0\n");
  // The file reads back into the same settings.
  ParseConfigFile("config.ini");
  EXPECT_EQ(g_config.volume, 100);
  EXPECT_EQ(g_config.vsync, 0);
  EXPECT_EQ(g_config.gamepad_deadzone, 32767);
  EXPECT_EQ(g_config.source_p1, 2u);

  // Pairs of launcher percentage and host axis value that must convert both ways without drift.
  struct Round {
    int32_t percent, axis;
  };
  // The way back has to round: 10 % of 32767 is 3276.7, and cutting it off would give 3276, so
  // each visit to the launcher could shift the player's value. The two ends, 0 and 32767, must be
  // met exactly.
  for (const Round r : {Round{10, 3277}, Round{100, 32767}, Round{0, 0}}) {
    Load("[GamepadMap]\nGamepadDeadzone = " + std::to_string(r.axis) + "\n");
    EXPECT_EQ(settings_->player_deadzone[0], r.percent);
    Commit();
    EXPECT_EQ(g_config.gamepad_deadzone, r.axis) << r.percent << " %";
  }
  // Sends each of the host's three modes through the launcher's numbering and back, so a mix-up in
  // either direction shows.
  for (const int vsync : {0, 1, 2}) {
    Load("[Graphics]\nVSync = " + std::to_string(vsync) + "\n");
    Commit();
    EXPECT_EQ(g_config.vsync, vsync);
  }
}

// The same edits are made twice, first with rewind and shaders not offered and then offered, to
// show that the offer decides whether a row is committed.
TEST_F(BridgeTest, RewindAndShaderRowsOnlyWhenOffered) {
  const std::string file = "[Rewind]\nEnabled = 1\nDepth = 30\nInterval = 4\n[Graphics]\nShader = a.glslp\n";
  Load(file);
  EXPECT_EQ(config_.offers_rewind, 0);
  EXPECT_EQ(config_.offers_shaders, 0);
  EXPECT_EQ(settings_->RewindEnabled, 0) << "rewind is not seeded without the descriptor's rewind keys";
  EXPECT_STREQ(settings_->Shader, "a.glslp") << "the shader path is seeded";
  // Changed although the launcher was not offered these rows. The commit must ignore both,
  // otherwise fields the player never saw could overwrite the rows in config.ini.
  settings_->RewindDepth = 90;
  snprintf(settings_->Shader, sizeof settings_->Shader, "b.glslp");
  Commit();
  EXPECT_EQ(g_config.rewind_depth, 30);
  EXPECT_STREQ(g_config.shader, "a.glslp");
  EXPECT_EQ(ReadFile("config.ini"), file);

  // The two offers come by different ways: rewind from a descriptor flag, shaders from the
  // descriptor's hook, which edits the launcher config during seeding. Both take effect only at
  // the next seed, hence the Load below.
  desc_.rewind_keys = 1;
  desc_.launcher_configure = [](LauncherConfig* c) { c->offers_shaders = 1; };
  Load(file);
  EXPECT_EQ(config_.offers_rewind, 1);
  EXPECT_EQ(settings_->RewindEnabled, 1);
  EXPECT_EQ(settings_->RewindDepth, 30);
  settings_->RewindDepth = 90;
  settings_->RewindInterval = 0;  // not positive: kept
  snprintf(settings_->Shader, sizeof settings_->Shader, "b.glslp");
  Commit();
  EXPECT_EQ(g_config.rewind_depth, 90);
  EXPECT_EQ(g_config.rewind_interval, 4);
  EXPECT_STREQ(g_config.shader, "b.glslp");
  // Seeds again so the block holds the committed state, b.glslp, before the path is emptied.
  Seed();
  // An empty text is stored as a null pointer and not as "", so code reading g_config.shader has
  // to allow for null.
  settings_->Shader[0] = 0;
  Commit();
  EXPECT_EQ(g_config.shader, nullptr) << "an empty shader path means none";
}

TEST_F(BridgeTest, LauncherConfigFromTheDescriptorAndStartUp) {
  // Static because the facts in g_host hold a pointer to these bytes and stay in place after the
  // test body returns.
  static const uint8_t kSha[32] = {1, 2, 3};
  Load("");
  EXPECT_STREQ(config_.title, "Host Test");
  EXPECT_STREQ(config_.subtitle, "(USA)");
  EXPECT_STREQ(config_.platform_name, "SUPER NINTENDO");
  EXPECT_STREQ(config_.platform_id, "snes");
  EXPECT_STREQ(config_.media_noun, "ROM");
  EXPECT_STREQ(config_.config_path, "config.ini");
  EXPECT_EQ(config_.player_count, 2);
  EXPECT_EQ(config_.check_crc32, 0) << "no valid identity: no digests";
  EXPECT_EQ(config_.expected_sha256, nullptr);
  EXPECT_EQ(config_.expected_sha256_count, 0);
  EXPECT_EQ(config_.save_ram_path, nullptr) << "in-game: no save-RAM path";
  EXPECT_EQ(config_.in_game, 1);
  EXPECT_EQ(config_.in_game_launcher_available, 1);
  EXPECT_EQ(config_.offers_renderer_choice, 1);
  EXPECT_EQ(config_.offers_vsync, 1);
  EXPECT_EQ(config_.offers_frame_blend, 1);
  EXPECT_EQ(config_.offers_run_ahead, 1);
  EXPECT_EQ(config_.offers_display_aspect, 0);
  EXPECT_EQ(config_.offers_msu1, 0);
  // An ASSERT, since the next lines read entries 0 and 1 of the renderer lists.
  ASSERT_GE(config_.renderer_count, 2);
  EXPECT_STREQ(config_.renderer_ids[0], "auto");
  EXPECT_STREQ(config_.renderer_labels[1], "OpenGL");
  // Compares against the host's own path function rather than a fixed text, so the launcher and
  // the host cannot come to use different key binding files unnoticed.
  char keybinds[512];
  ASSERT_TRUE(keybinds_default_path(keybinds, sizeof keybinds));
  EXPECT_STREQ(config_.keybinds_path, keybinds) << "the launcher opens the host's keybinds.ini";
  EXPECT_EQ(config_.mod_provider, nullptr);

  // The edge cases of the descriptor: an empty region gives no subtitle at all instead of "()",
  // and a player count of 0 is raised to 1.
  desc_.region = "";
  desc_.max_players = 0;
  desc_.sram_path = "saves/save.srm";
  // Now the facts carry a digest and a CRC-32 marked as valid, so the launcher is told to check
  // them. With the default facts above it was given neither.
  g_host->launcher_facts = {kSha, 0x12345678, true, false, ""};
  // Seeds as the start-up launcher does. Only this form hands over the save-RAM path; the in-game
  // seed further down drops it again with the same descriptor.
  Seed(0);
  EXPECT_EQ(config_.subtitle, nullptr);
  EXPECT_EQ(config_.player_count, 1);
  EXPECT_STREQ(config_.save_ram_path, "saves/save.srm");
  EXPECT_EQ(config_.in_game, 0);
  EXPECT_EQ(config_.check_crc32, 1);
  EXPECT_EQ(config_.expected_crc32, 0x12345678u);
  ASSERT_EQ(config_.expected_sha256_count, 1);
  EXPECT_EQ(config_.expected_sha256[0][0], 1);
  EXPECT_EQ(config_.expected_sha256[0][2], 3);

  Seed();
  EXPECT_EQ(config_.save_ram_path, nullptr);
}

TEST_F(BridgeTest, ModProviderOrder) {
  // Both are static because the hook below is a lambda that captures nothing and can reach no
  // locals of the test.
  static RecompLauncherCModProvider own{};
  static bool own_offered;
  Load("");
  // Walks down the order of choice: the table from the descriptor's hook, then the mod runtime's
  // table if mods are ready, then none. A hook that returns null counts as having made no offer,
  // so the runtime's table is used.
  g_host->launcher_facts.mods_ready = true;
  Seed();
  EXPECT_EQ(config_.mod_provider, snes_mod_runtime_launcher_provider_c()) << "the mod runtime's when it is ready";
  desc_.launcher_provider = []() -> const RecompLauncherCModProvider* { return own_offered ? &own : nullptr; };
  own_offered = false;
  Seed();
  EXPECT_EQ(config_.mod_provider, snes_mod_runtime_launcher_provider_c()) << "the hook offered none";
  own_offered = true;
  Seed();
  EXPECT_EQ(config_.mod_provider, &own) << "the descriptor's table first";
  desc_.launcher_provider = nullptr;
  g_host->launcher_facts.mods_ready = false;
  Seed();
  EXPECT_EQ(config_.mod_provider, nullptr);
}

TEST_F(BridgeTest, RendererCommitsFromTheIndex) {
  Load("[Graphics]\nOutputMethod = SDL\nRenderer = auto\n");
  EXPECT_EQ(settings_->renderer_index, 0);
  EXPECT_STREQ(settings_->Renderer, "auto");
  // The index points into the launcher's renderer list, where entry 1 is OpenGL. The text is set
  // to another renderer so that a commit reading the wrong field would fail.
  settings_->renderer_index = 1;                                          // OpenGL
  snprintf(settings_->Renderer, sizeof settings_->Renderer, "software");  // the text is not what counts
  Commit();
  EXPECT_STREQ(g_config.renderer, "opengl");
  // One choice in the launcher changes two settings: the renderer's name and the output method
  // that goes with it. Both rows in the file have to follow.
  EXPECT_EQ(g_config.output_method, 2);
  EXPECT_EQ(ReadFile("config.ini"), "[Graphics]\nOutputMethod = OpenGL\nRenderer = opengl\n");
}

// Every row the settings table offers the launcher has its member in the
// launcher's table, and committing the block as it was seeded gives every
// such row back as it was: a wrong form, range or gate turns a value into
// another.
TEST_F(BridgeTest, EveryOfferedRowComesBackFromAnUnchangedCommit) {
  // Switches on the optional offers. Rows behind a closed offer are skipped by the commit and
  // would come back unchanged without being tested.
  desc_.rewind_keys = 1;
  desc_.launcher_configure = [](LauncherConfig* c) {
    c->offers_shaders = 1;
    c->offers_display_aspect = 1;
  };
  Load("[Graphics]\nWindowScale = 5\nFullscreen = 2\nIgnoreAspectRatio = 1\nDisplayAspect = 1:1\n"
       "OutputMethod = OpenGL\nLinearFiltering = 1\nShader = s.glslp\nFrameBlend = 1\nVSync = adaptive\n"
       "Renderer = opengl\n[Sound]\nEnableAudio = 0\nAudioFreq = 44100\nVolume = 35\n"
       "[GamepadMap]\nGamepadDeadzone = 16384\n[General]\nSkipLauncher = 1\nRunAhead = 2\n"
       "[Controller]\nSourceP1 = 2\nSourceP2 = 1\n[Rewind]\nEnabled = 0\nDepth = 90\nInterval = 3\n");
  const Config before = g_config;
  // The shader is held as a pointer, so its text is put aside before the commit and compared by
  // content below, not by address.
  const std::string shader = before.shader ? before.shader : "";
  Commit();
  int offered = 0;
  for (int i = 0; i < kConfigKeyCount; i++) {
    const ConfigKey& k = kConfigKeys[i];
    if (k.launcher_form == kLauncherNone) continue;
    offered++;
    // Exactly one launcher member must match the section and key, ignoring case. Zero means the
    // row has nowhere to go, and two would make it unclear which one counts.
    int members = 0;
    for (const LauncherSettingRow& row : kSettings)
      members += StringEqualsNoCase(row.section, ConfigSectionName(k.section)) && StringEqualsNoCase(row.key, k.launcher);
    EXPECT_EQ(members, 1) << "the launcher's row for [" << ConfigSectionName(k.section) << "] " << k.key;
    if (k.launcher_form == kLauncherShaderPath) EXPECT_STREQ(g_config.shader, shader.c_str());
    else EXPECT_TRUE(ConfigSameValue(k, g_config, before)) << k.key;
  }
  // Fixes the number of offered rows, which keeps the loop from passing on an empty table.
  // Offering a new row or dropping one means changing this number, and a new row also wants a
  // value in the file text above.
  EXPECT_EQ(offered, 21);
}

// ===========================================================================
// The in-game launcher in whole runs
// ===========================================================================

// What the scripted launcher does, set in the child before the run.
struct Script {
  int action = kLauncherPlay;
  std::string picked;                           // the ROM it hands back
  std::function<void(LauncherSettings*)> edit;  // its setting changes
  std::function<void()> also;                   // anything else it does
};
// At file scope because the launcher's entry is a plain function whose parameters have no room for
// test data.
Script s_script;
int s_opens;

// The scripted launcher notes what it finds when it opens.
int ScriptedLauncher(const char*, LauncherSettings* settings, const LauncherConfig* config, const char* assets,
                     const char* rom, char* out, size_t size) {
  // Stands in for the launcher's window. It records the host's state before the script changes
  // anything, then runs the edits on the settings block it was given, and last hands back the
  // picked ROM and the action.
  s_opens++;
  // Opened for appending, so a second opening would add a line. A test that compares the whole
  // file thereby also checks that the launcher opened just once.
  FILE* f = fopen("opened.txt", "a");
  fprintf(f, "frames=%zu modal=%d audio_paused=%d hidden=%d in_game=%d assets=%s rom=%s\n",
          rundouble::g_record.inputs.size(), g_host->overlay_modal, HostAudioPaused() ? 1 : 0,
          g_host->window && (SDL_GetWindowFlags(g_host->window) & SDL_WINDOW_HIDDEN) ? 1 : 0, config->in_game, assets,
          rom ? rom : "(none)");
  fclose(f);
  if (s_script.edit) s_script.edit(settings);
  if (s_script.also) s_script.also();
  // An empty pick leaves `out` empty, which the host takes as an unchanged ROM.
  snprintf(out, size, "%s", s_script.picked.c_str());
  return s_script.action;
}

// After the run: the settings as the running game had them.
void WriteOutcome() {
  // Window scale and run-ahead are read from the running parts and not from g_config, so this
  // shows that a setting really took effect. It has to run in the child, where the game ran; the
  // test process only sees the file.
  FILE* f = fopen("outcome.txt", "w");
  fprintf(f, "volume=%d scale=%d vsync=%d blend=%d runahead=%d freq=%d audio=%d\n", g_config.volume,
          g_host->frame.current_window_scale, g_config.vsync, g_config.frame_blend, snes_runahead_frames(), g_config.audio_freq,
          g_config.enable_audio);
  fclose(f);
}

// Runs the whole program in a child process with the scripted launcher. The two processes share
// results through files in the scratch folder: opened.txt, outcome.txt, record.txt and
// relaunch.txt.
class InGameLauncherTest : public hosttest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // The path of the program a restart starts. It leads to the shell script written below, so a
    // restart leaves a note of its arguments instead of starting a second host.
    exe_ = std::make_unique<ScopedEnv>("APPIMAGE", (dir_ / "host_test").string());
    video_ = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "dummy");
    audio_ = std::make_unique<ScopedEnv>("SDL_AUDIO_DRIVER", "dummy");
    // Opens the launcher at frame 5. Frames count from 0, so six frames have run by then, which is
    // why the tests expect "after 6 frames".
    open_ = std::make_unique<ScopedEnv>("VELKOR_INGAME_LAUNCHER_SELFTEST", "5");
    // Ends the run after 20 frames when nothing else ends it, which makes "RUN_FRAMES reached" the
    // sign that the game went on after the launcher closed.
    frames_ = std::make_unique<ScopedEnv>("VELKOR_RUN_FRAMES", "20");
    // The restarted program: a script that notes its arguments and the
    // self-test switches it was given.
    WriteFile("host_test",
              "#!/bin/sh\n{ for a in \"$@\"; do echo \"arg=$a\"; done; env | grep INGAME_LAUNCHER | sort; } "
              "> relaunch.tmp\nmv relaunch.tmp relaunch.txt\n");
    // The script needs the execute permission, or the restart could not start it.
    fs::permissions("host_test", fs::perms::owner_all);
    WriteFile("game.sfc", std::string(65536, '\0'));
    config_ = "[General]\nDisableFrameDelay = 1\n[Sound]\nEnableAudio = 1\nAudioFreq = 44100\nVolume = 50\n";
  }
  // Restores the variables in the reverse order of SetUp, and before the scratch folder is torn
  // down.
  void TearDown() override {
    frames_.reset();
    open_.reset();
    audio_.reset();
    video_.reset();
    exe_.reset();
    ScratchDirTest::TearDown();
  }
  // Writes config.ini anew from config_ each time, so a second run in the same test does not start
  // from what the first one committed. A test that wants other settings changes config_ before the
  // call.
  ChildResult Run(const Script& script, std::vector<std::string> args = {"--no-launcher", "game.sfc"}) {
    WriteFile("config.ini", config_);
    args.insert(args.begin(), {"--config", "config.ini"});
    // The run changes globals and ends in exit(), so it gets a process of its own. The record and
    // the outcome are written after the host returns and before that exit.
    return RunInChild([&] {
      rundouble::Reset();
      s_script = script;
      launcher_bridge_set_window(ScriptedLauncher);
      const int status = rundouble::RunHost(desc_, args);
      rundouble::WriteRecord("record.txt");
      WriteOutcome();
      exit(status);
    });
  }
  // The restarted program's arguments, or with `env` its self-test
  // switches (waits for the script to finish).
  std::string Relaunched(bool env = false) {
    // The restarted script runs on its own, so this polls every 10 ms for up to 60 seconds. The
    // script writes to relaunch.tmp and renames it when done, so relaunch.txt is complete as soon
    // as it exists.
    for (int i = 0; i < 6000 && !fs::exists("relaunch.txt"); i++) usleep(10 * 1000);
    const std::string text = ReadFile("relaunch.txt");
    std::string picked;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      // A last line without a line break runs to the end of the text; setting `end` to the last
      // character makes the substr below take all of it and then ends the loop.
      if (end == std::string::npos) end = text.size() - 1;
      const std::string line = text.substr(at, end - at + 1);
      // Sorts the lines by their prefix: without `env` those starting with "arg=" are kept, with
      // it the others.
      if ((line.rfind("arg=", 0) == 0) != env) picked += line;
      at = end + 1;
    }
    return picked;
  }
  // The arguments a restart passes before its own.
  std::string Head() { return "arg=--no-launcher\narg=--config\narg=" + Abs("config.ini") + "\n"; }
  // Only the folder is resolved and the name is appended as it is, so this also works for files
  // that do not exist yet or any more. Resolving the folder matters where the scratch path
  // contains symbolic links.
  std::string Abs(const char* name) { return (fs::canonical(dir_) / name).string(); }

  GameDescriptor desc_ = LauncherDescriptor();
  std::string config_;
  std::unique_ptr<ScopedEnv> exe_, video_, audio_, open_, frames_;
};

// The log line of a live return. Tests pair it with a check that "restarting" does not appear.
const char kApplied[] = "in-game launcher CLOSED - settings applied, guest resuming";

TEST_F(InGameLauncherTest, LiveSettingsApplyWithoutARestart) {
  Script script;
  // Only settings a running game can take. VSync 2 is the launcher's "off" and appears as vsync=0
  // in the outcome below.
  script.edit = [](LauncherSettings* s) {
    s->Volume = 20;
    s->WindowScale = 1;
    s->VSync = 2;
    s->FrameBlend = 1;
    s->RunAhead = 2;
  };
  ScopedEnv shots("VELKOR_SCREENSHOT_DIR", "shots");
  fs::create_directory("shots");
  const ChildResult r = Run(script);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("[ingame_launcher_selftest] opening the launcher at frame 5"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("in-game launcher OPEN - guest frozen"), std::string::npos);
  EXPECT_NE(r.err.find("in-game launcher: action=0 rom=(unchanged)"), std::string::npos);
  EXPECT_NE(r.err.find(kApplied), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("restarting"), std::string::npos);
  EXPECT_NE(r.err.find("exit: RUN_FRAMES reached after 20 frames"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile("outcome.txt"), "volume=20 scale=1 vsync=0 blend=1 runahead=2 freq=44100 audio=1\n");
  EXPECT_FALSE(fs::exists("saves/resume.sav"));
  // A count of one shows that the existing row was replaced and no second one added.
  EXPECT_EQ(CountOf(ReadFile("config.ini"), "Volume = 20\n"), 1);
  EXPECT_FALSE(fs::is_empty("shots")) << "the self-test asks for a screenshot after a live return";
}

TEST_F(InGameLauncherTest, GuestFrozenAudioPausedThenHeldButtonsWithheldAndNewKeysApply) {
  Script script;
  script.also = [] {
    g_host->input.pad_buttons = 0x100;  // pad A held while the launcher closes
    // The player rebinds player 1's A to K in the launcher.
    keybinds_set_button(1, 0, SDL_SCANCODE_K);
    // Saves K to the file; the next line then changes only the copy in memory. Finding K in
    // after.txt proves that the bindings were read again from the file when the launcher closed.
    keybinds_save();
    keybinds_set_button(1, 0, SDL_SCANCODE_X);  // only the file counts
  };
  desc_.before_frame = [] {
    const size_t frame = rundouble::g_record.inputs.size();  // frames run so far
    // The launcher opened after six frames, so at seven one frame has run since it closed and the
    // host must be back to normal: not modal, audio playing, window shown.
    if (frame == 7) {
      FILE* f = fopen("after.txt", "w");
      fprintf(f, "modal=%d audio_paused=%d hidden=%d key=%u\n", g_host->overlay_modal, HostAudioPaused() ? 1 : 0,
              g_host->window && (SDL_GetWindowFlags(g_host->window) & SDL_WINDOW_HIDDEN) ? 1 : 0, keybinds_get_button(1, 0));
      fclose(f);
    }
    if (frame == 10) g_host->input.pad_buttons = 0;      // released
    // Set when 13 frames have run, this press first shows in the input of the 15th frame, which is
    // where the check at the end expects it.
    if (frame == 13) g_host->input.pad_buttons = 0x100;  // pressed again
  };
  const ChildResult r = Run(script);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile("opened.txt"),
            "frames=6 modal=1 audio_paused=1 hidden=1 in_game=1 assets=. rom=" + Abs("game.sfc") + "\n");
  EXPECT_EQ(ReadFile("after.txt"), "modal=0 audio_paused=0 hidden=0 key=" + std::to_string(SDL_SCANCODE_K) + "\n");
  // The record is read from the file because the run's own copy existed only in the child. Each
  // "input=" is followed by the button mask in hexadecimal, and the 6 skips those six characters.
  const std::string record = ReadFile("record.txt");
  std::vector<uint32_t> inputs;
  for (size_t at = record.find("input="); at != std::string::npos; at = record.find("input=", at + 1))
    inputs.push_back(uint32_t(strtoul(record.c_str() + at + 6, nullptr, 16)));
  ASSERT_EQ(inputs.size(), 20u);
  for (size_t i = 0; i < inputs.size(); i++) {
    // Frame i + 1 ran with the buttons held before it: withheld from the
    // close until released at frame 10, seen again from frame 14.
    const bool a = inputs[i] & 0x100;
    EXPECT_EQ(a, i + 1 >= 15) << "frame " << i + 1;
  }
}

TEST_F(InGameLauncherTest, AudioRateRestartsFromASnapshotAndTheNewProgramResumesThere) {
  Script script;
  // The configured rate is 44100, so this is a real change, and one that calls for a restart.
  script.edit = [](LauncherSettings* s) { s->AudioFreq = 48000; };
  const ChildResult r = Run(script);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("in-game launcher: the audio rate changed, which a running game cannot take; restarting "
                       "from this moment"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("exit: in-game launcher: restarting to apply a setting after 6 frames"), std::string::npos)
      << r.err;
  const std::string snapshot = Abs("saves/resume.sav");
  EXPECT_EQ(ReadFile("saves/resume.sav"), "SLTR");
  // The arguments must match in full and in order. The ROM, given by its bare name on the first
  // command line, is now passed as --rom with an absolute path.
  EXPECT_EQ(Relaunched(),
            Head() + "arg=--resume-state\narg=" + snapshot + "\narg=--rom\narg=" + Abs("game.sfc") + "\n");
  EXPECT_EQ(Relaunched(true), "") << "every restart leaves the self-test switch behind";
  EXPECT_NE(ReadFile("config.ini").find("AudioFreq = 48000"), std::string::npos);

  // The restarted program resumes from the snapshot and deletes it.
  ScopedEnv no_test("VELKOR_INGAME_LAUNCHER_SELFTEST", std::nullopt);
  const ChildResult again = RunInChild([&] {
    rundouble::Reset();
    exit(rundouble::RunHost(
        desc_, {"--no-launcher", "--config", Abs("config.ini"), "--resume-state", snapshot, "--rom", Abs("game.sfc")}));
  });
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_NE(again.err.find("resume state loaded: " + snapshot), std::string::npos) << again.err;
  EXPECT_FALSE(fs::exists("saves/resume.sav"));
}

TEST_F(InGameLauncherTest, RestartDecision) {
  // The copy has the same bytes as game.sfc and the other differs, which shows that the decision
  // compares contents and not paths.
  WriteFile("copy.sfc", std::string(65536, '\0'));
  WriteFile("other.sfc", std::string(65536, '\1'));
  struct Case {
    const char* name;
    Script script;
    // The reason as it appears in the log line.
    const char* reason;  // null: applied live
    bool snapshot;
    std::string rom;  // the restart's ROM
  };
  auto with = [](std::function<void(LauncherSettings*)> edit, std::string picked = "") {
    Script s;
    s.edit = std::move(edit);
    s.picked = std::move(picked);
    return s;
  };
  const std::string game = Abs("game.sfc");
  // A different ROM restarts without a snapshot, even when the audio rate changed as well, because
  // a saved moment of the old game is no use to the new one. An unreadable pick counts as
  // different. In the last row the contents match, so a snapshot is taken, yet the restart gets
  // the path the player picked.
  const Case cases[] = {
      {"another copy of the same ROM", with(nullptr, "copy.sfc"), nullptr, false, ""},
      {"the same ROM path", with(nullptr, game), nullptr, false, ""},
      {"a different ROM", with([](LauncherSettings* s) { s->AudioFreq = 48000; }, "other.sfc"), "a different ROM",
       false, "other.sfc"},
      {"a ROM that cannot be read", with(nullptr, "missing.sfc"), "a different ROM", false, "missing.sfc"},
      {"audio output", with([](LauncherSettings* s) { s->EnableAudio = 0; }), "audio output", true, game},
      {"the renderer", with([](LauncherSettings* s) { s->renderer_index = 1; }), "the renderer", true, game},
      {"the audio rate with the same ROM picked", with([](LauncherSettings* s) { s->AudioFreq = 32000; }, "copy.sfc"),
       "the audio rate", true, "copy.sfc"},
  };
  for (const Case& c : cases) {
    // Removes what the previous case left. An old relaunch.txt would end the wait at once with the
    // wrong arguments, and an old snapshot would look like a new one.
    fs::remove("relaunch.txt");
    fs::remove_all("saves");
    const ChildResult r = Run(c.script);
    ASSERT_EQ(r.exit_code, 0) << c.name << "\n" << r.err;
    if (!c.reason) {
      EXPECT_NE(r.err.find(kApplied), std::string::npos) << c.name << "\n" << r.err;
      EXPECT_EQ(r.err.find("restarting"), std::string::npos) << c.name;
      // Leaves before Relaunched(), which would wait out its full time for a restart that never
      // comes.
      continue;
    }
    const std::string line = std::string("in-game launcher: ") + c.reason +
                             " changed, which a running game cannot take; restarting" +
                             (c.snapshot ? " from this moment" : "") + "\n";
    EXPECT_NE(r.err.find(line), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_EQ(fs::exists("saves/resume.sav"), c.snapshot) << c.name;
    std::string expected = Head();
    if (c.snapshot) expected += "arg=--resume-state\narg=" + Abs("saves/resume.sav") + "\n";
    expected += "arg=--rom\narg=" + c.rom + "\n";
    EXPECT_EQ(Relaunched(), expected) << c.name;
  }
}

TEST_F(InGameLauncherTest, ChangedModsStateRestarts) {
  // The slug and the folder let the mod runtime start. The check for "mods: unavailable" below
  // makes sure that it did, as otherwise the test would say nothing about mods.
  desc_.slug = "host-test";
  fs::create_directories("mods/preloaded");
  // First a run in which nothing is touched: having mods must not by itself cause a restart.
  Script unchanged;
  ChildResult r = Run(unchanged);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(r.err.find("mods: unavailable"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(kApplied), std::string::npos) << r.err;

  Script mods;
  // Written while the launcher is open, so the mods' state differs between its opening and its
  // closing.
  mods.also = [] { WriteFile("mods/preloaded/state.toml", "# changed in the launcher\n"); };
  r = Run(mods);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("in-game launcher: the mods changed, which a running game cannot take; restarting from this "
                       "moment"),
            std::string::npos)
      << r.err;
  EXPECT_NE(Relaunched().find("arg=--resume-state"), std::string::npos);
}

// Audio switched off at start stays off through the launcher: resuming with
// nothing changed is no change of audio output.
TEST_F(InGameLauncherTest, AudioOffAtStartResumesWithoutARestart) {
  config_ = "[General]\nDisableFrameDelay = 1\n[Sound]\nEnableAudio = 0\n";
  const ChildResult r = Run(Script{});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find(kApplied), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("restarting"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("exit: RUN_FRAMES reached after 20 frames"), std::string::npos) << r.err;
  // Nothing changed, so the file must be the same byte for byte.
  EXPECT_EQ(ReadFile("config.ini"), config_);
}

TEST_F(InGameLauncherTest, UnwritableSnapshotAppliesLive) {
  fs::create_directories("saves/resume.sav");  // a folder where the snapshot goes
  Script script;
  // One setting that needs a restart and one that does not. When the snapshot fails, the volume
  // still applies at once and the new rate is still committed, while the game carries on.
  script.edit = [](LauncherSettings* s) {
    s->AudioFreq = 48000;
    s->Volume = 30;
  };
  const ChildResult r = Run(script);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("in-game launcher: the audio rate changed but the game could not be saved to restart; it "
                       "applies next time the game starts"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("exit: RUN_FRAMES reached after 20 frames"), std::string::npos) << r.err;
  // (The config has no WindowScale row: it runs on the written default, 3.)
  EXPECT_EQ(ReadFile("outcome.txt"), "volume=30 scale=3 vsync=1 blend=0 runahead=0 freq=48000 audio=1\n");
  EXPECT_NE(ReadFile("config.ini").find("AudioFreq = 48000"), std::string::npos) << "it applies at the next start";
}

TEST_F(InGameLauncherTest, QuitCommitsAndEndsNormally) {
  Script script;
  script.action = kLauncherQuit;
  script.edit = [](LauncherSettings* s) { s->Volume = 70; };
  const ChildResult r = Run(script);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("exit: player quit from the in-game launcher after 6 frames"), std::string::npos) << r.err;
  EXPECT_NE(ReadFile("config.ini").find("Volume = 70"), std::string::npos);

  // The script still edits the volume, but with this action the host must drop the block. Run()
  // wrote the file anew, so the value to find is 50 again and not the first run's 70.
  script.action = kLauncherNoWindow;  // nothing shown: nothing committed, the game goes on
  const ChildResult none = Run(script);
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_NE(none.err.find("exit: RUN_FRAMES reached after 20 frames"), std::string::npos) << none.err;
  EXPECT_NE(ReadFile("config.ini").find("Volume = 50"), std::string::npos);
}

TEST_F(InGameLauncherTest, SelfTestRestartLeavesTheSwitchesBehind) {
  // Forces a restart although no setting changed. If the new program took over this switch or the
  // one that opens the launcher, it could restart over and over.
  ScopedEnv restart("VELKOR_INGAME_LAUNCHER_SELFTEST_RESTART", "1");
  desc_.env_prefix = "HOSTTEST";
  ScopedEnv prefixed("HOSTTEST_INGAME_LAUNCHER_SELFTEST_RESTART", "1");
  // Shares the start of its name with the switches but is not one of them. It has to reach the new
  // program, which shows that variables are removed by exact name.
  ScopedEnv kept("HOSTTEST_INGAME_LAUNCHER_OTHER", "kept");
  const ChildResult r = Run(Script{});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("in-game launcher: the self-test changed, which a running game cannot take; restarting from "
                       "this moment"),
            std::string::npos)
      << r.err;
  EXPECT_NE(Relaunched().find("arg=--resume-state"), std::string::npos);
  EXPECT_EQ(Relaunched(true), "HOSTTEST_INGAME_LAUNCHER_OTHER=kept\n") << "both switches gone under both prefixes";
}

// ===========================================================================
// The start-up launcher
// ===========================================================================

TEST_F(InGameLauncherTest, StartUpLauncherCommitsAndRemembersThePickedRom) {
  // (each scope ends before the next starts: it puts back what it found)
  frames_.reset();
  // Two frames are enough, as these runs only need to get past the launcher and then end by
  // themselves.
  frames_ = std::make_unique<ScopedEnv>("VELKOR_RUN_FRAMES", "2");
  open_.reset();
  open_ = std::make_unique<ScopedEnv>("VELKOR_INGAME_LAUNCHER_SELFTEST", std::nullopt);
  // SDL's dummy video through its own hint: the host keeps the launcher
  // closed when SDL_VIDEODRIVER says "dummy".
  video_.reset();
  video_ = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", std::nullopt);
  ScopedEnv hint("SDL_VIDEO_DRIVER", "dummy");
  Script quit;
  quit.action = kLauncherQuit;
  quit.edit = [](LauncherSettings* s) { s->Volume = 10; };
  // Quitting here ends the program before the first frame, yet the volume must already be in
  // config.ini. No ROM was chosen to play, so none is remembered in rom.cfg.
  ChildResult r = Run(quit, {"--launcher", "game.sfc"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("exit: player quit from the launcher"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile("opened.txt"),
            "frames=0 modal=0 audio_paused=0 hidden=0 in_game=0 assets=. rom=" + Abs("game.sfc") + "\n");
  EXPECT_NE(ReadFile("config.ini").find("Volume = 10"), std::string::npos) << "committed before the end";
  EXPECT_FALSE(fs::exists("rom.cfg"));

  Script play;
  play.picked = "copy.sfc";
  WriteFile("copy.sfc", std::string(65536, '\0'));
  // No ROM on the command line this time, so the one picked in the launcher is the only source for
  // it.
  r = Run(play, {"--launcher"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // A relative pick is handed on (and remembered) as an absolute path.
  EXPECT_NE(r.err.find("rom resolved: " + Abs("copy.sfc") + "\n"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile("rom.cfg"), Abs("copy.sfc") + "\n");
}

}  // namespace
