// The race pad mapping: the riders' action slots from a table of pad bytes,
// locks, demo replay, the computer rival and the mirror effect (written by
// hand), the idle count, the slot words' high bytes, each call against the
// interpreter, and every row in each of its widths with a yield at every
// block.
#include <gtest/gtest.h>

#include <string>

#include "game/memory_map.h"
#include "game/input/race_pads.h"
#include "game/input/race_pads_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// Drives the pad mapping from a table in which each row gives the pad bytes, the lock, replay,
// rival and mirror words, and the slots and idle count expected afterwards. prepare() turns a row
// into RAM and CPU state, and the first test compares every slot with the row's digits before
// checking the call against the interpreter. The second test reuses one mirror row to run the
// routines in their register widths and to confirm that the mirror block is reached.
constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;
// 7 is no result in the table, whose digits are 0 to 2, so a slot still holding it was not
// written.
constexpr uint8_t kOldSlot = 7, kHigh = 0xAB;

// Pad bytes: low (A X L R, then the identification bits), high (B Y Select
// Start Up Down Left Right).
enum : uint8_t { kA = 0x80, kX = 0x40, kL = 0x20, kR = 0x10 };
// The trailing underscore keeps the Start button apart from kStart, the clock value in the same
// scope.
enum : uint8_t { kB = 0x80, kY = 0x40, kSel = 0x20, kStart_ = 0x10, kUp = 8, kDown = 4, kLeft = 2, kRight = 1 };

struct PadRow {
  const char* what;
  uint8_t low1, low2, high1, high2;
  uint16_t mask1, mask2;
  uint8_t replay;
  uint16_t rival, mirror;
  uint16_t idle;
  // Slots 0-9 of each rider: a digit, or '-' for the old value kept.
  const char* r1;
  const char* r2;
  uint16_t idle_after;
};

// Slot 0 is vertical (Up 0, neutral 1, Down 2) and slot 1 horizontal (Left 0, Right 2); Up and
// Left win over their opposites. The rows place A in slot 2, Y in 4, L in 5, R in 6 and B in 7.
// Lock, rival and mirror words count by their low byte: 0x0080 locks, 0x0100 does not.
const PadRow kRows[] = {
    {"nothing held: neutral, an idle call", 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, "1100000000", "1100000000", 6},
    {"the identification bits reach no slot", 0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 5, "1100000000", "1100000000", 6},
    {"Up with Down, Left with Right: 0", 0, 0, kUp | kDown | kLeft | kRight, 0, 0, 0, 0, 0, 0, 5, "0000000000",
     "1100000000", 5},
    {"Down alone 2, Right alone 2", 0, 0, kDown | kRight, 0, 0, 0, 0, 0, 0, 5, "2200000000", "1100000000", 5},
    {"every button of pad 1", kA | kX | kL | kR, 0, kB | kY | kSel | kStart_, 0, 0, 0, 0, 0, 0, 5, "1111111111",
     "1100000000", 5},
    {"every button of pad 2, rider 2's slots", 0, kA | kX | kL | kR, 0, kB | kY | kSel | kStart_ | kUp, 0, 0, 0, 0,
     0, 5, "1100000000", "0111111111", 5},
    {"rider 1 locked: neutral, slot 0 kept", kA, 0, kB | kUp, 0, 0x0001, 0, 0, 0, 0, 5, "-100000000",
     "1100000000", 6},
    {"a lock word of $0100 does not lock", kA, 0, 0, 0, 0x0100, 0, 0, 0, 0, 5, "1110000000", "1100000000", 5},
    {"rider 2 locked", 0, kX, 0, kLeft, 0, 0x0080, 0, 0, 0, 5, "1100000000", "-100000000", 5},
    {"the rival drives rider 2: neutral, no idle call", 0, kA, 0, 0, 0, 0, 0, 0x0001, 0, 5, "1100000000",
     "-100000000", 5},
    {"the rival word's high byte alone: mapped", 0, kA, 0, 0, 0, 0, 0, 0x0100, 0, 5, "1100000000", "1110000000", 5},
    {"demo replay maps pad 2 over lock and rival", 0, 0, 0, kB, 0, 1, 1, 1, 0, 5, "1100000000", "1100000100", 5},
    {"mirror: Left to 2, L to R, Y to A", kL, 0, kY | kLeft, 0, 0, 0, 0, 0, 1, 5, "1210001000", "1100000000", 5},
    {"mirror: Right to 0, R to L, A to Y", 0, kA | kR, 0, kRight, 0, 0, 0, 0, 0x0201, 5, "1100000000",
     "1000110000", 5},
    {"mirror word's high byte alone: off", kL, 0, kLeft, 0, 0, 0, 0, 0, 0x0100, 5, "1000010000", "1100000000", 5},
    {"mirror over a neutral rival rider", 0, 0, kY, 0, 0, 0, 0, 1, 1, 5, "1110000000", "-100000000", 5},
    {"the idle count wraps", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, "1100000000", "1100000000", 0},
};

class RacePadsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::input_race_pads::kListing);
    boot();
  }
  void word(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint32_t a) const { return wram16(a); }
  // The riders' words alternate, so a slot takes four bytes: slot 3 of rider 2 lies at 4 * 3 + 2 =
  // 14 from the block's start.
  static uint16_t slot(unsigned rider, unsigned n) { return uint16_t(RiderControlBlock + 4 * n + 2 * rider); }
  void prepare(const PadRow& r, bool m8, bool x8) {
    wram(RacePadBytes + 0u) = r.low1;
    wram(RacePadBytes + 1u) = r.low2;
    wram(RacePadBytes + 2u) = r.high1;
    wram(RacePadBytes + 3u) = r.high2;
    word(PadMaskPair, r.mask1);
    word(PadMaskPair + 2u, r.mask2);
    // The mask turns the full address into an offset within the 128 KB of work RAM.
    wram(RaceDemoReplay & 0x1FFFF) = r.replay;
    word(RaceFrameFlags, r.rival);
    word(FxMirror, r.mirror);
    word(PadIdleFrames, r.idle);
    for (unsigned rider = 0; rider < 2; rider++)
      for (unsigned n = 0; n < 10; n++) word(slot(rider, n), uint16_t(kHigh << 8 | kOldSlot));
    word(0x0000, 0x5555);
    cpu().D = 0;
    cpu().DB = 0x80;
    cpu().S = kStack;
    at_master(kStart);
    // Clears the flags before widths() sets the register sizes; the other way round, every run
    // would start with 16-bit registers.
    set_p(0);
    widths(m8, x8);
  }
  static Call call() { return Call{0x82AA6A, Input_MapJoypadsLong, 3}; }
};

TEST_F(RacePadsTest, SlotsFromATableOfPadsLocksRivalAndMirror) {
  for (const PadRow& r : kRows) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r, true, false);
    ASSERT_EQ(run(call()).result, 0u);
    for (unsigned rider = 0; rider < 2; rider++) {
      const char* want = rider ? r.r2 : r.r1;
      for (unsigned n = 0; n < 10; n++) {
        // A dash stands in slot 0 of a rider who is locked or driven by the rival: that slot keeps
        // its old value while slot 1 goes to 1 and the others to 0.
        const uint8_t v = want[n] == '-' ? kOldSlot : uint8_t(want[n] - '0');
        EXPECT_EQ(wram(slot(rider, n)), v) << "rider " << rider + 1 << " slot " << n;
        // The slots are words, but the mapping stores only their low bytes, so 0xAB must survive
        // in each, including those written.
        EXPECT_EQ(wram(slot(rider, n) + 1u), kHigh) << "rider " << rider + 1 << " slot " << n << "'s high byte";
      }
    }
    // Neutral slots alone don't decide the count. With rider 1 locked and A held it still goes
    // from 5 to 6, but with rider 2 locked and X held it stays at 5.
    EXPECT_EQ(word(PadIdleFrames), r.idle_after);
    // The call was entered with 16-bit indexes, so the routine narrows X and Y itself and does not
    // restore the caller's widths.
    EXPECT_EQ(cpu().P & 0x30, 0x30) << "returns with 8-bit A, X and Y";
    EXPECT_TRUE(alike(row_call(kInput_MapJoypadsLong, 3), [&] { prepare(r, true, false); }));
  }
}

TEST_F(RacePadsTest, EveryRowInEachWidthMatchesTheInterpreterAndYieldsAtEveryBlock) {
  // Row 12 is the mirror row with L, Y and Left held. It is picked by position, so a row inserted
  // above it would change what runs here and could leave the mirror block unreached.
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_InputRacePads), {.prepare = [&](const RowRun& run) {
                               prepare(kRows[12], run.m8, run.x8);
                             }});
  EXPECT_TRUE(at.at("Input_MapJoypads").count(listing::input_race_pads::kPads_Mirror));
  // m = 0 with 8-bit indexes is left to the interpreter.
  boot();
  prepare(kRows[12], false, true);
  fallbacks().clear();
  ASSERT_EQ(run(call()).result, 0u);
  // Left reads 0 unmirrored and a neutral pad reads 1, so 2 shows that the mapping and the mirror
  // both ran in this width.
  EXPECT_EQ(wram(slot(0, 1)), 2);
}

}  // namespace
