// The records' statistics: the maxima over sixteen profiles, one profile's
// bars and percentages, the scaled bars' edge cases, the lap chart's time
// range, the percentage of races; each as a table of cases from the game's
// own figures, native against interpreted, and deadlines anywhere.
#include <gtest/gtest.h>

#include <vector>

#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "game/save/record_math_listing.h"
#include "game/save/record_stats.h"
#include "game/save/record_stats_listing.h"
#include "tests/support/game_fixture.h"

namespace {

// One profile's four counters, in the order in which profile() stores them.
struct Stats {
  uint16_t races, wins, dnf, stunt;
};

// Fixture for the statistics routines, with the record math and division they rest on. Each test
// calls prepare() first and then writes its own figures, since prepare() wipes the save RAM and
// low work RAM.
class RecordStatsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_record_stats::kListing);
    code(listing::save_record_math::kListing);
    code(listing::math_division::kListing);
    rom().put8(0x00FEFD, 0xDB);
    boot();
  }
  // Profiles are 8 bytes apart, so sixteen of them take 128 bytes from 0x0230. The routines
  // address a profile by that byte offset in X, for example 48 for profile 6.
  void profile(int n, Stats s) {
    sram16(0x0230 + 8 * n, s.races);
    sram16(0x0232 + 8 * n, s.wins);
    sram16(0x0234 + 8 * n, s.dnf);
    sram16(0x0236 + 8 * n, s.stunt);
  }
  // Profiles a test does not set count as all zero. The 0xEE fill makes stray writes to low work
  // RAM visible. The routines start with an 8-bit A unless m8 is false, as the percentage of races
  // needs.
  void prepare(bool m8 = true) {
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = 0;
    for (uint32_t a = 0; a < 0x200; a++) wram(a) = 0xEE;
    set_p(0x00);
    widths(m8, false);
    cpu().DB = 0x80;
    g_memsel = 1;
  }
  // Stands in for a CalcMaxima run by filling just words 0 and 4 of its table at 0x013F: the
  // largest race count and the largest stunt score.
  void maxima(uint16_t races, uint16_t stunt) {
    wram(0x013F) = uint8_t(races);
    wram(0x0140) = uint8_t(races >> 8);
    wram(0x0147) = uint8_t(stunt);
    wram(0x0148) = uint8_t(stunt >> 8);
  }
};

// The maxima come from different profiles: races and wins from 5, the rest of the first five words
// from 15. Having 15 hold some of them checks that the walk reaches the last profile.
TEST_F(RecordStatsTest, MaximaTakeTheLargestOfEveryStatistic) {
  prepare();
  profile(0, {3, 1, 1, 500});
  profile(5, {7, 2, 0, 100});
  profile(9, {0, 0, 0, 0});
  profile(15, {6, 0, 6, 900});
  // All nine result words start as 0x9999, so the expected 0 has to be written by the routine and
  // cannot be a leftover.
  for (uint32_t a = 0x013F; a < 0x0151; a++) wram(a) = 0x99;
  ASSERT_EQ(run(row_call(kRecords_CalcMaxima_FastRom, 3)).result, 0u);
  const uint16_t expected[9] = {7, 2, 6, 6, 900, 0, 100, 100, 100};  // races, wins, races - wins, dnf, stunt
  for (int i = 0; i < 9; i++) EXPECT_EQ(wram16(0x013F + 2 * i), expected[i]) << "word " << i;
  EXPECT_EQ(cpu().m, 1);
  // X ends one profile past the last, 16 x 8.
  EXPECT_EQ(cpu().X, 128);
  EXPECT_EQ(cpu().Y, 0xFFFF);
  // The last profile's did-not-finish percentage is left in the operands.
  EXPECT_EQ(sram16(0x10FB), 6);
  EXPECT_EQ(sram16(0x10F9), 6);
}

// Bars are out of 128 and percentages out of 100. The "other" share is the remainder, so rounding
// never leaves a gap: with one win and one unfinished race in three, 128 - 42 - 42 = 44 and 100 -
// 33 - 33 = 34. The stunt bar is not capped at 128, and a maximum of 0 gives an empty bar.
TEST_F(RecordStatsTest, BarsAndPercentagesOfOneProfile) {
  struct Case {
    const char* what;
    Stats s;
    uint16_t max_races, max_stunt;
    uint8_t bars[5];       // races, wins, other, dnf, stunt
    uint16_t percents[3];  // wins, other, dnf
  };
  const Case cases[] = {
      {"a third won, a third not finished", {3, 1, 1, 0}, 3, 10, {128, 42, 44, 42, 0}, {33, 34, 33}},
      {"half the largest count", {5, 0, 0, 5}, 10, 10, {64, 0, 128, 0, 64}, {0, 100, 0}},
      {"a third of the largest count", {1, 0, 1, 10}, 3, 10, {42, 0, 0, 128, 128}, {0, 0, 100}},
      {"every race won: no did-not-finish bar", {4, 4, 3, 0}, 8, 10, {64, 128, 0, 0, 0}, {100, 0, 0}},
      {"no races: only the stunt bar", {0, 3, 2, 5}, 8, 10, {0, 0, 0, 0, 64}, {0, 0, 0}},
      {"scaled: 1 against 65535", {0, 0, 0, 1}, 8, 65535, {0, 0, 0, 0, 0}, {0, 0, 0}},
      {"scaled: 65534 against 65535", {0, 0, 0, 65534}, 8, 65535, {0, 0, 0, 0, 128}, {0, 0, 0}},
      {"scaled: 9 against 5, above the scale", {0, 0, 0, 9}, 8, 5, {0, 0, 0, 0, 209}, {0, 0, 0}},
      {"scaled: 5 against 0", {0, 0, 0, 5}, 8, 0, {0, 0, 0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case boots afresh, so nothing from the previous one carries over.
    boot();
    prepare();
    profile(6, c.s);
    wram(CurPlayer) = 6;
    wram(CurPlayer + 1) = 0;
    maxima(c.max_races, c.max_stunt);
    ASSERT_EQ(run(row_call(kRecords_CalcPlayerBars, 3)).result, 0u);
    for (int i = 0; i < 5; i++) EXPECT_EQ(wram(0x0A + i), c.bars[i]) << "bar " << i;
    for (int i = 0; i < 3; i++) EXPECT_EQ(wram16(0xB4 + 2 * i), c.percents[i]) << "percentage " << i;
    EXPECT_EQ(wram(0x0F), 0xEE) << "nothing past the stunt bar";
    // X still holds the byte offset of profile 6, 6 x 8.
    EXPECT_EQ(cpu().X, 48);
    EXPECT_EQ(cpu().m, 1);
  }
}

// Values from 60000 up are not times. The search starts with low 60000 and high 0, which is what
// remains when no time is found; the span then wraps to 65536 - 60000 = 5536. A span under 200 is
// widened by moving the low bound to high - 200, which wraps below 0: 100 - 200 gives 65436.
TEST_F(RecordStatsTest, TheLapChartRangeSpansTheValidTimes) {
  struct Case {
    const char* what;
    uint16_t record;
    std::vector<uint16_t> p1, p2;  // lap words; the rest 60000
    uint16_t low, high, span;
  };
  const Case cases[] = {
      {"a record of 5000 alone: widened to 200", 5000, {}, {}, 4800, 5000, 200},
      {"no record, laps 3000-3500", 60001, {3200, 3000, 3100}, {3500, 3300}, 3000, 3500, 500},
      {"a lap of 0 is a time", 60001, {3200, 0}, {3500}, 0, 3500, 3500},
      {"60000 skipped, 59999 taken", 60000, {60000, 59999}, {59000}, 59000, 59999, 999},
      {"no time at all", 60000, {}, {}, 60000, 0, 5536},
      {"a narrow range near 0 wraps the low bound", 60000, {100}, {50}, uint16_t(100 - 200), 100, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare();
    wram(CurTrack) = 17;
    wram(CurTrack + 1) = 0;
    sram16(0x0422 + 2 * 17, c.record);
    // Unused laps must be filled with 60000, because prepare() leaves zeros there and a lap of 0
    // counts as a time.
    for (int i = 0; i < 10; i++) {
      sram16(0x0755 + 2 * i, i < int(c.p1.size()) ? c.p1[i] : 60000);
      sram16(0x07BF + 2 * i, i < int(c.p2.size()) ? c.p2[i] : 60000);
    }
    const uint8_t p = cpu().P;
    ASSERT_EQ(run(row_call(kRecords_CalcTrackTimeRange_FastRom, 3)).result, 0u);
    EXPECT_EQ(sram16(0x106F), c.low);
    EXPECT_EQ(sram16(0x1071), c.high);
    EXPECT_EQ(wram16(TableRowParam), c.span);
    EXPECT_EQ(cpu().A, c.span);
    // X ends at 20, ten laps of two bytes.
    EXPECT_EQ(cpu().X, 20);
    EXPECT_EQ(cpu().Y, 0xFFFF);
    EXPECT_EQ(cpu().P, p);
  }
}

// The count is passed in A and the profile's byte offset in X, 16 for profile 2. No races gives 0
// instead of the 0xFFFF of a plain division by 0, and 700 of 1000 gives 70 although 700 x 100 does
// not fit in 16 bits.
TEST_F(RecordStatsTest, APercentageOfNoRacesIsZero) {
  struct Case {
    uint16_t count, races, percent;
  };
  for (Case c : {Case{1, 3, 33}, Case{0, 3, 0}, Case{5, 0, 0}, Case{700, 1000, 70}}) {
    SCOPED_TRACE(c.count);
    boot();
    prepare(false);
    profile(2, {c.races, 0, 0, 0});
    cpu().A = c.count;
    cpu().X = 16;
    ASSERT_EQ(run(row_call(kRecords_PercentOfRaces_FastRom)).result, 0u);
    EXPECT_EQ(cpu().A, c.percent);
    EXPECT_EQ(cpu().X, 16);
  }
}

TEST_F(RecordStatsTest, NativeRunsMatchTheInterpreter) {
  // One state that serves all the routines. Its laps run from 3900 to 4053, a span of 153, so the
  // time range also goes through the widening to 200.
  auto stats = [&] {
    prepare();
    profile(0, {3, 1, 1, 500});
    profile(6, {10, 2, 3, 7});
    profile(12, {9, 9, 0, 65000});
    wram(CurPlayer) = 6;
    wram(CurPlayer + 1) = 0;
    maxima(10, 9000);
    wram(CurTrack) = 3;
    wram(CurTrack + 1) = 0;
    sram16(0x0422 + 6, 4000);
    // The comma keeps both writes in the loop body, giving the second player no valid lap.
    for (int i = 0; i < 10; i++) sram16(0x0755 + 2 * i, uint16_t(3900 + 17 * i)), sram16(0x07BF + 2 * i, 60000);
  };
  EXPECT_TRUE(differential(row_call(kRecords_CalcMaxima_FastRom, 3), stats));
  EXPECT_TRUE(differential(row_call(kRecords_CalcMaxima, 3), stats));
  EXPECT_TRUE(differential(row_call(kRecords_CalcPlayerBars, 3), stats));
  EXPECT_TRUE(differential(row_call(kRecords_CalcTrackTimeRange_FastRom, 3), stats));
  EXPECT_TRUE(differential(row_call(kRecords_CalcTrackTimeRange, 3), stats));
  // The widths and registers are set after stats(), which would otherwise switch A back to 8 bits.
  // Two of profile 6's ten races are asked for.
  auto percent = [&] {
    stats();
    widths(false, false);
    cpu().A = 2;
    cpu().X = 48;
  };
  EXPECT_TRUE(differential(row_call(kRecords_PercentOfRaces_FastRom), percent));
  EXPECT_TRUE(differential(row_call(kRecords_PercentOfRaces), percent));
}

TEST_F(RecordStatsTest, ADeadlineAnywhereResumesToTheSameEnd) {
  auto stats = [&] {
    prepare();
    profile(1, {10, 2, 3, 7});
    profile(4, {9, 9, 0, 650});
    wram(CurPlayer) = 1;
    wram(CurPlayer + 1) = 0;
    maxima(12, 900);
  };
  // An unbroken run is timed first, and its length in master cycles bounds the deadlines tried
  // afterwards.
  for (uint32_t entry : {0x8397BDu, 0x838EFEu}) {
    boot();
    stats();
    const uint64_t start = cpu().master_cycles;
    ASSERT_EQ(run(native_call(entry, 3)).result, 0u);
    const uint64_t length = cpu().master_cycles - start;
    int yields = 0;
    // The step is a 61st of the run, plus one so that it can never be 0.
    deadlines_between(native_call(entry, 3), [&] { stats(); }, 1, length, length / 61 + 1,
                      [&](const GuestResult&) { yields++; });
    // Guards against a test that passes without interrupting anything: at least 30 of the
    // deadlines must have caused a yield.
    EXPECT_GE(yields, 30);
  }
}

}  // namespace
