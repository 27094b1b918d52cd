// The small rider state steps: the skid timer, the push direction, the turn
// flag, the fast flag and the ground lean from tables of working-record
// words against hand-written results, each case also native against the
// interpreter on the listing's bytes with DB $82 and $00; every row alike
// with a yield at every block.
#include <gtest/gtest.h>

#include <string>

#include "game/memory_map.h"
#include "game/race/rider_state.h"
#include "game/race/rider_state_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/game/rider_step_fixture.h"
#include "tests/support/family_rows.h"

namespace {

// Drives five rider step routines from lists of memory words and checks the words they leave
// behind. SetUp puts the listing's bytes and two different torque tables into the ROM. The table
// tests pass rows to run_cases, which boots, lays the input, runs the native routine, checks words
// and register widths, and then sets native against interpreter. Input lists are applied in order,
// so fast and lean can supply a common base that a case overrides. The last test sends the whole
// routine family through rows_alike with one chosen input per routine.
uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }
// The low 16 bits serve as work RAM offsets, the key type of a Words pair. COUNTER2 sits two bytes
// above COUNTERS and needs a name of its own, because this fixture leaves per_rider_ empty and
// at() then returns an address unchanged for rider 2 as well.
const uint16_t V = ab(WorkVelX), DIR = ab(WorkPadDir), SKID = ab(WorkSkidTimer), CONTACT = ab(WorkContactState),
               PREV1 = ab(WorkTravelPrev1), PREV2 = ab(WorkTravelPrev2), PREV3 = ab(WorkTravelPrev3),
               TRAVEL = ab(WorkTravel), FACING = ab(WorkFacing), PUSH = ab(WorkPushDir), MARK = ab(WorkTurnDone),
               TFLAG = ab(WorkTurnFlag), PASSAGE = ab(Work_0F3F), LATCH39 = ab(Work_0F39), TWISTLATCH = ab(Work_0F7F),
               FAST = ab(WorkFastFlag), CELLHI = ab(Work_0F27), SLOPEHOLD = ab(Work_0F19), ANGLE = ab(WorkAnimState),
               CHARGE = ab(ChargeLean), FLAG53 = ab(Work_0F53), SCRIPT = ab(WorkOverlayFrame), KICK = ab(Work_0F6B),
               RATE = ab(Work_0F6D), PREVKICK = ab(Work_0F6F), EXTRA = ab(Work_0F71), HOLDFLAG = ab(WorkTileState),
               HOLD = ab(WorkIdleCount), FACED = ab(WorkFacedAngle), FRAME = ab(Work_0F7B), REQ = ab(Work_0F1D),
               ACTIVE = ab(Work_0F2B), TILT = ab(Work_0F2D), COUNTERS = ab(RaceLoopParams), COUNTER2 = 0x04C5;

// The lean torque: bank $80 (seen through DB $00) and bank $82 (DB $82).
uint8_t torque00(unsigned n) { return uint8_t(int(n) - 32); }
// For the same n this differs from torque00 by 33, so a read from the wrong bank cannot pass by
// chance: entry 16 is 17 here and $F0, or -16, there.
uint8_t torque82(unsigned n) { return uint8_t(n + 1); }

class RiderStateTest : public RiderStepTest {
 protected:
  // The ROM contents are laid before boot(). run_cases boots again for each case but does not
  // write the ROM again.
  void SetUp() override {
    RiderStepTest::SetUp();
    code(listing::race_rider_state::kListing);
    for (unsigned n = 0; n < 64; n++) {
      rom().put8(GroundLeanTorque + n, torque00(n));
      // Adding $020000 moves two banks up at the same offset, so one 16-bit table address finds
      // either table and DB alone decides which.
      rom().put8(0x020000 + GroundLeanTorque + n, torque82(n));
    }
    // prepare() zeroes $0F09 to $0FB8 by itself. A word outside that span, such as COUNTER2 at
    // $04C5, starts at 0 only if it is listed here, so a new test that depends on another outside
    // word must add it.
    cleared_ = {SKID, CHARGE, COUNTERS, COUNTER2};
    boot();
  }

 public:
  struct Case {
    const char* what;
    unsigned rider;
    // Words of the record left out of `in` start at 0. Words left out of `out` are not compared by
    // expect_words, so a row that means "unchanged" has to list the word with its old value.
    Words in, out;
  };
  // Each case natively with DB $00 against `out`, then native against the
  // interpreter with DB $82 and $00, entered with P = p.
  void run_cases(const RoutineVariants& row, const std::vector<Case>& cases, uint8_t p, uint8_t p_after_mask,
                 uint8_t p_after) {
    const Call call = row_call(row);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      boot();
      prepare(c.rider, 0x00, p, c.in);
      // A failed ASSERT returns from run_cases, so the remaining rows of the table are not run,
      // while a failed EXPECT lets them go on.
      ASSERT_EQ(run(call).result, 0u);
      // The words and P must be checked before the loop below, since alike() calls prepare() again
      // and overwrites this run's results.
      expect_words(c.rider, c.out);
      // In P, $20 set means an 8-bit A and $10 set means 8-bit X and Y. A mask of $30 with $10
      // expected therefore asks for a 16-bit A and 8-bit index registers on return.
      EXPECT_EQ(cpu().P & p_after_mask, p_after) << "widths on return";
      // The lambda lays the complete input again, because a run changes its own input words and
      // both sides need the same start.
      for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
        EXPECT_TRUE(alike(call, [&] { prepare(c.rider, db, p, c.in); })) << "DB $" << std::hex << int(db);
    }
  }
};

// ---------------------------------------------------------------- [SECTION] skid timer

TEST_F(RiderStateTest, SkidTimerArmsOnAMismatchAndSetsOnAgreement) {
  // The timer has three states: 0 idle, negative armed, $0030 set. The sign of the velocity gives
  // the expected direction, 0 (left) when negative and 2 (right) when zero or positive. Idle with
  // another direction held arms it to $FFFF; armed with the expected one held sets it. With V =
  // $FFFB (-5) and DIR = 2, an idle timer goes to $FFFF, and DIR = 0 later makes it $0030. The
  // direction is compared as a whole word, so $0102 matches neither side.
  run_cases(kCyk_UpdateSkidTimer,
            {
                {"idle, at rest, right held: no change", 0, {{DIR, 2}}, {{SKID, 0}}},
                {"idle, at rest, nothing held: armed", 2, {{DIR, 1}}, {{SKID, 0xFFFF}}},
                {"idle, moving left, left held: no change", 0, {{V, 0xFFFB}, {DIR, 0}}, {{SKID, 0}}},
                {"idle, moving left, right held: armed", 0, {{V, 0xFFFB}, {DIR, 2}}, {{SKID, 0xFFFF}}},
                {"armed, moving right, right held: set", 2, {{SKID, 0xFFFF}, {V, 10}, {DIR, 2}}, {{SKID, 0x0030}}},
                {"armed, moving right, nothing held: stays", 0, {{SKID, 0xFFFF}, {V, 10}, {DIR, 1}}, {{SKID, 0xFFFF}}},
                {"armed, moving left, left held: set", 0, {{SKID, 0xFFFF}, {V, 0xFFFB}, {DIR, 0}}, {{SKID, 0x0030}}},
                {"any negative timer counts as armed", 0, {{SKID, 0x8000}, {V, 3}, {DIR, 2}}, {{SKID, 0x0030}}},
                {"set: no input changes it", 0, {{SKID, 0x0030}, {V, 0xFFFB}, {DIR, 2}}, {{SKID, 0x0030}}},
                {"a high byte makes a direction neither: armed", 0, {{DIR, 0x0102}}, {{SKID, 0xFFFF}}},
                {"a high byte makes left neither: stays armed", 0, {{SKID, 0xFFFF}, {V, 0xFFFB}, {DIR, 0x0100}},
                 {{SKID, 0xFFFF}}},
            },
            0x00, 0x30, 0x00);
}

// ---------------------------------------------------------------- [SECTION] push direction

TEST_F(RiderStateTest, PushDirectionFollowsTheDirectionAndTheFacingsBit7) {
  // Here the direction's low byte decides, unlike in the skid timer: 0 gives +2, 1 keeps the old
  // value, and 2 or 3 gives -2; bit 7 of the facing then swaps the sign. On the ground a travel of
  // 2 or more, now or in the three previous frames, keeps the old value. That compare is signed,
  // so $FFFF passes as -1. The $1234 seed makes "kept" distinct from a fresh write or a cleared
  // word.
  run_cases(kCyk_SetPushDir,
            {
                {"left: +2", 0, {{DIR, 0}, {PUSH, 0x1234}}, {{PUSH, 0x0002}}},
                {"right: -2", 2, {{DIR, 2}, {PUSH, 0x1234}}, {{PUSH, 0xFFFE}}},
                {"none: kept", 0, {{DIR, 1}, {PUSH, 0x1234}}, {{PUSH, 0x1234}}},
                {"facing $0080, left: -2", 0, {{DIR, 0}, {FACING, 0x0080}}, {{PUSH, 0xFFFE}}},
                {"facing $0080, right: +2", 0, {{DIR, 2}, {FACING, 0x0080}}, {{PUSH, 0x0002}}},
                {"facing 1 and $0100 do not negate", 0, {{DIR, 0}, {FACING, 0x0101}}, {{PUSH, 0x0002}}},
                {"the low byte counts: $0100 is left", 0, {{DIR, 0x0100}}, {{PUSH, 0x0002}}},
                {"the low byte counts: $0201 is none", 0, {{DIR, 0x0201}, {PUSH, 0x1234}}, {{PUSH, 0x1234}}},
                {"low byte 3 is right", 0, {{DIR, 3}}, {{PUSH, 0xFFFE}}},
                {"travel 2 three frames back: kept", 0, {{DIR, 0}, {PREV3, 2}, {PUSH, 0x1234}}, {{PUSH, 0x1234}}},
                {"travel 2 two frames back: kept", 0, {{DIR, 0}, {PREV2, 2}, {PUSH, 0x1234}}, {{PUSH, 0x1234}}},
                {"travel 2 one frame back: kept", 0, {{DIR, 0}, {PREV1, 5}, {PUSH, 0x1234}}, {{PUSH, 0x1234}}},
                {"travel 2 now: kept", 0, {{DIR, 0}, {TRAVEL, 2}, {PUSH, 0x1234}}, {{PUSH, 0x1234}}},
                {"travel 1 and a negative one: set", 0, {{DIR, 0}, {TRAVEL, 1}, {PREV1, 0xFFFF}}, {{PUSH, 2}}},
                {"airborne: the travel is not asked", 0, {{DIR, 2}, {CONTACT, 2}, {TRAVEL, 9}}, {{PUSH, 0xFFFE}}},
            },
            0x00, 0x30, 0x10);
}

// ---------------------------------------------------------------- [SECTION] turn flag

TEST_F(RiderStateTest, TurnFlagStandsForTheFrameWhileTheMarkStands) {
  // The rows follow the exits in turn. Without the mark, or with a passage contact, LATCH39 is
  // left alone. A travel below 2, compared as signed, drops the mark. From 2 up LATCH39 becomes
  // 30, even when the flag is then refused by contact state 9, the twist latch or a direction
  // whose low byte is 1. Contact state 8 still lets the flag through.
  run_cases(kCyk_UpdateTurnFlag,
            {
                {"no mark: only the flag cleared", 0, {{TFLAG, 1}, {TRAVEL, 5}, {DIR, 0}, {LATCH39, 7}},
                 {{TFLAG, 0}, {LATCH39, 7}, {MARK, 0}}},
                {"a passage contact: mark kept", 2, {{MARK, 1}, {PASSAGE, 1}, {TRAVEL, 5}, {DIR, 0}, {TFLAG, 1}},
                 {{TFLAG, 0}, {MARK, 1}, {LATCH39, 0}}},
                {"travel below 2: the mark goes", 0, {{MARK, 1}, {TRAVEL, 1}, {DIR, 0}}, {{MARK, 0}, {TFLAG, 0}}},
                {"a negative travel is below 2", 0, {{MARK, 1}, {TRAVEL, 0xFFFF}}, {{MARK, 0}}},
                {"airborne: the latch, no flag", 0, {{MARK, 1}, {TRAVEL, 2}, {CONTACT, 9}, {DIR, 0}},
                 {{LATCH39, 30}, {TFLAG, 0}, {MARK, 1}}},
                {"the twist latch: no flag", 0, {{MARK, 1}, {TRAVEL, 2}, {TWISTLATCH, 1}, {DIR, 0}},
                 {{LATCH39, 30}, {TFLAG, 0}}},
                {"no direction: no flag", 0, {{MARK, 1}, {TRAVEL, 2}, {DIR, 1}}, {{LATCH39, 30}, {TFLAG, 0}}},
                {"left: the flag", 2, {{MARK, 1}, {TRAVEL, 2}, {DIR, 0}}, {{LATCH39, 30}, {TFLAG, 1}, {MARK, 1}}},
                {"right: the flag", 0, {{MARK, 1}, {TRAVEL, 2}, {DIR, 2}, {CONTACT, 8}}, {{TFLAG, 1}}},
                {"the direction's low byte 1 is none", 0, {{MARK, 1}, {TRAVEL, 2}, {DIR, 0x0101}}, {{TFLAG, 0}}},
            },
            0x10, 0x30, 0x10);
}

// ---------------------------------------------------------------- [SECTION] fast flag

// Everything met for the flag: a body angle of 45, facing right, at rest.
const RiderStepTest::Words kFastBase = {{ANGLE, 45}, {FACING, 1}, {TRAVEL, 16}};
// The case's words go after the base because prepare() writes pairs in order and the last write to
// an address wins: fast({{TRAVEL, 15}}) writes 16 and then 15. Inserted in front, they would be
// overwritten by the base.
RiderStepTest::Words fast(RiderStepTest::Words in) {
  RiderStepTest::Words w = kFastBase;
  w.insert(w.end(), in.begin(), in.end());
  return w;
}

// Speed has two thresholds: a clear flag needs 16 to be set, a set flag survives at 14 and falls
// at 13. The movement must also match the facing: a nonzero facing accepts V of 0 or more, while
// facing 0 needs a negative V, so a rider at rest facing left loses the flag. Bit 7 of CELLHI
// overrides all of these conditions, as the flipped cell row shows by failing them together.
TEST_F(RiderStateTest, FastFlagKeepsItsHysteresisAndTheDirection) {
  const std::vector<Case> cases = {
      {"off: speed 15 keeps it off", 0, fast({{TRAVEL, 15}}), {{FAST, 0}}},
      {"off: speed 16 sets it", 2, fast({}), {{FAST, 1}}},
      {"on: speed 14 keeps it", 0, fast({{FAST, 1}, {TRAVEL, 14}}), {{FAST, 1}}},
      {"on: speed 13 clears it", 0, fast({{FAST, 1}, {TRAVEL, 13}}), {{FAST, 0}}},
      {"a flipped cell sets it whatever else", 0,
       {{CELLHI, 0x0080}, {ANGLE, 0}, {TRAVEL, 0}, {FACING, 0}, {V, 5}, {CONTACT, 9}}, {{FAST, 1}}},
      {"angle 44 clears it", 0, fast({{FAST, 1}, {ANGLE, 44}}), {{FAST, 0}}},
      {"contact state 8 allows it", 0, fast({{CONTACT, 8}}), {{FAST, 1}}},
      {"contact state 9 clears it", 0, fast({{FAST, 1}, {CONTACT, 9}}), {{FAST, 0}}},
      {"a slope hold clears it", 0, fast({{FAST, 1}, {SLOPEHOLD, 1}}), {{FAST, 0}}},
      {"facing right, moving left: off", 0, fast({{FAST, 1}, {V, 0xFFFF}}), {{FAST, 0}}},
      {"facing left at rest: off", 0, fast({{FAST, 1}, {FACING, 0}}), {{FAST, 0}}},
      {"facing left, moving left: on", 0, fast({{FACING, 0}, {V, 0xFFF0}}), {{FAST, 1}}},
      {"facing word 2 counts as right", 0, fast({{FACING, 2}, {V, 3}}), {{FAST, 1}}},
  };
  // Entered with 16-bit A, X and Y; just the width of A is checked on return.
  run_cases(kCyk_UpdateFastFlag, cases, 0x00, 0x20, 0x00);
  // The same rows entered with an 8-bit A must still return with all registers 16 bits wide.
  run_cases(kCyk_UpdateFastFlag, cases, 0x20, 0x30, 0x00);
}

// ---------------------------------------------------------------- [SECTION] ground lean

// An active lean: ChargeLean set, the rider's counter showing bit 4 (up)
// and no 32-frame sample, the tilt at $0100; `in` on top.
RiderStepTest::Words lean(RiderStepTest::Words in) {
  // $0011 has bit 4 set and its low five bits are not zero, which gives "up" without a sample. The
  // tilt starts at $0100 so that small steps either way, such as -15 to $00F1, stay clear of a
  // wrap.
  RiderStepTest::Words w = {{CHARGE, 1}, {COUNTERS, 0x0011}, {COUNTER2, 0x0011}, {TILT, 0x0100}};
  w.insert(w.end(), in.begin(), in.end());
  return w;
}
uint16_t tilt_plus(int d) { return uint16_t(0x0100 + d); }
// Widens the table byte with its sign, as the tilt sum needs: entry 16 is $F0, which becomes
// $FFF0, and $0100 plus that is $00F0. Without the int8_t step it would add 240.
uint16_t torque(unsigned n) { return uint16_t(int8_t(torque00(n))); }

// Each row breaks one condition for an active lean, starting from state words that are not zero,
// so a word the routine fails to clear shows up. The tilt has to survive the reset.
TEST_F(RiderStateTest, GroundLeanResetsItsStateWhenNotActive) {
  const Words state = {{RATE, 5}, {EXTRA, 1}, {KICK, 3}, {PREVKICK, 2}, {HOLD, 7}, {HOLDFLAG, 1}, {ACTIVE, 1}};
  const Words cleared = {{RATE, 0}, {EXTRA, 0}, {KICK, 0}, {PREVKICK, 0}, {HOLD, 0}, {HOLDFLAG, 0}, {ACTIVE, 0},
                         {TILT, 0x0123}, {REQ, 0}};
  // The order matters: lean() lays its own tilt of $0100, the $0123 pushed here replaces it, and
  // the row's words come last so that they can override anything before them.
  auto with = [&](Words in) {
    Words w = lean(state);
    w.push_back({TILT, 0x0123});
    w.push_back({FACED, 0x0077});
    w.insert(w.end(), in.begin(), in.end());
    return w;
  };
  // The faced angle differs by exit. Most rows leave before it is written and keep $0077, but the
  // frame $0AEC row gets there first: angle 16 with facing 1 is mirrored to 64 - 16 = 48.
  auto out = [&](uint16_t faced) {
    Words w = cleared;
    w.push_back({FACED, faced});
    return w;
  };
  run_cases(kCyk_UpdateGroundLean,
            {
                {"ChargeLean 0", 0, with({{CHARGE, 0}}), out(0x0077)},
                {"travel 2", 2, with({{TRAVEL, 2}}), out(0x0077)},
                {"contact state 2", 0, with({{CONTACT, 2}}), out(0x0077)},
                {"the contact flag", 0, with({{FLAG53, 1}}), out(0x0077)},
                {"a script", 0, with({{SCRIPT, 0x0620}}), out(0x0077)},
                {"frame $0AEC: the faced angle already written", 0,
                 with({{FRAME, 0x0AEC}, {ANGLE, 16}, {FACING, 1}}), out(48)},
            },
            0x00, 0x30, 0x00);
}

// The faced angle steers the rate: upright, the counter's bit 4 picks the step, while the tipped
// rows step down at 4, 10 and 16 and up at 40 and 60. When the rate runs against that side, the
// tilt takes the torque at 16 and 40 but the reduced rate at 4 and 60. A rate reaching 0 steps on
// to the other sign at 10 and 40, and gives way to the torque at 4 and 60. So rate 5 at 16 becomes
// 4 and the tilt $0100 - 16 = $00F0.
TEST_F(RiderStateTest, GroundLeanWalksTheRateAndAddsRateOrTorque) {
  // The sample rows put 0 in COUNTERS, also for rider 2, whose own counter still picks up or down.
  // The hold limit of 60 is tested at a sample: 59 counts to 60, raises the flag and restarts at
  // 0, while 70 without a sample just becomes 71.
  const std::vector<Case> cases = {
      {"upright, counter up: rate 1 added", 0, lean({}),
       {{RATE, 1}, {TILT, tilt_plus(1)}, {REQ, 1}, {ACTIVE, 1}, {HOLD, 1}, {FACED, 0}}},
      {"frame $0AEB runs", 0, lean({{FRAME, 0x0AEB}}), {{RATE, 1}, {ACTIVE, 1}}},
      {"negative travel and contact run", 0, lean({{TRAVEL, 0xFFFF}, {CONTACT, 0xFFFF}}), {{RATE, 1}}},
      {"upright, counter down: rate -1 added", 0, lean({{COUNTERS, 0x0001}}), {{RATE, 0xFFFF}, {TILT, tilt_plus(-1)}}},
      {"rider 2 reads its own counter", 2, lean({{COUNTERS, 0x0011}, {COUNTER2, 0x0001}}),
       {{RATE, 0xFFFF}, {TILT, tilt_plus(-1)}}},
      {"angle 0 facing 1: faced 0", 0, lean({{FACING, 1}}), {{FACED, 0}}},
      {"angle 16 facing 1: faced 48", 0, lean({{ANGLE, 16}, {FACING, 1}}), {{FACED, 48}}},
      {"angle 32 facing 1: faced 32", 0, lean({{ANGLE, 32}, {FACING, 1}}), {{FACED, 32}}},
      {"rate 15 with the extra step: stays", 0, lean({{RATE, 15}, {KICK, 1}}),
       {{RATE, 15}, {KICK, 0}, {EXTRA, 1}, {TILT, tilt_plus(15)}}},
      {"rate -15 with the extra step, down: stays", 0, lean({{RATE, 0xFFF1}, {KICK, 1}, {COUNTERS, 0x0001}}),
       {{RATE, 0xFFF1}, {EXTRA, 1}, {TILT, tilt_plus(-15)}}},
      {"hold 119 stays", 0, lean({{HOLD, 119}}), {{HOLD, 119}}},
      {"the hold flag stops the counter", 0, lean({{HOLD, 5}, {HOLDFLAG, 1}}), {{HOLD, 5}, {HOLDFLAG, 1}}},
      {"kick -3 upright: gone, no extra step", 0, lean({{KICK, 0xFFFD}, {EXTRA, 1}}), {{KICK, 0}, {EXTRA, 0}}},
      {"kick 3 upright: 2 and the extra step", 0, lean({{KICK, 3}}), {{KICK, 2}, {EXTRA, 1}, {RATE, 2}}},
      {"kick 3 tipped: kept", 0, lean({{KICK, 3}, {ANGLE, 40}}), {{KICK, 3}, {EXTRA, 1}}},
      {"kick -3 tipped: kept with the extra step", 0, lean({{KICK, 0xFFFD}, {ANGLE, 40}}),
       {{KICK, 0xFFFD}, {EXTRA, 1}}},
      {"rate 5, faced 16: down to 4, torque -16", 0, lean({{RATE, 5}, {ANGLE, 16}}),
       {{RATE, 4}, {TILT, uint16_t(0x0100 + int16_t(torque(16)))}}},
      {"rate 1, faced 4: down to 0, torque", 0, lean({{RATE, 1}, {ANGLE, 4}}),
       {{RATE, 0}, {TILT, uint16_t(0x0100 + int16_t(torque(4)))}}},
      {"rate 1, faced 10: 0, then -1 added", 0, lean({{RATE, 1}, {ANGLE, 10}}),
       {{RATE, 0xFFFF}, {TILT, tilt_plus(-1)}}},
      {"rate -1, faced 40: 0, then +1 added", 0, lean({{RATE, 0xFFFF}, {ANGLE, 40}}),
       {{RATE, 1}, {TILT, tilt_plus(1)}}},
      {"rate -1, faced 60: 0, torque", 0, lean({{RATE, 0xFFFF}, {ANGLE, 60}}),
       {{RATE, 0}, {TILT, uint16_t(0x0100 + int16_t(torque(60)))}}},
      {"rate -5, faced 40: -4, torque", 0, lean({{RATE, 0xFFFB}, {ANGLE, 40}}),
       {{RATE, 0xFFFC}, {TILT, uint16_t(0x0100 + int16_t(torque(40)))}}},
      {"rate -5, faced 60: -4 added", 0, lean({{RATE, 0xFFFB}, {ANGLE, 60}}),
       {{RATE, 0xFFFC}, {TILT, tilt_plus(-4)}}},
      {"rate 5, faced 40: up to 6 added", 0, lean({{RATE, 5}, {ANGLE, 40}}), {{RATE, 6}, {TILT, tilt_plus(6)}}},
      {"rate 5, faced 4: down to 4 added", 0, lean({{RATE, 5}, {ANGLE, 4}}), {{RATE, 4}, {TILT, tilt_plus(4)}}},
      {"the tilt wraps", 0, lean({{TILT, 0x7FFF}}), {{TILT, 0x8000}}},
      {"sample: rate 16, kick pending, up: the kick takes 18", 2,
       lean({{COUNTERS, 0x0000}, {COUNTER2, 0x0010}, {RATE, 16}, {KICK, 3}}),
       {{RATE, 16}, {KICK, 18}, {PREVKICK, 18}, {EXTRA, 1}, {TILT, tilt_plus(16)}}},
      {"sample: hold 60 raises the hold flag", 0, lean({{COUNTERS, 0x0000}, {HOLD, 59}}),
       {{HOLDFLAG, 1}, {HOLD, 0}, {RATE, 0xFFFF}, {KICK, 0xFFFF}, {PREVKICK, 0xFFFF}}},
      {"sample: the same candidate twice clears the kick", 0,
       lean({{COUNTERS, 0x0000}, {PREVKICK, 0xFFFF}}), {{KICK, 0}, {PREVKICK, 0}, {RATE, 0xFFFF}}},
      {"byte $04C4 set: no sample", 0, lean({{COUNTERS, 0x0100}, {HOLD, 70}}),
       {{KICK, 0}, {HOLDFLAG, 0}, {HOLD, 71}}},
  };
  run_cases(kCyk_UpdateGroundLean, cases, 0x00, 0x30, 0x00);
  // Picked by position: row 0 adds the rate and row 16 (rate 5, faced 16) reads the torque table,
  // here entered with 8-bit index registers. A row inserted ahead of number 16 changes which case
  // is run.
  run_cases(kCyk_UpdateGroundLean, {cases[0], cases[16]}, 0x10, 0x30, 0x00);
}

// A table entry read through DB $82 is bank $82's.
TEST_F(RiderStateTest, GroundLeanTorqueIsReadThroughTheDataBank) {
  const Call call = row_call(kCyk_UpdateGroundLean);
  prepare(0, 0x82, 0x00, lean({{RATE, 5}, {ANGLE, 16}}));
  ASSERT_EQ(run(call).result, 0u);
  // The expected tilt is $0100 + 17 = $0111; bank $80's entry would give $00F0. run_cases compares
  // written results under DB $00, so this is the check that pins a value for DB $82.
  EXPECT_EQ(wram16(TILT), 0x0100 + torque82(16));
}

// ---------------------------------------------------------------- [SECTION] every row

TEST_F(RiderStateTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderState), {.prepare = [&](const RowRun& r) {
               // rows_alike names the register widths of each run, and P must be built from them
               // so that the routine is entered in the matching mode.
               const uint8_t p = uint8_t((r.m8 ? 0x20 : 0) | (r.x8 ? 0x10 : 0));
               // The inputs are chosen to reach deep into each routine; the lean gets a sample, a
               // pending kick and a tipped angle at once. The final else serves the skid timer, so
               // a routine added to the family needs its own branch or it will run on the skid
               // timer's words.
               if (r.row.name == "Cyk_UpdateGroundLean")
                 prepare(2, 0x00, p, lean({{COUNTERS, 0x0000}, {COUNTER2, 0x0010}, {RATE, 5}, {ANGLE, 16}, {KICK, 3}}));
               else if (r.row.name == "Cyk_UpdateFastFlag")
                 prepare(0, 0x82, p, fast({{FAST, 1}, {TRAVEL, 14}}));
               else if (r.row.name == "Cyk_UpdateTurnFlag")
                 prepare(0, 0x00, p, {{MARK, 1}, {TRAVEL, 2}, {DIR, 2}});
               else if (r.row.name == "Cyk_SetPushDir")
                 prepare(2, 0x00, p, {{DIR, 0}, {FACING, 0x0080}});
               else
                 prepare(0, 0x00, p, {{SKID, 0xFFFF}, {V, 0xFFF0}, {DIR, 0}});
             }});
}

}  // namespace
