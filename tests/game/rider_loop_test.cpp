// The loop move: starts, plays, pauses, resumes and runs back, landings,
// completions, the charge and its launches over synthetic frame-word and
// direction tables, from tables of working-record words against
// hand-written results with the game's own event rings, each native
// against the interpreter with DB $82 and $00; a held move frame by frame;
// every row alike with a yield at every block.
#include <gtest/gtest.h>

#include <string>

#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/rider_loop.h"
#include "game/race/rider_loop_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/game/rider_step_fixture.h"
#include "tests/support/family_rows.h"

namespace {

uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }
// FALL lies 4 bytes above RISE, and LOOPS and PAUSED 4 and 8 above LAUNCH, because each is a pair
// of words, one per rider.
const uint16_t CONTACT = ab(WorkContactState), SPIN = ab(WorkSpinAngle), FACING = ab(WorkFacing),
               SCRIPT = ab(WorkOverlayFrame), LIFT = ab(Work_0F37), FLAG53 = ab(Work_0F53), VY = ab(WorkVelY),
               TILT = ab(Work_0F2D), QUARTER = ab(WorkSpinQuarter), TURNS = ab(WorkTurnCount), PAUSE = ab(Work_0FD3),
               CHARGE = ab(Work_0FFD), LATCH = ab(Work_1209), STARTFACE = ab(Work_120F), FLIP = ab(Work_1215),
               STARTSPIN = ab(Work_1239), BUTTON = ab(WorkPadX), COUNTER = ab(Work_123F), LAUNCH = ab(LoopState),
               LOOPS = ab(LoopState) + 4, PAUSED = ab(LoopState) + 8, RISE = ab(LoopScoreState),
               FALL = ab(LoopScoreState) + 4, Q1 = 0x1201, Q2 = 0x1205, HOME53 = ab(RiderContactFlagHome),
               RIVAL = ab(RaceFrameFlags), LANDED = 0x0262, SCRATCH = 0x0260, STUNT1 = 0x20F8, STUNT2 = 0x2112;

// The frame words by spin angle: the base 16 x angle, negative (facing
// flipped) at angles 0, 8 and 48; the direction byte 1 below angle 32.
bool flipped(unsigned a) { return a == 0 || a == 8 || a == 48; }
uint16_t frame_word(unsigned a) { return uint16_t((flipped(a) ? 0x8000 : 0) | (16 * a)); }
uint8_t dir_byte(unsigned a) { return a < 32 ? 1 : 0; }
// Bank $82's copies (DB $82) differ.
uint16_t frame_word82(unsigned a) { return uint16_t(frame_word(a) + 0x0200); }
// `p` is the offset within the move: a positive counter as it is, a negative one plus 9. Counter 7
// on angle 20 shows 320 + 7 + $09A0 = $0AE7, and counter -8 gives offset 1. With facing 1 the base
// angle is 64 minus the spin angle, so 40 becomes 24.
uint16_t shown(unsigned base_angle, unsigned p) { return uint16_t(16 * base_angle + p + 0x09A0); }

class RiderLoopTest : public RiderStepTest {
 protected:
  void SetUp() override {
    RiderStepTest::SetUp();
    code(listing::race_rider_loop::kListing);
    code(listing::race_event_queues::kListing);
    for (unsigned a = 0; a < 64; a++) {
      rom().put16(LoopFrameWords + 2 * a, frame_word(a));
      rom().put8(LoopDirBytes + a, dir_byte(a));
      // Frame words read through DB $82 are $0200 higher, so native code that ignored the data
      // bank would disagree with the interpreter. The direction bytes are equal in both banks and
      // cannot show this.
      rom().put16(0x020000 + LoopFrameWords + 2 * a, frame_word82(a));
      rom().put8(0x020000 + LoopDirBytes + a, dir_byte(a));
    }
    per_rider_ = {LAUNCH, LOOPS, PAUSED, RISE, FALL, Q1, Q2, HOME53};
    // Words the cases expect to find at 0 unless they lay them; start_at, for one, starts a move
    // only because LATCH is 0.
    cleared_ = {LAUNCH, LOOPS, PAUSED, RISE, FALL, Q1, Q2, HOME53, PAUSE, CHARGE, LATCH, STARTFACE, FLIP, STARTSPIN,
                BUTTON, COUNTER, RIVAL, LANDED, SCRATCH};
    boot();
  }
  // Enters with A 8 bits wide, X and Y 16. Both stunt bytes get the same value, so a write to the
  // wrong rider's byte shows.
  void lay(unsigned rider, uint8_t db, const Words& in, uint8_t stunt = 0x55) {
    prepare(rider, db, 0x20, in);
    wram(STUNT1) = stunt;
    wram(STUNT2) = stunt;
  }

 public:
  struct Case {
    const char* what;
    // 0 or 2, the byte offset of the rider's word in a pair. The case texts count from 1: their
    // "rider 1" is 0 here.
    unsigned rider;
    Words in, out;
    const char* events;
    uint8_t stunt_in = 0x55, stunt_out = 0x55;  // the rider's stunt-table byte 16
  };
  // The hand-written words hold for the tables seen through DB $00, so that run comes first. With
  // DB $82 there are no written results, and only the comparison of native code and interpreter
  // checks it.
  void run_cases(const std::vector<Case>& cases) {
    const Call call = row_call(kCyk_UpdateLoop);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      boot();
      lay(c.rider, 0x00, c.in, c.stunt_in);
      word(SCRATCH, 0x7777);
      ASSERT_EQ(run(call).result, 0u);
      expect_words(c.rider, c.out);
      EXPECT_EQ(wram(c.rider ? STUNT2 : STUNT1), c.stunt_out) << "stunt byte";
      EXPECT_EQ(wram(c.rider ? STUNT1 : STUNT2), c.stunt_in) << "the other rider's stunt byte";
      EXPECT_EQ(wram16(SCRATCH), 0) << "$0260 cleared";
      EXPECT_EQ(events(c.rider ? 1 : 0), c.events);
      EXPECT_EQ(cpu().P & 0x30, 0) << "A, X and Y 16 bits wide";
      for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
        EXPECT_TRUE(alike(call, [&] { lay(c.rider, db, c.in, c.stunt_in); })) << "DB $" << std::hex << int(db);
    }
  }
};

// Airborne for 9 frames with the button held and the latch clear.
RiderStepTest::Words start_at(unsigned angle, RiderStepTest::Words more = {}) {
  // Entries in `more` come last and win over the defaults: start_at(20, {{CONTACT, 8}}) runs with
  // contact state 8.
  RiderStepTest::Words w = {{CONTACT, 9}, {BUTTON, 1}, {SPIN, uint16_t(angle)}};
  w.insert(w.end(), more.begin(), more.end());
  return w;
}
// A move running at `counter` on `angle` (start facing 0), contact state 9.
RiderStepTest::Words moving(unsigned angle, uint16_t counter, RiderStepTest::Words more = {}) {
  // The button is not laid and so is up, which pauses a move in its first half; cases that play
  // through add {BUTTON, 1}.
  RiderStepTest::Words w = {{CONTACT, 9}, {SPIN, uint16_t(angle)}, {COUNTER, counter}, {LATCH, 1}};
  w.insert(w.end(), more.begin(), more.end());
  return w;
}

// A start needs a contact state above 8, no script frame, the latch clear and the button down. The
// move also steps in the same call, so the first frame shown is one step past the starting
// counter.
TEST_F(RiderLoopTest, StartsShowTheirFirstFrameAtOnce) {
  // An unflipped frame word starts the counter at -9, a flipped one at +9. Direction byte 1 then
  // wants a positive counter and 0 a negative one; a mismatch inverts all bits. Angle 20 has byte
  // 1, so -9 becomes 8 and steps to 7; angle 48 is flipped with byte 0, so 9 becomes -10 and steps
  // to -9. For angle 0 the mirrored index is 64, one past the table, where two direction bytes of
  // 1 read as $0101.
  run_cases({
      {"angle 20: -9 forced to 8, shows base + 7", 0, start_at(20),
       {{COUNTER, 7}, {LATCH, 1}, {STARTSPIN, 20}, {STARTFACE, 0}, {FLIP, 320}, {SCRIPT, shown(20, 7)}, {FACING, 0}},
       ""},
      {"angle 40: -9 to -8, base + 1", 2, start_at(40, {{FACING, 1}}),
       {{COUNTER, 0xFFF8}, {STARTFACE, 1}, {FACING, 1}, {SCRIPT, shown(24, 1)}}, ""},
      {"angle 8 flipped: +9 to 8, facing 1, mirrored base + 8", 0, start_at(8),
       {{COUNTER, 8}, {FACING, 1}, {FLIP, 0x8080}, {SCRIPT, shown(56, 8)}}, ""},
      {"angle 48 flipped: +9 forced to -10, -9, base + 0", 0, start_at(48),
       {{COUNTER, 0xFFF7}, {FACING, 1}, {SCRIPT, shown(16, 0)}}, ""},
      {"angle 0 flipped: the base from the word after the table", 0, start_at(0),
       {{COUNTER, 8}, {FACING, 1}, {SCRIPT, uint16_t(0x0101 + 8 + 0x09A0)}}, ""},
      {"only the spin angle's low 6 bits", 0, start_at(0x0114), {{COUNTER, 7}, {STARTSPIN, 0x0114}, {SCRIPT, shown(20, 7)}},
       ""},
      {"contact state 8: nothing", 0, start_at(20, {{CONTACT, 8}}), {{COUNTER, 0}, {LATCH, 0}, {SCRIPT, 0}}, ""},
      {"a script plays: nothing", 0, start_at(20, {{SCRIPT, 0x0777}, {LATCH, 0}}), {{COUNTER, 0}, {SCRIPT, 0x0777}},
       ""},
      {"the latch: nothing", 0, start_at(20, {{LATCH, 1}}), {{COUNTER, 0}, {LATCH, 1}}, ""},
      {"the button up clears the latch", 0, start_at(20, {{BUTTON, 0}, {LATCH, 1}}), {{COUNTER, 0}, {LATCH, 0}}, ""},
  });
}

// The middle of the move is offset 4, which is counter 4 or -5. With the button up, a move short
// of it steps on and then waits there, while one past it plays to its end: 6 goes to 5, 4 stays, 3
// goes to 2.
TEST_F(RiderLoopTest, PausesResumesRunsBackAndUndoes) {
  // PAUSE counts the paused frames, and pressing again negates it; while it is negative the
  // counter steps away from 0. The count is also added to the stunt byte: 3 + 5 = 8, 5 + 10 is cut
  // to 12, but 200 is stored as it is. Stepping past 8 or -9 undoes the move, with the facing from
  // STARTFACE and no half turn.
  run_cases({
      {"button up at 6: 5, paused", 0, moving(20, 6),
       {{COUNTER, 5}, {PAUSE, 1}, {PAUSED, 1}, {SCRIPT, shown(20, 5)}}, ""},
      {"button up at 4: stays, paused", 2, moving(20, 4, {{PAUSE, 3}}),
       {{COUNTER, 4}, {PAUSE, 4}, {PAUSED, 1}, {SCRIPT, shown(20, 4)}}, ""},
      {"button up past the middle (3): plays on", 0, moving(20, 3), {{COUNTER, 2}, {PAUSE, 0}, {SCRIPT, shown(20, 2)}},
       ""},
      {"button up at -7: -6, paused", 0, moving(40, 0xFFF9), {{COUNTER, 0xFFFA}, {PAUSE, 1}, {SCRIPT, shown(40, 3)}}, ""},
      {"button up at -5: the middle", 0, moving(40, 0xFFFB), {{COUNTER, 0xFFFB}, {PAUSE, 1}, {SCRIPT, shown(40, 4)}},
       ""},
      {"button up at -4: plays on", 0, moving(40, 0xFFFC), {{COUNTER, 0xFFFD}, {PAUSE, 0}, {SCRIPT, shown(40, 6)}}, ""},
      {"pressed again after 5 paused frames: byte 3 gives 8, runs back", 0,
       moving(20, 4, {{BUTTON, 1}, {PAUSE, 5}}), {{PAUSE, 0xFFFB}, {COUNTER, 5}, {SCRIPT, shown(20, 5)}}, "", 3, 8},
      {"10 paused frames and byte 5: 12", 0, moving(20, 4, {{BUTTON, 1}, {PAUSE, 10}}), {{PAUSE, 0xFFF6}}, "", 5, 12},
      {"200 paused frames and byte 0: 200 stays", 2, moving(20, 4, {{BUTTON, 1}, {PAUSE, 200}}), {{PAUSE, 0xFF38}}, "",
       0, 200},
      {"running back at -7: -8", 0, moving(40, 0xFFF9, {{PAUSE, 0xFFFD}}), {{COUNTER, 0xFFF8}, {SCRIPT, shown(40, 1)}},
       ""},
      {"running back at 8: the undo end", 0,
       moving(20, 8, {{PAUSE, 0xFFFD}, {STARTFACE, 1}, {SCRIPT, 0x0999}, {SPIN, 21}}),
       {{COUNTER, 0}, {PAUSE, 0}, {SCRIPT, 0}, {FACING, 1}, {SPIN, 21}}, ""},
      {"running back at -9: the undo end", 0, moving(40, 0xFFF7, {{PAUSE, 0xFFFF}}), {{COUNTER, 0}, {PAUSE, 0}}, ""},
      {"an angle change mirrors the progress: 3 becomes -4", 0, moving(40, 3, {{BUTTON, 1}}),
       {{COUNTER, 0xFFFD}, {SCRIPT, shown(40, 6)}}, ""},
  });
}

// Contact state 0 or 1 clears the counters and the stunt byte and sets $0262. The event is queued
// only for a 16-bit sum other than 0: Q1 is cleared but does not count towards it, and RISE $FFFF
// plus FALL 1 wraps to 0.
TEST_F(RiderLoopTest, LandingsFlushTheStuntCounters) {
  // A landing turns a paused move back, PAUSE 3 to -3, but lets a playing one go on. A move
  // already running back is not flushed again.
  run_cases({
      {"landing while paused: run back, counters flushed with event $0E", 0,
       moving(20, 4, {{CONTACT, 1}, {PAUSE, 3}, {RISE, 1}, {TURNS, 2}, {QUARTER, 3}, {Q1, 4}, {Q2, 5}, {LOOPS, 6}}),
       {{PAUSE, 0xFFFD}, {COUNTER, 5}, {RISE, 0}, {FALL, 0}, {TURNS, 0}, {QUARTER, 0}, {Q1, 0}, {Q2, 0}, {LOOPS, 0},
        {PAUSED, 0}, {LANDED, 0xFFFF}},
       "0E", 0x55, 0x00},
      {"landing with nothing to count: no event", 2, moving(20, 4, {{CONTACT, 0}, {PAUSE, 3}, {Q1, 4}}),
       {{Q1, 0}, {LANDED, 0xFFFF}}, "", 0x55, 0x00},
      {"the sum wraps to 0: no event", 0, moving(20, 4, {{CONTACT, 0}, {PAUSE, 3}, {RISE, 0xFFFF}, {FALL, 1}}),
       {{RISE, 0}, {LANDED, 0xFFFF}}, "", 0x55, 0x00},
      {"landing while playing: flushed, the move plays on", 0,
       moving(20, 6, {{CONTACT, 0}, {BUTTON, 1}, {PAUSED, 2}}),
       {{PAUSE, 0}, {COUNTER, 5}, {PAUSED, 0}, {LANDED, 0xFFFF}, {SCRIPT, shown(20, 5)}}, "0E", 0x55, 0x00},
      {"running back on the ground: no flush", 0, moving(20, 5, {{CONTACT, 0}, {PAUSE, 0xFFFE}, {RISE, 1}}),
       {{RISE, 1}, {LANDED, 0}, {COUNTER, 6}}, ""},
  });
}

// A counter that reaches 0 completes the move: the spin angle gains 32 modulo 64, so 20 becomes 52
// and 40 becomes 8, and the facing flips unless FLIP is negative. An earlier launch, the home flag
// or a landing in the same frame keeps LOOPS from counting it.
TEST_F(RiderLoopTest, CompletionsChargesAndLaunches) {
  // Ending on frame $09A8 with the button held charges instead, unless there is a lift or rider 2
  // is beside the rival. A launch writes the charge with all bits inverted to VY: $00A0 gives
  // $FF5F, -161, and $0234 is first limited to $0100, giving $FEFF. Letting go on the ground
  // launches once more and sets LAUNCH, so that end is not counted.
  run_cases({
      {"completed: counted, facing flipped, half a turn", 0,
       moving(20, 1, {{BUTTON, 1}, {SCRIPT, 0x0999}, {TILT, 0x0040}, {FACING, 0}}),
       {{COUNTER, 0}, {LOOPS, 1}, {SCRIPT, 0}, {TILT, 0}, {FACING, 1}, {SPIN, 52}, {CHARGE, 0}}, ""},
      {"completed on a flipped last frame: the facing stays", 2, moving(20, 0xFFFF, {{FLIP, 0x8123}, {FACING, 1}}),
       {{LOOPS, 1}, {FACING, 1}, {SPIN, 52}}, ""},
      {"a launch before: not counted", 0, moving(3, 1, {{LAUNCH, 1}}), {{LOOPS, 0}, {SPIN, 35}, {FACING, 1}}, ""},
      {"the contact flag's home: not counted", 0, moving(3, 1, {{HOME53, 1}}), {{LOOPS, 0}}, ""},
      {"landed in this frame: not counted", 0, moving(3, 1, {{CONTACT, 0}}), {{LOOPS, 0}, {LANDED, 0xFFFF}}, "", 0x55,
       0x00},
      {"frame $09A8 with the button held: the charge", 0, moving(20, 1, {{BUTTON, 1}, {SCRIPT, 0x09A8}}),
       {{CHARGE, 0x00A0}, {SCRIPT, 0x09A8}, {LOOPS, 0}, {SPIN, 20}}, ""},
      {"$09A8, button held, rider 2 beside the rival: ends at once", 2,
       moving(20, 1, {{BUTTON, 1}, {SCRIPT, 0x09A8}, {RIVAL, 1}}), {{CHARGE, 0}, {SCRIPT, 0}, {LOOPS, 1}}, ""},
      {"$09A8, button held, rider 1 beside the rival: the charge", 0,
       moving(20, 1, {{BUTTON, 1}, {SCRIPT, 0x09A8}, {RIVAL, 1}}), {{CHARGE, 0x00A0}}, ""},
      {"$09A8 with a lift: ends", 0, moving(20, 1, {{BUTTON, 1}, {SCRIPT, 0x09A8}, {LIFT, 1}}),
       {{CHARGE, 0}, {LOOPS, 1}}, ""},
      {"$09A8, button up: ends", 0, moving(20, 1, {{SCRIPT, 0x09A8}}), {{CHARGE, 0}, {LOOPS, 1}}, ""},
      {"charged, held, contact flag: relaunch at -161", 0,
       {{CHARGE, 0x00A0}, {BUTTON, 1}, {FLAG53, 1}, {LATCH, 1}, {CONTACT, 9}},
       {{VY, 0xFF5F}, {LAUNCH, 1}, {LATCH, 0}, {CHARGE, 0x00A0}}, ""},
      {"charged, held, no contact flag: the latch only", 2, {{CHARGE, 0x00A0}, {BUTTON, 1}, {LATCH, 1}, {VY, 7}},
       {{VY, 7}, {LAUNCH, 0}, {LATCH, 0}, {CHARGE, 0x00A0}}, ""},
      {"charged above $0100: the launch at $0100", 0, {{CHARGE, 0x0234}, {BUTTON, 1}, {FLAG53, 1}},
       {{VY, 0xFEFF}}, ""},
      {"released on the ground: one more launch, then the end", 0,
       {{CHARGE, 0x00A0}, {CONTACT, 1}, {SPIN, 40}, {SCRIPT, 0x09A8}, {FACING, 1}},
       {{VY, 0xFF5F}, {LAUNCH, 1}, {CHARGE, 0}, {SCRIPT, 0}, {LOOPS, 0}, {FACING, 0}, {SPIN, 8}}, ""},
      {"released in the air: the end, counted", 0, {{CHARGE, 0x00A0}, {CONTACT, 9}, {SPIN, 40}, {VY, 7}},
       {{VY, 7}, {LAUNCH, 0}, {CHARGE, 0}, {LOOPS, 1}}, ""},
      {"charged, held, rider 2 beside the rival: released", 2,
       {{CHARGE, 0x00A0}, {BUTTON, 1}, {FLAG53, 1}, {RIVAL, 1}, {CONTACT, 9}}, {{VY, 0}, {CHARGE, 0}, {LOOPS, 1}}, ""},
  });
}

// Holding the button through a move whose counter starts at -9 (angle 40):
// frames base + 1 ... base + 8 on eight frames, the end on the ninth call.
TEST_F(RiderLoopTest, AHeldMoveShowsEightFramesAndEndsOnTheNinthCall) {
  const Call call = row_call(kCyk_UpdateLoop);
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "interpreted");
    boot();
    lay(0, 0x00, start_at(40));
    for (unsigned f = 0; f < 9; f++) {
      // The work RAM carries over between calls, but the routine returns with A 16 bits wide, so
      // its entry width has to be set again each time.
      cpu().S = kStack;
      set_p(0x20);
      ASSERT_EQ(run(Call{call.entry24, native ? call.native : nullptr, 2}).result, 0u);
      if (f < 8) {
        EXPECT_EQ(wram16(SCRIPT), shown(40, f + 1)) << "frame " << f;
      }
    }
    // The ninth call steps the counter from -1 to 0. The button is still held, but the latch set
    // at the start keeps a new move from beginning, so the frame word stays 0.
    EXPECT_EQ(wram16(SCRIPT), 0);
    EXPECT_EQ(wram16(COUNTER), 0);
    EXPECT_EQ(wram16(LOOPS), 1);
    EXPECT_EQ(wram16(SPIN), 8);
    EXPECT_EQ(wram16(FACING), 1);
  }
}

TEST_F(RiderLoopTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  // Contact state 1 during a pause is a landing, and RISE 3 makes the counter sum non-zero, so the
  // run goes through the event call that the check below needs.
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderLoop), {.prepare = [&](const RowRun& r) {
                               lay(2, r.row.resume ? 0x00 : 0x82,
                                   moving(8, 9, {{CONTACT, 1}, {PAUSE, 2}, {RISE, 3}, {BUTTON, 1}}), 4);
                             }});
  EXPECT_TRUE(at.at("Cyk_UpdateLoop").count(listing::race_rider_loop::kLoop_LandQueued))
      << "yielded at the return from the event call";
}

}  // namespace
