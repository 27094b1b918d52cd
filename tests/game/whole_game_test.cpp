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
// off its rails, or the first frame the two sides part. `native` sets the
// native side's deadline shift and stops; the interpreter runs plainly.
void run_in_step(const char* name, const whole_game::RunOptions& native_options = {}) {
  const std::vector<uint8_t> image = game_image::build_game_image();
  whole_game::Script script;
  std::string error;
  ASSERT_TRUE(whole_game::load_script(script_path(name), &script, &error)) << error;
  const whole_game::SideRun native = whole_game::run_side(image, script, whole_game::Side::kNative, native_options);
  const whole_game::SideRun interp = whole_game::run_side(image, script, whole_game::Side::kInterpreted);
  ASSERT_EQ(native.hashes.size(), script.frames.size());
  ASSERT_EQ(interp.hashes.size(), script.frames.size());
  for (const std::string& f : native.failures) ADD_FAILURE() << f;
  for (const std::string& f : interp.failures) ADD_FAILURE() << f;
  const whole_game::Parting parting = whole_game::first_parting(native, interp);
  EXPECT_EQ(parting.frame, 0u) << whole_game::describe_parting(image, script, parting, native_options);
}

TEST(WholeGameTest, TheShortScriptRunsInStepFromTheResetVector) { run_in_step("short.script"); }

// A one-player time race ridden to the line, its results, the track picker,
// the card and a lap race given up at the pause menu, its results; a reset,
// a two-player race both riders ride to the line, its results and the
// post-race menu.
TEST(WholeGameTest, TheSeasonScriptRunsInStepThroughRacesAndTheirResults) { run_in_step("season.script"); }

// The short script with the native side stopped every 100 master clocks of
// every frame: its routines yield and go on at return points and loop
// heads where a frame's end never falls, and the game's flow is the
// interpreter's plain one all the same.
TEST(WholeGameTest, TheShortScriptRunsInStepWithNativeYieldsThroughoutEveryFrame) {
  whole_game::RunOptions stops;
  stops.deadline_shift = 1;
  stops.stop_every = 100;
  run_in_step("short.script", stops);
}

// The same through the longer script's races, where a stop falls inside
// the sound sender and near its port writes with HDMA on.
TEST(WholeGameTest, TheSeasonScriptRunsInStepWithNativeYieldsThroughoutEveryFrame) {
  whole_game::RunOptions stops;
  stops.deadline_shift = 1;
  stops.stop_every = 100;
  run_in_step("season.script", stops);
}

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

// A row inside a routine counts only where the native side goes on there
// after a yield: with the frame's own end alone many the flow passes are
// not entered (and listed so); stops throughout the frame enter more of
// them, and never fewer in any family.
TEST(WholeGameCoverageTest, ARowInsideARoutineCountsOnlyWhereANativeRunResumesAtIt) {
  whole_game::Script script;
  std::string error;
  ASSERT_TRUE(whole_game::parse_script("wait 700\n", &script, &error)) << error;
  const std::vector<uint8_t> image = game_image::build_game_image();
  const whole_game::Coverage plain = whole_game::measure_coverage(image, script, {{0, 0}});
  const whole_game::Coverage stops = whole_game::measure_coverage(image, script, {{0, 0}, {1, 100}});
  EXPECT_EQ(plain.rows_passed, stops.rows_passed) << "the flow is the same";
  EXPECT_LT(plain.rows_reached, plain.rows_passed);
  EXPECT_GT(stops.rows_reached, plain.rows_reached);
  EXPECT_LE(stops.rows_reached, stops.rows_passed);
  size_t passed_not_entered = 0;
  ASSERT_EQ(plain.families.size(), stops.families.size());
  for (size_t i = 0; i < plain.families.size(); i++) {
    EXPECT_GE(stops.families[i].rows_reached, plain.families[i].rows_reached) << plain.families[i].name;
    for (const std::string& r : plain.families[i].rows_missed)
      passed_not_entered += r.find("passed by the flow, never resumed at") != std::string::npos;
  }
  EXPECT_EQ(passed_not_entered, plain.rows_passed - plain.rows_reached);
}

}  // namespace
