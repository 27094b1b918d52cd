// The whole game in step: the synthetic image from its reset vector through
// a short script - the boot, the legal notice, the main menu, the title and
// the demo race - natively and interpreted, every frame's state alike
// (work RAM, VRAM, CGRAM, OAM, PPU and DMA registers, save RAM, the CPU
// record), every checkpoint holding on both sides, no BRK, no watchdog, no
// frame ending outside the listings; and a longer script through one- and
// two-player races, their results and what follows them.
#include <gtest/gtest.h>

#include <string>

#include "tools/game_image/game_image.h"
#include "tools/whole_game/coverage.h"
#include "tools/whole_game/lockstep.h"
#include "tools/whole_game/script.h"

namespace {

std::string script_path(const char* name) { return std::string(CYCLOVANE_SOURCE_DIR) + "/tests/game/whole_game/" + name; }

// Runs the script on both sides and fails on a checkpoint missed, the game
// off its rails, or the first frame the two sides part.
void run_in_step(const char* name) {
  const std::vector<uint8_t> image = game_image::build_game_image();
  whole_game::Script script;
  std::string error;
  ASSERT_TRUE(whole_game::load_script(script_path(name), &script, &error)) << error;
  const whole_game::SideRun native = whole_game::run_side(image, script, whole_game::Side::kNative);
  const whole_game::SideRun interp = whole_game::run_side(image, script, whole_game::Side::kInterpreted);
  ASSERT_EQ(native.hashes.size(), script.frames.size());
  ASSERT_EQ(interp.hashes.size(), script.frames.size());
  for (const std::string& f : native.failures) ADD_FAILURE() << f;
  for (const std::string& f : interp.failures) ADD_FAILURE() << f;
  const whole_game::Parting parting = whole_game::first_parting(native, interp);
  EXPECT_EQ(parting.frame, 0u) << whole_game::describe_parting(image, script, parting);
}

TEST(WholeGameTest, TheShortScriptRunsInStepFromTheResetVector) { run_in_step("short.script"); }

// A one-player time race ridden to the line, its results, the track picker,
// the card and a lap race given up at the pause menu, its results; a reset,
// a two-player race both riders ride to the line, its results and the
// post-race menu.
TEST(WholeGameTest, TheSeasonScriptRunsInStepThroughRacesAndTheirResults) { run_in_step("season.script"); }

}  // namespace

namespace {

// The coverage of a run counts what the flow reaches and nothing more: the
// boot's family is reached to the main menu, the records menu not at all,
// and the totals are the families' sums.
TEST(WholeGameCoverageTest, CountsWhatTheFlowReachesAndNothingElse) {
  whole_game::Script script;
  std::string error;
  ASSERT_TRUE(whole_game::parse_script("wait 700\n", &script, &error)) << error;
  const whole_game::Coverage c = whole_game::measure_coverage(game_image::build_game_image(), script);
  uint32_t rows = 0, reached = 0, blocks = 0, blocks_reached = 0;
  const whole_game::FamilyCoverage* boot = nullptr;
  const whole_game::FamilyCoverage* records = nullptr;
  for (const whole_game::FamilyCoverage& f : c.families) {
    rows += f.rows, reached += f.rows_reached, blocks += f.blocks, blocks_reached += f.blocks_reached;
    EXPECT_EQ(f.rows - f.rows_reached, f.rows_missed.size()) << f.name;
    if (f.name == "power-on path and main loop") boot = &f;
    if (f.name == "records menu") records = &f;
  }
  EXPECT_EQ(c.rows, rows);
  EXPECT_EQ(c.rows_reached, reached);
  EXPECT_EQ(c.blocks, blocks);
  EXPECT_EQ(c.blocks_reached, blocks_reached);
  ASSERT_TRUE(boot && records);
  EXPECT_GT(boot->rows_reached, boot->rows / 2) << "the boot runs to the main menu";
  EXPECT_GT(boot->blocks_reached, 0u);
  EXPECT_EQ(records->rows_reached, 0u);
  EXPECT_EQ(records->blocks_reached, 0u);
}

}  // namespace
