// The league's stored race results and the emptied league slot, on their own
// bytes with the checksum routine itself: what each writes into a
// hand-written save image (the rest of the image and its sums compared
// byte for byte), the standings sort's call (stood in for), the flags and
// scratch they leave, native runs against the interpreter in both banks
// (a league and a progress byte past the tables included) and deadlines
// that resume after the checksum call.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/memory_map.h"
#include "game/race/league_results.h"
#include "game/race/league_results_listing.h"
#include "game/save/checksums.h"
#include "game/save/checksums_listing.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// The standings sort's stand-in: notes its A (the league), the roster it
// finds in DP $D4-$DB and how often it ran.
constexpr uint16_t kSortA = 0x1FC0, kSortRoster = 0x1FC1, kSortCalls = 0x1FC9;
constexpr const char* kSortStandIn =
    "php\n sep #$20\n sta $1FC0\n ldx #$0007\n"
    "r: lda $D4,x\n sta $1FC1,x\n dex\n bpl r\n"
    "inc $1FC9\n plp\n rts\n";
constexpr uint16_t kSort = 0xAD38;

class LeagueResultsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_league_results::kListing);
    code(listing::save_checksums::kListing);
    for (uint32_t bank : {0x000000u, 0x800000u}) code(bank | kSort, kSortStandIn, Asm816Options{false, true});
    boot();
  }
  static uint8_t& sbyte(uint32_t a) { return g_sram[a & 0xFFFF]; }
  std::vector<uint8_t> sram() const { return std::vector<uint8_t>(g_sram, g_sram + g_sram_size); }
  void dp16(uint8_t d, uint16_t v) {
    wram(d) = uint8_t(v);
    wram(d + 1u) = uint8_t(v >> 8);
  }
  void seal() {
    const CpuState keep = cpu();
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    cpu() = keep;
  }
  // A patterned save image, sealed; the progress bytes as given.
  void image(const uint8_t (&progress)[6]) {
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 13 + 5);
    for (int l = 0; l < 6; l++) sbyte(SaveLeagueRaceCount.a + l) = progress[l];
    seal();
  }
  // The image with `edit` applied and its sums re-sealed: what a routine
  // that writes just those cells and re-seals must leave.
  template <class Edit>
  std::vector<uint8_t> expected_after(const Edit& edit) {
    const std::vector<uint8_t> before = sram();
    edit();
    seal();
    std::vector<uint8_t> out = sram();
    std::copy(before.begin(), before.end(), g_sram);
    return out;
  }
  void state(uint16_t league, uint8_t p_extra) {
    dp16(CurLeague, league);
    cpu().DB = 0x80;
    cpu().D = 0;
    wram(kSortCalls) = 0;
    set_p(uint8_t(cpu().P | p_extra));
  }
};

// ---------------------------------------------------------------- the result store

TEST_F(LeagueResultsTest, StoreResultWritesTheProgressBytesPairOfTheLeagueAndReseals) {
  struct Case {
    const char* what;
    uint16_t league;
    uint8_t progress[6];
    uint16_t x, y;
    uint32_t first;  // the word s
    bool second;
  };
  const Case cases[] = {
      {"league 0 at the start", 0, {0, 6, 6, 6, 6, 6}, 1234, 5678, 0x770618, true},
      {"league 2 at progress 4, league 3's byte beside it", 2, {0, 0, 4, 0xFF, 0, 0}, 40000, 41000, 0x770640, true},
      {"league 2 at progress 4, league 3 at 2", 2, {0, 0, 4, 2, 0, 0}, 40000, 41000, 0x770640, true},
      {"league 5 at progress 6: the table's last pair", 5, {6, 6, 6, 6, 6, 6}, 0x8000, 0x7FFF, 0x770674, true},
      {"no second result: word s + 1 kept", 1, {0, 2, 0, 0, 0, 0}, 300, 0xFFFF, 0x77062C, false},
      {"player 1's $FFFF is stored", 3, {0, 0, 0, 0, 0, 0}, 0xFFFF, 0, 0x770648, true},
      {"league 4 at progress 2", 4, {0, 0, 0, 0, 2, 0}, 7, 8, 0x77065C, true},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      image(c.progress);
      const std::vector<uint8_t> want = expected_after([&] {
        sram16(c.first, c.x);
        if (c.second) sram16(c.first + 2, c.y);
      });
      state(c.league, 0xC3);  // N V Z C set: P back as entered
      widths(false, false);
      cpu().X = c.x;
      cpu().Y = c.y;
      const uint8_t p0 = cpu().P;
      const uint16_t s0 = cpu().S;
      g_memsel = fast;
      ASSERT_EQ(run(row_call(fast ? kScores_StoreResult_FastRom : kScores_StoreResult)).result, 0u);
      EXPECT_EQ(sram(), want) << "the pair, nothing else but the sums";
      EXPECT_EQ(wram16(DpScratch), 2 * c.progress[c.league]) << "2 s kept in the scratch word";
      EXPECT_EQ(cpu().P, p0);
      EXPECT_EQ(cpu().S, s0);
      EXPECT_EQ(cpu().DB, 0x80);
    }
  }
}

TEST_F(LeagueResultsTest, RowsAfterTheChecksumCallOnlyReturn) {
  for (const RoutineVariants* row : {&kScores_StoreResult_F8A2, &kLeague_Clear_D40E}) {
    SCOPED_TRACE(row == &kLeague_Clear_D40E ? "League_Clear_D40E" : "Scores_StoreResult_F8A2");
    boot();
    image({2, 4, 6, 0, 2, 4});
    for (int i = 0; i < 0x30; i++) wram(0xD0 + i) = uint8_t(0x40 + i);
    const std::vector<uint8_t> before = sram();
    state(1, 0);
    widths(row == &kLeague_Clear_D40E, false);
    cpu().X = 0x1111;
    cpu().Y = 0x2222;
    const uint8_t p0 = cpu().P;
    const uint16_t s0 = cpu().S;
    ASSERT_EQ(run(row_call(*row)).result, 0u);
    EXPECT_EQ(sram(), before);
    for (int i = 0; i < 0x30; i++) EXPECT_EQ(wram(0xD0 + i), 0x40 + i);
    EXPECT_EQ(wram(kSortCalls), 0);
    EXPECT_EQ(cpu().X, 0x1111);
    EXPECT_EQ(cpu().Y, 0x2222);
    EXPECT_EQ(cpu().P, p0);
    EXPECT_EQ(cpu().S, s0);
  }
}

// ---------------------------------------------------------------- clearing a league

TEST_F(LeagueResultsTest, ClearEmptiesOnlyItsLeagueAndSortsAnEmptyRoster) {
  for (uint16_t league : {0, 2, 5}) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << "league " << league << (fast ? ", bank $80" : ", bank $00"));
      boot();
      image({4, 2, 4, 6, 2, 4});
      sbyte(SaveLeagueTrackStep.a + league) = 2;  // in the middle of a track
      seal();
      const std::vector<uint8_t> want = expected_after([&] {
        sram16(SaveLeagueMembers.a + 2 * league, 0);
        const uint32_t def = SaveLeagueDefs.a + 32 * league;
        for (int i = 0; i < 32; i++) sbyte(def + i) = (i < 2 || i == 31) ? 0xFF : 0x5F;
        for (int i = 0; i < 32; i++) sbyte(SaveLeagueResults.a + 32 * league + i) = 0;
        sbyte(SaveLeagueTrackStep.a + league) = 0;
        sbyte(SaveLeagueRaceCount.a + league) = 0;
        for (int i = 0; i < 8; i++) sram16(SaveLeaguePoints.a + 16 * league + 2 * i, 0);
      });
      for (int i = 0; i < 8; i++) wram(0xD4 + i) = uint8_t(0x11 * (i + 1));
      wram(0xD3) = 0xAB;
      wram(0xDC) = 0xCD;
      state(league, 0x41);
      widths(true, false);
      g_memsel = fast;
      ASSERT_EQ(run(row_call(fast ? kLeague_Clear_FastRom : kLeague_Clear)).result, 0u);
      EXPECT_EQ(sram(), want) << "the league's cells and the sums, nothing else";
      EXPECT_EQ(wram(kSortCalls), 1) << "the standings sorted once";
      EXPECT_EQ(wram(kSortA), league) << "the sort gets the league in A";
      for (int i = 0; i < 8; i++) {
        EXPECT_EQ(wram(kSortRoster + i), 0) << "roster byte " << i << " cleared before the sort";
        EXPECT_EQ(wram(0xD4 + i), 0);
      }
      EXPECT_EQ(wram(0xD3), 0xAB);
      EXPECT_EQ(wram(0xDC), 0xCD);
      EXPECT_TRUE(cpu().P & 0x20) << "8-bit A back";
      EXPECT_FALSE(cpu().P & 0x10) << "16-bit X and Y back";
      EXPECT_EQ(cpu().DB, 0x80);
      EXPECT_EQ(cpu().D, 0);
    }
  }
}

// League 5's cells by address, as the league tables lay them out.
TEST_F(LeagueResultsTest, ClearOfTheLastLeagueWritesOnlyItsRanges) {
  boot();
  image({0, 0, 0, 0, 0, 4});
  const std::vector<uint8_t> before = sram();
  state(5, 0);
  widths(true, false);
  ASSERT_EQ(run(row_call(kLeague_Clear)).result, 0u);
  const std::vector<uint8_t> now = sram();
  struct Range {
    uint16_t from, to;
  };
  const Range mine[] = {{0x020E, 0x022D}, {0x02BC, 0x02BD}, {0x0360, 0x037F},
                        {0x0668, 0x0677}, {0x0683, 0x0683}, {0x067D, 0x067D}};
  const uint16_t sums[] = {0x022E, 0x02BE, 0x0420, 0x073C};  // the words after the blocks written
  for (uint32_t i = 0; i < g_sram_size; i++) {
    bool expected_change = false;
    for (const Range& r : mine) expected_change |= i >= r.from && i <= r.to;
    for (uint16_t s : sums) expected_change |= i == s || i == s + 1u;
    if (!expected_change) {
      EXPECT_EQ(now[i], before[i]) << "save RAM $" << std::hex << i;
    }
  }
  EXPECT_EQ(now[0x020E], 0xFF);
  EXPECT_EQ(now[0x020F], 0xFF);
  EXPECT_EQ(now[0x0210], 0x5F);
  EXPECT_EQ(now[0x022C], 0x5F);
  EXPECT_EQ(now[0x022D], 0xFF);
}

// ---------------------------------------------------------------- native against the interpreter

TEST_F(LeagueResultsTest, EveryRowMatchesTheInterpreterInBothBanks) {
  struct Setup {
    const char* what;
    uint16_t league;
    uint8_t progress[6];
  };
  // The second: a league and a progress byte no writer stores; the bytes
  // run as they stand on both paths.
  const Setup setups[] = {{"league 3 at progress 2", 3, {6, 4, 2, 2, 0, 6}},
                          {"league 6 and a progress byte of 8", 6, {8, 8, 8, 8, 8, 8}}};
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.what);
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_LeagueResults), {.prepare = [&](const RowRun& r) {
      image(s.progress);
      sbyte(SaveLeagueRaceCount.a + 6) = 8;  // league 6's progress byte: the first track step
      seal();
      state(s.league, 0);
      cpu().X = 0x9ABC;
      cpu().Y = (r.row.addr24 & 0xFFFF) == 0xF877 ? 0x1357 : 0x0000;
      g_memsel = r.row.addr24 >> 23;
    }});
    EXPECT_TRUE(at.at("League_Clear").count(0x00D40E)) << "resumed after the checksum call";
    EXPECT_TRUE(at.at("Scores_StoreResult").count(0x00F8A2)) << "resumed after the checksum call";
  }
}

// A deadline anywhere, the checksum routine included, resumes and ends as
// the unbroken run.
TEST_F(LeagueResultsTest, ADeadlineAnywhereEndsAsTheWholeRun) {
  for (const RoutineVariants* row : {&kScores_StoreResult, &kLeague_Clear}) {
    const bool clear = row == &kLeague_Clear;
    SCOPED_TRACE(clear ? "League_Clear" : "Scores_StoreResult");
    auto prep = [&] {
      image({2, 4, 6, 0, 2, 4});
      state(2, 0);
      widths(clear, false);
      cpu().X = 777;
      cpu().Y = 0xFFFF;
    };
    const auto yields = yields_end_alike(row_call(*row), prep, 60);
    bool in_sums = false;
    for (uint32_t y : yields) in_sums |= (y & 0x7FFFFF) >= 0x0390F4 && (y & 0x7FFFFF) < 0x0394A5;
    EXPECT_TRUE(in_sums) << "a deadline inside the checksum routine";
  }
}

}  // namespace
