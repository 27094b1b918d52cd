// Driving: the drive-and-charge step and the acceleration steps from tables
// of working-record words against the words and ring commands they leave,
// each case also run natively against the interpreter on the listing's
// bytes for both riders' offsets and both data banks; a rev held over
// several frames and let go; every row alike with a yield at every block.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/race/rider_drive.h"
#include "game/race/rider_drive_listing.h"
#include "game/sound/command_ring_listing.h"
#include "runtime/cpu_state.h"
#include "tests/game/command_ring_fixture.h"
#include "tests/support/family_rows.h"

namespace {

// Case tables give a few input words and the words, ring commands and register widths expected
// after one step. For each case prepare() lays down a known resting rider and puts the case's
// words on top, the step runs, and the results are checked; alike() then takes a lambda that
// prepares the same state again, once per data bank, to compare the native and interpreted runs.
// The direct checks have to come before alike(), since they read the memory the first run left.
// Two further tests carry state across frames and cover the whole family of rows.
constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;
// A marker that differs from the 0 and 1 the drive cases expect in the charge-lean word, so
// finding it there afterwards shows that the step left the word alone.
constexpr uint16_t kUntouched = 0xEEEE;

using Words = std::vector<std::pair<uint16_t, uint16_t>>;

// The rider words the steps read, rider 1's addresses; for rider 2 the
// per-rider words ($0541, $0C71, $0427) move two bytes up.
constexpr uint16_t kCountdown = RiderCellTimer & 0xFFFF, kCounter = RiderDriveCount & 0xFFFF,
                   kLaunch = RiderLoopLaunch & 0xFFFF;
constexpr uint16_t kChargeLean = ChargeLean & 0xFFFF, kBase = Work_11C7 & 0xFFFF, kStunt = Work_11CD & 0xFFFF,
                   kBonus = Work_11E7 & 0xFFFF;
// Both prepare() and expect_words() ask this, which lets the tables use rider 1's addresses
// throughout. Another word with a copy for each rider has to be added here and to the clearing
// loop in prepare(); otherwise rider 2's cases would set and check rider 1's copy.
bool per_rider(uint16_t a) { return a == kCountdown || a == kCounter || a == kLaunch; }

class RiderDriveTest : public CommandRingTest {
 protected:
  void SetUp() override {
    CommandRingTest::SetUp();
    code(listing::race_rider_drive::kListing);
    code(listing::sound_command_ring::kListing);
    boot();
  }

  // An empty ring, a rider on the ground at rest with no buttons, a charge
  // cap of $0060, and `in` on top.
  void prepare(unsigned rider, uint8_t db, uint8_t p, const Words& in) {
    fill_ring(0);
    // Clears the working record from $0F09 through $0FB7, so a case needs to list just the words
    // that differ from rest.
    for (uint16_t a = 0x0F09; a < 0x0FB9; a += 2) word(a, 0);
    // 1 is the neutral direction; the zero left by the clearing loop would mean left.
    word(WorkPadDir & 0xFFFF, 1);
    // Travel below 4 makes the drive step count, so 10 keeps the counter still unless a case sets
    // its own travel.
    word(WorkTravel & 0xFFFF, 10);
    // Both riders' copies are cleared, whichever rider the case is for.
    for (uint16_t a : {kCountdown, kCounter, kLaunch}) word(a, 0), word(a + 2, 0);
    word(kChargeLean, kUntouched);
    word(kBase, 0x0060);
    word(kStunt, 0);
    word(kBonus, 0);
    // The case's words go in after the defaults and so override them. With rider 2 the offset is
    // 2, which moves $0541 to $0543.
    for (const auto& [a, v] : in) word(per_rider(a) ? a + rider : a, v);
    wram(CurRider & 0xFFFF) = uint8_t(rider);
    // A 16-bit read that kept this byte would give an offset of 0x5A00 or 0x5A02 and miss the
    // rider's words.
    wram((CurRider & 0xFFFF) + 1) = 0x5A;  // never part of the offset
    cpu().D = 0;
    cpu().DB = db;
    cpu().S = kStack;
    at_master(kStart);
    set_p(p);
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().Y = 0x9ABC;
  }
  void word(uint32_t a, uint16_t v) {
    // Low byte first, as the 65816 stores words: 0x0118 is written as 0x18, then 0x01.
    wram(a) = uint8_t(v);
    wram(a + 1) = uint8_t(v >> 8);
  }
  // The ring's commands as "cmd:param" words, e.g. "0B15 020D".
  std::string cues() {
    // Commands are joined in queue order with single spaces, and an empty ring gives an empty
    // string, which is what the silent cases expect.
    std::string s;
    char b[8];
    for (const auto& [c, p] : queued()) {
      std::snprintf(b, sizeof b, "%02X%02X", c, p);
      if (!s.empty()) s += ' ';
      s += b;
    }
    return s;
  }
  void expect_words(unsigned rider, const Words& out) {
    // Only the words a case lists are checked, so a table row can stay limited to the effect it is
    // about.
    for (const auto& [a, v] : out) {
      const uint16_t at = per_rider(a) ? a + rider : a;
      EXPECT_EQ(wram16(at), v) << "word $" << std::hex << at;
    }
  }
};

// ---------------------------------------------------------------- [SECTION] acceleration

struct AccelCase {
  const char* what;
  bool right;
  Words in;
  Words out;  // WorkVelX and WorkCharge at least
};

constexpr uint16_t V = 0x0F9F, C = 0x0F55, STEP = 0x0F31, CELL = 0x0F09;

// The default velocity step is 0x18 and the charge step 0x10. The charge cap is the sum of the
// base, stunt and bonus words, with a negative stunt word taken as 0. The two sides treat the cap
// differently: with 0x60, going right from 0x50 is refused because it would reach the cap, while
// going left from -0x50 may land on -0x60 and stops only before -0x70. With bit 15 of the cell
// word set, the sign of the velocity picks the direction instead of the step called, and a
// velocity of 0 changes nothing.
const AccelCase kAccelCases[] = {
    {"right from rest: the default step", true, {}, {{V, 0x0018}, {C, 0x0010}}},
    {"left from rest: the default step", false, {}, {{V, 0xFFE8}, {C, 0xFFF0}}},
    {"step 4", true, {{STEP, 4}}, {{V, 4}}},
    {"step 1, left", false, {{STEP, 1}}, {{V, 0xFFFF}}},
    {"flipped cell at rest: nothing, not even the charge", true, {{CELL, 0x8000}, {C, 0x0020}}, {{V, 0}, {C, 0x0020}}},
    {"flipped cell at rest, left", false, {{CELL, 0x8000}, {C, 0x0020}}, {{V, 0}, {C, 0x0020}}},
    {"flipped cell moving left: right pushes further left", true, {{CELL, 0x8000}, {V, 0xFFF8}}, {{V, 0xFFE0}}},
    {"flipped cell moving left, left", false, {{CELL, 0x8000}, {V, 0xFFF8}}, {{V, 0xFFE0}}},
    {"flipped cell moving right: left pushes further right", false, {{CELL, 0x8000}, {V, 8}}, {{V, 0x0020}, {C, 0xFFF0}}},
    {"the cell's flip bit alone counts", true, {{CELL, 0x7FFF}, {V, 0xFFF8}}, {{V, 0x0010}}},
    {"a loop launch keeps the velocity, the charge still moves", true, {{kLaunch, 1}, {V, 0x0100}}, {{V, 0x0100}, {C, 0x0010}}},
    {"velocity wraps", true, {{V, 0x7FF0}}, {{V, 0x8008}}},
    {"cap $60: right $40 to $50", true, {{C, 0x0040}}, {{C, 0x0050}}},
    {"cap $60: right refuses $60", true, {{C, 0x0050}}, {{C, 0x0050}}},
    {"cap $60: left -$50 to -$60", false, {{C, 0xFFB0}}, {{C, 0xFFA0}}},
    {"cap $60: left refuses -$70", false, {{C, 0xFFA0}}, {{C, 0xFFA0}}},
    {"a positive charge falls through 0", false, {{C, 0x0010}}, {{C, 0x0000}}},
    {"a negative stunt word counts as 0", true, {{kStunt, 0x8000}, {kBase, 0x0030}, {C, 0x0010}}, {{C, 0x0020}}},
    {"a negative stunt word counts as 0, at the cap", true, {{kStunt, 0x8000}, {kBase, 0x0030}, {C, 0x0020}}, {{C, 0x0020}}},
    {"the cap adds all three", true, {{kStunt, 0x0010}, {kBase, 0x0010}, {kBonus, 0x0100}, {C, 0x0100}}, {{C, 0x0110}}},
    {"cap 0: right keeps 0", true, {{kBase, 0}}, {{C, 0}}},
    {"cap 0: left keeps 0", false, {{kBase, 0}}, {{C, 0}}},
    {"negative cap: left keeps 0", false, {{kBase, 0xFFF0}}, {{C, 0}}},
};

TEST_F(RiderDriveTest, AccelerationStepsMoveVelocityAndChargeWithinTheCap) {
  for (const AccelCase& c : kAccelCases)
    for (unsigned rider : {0u, 2u}) {
      SCOPED_TRACE(std::string(c.what) + (rider ? ", rider 2" : ", rider 1"));
      const Call call = row_call(c.right ? kCyk_AccelerateRight : kCyk_AccelerateLeft);
      boot();
      // 0x10 enters with 8-bit X and Y and a 16-bit A.
      prepare(rider, 0x00, 0x10, c.in);
      ASSERT_EQ(run(call).result, 0u);
      expect_words(rider, c.out);
      // Index registers went in 8 bits wide, so a clear 0x10 bit shows that the step itself
      // widened them. The x8 column of the drive cases builds on this.
      EXPECT_EQ(cpu().P & 0x30, 0) << "A, X and Y 16 bits wide";
      // The same state is run with two data bank values, so a result that depended on the bank
      // register would show up.
      for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
        EXPECT_TRUE(alike(call, [&] { prepare(rider, db, 0x10, c.in); })) << "DB $" << std::hex << int(db);
    }
}

// ---------------------------------------------------------------- [SECTION] drive and charge

struct DriveCase {
  const char* what;
  unsigned rider;
  Words in;
  Words out;
  const char* cues;
  bool x8;  // returns with 8-bit X/Y (no acceleration call)
};

// These words are shared addresses that do not move with the rider. The low byte of the direction
// decides: 1 is neutral, and otherwise the cases match the sign of the byte minus 2, so 0x81 gives
// 0x7F and goes right while 0x82 gives 0x80 and goes left. Travel is compared as signed, so 0xFFFF
// counts like 0 to 3 do. A counter at exactly 4 holds, but one already past it keeps counting and
// can wrap to 0.
constexpr uint16_t Y = 0x0F0F, DIR = 0x0F17, SOUND = 0x0F59, PREVY = 0x0F5B, CONTACT = 0x0F29, SLOPE = 0x0F0D,
                   FLAG = 0x0F53, TURN = 0x0F57, SURF = 0x0FA7, DELAY = 0x0F3B, TRAVEL = 0x0F69, PUSH = 0x0F33;

// With Y held, a velocity from -16 to 15 revs and anything outside brakes. Braking takes off 0x18
// and stops at 0: 0x40 becomes 0x28, while 0x10 becomes 0 instead of going negative. Letting go of
// Y with a direction held charges once more and then launches: a charge of 0x40 grows to 0x50, and
// with the 0x18 step the velocity is 0x68. The charge is then cleared and the bonus word becomes
// 0x0100.
const DriveCase kDriveCases[] = {
    {"a running countdown: nothing at all", 0,
     {{kCountdown, 3}, {Y, 1}, {DIR, 2}, {V, 5}, {C, 0x20}, {SOUND, 1}},
     {{V, 5}, {C, 0x20}, {SOUND, 1}, {PREVY, 0}, {kChargeLean, kUntouched}}, "", true},
    {"Y at +16 brakes, clamped at 0, Y not noted", 0,
     {{Y, 1}, {V, 0x0010}, {C, 0x30}},
     {{V, 0}, {C, 0}, {PREVY, 0}, {kChargeLean, 1}}, "", false},
    {"Y at +$40 brakes by one step", 0, {{Y, 1}, {V, 0x0040}}, {{V, 0x0028}, {C, 0}}, "", false},
    {"Y at +15 revs", 0,
     {{Y, 1}, {DIR, 2}, {V, 0x000F}},
     {{V, 0}, {C, 0x10}, {SOUND, 1}, {PREVY, 1}}, "0B15 020D", false},
    {"Y at -17 brakes, clamped at 0", 0, {{Y, 1}, {V, 0xFFEF}, {C, 0x30}}, {{V, 0}, {C, 0}, {PREVY, 0}}, "", false},
    {"Y at -$40 brakes by one step", 0, {{Y, 1}, {V, 0xFFC0}}, {{V, 0xFFD8}, {C, 0}}, "", false},
    {"Y at -16 revs to the left", 0,
     {{Y, 1}, {DIR, 0}, {V, 0xFFF0}},
     {{V, 0}, {C, 0xFFF0}, {SOUND, 1}, {PREVY, 1}}, "0B15 020D", false},
    {"Y and no direction: the charge goes, the sound stops, the velocity stays", 0,
     {{Y, 1}, {V, 5}, {C, 0x30}, {SOUND, 1}},
     {{V, 5}, {C, 0}, {SOUND, 0}, {PREVY, 1}}, "0615 020D", true},
    {"a rev with the sound already on queues nothing", 0,
     {{Y, 1}, {DIR, 2}, {C, 0x20}, {SOUND, 1}}, {{V, 0}, {C, 0x30}, {SOUND, 1}}, "", false},
    {"a rev whose charge stays 0 queues nothing", 0,
     {{Y, 1}, {DIR, 2}, {kBase, 0}}, {{V, 0}, {C, 0}, {SOUND, 0}}, "", false},
    {"a surface flag cancels the rev", 0,
     {{Y, 1}, {DIR, 2}, {C, 0x20}, {SOUND, 1}, {SURF, 0x0100}},
     {{V, 0}, {C, 0}, {SOUND, 0}}, "0615 020D", false},
    {"a sound delay cancels the rev", 0,
     {{Y, 1}, {DIR, 2}, {C, 0x20}, {DELAY, 1}}, {{V, 0}, {C, 0}, {SOUND, 0}}, "", false},
    {"a turn-around stops the sound and keeps the charge", 0,
     {{Y, 1}, {DIR, 2}, {C, 0x20}, {SOUND, 1}, {TURN, 3}},
     {{V, 0}, {C, 0x30}, {SOUND, 0}}, "0615 020D", false},
    {"letting go of Y with the direction: the launch", 0,
     {{PREVY, 1}, {DIR, 2}, {C, 0x40}, {SOUND, 1}},
     {{V, 0x0068}, {C, 0}, {kBonus, 0x0100}, {SOUND, 0}, {PREVY, 0}}, "0615 020D", false},
    {"letting go of Y with no charge", 0,
     {{PREVY, 1}, {DIR, 2}, {kBase, 0}}, {{V, 0x0018}, {C, 0}, {kBonus, 0}, {PREVY, 0}}, "", false},
    {"letting go of Y and the direction together loses the charge", 0,
     {{PREVY, 1}, {C, 0x40}, {SOUND, 1}}, {{V, 0}, {C, 0}, {kBonus, 0}, {SOUND, 0}}, "0615 020D", true},
    {"no Y before, none now: plain driving", 0,
     {{DIR, 2}, {V, 0x0100}, {C, 0x20}}, {{V, 0x0118}, {C, 0x30}, {kBonus, 0}}, "", false},
    {"contact state 2 blocks", 0,
     {{CONTACT, 2}, {Y, 1}, {DIR, 2}, {V, 0x30}, {C, 0x20}, {SOUND, 1}},
     {{V, 0x30}, {C, 0}, {SOUND, 0}, {PREVY, 1}, {kChargeLean, 1}}, "0615 020D", true},
    {"contact state 1 drives", 0, {{CONTACT, 1}, {DIR, 2}}, {{V, 0x18}}, "", false},
    {"contact state $FFFF drives", 0, {{CONTACT, 0xFFFF}, {DIR, 2}}, {{V, 0x18}}, "", false},
    {"slope -31 blocks", 0, {{SLOPE, 0xFFE1}, {DIR, 2}, {C, 0x20}}, {{V, 0}, {C, 0}}, "", true},
    {"slope +31 blocks", 0, {{SLOPE, 0x001F}, {DIR, 2}}, {{V, 0}}, "", true},
    {"slope -32 drives", 0, {{SLOPE, 0xFFE0}, {DIR, 2}}, {{V, 0x18}}, "", false},
    {"the contact flag blocks", 0, {{FLAG, 0x0100}, {DIR, 0}}, {{V, 0}}, "", true},
    {"direction byte $81 goes right", 0, {{DIR, 0xFF81}}, {{V, 0x0018}}, "", false},
    {"direction byte $82 goes left", 0, {{DIR, 0x0082}}, {{V, 0xFFE8}}, "", false},
    {"direction high byte ignored", 0, {{DIR, 0x0201}}, {{V, 0}, {C, 0}}, "", true},
    {"travel 3 counts: 2 to 3", 0, {{TRAVEL, 3}, {DIR, 2}, {kCounter, 2}},
     {{kCounter, 3}, {PUSH, 3}, {kChargeLean, 0}}, "", false},
    {"the counter holds at 4", 0, {{TRAVEL, 0}, {DIR, 2}, {kCounter, 4}},
     {{kCounter, 4}, {PUSH, 4}, {kChargeLean, 0}}, "", false},
    {"a counter past 4 counts on", 0, {{TRAVEL, 0xFFFF}, {DIR, 0}, {kCounter, 5}},
     {{kCounter, 6}, {PUSH, 6}}, "", false},
    {"a counter wraps", 0, {{TRAVEL, 0}, {DIR, 0}, {kCounter, 0xFFFF}}, {{kCounter, 0}, {PUSH, 0}}, "", false},
    {"travel 4 does not count", 0, {{TRAVEL, 4}, {DIR, 2}, {kCounter, 2}, {PUSH, 0x77}},
     {{kCounter, 2}, {PUSH, 0x77}, {kChargeLean, 1}}, "", false},
    {"rider 2: its own countdown", 2, {{kCountdown, 1}, {DIR, 2}}, {{V, 0}, {kChargeLean, kUntouched}}, "", true},
    {"rider 2: rider 1's countdown is not its", 2, {{DIR, 2}}, {{V, 0x18}}, "", false},
    {"rider 2: the rev start cue", 2,
     {{Y, 1}, {DIR, 2}}, {{V, 0}, {C, 0x10}, {SOUND, 1}}, "0B16 020D", false},
    {"rider 2: the rev stop cue, its counter", 2,
     {{PREVY, 1}, {DIR, 2}, {C, 0x20}, {SOUND, 1}, {TRAVEL, 0}, {kCounter, 1}},
     {{V, 0x0048}, {C, 0}, {kCounter, 2}, {PUSH, 2}}, "0616 020D", false},
};

TEST_F(RiderDriveTest, DriveStepBrakesDrivesRevsAndLaunches) {
  const Call call = row_call(kCyk_UpdateDriveAndCharge);
  for (const DriveCase& c : kDriveCases) {
    SCOPED_TRACE(c.what);
    // Rider 1's words are fenced: rider 2's cases leave them alone.
    Words in = c.in;
    boot();
    prepare(c.rider, 0x82, 0x00, in);
    // Written after prepare(), which clears both riders' counters. A step that used the wrong
    // offset would change this value.
    if (c.rider) word(kCounter, 0x4321);
    ASSERT_EQ(run(call).result, 0u);
    expect_words(c.rider, c.out);
    EXPECT_EQ(cues(), c.cues);
    EXPECT_EQ(cpu().P & 0x20, 0) << "A 16 bits wide";
    // Entry is with 16-bit X and Y, so a set bit comes from the step itself. Paths that reach an
    // acceleration step come back wide, since those steps leave the index registers at 16 bits.
    EXPECT_EQ((cpu().P & 0x10) != 0, c.x8) << "X/Y width";
    if (c.rider) {
      EXPECT_EQ(wram16(kCounter), 0x4321) << "rider 1's counter";
    }
    for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
      EXPECT_TRUE(alike(call, [&] { prepare(c.rider, db, 0x00, in); })) << "DB $" << std::hex << int(db);
  }
}

// Y and Right held at rest for six frames, then Y let go: the velocity stays
// 0 while the charge climbs to $50 under the $60 cap, the start cue sounds
// once, and the launch is one step plus the charge.
TEST_F(RiderDriveTest, ARevHeldOverFramesLaunchesOnRelease) {
  const Call call = row_call(kCyk_UpdateDriveAndCharge);
  // Both runs are held to the same literal values, so an error they shared would still fail.
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "interpreted");
    boot();
    // Prepared once, so the charge, the noted Y button and the ring carry over from frame to
    // frame.
    prepare(0, 0x82, 0x00, {{Y, 1}, {DIR, 2}});
    // The fifth frame reaches 0x50; the sixth would reach the 0x60 cap and is refused, so the
    // value repeats.
    const uint16_t charges[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x50};
    for (int f = 0; f < 7; f++) {
      if (f == 6) word(Y, 0);
      cpu().S = kStack;
      // The step can return with a narrower X and Y, so the status is reset before each frame.
      set_p(0x00);
      ASSERT_EQ(run(Call{call.entry24, native ? call.native : nullptr, 2}).result, 0u);
      if (f < 6) {
        EXPECT_EQ(wram16(V), 0) << "frame " << f;
        EXPECT_EQ(wram16(C), charges[f]) << "frame " << f;
        // The ring is not emptied between frames, so an unchanged string means that frames after
        // the first queued nothing.
        EXPECT_EQ(cues(), "0B15 020D") << "frame " << f;
      }
      // Frame 0 runs with data bank 0x82 and the later ones with 0, which must make no difference
      // to the rev.
      cpu().DB = 0x00;
    }
    // The release frame tries to add 0x10 once more, but the cap refuses it, so the launch uses
    // 0x50 and gives 0x68.
    EXPECT_EQ(wram16(V), 0x0018 + 0x0050);
    EXPECT_EQ(wram16(C), 0);
    EXPECT_EQ(wram16(kBonus), 0x0100);
    EXPECT_EQ(cues(), "0B15 020D 0615 020D");
  }
}

// Every row alike, with a yield at every block: a rev start for the drive
// step (both cue pairs' calls), a capped charge step for the others.
TEST_F(RiderDriveTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderDrive), {.prepare = [&](const RowRun& r) {
                               // The drive row gets rider 2 starting a rev, the state that reaches
                               // the block checked below. The other rows get a flipped cell with a
                               // velocity of -16, because at rest a flipped cell would end the
                               // step before it changed anything. A row added to the family takes
                               // the second state unless it is given its own branch.
                               if (r.row.name == "Cyk_UpdateDriveAndCharge")
                                 prepare(2, 0x82, 0x00, {{Y, 1}, {DIR, 2}, {TRAVEL, 0}});
                               else
                                 prepare(0, 0x00, 0x10, {{C, 0x40}, {CELL, 0x8000}, {V, 0xFFF0}});
                             }});
  EXPECT_TRUE(at.at("Cyk_UpdateDriveAndCharge").count(listing::race_rider_drive::kDrive_RevStart2))
      << "yielded between the cue's two commands";
}

}  // namespace
