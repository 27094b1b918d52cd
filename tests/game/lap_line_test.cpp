// The lap line and the checkpoints: race scripts of crossings and
// checkpoint passes per rider (a kind-0 race to its finish, a kind-1 race
// with the last-lap event, a kind-2 race over twelve counted crossings), each
// step's sounds in the game's own command ring, the two race records' save
// RAM written out by hand after each script, and every step natively against
// the interpreter; the velocity bounds of the first cue; every row with a
// yield at every block of a counted lap.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/lap_line.h"
#include "game/race/lap_line_listing.h"
#include "game/rom_tables.h"
#include "game/sound/command_ring_listing.h"
#include "tests/game/command_ring_fixture.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;
constexpr uint16_t kNotRun = 60000;

struct Clock {
  uint16_t minutes, tens, seconds, tenths, frames, loop;
};

// One call of the handler: the rider, the surface's class (0 the lap line,
// 1-5 a checkpoint; 6 and 7 the lap line too), the clock.
struct Step {
  uint8_t rider;
  uint8_t cls;
  Clock clock = {};
  bool sounds = true;  // the pass is valid: two commands queued
};

using Record = std::array<uint16_t, 11>;  // ten lap slots, then the race time

struct Script {
  const char* what;
  uint8_t kind;               // SaveRaceKind's low byte
  uint16_t laps1, laps2;      // LapCount at the start
  std::vector<Step> steps;
  Record p1, p2;              // the records after the script
  uint16_t over1, over2;      // RiderRaceOver
  uint16_t clock1, clock2;    // the HUD's clock requests $0349, $034B
  std::array<uint16_t, 5> marks1, marks2;  // LapTimeMarks: hundredths, minutes, tens, seconds, tenths
  std::vector<uint8_t> events2;            // rider 2's event ring
};

Record untouched() {
  Record r;
  r.fill(kNotRun);
  return r;
}

// A clock reading of n x 10 seconds.
Clock at_tens_of_seconds(unsigned n) {
  return Clock{uint16_t(n / 6), uint16_t(n % 6), 0, 0, 0, 0};
}

std::vector<Step> kind2_steps() {
  std::vector<Step> s;
  for (unsigned n = 1; n <= 12; n++) {
    s.push_back({0, 0, at_tens_of_seconds(n)});
    s.push_back({0, 2});
  }
  return s;
}

const Script kScripts[] = {
    {"kind 0: the start, checkpoints in and out of order, the finish at 6:27.68 (shown as hundredths only)",
     0, 2, 2,
     {{0, 0, {0, 0, 0, 5, 1, 1}},
      {0, 0, {}, false},          // the same crossing again: locked
      {0, 1},                     // checkpoint 1, expected
      {0, 0, {}, false},          // the lap line before checkpoint 2: locked
      {0, 3, {}, false},          // checkpoint 3 while 2 is expected
      {0, 2},                     // checkpoint 2 unlocks
      {0, 2, {}, false},          // ... once
      {0, 6, {6, 2, 7, 6, 5, 0}}, // palette 6 is the lap line: the finish
      {0, 0, {}, false}},         // the race is over
     {38768, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, 38768},
     untouched(), 1, 0, 0xFFFF, 0, {38768, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {}},
    {"kind 1, rider 2: the last-lap event, then the finish", 1, 3, 3,
     {{2, 7, {0, 0, 1, 0, 0, 0}},
      {2, 2},
      {2, 0, {1, 2, 3, 4, 2, 1}},   // 1:23.45: lap 1
      {2, 2},
      {2, 0, {2, 4, 6, 8, 0, 0}}},  // 2:46.80: lap 2 and the race
     untouched(),
     {8345, 8335, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, 16680},
     0, 1, 0, 0xFFFF, {0, 0, 0, 0, 0}, {0, 2, 4, 6, 8}, {0x0F}},
    {"kind 2: LapCount starts at 1, the twelfth crossing's slot 10 is the race-time word", 2, 1, 1,
     kind2_steps(),
     {2000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}, untouched(), 0, 0, 0, 0,
     {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {}},
};

class LapLineTest : public CommandRingTest {
 protected:
  void SetUp() override {
    CommandRingTest::SetUp();
    code(listing::race_lap_line::kListing);
    code(listing::race_event_queues::kListing);
    code(listing::sound_command_ring::kListing);
    for (unsigned d = 0; d < 10; d++) {
      rom().put16(LapMinuteTimes + 2 * d, uint16_t(6000 * d));
      rom().put16(LapTensTimes + 2 * d, uint16_t(1000 * d));
      rom().put16(LapSecondTimes + 2 * d, uint16_t(100 * d));
      rom().put16(LapTenthTimes + 2 * d, uint16_t(10 * d));
    }
    boot();
  }
  void w16(uint32_t offset, uint16_t v) {
    wram(offset) = uint8_t(v);
    wram(offset + 1) = uint8_t(v >> 8);
  }
  uint16_t r16(uint32_t offset) const { return wram16(offset); }

  static Record record(uint32_t base) {
    Record r;
    for (unsigned i = 0; i < 11; i++) r[i] = sram16(base + 2 * i);
    return r;
  }
  static void set_record(uint32_t base, const Record& r) {
    for (unsigned i = 0; i < 11; i++) sram16(base + 2 * i, r[i]);
  }

  // The race's start as the set-up leaves it.
  void race(const Script& s) {
    set_record(SaveRaceResultP1, untouched());
    set_record(SaveRaceResultP2, untouched());
    sram16(SaveRaceKind, uint16_t(0x5A00 | s.kind));
    w16(LapCount, s.laps1);
    w16(LapCount + 2u, s.laps2);
    w16(LapDisplay, s.laps1);
    w16(EventQueue2Head, 31);  // empty: the tail one step ahead of the head
    w16(EventQueue2Tail, 0);
  }
  // The state of one step: the surface, the clock, the registers.
  void at_step(const Step& st) {
    fill_ring(0);
    w16(WorkMapCell, uint16_t(st.cls << 10 | 0x0029));
    w16(RaceClockDigits, st.clock.minutes);
    w16(RaceClockDigits + 4u, st.clock.tens);
    w16(RaceClockDigits + 8u, st.clock.seconds);
    w16(RaceClockDigits + 12u, st.clock.tenths);
    w16(RaceClockDigits + 16u, st.clock.frames);
    w16(RaceLoopState, st.clock.loop);
    w16(CurRider, st.rider);
    cpu().D = 0;
    cpu().DB = 0;
    cpu().S = kStack;
    at_master(kStart);
    set_p(0x00);
    cpu().Y = st.rider;
  }

  // One step natively, then the same step in the interpreter from the same
  // state (work RAM and both records), the native end state kept.
  void step(const Step& st) {
    at_step(st);
    std::vector<uint8_t> ram(0x20000);
    for (uint32_t a = 0; a < ram.size(); a++) ram[a] = wram(a);
    const Record p1 = record(SaveRaceResultP1), p2 = record(SaveRaceResultP2);
    const uint16_t kind = sram16(SaveRaceKind);
    const auto prepare = [&] {
      for (uint32_t a = 0; a < ram.size(); a++) wram(a) = ram[a];
      set_record(SaveRaceResultP1, p1);
      set_record(SaveRaceResultP2, p2);
      sram16(SaveRaceKind, kind);
      at_step(st);
    };
    ASSERT_EQ(run(row_call(kCyk_CheckLapLine)).result, 0u);
    EXPECT_EQ(queued().size(), st.sounds ? 2u : 0u);
    std::vector<uint8_t> after(0x20000);
    for (uint32_t a = 0; a < after.size(); a++) after[a] = wram(a);
    const Record a1 = record(SaveRaceResultP1), a2 = record(SaveRaceResultP2);
    EXPECT_TRUE(alike(row_call(kCyk_CheckLapLine), prepare));
    for (uint32_t a = 0; a < after.size(); a++) wram(a) = after[a];
    set_record(SaveRaceResultP1, a1);
    set_record(SaveRaceResultP2, a2);
  }
};

TEST_F(LapLineTest, RaceScriptsLeaveTheRecordsMarksAndStates) {
  for (const Script& s : kScripts) {
    SCOPED_TRACE(s.what);
    boot();
    race(s);
    for (size_t i = 0; i < s.steps.size(); i++) {
      SCOPED_TRACE(testing::Message() << "step " << i);
      step(s.steps[i]);
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(record(SaveRaceResultP1), s.p1);
    EXPECT_EQ(record(SaveRaceResultP2), s.p2);
    EXPECT_EQ(r16(RiderRaceOver), s.over1);
    EXPECT_EQ(r16(RiderRaceOver + 2u), s.over2);
    EXPECT_EQ(r16(0x0349), s.clock1);
    EXPECT_EQ(r16(0x034B), s.clock2);
    for (unsigned k = 0; k < 5; k++) {
      EXPECT_EQ(r16(LapTimeMarks + 4 * k), s.marks1[k]) << "rider 1's mark " << k;
      EXPECT_EQ(r16(LapTimeMarks + 4 * k + 2), s.marks2[k]) << "rider 2's mark " << k;
    }
    std::vector<uint8_t> events;
    for (uint16_t i = 0; i != r16(EventQueue2Tail); i++) events.push_back(wram(EventQueue2 + i));
    EXPECT_EQ(events, s.events2);
  }
}

// The first counted crossing of a race: the clock's reading in the marks, no
// lap time, no LapLineState; the checkpoints reset; both sounds.
TEST_F(LapLineTest, TheFirstCrossingKeepsTheClockReading) {
  race(kScripts[0]);
  w16(LapLineState, 7);
  step({0, 0, {4, 3, 2, 1, 3, 1}});
  EXPECT_EQ(r16(LapTimeMarks), 7) << "hundredths: 2 x 3 + 1";
  EXPECT_EQ(r16(LapTimeMarks + 4u), 4);
  EXPECT_EQ(r16(LapTimeMarks + 8u), 3);
  EXPECT_EQ(r16(LapTimeMarks + 12u), 2);
  EXPECT_EQ(r16(LapTimeMarks + 16u), 1);
  EXPECT_EQ(r16(LapLineState), 7);
  EXPECT_EQ(r16(CheckpointState), 0);
  EXPECT_EQ(r16(CheckpointState + 4u), 1) << "checkpoint 1 expected";
  EXPECT_EQ(r16(CheckpointState + 8u), 1) << "locked";
  EXPECT_EQ(r16(LapCount), 1);
  EXPECT_EQ(r16(LapDisplayRequest), 1);
  EXPECT_EQ(record(SaveRaceResultP1), untouched());
  EXPECT_EQ(queued(), (std::vector<std::pair<uint8_t, uint8_t>>{{0x06, 0x14}, {0x02, 0x0E}}));
}

// Slots of 60000 are left out of the lap sum; any other value, 0 too, is
// taken off.
TEST_F(LapLineTest, OnlySlotsOf60000StayOutOfTheLapSum) {
  race(kScripts[0]);
  set_record(SaveRaceResultP1, {0, 500, kNotRun, 7, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun});
  w16(LapCount, 1);
  step({0, 0, {1, 0, 0, 0, 0, 0}});
  EXPECT_EQ(record(SaveRaceResultP1),
            (Record{6000 - 507, 500, kNotRun, 7, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun, 6000}));
  EXPECT_EQ(r16(RiderRaceOver), 1);
}

TEST_F(LapLineTest, TheFirstCueFollowsTheSpeed) {
  const struct {
    uint16_t velocity;
    uint8_t command;
  } rows[] = {{255, 0x06}, {256, 0x0B}, {0xFF00, 0x06}, {0xFEFF, 0x0B}, {0x8000, 0x0B}, {0x7FFF, 0x0B}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.velocity);
    boot();
    race(kScripts[0]);
    w16(CheckpointState + 4u, 1);
    w16(RiderVelX, r.velocity);
    step({0, 1});
    EXPECT_EQ(queued(), (std::vector<std::pair<uint8_t, uint8_t>>{{r.command, 0x14}, {0x02, 0x0E}}));
    EXPECT_EQ(r16(LapLineState), 120);
  }
}

TEST_F(LapLineTest, EveryRowAlikeAndResumedFromEachBlockOfACountedLap) {
  // Rider 2's second lap of a kind-1 race: the last-lap event, the digits.
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceLapLine), {.prepare = [&](const RowRun&) {
                               race(kScripts[1]);
                               set_record(SaveRaceResultP2, {4000, kNotRun, kNotRun, kNotRun, kNotRun, kNotRun,
                                                             kNotRun, kNotRun, kNotRun, kNotRun, kNotRun});
                               w16(LapCount + 2u, 2);
                               at_step({2, 0, {1, 2, 3, 4, 2, 1}});
                             }});
  EXPECT_GT(at.at("Cyk_CheckLapLine").yields, 40u);
}

}  // namespace
