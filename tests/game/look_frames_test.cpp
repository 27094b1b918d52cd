// The riders' look-around: the look-frame step over walks written out by
// hand, the idle-sequence rotation, and one processing step of
// Cyk_UpdateLookFrames over a table of rider positions, counters and
// sequence states on synthetic ROM tables; each call native against the
// interpreter, and a yield at every block of the family's rows.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/race/look_frames.h"
#include "game/race/look_frames_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;

// The ROM tables: steps of 16 for both bucket tables, rates 1-8 (bucket k:
// k + 1), seven sequence bounds (sequence n from 4n: two entries each, the
// last one empty) and entries (goal 20 + i, hold i % 3 + 1; entry 5's hold 0).
constexpr uint16_t kBounds[7] = {0, 4, 8, 12, 16, 20, 20};
// The goal and the hold share one 16-bit table word, goal in the low byte and hold in the high
// byte. Entry 2 has goal 22 and hold 3, so its word is $0316.
uint8_t entry_goal(unsigned i) { return uint8_t(20 + i); }
// Entry 5's hold of 0 is there for the wrap rows below: the timer is counted down before it is
// tested, so 0 becomes $FFFF instead of ending the hold.
uint8_t entry_hold(unsigned i) { return i == 5 ? 0 : uint8_t(i % 3 + 1); }

// Shared base for the look tests: it puts the synthetic tables and the routines' listing into the
// ROM, then offers word access to work RAM and a known register state for each call.
class LookTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_look_frames::kListing);
    // Stores a word low byte first. The mask drops address bit 23, so a table named by its bank
    // $80 and up address lands on the same ROM byte as its lower mirror.
    auto put16 = [&](uint32_t a, uint16_t v) {
      rom().put8(a & 0x7FFFFF, uint8_t(v));
      rom().put8((a + 1) & 0x7FFFFF, uint8_t(v >> 8));
    };
    for (unsigned k = 0; k < 8; k++) {
      put16(LookAimSteps + 2 * k, 16);
      put16(LookAimRates + 2 * k, uint16_t(k + 1));
      put16(LookGlanceSteps + 2 * k, 16);
    }
    // Sequence n runs from bound n up to, but not including, bound n + 1, counted in bytes, so six
    // sequences need seven words. Sequence 1 is bytes 4 to 8, which are entries 2 and 3; sequence
    // 5 is 20 to 20 and holds none.
    for (unsigned n = 0; n < 7; n++) put16(IdleLookSeqBounds + 2 * n, kBounds[n]);
    for (unsigned i = 0; i < 12; i++) put16(IdleLookSeqData + 2 * i, uint16_t(entry_hold(i) << 8 | entry_goal(i)));
    boot();
  }
  void word(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint16_t a) const { return wram16(a); }
  // Resets the registers but no work RAM, so a test can call it between steps and keep the riders'
  // state. It overwrites Y, so a rider offset has to be set after it. With 8-bit indexes X and Y
  // get one-byte values, since the 65816 keeps their high bytes at zero in that mode.
  void state(bool m8, bool x8) {
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = kStack;
    at_master(kStart);
    set_p(0);
    widths(m8, x8);
    cpu().A = 0x1111;
    cpu().X = x8 ? 0x22 : 0x2222;
    cpu().Y = x8 ? 0x33 : 0x3333;
  }
};

// ---------------------------------------------------------------- [SECTION] the look-frame step

struct Walk {
  const char* what;
  uint16_t goal, frame;
  std::vector<uint16_t> frames;  // stored after each call (9 as 0)
};
// The walks pin down how the frames join. Frames 1 to 9 form a hub with 9 stored as 0; the
// branches from 10 and from 18 meet it at 9, the one from 26 at 2 and the one from 34 at 7. Going
// from 18 to 34 therefore passes 9 (stored 0), 8 and 7 before it enters the branch at 34.
const Walk kWalks[] = {
    {"rest stays rest", 0, 0, {0}},
    {"goal 20 from rest", 20, 0, {18, 19, 20, 20}},
    {"goal 30 from 12", 30, 12, {11, 10, 0, 8, 7, 6, 5, 4, 3, 2, 26, 27, 28, 29, 30}},
    {"rest from 40", 0, 40, {39, 38, 37, 36, 35, 34, 7, 8, 0, 0}},
    {"goal 5 from 20", 5, 20, {19, 18, 0, 8, 7, 6, 5}},
    {"frame 8 to rest stores 0", 0, 8, {0}},
    {"frame 2, goal 27: into branch 26", 27, 2, {26, 27}},
    {"frame 1, goal 26", 26, 1, {2, 26}},
    {"frame 18, goal 34: through the hub", 34, 18, {0, 8, 7, 34}},
    {"frame 26, goal 20", 20, 26, {2, 3, 4, 5, 6, 7, 8, 0, 18, 19, 20}},
    {"frame 25, goal 19: straight down the branch", 19, 25, {24, 23, 22, 21, 20, 19}},
    {"frame 40, goal 36", 36, 40, {39, 38, 37, 36}},
    {"frame 3, goal 17", 17, 3, {4, 5, 6, 7, 8, 0, 10}},
};

TEST_F(LookTest, EachStepMovesOneFrameAlongTheGraph) {
  for (const Walk& w : kWalks) {
    // Y is the rider's byte offset into the word pairs: 0 for rider 1, 2 for rider 2.
    for (uint16_t y : {uint16_t(0), uint16_t(2)}) {
      SCOPED_TRACE(w.what);
      SCOPED_TRACE(y ? "rider 2" : "rider 1");
      boot();
      word(LookTarget + y, w.goal);
      word(LookFrameState + y, w.frame);
      // The other rider, at offset 2 - y, gets marker values, so a write through the wrong offset
      // shows up in the check after the walk.
      word(LookTarget + (2u - y), 0x7777);
      word(LookFrameState + (2u - y), 0x6666);
      // A marker in the scratch word, so that the check below can tell a step that writes it from
      // one that leaves it alone.
      word(0x0000, 0xABCD);
      // Work RAM carries over between passes, so each call continues from the frame the previous
      // one stored. A repeated last value checks that a rider who has arrived stays put.
      for (uint16_t f : w.frames) {
        state(false, false);
        cpu().Y = y;
        ASSERT_EQ(run(row_call(kCyk_StepLookFrame)).result, 0u);
        EXPECT_EQ(word(LookFrameState + y), f);
        EXPECT_EQ(cpu().A, f);
        EXPECT_EQ(cpu().X, 0x2222);
        EXPECT_EQ(cpu().Y, y);
      }
      // Goal 0 is turned into hub frame 9, goals 1 to 17 are written as they are, and goals from
      // 18 up leave the marker standing.
      EXPECT_EQ(word(0x0000), w.goal == 0 ? 9 : w.goal < 18 ? w.goal : 0xABCD) << "a hub goal in DP $00";
      EXPECT_EQ(word(LookFrameState + (2u - y)), 0x6666) << "the other rider's frame";
      const uint16_t frame = w.frame;
      // The walk has changed the frame word, so the comparison sets up the walk's first step
      // again.
      EXPECT_TRUE(alike(row_call(kCyk_StepLookFrame), [&] {
        word(LookTarget + y, w.goal);
        word(LookFrameState + y, frame);
        state(false, false);
        cpu().Y = y;
      }));
    }
  }
}

TEST_F(LookTest, IdleSequencesStartInTurnFromOne) {
  boot();
  const uint16_t y = 2;
  for (unsigned call = 0; call < 7; call++) {
    SCOPED_TRACE(call);
    state(false, false);
    cpu().Y = y;
    ASSERT_EQ(run(row_call(kCyk_StartIdleLookSeq)).result, 0u);
    // The index is raised before it is used, so from 0 the seven calls select 1, 2, 3, 4, 5, 0, 1.
    const uint16_t n = uint16_t((call + 1) % 6);
    EXPECT_EQ(word(LookSeqIndex + y), n);
    EXPECT_EQ(word(LookSeqPos + y), kBounds[n]);
    EXPECT_EQ(word(LookSeqEnd + y), kBounds[n + 1]);
    EXPECT_EQ(word(LookSeqTimer + y), 1);
    EXPECT_EQ(cpu().A, 1);
    EXPECT_EQ(cpu().X, 2 * n);
    EXPECT_EQ(cpu().Y, y);
    EXPECT_EQ(word(LookSeqIndex), 0) << "rider 1's index";
  }
  // An index of 6 counts on to 7 and reads past the seven words: the first
  // two entries.
  word(LookSeqIndex + y, 6);
  state(false, false);
  cpu().Y = y;
  ASSERT_EQ(run(row_call(kCyk_StartIdleLookSeq)).result, 0u);
  EXPECT_EQ(word(LookSeqIndex + y), 7);
  // The entries lie directly behind the bounds, so word 7 is entry 0 ($0114: hold 1, goal 20) and
  // word 8 is entry 1 ($0215: hold 2, goal 21).
  EXPECT_EQ(word(LookSeqPos + y), entry_hold(0) << 8 | entry_goal(0));
  EXPECT_EQ(word(LookSeqEnd + y), entry_hold(1) << 8 | entry_goal(1));
}

// ---------------------------------------------------------------- [SECTION] one processing step

struct Seq {
  // The position is the byte offset of the next entry to read, not of the one being held. After
  // sequence 1 starts and reads entry 2 at offset 4, the position is 6, the timer 3 and the frame
  // 22.
  uint16_t pos, end, timer, frame;
};
struct LookRow {
  const char* what;
  // Selects which rider the step processes; the m and o coordinates are then that rider's and the
  // other's, whichever rider it is.
  uint16_t turn;                   // word $0300: nonzero, rider 1's turn
  int16_t mx, my, ox, oy;          // the look points (offsets 0)
  uint16_t facing, count, frames;  // own facing, glance counter, the frame byte $1275
  uint16_t tiles, look;            // own RiderTileState and LookFrameState
  Seq seq;
  // After.
  uint16_t target, look_after, count_after, tiles_after;
  Seq seq_after;
  uint8_t db;
};

// The rows show an aim when the other rider is on the faced side, and a glance when he is behind
// or in the same column. With steps of 16, a distance of 40 falls in bucket 2, giving glance goal
// 34 + 2 = 36 for facing 0, while 129 lies past the eight buckets' 128 and gives rest. A level aim
// has goal 9; 20 up or down moves it by three, to 12 or 6. A glance that reaches its limit sets
// the counter negative from the frame byte: $45 gives -5, or $FFFB, which then counts up towards
// 0.
const LookRow kLookRows[] = {
    {"same column: glance, bucket 0", 1, 100, 100, 100, 100, 1, 0, 0, 0, 0, {}, 18, 18, 1, 0, {}, 0},
    {"reach: oy = my + 256 is within", 1, 100, 100, 100, 356, 1, 0, 0, 0, 0, {}, 18, 18, 1, 0, {}, 0},
    {"reach: oy = my - 256 is not", 1, 100, 100, 100, -156, 1, 5, 0, 0, 0, {}, 0, 0, 5, 0, {}, 0},
    {"aim right, bucket 1, sweep up to 6", 1, 100, 100, 130, 120, 1, 7, 0, 0, 0, {}, 6, 8, 7, 0, {}, 0},
    {"aim right, bucket 1, sweep down to 12", 1, 100, 100, 130, 80, 1, 7, 0, 0, 0, {}, 12, 10, 7, 0, {}, 0},
    {"aim left (facing 0)", 1, 100, 100, 80, 100, 0, 0, 0, 0, 0, {}, 9, 0, 0, 0, {}, 0},
    {"aim beyond the eighth bucket: rest", 1, 100, 100, 229, 100, 1, 0, 0, 0, 12, {}, 0, 11, 0, 0, {}, 0},
    {"glance facing 0: bucket 2 gives 36", 1, 100, 100, 140, 100, 0, 3, 0, 0, 0, {}, 36, 8, 4, 0, {}, 0},
    {"glance beyond the eighth bucket: rest", 1, 100, 100, -30, 100, 1, 3, 0, 0, 0, {}, 0, 0, 4, 0, {}, 0},
    {"rider 1's glance ends at 180", 1, 100, 100, 90, 100, 1, 179, 0x45, 0, 0, {}, 0, 0, 0xFFFB, 0, {}, 0},
    {"rider 2's at 60", 0, 100, 100, 90, 100, 1, 59, 0x47, 0, 0, {}, 0, 0, 0xFFF9, 0, {}, 0},
    {"frame bits 0: the pause is the reset step", 0, 100, 100, 90, 100, 1, 59, 0xC0, 0, 0, {}, 0, 0, 0, 0, {}, 0},
    {"a pause counts up", 1, 100, 100, 90, 100, 1, 0xFFFE, 0, 0, 0, {}, 0, 0, 0xFFFF, 0, {}, 0},
    {"idle start at rest: sequence 1, entry 2 read", 1, 100, 100, 100, -300, 1, 0, 0, 1, 0, {},
     22, 18, 0, 1, {6, 8, 3, 22}, 0},
    {"idle: not at rest clears the state", 1, 100, 100, 100, -300, 1, 0, 0, 1, 12, {0, 0, 5, 21},
     0, 11, 0, 1, {0, 0, 0, 0}, 0},
    {"idle: no tiles clears a running sequence", 1, 100, 100, 100, -300, 1, 0, 0, 0, 0, {2, 4, 2, 21},
     0, 0, 0, 0, {0, 0, 0, 0}, 0},
    {"idle: the hold runs", 1, 100, 100, 100, -300, 1, 0, 0, 1, 18, {2, 4, 2, 21}, 21, 19, 0, 1, {2, 4, 1, 21}, 0},
    {"idle: the last hold ends it", 1, 100, 100, 100, -300, 1, 0, 0, 1, 20, {4, 4, 1, 21},
     0, 19, 0, 0, {0, 0, 0, 0}, 0},
    {"idle: a hold of 0 wraps", 0, 100, 100, 100, -300, 1, 0, 0, 1, 20, {10, 12, 1, 24},
     25, 21, 0, 1, {12, 12, 0, 25}, 0},
    {"... to 65535 steps", 1, 100, 100, 100, -300, 1, 0, 0, 1, 25, {12, 12, 0, 25},
     25, 25, 0, 1, {12, 12, 0xFFFF, 25}, 0},
    {"an aim goal freezes a sequence", 1, 100, 100, 130, 120, 1, 0, 0, 1, 0, {2, 4, 2, 21},
     6, 8, 0, 1, {2, 4, 2, 21}, 0},
};

class LookRowTest : public LookTest {
 protected:
  // The processed rider's words at its offset, the other's at the other.
  void prepare(const LookRow& r) {
    // o is the processed rider's offset and t the other's: 0 and 2 on rider 1's turn, 2 and 0
    // otherwise.
    const uint16_t o = r.turn ? 0 : 2, t = uint16_t(2 - o);
    word(RaceLoopState, r.turn);
    word(RiderPosX + o, uint16_t(r.mx));
    word(RiderPosY + o, uint16_t(r.my));
    word(RiderPosX + t, uint16_t(r.ox));
    word(RiderPosY + t, uint16_t(r.oy));
    // With both anchors zero the look points equal the positions, so the table's coordinates can
    // be read directly as distances.
    word(RiderPoseAnchor, 0);
    word(RiderPoseAnchor + 2u, 0);
    word(RiderFacing + o, r.facing);
    word(LookGlanceCount + o, r.count);
    wram(RaceLoopFrameByte) = uint8_t(r.frames);
    word(RiderTileState + o, r.tiles);
    word(LookFrameState + o, r.look);
    word(LookSeqPos + o, r.seq.pos);
    word(LookSeqEnd + o, r.seq.end);
    word(LookSeqTimer + o, r.seq.timer);
    word(LookSeqFrame + o, r.seq.frame);
    // Index 0 makes a newly started sequence number 1, which the idle start row relies on.
    word(LookSeqIndex + o, 0);
    // The other rider's words: untouched by the step.
    word(LookFrameState + t, 0x0A0A);
    word(LookTarget + t, 0x0B0B);
    word(LookGlanceCount + t, 0x0C0C);
    word(LookSeqTimer + t, 0x0D0D);
    // Comes last and enters with 16-bit A and 8-bit indexes.
    state(false, true);
  }
};

TEST_F(LookRowTest, OneStepOverATableOfPositionsAndSequences) {
  for (const LookRow& r : kLookRows) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r);
    ASSERT_EQ(run(row_call(kCyk_UpdateLookFramesLong, 3)).result, 0u);
    const uint16_t o = r.turn ? 0 : 2, t = uint16_t(2 - o);
    EXPECT_EQ(word(LookTarget + o), r.target);
    EXPECT_EQ(word(LookFrameState + o), r.look_after);
    EXPECT_EQ(word(LookGlanceCount + o), r.count_after);
    EXPECT_EQ(word(RiderTileState + o), r.tiles_after);
    EXPECT_EQ(word(LookSeqPos + o), r.seq_after.pos);
    EXPECT_EQ(word(LookSeqEnd + o), r.seq_after.end);
    EXPECT_EQ(word(LookSeqTimer + o), r.seq_after.timer);
    EXPECT_EQ(word(LookSeqFrame + o), r.seq_after.frame);
    EXPECT_EQ(cpu().DB, r.db);
    // Both width flags must be clear on return, although the call was entered with 8-bit indexes.
    EXPECT_EQ(cpu().P & 0x30, 0);
    EXPECT_EQ(word(LookFrameState + t), 0x0A0A);
    EXPECT_EQ(word(LookTarget + t), 0x0B0B);
    EXPECT_EQ(word(LookGlanceCount + t), 0x0C0C);
    EXPECT_EQ(word(LookSeqTimer + t), 0x0D0D);
    // The row is prepared afresh because the run above has already advanced its counters, frame
    // and sequence.
    EXPECT_TRUE(alike(row_call(kCyk_UpdateLookFramesLong, 3), [&] { prepare(r); }));
  }
}

// Every row against the interpreter with a yield at every block, on a step
// that reads a sequence entry (DB $17 and back) and one that aims.
TEST_F(LookRowTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  // The rows are picked by position: 13 is the idle start that reads entry 2, and 3 is the aim to
  // the right with goal 6. A row inserted earlier in the table shifts both numbers.
  for (const LookRow* r : {&kLookRows[13], &kLookRows[3]}) {
    SCOPED_TRACE(r->what);
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceLookFrames), {.prepare = [&](const RowRun& run) {
                                 prepare(*r);
                                 // Must follow prepare(), which sets its own widths; each routine
                                 // row is run with the widths it expects.
                                 widths(run.m8, run.x8);
                                 // Offset 0 is rider 1, whose turn it is in both chosen rows, and
                                 // replaces the filler that prepare() leaves in Y.
                                 cpu().Y = 0;
                               }});
    EXPECT_FALSE(at.at("Cyk_UpdateLookFrames").empty());
  }
}

}  // namespace
