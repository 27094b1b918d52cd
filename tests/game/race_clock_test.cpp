// The race clock and the lap splits: one clock pass at a time from a table
// of clock states (start, ticks up and down, the stop at 9:59.9, time up and
// the finish test, the warning cues) and of split states (first arrivals,
// computed splits ahead and behind, the lap line, blanking), each checked
// for what it leaves and run natively against the interpreter on the
// listing's bytes; deadlines at every block of a pass resumed to the end of
// the unbroken pass.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_clock.h"
#include "game/race/race_clock_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint8_t kM8 = 0x20;
constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;

// What the sound stand-in leaves: the cues it queued and the last A.
constexpr uint16_t kCueCount = 0x1D00;
constexpr uint16_t kCueArg = 0x1D02;
constexpr uint16_t kQueueFull = 0x1D04;  // nonzero: the queue drops every command

// The HUD's character tiles: distinct, and none of them a digit value.
uint8_t tile(unsigned code) { return uint8_t(0x40 + 3 * code); }
constexpr uint8_t kUntouched = 0xEE;

// Glyph bytes: player 1 at the even, player 2 at the odd address of a pair.
constexpr uint16_t kGlyph[4] = {RaceClockGlyphs + 0, RaceClockGlyphs + 4, RaceClockGlyphs + 8,
                                RaceClockGlyphs + 12};
// The digit words: minutes, tens, seconds, tenths, the sub-count.
constexpr uint16_t kDigit[5] = {RaceClockDigits + 0, RaceClockDigits + 4, RaceClockDigits + 8,
                                RaceClockDigits + 12, RaceClockDigits + 16};

class RaceClockTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_race_clock::kListing);
    // Snd_QueueCommand: counts the commands it takes, or drops them all.
    code(0x828000,
         "php\n rep #$30\n pha\n lda $1D04\n bne full\n pla\n sta $1D02\n inc $1D00\n plp\n rtl\n"
         "full: pla\n lda #$BEEF\n plp\n rtl",
         Asm816Options{true, true});
    for (unsigned n = 0; n < 64; n++) rom().put8((HudCharTiles + n) & 0x7FFFFF, tile(n));
    boot();
  }

  // The race loop's state at a clock pass: D = 0, DB $00, m = x = 0; the
  // splits are quiet unless a row wakes them.
  void race_state() {
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = kStack;
    at_master(kStart);
    set_p(0x03);
    cpu().A = 0x7E55;
    cpu().X = 0x2468;
    cpu().Y = 0x1357;
    wram16(LapSplitsStarted, 1);
  }
  void wram16(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint16_t a) const { return GameTest::wram16(a); }
  // One pass: the race loop's JSL to the long stub.
  GuestResult pass() { return run(row_call(kRace_UpdateClockLong, 3)); }
};

// ---------------------------------------------------------------- [SECTION] the clock

struct ClockRow {
  const char* what;
  // Before: ClockMode, the direction word, RaceClock, digits m:t s.tenths
  // and the sub-count, ClockTimeUp, the finished words, contact states and
  // vertical speeds of both riders, whether the sound queue is full.
  uint16_t mode, direction, countdown;
  std::array<uint16_t, 5> digits;
  uint16_t time_up;
  std::array<uint16_t, 2> finished;
  std::array<uint16_t, 2> contact, vel_y;
  int passes;
  // After.
  uint16_t mode_after;
  std::array<uint16_t, 5> digits_after;
  std::array<int, 4> glyphs;  // the digit drawn, or -1: not written
  std::array<uint16_t, 2> requests;
  std::array<uint16_t, 2> finished_after;
  uint16_t time_up_after;
  int cues;
  bool full_queue = false;
};

constexpr uint16_t kUp = 1, kDown = 0xFFFF;
constexpr uint16_t kNoReq = 0x5500;  // what the request words held before
constexpr std::array<uint16_t, 2> kGround = {1, 1}, kStill = {0, 0};

const ClockRow kClockRows[] = {
    {"countdown at 68 leaves the clock unstarted", 0, kUp, 68, {0, 0, 0, 0, 0}, 0, {0, 0}, kGround, kStill, 1,
     0, {0, 0, 0, 0, 0}, {-1, -1, -1, -1}, {kNoReq, kNoReq}, {0, 0}, 0, 0},
    {"countdown at 67 starts it and counts the first pass", 0, kUp, 67, {0, 0, 0, 0, 0}, 0, {0, 0}, kGround,
     kStill, 1, kUp, {0, 0, 0, 0, 1}, {-1, -1, -1, -1}, {kNoReq, 1}, {0, 0}, 0, 0},
    {"countdown at 32835 leaves it unstarted", 0, kUp, 32835, {0, 0, 0, 0, 0}, 0, {0, 0}, kGround, kStill, 1, 0,
     {0, 0, 0, 0, 0}, {-1, -1, -1, -1}, {kNoReq, kNoReq}, {0, 0}, 0, 0},
    {"countdown at 32836 starts a clock counting down", 0, kDown, 32836, {1, 0, 0, 0, 0}, 0, {0, 0}, kGround,
     kStill, 1, kDown, {1, 0, 0, 0, 1}, {-1, -1, -1, -1}, {kNoReq, kNoReq}, {0, 0}, 0, 0},
    {"up from 0:00.0: five passes, no tenth yet", 0, kUp, 60, {0, 0, 0, 0, 0}, 0, {0, 0}, kGround, kStill, 5, kUp,
     {0, 0, 0, 0, 5}, {-1, -1, -1, -1}, {kNoReq, 1}, {0, 0}, 0, 0},
    {"up from 0:00.0: the sixth pass makes 0:00.1", 0, kUp, 60, {0, 0, 0, 0, 0}, 0, {0, 0}, kGround, kStill, 6,
     kUp, {0, 0, 0, 1, 0}, {-1, -1, -1, 1}, {1, 1}, {0, 0}, 0, 0},
    {"up: the tick asks for player 1 only", kUp, kUp, 0, {0, 0, 0, 3, 5}, 0, {0, 0}, kGround, kStill, 1, kUp,
     {0, 0, 0, 4, 0}, {-1, -1, -1, 4}, {1, kNoReq}, {0, 0}, 0, 0},
    {"up: player 2's request comes a pass later", kUp, kUp, 0, {0, 0, 0, 4, 0}, 0, {0, 0}, kGround, kStill, 1, kUp,
     {0, 0, 0, 4, 1}, {-1, -1, -1, -1}, {kNoReq, 1}, {0, 0}, 0, 0},
    {"up 0:59.9 to 1:00.0 rewrites every glyph", kUp, kUp, 0, {0, 5, 9, 9, 5}, 0, {0, 0}, kGround, kStill, 1, kUp,
     {1, 0, 0, 0, 0}, {1, 0, 0, 0}, {1, kNoReq}, {0, 0}, 0, 0},
    {"up 1:00.0 to 1:00.1 rewrites the tenths only", kUp, kUp, 0, {1, 0, 0, 0, 5}, 0, {0, 0}, kGround, kStill, 1,
     kUp, {1, 0, 0, 1, 0}, {-1, -1, -1, 1}, {1, kNoReq}, {0, 0}, 0, 0},
    {"up to 9:50.0 sounds the cue", kUp, kUp, 0, {9, 4, 9, 9, 5}, 0, {0, 0}, kGround, kStill, 1, kUp,
     {9, 5, 0, 0, 0}, {-1, 5, 0, 0}, {1, kNoReq}, {0, 0}, 0, 1},
    {"up to 9:59.0 sounds the cue", kUp, kUp, 0, {9, 5, 8, 9, 5}, 0, {0, 0}, kGround, kStill, 1, kUp,
     {9, 5, 9, 0, 0}, {-1, -1, 9, 0}, {1, kNoReq}, {0, 0}, 0, 1},
    {"up to 9:50.1 is silent", kUp, kUp, 0, {9, 5, 0, 0, 5}, 0, {0, 0}, kGround, kStill, 1, kUp, {9, 5, 0, 1, 0},
     {-1, -1, -1, 1}, {1, kNoReq}, {0, 0}, 0, 0},
    {"up from 9:59.9 stops there and finishes both", kUp, kUp, 0, {9, 5, 9, 9, 5}, 0, {0, 0}, kGround, kStill, 1,
     kUp, {9, 5, 9, 9, 0}, {9, 5, 9, 9}, {1, kNoReq}, {1, 1}, 0, 1},
    {"up: after the stop player 2 gets no request", kUp, kUp, 0, {9, 5, 9, 9, 5}, 0, {0, 0}, kGround, kStill, 2,
     kUp, {9, 5, 9, 9, 1}, {9, 5, 9, 9}, {1, kNoReq}, {1, 1}, 0, 1},
    {"up with rider 1 finished: glyphs without its request", kUp, kUp, 0, {0, 3, 4, 5, 5}, 0, {1, 0}, kGround,
     kStill, 1, kUp, {0, 3, 4, 6, 0}, {-1, -1, -1, 6}, {kNoReq, kNoReq}, {1, 0}, 0, 0},
    {"up with the time up: digits move, glyphs stay", kUp, kUp, 0, {0, 3, 4, 5, 5}, 1, {0, 0}, kGround, kStill, 1,
     kUp, {0, 3, 4, 6, 0}, {-1, -1, -1, -1}, {1, kNoReq}, {0, 0}, 1, 0},
    {"up to 9:50.0 with a full sound queue", kUp, kUp, 0, {9, 4, 9, 9, 5}, 0, {0, 0}, kGround, kStill, 1, kUp,
     {9, 5, 0, 0, 0}, {-1, 5, 0, 0}, {1, kNoReq}, {0, 0}, 0, 0, true},
    {"down 1:00.0 to 0:59.9", kDown, kDown, 0, {1, 0, 0, 0, 5}, 0, {0, 0}, kGround, kStill, 1, kDown,
     {0, 5, 9, 9, 0}, {0, 5, 9, 9}, {kNoReq | 1, kNoReq | 1}, {0, 0}, 0, 0},
    {"down 0:10.0 to 0:09.9", kDown, kDown, 0, {0, 1, 0, 0, 5}, 0, {1, 1}, kGround, kStill, 1, kDown,
     {0, 0, 9, 9, 0}, {-1, 0, 9, 9}, {kNoReq | 1, kNoReq | 1}, {1, 1}, 0, 0},
    {"down: a pass without a tick", kDown, kDown, 0, {0, 1, 0, 0, 2}, 0, {0, 0}, kGround, kStill, 1, kDown,
     {0, 1, 0, 0, 3}, {-1, -1, -1, -1}, {kNoReq, kNoReq}, {0, 0}, 0, 0},
    {"down 0:06.1 to 0:06.0 is silent", kDown, kDown, 0, {0, 0, 6, 1, 5}, 0, {0, 0}, kGround, kStill, 1, kDown,
     {0, 0, 6, 0, 0}, {-1, -1, -1, 0}, {kNoReq | 1, kNoReq | 1}, {0, 0}, 0, 0},
    {"down 0:06.0 to 0:05.9 is silent", kDown, kDown, 0, {0, 0, 6, 0, 5}, 0, {0, 0}, kGround, kStill, 1, kDown,
     {0, 0, 5, 9, 0}, {-1, -1, 5, 9}, {kNoReq | 1, kNoReq | 1}, {0, 0}, 0, 0},
    {"down 0:05.1 to 0:05.0 sounds the cue", kDown, kDown, 0, {0, 0, 5, 1, 5}, 0, {0, 0}, kGround, kStill, 1,
     kDown, {0, 0, 5, 0, 0}, {-1, -1, -1, 0}, {kNoReq | 1, kNoReq | 1}, {0, 0}, 0, 1},
    {"down 0:01.0 to 0:00.9 is silent", kDown, kDown, 0, {0, 0, 1, 0, 5}, 0, {0, 0}, kGround, kStill, 1, kDown,
     {0, 0, 0, 9, 0}, {-1, -1, 0, 9}, {kNoReq | 1, kNoReq | 1}, {0, 0}, 0, 0},
    {"down 0:00.1 to 0:00.0 sounds the cue", kDown, kDown, 0, {0, 0, 0, 1, 5}, 0, {0, 0}, kGround, kStill, 1,
     kDown, {0, 0, 0, 0, 0}, {-1, -1, -1, 0}, {kNoReq | 1, kNoReq | 1}, {0, 0}, 0, 1},
    {"down from 0:00.0: time up in the same pass", kDown, kDown, 0, {0, 0, 0, 0, 5}, 0, {0, 0}, {1, 1},
     {0xFF00, 0xFEFF}, 1, kDown, {0, 5, 9, 9, 0}, {-1, -1, -1, -1}, {kNoReq | 1, kNoReq | 1}, {1, 0}, 1, 0},
    {"time up: contact 2 does not finish, contact 0 does", kDown, kDown, 0, {0, 5, 9, 9, 3}, 1, {0, 0}, {2, 0},
     {0, 0x7EFF}, 1, kDown, {0, 5, 9, 9, 3}, {-1, -1, -1, -1}, {kNoReq, kNoReq}, {0, 1}, 1, 0},
    {"time up: contact $8002 and speed $7F00 do not", kDown, kDown, 0, {0, 5, 9, 9, 3}, 1, {0, 0}, {0x8002, 1},
     {0, 0x7F00}, 1, kDown, {0, 5, 9, 9, 3}, {-1, -1, -1, -1}, {kNoReq, kNoReq}, {1, 0}, 1, 0},
};

TEST_F(RaceClockTest, PassesOverATableOfClockStates) {
  for (const ClockRow& r : kClockRows) {
    SCOPED_TRACE(r.what);
    const auto prepare = [&] {
      race_state();
      wram16(ClockMode, r.mode);
      wram16(RaceStartParams, r.direction);
      wram16(RaceClock, r.countdown);
      for (int i = 0; i < 5; i++) wram16(kDigit[i], r.digits[i]);
      for (int i = 0; i < 4; i++) {
        wram16(kGlyph[i], kUntouched * 0x101);
        wram16(kGlyph[i] + 2, kUntouched * 0x101);
      }
      wram16(ClockTimeUp, r.time_up);
      for (int i = 0; i < 2; i++) {
        wram16(uint16_t(RaceTimer + 2 * i), r.finished[i]);
        wram16(uint16_t(RiderContactState + 2 * i), r.contact[i]);
        wram16(uint16_t(RiderVelY + 2 * i), r.vel_y[i]);
        wram16(uint16_t(LapSplitDigits + 4 + 2 * i), kNoReq);
      }
      wram16(kQueueFull, r.full_queue);
    };
    boot();
    prepare();
    for (int p = 0; p < r.passes; p++) {
      ASSERT_EQ(pass().result, 0u);
      // m = 0 and x = 0 for the race loop, whatever the path.
      ASSERT_EQ(cpu().P & 0x30, 0);
    }
    EXPECT_EQ(word(ClockMode), r.mode_after);
    for (int i = 0; i < 5; i++) EXPECT_EQ(word(kDigit[i]), r.digits_after[i]) << "digit " << i;
    for (int i = 0; i < 4; i++) {
      const uint8_t want = r.glyphs[i] < 0 ? kUntouched : tile(unsigned(r.glyphs[i]));
      EXPECT_EQ(wram(kGlyph[i]), want) << "player 1 glyph " << i;
      EXPECT_EQ(wram(kGlyph[i] + 2u), want) << "player 2 glyph " << i;
      EXPECT_EQ(wram(kGlyph[i] + 1u), kUntouched) << "byte after glyph " << i;
    }
    EXPECT_EQ(word(LapSplitDigits + 4), r.requests[0]);
    EXPECT_EQ(word(LapSplitDigits + 6), r.requests[1]);
    EXPECT_EQ(word(RaceTimer), r.finished_after[0]);
    EXPECT_EQ(word(RaceTimer + 2), r.finished_after[1]);
    EXPECT_EQ(word(ClockTimeUp), r.time_up_after);
    EXPECT_EQ(word(kCueCount), r.cues);
    if (r.cues) {
      EXPECT_EQ(word(kCueArg), 0x021A);
    }
    // One pass natively and in the interpreter.
    EXPECT_TRUE(alike(row_call(kRace_UpdateClockLong, 3), prepare));
  }
}

// The clock routines entered at their own rows, as the dispatch table
// enters them, end as the interpreter does.
TEST_F(RaceClockTest, EachRowEndsAsTheInterpreter) {
  struct Entry {
    const char* what;
    Call call;
    uint16_t mode;
    std::array<uint16_t, 5> digits;
  };
  const Entry entries[] = {
      {"Race_UpdateClock", row_call(kRace_UpdateClock), kUp, {0, 5, 9, 9, 5}},
      {"Race_TickClockUp", row_call(kRace_TickClockUp), kUp, {9, 5, 9, 9, 5}},
      {"Race_TickClockDown", row_call(kRace_TickClockDown), kDown, {0, 0, 0, 0, 5}},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    EXPECT_TRUE(alike(e.call, [&] {
      race_state();
      wram16(ClockMode, e.mode);
      for (int i = 0; i < 5; i++) wram16(kDigit[i], e.digits[i]);
    }));
  }
}

// ---------------------------------------------------------------- [SECTION] the lap splits

struct SplitRider {
  uint16_t state = 0;       // LapLineState
  uint16_t checkpoint = 0;  // HudLapDigits' checkpoint word
  uint16_t laps = 3;        // LapCount
  uint16_t seen = 0;        // LapLineSeen
  std::array<uint8_t, 5> marks = {0, 0, 0, 0, 0};  // lap time: hundredths, minutes, tens, seconds, tenths
};
struct SplitWant {
  std::vector<int> slots;  // char codes in line order ($11B1, $11A1 ... $11AD); none: untouched
  uint16_t request = kNoReq;
  int state = -1;  // LapLineState after, -1: as before
  int seen = -1;
};
struct Record {
  uint16_t laps, checkpoint;
  std::array<uint8_t, 4> time;  // m, t, s, tenths
};
struct SplitRow {
  const char* what;
  uint16_t started;
  uint16_t frame_flags;
  std::array<uint8_t, 4> clock;  // m, t, s, tenths
  std::vector<Record> recorded;  // entries with a time before the call
  std::array<SplitRider, 2> riders;
  std::array<SplitWant, 2> want;
  std::vector<Record> recorded_after;  // every entry with a time after it
  bool exit_m8;
};

constexpr int kAhead = 43, kBehind = 44;

const SplitRow kSplitRows[] = {
    {"worked example: 45.5 seconds behind",
     1, 0, {2, 0, 5, 3}, {{3, 2, {1, 1, 9, 8}}},
     {{{120, 2, 3}, {}}},
     {{{{kAhead, 0, 4, 5, 5}, 1}, {}}},
     {{3, 2, {1, 1, 9, 8}}}, false},
    {"worked example: a clock counting down",
     1, 0, {0, 2, 7, 5}, {{3, 1, {0, 3, 0, 0}}},
     {{{}, {120, 1, 3}}},
     {{{}, {{kBehind, 0, 0, 2, 5}, 1}}},
     {{3, 1, {0, 2, 7, 5}}}, true},
    {"negative with tenths 0 shows tenths 0, one second short",
     1, 0, {0, 2, 5, 0}, {{3, 1, {0, 3, 0, 0}}},
     {{{120, 1, 3}, {}}},
     {{{{kBehind, 0, 0, 4, 0}, 1}, {}}},
     {{3, 1, {0, 2, 5, 0}}}, false},
    {"equal times: zero ahead, the record stays",
     1, 0, {1, 2, 3, 4}, {{5, 3, {1, 2, 3, 4}}},
     {{{120, 3, 5}, {}}},
     {{{{kAhead, 0, 0, 0, 0}, 1}, {}}},
     {{5, 3, {1, 2, 3, 4}}}, false},
    {"first call: rider 1 passed over, rider 2 arrives first",
     0, 0, {0, 1, 2, 3}, {},
     {{{120, 1, 3}, {120, 1, 3}}},
     {{{{}, kNoReq, 0}, {{kAhead, 0, 0, 0, 0}, 0}}},
     {{3, 1, {0, 1, 2, 3}}}, false},
    {"both at one checkpoint: rider 1 records, rider 2 gets 0:00.0",
     1, 0, {0, 4, 2, 7}, {},
     {{{120, 2, 4}, {120, 2, 4}}},
     {{{{kAhead, 0, 0, 0, 0}, 0}, {{kAhead, 0, 0, 0, 0}, 1}}},
     {{4, 2, {0, 4, 2, 7}}}, true},
    {"rider 2 first with the frame flag: blanked at once",
     1, 1, {0, 4, 2, 7}, {},
     {{{}, {120, 3, 2}}},
     {{{}, {{kAhead, 0, 0, 0, 0}, 0xFFFF, 2}}},
     {{2, 3, {0, 4, 2, 7}}}, false},
    {"rider 1 first with the frame flag keeps its state",
     1, 1, {0, 4, 2, 7}, {},
     {{{120, 3, 2}, {}}},
     {{{{kAhead, 0, 0, 0, 0}, 0}, {}}},
     {{2, 3, {0, 4, 2, 7}}}, false},
    {"state 2 blanks without a line",
     1, 0, {0, 0, 0, 0}, {},
     {{{2, 1, 3}, {2, 0, 3}}},
     {{{{}, 0xFFFF}, {{}, 0xFFFF}}},
     {}, false},
    {"other states change nothing",
     1, 0, {0, 0, 0, 0}, {{3, 1, {0, 0, 0, 0}}},
     {{{119, 1, 3}, {121, 1, 3}}},
     {{{}, {}}},
     {{3, 1, {0, 0, 0, 0}}}, false},
    {"lap line: the lap time, seen the first time",
     1, 0, {0, 0, 0, 0}, {},
     {{{120, 0, 2, 0, {7, 1, 3, 5, 8}}, {120, 0, 2, 9, {2, 0, 5, 9, 1}}}},
     {{{{1, 3, 5, 8, 7}, 1, -1, 1}, {{0, 5, 9, 1, 2}, 1, -1, 9}}},
     {}, false},
    {"different laps never meet",
     1, 0, {0, 3, 3, 3}, {{2, 1, {0, 1, 1, 1}}},
     {{{120, 1, 3}, {120, 1, 2}}},
     {{{{kAhead, 0, 0, 0, 0}, 0}, {{kAhead, 0, 2, 2, 2}, 1}}},
     {{2, 1, {0, 1, 1, 1}}, {3, 1, {0, 3, 3, 3}}}, true},
};

class LapSplitsTest : public RaceClockTest {
 protected:
  static uint16_t entry(uint16_t laps, uint16_t checkpoint) { return uint16_t(4 * laps + checkpoint); }
  void prepare(const SplitRow& r) {
    race_state();
    widths(true, false);
    wram16(LapSplitsStarted, r.started);
    wram16(RaceFrameFlags, r.frame_flags);
    for (int i = 0; i < 4; i++) wram16(kDigit[i], uint16_t(0xA500 | r.clock[i]));
    for (uint16_t a = LapSplitDisplay; a < LapSplitDisplay + 80; a++) wram(a) = 0xFF;
    for (uint16_t a = CheckpointTimes; a < CheckpointTimes + 320; a++) wram(a) = 0xCC;
    for (const Record& rec : r.recorded) {
      const uint16_t f = entry(rec.laps, rec.checkpoint);
      wram(LapSplitDisplay + f) = 0;
      for (int i = 0; i < 4; i++) wram(CheckpointTimes + 4u * f + unsigned(i)) = rec.time[i];
    }
    for (int i = 0; i < 2; i++) {
      const SplitRider& d = r.riders[i];
      const uint16_t o = uint16_t(2 * i);
      wram16(LapLineState + o, d.state);
      wram16(HudLapDigits + o, d.checkpoint);
      wram16(LapCount + o, d.laps);
      wram16(LapLineSeen + o, d.seen);
      for (int j = 0; j < 5; j++) wram16(uint16_t(LapTimeMarks + 4 * j + o), d.marks[j]);
      for (int j = 0; j < 5; j++) wram16(uint16_t(kSlot[j] + o), 0xEEEE);
      wram16(LapSplitDigits + o, kNoReq);
    }
  }
  // The line's slots in the order the redraw places them.
  static constexpr uint16_t kSlot[5] = {0x11B1, 0x11A1, 0x11A5, 0x11A9, 0x11AD};
};

TEST_F(LapSplitsTest, OneCallOverATableOfCrossings) {
  for (const SplitRow& r : kSplitRows) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r);
    ASSERT_EQ(run(row_call(kRace_UpdateLapSplits)).result, 0u);
    EXPECT_EQ(cpu().Y, 4);
    EXPECT_EQ(bool(cpu().P & kM8), r.exit_m8);
    EXPECT_EQ(cpu().P & 0x10, 0);
    EXPECT_EQ(word(LapSplitsStarted), 1);
    EXPECT_EQ(word(RaceScratch), 4);
    for (int i = 0; i < 2; i++) {
      SCOPED_TRACE(i ? "rider 2" : "rider 1");
      const SplitWant& w = r.want[i];
      const uint16_t o = uint16_t(2 * i);
      for (int j = 0; j < 5; j++)
        EXPECT_EQ(wram(kSlot[j] + o), w.slots.empty() ? 0xEE : tile(unsigned(w.slots[size_t(j)]))) << "slot " << j;
      EXPECT_EQ(word(LapSplitDigits + o), w.request);
      EXPECT_EQ(word(LapLineState + o), w.state < 0 ? r.riders[i].state : uint16_t(w.state));
      EXPECT_EQ(word(LapLineSeen + o), w.seen < 0 ? r.riders[i].seen : uint16_t(w.seen));
    }
    // Every entry: recorded exactly where the row says, untouched elsewhere.
    for (uint16_t f = 0; f < 80; f++) {
      const Record* rec = nullptr;
      for (const Record& x : r.recorded_after)
        if (entry(x.laps, x.checkpoint) == f) rec = &x;
      ASSERT_EQ(wram(LapSplitDisplay + f), rec ? 0 : 0xFF) << "entry " << f;
      for (int k = 0; k < 4; k++)
        ASSERT_EQ(wram(CheckpointTimes + 4u * f + unsigned(k)), rec ? rec->time[k] : 0xCC) << "entry " << f;
    }
    EXPECT_TRUE(alike(row_call(kRace_UpdateLapSplits), [&] { prepare(r); }));
  }
}

// ---------------------------------------------------------------- [SECTION] yields

std::map<uint32_t, uint64_t> s_first_seen;
bool s_tracing = false;
void note_label(CpuState* cpu, uint32_t pc24) {
  if (s_tracing) s_first_seen.emplace(pc24 & 0xFFFFFF, cpu->master_cycles);
}

// A deadline at the first start of each block a clock pass meets: the
// native run yields there, and the resumed run ends as the unbroken pass.
// Passes with a tick, a cue and computed splits for both riders, counting up
// and down, and one at time up.
TEST_F(LapSplitsTest, DeadlinesAtEveryBlockOfAPassResumeToTheUnbrokenEnd) {
  const KitListing& l = listing::race_race_clock::kListing;
  for (uint32_t i = 0; i < l.label_count; i++) on_instruction(l.labels[i].addr24, note_label);
  struct Sweep {
    const char* what;
    std::function<void()> prepare;
  };
  const auto split_pass = [this](uint16_t mode, std::array<uint16_t, 5> digits, uint16_t time_up) {
    prepare(kSplitRows[5]);  // both riders at one checkpoint
    widths(false, false);
    wram16(ClockMode, mode);
    for (int i = 0; i < 5; i++) wram16(kDigit[i], digits[i]);
    wram16(ClockTimeUp, time_up);
    wram16(RiderContactState, 1);
  };
  const Sweep sweeps[] = {
      {"up to 9:50.0 with splits", [&] { split_pass(kUp, {9, 4, 9, 9, 5}, 0); }},
      {"down to 0:05.0 with splits", [&] { split_pass(kDown, {0, 0, 5, 1, 5}, 0); }},
      {"down from 0:00.0 to time up", [&] { split_pass(kDown, {0, 0, 0, 0, 5}, 0); }},
      {"starting, with a lap line", [&] {
         prepare(kSplitRows[10]);
         widths(false, false);
         wram16(RaceStartParams, kUp);
         wram16(RaceClock, 3);
       }},
      {"negative split", [&] {
         prepare(kSplitRows[1]);
         widths(false, false);
         wram16(ClockMode, kDown);
         const std::array<uint16_t, 5> digits = {0, 2, 7, 5, 5};
         for (int i = 0; i < 5; i++) wram16(kDigit[i], digits[i]);
       }},
  };
  const Call call = row_call(kRace_UpdateClockLong, 3);
  for (const Sweep& w : sweeps) {
    SCOPED_TRACE(w.what);
    boot();
    w.prepare();
    s_first_seen.clear();
    s_tracing = true;
    ASSERT_EQ(run(Call{call.entry24, nullptr, call.frame}).result, 0u);
    s_tracing = false;
    std::vector<uint64_t> deadlines;
    for (const auto& [pc, master] : s_first_seen) deadlines.push_back(master);
    const std::set<uint32_t> at = yields_end_alike(call, w.prepare, deadlines);
    for (const auto& [pc, master] : s_first_seen)
      EXPECT_TRUE(at.count(pc)) << "no yield at $" << std::hex << pc << " (deadline " << std::dec << master << ")";
  }
}

}  // namespace
