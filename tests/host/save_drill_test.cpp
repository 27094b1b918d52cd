// The fault drill: a child that rewrites config.ini, keybinds.ini and rom.cfg
// over and over is killed at random moments; every file is then the old or
// a new version, whole, never a part or empty.
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/keybinds.h"
#include "host/rom_resolve.h"
#include "host/vyx_config.h"
#include "tests/host/host_test_util.h"
#include "tests/support/kill_drill.h"

namespace {

using namespace hosttest;

class SaveDrill : public ScratchDirTest {};

TEST_F(SaveDrill, AKillWhileSavingLeavesEveryFileOldOrNewAndWhole) {
  fs::create_directory("app");
  // Puts keybinds.ini and rom.cfg in app/, beside the named program, while config.ini stays
  // relative to the scratch directory.
  ScopedEnv appimage("APPIMAGE", (dir_ / "app/prog").string());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Each file gets a complete first version here, so a kill before the first rewrite still leaves
  // something whole to check.
  ParseConfigFile("config.ini");
  WriteConfigFile("config.ini");
  keybinds_init("prog");
  ASSERT_TRUE(velkor_rom_cache_write("/roms/0.sfc"));
  const std::string ini = (dir_ / "app/keybinds.ini").string();
  const std::string cfg = (dir_ / "app/rom.cfg").string();

  std::mt19937 random(99);
  for (int round = 0; round < 30; round++) {
    ASSERT_TRUE(KillWhileWriting(
        [](unsigned step) {
          // Runs 1 to 9 and wraps: step 8 gives 9, step 9 gives 1. One digit keeps the rom.cfg
          // length constant, which the check below relies on.
          const int n = int(step % 9) + 1;
          g_config.volume = n * 10;
          WriteConfigFile("config.ini");
          keybinds_set_button(1, 0, SDL_Scancode(SDL_SCANCODE_A + n));
          keybinds_save();
          velkor_rom_cache_write(("/roms/" + std::to_string(n) + ".sfc").c_str());
        },
        random, 3000));

    const std::string config = ReadFile("config.ini");
    ASSERT_NE(config.find("\n[Controller]\nSourceP1 = 1\nSourceP2 = 0\n"), std::string::npos)
        << "config.ini cut in round " << round;
    ParseConfigFile("config.ini");
    ASSERT_TRUE(g_config.volume % 10 == 0 && g_config.volume <= 100) << round;
    const std::string binds = ReadFile(ini);
    // The size test comes first, so size() - 2 cannot wrap around on an empty file; the closing
    // blank line shows that the tail was written.
    ASSERT_TRUE(binds.size() > 40 && binds.compare(binds.size() - 2, 2, "\n\n") == 0)
        << "keybinds.ini cut in round " << round;
    ASSERT_NE(binds.find("[player2]"), std::string::npos) << round;
    const std::string rom = ReadFile(cfg);
    // "/roms/" is 6 bytes, the digit 1, ".sfc" 4 and the newline 1: 12 for every version,
    // including the initial 0.sfc.
    ASSERT_TRUE(rom.size() == 12 && rom.rfind("/roms/", 0) == 0 && rom.back() == '\n')
        << "rom.cfg is '" << rom << "' in round " << round;
  }
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
}

}  // namespace
