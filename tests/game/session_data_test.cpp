// The per-power-on clear: the three ranges zero and nothing else written
// ($77:110D stays, the league results' sum goes stale), the caller's P
// back; native against interpreted on both copies, and a deadline at every
// block.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/save/session_data.h"
#include "game/save/session_data_listing.h"
#include "tests/support/game_fixture.h"

namespace {

class SessionDataTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_session_data::kListing);
    boot();
  }
  void prepare(uint8_t p) {
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 7 + 1) | 1;  // no zero byte
    set_p(p);
    widths(true, false);
    cpu().A = 0x1234;
    cpu().DB = 0x80;
  }
};

TEST_F(SessionDataTest, ZeroesTheSessionWinsGameModeAndPromotedFlagsOnly) {
  prepare(0xC3);
  const std::vector<uint8_t> before(g_sram, g_sram + g_sram_size);
  ASSERT_EQ(run(row_call(kSram_ClearSessionData_FastRom, 3)).result, 0u);
  std::vector<uint8_t> expected = before;
  std::fill(expected.begin() + 0x0400, expected.begin() + 0x0420, 0);  // SaveVsSessionWins
  std::fill(expected.begin() + 0x10AD, expected.begin() + 0x10AF, 0);  // SaveGameMode
  std::fill(expected.begin() + 0x10FD, expected.begin() + 0x110D, 0);  // SavePromoted
  EXPECT_EQ(std::vector<uint8_t>(g_sram, g_sram + g_sram_size), expected);
  EXPECT_EQ(g_sram[0x110D], before[0x110D]);
  EXPECT_EQ(g_sram[0x0420], before[0x0420]) << "SaveLeagueResultsSum left as it was";
  EXPECT_EQ(cpu().P, 0xC3 | 0x20);
  EXPECT_EQ(cpu().A, 0x0000);
  EXPECT_EQ(cpu().X, 0x0010);
  EXPECT_EQ(cpu().Y, 0xFFFF);
}

TEST_F(SessionDataTest, NativeRunsMatchTheInterpreter) {
  auto fast = [&] {
    prepare(0x01);
    g_memsel = 1;
  };
  EXPECT_TRUE(differential(row_call(kSram_ClearSessionData_FastRom, 3), fast));
  EXPECT_TRUE(differential(row_call(kSram_ClearSessionData, 3), [&] { prepare(0x82); }));
}

TEST_F(SessionDataTest, ADeadlineAtEveryBlockResumesToTheSameEnd) {
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_SaveSessionData), {"Sram_ClearSessionData_FastRom"}),
                             {.prepare = [&](const RowRun&) { prepare(0x00); },
                              .against_interpreter = false,
                              .every_pass = true});
  EXPECT_GE(at.at("Sram_ClearSessionData_FastRom").yields, 34u);  // entry, 16 + 16 loop passes, the mode word, the exit
}

}  // namespace
