// The launcher bridge with the real launcher window, under the test's own X
// server: the start-up launcher quitting and the in-game launcher returning
// to the game (whole runs of the program on doubles of the runtime).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host_main.h"
#include "tests/host/host_test_util.h"
#include "tests/host/run_doubles.h"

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
  ChildResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--config", "config.ini"});
    return RunInChild([&] {
      rundouble::Reset();
      exit(rundouble::RunHost(rundouble::TestDescriptor(), args));
    });
  }
  static constexpr const char* kConfig =
      "# the user's own file\n[General]\nDisableFrameDelay = 1\n[Graphics]\nWindowScale = 0\nVSync = adaptive\n"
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

TEST_F(RealLauncherTest, InGameLauncherReturnsToTheGameAndTakesAScreenshot) {
  ScopedEnv close("LNG_SMOKE_FRAMES", "3");  // the window closes by itself: resume
  ScopedEnv open("VELKOR_INGAME_LAUNCHER_SELFTEST", "5");
  ScopedEnv frames("VELKOR_RUN_FRAMES", "20");
  ScopedEnv shots("VELKOR_SCREENSHOT_DIR", "shots");
  fs::create_directory("shots");
  const ChildResult r = Run({"--no-launcher", "game.sfc"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("in-game launcher: action=0 rom="), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("in-game launcher CLOSED - settings applied, guest resuming"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("exit: RUN_FRAMES reached after 20 frames"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::is_empty("shots")) << r.err;
  EXPECT_EQ(ReadFile("config.ini"), kConfig);
}

}  // namespace
