// The jump and gravity: single passes from tables of working-record words,
// B pressed in the air, held one frame and held throughout as frame runs,
// each native against the interpreter with DB $82 and $00; every row alike
// with a yield at every block.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/race/rider_jump.h"
#include "game/race/rider_jump_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// Checks the jump and gravity routines one pass at a time, and the jump also over runs of frames.
// For a single pass, prepare zeroes the working record and lays a row's words over it, the routine
// runs, and expect_words checks the listed results; the same state is then run natively and
// interpreted under two data banks. The frame runs keep the record between passes, so arming,
// holding and release follow from one another. The jump is entered with 8-bit X and Y, gravity
// with all registers 16 bits wide, and each must return with those widths.
constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;

using Words = std::vector<std::pair<uint16_t, uint16_t>>;

// Drops the bank, leaving an address that indexes work RAM and compares equal to the plain numbers
// in the tables.
uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }
// PREVB, ARMED and HOLD carry a jump from one frame to the next. TARGET is the word at $0000 where
// the jump leaves the velocity it pulls towards, even when a faster rise is kept.
const uint16_t W = ab(WorkVelY), B = ab(WorkPadB), PREVB = ab(WorkPrevPadB), ARMED = ab(WorkJumpPending),
               HOLD = ab(WorkJumpHold), BASE = ab(WorkJumpBase), AIR = ab(Work_0F21), CONTACT = ab(WorkContactState),
               CELL = ab(Work_0F37), PAIR = ab(Work_0F53), CELLHI = ab(Work_0F27), CARRY = ab(Work_0F41),
               GRACE = ab(TileEffectTimer), TIMER = ab(RiderCellTimer), PY = 0x00A7, TARGET = 0x0000;
// Tables name rider 1's address of these words; prepare and expect_words add the rider's offset, 0
// or 2.
bool per_rider(uint16_t a) { return a == GRACE || a == TIMER; }

class RiderJumpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_rider_jump::kListing);
    boot();
  }
  void prepare(unsigned rider, uint8_t db, uint8_t p, const Words& in) {
    for (uint16_t a = 0x0F09; a < 0x0FB9; a += 2) word(a, 0);
    for (uint16_t a : {GRACE, TIMER}) word(a, 0), word(a + 2, 0);
    word(PY, 100);
    // A marker: a row that expects $7777 afterwards shows that the routine never wrote this word.
    word(TARGET, 0x7777);
    for (const auto& [a, v] : in) word(per_rider(a) ? a + rider : a, v);
    wram(ab(CurRider)) = uint8_t(rider);
    // The rider is the low byte alone; $5A above it would spoil an index taken from the whole
    // word.
    wram(ab(CurRider) + 1) = 0x5A;
    cpu().D = 0;
    cpu().DB = db;
    cpu().S = kStack;
    at_master(kStart);
    set_p(p);
  }
  void word(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1) = uint8_t(v >> 8);
  }
  void expect_words(unsigned rider, const Words& out) {
    for (const auto& [a, v] : out) {
      const uint16_t at = per_rider(a) ? a + rider : a;
      EXPECT_EQ(wram16(at), v) << "word $" << std::hex << at;
    }
  }
};

// in goes over a zeroed record, so a word it leaves out starts at 0, except PY at 100 and TARGET
// at $7777. Words missing from out are not checked by value.
struct Case {
  const char* what;
  unsigned rider;
  Words in, out;
};

// Velocities are signed and negative is upward: $FF70 is -144, so a rise of $FF00, -256, is faster
// and stays. In frame 5 the pull is $FF40 plus the jump base $0010, giving $FF50. The gated rows
// expect PREVB to stay 0 although B is down: the press is not recorded, so it still counts as
// fresh once the gate lifts.
const Case kJumpCases[] = {
    {"a fresh press on the ground arms", 0, {{B, 1}}, {{ARMED, 1}, {HOLD, 0}, {PREVB, 1}, {W, 0}}},
    {"a fresh press in the first frame off the ground arms", 2, {{B, 1}, {CONTACT, 1}}, {{ARMED, 1}}},
    {"a press in the air does nothing", 0, {{B, 1}, {CONTACT, 2}}, {{ARMED, 0}, {PREVB, 1}}},
    {"B held from before does not arm", 0, {{B, 1}, {PREVB, 1}}, {{ARMED, 0}, {PREVB, 1}}},
    {"armed and airborne: waits", 0, {{B, 1}, {PREVB, 1}, {ARMED, 1}, {AIR, 0x0100}}, {{ARMED, 1}, {HOLD, 0}}},
    {"armed and landed with B: the first impulse frame", 0,
     {{B, 1}, {PREVB, 1}, {ARMED, 1}}, {{ARMED, 0}, {HOLD, 1}, {W, 0xFF70}, {TARGET, 0xFF70}}},
    {"armed and landed without B: disarmed", 0, {{PREVB, 1}, {ARMED, 1}}, {{ARMED, 0}, {HOLD, 0}, {PREVB, 0}}},
    {"frame 5 pulls harder, from the jump base", 0,
     {{B, 1}, {PREVB, 1}, {HOLD, 4}, {BASE, 0x0010}, {W, 0x0100}}, {{HOLD, 5}, {W, 0xFF50}}},
    {"a faster rise stays", 0, {{B, 1}, {PREVB, 1}, {HOLD, 1}, {W, 0xFF00}}, {{HOLD, 2}, {W, 0xFF00}, {TARGET, 0xFF70}}},
    {"the eighth frame ends it", 0, {{B, 1}, {PREVB, 1}, {HOLD, 8}, {W, 0x0040}}, {{HOLD, 0}, {W, 0x0040}}},
    {"a release ends it", 0, {{PREVB, 1}, {HOLD, 3}, {W, 0x0040}}, {{HOLD, 0}, {W, 0x0040}, {PREVB, 0}}},
    {"a grace timer gates everything", 2, {{GRACE, 3}, {B, 1}}, {{ARMED, 0}, {PREVB, 0}}},
    {"rider 1's grace timer is not rider 2's", 2, {{B, 1}}, {{ARMED, 1}}},
    {"a cell hold gates", 0, {{CELL, 1}, {B, 1}}, {{ARMED, 0}, {PREVB, 0}}},
    {"the pair flag gates", 0, {{PAIR, 1}, {B, 1}, {HOLD, 2}}, {{HOLD, 2}, {PREVB, 0}}},
    {"a flipped cell gates", 0, {{CELLHI, 0x0080}, {B, 1}}, {{ARMED, 0}, {PREVB, 0}}},
};

TEST_F(RiderJumpTest, JumpArmsOnAFreshPressAndHoldsTheImpulse) {
  const Call call = row_call(kCyk_HandleJump);
  for (const Case& c : kJumpCases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.rider, 0x00, 0x10, c.in);
    ASSERT_EQ(run(call).result, 0u);
    expect_words(c.rider, c.out);
    EXPECT_EQ(cpu().P & 0x30, 0x10) << "A 16 bits wide, X and Y 8";
    // Banks $82 and $00 both show the low work RAM at these addresses, so the result must not
    // depend on DB.
    for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
      EXPECT_TRUE(alike(call, [&] { prepare(c.rider, db, 0x10, c.in); })) << "DB $" << std::hex << int(db);
  }
}

// Frame runs: per frame B and the airborne flag, then the velocity the
// frame leaves (each frame starts from velocity 0, as after a landing).
struct Press {
  // The first letter of this label also picks the starting state, see the loop in
  // PressesOverFrames. b and velocities need equal lengths, as one index walks both.
  const char* what;
  std::vector<uint16_t> b;
  std::vector<uint16_t> velocities;
};
// Held throughout: frame 0 arms, frames 1 to 4 pull to $FF70 and 5 to 8 to $FF40, frame 9 ends the
// hold, and frame 10 does nothing because B is no longer a fresh press.
const Press kPresses[] = {
    {"pressed in the air, held through the landing: nothing", {1, 1, 1}, {0, 0, 0}},
    {"held one frame: armed, then disarmed", {1, 0, 0}, {0, 0, 0}},
    {"held throughout: four low, four high, then nothing",
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     {0, 0xFF70, 0xFF70, 0xFF70, 0xFF70, 0xFF40, 0xFF40, 0xFF40, 0xFF40, 0, 0}},
};

TEST_F(RiderJumpTest, PressesOverFrames) {
  for (const Press& p : kPresses) {
    SCOPED_TRACE(p.what);
    for (bool native : {true, false}) {
      boot();
      // A label starting with p means airborne at frame 0 and landed from frame 1.
      const bool in_air = p.what[0] == 'p';
      prepare(0, 0x00, 0x10, {{CONTACT, uint16_t(in_air ? 5 : 0)}});
      for (size_t f = 0; f < p.b.size(); f++) {
        word(B, p.b[f]);
        // Without this the last frame's impulse would remain, and a frame that pulls nothing could
        // not be told from one that does.
        word(W, 0);
        if (in_air && f == 1) word(CONTACT, 0);  // landed
        cpu().S = kStack;
        set_p(0x10);
        // A null native entry makes the run interpreted, so both ways are held to the same written
        // velocities.
        ASSERT_EQ(run(Call{kCyk_HandleJump.addr24, native ? row_call(kCyk_HandleJump).native : nullptr, 2}).result,
                  0u);
        EXPECT_EQ(wram16(W), p.velocities[f]) << (native ? "native" : "interpreted") << " frame " << f;
      }
    }
  }
}

// $0200 is the limit: $01FF still gets its 4 and passes it to $0203, while $0200 gets nothing and
// leaves TARGET at its marker. Rising or at rest, the pull is 19: $FF00 becomes $FF13.
const Case kGravityCases[] = {
    {"rising: +19", 0, {{W, 0xFF00}}, {{W, 0xFF13}, {PY, 101}, {TARGET, 0x0030}}},
    {"at rest: +19", 2, {}, {{W, 0x0013}, {PY, 101}}},
    {"falling $01FF: +4 to $0203", 0, {{W, 0x01FF}}, {{W, 0x0203}, {PY, 101}}},
    {"falling $0100: +11", 0, {{W, 0x0100}}, {{W, 0x010B}, {0x0002, 8}}},
    {"$0200 stays, no pixel", 0, {{W, 0x0200}}, {{W, 0x0200}, {PY, 100}, {TARGET, 0x7777}}},
    {"a carry suspends it", 0, {{CARRY, 1}}, {{W, 0}, {PY, 100}}},
    {"a tile hold suspends it", 2, {{TIMER, 8}}, {{W, 0}, {PY, 100}}},
    {"rider 1's tile hold is not rider 2's", 2, {{W, 0xFF00}}, {{W, 0xFF13}}},
};

TEST_F(RiderJumpTest, GravityPullsAndMovesAPixel) {
  const Call call = row_call(kCyk_ApplyGravity);
  for (const Case& c : kGravityCases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.rider, 0x00, 0x00, c.in);
    // Must follow prepare, which clears both timers. Rider 2 then has to ignore a hold that is not
    // its own; the comparison below lays the same word for its runs.
    if (c.rider) word(TIMER, 8);  // rider 1's own timer
    ASSERT_EQ(run(call).result, 0u);
    expect_words(c.rider, c.out);
    EXPECT_EQ(cpu().P & 0x30, 0);
    for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
      EXPECT_TRUE(alike(call, [&] {
        prepare(c.rider, db, 0x00, c.in);
        if (c.rider) word(TIMER, 8);
      })) << "DB $" << std::hex << int(db);
  }
}

TEST_F(RiderJumpTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderJump), {.prepare = [&](const RowRun& r) {
               // Serves both routines: the jump finds itself armed, landed and with B down, and so
               // starts the impulse, while gravity finds a fall of $0100 to add 11 to. The widths
               // differ by routine, hence the test on the name.
               prepare(2, 0x82, r.row.name == "Cyk_HandleJump" ? 0x10 : 0x00,
                       {{B, 1}, {PREVB, 1}, {ARMED, 1}, {HOLD, 0}, {W, 0x0100}});
             }});
}

}  // namespace
