// The launcher bridge with the real launcher window, under the test's own X
// server, driven by the launcher's script (LNG_SCRIPT): the start-up launcher
// quitting or playing the ROM it verified, and the in-game launcher resuming
// or quitting the game (whole runs of the program on doubles of the runtime).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/sha256.h"
#include "host/host_main.h"
#include "host/launcher.h"
#include "tests/host/host_test_util.h"
#include "tests/host/run_doubles.h"

namespace {
// The test descriptor with the real launcher's entries, as the program hands
// them to the host.
GameDescriptor LauncherDescriptor() {
  GameDescriptor d = rundouble::TestDescriptor();
  d.launcher_run_startup = velkor_launcher_run_startup;
  d.ingame_launcher_run = velkor_ingame_launcher_run;
  return d;
}
}  // namespace

using hosttest::ChildResult;
using hosttest::ReadFile;
using hosttest::RunInChild;
using hosttest::ScopedEnv;
using hosttest::WriteFile;
namespace fs = hosttest::fs;

namespace {

class RealLauncherTest : public hosttest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    exe_ = std::make_unique<ScopedEnv>("APPIMAGE", (dir_ / "host_test").string());
    WriteFile("game.sfc", std::string(65536, '\0'));
    WriteFile("config.ini", kConfig);
  }
  ChildResult Run(std::vector<std::string> args, const GameDescriptor& game = LauncherDescriptor()) {
    args.insert(args.begin(), {"--config", "config.ini"});
    return RunInChild([&] {
      rundouble::Reset();
      exit(rundouble::RunHost(game, args));
    });
  }
  static constexpr const char* kConfig =
      "# the user's own file\n[General]\nDisableFrameDelay = 1\n[Graphics]\nOutputMethod = OpenGL\nWindowScale = 0\n"
      "VSync = adaptive\n"
      "[Sound]\nEnableAudio = 0\nVolume = 35\n[GamepadMap]\nGamepadDeadzone = 3277\n";
  void TearDown() override {
    exe_.reset();
    ScratchDirTest::TearDown();
  }
  std::unique_ptr<ScopedEnv> exe_;
  ScopedEnv video_{"SDL_VIDEODRIVER", std::nullopt};
  ScopedEnv audio_{"SDL_AUDIO_DRIVER", "dummy"};
  ScopedEnv launch_{"RECOMP_NETPLAY_LAUNCH", std::nullopt};
  ScopedEnv picker_{"HOLVEK_PICKER_SELFTEST", std::nullopt};
};

TEST_F(RealLauncherTest, StartUpQuitCommitsAndEndsWithStatusZero) {
  ScopedEnv script("LNG_SCRIPT", "wait:1;quit");
  const ChildResult r = Run({"--launcher", "game.sfc"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("launcher: action=1"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("exit: player quit from the launcher"), std::string::npos) << r.err;
  // Seeded and committed unchanged: the user's file is left as it was
  // (WindowScale 0, adaptive VSync, audio off and the dead zone included).
  EXPECT_EQ(ReadFile("config.ini"), kConfig);
  EXPECT_TRUE(fs::exists("launcher-window.ini")) << "the window ran";
}

// How many different 32-bit pixels a screenshot (a BMP with a 54-byte
// header) holds.
size_t DistinctPixels(const std::string& bmp) {
  std::set<std::string> pixels;
  for (size_t at = 54; at + 4 <= bmp.size() && pixels.size() < 2; at += 4) pixels.insert(bmp.substr(at, 4));
  return pixels.size();
}

// The test descriptor declaring the identity (SHA-256 and CRC-32) of `rom`,
// so that the launcher verifies the file it is offered.
GameDescriptor IdentifiedDescriptor(const std::string& rom) {
  static char sha256_hex[65], crc32_hex[9];
  uint8_t digest[32];
  sha256_compute(rom.data(), rom.size(), digest);
  for (int i = 0; i < 32; i++) snprintf(sha256_hex + 2 * i, 3, "%02x", digest[i]);
  snprintf(crc32_hex, sizeof crc32_hex, "%08X", unsigned(crc32_compute(rom.data(), rom.size())));
  GameDescriptor game = LauncherDescriptor();
  game.rom_sha256_hex = sha256_hex;
  game.rom_crc32_hex = crc32_hex;
  return game;
}

// In the default 1100x880 window: tick "Skip launcher on boot", confirm it,
// then press PLAY. The script quits when it runs out.
const std::string kSkipThenPlay = "wait:3;click:41,818;wait:3;click:546,487;wait:3;click:970,818;";

// PLAY on the ROM the launcher was offered and verified against the game's
// identity, wherever the offer came from: the game runs that file, rom.cfg
// beside the executable remembers its absolute path (also when the offer was
// a name relative to the working directory), and config.ini gains the one
// row the player changed.
TEST_F(RealLauncherTest, StartUpPlayRunsTheVerifiedRomAndRemembersIt) {
  struct Case {
    const char* name;
    const char* rom;          // the ROM file, in the working directory
    const char* exe_dir;      // the executable's directory, under the scratch directory
    bool remembered;          // rom.cfg names the ROM before the run
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"on the command line", "game.sfc", ".", false, {"--launcher", "game.sfc"}},
      {"remembered in rom.cfg", "game.sfc", ".", true, {}},
      {"the default ROM file", "Host Test (USA).sfc", "bin", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path exe_dir = fs::weakly_canonical(dir_ / c.exe_dir);
    fs::create_directories(exe_dir);
    ScopedEnv exe("APPIMAGE", (exe_dir / "host_test").string());
    WriteFile(c.rom, ReadFile("game.sfc"));
    const std::string absolute = fs::canonical(c.rom).string();
    fs::remove(exe_dir / "rom.cfg");
    if (c.remembered) WriteFile(exe_dir / "rom.cfg", absolute + "\n");
    WriteFile("config.ini", kConfig);

    ScopedEnv script("LNG_SCRIPT", kSkipThenPlay + "wait:1000");  // PLAY closes the window long before
    ScopedEnv frames("VELKOR_RUN_FRAMES", "5");
    const ChildResult r = Run(c.args, IdentifiedDescriptor(ReadFile(c.rom)));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("launcher: action=0 rom="), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("rom resolved: " + absolute + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("exit: RUN_FRAMES reached after 5 frames"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(exe_dir / "rom.cfg"), absolute + "\n");
    std::string after = kConfig;
    after.replace(after.find("[Graphics]"), 0, "SkipLauncher = 1\n");
    EXPECT_EQ(ReadFile("config.ini"), after);
  }
}

// A ROM that is not the game's keeps PLAY shut: the script runs out, which
// quits, and the quit still commits the changed row; no ROM is remembered.
TEST_F(RealLauncherTest, StartUpPlayRefusesAnUnverifiedRomAndQuitStillCommits) {
  const std::string rom(65536, '\x5a');  // not the bytes of game.sfc
  ScopedEnv script("LNG_SCRIPT", kSkipThenPlay + "wait:3");
  const ChildResult r = Run({"--launcher", "game.sfc"}, IdentifiedDescriptor(rom));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("launcher: action=1"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("exit: player quit from the launcher"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists("rom.cfg"));
  std::string after = kConfig;
  after.replace(after.find("[Graphics]"), 0, "SkipLauncher = 1\n");
  EXPECT_EQ(ReadFile("config.ini"), after);
}

// The in-game launcher opened by the self-test switch at frame 5, left three
// ways: RESUME pressed in the action bar and the window closed without a
// request both go back to the game, which applies the (unchanged) settings
// and takes the self-test's screenshot; QUIT GAME ends the run there.
TEST_F(RealLauncherTest, InGameLauncherResumesOrQuitsTheGame) {
  struct Case {
    const char* name;
    const char* script;        // LNG_SCRIPT; null: none
    const char* smoke_frames;  // LNG_SMOKE_FRAMES; null: none
    bool resumes;
  };
  // The action bar of the default 1100x880 window: RESUME where the start-up
  // window has PLAY, QUIT GAME to its left. The long wait keeps the script
  // from running out (which quits) before the press is taken.
  const Case cases[] = {
      {"RESUME pressed", "wait:3;click:970,818;wait:1000", nullptr, true},
      {"window closed", nullptr, "3", true},
      {"QUIT GAME pressed", "wait:3;click:771,818;wait:1000", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("screenshots");
    ScopedEnv script("LNG_SCRIPT", c.script ? std::optional<std::string>(c.script) : std::nullopt);
    ScopedEnv smoke("LNG_SMOKE_FRAMES", c.smoke_frames ? std::optional<std::string>(c.smoke_frames) : std::nullopt);
    ScopedEnv open("VELKOR_INGAME_LAUNCHER_SELFTEST", "5");
    ScopedEnv frames("VELKOR_RUN_FRAMES", "20");
    const ChildResult r = Run({"--no-launcher", "game.sfc"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    if (c.resumes) {
      EXPECT_NE(r.err.find("in-game launcher: action=0 rom="), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("in-game launcher CLOSED - settings applied, guest resuming"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("exit: RUN_FRAMES reached after 20 frames"), std::string::npos) << r.err;
      // The screenshot the self-test asked for, taken from the game's window.
      EXPECT_EQ(hosttest::CountOf(r.out, "Screenshot saved: screenshots/screenshot_"), 1) << r.out << r.err;
      ASSERT_TRUE(fs::exists("screenshots") && !fs::is_empty("screenshots")) << r.err;
      // The game's picture, drawn in the game's own context again: not one
      // flat colour.
      const std::string bmp = ReadFile(fs::directory_iterator("screenshots")->path());
      EXPECT_GT(DistinctPixels(bmp), 1u) << bmp.size();
    } else {
      EXPECT_NE(r.err.find("in-game launcher: action=1 rom="), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("exit: player quit from the in-game launcher"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists("screenshots")) << r.err;
    }
    EXPECT_EQ(ReadFile("config.ini"), kConfig);
  }
}

// Both launchers in one run: PLAY in the start-up window, then RESUME in the
// in-game window the self-test opens (the script goes on where the first
// window left it).
TEST_F(RealLauncherTest, StartUpPlayThenInGameResume) {
  ScopedEnv script("LNG_SCRIPT", "wait:3;click:970,818;wait:3;click:970,818;wait:1000");
  ScopedEnv open("VELKOR_INGAME_LAUNCHER_SELFTEST", "5");
  ScopedEnv frames("VELKOR_RUN_FRAMES", "20");
  const ChildResult r = Run({"--launcher", "game.sfc"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("launcher: action=0 rom="), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("in-game launcher: action=0 rom="), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("in-game launcher CLOSED - settings applied, guest resuming"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("exit: RUN_FRAMES reached after 20 frames"), std::string::npos) << r.err;
  EXPECT_EQ(hosttest::CountOf(r.out, "Screenshot saved: screenshots/screenshot_"), 1) << r.out << r.err;
  EXPECT_EQ(ReadFile("config.ini"), kConfig);
}

// With the mod runtime started, RESUME commits the mods on the spot and,
// nothing having changed, goes back to the game without a restart.
TEST_F(RealLauncherTest, InGameResumeCommitsTheModsWithoutARestart) {
  GameDescriptor game = LauncherDescriptor();
  game.slug = "host-test";
  ScopedEnv script("LNG_SCRIPT", "wait:3;click:970,818;wait:1000");
  ScopedEnv open("VELKOR_INGAME_LAUNCHER_SELFTEST", "5");
  ScopedEnv frames("VELKOR_RUN_FRAMES", "20");
  const ChildResult r = Run({"--no-launcher", "game.sfc"}, game);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find("mods: unavailable"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("in-game launcher CLOSED - settings applied, guest resuming"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("exit: RUN_FRAMES reached after 20 frames"), std::string::npos) << r.err;
  // Committed at start-up and again by RESUME (each commit aims the mods at
  // the loaded ROM); the state file the second commit rewrote is unchanged.
  EXPECT_EQ(hosttest::CountOf(r.err, "mods: targeting the loaded ROM"), 2) << r.err;
  EXPECT_TRUE(fs::exists("mods/preloaded/state.toml")) << r.err;
}

}  // namespace
