// Moving a rider: the friction, the speed limits and the position step from
// tables of working-record words against the words they leave, each case
// also run natively against the interpreter on the listing's bytes with DB
// $82 (a race's first frame: the wear tables of bank $82) and $00; every row
// alike with a yield at every block.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/race/rider_motion.h"
#include "game/race/rider_motion_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;

using Words = std::vector<std::pair<uint16_t, uint16_t>>;

uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }
// TRACK is not a work RAM address: prepare recognises it and writes the save's track number
// instead, so a case can list it like any other word.
const uint16_t V = ab(WorkVelX), W = ab(WorkVelY), DIR = ab(WorkPadDir), SLOPE = ab(Work_0F0D), PUSH = ab(Work_0F31),
               CAP8 = ab(Work_0F23), CONTACT = ab(WorkContactState), CELLHI = ab(Work_0F27), GENTLE = ab(Work_0F19),
               STUNT = ab(Work_11CD), SECOND = ab(Work_11D3), BOOST = ab(Work_11E7), BASE = 0x11C9,
               HOLD = ab(RiderCellTimer), EDGE = ab(RiderScreenEdge), CATCH = ab(CatchUpBonus),
               SUBX = ab(RiderSubPixelX), SUBY = ab(RiderSubPixelY), PROG1 = 0x0FC3, PROG2 = 0x0FC5,
               RIVAL = ab(RaceFrameFlags), TICK = ab(RaceTick), CEIL = ab(CpuRivalCap), MARGIN = ab(CpuRivalMargin),
               SPRITE1 = 0x1509, SPRITE2 = 0x1501, PX = 0x00A5, PY = 0x00A7, WIDTH = 0x0D49, TERM = 0x0000,
               TRACK = 0xFFFF;  // the save's track word (SRAM)
// Words the routines index by CurRider themselves.
bool per_rider(uint16_t a) { return a == HOLD || a == EDGE || a == CATCH || a == SUBX || a == SUBY; }

// The wear tables: bank $80 (seen through DB $00) and bank $82 (DB $82).
constexpr uint8_t kMask[9] = {0x01, 0x01, 0x03, 0x03, 0x07, 0x07, 0x0F, 0x0F, 0x1F};
constexpr uint8_t kMask82 = 0x00;  // bank $82: every frame wears
// Each step has its own amount and the two banks share none, so the loss shows which entry was
// read: 6 is step 5 of bank $80, $45 is step 5 of bank $82.
uint16_t amount(unsigned k) { return uint16_t(k + 1); }
uint16_t amount82(unsigned k) { return uint16_t(0x40 + k); }

class RiderMotionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_rider_motion::kListing);
    for (unsigned k = 0; k < 9; k++) {
      // Masking with $7FFFFF turns a bank $80 address into its ROM offset; the bank $82 copy has
      // the same low 16 bits at $020000.
      rom().put8((StuntWearMask + k) & 0x7FFFFF, kMask[k]);
      rom().put16((StuntWearAmount + 2 * k) & 0x7FFFFF, amount(k));
      rom().put8(((StuntWearMask + k) & 0xFFFF) | 0x020000, kMask82);
      rom().put16(((StuntWearAmount + 2 * k) & 0xFFFF) | 0x020000, amount82(k));
    }
    boot();
  }

  // A rider driving right mid-screen on flat ground, base speed $01C0, level
  // with the other rider, the race tick showing no wear bits; `in` on top.
  void prepare(unsigned rider, uint8_t db, uint8_t p, const Words& in) {
    for (uint16_t a = 0x0F09; a < 0x0FB9; a += 2) word(a, 0);
    // Both riders' copies are cleared, so a routine that took the other rider's word would find 0
    // and not the case's value.
    for (uint16_t a : {HOLD, EDGE, CATCH, SUBX, SUBY}) word(a, 0), word(a + 2, 0);
    for (uint16_t a : {STUNT, SECOND, BOOST, PROG1, PROG2, RIVAL, TICK, MARGIN, PX, PY, TERM}) word(a, 0);
    word(DIR, 2);
    word(BASE, 0x01C0);
    word(CEIL, 0x0010);
    // The low byte $80, 128, lies inside both riders' screen limits, so no bonus wears at an edge.
    // The high byte $EE would put the sprite past the right limit if the whole word were compared.
    word(SPRITE1, 0xEE80);
    word(SPRITE2, 0xEE80);
    word(WIDTH, 0x0FFF);
    sram16(SaveTrackNumber, 0x0005);
    // The case's words go in after the defaults and replace them.
    for (const auto& [a, v] : in) {
      if (a == TRACK)
        sram16(SaveTrackNumber, v);
      else
        word(per_rider(a) ? a + rider : a, v);
    }
    wram(ab(CurRider)) = uint8_t(rider);
    // Only the low byte holds the rider; this filled high byte would spoil the index of code that
    // used the whole word.
    wram(ab(CurRider) + 1) = 0x5A;
    cpu().D = 0;
    cpu().DB = db;
    cpu().S = kStack;
    at_master(kStart);
    set_p(p);
    // Arbitrary register values, so that a routine using a register before loading it does not
    // happen to find 0.
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().Y = 0x9ABC;
  }
  void word(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1) = uint8_t(v >> 8);
  }
  // Adds the same rider offset as prepare. TRACK works only as an input; here it would be read as
  // a work RAM address.
  void expect_words(unsigned rider, const Words& out) {
    for (const auto& [a, v] : out) {
      const uint16_t at = per_rider(a) ? a + rider : a;
      EXPECT_EQ(wram16(at), v) << "word $" << std::hex << at;
    }
  }
};

struct Case {
  const char* what;
  unsigned rider;
  Words in, out;
};


// ---------------------------------------------------------------- [SECTION] friction

const Case kDecayCases[] = {
    {"+63 decays", 0, {{V, 63}}, {{V, 62}}},
    {"+64 stays", 0, {{V, 64}}, {{V, 64}}},
    {"+1 to 0", 2, {{V, 1}}, {{V, 0}}},
    {"-64 decays", 0, {{V, 0xFFC0}}, {{V, 0xFFC1}}},
    {"-65 stays", 2, {{V, 0xFFBF}}, {{V, 0xFFBF}}},
    {"-1 to 0", 0, {{V, 0xFFFF}}, {{V, 0}}},
    {"0 stays", 0, {}, {{V, 0}}},
    {"a slope stops it", 0, {{V, 10}, {SLOPE, 0xFFFF}}, {{V, 10}}},
    {"a push cell stops it", 0, {{V, 10}, {PUSH, 4}}, {{V, 10}}},
};

// Friction takes velocities from -64 to 63 one step towards 0. The range is lopsided: 64 stays
// while -64 becomes -63. A slope or push word other than 0 switches it off.
TEST_F(RiderMotionTest, FrictionSlowsSmallVelocitiesOnFlatGround) {
  const Call call = row_call(kCyk_DecayVelocityX);
  for (const Case& c : kDecayCases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.rider, 0x00, 0x10, c.in);
    ASSERT_EQ(run(call).result, 0u);
    expect_words(c.rider, c.out);
    // This routine is entered with X and Y 8 bits wide and has to hand that width back, unlike the
    // two below, which end with 16-bit registers.
    EXPECT_EQ(cpu().P & 0x30, 0x10) << "A 16 bits wide, X and Y as they came";
    for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
      EXPECT_TRUE(alike(call, [&] { prepare(c.rider, db, 0x10, c.in); })) << "DB $" << std::hex << int(db);
  }
}

// ---------------------------------------------------------------- [SECTION] speed limits

const Case kClampCases[] = {
    {"L 0: limits $01C0 and $0300", 0, {{V, 0x0300}, {W, 0x0400}}, {{V, 0x01C0}, {W, 0x0300}, {TERM, 0}}},
    {"L 0, leftwards and upwards", 2, {{V, 0xFD00}, {W, 0xFC00}}, {{V, 0xFE40}, {W, 0xFD00}}},
    {"within the limits nothing changes", 0, {{V, 0x01C0}, {W, 0xFD00}}, {{V, 0x01C0}, {W, 0xFD00}}},
    {"the acceleration bonus: $01E8 and $0328 whatever the bonuses", 0,
     {{V, 0x0400}, {W, 0x0400}, {BOOST, 0x0100}, {STUNT, 0x0200}, {CATCH, 5}, {PROG2, 3}},
     {{V, 0x01E8}, {W, 0x0328}, {TERM, 0x0050}, {CATCH, 5}}},
    {"stunt bonus $0200: L $0180, limits $0280 and $03C0", 0,
     {{V, 0x0400}, {W, 0x0400}, {STUNT, 0x0200}}, {{V, 0x0280}, {W, 0x03C0}, {TERM, 0x0180}, {STUNT, 0x0200}}},
    {"a negative stunt bonus: L 0", 0, {{V, 0x0300}, {STUNT, 0xFF00}}, {{V, 0x01C0}, {TERM, 0}}},
    {"track 2: down to $0300 whatever L", 0,
     {{W, 0x0400}, {STUNT, 0x0200}, {TRACK, 2}}, {{W, 0x0300}}},
    {"track 42: upwards unlimited", 0, {{W, 0x8000}, {TRACK, 42}}, {{W, 0x8000}}},
    {"track 42: its low byte alone", 0, {{W, 0x0400}, {TRACK, 0x012A}}, {{W, 0x0300}}},
    {"track 3 limits upwards", 0, {{W, 0x8000}, {TRACK, 3}}, {{W, 0xFD00}}},
    {"right edge: sprite X 176 wears 16", 0, {{V, 5}, {STUNT, 0x20}, {SPRITE1, 0x00B0}}, {{STUNT, 0x10}}},
    {"sprite X 175 does not", 0, {{V, 5}, {STUNT, 0x20}, {SPRITE1, 0x00AF}}, {{STUNT, 0x20}}},
    {"a bonus of 10 stays 10", 0, {{V, 5}, {STUNT, 10}, {SPRITE1, 0x00F0}}, {{STUNT, 10}}},
    {"rider 2's right edge is its own sprite", 2, {{V, 5}, {STUNT, 0x20}, {SPRITE2, 0x00B0}}, {{STUNT, 0x10}}},
    {"rider 1 left edge at 15", 0, {{V, 0xFFFB}, {STUNT, 0x20}, {SPRITE1, 15}}, {{STUNT, 0x10}}},
    {"rider 1 at 16 is inside", 0, {{V, 0xFFFB}, {STUNT, 0x20}, {SPRITE1, 16}}, {{STUNT, 0x20}}},
    {"rider 2 left edge at 63", 2, {{V, 0xFFFB}, {STUNT, 0x20}, {SPRITE2, 63}}, {{STUNT, 0x10}}},
    {"rider 2 at 64 is inside", 2, {{V, 0xFFFB}, {STUNT, 0x20}, {SPRITE2, 64}}, {{STUNT, 0x20}}},
    {"at a view limit 0 becomes -3 and wears", 0, {{EDGE, 1}, {STUNT, 0x20}}, {{V, 0xFFFD}, {STUNT, 0x10}}},
    {"at a view limit -3 becomes 0", 2, {{EDGE, 1}, {V, 0xFFFD}}, {{V, 0}}},
    {"a tile hold wears", 0, {{HOLD, 8}, {V, 5}, {STUNT, 0x20}}, {{V, 5}, {STUNT, 0x10}}},
    {"behind: the catch-up bonus rises", 0, {{V, 0x0300}, {CATCH, 3}, {PROG2, 9}},
     {{CATCH, 4}, {TERM, 4}, {V, 0x01C2}}},
    {"it stops below the ceiling", 0, {{CATCH, 15}, {PROG2, 9}}, {{CATCH, 15}, {TERM, 15}}},
    {"rider 2 behind", 2, {{CATCH, 15}, {PROG1, 9}}, {{CATCH, 15}, {TERM, 15}}},
    {"ahead: it falls", 0, {{CATCH, 3}, {PROG1, 9}}, {{CATCH, 2}, {TERM, 2}}},
    {"ahead at 0: stays, no term", 0, {{PROG1, 9}}, {{CATCH, 0}, {TERM, 0}}},
    {"level: unchanged and used", 0, {{CATCH, 7}, {PROG1, 9}, {PROG2, 9}}, {{CATCH, 7}, {TERM, 7}}},
    {"the rival leading behind rider 1: twice the margin", 2,
     {{RIVAL, 1}, {MARGIN, 0x20}, {PROG1, 9}, {PROG2, 8}, {CATCH, 3}, {V, 0x0300}},
     {{TERM, 0x40}, {V, 0x01E0}, {CATCH, 3}}},
    {"the rival level: nothing", 2, {{RIVAL, 1}, {MARGIN, 0x20}, {PROG1, 9}, {PROG2, 9}}, {{TERM, 0}}},
    {"rider 1 with the rival keeps its catch-up bonus", 0,
     {{RIVAL, 1}, {MARGIN, 0x20}, {CATCH, 3}, {PROG2, 9}}, {{CATCH, 4}, {TERM, 4}}},
    {"second word $8000 to $7FFF", 0, {{SECOND, 0x8000}}, {{SECOND, 0x7FFF}}},
    {"second word 5 to 4", 0, {{SECOND, 5}}, {{SECOND, 4}}},
    {"second word 0 and $8001 stay", 0, {{SECOND, 0x8001}}, {{SECOND, 0x8001}}},
    {"wear at step 5 when the tick shows mask $07", 0,
     {{BOOST, 1}, {STUNT, 0x0100}, {TICK, 0x0107}}, {{STUNT, 0x0100 - 6}}},
    {"no wear when a mask bit is clear", 0, {{BOOST, 1}, {STUNT, 0x0100}, {TICK, 0x0006}}, {{STUNT, 0x0100}}},
    {"wear at step 8 for L $0180", 0, {{STUNT, 0x0200}, {TICK, 0x001F}}, {{STUNT, 0x0200 - 9}}},
    {"wear never below 0", 0, {{BOOST, 1}, {STUNT, 3}, {TICK, 0x00FF}}, {{STUNT, 3}}},
    {"no direction: +1 to 0", 0, {{DIR, 1}, {V, 1}}, {{V, 0}}},
    {"no direction: 0 stays", 0, {{DIR, 1}}, {{V, 0}}},
    {"no direction: -1 stays -1", 0, {{DIR, 1}, {V, 0xFFFF}}, {{V, 0xFFFF}}},
    {"no direction: -5 to -4", 2, {{DIR, 1}, {V, 0xFFFB}}, {{V, 0xFFFC}}},
    {"no direction after the clamp", 0, {{DIR, 1}, {V, 0x0300}}, {{V, 0x01BF}}},
};

// TERM receives the bonus L, and half of it is added to both limits: L $0180 gives $01C0 + $C0 =
// $0280 across and $0300 + $C0 = $03C0 down. BOOST fixes L at $50 whatever the other bonuses are.
// Track 2 keeps $0300 downwards, and track 42 has no limit upwards.
TEST_F(RiderMotionTest, SpeedLimitsBonusesAndWear) {
  // The catch-up bonus follows the order of PROG1 and PROG2: up by 1 while the rider is behind,
  // ending at CEIL - 1, and down to 0 while ahead. With the rival flag rider 2 gets twice MARGIN
  // instead, $20 giving L $40, and only while rider 1 leads.
  const Call call = row_call(kCyk_ClampSpeed);
  // The stunt bonus loses 16 at a screen edge, a view limit or a tile hold, but 10 stays 10. It
  // also wears by a step that grows with L, in frames where the tick has all bits of that step's
  // mask set: L $50 is step 5 with mask $07, so tick $0107 takes 6 from $0100 and tick $0006 takes
  // nothing. A bonus smaller than the amount is left alone.
  for (const Case& c : kClampCases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.rider, 0x00, 0x00, c.in);
    ASSERT_EQ(run(call).result, 0u);
    // With DIR 1 the speed drops towards 0 after the clamp: $0300 is cut to $01C0 and ends at
    // $01BF. A speed of -1 stays, although +1 goes to 0.
    expect_words(c.rider, c.out);
    EXPECT_EQ(cpu().P & 0x30, 0);
    for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
      EXPECT_TRUE(alike(call, [&] { prepare(c.rider, db, 0x00, c.in); })) << "DB $" << std::hex << int(db);
  }
}

// In a race's first frame DB is $82: the wear tables are the ones there.
TEST_F(RiderMotionTest, TheWearTablesAreReadThroughTheDataBank) {
  boot();
  // The tick is 0, so mask $07 of bank $80 would allow no wear at step 5, while bank $82's mask 0
  // lets every frame wear. The remaining $0100 - $45 = $BB shows that both tables were read there.
  prepare(0, 0x82, 0x00, {{BOOST, 1}, {STUNT, 0x0100}});
  ASSERT_EQ(run(row_call(kCyk_ClampSpeed)).result, 0u);
  EXPECT_EQ(wram16(STUNT), 0x0100 - amount82(5));
  EXPECT_EQ(wram16(0x0200), kMask82);
}

// ---------------------------------------------------------------- [SECTION] position

const Case kApplyCases[] = {
    {"+33: one pixel, remainder 1", 0, {{V, 33}, {PX, 100}}, {{PX, 101}, {SUBX, 1}}},
    {"-33: one pixel back, remainder -1", 0, {{V, 0xFFDF}, {PX, 100}}, {{PX, 99}, {SUBX, 0xFFFF}}},
    {"-1 and +1: remainder 0", 2, {{V, 1}, {SUBX, 0xFFFF}, {PX, 100}}, {{PX, 100}, {SUBX, 0}}},
    {"31 and +1: a pixel", 0, {{V, 1}, {SUBX, 31}, {PX, 100}}, {{PX, 101}, {SUBX, 0}}},
    {"-31 and +40: remainder 9", 0, {{V, 40}, {SUBX, 0xFFE1}, {PX, 100}}, {{PX, 100}, {SUBX, 9}}},
    {"-100: three pixels, remainder -4", 0, {{V, 0xFF9C}, {PX, 100}}, {{PX, 97}, {SUBX, 0xFFFC}}},
    {"X wraps at the track width", 0, {{V, 32}, {PX, 0x0FFF}}, {{PX, 0}}},
    {"X wraps backwards", 0, {{V, 0xFFE0}, {PX, 0}}, {{PX, 0x0FFF}}},
    {"Y does not wrap at the track", 0, {{W, 64}, {PY, 0x1FFF}}, {{PY, 0x2001}, {SUBY, 0}, {TERM, 2}}},
    {"Y wraps at 16 bits", 2, {{W, 32}, {PY, 0xFFFF}}, {{PY, 0}, {SUBY, 0}}},
    {"Y up with a remainder", 2, {{W, 0xFFC0}, {SUBY, 0xFFFE}, {PY, 50}}, {{PY, 48}, {SUBY, 0xFFFE}, {TERM, 2}}},
    {"a slope: down 4", 0, {{SLOPE, 3}, {PY, 50}}, {{PY, 54}}},
    {"a gentle slope: down 1", 0, {{SLOPE, 3}, {GENTLE, 1}, {PY, 50}}, {{PY, 51}}},
    {"rising on a slope: up 1", 0, {{SLOPE, 3}, {W, 0xFFFF}, {PY, 50}}, {{PY, 49}, {SUBY, 0xFFFF}}},
    {"flat: nothing", 0, {{PY, 50}}, {{PY, 50}}},
    {"contact state 1 follows", 0, {{SLOPE, 0xFFF0}, {CONTACT, 1}, {PY, 50}}, {{PY, 54}}},
    {"in the air: nothing", 0, {{SLOPE, 3}, {CONTACT, 2}, {PY, 50}}, {{PY, 50}}},
    {"a flipped cell: nothing", 0, {{SLOPE, 3}, {CELLHI, 0x0080}, {PY, 50}}, {{PY, 50}}},
    {"the cell's other bits follow", 0, {{SLOPE, 3}, {CELLHI, 0xFF7F}, {PY, 50}}, {{PY, 54}}},
    {"a cap hold: nothing", 0, {{SLOPE, 3}, {CAP8, 1}, {PY, 50}}, {{PY, 50}}},
    {"the clamp comes first", 0, {{V, 0x0400}, {PX, 100}}, {{V, 0x01C0}, {PX, 114}}},
};

// Velocity plus the old remainder is divided by 32 and rounded towards 0, so the remainder keeps
// the sign of the sum: -100 moves 3 pixels back and leaves -4. X is cut to the track width, $0FFF
// + 1 giving 0, while Y wraps only at 16 bits. TERM ends as the vertical pixels without their
// sign.
TEST_F(RiderMotionTest, PositionMovesByVelocityInThirtySecondsOfAPixel) {
  // On a slope Y gets an extra step: 4 down, 1 down with GENTLE set, 1 up while rising. It needs
  // contact state 0 or 1, no cap hold and bit 7 of CELLHI clear. The speed clamp runs before the
  // move: $0400 becomes $01C0, which is 448 / 32 = 14 pixels.
  const Call call = row_call(kCyk_ApplyVelocity);
  for (const Case& c : kApplyCases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.rider, 0x00, 0x00, c.in);
    ASSERT_EQ(run(call).result, 0u);
    expect_words(c.rider, c.out);
    EXPECT_EQ(cpu().P & 0x30, 0);
    for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
      EXPECT_TRUE(alike(call, [&] { prepare(c.rider, db, 0x00, c.in); })) << "DB $" << std::hex << int(db);
  }
}

// A remainder carried over many frames: 32 x pixel + remainder grows by the
// velocity exactly.
TEST_F(RiderMotionTest, ThePositionInThirtySecondsGrowsByTheVelocityEachFrame) {
  // These speeds are inside the limits and DIR stays 2, so nothing slows them. The longest run, 40
  // x 100 / 32 = 125 pixels from $0800, stays clear of the wrap in X, which would break the sum.
  for (int16_t v : {int16_t(7), int16_t(-45), int16_t(100)}) {
    SCOPED_TRACE(v);
    boot();
    prepare(0, 0x00, 0x00, {{V, uint16_t(v)}, {PX, 0x0800}});
    const int32_t start = 32 * 0x0800;
    for (int f = 1; f <= 40; f++) {
      cpu().S = kStack;
      set_p(0x00);
      ASSERT_EQ(run(row_call(kCyk_ApplyVelocity)).result, 0u);
      // The remainder has to be read as signed: at -45 the first frame leaves pixel $07FF and
      // remainder -13, and -32 - 13 = -45.
      EXPECT_EQ(32 * int32_t(wram16(PX)) + int16_t(wram16(SUBX)), start + f * v) << "frame " << f;
    }
  }
}

TEST_F(RiderMotionTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  // The words give each part of the family something to do: W over its limit, a slope, no
  // direction held, a remainder near a full pixel, and rider 2 behind with a catch-up bonus.
  rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderMotion), {.prepare = [&](const RowRun& r) {
               prepare(2, 0x82, r.row.name == "Cyk_DecayVelocityX" ? 0x10 : 0x00,
                       {{V, 0xFFF0}, {W, 0x0400}, {SUBX, 0xFFE1}, {CATCH, 3}, {PROG1, 9}, {SLOPE, 2}, {DIR, 1},
                        {STUNT, 0x0040}});
             }});
}

}  // namespace
