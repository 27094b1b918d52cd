// The hint arrows: one call over a table of progress counts, map-cell
// words, finished riders and race kinds, each also run natively against
// the interpreter; every row against the interpreter with a deadline at
// every block resumed to the unbroken end.
#include <gtest/gtest.h>

#include <array>

#include "game/memory_map.h"
#include "game/race/hint_arrows.h"
#include "game/race/hint_arrows_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// Stack pointer for every call, set again by each prepare().
constexpr uint16_t kStack = 0x1FF0;
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kCells = RiderGauge, kProgress = RiderGauge + 8;  // map-cell words, progress counts

// One call's input and the two arrow words it should leave; index 0 is player 1, index 1 player 2.
// A non-zero `over` word stops the arrow of its own rider only: the leader's $0100 changes
// nothing.
struct ArrowRow {
  const char* what;
  std::array<uint16_t, 2> progress, cells;
  std::array<uint16_t, 2> over = {0, 0};
  uint8_t kind = 0;
  // The trailing player's entry is the top two bits of that player's cell word: $BFFF >> 14 = 2,
  // $7FFF >> 14 = 1. The other entry is kNone.
  std::array<uint16_t, 2> want;
};

// Two counts with equal halves give no arrow: 4 and 5 both halve to 2, while 5 and 6 halve to 2
// and 3. $FFFF has to rank behind 0 although its half, $7FFF, is the larger, so an unsigned
// compare of the halves would fail here. Arrows appear for kinds 0 and 1 only.
const ArrowRow kRows[] = {
    {"counts 4 and 5 share a half: no arrow", {4, 5}, {0x4000, 0x4000}, {}, 0, {kNone, kNone}},
    {"counts 5 and 4 share a half", {5, 4}, {0x4000, 0x4000}, {}, 0, {kNone, kNone}},
    {"5 behind 6: player 1's arrow", {5, 6}, {0x4000, 0xC000}, {}, 0, {1, kNone}},
    {"5 ahead of 7: player 2's arrow", {7, 5}, {0x4000, 0xC000}, {}, 1, {kNone, 3}},
    {"equal counts", {9, 9}, {0x8000, 0x8000}, {}, 0, {kNone, kNone}},
    {"$FFFF against 0: player 1 behind", {0xFFFF, 0}, {0x8000, 0}, {}, 0, {2, kNone}},
    {"$FFFF against $FFFE share a half", {0xFFFF, 0xFFFE}, {0x8000, 0}, {}, 0, {kNone, kNone}},
    {"cell $C000: down", {0, 10}, {0xC000, 0}, {}, 0, {3, kNone}},
    {"cell $8000: up", {0, 10}, {0x8000, 0}, {}, 0, {2, kNone}},
    {"cell $4000: left", {0, 10}, {0x4000, 0}, {}, 0, {1, kNone}},
    {"cell $3FFF: right", {0, 10}, {0x3FFF, 0}, {}, 0, {0, kNone}},
    {"rider 2's cell $BFFF: up", {10, 0}, {0, 0xBFFF}, {}, 0, {kNone, 2}},
    {"rider 2's cell $7FFF: left", {10, 0}, {0, 0x7FFF}, {}, 0, {kNone, 1}},
    {"the trailing rider finished", {0, 10}, {0x4000, 0}, {1, 0}, 0, {kNone, kNone}},
    {"the leading rider finished", {0, 10}, {0x4000, 0}, {0, 0x0100}, 0, {1, kNone}},
    {"both finished", {10, 0}, {0, 0xC000}, {1, 1}, 1, {kNone, kNone}},
    {"stunt race", {0, 10}, {0x4000, 0}, {}, 2, {kNone, kNone}},
    {"kind 3", {10, 0}, {0, 0x4000}, {}, 3, {kNone, kNone}},
    {"kind 255", {0, 10}, {0x4000, 0}, {}, 255, {kNone, kNone}},
};

class HintArrowsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_hint_arrows::kListing);
    boot();
  }
  void w16(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  // HintArrowState starts as $7777, neither an arrow nor kNone, so a word the call fails to write
  // shows up. X and Y are loaded after the widths are set, and the test wants both full words back
  // even from the 8-bit runs. Kind 0 is stored as $EE00, so its arrows appear only if the high
  // byte is ignored.
  void prepare(const ArrowRow& r, bool m8x8) {
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = kStack;
    at_master(1000);
    widths(m8x8, m8x8);
    cpu().A = 0x5A5A;
    cpu().X = 0x1234;
    cpu().Y = 0x4321;
    for (int i = 0; i < 2; i++) {
      const uint16_t o = uint16_t(2 * i);
      w16(kProgress + o, r.progress[size_t(i)]);
      w16(kCells + o, r.cells[size_t(i)]);
      w16(RiderRaceOver + o, r.over[size_t(i)]);
      w16(HintArrowState + o, 0x7777);
    }
    // The byte behind the race kind is read along with it.
    sram16(SaveRaceKind, uint16_t(0xEE00 | r.kind));
  }
};

// alike() is given prepare() again because the first run has already changed the arrow words, the
// scratch word and the registers.
TEST_F(HintArrowsTest, OneCallOverATableOfRaces) {
  for (const ArrowRow& r : kRows) {
    for (bool m8x8 : {false, true}) {
      SCOPED_TRACE(std::string(r.what) + (m8x8 ? ", m = x = 1" : ", m = x = 0"));
      boot();
      prepare(r, m8x8);
      ASSERT_EQ(run(row_call(kRace_UpdateHintArrowsLong, 3)).result, 0u);
      EXPECT_EQ(wram16(HintArrowState), r.want[0]);
      EXPECT_EQ(wram16(HintArrowState + 2u), r.want[1]);
      EXPECT_EQ(cpu().P & 0x30, 0) << "returns with 16-bit registers";
      EXPECT_EQ(cpu().X, 0x1234);
      EXPECT_EQ(cpu().Y, 0x4321);
      // Expected in every row, also where the race kind or a finished rider rules out an arrow.
      // The shift is logical: $FFFF leaves $7FFF.
      EXPECT_EQ(wram16(0x00), uint16_t(r.progress[0] >> 1)) << "the scratch word";
      EXPECT_TRUE(alike(row_call(kRace_UpdateHintArrowsLong, 3), [&] { prepare(r, m8x8); }));
    }
  }
}

TEST_F(HintArrowsTest, EveryRowAlikeAndResumedFromEveryBlock) {
  // An arrow for player 1, one for player 2, the leader finished, and a race kind without arrows.
  for (const ArrowRow* r : {&kRows[2], &kRows[3], &kRows[14], &kRows[16]}) {
    SCOPED_TRACE(r->what);
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceHintArrows),
                               {.prepare = [&](const RowRun& run) { prepare(*r, run.m8); }});
    // Without a lower bound on the yields, a deadline that never interrupted the routine would
    // pass unnoticed.
    EXPECT_GT(at.at("Race_UpdateHintArrowsLong").yields, 5u);
  }
}

}  // namespace
