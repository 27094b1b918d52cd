// The front-end loop around the mod commit job: a provider that prepares in
// the background gets its commit started once the dashboard is idle, the
// "Preparing game" window stands in for the pages while it runs, and a close
// asked for meanwhile waits for the job, whatever its result.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/sha256.h"
#include "launcher/platform/launcher_boot_timing.h"
#include "launcher/config/config.h"
#include "launcher/shell/launcher_debug.h"
#include "launcher/shell/launcher_ng_capi.h"
#include "launcher/config/settings.h"
#include "mods/recomp_launcher_mods.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/screenshot.h"

namespace {

// A provider whose selection always needs a commit; the commit waits for the
// gate file (when one is set) and then answers `commit_result`.
struct FakeMods {
  std::atomic<int> prepares{0};
  std::atomic<int> commits{0};
  int commit_result = 1;
  std::string gate;
  std::string committed_path;
};
FakeMods* g_mods = nullptr;

int Prepare(void*, const char*) { return ++g_mods->prepares, 0; }
uint64_t Generation(void*) { return 7; }
const char* Error(void*) { return "the fake commit failed"; }
int Commit(void*, const char* path) {
  g_mods->committed_path = path;
  ++g_mods->commits;
  // Bounded, so that a loop that never shows the closing text fails the test
  // instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!g_mods->gate.empty() && access(g_mods->gate.c_str(), F_OK) != 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return g_mods->commit_result;
}

// Light grey pixels: the theme's text over its dark surfaces.
size_t TextPixels(const std::vector<uint8_t>& rgb) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
    if (r > 150 && g > 150 && b > 150 && std::abs(r - b) < 40) ++n;
  }
  return n;
}

class CommitLoop : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    for (const char* v : {"RECOMP_NETPLAY_LAUNCH", "HOLVEK_PICKER_SELFTEST", "LNG_BOOT_TIMING",
                          "PSX_LAUNCHER_BOOT_TIMING", "LNG_FORCE_USABLE_BOUNDS", "LNG_FORCE_SCALE", "LNG_SMOKE_FRAMES"})
      env_.Set(v, nullptr);
    std::ofstream rom(rom_, std::ios::binary);
    std::vector<uint8_t> bytes(0x8000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + (i >> 9));
    rom.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    sha256_compute(bytes.data(), bytes.size(), sha256_[0]);

    provider_.prepare_in_background = 1;
    provider_.prepare = Prepare;
    provider_.generation = Generation;
    provider_.commit = Commit;
    provider_.error = Error;
    g_mods = &mods_;

    config_.title = "Cyclovane";
    config_.platform_name = "SUPER NINTENDO";
    config_.platform_id = "snes";
    config_.config_path = config_path_.c_str();
    config_.keybinds_path = keybinds_path_.c_str();
    config_.player_count = 2;
    config_.expected_sha256 = sha256_;
    config_.expected_sha256_count = 1;
    config_.mod_provider = &provider_;
  }
  void TearDown() override {
    launcher_debug_reset();
    launcher_boot_timing_reset();
    g_mods = nullptr;
  }
  int Run(const std::string& script) {
    env_.Set("LNG_SCRIPT", script.c_str());
    launcher_debug_reset();
    testing::internal::CaptureStderr();
    const int r = recomp_launcher_run_window("Loop test", settings_.get(), &config_, nullptr, rom_.c_str(), out_,
                                             sizeof out_);
    err_ = testing::internal::GetCapturedStderr();
    return r;
  }

  TempDir dir_;
  EnvGuard env_;
  std::string rom_ = dir_ / "game.sfc";
  std::string config_path_ = dir_ / "config.ini";
  std::string keybinds_path_ = dir_ / "keybinds.ini";
  uint8_t sha256_[1][32] = {};
  FakeMods mods_;
  RecompLauncherCModProvider provider_{};
  LauncherConfig config_{};
  std::unique_ptr<LauncherSettings> settings_ = std::make_unique<LauncherSettings>();
  char out_[512] = "";
  std::string err_;
};

// The selection is prepared once (same generation), the job runs on the
// verified game file, and the launcher stays open afterwards: only the
// script's quit ends the run.
TEST_F(CommitLoop, BackgroundPreparationCommitsOnceAndStaysOpen) {
  EXPECT_EQ(Run("wait:20;quit"), kLauncherRunQuit) << err_;
  EXPECT_EQ(mods_.prepares.load(), 1);
  EXPECT_EQ(mods_.commits.load(), 1);
  EXPECT_EQ(mods_.committed_path, rom_);
  EXPECT_STREQ(out_, "");

  // Without the background flag nothing is prepared while idle.
  provider_.prepare_in_background = 0;
  EXPECT_EQ(Run("wait:5;quit"), kLauncherRunQuit) << err_;
  EXPECT_EQ(mods_.prepares.load(), 1);
  EXPECT_EQ(mods_.commits.load(), 1);
}

// Frame 1 draws the dashboard and starts the job; frames 2 and 3 show the
// preparing window; at frame 4 the smoke limit asks to close, which waits:
// the window's text changes and the run ends only when the commit (held
// until that frame's shot exists) returns, here with a failure.
TEST_F(CommitLoop, CloseDuringTheJobWaitsForIt) {
  const std::string prep = dir_ / "prep.png", closing = dir_ / "closing.png";
  mods_.gate = closing;
  mods_.commit_result = 0;
  env_.Set("LNG_SMOKE_FRAMES", "3");
  EXPECT_EQ(Run("wait:1;shot:" + prep + ";shot:" + closing + ";wait:100000"), kLauncherRunQuit) << err_;
  EXPECT_EQ(mods_.commits.load(), 1);

  const Shot a = LoadShot(prep), b = LoadShot(closing);
  ASSERT_FALSE(a.rgb.empty()) << err_;
  ASSERT_FALSE(b.rgb.empty()) << err_;
  ASSERT_EQ(a.w, b.w);
  ASSERT_EQ(a.h, b.h);
  // The longer waiting text gives way to the shorter closing one: fewer
  // light grey text pixels (the progress bar's animation is in colour).
  EXPECT_GT(TextPixels(a.rgb), TextPixels(b.rgb) + TextPixels(b.rgb) / 8);
  EXPECT_GT(TextPixels(b.rgb), 500u);
}

}  // namespace
