// The turn-around and the twist: tables of working-record words against
// hand-written words and the sound commands in the game's own ring, each
// case native against the interpreter with DB $82 and $00; a whole turn
// from each facing frame by frame; every row alike with a yield at every
// block.
#include <gtest/gtest.h>

#include <string>

#include "game/memory_map.h"
#include "game/race/rider_turn.h"
#include "game/race/rider_turn_listing.h"
#include "game/rom_tables.h"
#include "game/sound/command_ring_listing.h"
#include "runtime/cpu_state.h"
#include "tests/game/rider_step_fixture.h"
#include "tests/support/family_rows.h"

namespace {

// Exercises the turn-around and twist routines through their state words and the sound commands
// they queue. SetUp loads both routine listings, a table of turn bases and the set of words that
// rider 2 keeps two bytes higher. The table tests go through run_cases, which starts afresh for
// each row, whereas the whole-turn test prepares once and calls the routine repeatedly so that its
// state carries from frame to frame. The final test checks the family under yields and that two
// blocks around the sound cues were really among the yield points.
uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }
const uint16_t V = ab(WorkVelX), DIR = ab(WorkPadDir), CONTACT = ab(WorkContactState), FACING = ab(WorkFacing),
               HOLDT = ab(Work_0F25), CELLHI = ab(Work_0F27), STEP = ab(WorkTurnStep), END = ab(WorkTurnEnd),
               BASE = ab(WorkTurnFrameBase), SCRIPT = ab(WorkOverlayFrame), ANGLE = ab(WorkAnimState),
               COUNT = ab(WorkTurnCount), MARK = ab(WorkTurnDone), PASSAGE = ab(Work_0F3F), LANDED = ab(RiderContactEvent),
               ABUTTON = 0x0319, PARITY = ab(RaceLoopState) + 2, PADL = ab(WorkPadL), PADR = ab(WorkPadR),
               SLOPE = ab(Work_0F0D), LATCH = ab(Work_0F7F), SLOPEHOLD = ab(Work_0F19), FLAG53 = ab(Work_0F53),
               TWIST = ab(WorkTwist), TSOUND = ab(TwistSoundFlag);

// The turn bases by body angle, in the ROM at $82:A2D4.
uint16_t turn_base(unsigned angle) { return uint16_t(0x0100 + 3 * angle); }
// For angle 10, frame 1 this is $011E + 1 + $0620 = $073F. Bases lie just 3 apart, so angle 11,
// frame 1 gives the same script as angle 10, frame 4; rows that must pin the angle check BASE as
// well.
uint16_t script(unsigned angle, unsigned frame) { return uint16_t(turn_base(angle) + frame + 0x0620); }

class RiderTurnTest : public RiderStepTest {
 protected:
  void SetUp() override {
    RiderStepTest::SetUp();
    code(listing::race_rider_turn::kListing);
    // The brake and twist cues are queued through the command ring's routines, so the interpreter
    // needs those bytes in the ROM too.
    code(listing::sound_command_ring::kListing);
    // The mask drops the top address bit, turning bank $82 into $02 for the write. The 64 entries
    // are words, hence the step of 2 per angle.
    for (unsigned n = 0; n < 64; n++) rom().put16((TurnFrameBases & 0x7FFFFF) + 2 * n, turn_base(n));
    // at() adds the rider value, 0 or 2, to these addresses, so rider 2's A button word is $031B.
    // PARITY is cleared below but left out here because both riders share it.
    per_rider_ = {ABUTTON, LANDED, TSOUND};
    cleared_ = {ABUTTON, LANDED, TSOUND, PARITY};
    boot();
  }

 public:
  struct Case {
    const char* what;
    unsigned rider;
    Words in, out;
    // The queued commands as cues() prints them, four hex digits each in queue order. An empty
    // string is a check too: the row fails if anything was queued.
    const char* cues;
  };
  void run_cases(const RoutineVariants& row, const std::vector<Case>& cases, uint8_t p) {
    const Call call = row_call(row);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      boot();
      prepare(c.rider, 0x00, p, c.in);
      ASSERT_EQ(run(call).result, 0u);
      expect_words(c.rider, c.out);
      // Must be read before alike() below, whose prepare() resets the ring.
      EXPECT_EQ(cues(), c.cues);
      EXPECT_EQ(cpu().P & 0x30, 0) << "A, X and Y 16 bits wide";
      for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
        EXPECT_TRUE(alike(call, [&] { prepare(c.rider, db, p, c.in); })) << "DB $" << std::hex << int(db);
    }
  }
};

// ---------------------------------------------------------------- [SECTION] turn-around

// Nothing happened: no turn, no script, the facing as it was.
const RiderStepTest::Words kNoTurn = {{STEP, 0}, {SCRIPT, 0}, {END, 0}};

// A start from facing 0 needs right and runs from frame 1 to an end of 9. From facing 1 it needs
// left, clears the facing at once, mirrors the angle (64 - 10 = 54, with 0 and 32 unchanged) and
// runs from 9 to 16. STEP already holds the next frame, so showing frame 1 leaves 2. On the ground
// rider 1 acts on parity 0 and rider 2 on parity 1, unless the landed flag is set. In the air with
// A held, either direction will do.
TEST_F(RiderTurnTest, TurnStartsOnTheFacingsDirectionAndShowsItsFirstFrame) {
  run_cases(kCyk_UpdateTurnAround,
            {
                {"facing 0, right, rider 1, parity 0: frame 1", 0, {{DIR, 2}, {ANGLE, 10}},
                 {{STEP, 2}, {END, 9}, {BASE, turn_base(10)}, {SCRIPT, script(10, 1)}, {FACING, 0}}, ""},
                {"the same for rider 2: nothing", 2, {{DIR, 2}, {ANGLE, 10}}, kNoTurn, ""},
                {"rider 2 landed: turns", 2, {{DIR, 2}, {LANDED, 1}}, {{STEP, 2}, {SCRIPT, script(0, 1)}}, ""},
                {"rider 2 on parity 1: turns", 2, {{DIR, 2}, {PARITY, 1}}, {{STEP, 2}}, ""},
                {"rider 1 on parity 1: nothing", 0, {{DIR, 2}, {PARITY, 1}}, kNoTurn, ""},
                {"rider 1 landed on parity 1: turns", 0, {{DIR, 2}, {PARITY, 1}, {LANDED, 1}}, {{STEP, 2}}, ""},
                {"facing 1, left: mirrored 10 to 54, facing 0, frame 9", 0, {{DIR, 0}, {FACING, 1}, {ANGLE, 10}},
                 {{ANGLE, 54}, {FACING, 0}, {STEP, 10}, {END, 16}, {BASE, turn_base(54)}, {SCRIPT, script(54, 9)}}, ""},
                {"facing 1, left, angle 0 stays 0", 0, {{DIR, 0}, {FACING, 1}}, {{ANGLE, 0}, {SCRIPT, script(0, 9)}}, ""},
                {"facing 1, left, angle 32 stays 32", 0, {{DIR, 0}, {FACING, 1}, {ANGLE, 32}}, {{ANGLE, 32}}, ""},
                {"facing 0, left: nothing", 0, {{DIR, 0}, {ANGLE, 10}}, kNoTurn, ""},
                {"facing 1, right: nothing", 0, {{DIR, 2}, {FACING, 1}, {ANGLE, 10}}, {{STEP, 0}, {ANGLE, 10}, {FACING, 1}}, ""},
                {"no direction: nothing", 0, {{DIR, 1}}, kNoTurn, ""},
                {"a direction word above 1 counts as right", 0, {{DIR, 0x0102}}, {{STEP, 2}}, ""},
                {"airborne, A and left with facing 0: turns", 0, {{CONTACT, 9}, {ABUTTON, 1}, {DIR, 0}}, {{STEP, 2}}, ""},
                {"airborne, A, no direction: nothing", 0, {{CONTACT, 9}, {ABUTTON, 1}, {DIR, 0x0201}}, kNoTurn, ""},
                {"airborne, no A: the ground rules", 0, {{CONTACT, 9}, {DIR, 2}}, {{STEP, 2}}, ""},
                {"airborne on a flipped cell: nothing", 0, {{CONTACT, 9}, {CELLHI, 0x0080}, {ABUTTON, 1}, {DIR, 2}},
                 kNoTurn, ""},
                {"the hold timer: nothing", 0, {{HOLDT, 1}, {DIR, 2}}, kNoTurn, ""},
                {"another script: no start", 0, {{DIR, 2}, {SCRIPT, 0x0777}}, {{STEP, 0}, {SCRIPT, 0x0777}}, ""},
                {"a passage contact: no start", 0, {{DIR, 2}, {PASSAGE, 1}}, kNoTurn, ""},
            },
            0x00);
}

// The brake needs A and the landed flag together and halves the velocity rounding down: -5 gives
// -3, 5 gives 2, and -1 stays -1. It also zeroes the turn count, and it works even when a foreign
// script refuses the start. When STEP equals END the turn finishes: an end of 9 sets facing 1, 16
// leaves it 0, and the count rises in contact state 8 but not in 7. The rider 2 row at frame 3
// shows that the parity gate does not hold a turn in the air.
TEST_F(RiderTurnTest, RunningTurnsAdvanceBrakeAndEnd) {
  run_cases(kCyk_UpdateTurnAround,
            {
                {"frame 3 of 9: shown, on to 4", 0, {{STEP, 3}, {END, 9}, {ANGLE, 5}, {DIR, 1}},
                 {{STEP, 4}, {SCRIPT, script(5, 3)}, {BASE, turn_base(5)}}, ""},
                {"airborne frame 3: shown", 2, {{STEP, 3}, {END, 9}, {CONTACT, 9}}, {{STEP, 4}}, ""},
                {"held by the parity gate", 0, {{STEP, 3}, {END, 9}, {PARITY, 1}, {SCRIPT, 0x0623}},
                 {{STEP, 3}, {SCRIPT, 0x0623}}, ""},
                {"A and landed: -5 halves to -3, cue, count 0", 0,
                 {{STEP, 3}, {END, 9}, {ABUTTON, 1}, {LANDED, 1}, {V, 0xFFFB}, {COUNT, 4}},
                 {{V, 0xFFFD}, {COUNT, 0}, {STEP, 4}}, "0217"},
                {"5 halves to 2", 2, {{STEP, 3}, {END, 9}, {ABUTTON, 1}, {LANDED, 1}, {V, 5}}, {{V, 2}}, "0217"},
                {"-1 stays -1", 0, {{STEP, 3}, {END, 9}, {ABUTTON, 1}, {LANDED, 1}, {V, 0xFFFF}}, {{V, 0xFFFF}}, "0217"},
                {"1 becomes 0", 0, {{STEP, 3}, {END, 9}, {ABUTTON, 1}, {LANDED, 1}, {V, 1}}, {{V, 0}}, "0217"},
                {"A without the landed flag: no brake", 0, {{STEP, 3}, {END, 9}, {ABUTTON, 1}, {V, 8}}, {{V, 8}}, ""},
                {"a refused start still brakes", 0,
                 {{DIR, 2}, {ABUTTON, 1}, {LANDED, 1}, {V, 8}, {COUNT, 2}, {SCRIPT, 0x0777}},
                 {{V, 4}, {COUNT, 0}, {STEP, 0}, {SCRIPT, 0x0777}}, "0217"},
                {"end from facing 0 in state 8: facing 1, mark, one more air turn", 0,
                 {{STEP, 9}, {END, 9}, {CONTACT, 8}, {COUNT, 1}, {SCRIPT, 0x0628}},
                 {{FACING, 1}, {MARK, 1}, {COUNT, 2}, {STEP, 0}, {SCRIPT, 0}}, ""},
                {"end in state 7: no air turn", 0, {{STEP, 9}, {END, 9}, {CONTACT, 7}, {COUNT, 1}},
                 {{FACING, 1}, {MARK, 1}, {COUNT, 1}}, ""},
                {"end from facing 1: the facing stays 0", 0, {{STEP, 16}, {END, 16}, {SCRIPT, 0x0630}},
                 {{FACING, 0}, {MARK, 1}, {STEP, 0}, {SCRIPT, 0}}, ""},
            },
            0x00);
}

// A whole turn from each facing, frame by frame, native and interpreted:
// eight frames then the end from facing 0, seven from facing 1.
TEST_F(RiderTurnTest, WholeTurnsFromEitherFacing) {
  const Call call = row_call(kCyk_UpdateTurnAround);
  for (bool native : {true, false})
    for (unsigned facing : {0u, 1u}) {
      SCOPED_TRACE(std::string(native ? "native" : "interpreted") + (facing ? ", facing 1" : ", facing 0"));
      boot();
      // Prepared once per turn. Parity stays 0 for rider 1, so the gate lets a frame through on
      // each call, and the direction stays held until the end.
      prepare(0, 0x00, 0x00, {{DIR, facing ? uint16_t(0) : uint16_t(2)}, {FACING, uint16_t(facing)}, {ANGLE, 20}});
      const unsigned first = facing ? 9 : 1, frames = facing ? 7 : 8;
      // Starting from facing 1 mirrors the angle, 64 - 20 = 44, and the scripts are taken from
      // that entry.
      const unsigned angle = facing ? 44 : 20;
      // The bound is inclusive: the calls with f < frames show frames 1 to 8 or 9 to 15, and the
      // one extra call finishes the turn.
      for (unsigned f = 0; f <= frames; f++) {
        // The stack pointer and P are put back by hand because calling prepare() again would wipe
        // the turn in progress.
        cpu().S = kStack;
        set_p(0x00);
        // A null native pointer makes this call run on the interpreter, so both ways are held to
        // the same expected frames.
        ASSERT_EQ(run(Call{call.entry24, native ? call.native : nullptr, 2}).result, 0u);
        if (f < frames) {
          EXPECT_EQ(wram16(SCRIPT), script(angle, first + f)) << "frame " << f;
          // The facing reads 0 for the whole turn in either case, since a start from facing 1
          // clears it on the first frame.
          EXPECT_EQ(wram16(FACING), 0u) << "frame " << f;
        }
      }
      // The direction is still held here, yet the finishing call must not start another turn, so
      // STEP and the script are both 0.
      EXPECT_EQ(wram16(SCRIPT), 0u);
      EXPECT_EQ(wram16(STEP), 0u);
      EXPECT_EQ(wram16(MARK), 1u);
      EXPECT_EQ(wram16(FACING), facing ? 0u : 1u);
    }
}

// ---------------------------------------------------------------- [SECTION] twist

TEST_F(RiderTurnTest, TwistSetsTheRateAndCuesItsSoundOnce) {
  // L writes $FE (-2) and R writes 2 in the low byte; with A held they become $FF and 1. A twist
  // needs a slope of at least 30 either way or contact state 9. Both buttons together stop it
  // before the locks are looked at; after that a slope hold or the contact flag freezes
  // everything, while a passage contact or the twist latch ends the twist. TSOUND remembers that
  // the start cue was sent, so holding L does not repeat it and the stop cue comes only if it was
  // set. Ending clears the whole word, $12FE to 0.
  run_cases(kCyk_HandleTwistInput,
            {
                {"L on slope 30: $00FE, the start cue", 0, {{PADL, 1}, {SLOPE, 30}},
                 {{TWIST, 0x00FE}, {TSOUND, 1}}, "0B2A 020C"},
                {"L again: rewritten, no cue", 0, {{PADL, 1}, {SLOPE, 30}, {TSOUND, 1}, {TWIST, 0x0005}},
                 {{TWIST, 0x00FE}, {TSOUND, 1}}, ""},
                {"L and A: $FF", 0, {{PADL, 1}, {ABUTTON, 1}, {SLOPE, 30}}, {{TWIST, 0x00FF}}, "0B2A 020C"},
                {"R on slope -30: 2", 0, {{PADR, 1}, {SLOPE, 0xFFE2}}, {{TWIST, 0x0002}}, "0B2A 020C"},
                {"R and A: 1", 0, {{PADR, 1}, {ABUTTON, 1}, {SLOPE, 30}}, {{TWIST, 0x0001}}, "0B2A 020C"},
                {"only the low byte is written", 0, {{PADL, 1}, {SLOPE, 30}, {TWIST, 0x1200}}, {{TWIST, 0x12FE}},
                 "0B2A 020C"},
                {"slope 0 in contact state 9: allowed", 0, {{PADR, 1}, {CONTACT, 9}}, {{TWIST, 2}}, "0B2A 020C"},
                {"slope 29 in state 8: the end, the stop cue", 0,
                 {{PADR, 1}, {SLOPE, 29}, {CONTACT, 8}, {TSOUND, 1}, {TWIST, 2}}, {{TWIST, 0}, {TSOUND, 0}},
                 "062A 020C"},
                {"idle and no button: cleared quietly", 0, {{SLOPE, 30}, {TWIST, 0x12FE}}, {{TWIST, 0}, {TSOUND, 0}}, ""},
                {"L and R: the stop, whatever the locks", 0,
                 {{PADL, 1}, {PADR, 1}, {TSOUND, 1}, {TWIST, 2}, {SLOPEHOLD, 1}, {FLAG53, 1}},
                 {{TWIST, 0}, {TSOUND, 0}}, "062A 020C"},
                {"a slope hold keeps everything", 0, {{PADL, 1}, {SLOPE, 30}, {TSOUND, 1}, {TWIST, 2}, {SLOPEHOLD, 1}},
                 {{TWIST, 2}, {TSOUND, 1}}, ""},
                {"the contact flag keeps everything", 0, {{PADR, 1}, {CONTACT, 9}, {TWIST, 0x00FE}, {FLAG53, 1}},
                 {{TWIST, 0x00FE}, {TSOUND, 0}}, ""},
                {"a lock word's high byte is no lock", 0, {{PADR, 1}, {CONTACT, 9}, {PASSAGE, 0x0100}, {FLAG53, 0x0100}},
                 {{TWIST, 2}, {TSOUND, 1}}, "0B2A 020C"},
                {"a passage contact ends it", 0, {{PADL, 1}, {SLOPE, 30}, {TSOUND, 1}, {PASSAGE, 1}},
                 {{TWIST, 0}, {TSOUND, 0}}, "062A 020C"},
                {"the twist latch ends it", 0, {{PADL, 1}, {SLOPE, 30}, {LATCH, 1}}, {{TWIST, 0}}, ""},
                {"rider 2: its own flag and cues", 2, {{PADL, 1}, {SLOPE, 30}}, {{TWIST, 0x00FE}, {TSOUND, 1}},
                 "0B2B 020C"},
                {"rider 2's stop", 2, {{TSOUND, 1}, {CONTACT, 9}}, {{TSOUND, 0}}, "062B 020C"},
            },
            0x10);
}

// Rider 2's calls leave rider 1's flag alone; the both-buttons stop takes
// the flag the entry Y names.
TEST_F(RiderTurnTest, TwistFlagsAreTheRiders) {
  const Call call = row_call(kCyk_HandleTwistInput);
  prepare(2, 0x00, 0x10, {{PADR, 1}, {SLOPE, 30}});
  // Written with word() after prepare(), which bypasses at() and so reaches rider 1's flag
  // although the rider is 2. The odd value would reveal a stray write of 0 or 1.
  word(ab(TwistSoundFlag), 0x7777);
  ASSERT_EQ(run(call).result, 0u);
  EXPECT_EQ(wram16(ab(TwistSoundFlag)), 0x7777);
  EXPECT_EQ(wram16(ab(TwistSoundFlag) + 2), 1);

  // A second prepare() also empties the ring, so the cues read at the end come from the second
  // call alone.
  prepare(2, 0x00, 0x10, {{PADL, 1}, {PADR, 1}, {TSOUND, 1}});
  word(ab(TwistSoundFlag), 1);
  // CurRider still says 2, so Y and CurRider disagree. Both flags are 1 beforehand, and which one
  // falls to 0 shows which index was used.
  cpu().Y = 0;  // entered with rider 1's Y
  ASSERT_EQ(run(call).result, 0u);
  EXPECT_EQ(wram16(ab(TwistSoundFlag)), 0);
  EXPECT_EQ(wram16(ab(TwistSoundFlag) + 2), 1);
  // The cue follows Y as well: 062A is rider 1's stop, where rider 2's would be 062B.
  EXPECT_EQ(cues(), "062A 020C");
}

// ---------------------------------------------------------------- [SECTION] every row

TEST_F(RiderTurnTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  // The result maps a routine's name to the blocks it yielded at, which the two checks below use.
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderTurn), {.prepare = [&](const RowRun& r) {
                               const uint8_t p = uint8_t((r.m8 ? 0x20 : 0) | (r.x8 ? 0x10 : 0));
                               // The turn input passes the parity gate through the landed flag
                               // and, with A held, also brakes. The twist input has slope $FFE0
                               // (-32), past the limit of 30, and a cleared sound flag, so the
                               // start cue is sent.
                               if (r.row.name == "Cyk_UpdateTurnAround")
                                 prepare(2, 0x00, p,
                                         {{DIR, 0}, {FACING, 1}, {ANGLE, 10}, {ABUTTON, 1}, {LANDED, 1}, {V, 9}});
                               else
                                 prepare(2, 0x82, p, {{PADL, 1}, {SLOPE, 0xFFE0}, {ABUTTON, 1}});
                             }});
  // Proves that the input really reached the brake; otherwise the comparison could agree without
  // ever yielding just after the cue.
  EXPECT_TRUE(at.at("Cyk_UpdateTurnAround").count(listing::race_rider_turn::kTurn_BrakeCued))
      << "yielded after the brake cue";
  // The start cue is two commands, 0B2B and then 020C for rider 2, and a yield between them must
  // not change what is queued.
  EXPECT_TRUE(at.at("Cyk_HandleTwistInput").count(listing::race_rider_turn::kTwist_LStart2b))
      << "yielded between the twist cue's two commands";
}

}  // namespace
