// The race events and stunts on the game's own bytes: the event rings over a
// table of queue, front-push, count and reset sequences; the stunt tracking
// over scripted phases of angles and contact states on synthetic weight and
// combination tables; the scorer over a table of events with the save-RAM
// bytes it must leave; the stunt-name slots over loads and frames; one
// rider-2 event from its phase to its name. Every sequence also runs in the
// interpreter from the same start and must end alike, every row of the four
// families is compared with the interpreter with a yield at every block,
// and a tally slot past the table leaves save RAM alone on both paths.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/game_rtl.h"
#include "game/memory_map.h"
#include "game/race/event_queues.h"
#include "game/race/stunt_names.h"
#include "game/race/stunt_scoring.h"
#include "game/race/stunt_tracking.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/rom_guard.h"
#include "tests/game/command_ring_fixture.h"
#include "tests/support/family_rows.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;
constexpr uint8_t kUntouched = 0xEE;  // ring entries nobody queued
constexpr uint8_t kGapByte = 0xDD;    // the six bytes between entries and head
// Both bytes are non-zero and differ, so the tests can tell a word left alone ($1234) from one
// that lost its low byte ($1200) or was cleared whole ($0000).
constexpr uint16_t kTimerBefore = 0x1234;

// These helpers take a host-side ring index, 0 or 1, where anything non-zero means ring 2. That is
// not the guest's rider offset of 0 or 2, so code holding such an offset halves it first, as
// TrackingTest does with c.rider / 2.
uint16_t head_of(int ring) { return ring ? EventQueue2Head : EventQueue1Head; }
uint16_t tail_of(int ring) { return ring ? EventQueue2Tail : EventQueue1Tail; }
uint16_t entries_of(int ring) { return ring ? EventQueue2 : EventQueue1; }

// The HUD's character tiles: entry n holds tile(n).
uint8_t tile(unsigned n) { return uint8_t(0x40 + n); }
// The boost table's words reach to the slot table: codes 1 to 59.
constexpr unsigned kBoostCodes = (StuntTallySlots - StuntBoostTable) / 2;

// Shared base of the fixtures here. A test lays ROM bytes, boots, sets guest state in a prepare
// step and runs routines through call(), first natively and then interpreted from an identical
// start, so that the two end states can be compared whole.
class RaceEventsTest : public CommandRingTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code_every_listing();
    lay_tables();
    // boot() comes after the ROM bytes are laid. The tests keep the same order whenever a case
    // changes the ROM: lay, boot, then prepare RAM and registers.
    boot();
  }
  // The synthetic ROM tables every section reads.
  void lay_tables() {
    // The sum is cut to 24 bits to stay a bus address. The 200 tile values are all different
    // (entry 192 wraps to $00, entry 199 is $07), so a tile found in a result tells which entry
    // was read.
    for (unsigned n = 0; n < 200; n++) rom().put8((HudCharTiles + n) & 0xFFFFFF, tile(n));
    // Stunt tracking: digit weights 1, 5 and 25; combinations 0 and 1 earn
    // no comment, every other one does.
    for (unsigned d = 0; d < 5; d++) {
      // Three rows of five words at byte offsets 0, 10 and 20 give a base-5 number: index = a + 5b
      // + 25c with digits 0 to 4. One turn each way is 1 + 5 = 6, and the highest index is 124,
      // which the 140 combination entries below cover.
      rom().put16(StuntComboWeights + 2 * d, uint16_t(d));
      rom().put16(StuntComboWeights + 10 + 2 * d, uint16_t(5 * d));
      rom().put16(StuntComboWeights + 20 + 2 * d, uint16_t(25 * d));
    }
    for (unsigned i = 0; i < 140; i++) rom().put8(StuntComboTable + i, i < 2 ? 0xFE : 0x00);
    // Scoring: code n in slot n - 1 up to code 38, except code 27 ($1B);
    // no boost and no cue unless a case lays one.
    for (unsigned n = 1; n <= 0x47; n++) {
      // The slot table is indexed by code - 1 but the sound table by the code itself, hence the
      // two different offsets in this loop. $FF means no slot in the first and no cue in the
      // second.
      rom().put8(StuntTallySlots + n - 1, (n <= 38 && n != 0x1B) ? uint8_t(n - 1) : 0xFF);
      rom().put8(StuntSoundTable + n, 0xFF);
    }
    // $8000 is the word for no boost; the scoring cases using it expect the bonus word unchanged.
    // The loop stops at kBoostCodes because one more word would run into the slot bytes laid just
    // above.
    for (unsigned n = 1; n <= kBoostCodes; n++) rom().put16(StuntBoostTable + 2 * (n - 1), 0x8000);
  }
  // Text numbers start at 1 and each text fills 16 bytes. Shorter strings are padded with spaces
  // and longer ones are cut, so a text cannot spill into its neighbour.
  void put_text(unsigned n, const std::string& text) {
    for (unsigned i = 0; i < 16; i++)
      rom().put8(HudTextTable + 16 * (n - 1) + i, i < text.size() ? uint8_t(text[i]) : uint8_t(' '));
  }
  void w16(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t r16(uint16_t a) const { return wram16(a); }
  // Only the low 16 bits index the array, so full bus addresses work directly: $77:07D5 reads
  // g_sram[$07D5].
  static uint8_t& sram(uint32_t address) { return g_sram[address & 0xFFFF]; }

  // The race loop's state at a call: D = 0, DB $00.
  void race_state() {
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = kStack;
    // Both runs of a sequence begin at the same master clock, which the comparison of end states
    // needs because it includes the clock.
    at_master(kStart);
    set_p(0x00);
  }
  // A ring with `waiting` codes from head + 1 on (31 of them: full).
  void lay_ring(int ring, uint16_t head, const std::vector<uint8_t>& waiting) {
    // Every entry gets a marker value first, and the six bytes behind the ring get another, so a
    // write to a wrong entry or past entry 31 is visible afterwards.
    for (uint16_t i = 0; i < EventQueueSize; i++) wram(entries_of(ring) + i) = kUntouched;
    for (uint16_t i = 0; i < 6; i++) wram(entries_of(ring) + EventQueueSize + i) = kGapByte;
    // The head points one entry before the oldest code, so the first one goes to head + 1. With
    // head 30 and three codes the entries used are 31, 0 and 1.
    for (size_t i = 0; i < waiting.size(); i++) wram(entries_of(ring) + ((head + 1 + i) & 31)) = waiting[i];
    w16(head_of(ring), head);
    // The tail is the next free entry. An empty ring has tail = head + 1, and 31 codes bring the
    // tail round to the head: head 5 with 31 codes gives (5 + 1 + 31) & 31 = 5. One entry
    // therefore stays unused, and equal pointers mean full, not empty.
    w16(tail_of(ring), uint16_t((head + 1 + waiting.size()) & 31));
  }
  std::vector<uint8_t> waiting(int ring) const {
    std::vector<uint8_t> out;
    // Walks from head + 1 to the tail, so equal pointers yield 31 codes and a tail one past the
    // head yields none. The masks hide dirty high bytes in the pointers, which is why the queue
    // test checks those separately.
    for (uint16_t i = (r16(head_of(ring)) + 1) & 31; i != (r16(tail_of(ring)) & 31); i = (i + 1) & 31)
      out.push_back(g_ram[entries_of(ring) + i]);
    return out;
  }
  // One call: natively, or in the interpreter on the listing's bytes.
  GuestResult call(const RoutineVariants& row, uint8_t frame, bool native) {
    // The frame argument is 3 for the routines named Long and 2 for the others, matching the sizes
    // of the return addresses that JSL and JSR push on the 65816.
    Call c = row_call(row, frame);
    if (!native) c.native = nullptr;
    return run(c);
  }
};

// ---------------------------------------------------------------- [SECTION] the event rings

struct QueueOp {
  char kind;  // 'q' queue, 'p' push to the front, 'c' count, 'r' reset
  // For a queue op, a is the code and y selects the ring, zero for ring 1 and anything else for
  // ring 2. A count uses y alone. Pushes leave y at 0 in the table, since bit 3 of the race mode
  // decides whether ring 2 gets the code too.
  uint16_t a = 0, y = 0;
};
// One row: both rings and the mode before, the operations, and what must be left. The rows are
// written positionally, so a new field in the middle shifts every initializer after it.
struct QueueCase {
  const char* what;
  uint16_t head1;
  std::vector<uint8_t> ring1;
  uint16_t head2;
  std::vector<uint8_t> ring2;
  uint8_t mode;                  // SaveRaceMode
  std::array<uint8_t, 2> hints;  // the hint switch bytes
  std::vector<QueueOp> ops;
  std::array<std::vector<uint8_t>, 2> after;  // waiting, oldest first
  std::array<int, 2> head_after;              // -1: not checked
  std::vector<uint16_t> results;              // A after each count and reset, DP $00 after each push
  std::array<uint8_t, 2> hints_after;
  std::array<uint16_t, 2> timers_after;
};

std::vector<uint8_t> codes(uint8_t first, int n) {
  std::vector<uint8_t> v;
  for (int i = 0; i < n; i++) v.push_back(uint8_t(first + i));
  return v;
}
// Queues n consecutive codes for one ring: queue_ops(0x30, 31) runs from $30 to $4E and fills an
// empty ring exactly.
std::vector<QueueOp> queue_ops(uint8_t first, int n, uint16_t y = 0) {
  std::vector<QueueOp> v;
  for (int i = 0; i < n; i++) v.push_back({'q', uint16_t(first + i), y});
  return v;
}
// Joins generated and hand-written operations in one table row. The left side is taken by value
// and returned, so neither argument changes.
std::vector<QueueOp> operator+(std::vector<QueueOp> a, const std::vector<QueueOp>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr std::array<uint8_t, 2> kHintsOn = {1, 1}, kHintsOff = {0, 0};
constexpr std::array<uint16_t, 2> kTimersKept = {kTimerBefore, kTimerBefore};
// The hint step is expected to clear just the low byte of the name timer, $1234 to $1200. It also
// turns off that rider's own hint switch and leaves the other rider's switch and timer alone.
constexpr uint16_t kHintCleared = kTimerBefore & 0xFF00;

// Queueing writes at the tail and moves it up; a front push writes at the head and moves it down.
// In the mixed row $40 goes to entry 1, $1B to 0, $1C to 31 and $41 to 2, leaving head 30, tail 3
// and (3 - 30 - 1) & 31 = 4 codes. The hint rows sit on the borders: $15 and $96 take the step,
// $16 and $95 do not.
const QueueCase kQueueCases[] = {
    {"reset empties both rings", 7, codes(0x30, 12), 3, codes(0x50, 31), 0, kHintsOn,
     {{'r'}, {'c', 0, 0}, {'c', 0, 2}}, {{{}, {}}}, {0, 0}, {1, 0, 0}, kHintsOn, kTimersKept},
    {"31 codes fill a ring; the 32nd, a hint code, is dropped without a hint step", 0, {}, 0, {}, 0, kHintsOn,
     queue_ops(0x30, 31) + std::vector<QueueOp>{{'c', 0, 0}, {'q', 0x05, 0}, {'c', 0, 0}},
     {{codes(0x30, 31), {}}}, {0, 0}, {31, 31}, kHintsOn, kTimersKept},
    {"after a reset a front push writes entry 0 and sets head 31", 9, codes(0x30, 4), 0, {}, 0, kHintsOff,
     {{'r'}, {'p', 0x1B}}, {{{0x1B}, {}}}, {31, 0}, {1, 0x1B}, kHintsOff, kTimersKept},
    {"front pushes come out first, the later one first; queued codes after them", 0, {}, 0, {}, 0, kHintsOff,
     {{'q', 0x40}, {'p', 0x1B}, {'p', 0x1C}, {'q', 0x41}, {'c'}}, {{{0x1C, 0x1B, 0x40, 0x41}, {}}}, {30, 0},
     {0x1B, 0x1C, 4}, kHintsOff, kTimersKept},
    {"the tail wraps from 31 to 0", 28, {0x30, 0x31}, 0, {}, 0, kHintsOff,
     {{'q', 0x32}, {'q', 0x33}, {'c'}}, {{{0x30, 0x31, 0x32, 0x33}, {}}}, {28, 0}, {4}, kHintsOff, kTimersKept},
    {"the head wraps from 0 to 31 on a push", 0, {0x30}, 0, {}, 0, kHintsOff,
     {{'p', 0x23}, {'c'}}, {{{0x23, 0x30}, {}}}, {31, 0}, {0x23, 2}, kHintsOff, kTimersKept},
    {"head 30 and tail 2 count 3, head 5 and tail 5 count 31", 30, codes(0x30, 3), 5, codes(0x40, 31), 0, kHintsOff,
     {{'c', 0, 0}, {'c', 0, 2}}, {{codes(0x30, 3), codes(0x40, 31)}}, {30, 5}, {3, 31}, kHintsOff, kTimersKept},
    {"Y = 1 and $FFFF select ring 2 as Y = 2 does", 0, {}, 0, {}, 0, kHintsOff,
     {{'q', 0x30, 1}, {'q', 0x31, 0xFFFF}, {'q', 0x32, 2}, {'c', 0, 1}, {'c', 0, 0xFFFF}, {'c', 0, 0}},
     {{{}, {0x30, 0x31, 0x32}}}, {0, 0}, {3, 3, 0}, kHintsOff, kTimersKept},
    {"$15 takes the hint step", 0, {}, 0, {}, 0, kHintsOn, {{'q', 0x15}}, {{{0x15}, {}}}, {0, 0}, {}, {0, 1},
     {kHintCleared, kTimerBefore}},
    {"$96 takes the hint step", 0, {}, 0, {}, 0, kHintsOn, {{'q', 0x96}}, {{{0x96}, {}}}, {0, 0}, {}, {0, 1},
     {kHintCleared, kTimerBefore}},
    {"$C7 takes the hint step, for rider 2", 0, {}, 0, {}, 0, kHintsOn, {{'q', 0xC7, 2}}, {{{}, {0xC7}}}, {0, 0}, {},
     {1, 0}, {kTimerBefore, kHintCleared}},
    {"$16 and $95 take none", 0, {}, 0, {}, 0, kHintsOn, {{'q', 0x16}, {'q', 0x95, 2}}, {{{0x16}, {0x95}}}, {0, 0},
     {}, kHintsOn, kTimersKept},
    {"with the switch off a code $05 leaves the timer", 0, {}, 0, {}, 0, kHintsOff, {{'q', 0x05}},
     {{{0x05}, {}}}, {0, 0}, {}, kHintsOff, kTimersKept},
    {"A = $0123 queues $23", 0, {}, 0, {}, 0, kHintsOff, {{'q', 0x0123}}, {{{0x23}, {}}}, {0, 0}, {}, kHintsOff,
     kTimersKept},
    {"bit 3 of the race mode clear: ring 2 untouched", 0, {}, 0, {}, 0xF7, kHintsOff, {{'p', 0x20}},
     {{{0x20}, {}}}, {31, 0}, {0x20}, kHintsOff, kTimersKept},
    {"bit 3 set: both rings", 0, {}, 4, {0x30}, 0x08, kHintsOff, {{'p', 0x20}}, {{{0x20}, {0x20, 0x30}}}, {31, 3},
     {0x20}, kHintsOff, kTimersKept},
    {"bit 3 set, ring 1 full: only ring 2 gets it", 6, codes(0x30, 31), 0, {}, 0x08, kHintsOff, {{'p', 0x21}},
     {{codes(0x30, 31), {0x21}}}, {6, 31}, {0x21}, kHintsOff, kTimersKept},
    {"bit 3 set, ring 2 full: ring 2 unchanged", 0, {}, 9, codes(0x40, 31), 0x08, kHintsOff, {{'p', 0x22}},
     {{{0x22}, codes(0x40, 31)}}, {31, 9}, {0x22}, kHintsOff, kTimersKept},
};

TEST_F(RaceEventsTest, QueueSequencesOverATableOfRings) {
  for (const QueueCase& c : kQueueCases) {
    SCOPED_TRACE(c.what);
    // Used unchanged before the native and the interpreted sequence. Anything a case depends on
    // has to be set here, or the two runs would not start alike.
    const auto prepare = [&] {
      race_state();
      lay_ring(0, c.head1, c.ring1);
      lay_ring(1, c.head2, c.ring2);
      sram(SaveRaceMode.a) = c.mode;
      for (int r = 0; r < 2; r++) {
        // The switch and timer words are two bytes apart per rider. The switch's high byte is
        // zeroed so that the word as a whole is 0 or 1.
        wram(ColorHintOn + 2u * r) = c.hints[r];
        wram(ColorHintOn + 2u * r + 1) = 0;
        w16(uint16_t(StuntNameState + 2 * r), kTimerBefore);
      }
    };
    std::vector<uint16_t> results;
    const auto sequence = [&](bool native) {
      // The vector is shared by both runs, so it is emptied first; otherwise the second run would
      // append to the results of the first.
      results.clear();
      for (const QueueOp& op : c.ops) {
        cpu().A = op.a;
        cpu().Y = op.y;
        // A marker that shows the queue and push routines hand X back unchanged.
        cpu().X = 0x5A5A;
        // Set before each operation, because a queue or push returns with an 8-bit A and the next
        // routine must be entered with 16-bit registers again.
        widths(false, false);
        GuestResult g;
        if (op.kind == 'q') g = call(kRace_QueueEventLong, 3, native);
        if (op.kind == 'p') g = call(kRace_PushEventFrontLong, 3, native);
        if (op.kind == 'c') g = call(kRace_GetEventQueueCount, 2, native);
        if (op.kind == 'r') g = call(kRace_ResetEventQueuesLong_FastRom, 3, native);
        // Inside a lambda a failed ASSERT leaves just the lambda. The sequence stops there, but
        // the checks after it in the test still run and may fail as a consequence.
        ASSERT_EQ(g.result, 0u);
        if (op.kind == 'q' || op.kind == 'p') {
          EXPECT_EQ(cpu().P & 0x30, 0x20) << "8-bit A, 16-bit index registers";
          EXPECT_EQ(cpu().X, 0x5A5A);
        }
        // A push is expected to leave its code in the byte at direct page $00, which is address 0
        // here because race_state() sets D to 0.
        if (op.kind == 'p') results.push_back(wram(0));
        if (op.kind == 'c') {
          EXPECT_EQ(cpu().P & 0x30, 0);
          EXPECT_EQ(cpu().Y, op.y);
          results.push_back(cpu().A);
        }
        if (op.kind == 'r') {
          EXPECT_EQ(cpu().P & 0x20, 0);
          results.push_back(cpu().A);
        }
      }
    };
    boot();
    prepare();
    sequence(true);
    // The native end state is taken before the second boot() replaces it. The table checks below
    // read live memory and so must also come before that boot.
    const GuestState native = capture();
    EXPECT_EQ(results, c.results);
    for (int r = 0; r < 2; r++) {
      SCOPED_TRACE(r ? "ring 2" : "ring 1");
      EXPECT_EQ(waiting(r), c.after[r]);
      if (c.head_after[r] >= 0) {
        EXPECT_EQ(r16(head_of(r)), c.head_after[r]);
      }
      // waiting() masks both pointers, so without these two checks a stray high byte in the tail
      // would go unnoticed.
      EXPECT_EQ(r16(head_of(r)) >> 8, 0);
      EXPECT_EQ(r16(tail_of(r)) >> 8, 0);
      for (uint16_t i = 0; i < 6; i++) EXPECT_EQ(wram(entries_of(r) + EventQueueSize + i), kGapByte);
      EXPECT_EQ(wram(ColorHintOn + 2u * r), c.hints_after[r]);
      EXPECT_EQ(r16(uint16_t(StuntNameState + 2 * r)), c.timers_after[r]);
    }
    // The same sequence in the interpreter ends alike, to the clock.
    boot();
    prepare();
    sequence(false);
    EXPECT_EQ(differs(native, capture()), "");
  }
}

// ---------------------------------------------------------------- [SECTION] stunt tracking

uint16_t Q(unsigned quadrant) { return uint16_t(16 * quadrant + 8); }

struct TrackFrame {
  // Q(n) gives 16n + 8, the middle of one of four quadrants of 16 units: 8, 24, 40 and 56. Staying
  // in the middle keeps the cases clear of the quadrant borders.
  uint16_t angle;
  // In these scripts 2 starts a phase, or restarts a running one, 3 continues it and 0 ends it.
  // With |$0F0D| = 31 that changes: a 2 does not restart the phase and a 0 does not end it.
  uint16_t contact;  // $0F29
  uint16_t c0F0D = 0;
  uint16_t end_flag = 0;  // $0F4B
};
// A phase: a start at the first quadrant, then a frame per quadrant.
std::vector<TrackFrame> phase(std::initializer_list<unsigned> quadrants) {
  std::vector<TrackFrame> v;
  bool first = true;
  for (unsigned q : quadrants) {
    // The first frame carries contact state 2 and only sets the starting quadrant; the steps are
    // counted from the second frame on. phase({3, 0}) is therefore a single rising quarter, across
    // the wrap.
    v.push_back({Q(q), uint16_t(first ? 2 : 3)});
    first = false;
  }
  return v;
}
// The argument counts quarters, not turns. rising_turns(3) starts in quadrant 0 and visits 1, 2
// and 3; rising_turns(28) is seven full turns; rising_turns(0) is the start frame alone, for cases
// about spins and loops.
std::vector<TrackFrame> rising_turns(int quarters) {
  std::vector<TrackFrame> v = {{Q(0), 2}};
  for (int i = 1; i <= quarters; i++) v.push_back({Q(unsigned(i) & 3), 3});
  return v;
}
const TrackFrame kEnd = {Q(0), 0};
std::vector<TrackFrame> operator+(std::vector<TrackFrame> a, const std::vector<TrackFrame>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Appends the frame with contact state 0, on which the phase is evaluated, its codes are queued
// and its counts are cleared.
std::vector<TrackFrame> ended(std::vector<TrackFrame> v) {
  v.push_back(kEnd);
  return v;
}

// The defaults describe a plain rider 1 phase that queues nothing and leaves nothing, so a row
// names just what differs. An expectation left out is still checked against its default, except
// combo_index, which -1 turns off.
struct TrackCase {
  const char* what;
  // The guest's word offset, 0 for rider 1 and 2 for rider 2. It is added to addresses as it is
  // and halved to index rings and profile bytes.
  uint16_t rider = 0;
  uint16_t takeoff = 0;      // $0F47
  uint16_t abandon = 0;      // $0F53
  uint16_t turnarounds = 0;  // $0F61
  std::array<uint16_t, 3> loops = {0, 0, 0};  // LoopState $0427, $042B, $042F
  uint8_t profile = 3;
  uint8_t worker_x = 0x27;
  int prefill = 0;  // events already waiting
  std::vector<TrackFrame> frames = {};
  std::vector<uint8_t> queued = {};
  // In order: full rising turns, full falling turns, rising quarters and falling quarters left
  // over. Seven rising quarters read {1, 0, 3, 0}, as in the row where contact state 2 goes on
  // tracking.
  std::array<uint16_t, 4> counts = {0, 0, 0, 0};  // LoopScoreState after
  uint16_t tracking = 0;                          // StuntTrackFlag after
  bool boost_zeroed = false;
  int combo_index = -1;  // StuntComboIndex after, -1: not checked
};

// A comment code is a base plus 16 per profile row plus the low four bits of RiderWorkX. Here that
// is $48 + $10 + 7 = $5F. The two other profile rows follow the same pattern: $38 + 3 = $3B for
// $F3, and $C8 + 5 = $CD for $05.
constexpr uint8_t kComment = 0x48 + 16 * 1 + 7;  // profile 3, RiderWorkX $27

// The index follows the laid weights. Three leftover quarters count as a turn, so the first row
// gives 1; a take-off direction moves that turn to the second digit, giving 5. Two turn-arounds
// give 25 and nine give 4 * 25 = 100. Indexes 0 and 1 earn no comment; the others queue the
// comment code twice, if the ring has room.
const TrackCase kTrackCases[] = {
    {.what = "three rising quarters: one rising turn, code 5 (no comment for that combination)",
     .frames = ended(rising_turns(3)), .queued = {5}, .combo_index = 1},
    {.what = "three rising quarters with a take-off direction: code 1 and the comment twice", .takeoff = 1,
     .frames = ended(rising_turns(3)), .queued = {1, kComment, kComment}, .combo_index = 5},
    {.what = "a turn each way: slot $0230 before slot $0232",
     .frames = ended(rising_turns(4) + std::vector<TrackFrame>{{Q(3), 3}, {Q(2), 3}, {Q(1), 3}, {Q(0), 3}}),
     .queued = {5, 1, kComment, kComment}, .combo_index = 6},
    {.what = "seven rising turns count as four", .frames = ended(rising_turns(28)), .queued = {8, kComment, kComment},
     .combo_index = 4},
    {.what = "one turn-around is no spin", .turnarounds = 1, .frames = ended(rising_turns(0)), .queued = {},
     .combo_index = 0},
    {.what = "two turn-arounds: code $09", .turnarounds = 2, .frames = ended(rising_turns(0)),
     .queued = {0x09, kComment, kComment}, .combo_index = 25},
    {.what = "nine turn-arounds: code $0C", .turnarounds = 9, .frames = ended(rising_turns(0)),
     .queued = {0x0C, kComment, kComment}, .combo_index = 100},
    {.what = "abandoned with quarter turns only: nothing, the boost words kept", .abandon = 1,
     .frames = ended(rising_turns(2)), .queued = {}},
    {.what = "abandoned with a full turn: $0E, the boost words zeroed", .abandon = 1,
     .frames = ended(rising_turns(4)), .queued = {0x0E}, .boost_zeroed = true},
    {.what = "abandoned with a full turn and the loop flag: no event, the boost words zeroed", .abandon = 1,
     .loops = {1, 0, 0}, .frames = ended(rising_turns(4)), .queued = {}, .boost_zeroed = true},
    {.what = "quadrant 3 then 0 rises", .frames = phase({3, 0}), .counts = {0, 0, 1, 0}, .tracking = 1},
    {.what = "quadrant 0 then 3 falls", .frames = phase({0, 3}), .counts = {0, 0, 0, 1}, .tracking = 1},
    {.what = "quadrant 1 then 3 falls", .frames = phase({1, 3}), .counts = {0, 0, 0, 1}, .tracking = 1},
    {.what = "a jump of two quadrants is one step", .frames = phase({0, 2, 0}), .counts = {0, 0, 0, 1},
     .tracking = 1},
    {.what = "contact state 2 restarts a running phase",
     .frames = rising_turns(6) + std::vector<TrackFrame>{{Q(2), 2}, {Q(3), 3}}, .counts = {0, 0, 1, 0},
     .tracking = 1},
    {.what = "contact state 2 with |$0F0D| = 31 goes on tracking",
     .frames = rising_turns(6) + std::vector<TrackFrame>{{Q(3), 2, 31}}, .counts = {1, 0, 3, 0}, .tracking = 1},
    {.what = "|$0F0D| = 31 starts an idle rider and ends nothing",
     .frames = {{Q(2), 0, 0xFFE1}, {Q(3), 0, 31}, {Q(3), 3, 0, 1}}, .queued = {}, .combo_index = 0},
    {.what = "one free entry: the first comment only", .takeoff = 1, .prefill = 29,
     .frames = ended(rising_turns(3)), .queued = {1, kComment}},
    {.what = "profile 255: comments $38-$47", .takeoff = 1, .profile = 255, .worker_x = 0xF3,
     .frames = ended(rising_turns(3)), .queued = {1, 0x3B, 0x3B}},
    {.what = "the rival's profile $11: comments from $C8", .rider = 2, .takeoff = 1, .profile = 0x11,
     .worker_x = 0x05, .frames = ended(rising_turns(3)), .queued = {1, 0xCD, 0xCD}},
    {.what = "the loop words: $10 on the ground, $11 from three loops, loop count 2", .loops = {1, 2, 3},
     .frames = ended(rising_turns(0)), .queued = {0x10, 0x11, 0x13, kComment, kComment}, .combo_index = 2},
};

class TrackingTest : public RaceEventsTest {
 protected:
  void prepare(const TrackCase& c) {
    race_state();
    lay_ring(0, 0, {});
    lay_ring(1, 0, {});
    // Both rings are emptied first, and this replaces the tested rider's ring. With 29 codes
    // waiting two entries are free, so the turn's code and the first comment fit and the second
    // comment is dropped.
    if (c.prefill) lay_ring(c.rider / 2, 0, codes(0x60, c.prefill));
    w16(CurRider, c.rider);
    w16(0x0F47, c.takeoff);
    w16(0x0F53, c.abandon);
    w16(0x0F61, c.turnarounds);
    w16(0x0F4D, 0);
    w16(0x123F, 0);
    // The loop words are four bytes apart, with the two riders interleaved at offsets 0 and 2.
    for (int i = 0; i < 3; i++) w16(uint16_t(LoopState + 4 * i + c.rider), c.loops[i]);
    w16(uint16_t(RiderContactState + c.rider), 0);
    sram(SaveP1Profile.a + c.rider / 2) = c.profile;
    w16(RiderWorkX, c.worker_x);
    // Non-zero markers, so the test can see whether an abandoned phase zeroed the two boost words
    // or kept them.
    w16(RiderBoost, 0x1111);
    w16(RiderSpeedBonus, 0x2222);
  }
  // Writes one frame's inputs and calls the tracker once. Counts, previous quadrant and tracking
  // flag stay in guest RAM between calls, so the frames of a case must run in order without a boot
  // between them. Whatever width A had on entry, the return must be with 16-bit registers.
  void frame(const TrackFrame& f, bool native, bool m8 = false) {
    w16(0x0F49, f.angle);
    w16(0x0F29, f.contact);
    w16(0x0F0D, f.c0F0D);
    w16(0x0F4B, f.end_flag);
    widths(m8, false);
    ASSERT_EQ(call(kCyk_TrackStunts, 2, native).result, 0u);
    EXPECT_EQ(cpu().P & 0x30, 0);
  }
};

TEST_F(TrackingTest, ScriptedPhasesQueueTheirCodesAndClearTheCounts) {
  for (const TrackCase& c : kTrackCases) {
    SCOPED_TRACE(c.what);
    const int ring = c.rider / 2;
    // Each phase runs with an 8-bit and a 16-bit A on entry, and both must give the same codes and
    // counts.
    for (bool m8 : {false, true}) {
      boot();
      prepare(c);
      for (const TrackFrame& f : c.frames) frame(f, true, m8);
      const GuestState native = capture();
      std::vector<uint8_t> got = waiting(ring);
      // The prefilled codes are the oldest in the ring, so they come first and are removed before
      // the comparison with the codes this phase queued.
      got.erase(got.begin(), got.begin() + c.prefill);
      EXPECT_EQ(got, c.queued);
      EXPECT_TRUE(waiting(1 - ring).empty());
      for (int i = 0; i < 4; i++) EXPECT_EQ(r16(uint16_t(LoopScoreState + 4 * i + c.rider)), c.counts[i]) << i;
      EXPECT_EQ(r16(uint16_t(StuntTrackFlag + c.rider)), c.tracking);
      EXPECT_EQ(r16(RiderBoost), c.boost_zeroed ? 0 : 0x1111);
      EXPECT_EQ(r16(RiderSpeedBonus), c.boost_zeroed ? 0 : 0x2222);
      if (c.combo_index >= 0) {
        EXPECT_EQ(r16(StuntComboIndex), c.combo_index);
      }
      if (!c.tracking) {
        // The clear step: turn-arounds, the previous quadrant and the loop
        // counts; the loop flag only by its own event.
        EXPECT_EQ(r16(0x0F61), 0);
        EXPECT_EQ(r16(0x0F5D), 0);
        EXPECT_EQ(r16(uint16_t(LoopState + 4 + c.rider)), 0);
        EXPECT_EQ(r16(uint16_t(LoopState + 8 + c.rider)), 0);
        // The loop flag is cleared when its own event is queued, and an abandoned phase queues
        // none. So {1, 0, 0} ends as 0 in a normal phase but stays 1 in an abandoned one.
        const bool loop_event = c.loops[0] && !c.abandon;
        EXPECT_EQ(r16(uint16_t(LoopState + c.rider)), loop_event ? 0 : c.loops[0]);
      }
      boot();
      prepare(c);
      for (const TrackFrame& f : c.frames) frame(f, false, m8);
      EXPECT_EQ(differs(native, capture()), "") << (m8 ? "8-bit A" : "16-bit A");
    }
  }
}

// ---------------------------------------------------------------- [SECTION] stunt scoring

using Sounds = std::vector<std::pair<uint8_t, uint8_t>>;

// One code scored once. The expected fields default to the starting values, so a row that names
// none of them states that nothing but the ring moved. The default value 6 gives score 106, points
// $16 and a remaining value of 3.
struct ScoreCase {
  const char* what;
  uint16_t y = 0;
  int code = 5;   // -1: an empty ring
  int slot = -1;  // a slot byte laid for the code (-1: the table's, code - 1)
  uint8_t value = 6;
  uint16_t boost = 0, table = 0x8000;  // the rider's saved boost word, the code's boost table word
  uint8_t cue = 0xFF;
  uint8_t count = 3;  // the slot's count byte (its high byte is 1)
  // After, by hand: the count byte and points word (-1: the tally untouched),
  // the stunt score, the stunt's value, boost and bonus words, the commands.
  int count_after = -1, points_after = -1;
  uint16_t score_after = 100;
  uint8_t value_after = 6;
  uint16_t boost_after = 0, bonus_after = 0x0100;
  Sounds sounds = {};
};

// These starting values are repeated by hand in the defaults of ScoreCase (score 100, bonus $0100)
// and in the points of every row, so changing one here means reworking the table.
constexpr uint16_t kScoreBefore = 100, kPointsBefore = 0x0010, kBonusBefore = 0x0100;
constexpr uint32_t kSaveFrom = 0x0740, kSaveTo = 0x1000;  // the save RAM the scorer could reach
constexpr uint8_t kSaveFill = 0x5A;

// A non-zero boost word shifts right with its top bit set, then the table word is added: $FFF0
// becomes $FFF8, plus 16 is $0008, while $7FFF becomes $BFFF. Zero stays zero. Rider 2's bonus
// gains the whole table word and rider 1's half: $0110 against $0108 for 16. Values halve
// downwards but stop at 1, so 3 leaves 1 and 255 leaves 127.
const ScoreCase kScoreCases[] = {
    {.what = "an empty ring: nothing taken", .code = -1, .cue = 0x85},
    {.what = "Y = 1 selects rider 2", .y = 1, .count_after = 4, .points_after = 0x16, .score_after = 106,
     .value_after = 3},
    {.what = "code $48 is returned only", .code = 0x48, .cue = 0x85},
    {.what = "code $C7 is returned only", .y = 2, .code = 0xC7, .cue = 0x85},
    {.what = "slot $FF: the cue plays, nothing is tallied", .code = 0x1B, .cue = 0x85, .sounds = {{0x02, 0x05}}},
    {.what = "value 0: counted and sounded only", .value = 0, .cue = 0x85, .count_after = 4, .points_after = 0x10,
     .value_after = 0, .sounds = {{0x02, 0x05}}},
    {.what = "value 1 stays 1", .value = 1, .count_after = 4, .points_after = 0x11, .score_after = 101,
     .value_after = 1},
    {.what = "value 2 becomes 1", .value = 2, .count_after = 4, .points_after = 0x12, .score_after = 102,
     .value_after = 1},
    {.what = "value 3 becomes 1", .value = 3, .count_after = 4, .points_after = 0x13, .score_after = 103,
     .value_after = 1},
    {.what = "value 255 becomes 127", .value = 255, .count_after = 4, .points_after = 0x10F, .score_after = 355,
     .value_after = 127},
    {.what = "rider 2, value $24 of code $24: $24 more, $12 left", .y = 2, .code = 0x24, .value = 0x24,
     .count_after = 4, .points_after = 0x34, .score_after = 136, .value_after = 0x12},
    {.what = "count 255 wraps to 0, its high byte kept", .count = 0xFF, .count_after = 0, .points_after = 0x16,
     .score_after = 106, .value_after = 3},
    {.what = "boost -1 stays", .boost = 0xFFFF, .count_after = 4, .points_after = 0x16, .score_after = 106,
     .value_after = 3, .boost_after = 0xFFFF},
    {.what = "boost $FFF0 halves to $FFF8, then 16 more (rider 1's bonus 8)", .boost = 0xFFF0, .table = 16,
     .count_after = 4, .points_after = 0x16, .score_after = 106, .value_after = 3, .boost_after = 0x0008,
     .bonus_after = 0x0108},
    {.what = "boost $8000 halves to $C000", .boost = 0x8000, .count_after = 4, .points_after = 0x16,
     .score_after = 106, .value_after = 3, .boost_after = 0xC000},
    {.what = "boost $7FFF becomes $BFFF", .boost = 0x7FFF, .count_after = 4, .points_after = 0x16,
     .score_after = 106, .value_after = 3, .boost_after = 0xBFFF},
    {.what = "table word 16 for rider 2: 16 to the boost and to the bonus", .y = 2, .table = 16, .count_after = 4,
     .points_after = 0x16, .score_after = 106, .value_after = 3, .boost_after = 16, .bonus_after = 0x0110},
    {.what = "cue $85: one effect command", .cue = 0x85, .count_after = 4, .points_after = 0x16, .score_after = 106,
     .value_after = 3, .sounds = {{0x02, 0x05}}},
    {.what = "cue $7C for rider 2: five commands", .y = 2, .cue = 0x7C, .count_after = 4, .points_after = 0x16,
     .score_after = 106, .value_after = 3,
     .sounds = {{0x0B, 0x1F}, {0x06, 0x29}, {0x06, 0x28}, {0x0B, 0x44}, {0x02, 0x11}}},
    {.what = "cue $03 for rider 1: both bits set", .cue = 0x03, .count_after = 4, .points_after = 0x16,
     .score_after = 106, .value_after = 3,
     .sounds = {{0x0B, 0x1E}, {0x0B, 0x24}, {0x0B, 0x23}, {0x0B, 0x20}, {0x02, 0x11}}},
    // Its slot, boost word and cue lie behind the tables: the slot byte laid
    // at $81:C5E8, the boost word from the slot bytes of codes $18 and $19
    // ($1817), the cue from the boost table ($00: five commands).
    {.what = "rider 2's comment code $C8 scored from the bytes behind the tables", .y = 2, .code = 0xC8, .slot = 3,
     .value = 4, .count_after = 4, .points_after = 0x14, .score_after = 104, .value_after = 2,
     .boost_after = 0x1817, .bonus_after = 0x1917,
     .sounds = {{0x0B, 0x1F}, {0x06, 0x29}, {0x06, 0x28}, {0x0B, 0x25}, {0x02, 0x11}}},
};

class ScoringTest : public RaceEventsTest {
 protected:
  static uint32_t record(int rider) { return SaveRaceResultP1.a + SaveRaceResultSize * unsigned(rider); }
  static uint32_t tally(int rider) { return StuntTally.a + SaveRaceResultSize * unsigned(rider); }
  static uint32_t score_word(int rider) { return rider ? SaveP2StuntScore.a : SaveP1StuntScore.a; }
  // One byte per code, with the riders' areas 26 bytes apart: rider 2's code 1 is at $20E8 + 26 =
  // $2102. Rider 1's codes from 27 on reach into that same range, so a case should lay a single
  // value at a time unless it wants the overlap.
  static uint16_t value_at(int rider, int code) { return uint16_t(0x20E8 + 26 * rider + ((code - 1) & 0xFF)); }
  // The ROM bytes of a case (before its boot).
  void lay(const ScoreCase& c) {
    if (c.code < 0) return;
    if (c.slot >= 0) rom().put8(StuntTallySlots + uint32_t(c.code - 1), uint8_t(c.slot));
    // A boost word for a code above 59 would land on the slot bytes, and a cue for one above $47
    // lies outside the range lay_tables() fills. For such codes the scorer reads whatever is
    // there, which is what the row for $C8 expects.
    if (c.code <= int(kBoostCodes)) rom().put16(StuntBoostTable + 2 * uint32_t(c.code - 1), c.table);
    if (c.code <= 0x47) rom().put8(StuntSoundTable + uint32_t(c.code), c.cue);
  }
  void prepare(const ScoreCase& c, uint8_t kind = 0) {
    race_state();
    widths(true, true);
    const int r = c.y ? 1 : 0;
    // The fill comes first because it covers the save-RAM words set below; anything laid in this
    // range earlier would be lost.
    for (uint32_t a = kSaveFrom; a < kSaveTo; a++) sram(a) = kSaveFill;
    lay_ring(0, 4, {});
    lay_ring(1, 4, {});
    if (c.code >= 0) lay_ring(r, 4, {uint8_t(c.code)});
    const int s = c.slot >= 0 ? c.slot : c.code - 1;
    // A slot's bytes start at twice its number: count, a high byte, then the points word. Slot 38
    // ends at 2 * 38 + 3 = 79, the last byte of the 80-byte tally, so higher slots get nothing
    // laid. Neighbouring slots overlap, since slot s's points share bytes with the count of slot s
    // + 1.
    if (c.code >= 0 && s < 39) {
      sram(tally(r) + 2 * unsigned(s)) = c.count;
      sram(tally(r) + 2 * unsigned(s) + 1) = 1;
      sram16(tally(r) + 2 * unsigned(s) + 2, kPointsBefore);
    }
    sram16(score_word(r), kScoreBefore);
    sram16(score_word(1 - r), 0x4321);
    sram(SaveRaceKind.a) = kind;
    if (c.code >= 0) wram(value_at(r, c.code)) = c.value;
    w16(uint16_t(0x11CF + 2 * r), c.boost);
    // The other rider's boost and bonus words get a marker, so scoring the wrong rider shows up.
    w16(uint16_t(0x11CF + 2 * (1 - r)), 0x4444);
    w16(uint16_t(0x11D5 + 2 * r), kBonusBefore);
    w16(uint16_t(0x11D5 + 2 * (1 - r)), 0x4444);
    for (uint16_t a = StuntScoreShown; a < StuntScoreDigits + 16; a += 2) w16(a, 0x5555);
    w16(StuntScoreShown, kScoreBefore);  // nothing new to draw unless a case says so
    w16(uint16_t(StuntScoreShown + 2), 0x4321);
    for (uint16_t a = StuntTotals; a < StuntTotals + 8; a += 2) w16(a, 0x5555);
    fill_ring(0);
    cpu().Y = c.y;
  }
  GuestResult score(bool native = true) { return call(kStunt_DequeueAndScore, 2, native); }
};

TEST_F(ScoringTest, OneEventScoredOverATableOfCases) {
  for (const ScoreCase& c : kScoreCases) {
    SCOPED_TRACE(c.what);
    const int r = c.y ? 1 : 0;
    // Puts back the slot, boost and cue entries that the previous case replaced, before this case
    // lays its own.
    lay_tables();
    lay(c);
    boot();
    prepare(c);
    // A copy of save RAM becomes the expected image: the bytes the case names are edited in and
    // then the whole array is compared. A stray write anywhere in save RAM fails, not just one
    // near the tally.
    std::vector<uint8_t> save(g_sram, g_sram + g_sram_size);
    ASSERT_EQ(score().result, 0u);
    EXPECT_EQ(cpu().A & 0xFF, c.code < 0 ? 0 : c.code);
    EXPECT_EQ(cpu().P & 0x30, 0);
    // Both rings start with head 4. Taking one code moves the head to 5, and an empty ring must
    // leave it at 4.
    EXPECT_EQ(r16(head_of(r)), c.code < 0 ? 4 : 5);
    EXPECT_EQ(wram(0x0000), c.code < 0 ? 0 : c.code);
    // Save RAM: what the case names, every other byte as it was.
    const int s = c.slot >= 0 ? c.slot : c.code - 1;
    if (c.count_after >= 0) save[(tally(r) + 2 * unsigned(s)) & 0xFFFF] = uint8_t(c.count_after);
    if (c.points_after >= 0) {
      save[(tally(r) + 2 * unsigned(s) + 2) & 0xFFFF] = uint8_t(c.points_after);
      save[(tally(r) + 2 * unsigned(s) + 3) & 0xFFFF] = uint8_t(c.points_after >> 8);
    }
    save[score_word(r) & 0xFFFF] = uint8_t(c.score_after);
    save[(score_word(r) + 1) & 0xFFFF] = uint8_t(c.score_after >> 8);
    for (uint32_t a = 0; a < g_sram_size; a++) EXPECT_EQ(g_sram[a], save[a]) << "save RAM $" << std::hex << a;
    if (c.code >= 0) {
      EXPECT_EQ(wram(value_at(r, c.code)), c.value_after);
    }
    EXPECT_EQ(r16(uint16_t(0x11CF + 2 * r)), c.boost_after);
    EXPECT_EQ(r16(uint16_t(0x11D5 + 2 * r)), c.bonus_after);
    EXPECT_EQ(r16(uint16_t(0x11CF + 2 * (1 - r))), 0x4444);
    EXPECT_EQ(r16(uint16_t(0x11D5 + 2 * (1 - r))), 0x4444);
    EXPECT_EQ(queued(), c.sounds);
    EXPECT_TRUE(alike(row_call(kStunt_DequeueAndScore), [&] { prepare(c); }));
  }
}

struct DigitCase {
  uint16_t score;
  std::array<unsigned, 3> digits;  // hundreds (a quotient), tens, units
  // Each counter starts at -1 and the tens go on from the hundreds. For 250 the hundreds counter
  // ends at -1 + 2 = 1 and the tens counter at 1 + 5 = 6; for 999 they are 8 and 8 + 9 = 17. A
  // score below 10 leaves both at $FFFF.
  std::array<uint16_t, 2> counters;  // hundreds, tens
};
const DigitCase kDigitCases[] = {
    {0, {0, 0, 0}, {0xFFFF, 0xFFFF}},  {9, {0, 0, 9}, {0xFFFF, 0xFFFF}},  {10, {0, 1, 0}, {0xFFFF, 0}},
    {99, {0, 9, 9}, {0xFFFF, 8}},      {100, {1, 0, 0}, {0, 0}},          {250, {2, 5, 0}, {1, 6}},
    {999, {9, 9, 9}, {8, 17}},         {1000, {10, 0, 0}, {9, 9}},
};

// In a stunt race the rider whose score moved gets its digits; the other,
// equal to its shown word, keeps every word.
TEST_F(ScoringTest, ScoreDigitsOfEitherRiderInStuntRacesOnly) {
  for (const DigitCase& d : kDigitCases) {
    for (int rider : {0, 1}) {
      for (uint8_t kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "score " << d.score << " rider " << rider + 1 << " kind " << int(kind));
        const auto prepare_digits = [&] {
          prepare(ScoreCase{.what = "", .code = -1}, kind);
          sram16(score_word(rider), d.score);
          // The shown word is made one more than the score, so this rider counts as changed; the
          // other rider's score and shown word are both $0222 and must draw nothing. The ring is
          // empty, so the digits are refreshed even when no event is taken.
          w16(uint16_t(StuntScoreShown + 2 * rider), uint16_t(d.score + 1));
          sram16(score_word(1 - rider), 0x0222);
          w16(uint16_t(StuntScoreShown + 2 * (1 - rider)), 0x0222);
        };
        boot();
        prepare_digits();
        ASSERT_EQ(score().result, 0u);
        EXPECT_EQ(cpu().A & 0xFF, 0);
        // Race kinds 2 and 3 draw the digits, 0 and 1 do not. Without drawing, the shown word must
        // keep its old value of score + 1.
        const bool drawn = kind >= 2;
        for (int who : {0, 1}) {
          const bool mine = drawn && who == rider;
          const uint16_t o = uint16_t(2 * who);
          for (int i = 0; i < 3; i++)
            EXPECT_EQ(r16(uint16_t(StuntScoreDigits + 4 * i + o)), mine ? tile(d.digits[size_t(i)]) : 0x5555) << i;
          EXPECT_EQ(r16(uint16_t(StuntScoreDigits + 12 + o)), mine ? 1 : 0x5555) << "changed word";
          EXPECT_EQ(r16(uint16_t(StuntTotals + 4 + o)), mine ? d.counters[0] : 0x5555) << "hundreds counter";
          EXPECT_EQ(r16(uint16_t(StuntTotals + o)), mine ? d.counters[1] : 0x5555) << "tens counter";
        }
        EXPECT_EQ(r16(uint16_t(StuntScoreShown + 2 * rider)), drawn ? d.score : uint16_t(d.score + 1));
        // The comparison with the interpreter is kept to two scores, one ordinary and the one
        // whose hundreds quotient is 10.
        if (d.score == 1000 || d.score == 250) {
          EXPECT_TRUE(alike(row_call(kStunt_DequeueAndScore), prepare_digits));
        }
      }
    }
  }
}

// The rival's profiles $11-$14 give rider 2 the comment codes $C8-$F7, whose
// tally slots come from the code bytes behind StuntTallySlots: slots past
// the tally are not written, natively and in the interpreter alike, and
// save RAM outside rider 2's tally (but for its stunt score) stays as it was.
TEST_F(ScoringTest, RivalCommentCodesLeaveTheSavedBestsAlone) {
  // The highest tally index (twice the slot) inside the 80-byte tally.
  constexpr unsigned kLastIndex = 76;
  const auto& sites = kStuntScoringMendSites;
  ASSERT_EQ(std::size(sites), 4u) << "each rider's count and points stores";
  // The game lays the guard before the four stores only while the scorer
  // runs in the interpreter (withdrawn by the ROM guard, or no native
  // program), and only where the ROM holds the listing's bytes of the store.
  EXPECT_EQ(GameLayInterpreterGuards(), 0) << "the native scorer runs";
  // Withdrawing the one routine is enough for guards at all four stores, so the count goes from 0
  // to 4.
  kit_set_withdrawn_rows({sites[0].routine24});
  EXPECT_EQ(GameLayInterpreterGuards(), 4) << "the scorer withdrawn";
  rom().put8(sites[2].addr24, 0x8F);      // another instruction there
  // In a long-addressed store the fourth byte is the bank, so this changes the target while the
  // opcode stays. Together with the opcode changed above, two of the four stores no longer match
  // and two guards remain.
  rom().put8(sites[0].addr24 + 3, 0x7E);  // a store to another bank
  boot();
  cpu_select_interpreted_program();
  EXPECT_EQ(GameLayInterpreterGuards(), 2) << "no native program, two stores not the game's";
  // The two stores altered above must hold the listing's bytes again before the interpreted half
  // below runs through them.
  code_every_listing();
  boot();
  // The guard is attached here directly to all four stores, so the interpreted runs have it even
  // though the native program is selected again.
  for (const GameMendSite& site : sites) on_instruction(site.addr24, GameMendGuard);
  int outside = 0;
  for (unsigned code = 0xC8; code <= 0xF7; code++) {
    const uint8_t slot = *RomPtr(StuntTallySlots + code - 1);
    // The index is the slot doubled in 8 bits. Slot 39 gives 78 and lies outside, while slot $80
    // wraps to 0 and lies inside again, so the cast has to stay.
    if (slot != 0xFF && uint8_t(2 * slot) > kLastIndex) outside++;
  }
  ASSERT_GT(outside, 0) << "no comment code reaches past the tally: the case shows nothing";
  const uint32_t tally2 = tally(1);
  const auto prepare_batch = [&](unsigned first) {
    prepare(ScoreCase{.what = "", .code = -1});
    cpu().Y = 2;
    // The 48 comment codes do not fit into a ring of 31, so they run as two batches of 24, from
    // $C8 and from $E0.
    std::vector<uint8_t> batch;
    for (unsigned c = first; c < first + 24; c++) batch.push_back(uint8_t(c));
    lay_ring(1, 0, batch);
    // Each code gets the value 8 so that it really scores; a value of 0 is counted but adds no
    // points. This must follow prepare(), which resets the rest of the state.
    for (unsigned c = 0xC8; c <= 0xF7; c++) wram(value_at(1, int(c))) = 8;
    sram(SaveRaceKind.a) = 2;
  };
  for (unsigned first : {0xC8u, 0xE0u}) {
    SCOPED_TRACE(testing::Message() << "codes from $" << std::hex << first);
    GuestState ends[2];
    for (bool native : {true, false}) {
      boot();
      prepare_batch(first);
      const std::vector<uint8_t> before(g_sram, g_sram + g_sram_size);
      for (int i = 0; i < 24; i++) {
        // Y and the register widths are set again for each event, because the scorer returns with
        // 16-bit registers and is entered here with 8-bit ones.
        cpu().Y = 2;
        widths(true, true);
        ASSERT_EQ(score(native).result, 0u);
        EXPECT_EQ(cpu().A & 0xFF, first + unsigned(i));
      }
      for (uint32_t a = 0; a < g_sram_size; a++) {
        const uint32_t at = 0x770000 | a;
        if (at >= tally2 && at < tally2 + StuntTallySize) continue;
        if (at == SaveP2StuntScore.a || at == SaveP2StuntScore.a + 1) continue;
        // ASSERT stops at the first differing byte, so one misplaced write does not produce
        // thousands of messages.
        ASSERT_EQ(g_sram[a], before[a]) << (native ? "native" : "interpreted") << ": save RAM $" << std::hex << at;
      }
      ends[native ? 0 : 1] = capture();
    }
    EXPECT_EQ(differs(ends[0], ends[1]), "");
  }
}

// ---------------------------------------------------------------- [SECTION] stunt-name display

// A text with every kind of character: space, !, ", letters, codes above
// $7A and below $61 (read from bank $81 through the 16-bit index).
const std::string kMixedText = std::string(" !\"az{~0A") + char(0x00) + char(0xFF) + "m";
// The tile of each, in order; the rest of the 16 are spaces.
std::vector<uint8_t> mixed_tiles() {
  // Letters map to 10 + (c - 'a'): 'a' is entry 10, 'z' 35, '~' 39 and $FF 10 + $9E. Codes below
  // 'a' give a negative offset that carries into bank $81 as a 16-bit index, which is where $77,
  // $78 and $79 are laid. A space becomes $80 without a table lookup.
  std::vector<uint8_t> t = {0x80, tile(47), tile(48), tile(10), tile(35), tile(36), tile(39),
                            0x77, 0x78, 0x79, tile(10 + 0x9E), tile(10 + 12)};
  while (t.size() < 16) t.push_back(0x80);
  return t;
}
// A plain text's tiles (letters and spaces only).
std::vector<uint8_t> text_tiles(const std::string& text) {
  std::vector<uint8_t> t;
  // Accepts lower-case letters and spaces only; any other character would need the separate rules
  // that mixed_tiles() spells out. Positions past the end of the text become $80, like spaces.
  for (size_t i = 0; i < 16; i++) t.push_back(i < text.size() && text[i] != ' ' ? tile(10 + unsigned(text[i] - 'a')) : 0x80);
  return t;
}

// Declared early because NamesTest::check() takes one by reference while the struct itself is
// defined further down, next to its table.
struct NameFrame;

class NamesTest : public RaceEventsTest {
 protected:
  void SetUp() override {
    RaceEventsTest::SetUp();
    lay_texts();
    boot();
  }
  void lay_texts() {
    // '0' is $30, and $30 - $61 is $FFCF in 16 bits. Added to $80:81FE this carries into the next
    // bank, $81:81CD, so a reader that wrapped within bank $80 would fetch another byte.
    rom().put8(0x8181CD, 0x77);  // '0': $80:81FE + $FFCF
    rom().put8(0x8181DE, 0x78);  // 'A': $80:81FE + $FFE0
    rom().put8(0x81819D, 0x79);  // $00: $80:81FE + $FF9F
    put_text(3, kMixedText);
    for (unsigned n = 4; n <= 8; n++) put_text(n, kPlainTexts[n - 4]);
  }
  static constexpr const char* kPlainTexts[5] = {"backflip", "standing", "message", "loop", "spin"};
  static std::vector<uint8_t> plain(unsigned n) { return text_tiles(kPlainTexts[n - 4]); }
  std::vector<uint8_t> slot(int rider) const {
    std::vector<uint8_t> v;
    // Each rider's text takes 16 bytes at a distance of $20, which is why names_state() marks $40
    // bytes to cover both.
    for (uint16_t i = 0; i < 16; i++) v.push_back(g_ram[StuntNameText + 0x20 * rider + i]);
    return v;
  }
  void check(const NameFrame& f);
  void names_state() {
    race_state();
    lay_ring(0, 0, {});
    lay_ring(1, 0, {});
    for (uint16_t i = 0; i < 0x40; i++) wram(StuntNameText + i) = kUntouched;
    // The standing text starts as 16 blank tiles; a slot marked kUntouched can therefore be told
    // from one that was restored to it.
    for (uint16_t i = 0; i < 16; i++) wram(CachedNameTiles + i) = 0x80;
    for (int r = 0; r < 2; r++) {
      w16(uint16_t(StuntNameState + 2 * r), 0);
      w16(uint16_t(StuntNameShown + 2 * r), 0);
      w16(uint16_t(StuntNameRestored + 2 * r), 0);
      w16(uint16_t(StuntNameReady + 2 * r), 0);
      w16(uint16_t(ColorHintState + 2 * r), 0);
    }
    w16(HudPendingName, 0);
    fill_ring(0);
  }
};

struct LoadCase {
  uint16_t y;
  int waiting;
  uint16_t hints;
  uint16_t timer;
};
// The name time is 40 less 4 for each code still waiting, but at least 5: 8 waiting give 8, and 9
// would give 4 and so give 5. A non-zero hint word makes it 120 whatever waits, and $0100 shows
// that the whole word counts, not its low byte.
const LoadCase kLoadCases[] = {
    {0, 0, 0, 40}, {0, 1, 0, 36}, {0, 8, 0, 8}, {0, 9, 0, 5}, {0, 31, 0, 5}, {0, 5, 1, 120},
    {2, 1, 0, 36}, {2, 0, 0x0100, 120}, {1, 9, 0, 5},
};

TEST_F(NamesTest, ALoadConvertsTheTextAndSetsTheNameTime) {
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(testing::Message() << "Y " << c.y << ", " << c.waiting << " waiting, hints " << c.hints);
    const int r = c.y ? 1 : 0;
    const auto prepare = [&] {
      names_state();
      lay_ring(r, 7, codes(0x30, c.waiting));
      w16(uint16_t(ColorHintState + 2 * r), c.hints);
      widths(false, false);
      cpu().A = 0xFF03;  // text 3; the high byte has no say
      cpu().Y = c.y;
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kHud_LoadStuntName)).result, 0u);
    EXPECT_EQ(slot(r), mixed_tiles());
    EXPECT_EQ(slot(1 - r), std::vector<uint8_t>(16, kUntouched));
    EXPECT_EQ(r16(uint16_t(StuntNameReady + 2 * r)), 1);
    EXPECT_EQ(r16(uint16_t(StuntNameState + 2 * r)), c.timer);
    EXPECT_EQ(r16(uint16_t(StuntNameState + 2 * (1 - r))), 0);
    // The scratch word is compared only in the cases without a hint, where the time comes from the
    // count.
    if (!c.hints) {
      EXPECT_EQ(r16(0x0000), 4 * c.waiting) << "DpScratch: four times the count";
    }
    EXPECT_EQ(cpu().P & 0x30, 0);
    EXPECT_TRUE(alike(row_call(kHud_LoadStuntName), prepare));
  }
}

// The riders' slots over frames of Hud_UpdateStuntNames: a name per queued
// event with its time, the restore after the last one (and rider 1's
// pending message becoming the standing text), idle frames, and a restore
// with nothing shown.
struct NameFrame {
  // The steps build on each other: each frame starts from what the previous one left, apart from
  // the words a row sets.
  const char* what;
  // Before the frame, as the rest of the race would leave it (-1: as it is).
  int t1 = -1, t2 = -1, s2 = -1, r2 = -1, pending = -1;
  std::vector<uint8_t> queue1 = {};
  // After.
  std::array<uint16_t, 6> tsr;  // T1, S1, R1, T2, S2, R2
  std::array<uint16_t, 2> ready;
  std::array<int, 2> text;  // what the slot shows: a text number, 0 untouched, -1 the standing text
  uint16_t pending_after;
  bool x8;
};

// T is the time left, S says a name is shown and R that the slot was restored. Frame 1 takes code
// 4 with one waiting, so 40 - 4 = 36; frame 3 takes code 5 with none waiting, so 40. A restore
// sets T to 10, S to 0 and R to 1. The update does not count T down itself, as frame 2 shows, so
// rows set it to 0 to move on.
const NameFrame kNameFrames[] = {
    {.what = "rider 1 shows code 4 with one event waiting; rider 2 restores with nothing shown",
     .queue1 = {4, 5}, .tsr = {36, 1, 0, 10, 0, 1}, .ready = {1, 0}, .text = {4, 0}, .pending_after = 0, .x8 = true},
    {.what = "both counting: nothing", .tsr = {36, 1, 0, 10, 0, 1}, .ready = {0, 0}, .text = {4, 0},
     .pending_after = 0, .x8 = false},
    {.what = "the next name follows at once, 40 ticks; rider 2 idle", .t1 = 0, .t2 = 0, .tsr = {40, 1, 0, 0, 0, 1},
     .ready = {1, 0}, .text = {5, 0}, .pending_after = 0, .x8 = false},
    {.what = "rider 1 restores: the pending message becomes the standing text", .t1 = 0, .pending = 6,
     .tsr = {10, 0, 1, 0, 0, 1}, .ready = {1, 0}, .text = {6, 0}, .pending_after = 0, .x8 = false},
    {.what = "rider 2 restores the standing text, a new message stays pending", .t1 = 5, .t2 = 0, .s2 = 1, .r2 = 0,
     .pending = 7, .tsr = {5, 0, 1, 10, 0, 1}, .ready = {0, 1}, .text = {6, 6}, .pending_after = 7, .x8 = true},
    {.what = "rider 1 idle after its restore", .t1 = 0, .tsr = {0, 0, 1, 10, 0, 1}, .ready = {0, 0},
     .text = {6, 6}, .pending_after = 7, .x8 = false},
};

TEST_F(NamesTest, TimersShownAndRestoredWordsOverFrames) {
  // Replays the first frames of the table from a fresh boot. The table checks run on the native
  // path only; the interpreted run is judged by comparing end states.
  const auto play = [&](bool native, size_t frames) {
    boot();
    names_state();
    for (size_t i = 0; i < frames; i++) {
      const NameFrame& f = kNameFrames[i];
      if (f.t1 >= 0) w16(StuntNameState, uint16_t(f.t1));
      if (f.t2 >= 0) w16(uint16_t(StuntNameState + 2), uint16_t(f.t2));
      if (f.s2 >= 0) w16(uint16_t(StuntNameShown + 2), uint16_t(f.s2));
      if (f.r2 >= 0) w16(uint16_t(StuntNameRestored + 2), uint16_t(f.r2));
      if (f.pending >= 0) w16(HudPendingName, uint16_t(f.pending));
      if (!f.queue1.empty()) lay_ring(0, 0, f.queue1);
      widths(false, false);
      ASSERT_EQ(call(kHud_UpdateStuntNamesLong, 3, native).result, 0u);
      if (native) check(f);
      // The redraw takes the ready words.
      w16(StuntNameReady, 0);
      w16(uint16_t(StuntNameReady + 2), 0);
    }
  };
  play(true, std::size(kNameFrames));
  // Frame by frame in the interpreter too.
  for (size_t n = 1; n <= std::size(kNameFrames); n++) {
    // Each prefix of the table is replayed on both paths, so a difference is reported at the first
    // frame after which it exists, not just at the end of the script.
    play(true, n);
    const GuestState native = capture();
    play(false, n);
    EXPECT_EQ(differs(native, capture()), "") << "after frame " << n;
  }
}

void NamesTest::check(const NameFrame& f) {
      SCOPED_TRACE(f.what);
      const std::array<uint16_t, 6> tsr = {
          r16(StuntNameState),     r16(StuntNameShown),           r16(StuntNameRestored),
          r16(uint16_t(StuntNameState + 2)), r16(uint16_t(StuntNameShown + 2)), r16(uint16_t(StuntNameRestored + 2))};
      EXPECT_EQ(tsr, f.tsr);
      EXPECT_EQ(r16(StuntNameReady), f.ready[0]);
      EXPECT_EQ(r16(uint16_t(StuntNameReady + 2)), f.ready[1]);
      for (int r = 0; r < 2; r++) {
        const int t = f.text[size_t(r)];
        EXPECT_EQ(slot(r), t ? plain(unsigned(t)) : std::vector<uint8_t>(16, kUntouched)) << "rider " << r + 1;
      }
      EXPECT_EQ(r16(HudPendingName), f.pending_after);
      EXPECT_EQ(cpu().P & 0x20, 0);
      // The index width on return varies by frame and is compared with the row; A must be 16-bit
      // in each of them.
      EXPECT_EQ(bool(cpu().P & 0x10), f.x8);
}

// ---------------------------------------------------------------- [SECTION] one event end to end

// Rider 2 ends a phase of three rising quarters with a take-off direction:
// code 1 and the comment pair go to ring 2; the name step scores code 1 in
// a stunt race (tally, score, value, boost, cue, digits) and shows text 1.
TEST_F(NamesTest, ARider2EventFromItsPhaseToItsName) {
  lay_tables();
  lay_texts();
  put_text(1, "spin");
  // Code 1 gets a boost word of $20 and a five-command cue, so that scoring it touches the boost,
  // bonus, sound and digit words in one pass.
  rom().put16(StuntBoostTable, 0x0020);
  rom().put8(StuntSoundTable + 1, 0x7C);
  const auto prepare = [&] {
    names_state();
    w16(CurRider, 2);
    w16(0x0F47, 1);
    w16(0x0F53, 0);
    w16(0x0F61, 0);
    w16(0x0F4D, 0);
    w16(0x123F, 0);
    // These are rider 1's addresses; adding 2 reaches rider 2's words. They cover the phase
    // counts, the tracking state and the loop words, which must be zero before the first frame.
    for (uint16_t a : {0x11F9, 0x11FD, 0x1201, 0x1205, 0x0427, 0x042B, 0x042F, 0x1361}) w16(uint16_t(a + 2), 0);
    // Save RAM is zeroed before the profile and race kind below are written, as the range would
    // cover them. From zero, one event leaves a count of 1 and points of 8.
    for (uint32_t a = kSaveFrom; a < kSaveTo; a++) sram(a) = 0;
    sram(SaveP2Profile.a) = 3;
    w16(RiderWorkX, 0x27);
    sram(SaveRaceKind.a) = 2;
    wram(0x2102) = 8;  // rider 2's value of code 1
    w16(0x11D1, 0);
    w16(0x11D7, 0);
    w16(uint16_t(StuntScoreShown + 2), 0);
    for (uint16_t a = StuntScoreDigits; a < StuntScoreDigits + 16; a += 2) w16(a, 0x5555);
    w16(StuntScoreShown, 0);
    // A running timer keeps rider 1's slot out of the name step, so its text must still hold the
    // marker bytes at the end.
    w16(StuntNameState, 7);  // rider 1 still shows a name
  };
  const auto race = [&](bool native) {
    boot();
    prepare();
    for (const TrackFrame& f : ended(rising_turns(3))) {
      w16(0x0F49, f.angle);
      w16(0x0F29, f.contact);
      w16(0x0F0D, 0);
      w16(0x0F4B, 0);
      widths(false, false);
      ASSERT_EQ(call(kCyk_TrackStunts, 2, native).result, 0u);
    }
    if (native) {
      // Looked at between the two steps, since the name step then takes code 1 and leaves just the
      // comment pair.
      EXPECT_EQ(waiting(1), (std::vector<uint8_t>{1, kComment, kComment}));
    }
    widths(false, false);
    ASSERT_EQ(call(kHud_UpdateStuntNamesLong, 3, native).result, 0u);
  };
  race(true);
  const GuestState native = capture();
  EXPECT_EQ(waiting(1), (std::vector<uint8_t>{kComment, kComment}));
  // Value 8 goes to the points and the score and leaves 4. Rider 2 gets the full boost word $20 in
  // both boost and bonus. The score 8 draws the digits 0, 0, 8 and leaves both counters at $FFFF,
  // and with two codes still waiting the name time is 40 - 2 * 4 = 32.
  EXPECT_EQ(sram(0x7707D5), 1) << "slot 0's count";
  EXPECT_EQ(sram16(0x7707D7), 8) << "slot 0's points";
  EXPECT_EQ(sram16(SaveP2StuntScore.a), 8);
  EXPECT_EQ(wram(0x2102), 4) << "the value halved";
  EXPECT_EQ(r16(0x11D1), 0x20) << "rider 2's boost";
  EXPECT_EQ(r16(0x11D7), 0x20) << "rider 2's bonus";
  EXPECT_EQ(queued(), (Sounds{{0x0B, 0x1F}, {0x06, 0x29}, {0x06, 0x28}, {0x0B, 0x44}, {0x02, 0x11}}));
  EXPECT_EQ(r16(0x12B5), tile(0));
  EXPECT_EQ(r16(0x12B9), tile(0));
  EXPECT_EQ(r16(0x12BD), tile(8));
  EXPECT_EQ(r16(0x12C1), 1) << "rider 2's digits asked for";
  EXPECT_EQ(r16(0x12F3), 0xFFFF);
  EXPECT_EQ(r16(0x12EF), 0xFFFF);
  EXPECT_EQ(r16(0x12BF), 0x5555) << "rider 1's digits untouched";
  EXPECT_EQ(slot(1), text_tiles("spin"));
  EXPECT_EQ(r16(uint16_t(StuntNameReady + 2)), 1);
  EXPECT_EQ(r16(uint16_t(StuntNameState + 2)), 32) << "two events still waiting";
  EXPECT_EQ(r16(uint16_t(StuntNameShown + 2)), 1);
  EXPECT_EQ(slot(0), std::vector<uint8_t>(16, kUntouched));
  race(false);
  EXPECT_EQ(differs(native, capture()), "");
}

// ---------------------------------------------------------------- [SECTION] every row against the interpreter

TEST_F(RaceEventsTest, EveryQueueRowAlikeWithAYieldAtEveryBlock) {
  rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceEventQueues), {.prepare = [&](const RowRun&) {
               race_state();
               // One preparation serves all rows of the family. Ring 1 wraps past entry 31, mode
               // bit 3 sends a push to both rings, and code $15 with Y = 2 and the switches on
               // takes rider 2's hint step.
               lay_ring(0, 30, codes(0x30, 3));
               lay_ring(1, 12, codes(0x40, 5));
               sram(SaveRaceMode.a) = 0x08;
               wram(ColorHintOn) = 1;
               wram(ColorHintOn + 2u) = 1;
               cpu().A = 0x0015;
               cpu().Y = 2;
             }});
}

TEST_F(TrackingTest, EveryTrackingRowAlikeWithAYieldAtEveryBlock) {
  TrackCase c{.what = "", .rider = 2, .takeoff = 1, .turnarounds = 4, .loops = {1, 2, 3}};
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_StuntTracking), {.prepare = [&](const RowRun&) {
                               prepare(c);
                               // Gives rider 2 two full turns each way and one quarter left over
                               // each way. With the tracking flag set and contact state 0, a
                               // single call ends the phase and goes through the evaluation
                               // without earlier frames.
                               for (int i = 0; i < 4; i++) w16(uint16_t(LoopScoreState + 4 * i + 2), uint16_t(2 - i / 2));
                               w16(uint16_t(StuntTrackFlag + 2), 1);
                               w16(0x0F29, 0);  // the phase ends
                               w16(0x0F0D, 0);
                               w16(0x0F4B, 0);
                               w16(0x0F49, Q(1));
                             }});
  // The lower bound on yields shows that the run went through the long path; a call that returned
  // early would compare alike while testing little.
  EXPECT_GT(at.at("Cyk_TrackStunts").yields, 30u);
}

TEST_F(ScoringTest, EveryScoringRowAlikeWithAYieldAtEveryBlockOfAFiveCommandCue) {
  for (uint16_t y : {0, 2}) {
    SCOPED_TRACE(y ? "rider 2" : "rider 1");
    // The cue differs by rider because each of these values produces the five-command sequence for
    // its rider: $7C for rider 2 and $03 for rider 1.
    const ScoreCase c{.what = "", .y = y, .table = 16, .cue = uint8_t(y ? 0x7C : 0x03)};
    lay_tables();
    lay(c);
    boot();
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_StuntScoring), {.prepare = [&](const RowRun& r) {
                                 prepare(c, 2);
                                 w16(0x0200, c.cue);  // the cue byte a resumed cue reads
                                 // Rows that resume inside a cue take their command from A; $0B1E
                                 // is the first pair of rider 1's five-command sequence, {$0B,
                                 // $1E}.
                                 if (r.row.resume) cpu().A = 0x0B1E;
                               }});
    EXPECT_GT(at.at("Stunt_DequeueAndScore").yields, 20u);
  }
}

TEST_F(NamesTest, EveryNameRowAlikeWithAYieldAtEveryBlockOfANameLoad) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_StuntNames), {.prepare = [&](const RowRun&) {
                               names_state();
                               // With three codes queued and rider 1's timer at 0, the update
                               // loads text 4. A = 3 and Y = 0 serve the rows that load a text
                               // directly, and text 3 is the one with every kind of character.
                               lay_ring(0, 0, {4, 5, 6});
                               w16(uint16_t(StuntNameShown + 2), 1);
                               w16(HudPendingName, 3);
                               w16(StuntNameShown, 1);
                               cpu().A = 0x0003;
                               cpu().Y = 0;
                             }});
  EXPECT_GT(at.at("Hud_UpdateStuntNamesLong").yields, 40u);
}

}  // namespace
