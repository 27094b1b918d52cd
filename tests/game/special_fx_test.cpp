// The race special effects and the colour hints: the scheduler over a table
// of request and run states, the trigger test over its edge cases, the
// backdrop fade's level runs, the ticks call by call over whole runs, the
// flip table, the colour hints over a race's calls; the game's own event
// rings and sound command ring take the events and the cues. Every row of
// the family runs natively against the interpreter with a yield at every
// block.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/special_fx.h"
#include "game/race/special_fx_listing.h"
#include "game/rom_tables.h"
#include "game/sound/command_ring_listing.h"
#include "tests/game/command_ring_fixture.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;

// The synthetic flicker pattern: entry i is nonzero for i in kPatternOn.
constexpr uint8_t pattern_byte(unsigned i) { return (i % 3 == 0 || i == 59) ? uint8_t(0x10 + i) : 0; }
// The fade targets for surface values 0-6 (value 7 reads the routine's
// first byte, SEP = $E2).
constexpr std::array<uint8_t, 7> kTargets = {31, 0, 16, 12, 10, 1, 40};

class SpecialFxTest : public CommandRingTest {
 protected:
  void SetUp() override {
    CommandRingTest::SetUp();
    code(listing::race_special_fx::kListing);
    code(listing::race_event_queues::kListing);
    code(listing::sound_command_ring::kListing);
    for (unsigned i = 0; i < 60; i++) rom().put8(FxFlickerPattern + i, pattern_byte(i));
    rom().put8(FxFlickerPattern + 60, 0x77);  // fetched with entry 59, ignored
    for (unsigned v = 0; v < kTargets.size(); v++) rom().put8(BackdropFadeTargets + v, kTargets[v]);
    boot();
    race();
  }

  void w16(uint32_t offset, uint16_t v) {
    wram(offset) = uint8_t(v);
    wram(offset + 1) = uint8_t(v >> 8);
  }
  uint16_t r16(uint32_t offset) const { return wram16(offset); }

  // A race's start: the race RAM clear, empty event rings and sound ring.
  void race(bool two_players = false) {
    for (uint32_t a = 0x0200; a <= 0x178C; a++) wram(a) = 0;
    for (uint32_t a = 0x2044; a <= 0x26BF; a++) wram(a) = 0;
    empty_rings();
    fill_ring(0);
    sram16(SaveRaceMode, two_players ? 0x0008 : 0x0000);
  }
  void empty_rings() {
    w16(EventQueue1Head, 0);
    w16(EventQueue1Tail, 1);
    w16(EventQueue2Head, 0);
    w16(EventQueue2Tail, 1);
  }
  // The codes waiting in a ring, oldest first.
  std::vector<uint8_t> events(int ring) {
    const uint32_t base = ring == 1 ? EventQueue1 : EventQueue2;
    const uint16_t head = r16(ring == 1 ? EventQueue1Head : EventQueue2Head);
    const uint16_t tail = r16(ring == 1 ? EventQueue1Tail : EventQueue2Tail);
    std::vector<uint8_t> v;
    for (uint16_t i = (head + 1) & 31; i != tail; i = (i + 1) & 31) v.push_back(wram(base + i));
    return v;
  }
  void regs(bool m8, bool x8) {
    cpu().D = 0;
    cpu().DB = 0;
    cpu().S = kStack;
    at_master(kStart);
    widths(m8, x8);
  }

  // One call natively (its state kept), and the same call in the
  // interpreter from the same state must end alike.
  void call(const RoutineVariants& row, bool m8 = false, bool x8 = false, bool check = true) {
    std::vector<uint8_t> ram(0x20000);
    for (uint32_t a = 0; a < ram.size(); a++) ram[a] = wram(a);
    std::vector<uint16_t> save(0x1000);
    for (uint32_t a = 0; a < save.size(); a++) save[a] = sram16(0x770000 + 2 * a);
    const auto prepare = [&] {
      for (uint32_t a = 0; a < ram.size(); a++) wram(a) = ram[a];
      for (uint32_t a = 0; a < save.size(); a++) sram16(0x770000 + 2 * a, save[a]);
      regs(m8, x8);
    };
    if (check) {
      EXPECT_TRUE(alike(row_call(row), prepare)) << std::hex << row.addr24;
      prepare();
    } else {
      regs(m8, x8);
    }
    ASSERT_EQ(run(row_call(row)).result, 0u);
  }
};

// ---------------------------------------------------------------- the scheduler

struct SchedRow {
  const char* what;
  std::array<uint16_t, 8> words;  // FxKindState before the call
  bool two_players;
  uint16_t fade_on;
  int runs;                  // the kind whose tick runs (-1: none)
  uint8_t front;             // the event pushed (0: none)
  uint16_t name;             // HudPendingName after ($5A5A kept)
  bool sound;                // $021F queued
};

const SchedRow kSched[] = {
    {"kind 0 requested", {1, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0, 0x1F, 0x1F, true},
    {"kind 1 requested: no name", {0, 1, 0, 0, 0, 0, 0, 0}, false, 0, 1, 0x1C, 0x5A5A, true},
    {"kind 2 requested", {0, 0, 1, 0, 0, 0, 0, 0}, false, 0, 2, 0x1E, 0x1E, true},
    {"kind 3 requested, one player", {0, 0, 0, 1, 0, 0, 0, 0}, false, 0, 3, 0x1B, 0x1B, true},
    {"kind 3 requested, two players", {0, 0, 0, 1, 0, 0, 0, 0}, true, 0, 3, 0x24, 0x24, true},
    {"kind 4 requested", {0, 0, 0, 0, 1, 0, 0, 0}, false, 0, 4, 0x20, 0x20, true},
    {"kind 5 requested", {0, 0, 0, 0, 0, 1, 0, 0}, false, 0, 5, 0x1D, 0x1D, true},
    {"kind 6 requested", {0, 0, 0, 0, 0, 0, 1, 0}, false, 0, 6, 0x21, 0x21, true},
    {"kind 7 requested", {0, 0, 0, 0, 0, 0, 0, 1}, false, 0, 7, 0x22, 0x22, true},
    {"kinds 4 and 0 requested: 0 first in the order", {1, 0, 0, 0, 1, 0, 0, 0}, false, 0, 0, 0x1F, 0x1F, true},
    {"kinds 7 and 3: 3 first", {0, 0, 0, 1, 0, 0, 0, 1}, false, 0, 3, 0x1B, 0x1B, true},
    {"kind 6 running (2): no announce", {0, 0, 0, 0, 0, 0, 2, 0}, false, 0, 6, 0, 0x5A5A, false},
    {"kind 5 running, kind 4 requested: 5 first", {0, 0, 0, 0, 1, 2, 0, 0}, false, 0, 5, 0, 0x5A5A, false},
    {"none", {0, 0, 0, 0, 0, 0, 0, 0}, false, 0, -1, 0, 0x5A5A, false},
    {"a fade frame freezes every kind", {1, 2, 1, 2, 1, 2, 1, 2}, false, 1, -1, 0, 0x5A5A, false},
};

TEST_F(SpecialFxTest, SchedulerAnnouncesAndRunsTheFirstKindInItsOrder) {
  // What shows that kind k's tick ran: its countdown taken from 0 to 599 (the
  // stutter's first reload for kind 1).
  const uint32_t timers[8] = {Fx0Timer, FxStutterPeriod, Fx2Timer, Fx3Timer & 0x1FFFF,
                              Fx4Timer, Fx5Timer,        Fx6Timer, Fx7Timer};
  for (const SchedRow& s : kSched) {
    for (bool x8 : {false, true}) {
      SCOPED_TRACE(std::string(s.what) + (x8 ? ", x = 1" : ", x = 0"));
      race(s.two_players);
      for (unsigned k = 0; k < 8; k++) w16(FxKindStateOf(k), s.words[k]);
      w16(BackdropFadeOn, s.fade_on);
      w16(HudPendingName, 0x5A5A);
      w16(FxActive, 1);  // no trigger: an effect is pending
      wram(BackdropFadeLevel) = 20;
      wram(SurfaceFxValue) = 0;
      call(kRace_UpdateSpecialFx, true, x8);
      if (HasFatalFailure()) return;
      for (unsigned k = 0; k < 8; k++) {
        const uint16_t want = s.fade_on ? s.words[k] : int(k) == s.runs ? 2 : 0;
        if (k == 1) {
          EXPECT_EQ(wram(timers[k]), s.runs == 1 ? 1 : 0) << "the stutter's first reload";
        } else {
          EXPECT_EQ(r16(timers[k]), int(k) == s.runs ? 599 : 0) << "kind " << k << "'s tick";
        }
        EXPECT_EQ(r16(FxKindStateOf(k)), want) << "kind " << k;
      }
      EXPECT_EQ(events(1), s.front ? std::vector<uint8_t>{s.front} : std::vector<uint8_t>{});
      EXPECT_EQ(events(2), s.front && s.two_players ? std::vector<uint8_t>{s.front} : std::vector<uint8_t>{});
      EXPECT_EQ(r16(HudPendingName), s.name);
      EXPECT_EQ(queued(), s.sound ? (std::vector<std::pair<uint8_t, uint8_t>>{{0x02, 0x1F}})
                                  : (std::vector<std::pair<uint8_t, uint8_t>>{}));
      if (s.fade_on) {
        EXPECT_EQ(wram(BackdropFadeLevel), 22) << "the fade ran instead";
      } else {
        EXPECT_EQ(wram(BackdropFadeLevel), 20);
      }
    }
  }
}

// ---------------------------------------------------------------- the trigger

struct TrigRow {
  const char* what;
  uint16_t active, over1, over2, primed, count1, count2;
  int16_t dx, dy;     // rider 2 against rider 1 (at $0123, $0400)
  uint16_t hit;       // FxTriggerHit after
  uint16_t primed_after;
  bool requested;     // kind 3 ($0123 AND 7) requested
  bool boxes;         // the scratch words written
};

const TrigRow kTrig[] = {
    {"an effect active while the riders overlap", 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, false, false},
    {"rider 1's race over", 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, false, false},
    {"rider 2's race over, progress not read", 0, 0, 1, 0, 9, 0, 0, 0, 0, 0, false, false},
    {"counts 5 and 4: not primed", 0, 0, 0, 0, 5, 4, 0, 0, 0, 0, false, false},
    {"counts 4 and 5: not primed", 0, 0, 0, 0, 4, 5, 0, 0, 0, 0, false, false},
    {"counts 7 and 7: not primed", 0, 0, 0, 0, 7, 7, 0, 0, 0, 0, false, false},
    {"counts 6 and 4: primed, contact in the same call", 0, 0, 0, 0, 6, 4, 0, 0, 1, 1, true, true},
    {"counts 4 and 6: primed, contact in the same call", 0, 0, 0, 0, 4, 6, 0, 0, 1, 1, true, true},
    {"counts 4 and 6, apart: primed, no contact", 0, 0, 0, 0, 4, 6, 100, 0, 0, 1, false, true},
    {"primed, equal counts, overlapping", 0, 0, 0, 1, 3, 3, 5, -7, 1, 1, true, true},
    {"X + 31", 0, 0, 0, 1, 0, 0, 31, 0, 1, 1, true, true},
    {"X + 32", 0, 0, 0, 1, 0, 0, 32, 0, 0, 1, false, true},
    {"X - 32", 0, 0, 0, 1, 0, 0, -32, 0, 1, 1, true, true},
    {"X - 33", 0, 0, 0, 1, 0, 0, -33, 0, 0, 1, false, true},
    {"Y + 39", 0, 0, 0, 1, 0, 0, 0, 39, 1, 1, true, true},
    {"Y + 40", 0, 0, 0, 1, 0, 0, 0, 40, 0, 1, false, true},
    {"Y - 40", 0, 0, 0, 1, 0, 0, 0, -40, 1, 1, true, true},
    {"Y - 41", 0, 0, 0, 1, 0, 0, 0, -41, 0, 1, false, true},
};

TEST_F(SpecialFxTest, TriggerRequestsKindOfRiderOnesPositionOnContact) {
  for (const TrigRow& t : kTrig) {
    SCOPED_TRACE(t.what);
    race();
    w16(FxTriggerHit, 7);
    w16(FxActive, t.active);
    w16(RiderRaceOver, t.over1);
    w16(RiderRaceOver + 2u, t.over2);
    w16(FxTriggerPrimed, t.primed);
    w16(0x0FC3, t.count1);
    w16(0x0FC5, t.count2);
    w16(RiderPosX, 0x0123);
    w16(RiderPosY, 0x0400);
    w16(RiderPosX + 2u, uint16_t(0x0123 + t.dx));
    w16(RiderPosY + 2u, uint16_t(0x0400 + t.dy));
    for (uint32_t a = 0; a < 16; a++) wram(a) = 0xA5;
    call(kRace_CheckFxTrigger);
    if (HasFatalFailure()) return;
    EXPECT_EQ(r16(FxTriggerHit), t.hit);
    EXPECT_EQ(r16(FxTriggerPrimed), t.primed_after);
    for (unsigned k = 0; k < 8; k++) EXPECT_EQ(r16(FxKindStateOf(k)), k == 3 && t.requested ? 1 : 0) << k;
    EXPECT_EQ(r16(FxActive), t.requested ? 1 : t.active);
    if (t.boxes) {
      const uint16_t x2 = uint16_t(0x0123 + t.dx), y2 = uint16_t(0x0400 + t.dy);
      const std::array<uint16_t, 8> want = {0x012B, 0x014B, 0x0400, 0x0428, uint16_t(x2 + 8), uint16_t(x2 + 40),
                                            y2, uint16_t(y2 + 40)};
      for (unsigned i = 0; i < 8; i++) EXPECT_EQ(r16(2 * i), want[i]) << "DP $" << 2 * i;
    } else {
      for (uint32_t a = 0; a < 16; a++) EXPECT_EQ(wram(a), 0xA5) << "scratch byte " << a;
    }
  }
}

// ---------------------------------------------------------------- the backdrop fade

TEST_F(SpecialFxTest, BackdropFadeStepsAQuarterOfTheWayAndBuildsTheColour) {
  const struct {
    const char* what;
    uint8_t from, value;
    std::vector<uint8_t> levels;
  } runs[] = {
      {"0 to 31", 0, 0, {7, 13, 17, 20, 22, 24, 25, 26, 27, 28, 29, 30, 31}},
      {"31 to 0", 31, 1, {24, 18, 14, 11, 9, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"0 to 16", 0, 2, {4, 7, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"10 to 12", 10, 3, {11, 12}},
      {"12 to 10", 12, 4, {11, 10}},
      {"0 to 1", 0, 5, {1}},
      {"0 to 40, above 31", 0, 6, {10, 17, 22, 26, 29, 31, 33, 34, 35, 36, 37, 38, 39, 40}},
      // Value 7 reads the routine's first byte, SEP ($E2): bit 7 of $E2 - 0
      // is set, so the level falls, $1E / 4 = 7 below 0, then on toward $E2.
      {"value 7: the routine's first byte as the target", 0, 7, {0xF9, 0xF4}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    race();
    wram(BackdropFadeLevel) = r.from;
    wram(SurfaceFxValue) = r.value;
    std::vector<uint8_t> seen;
    const size_t calls = r.value == 7 ? r.levels.size() : r.levels.size() + 1;
    for (size_t i = 0; i < calls; i++) {
      wram(RaceSpriteAttr98) = 0x31;
      wram(RaceSpriteAttr99) = 0x3F;
      call(kRace_UpdateBackdropFade, false, false, i < 3);
      if (HasFatalFailure()) return;
      const uint8_t level = wram(BackdropFadeLevel);
      EXPECT_EQ(r16(BackdropFadeColor), 0x780F | (level & 31) << 5);
      EXPECT_EQ(wram(RaceSpriteAttr98), 0x3F);
      EXPECT_EQ(wram(RaceSpriteAttr99), 0x31);
      EXPECT_EQ(cpu().P & 0x30, 0x10) << "16-bit A, 8-bit X and Y";
      if (i < r.levels.size()) {
        seen.push_back(level);
      } else {
        EXPECT_EQ(level, r.levels.back()) << "the target holds";
      }
    }
    EXPECT_EQ(seen, r.levels);
  }
  // The three colours the Part names.
  for (const auto& [level, colour] : {std::pair<uint8_t, uint16_t>{0, 0x780F}, {16, 0x7A0F}, {31, 0x7BEF}}) {
    rom().put8(BackdropFadeTargets + 1, level);
    boot();
    race();
    wram(BackdropFadeLevel) = level;
    wram(SurfaceFxValue) = 1;
    call(kRace_UpdateBackdropFade);
    EXPECT_EQ(r16(BackdropFadeColor), colour);
  }
}

TEST_F(SpecialFxTest, BackdropFadeInATwoPlayerRaceOnlyRequestsKindFour) {
  race(true);
  wram(BackdropFadeLevel) = 3;
  w16(BackdropFadeColor, 0x1234);
  wram(RaceSpriteAttr98) = 0x31;
  wram(RaceSpriteAttr99) = 0x3F;
  w16(FxKindStateOf(4), 0x0200);
  for (uint32_t a = 0; a < 4; a++) wram(a) = 0xA5;
  call(kRace_UpdateBackdropFade);
  EXPECT_EQ(r16(FxKindStateOf(4)), 0x0201);
  EXPECT_EQ(wram(BackdropFadeLevel), 3);
  EXPECT_EQ(r16(BackdropFadeColor), 0x1234);
  EXPECT_EQ(wram(RaceSpriteAttr98), 0x31);
  EXPECT_EQ(wram(RaceSpriteAttr99), 0x3F);
  for (uint32_t a = 0; a < 4; a++) EXPECT_EQ(wram(a), 0xA5);
  EXPECT_EQ(cpu().P & 0x30, 0x30) << "8-bit A, X and Y";
}

// ---------------------------------------------------------------- the ticks

// A whole run of a kind from the scheduler's first call: the scheduler
// announces and calls the tick, then calls it every frame until it ends.
TEST_F(SpecialFxTest, StutterHoldsGrowThenShrinkOver330Ticks) {
  race();
  w16(FxKindStateOf(1), 2);
  w16(FxActive, 1);
  unsigned skips = 0, reloads = 0;
  std::vector<uint8_t> periods;
  for (unsigned t = 1; t <= 330; t++) {
    call(kRace_Fx1Tick, false, false, t <= 3 || t == 210 || t >= 329);
    if (HasFatalFailure()) return;
    if (wram(PadMapSkip)) {
      skips++;
      wram(PadMapSkip) = 0;  // the driver clears it
    } else {
      reloads++;
      periods.push_back(wram(FxStutterPeriod));
    }
    if (t == 1) {
      EXPECT_EQ(wram(FxKindEndedOf(1)), 0) << "the first tick sets no end mark";
    }
    if (t == 2) {
      EXPECT_EQ(wram(FxKindEndedOf(1)), 1) << "the hold to 0 sets the end mark";
    }
    if (t < 330) {
      EXPECT_EQ(r16(FxKindStateOf(1)), 2) << t;
    }
    EXPECT_EQ(cpu().P & 0x30, 0x20) << "8-bit A, 16-bit X and Y";
  }
  EXPECT_EQ(skips, 300u);
  EXPECT_EQ(reloads, 30u);
  std::vector<uint8_t> want;
  for (uint8_t p = 1; p <= 20; p++) want.push_back(p);
  for (uint8_t p = 18; p >= 2; p -= 2) want.push_back(p);
  want.push_back(0);
  EXPECT_EQ(periods, want);
  EXPECT_EQ(wram(FxStutterFalling), 0);
  EXPECT_EQ(wram(FxStutterDelay), 0);
  EXPECT_EQ(r16(FxKindStateOf(1)), 0);
  EXPECT_EQ(r16(FxActive), 0);
  EXPECT_EQ(wram(FxKindEndedOf(1)), 1);
  EXPECT_EQ(events(1), std::vector<uint8_t>{}) << "no end event";
}

struct CountdownKind {
  unsigned kind;
  const RoutineVariants* row;
  uint32_t timer;  // a work-RAM offset
};

TEST_F(SpecialFxTest, CountdownTicksEndOnTheir600thCall) {
  const CountdownKind kinds[] = {{0, &kRace_Fx0Tick, Fx0Timer},      {2, &kRace_Fx2Tick, Fx2Timer},
                                 {3, &kRace_Fx3Tick, Fx3Timer & 0x1FFFF}, {4, &kRace_Fx4Tick, Fx4Timer},
                                 {5, &kRace_Fx5Tick, Fx5Timer},      {6, &kRace_Fx6Tick, Fx6Timer},
                                 {7, &kRace_Fx7Tick, Fx7Timer}};
  for (const CountdownKind& c : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    race(true);  // two players: kind 3 builds no table; both rings get the end
    w16(FxKindStateOf(c.kind), 2);
    w16(FxActive, 1);
    for (uint32_t a = FxHudTiles; a < FxHudTiles + 0x22u; a++) wram(a) = 0x11;
    unsigned skips = 0;
    for (unsigned t = 1; t <= 600; t++) {
      call(*c.row, false, false, t == 1 || t >= 599);
      if (HasFatalFailure()) return;
      if (t == 1) {
        EXPECT_EQ(r16(c.timer), 599);
      }
      if (t == 599) {
        EXPECT_EQ(r16(c.timer), 1);
        EXPECT_EQ(r16(FxKindStateOf(c.kind)), 2);
        EXPECT_EQ(r16(FxActive), 1);
        EXPECT_EQ(r16(FxKindEndedOf(c.kind)), 0);
        EXPECT_EQ(r16(HudPendingName), 0);
      }
      if (c.kind == 5 && wram(PadMapSkip)) {
        skips++;
        EXPECT_EQ(wram(PadMapSkip + 1u), 0) << "a word store";
        wram(PadMapSkip) = 0;
      }
    }
    EXPECT_EQ(r16(c.timer), 0);
    EXPECT_EQ(r16(FxKindStateOf(c.kind)), 0);
    EXPECT_EQ(r16(FxActive), 0);
    EXPECT_EQ(r16(FxKindEndedOf(c.kind)), 1);
    EXPECT_EQ(r16(HudPendingName), 0x23);
    EXPECT_EQ(events(1), std::vector<uint8_t>{0x23});
    EXPECT_EQ(events(2), std::vector<uint8_t>{0x23});
    for (uint32_t a = FxHudTiles; a < FxHudTiles + 0x22u; a++)
      EXPECT_EQ(wram(a), a == 0x1293 || a >= 0x12A4 ? 0x11 : 0x80) << std::hex << a;
    if (c.kind == 5) {
      EXPECT_EQ(skips, 450u) << "the ending tick's included";
    }
    if (c.kind == 4) {
      EXPECT_EQ(r16(NmiLayerHide), 0);
    }
    if (c.kind == 6) {
      EXPECT_EQ(r16(NmiMosaicOn), 0);
    }
  }
}

// The ending tick's stores to the effect words, with the event push (the
// JSL, noted with A) and the tables' blanking (the JSR), in the order the
// interpreter makes them on the listing's bytes; the native run ends alike.
std::vector<std::pair<uint16_t, uint16_t>> s_stores;
uint8_t fx_byte(uint32_t addr) {
  const KitListing& l = listing::race_special_fx::kListing;
  for (uint32_t i = 0; i < l.segment_count; i++) {
    const uint32_t o = l.segments[i].origin & 0xFFFF;
    if (addr >= o && addr < o + l.segments[i].size) return l.segments[i].bytes[addr - o];
  }
  return 0;
}
void note_fx_store(CpuState* cpu, uint32_t pc24) {
  const uint16_t pc = uint16_t(pc24);
  const uint8_t op = fx_byte(pc);
  const uint16_t operand = uint16_t(fx_byte(pc + 1u) | fx_byte(pc + 2u) << 8);
  s_stores.emplace_back(operand, op == 0x20 ? 0 : uint16_t(cpu->A));
}

TEST_F(SpecialFxTest, EndingTicksStoreInTheirKindsOrder) {
  const KitListing& l = listing::race_special_fx::kListing;
  for (uint32_t i = 0; i < l.op_count; i++) {
    const uint16_t a = l.ops[i].addr;
    const uint8_t op = fx_byte(a);
    // The countdown ticks, $D26E up to the stutter's tick.
    if (a >= 0xD26E && a < 0xD514 && (op == 0x8D || op == 0x8F || op == 0x22 || op == 0x20)) {
      on_instruction(0x030000 | a, note_fx_store);
      on_instruction(0x830000 | a, note_fx_store);
    }
  }
  boot();
  using Stores = std::vector<std::pair<uint16_t, uint16_t>>;
  const std::pair<uint16_t, uint16_t> push{0xC572, 0x0023}, clear{0xD259, 0};
  const struct {
    unsigned kind;
    const RoutineVariants *row, *fast_row;
    uint32_t timer;
    Stores want;
  } kinds[] = {
      {0, &kRace_Fx0Tick, &kRace_Fx0Tick_FastRom, Fx0Timer,
       {{0x1331, 1}, {0x12A5, 0x23}, push, clear, {0x131D, 0}, {0x1319, 0}, {0x0551, 0}}},
      {2, &kRace_Fx2Tick, &kRace_Fx2Tick_FastRom, Fx2Timer,
       {{0x1333, 1}, {0x12A5, 0x23}, push, clear, {0x1321, 0}, {0x1319, 0}, {0x12AD, 0}}},
      // The flip off at the top; entry 0 of the pattern is nonzero, so the
      // ending tick flips once more (two players: no table).
      {3, &kRace_Fx3Tick, &kRace_Fx3Tick_FastRom, Fx3Timer & 0x1FFFF,
       {{0x2054, 0}, {0x1339, 1}, {0x12A5, 0x23}, push, clear, {0x1323, 0}, {0x1319, 0}, {0x2052, 0}, {0x2054, 1}}},
      // The layer hidden at the top, the zeros before the name and the push.
      {4, &kRace_Fx4Tick, &kRace_Fx4Tick_FastRom, Fx4Timer,
       {{0x0557, 1}, {0x132F, 1}, {0x1325, 0}, {0x0557, 0}, {0x0555, 0}, {0x1319, 0}, {0x12A5, 0x23}, push, clear}},
      // The stored count 0 has its low bits clear: the skip request too.
      {5, &kRace_Fx5Tick, &kRace_Fx5Tick_FastRom, Fx5Timer,
       {{0x1335, 1}, {0x12A5, 0x23}, push, clear, {0x1327, 0}, {0x1319, 0}, {0x12AB, 0}, {0x1281, 1}}},
      // The mosaic on at the top, off with the zeros, and off again at
      // pattern entry 0 (nonzero).
      {6, &kRace_Fx6Tick, &kRace_Fx6Tick_FastRom, Fx6Timer,
       {{0x0559, 1}, {0x132D, 1}, {0x12A5, 0x23}, push, clear, {0x1329, 0}, {0x0559, 0}, {0x1319, 0}, {0x055B, 0},
        {0x0559, 0}}},
      // The zeros between the name and the push, FxActive first.
      {7, &kRace_Fx7Tick, &kRace_Fx7Tick_FastRom, Fx7Timer,
       {{0x133B, 1}, {0x12A5, 0x23}, {0x1319, 0}, {0x132B, 0}, {0x12C3, 0}, push, clear}},
  };
  for (const auto& k : kinds) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << k.kind << (fast ? ", bank $83" : ", bank $03"));
      const RoutineVariants& row = fast ? *k.fast_row : *k.row;
      const auto prepare = [&] {
        race(true);
        g_memsel = fast;
        w16(k.timer, 1);
        w16(FxKindStateOf(k.kind), 2);
        w16(FxActive, 1);
        regs(false, false);
      };
      EXPECT_TRUE(alike(row_call(row), prepare));
      prepare();
      s_stores.clear();
      ASSERT_EQ(run({row.addr24, nullptr}).result, 0u);
      EXPECT_EQ(s_stores, k.want);
      EXPECT_EQ(events(1), std::vector<uint8_t>{0x23});
      EXPECT_EQ(r16(FxKindStateOf(k.kind)), 0);
    }
  }
}

// A countdown left by a run cut short goes on from where it stood.
TEST_F(SpecialFxTest, ACutShortCountdownResumes) {
  race();
  w16(Fx2Timer, 37);
  w16(FxKindStateOf(2), 2);
  call(kRace_Fx2Tick);
  EXPECT_EQ(r16(Fx2Timer), 36);
  // The scheduler zeroes kind 2's word while kind 3 runs; the countdown and
  // kind 4's NMI word stand.
  w16(Fx4Timer, 300);
  w16(NmiLayerHide, 1);
  w16(FxKindStateOf(4), 2);
  w16(FxKindStateOf(3), 2);
  w16(FxActive, 1);
  call(kRace_UpdateSpecialFx, true, false);
  EXPECT_EQ(r16(FxKindStateOf(4)), 0);
  EXPECT_EQ(r16(Fx4Timer), 300);
  EXPECT_EQ(r16(NmiLayerHide), 1);
}

// Kinds 3, 4 and 6 at the flicker's edges: the countdown before the call,
// the pattern entry that decides, and the sense.
TEST_F(SpecialFxTest, FlickerReadsThePatternInBothSenses) {
  const struct {
    uint16_t before;
    int index;     // -1: no pattern read, always on
    bool in;       // the flicker-in sense (on when nonzero for 4 and 6)
  } rows[] = {{0, 59, true}, {541, 0, true}, {542, 1, true}, {540, -1, true}, {61, -1, true},
              {60, 59, false}, {59, 58, false}, {58, 57, false}, {2, 1, false}};
  for (const auto& r : rows) {
    for (unsigned kind : {3u, 4u, 6u}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", countdown " << r.before);
      race();
      const bool nonzero = r.index >= 0 && pattern_byte(unsigned(r.index)) != 0;
      const bool effect_on = r.index < 0 || (r.in ? nonzero : !nonzero);
      if (kind == 3) {
        w16(Fx3Timer & 0x1FFFF, r.before);
        call(kRace_Fx3Tick);
        // Kind 3's sense is the reverse of 4 and 6 at both ends.
        const bool flip = r.index < 0 || (r.in ? !nonzero : nonzero);
        EXPECT_EQ(r16(FlipOn & 0x1FFFF), flip ? 1 : 0);
        EXPECT_EQ(r16(FlipBufferSelect & 0x1FFFF), flip ? 1 : 0) << "one player: the table built";
      } else {
        w16(kind == 4 ? Fx4Timer : Fx6Timer, r.before);
        call(kind == 4 ? kRace_Fx4Tick : kRace_Fx6Tick);
        EXPECT_EQ(r16(kind == 4 ? NmiLayerHide : NmiMosaicOn), effect_on ? 1 : 0);
      }
      if (HasFatalFailure()) return;
    }
  }
}

// The ending tick of kind 3 with entry 0 nonzero flips once more; kind 6's
// reads entry 0 and stays off whatever it holds.
TEST_F(SpecialFxTest, EndingTicksOfTheFlickerKinds) {
  for (uint8_t entry0 : {0x00, 0x5C}) {
    SCOPED_TRACE(int(entry0));
    rom().put8(FxFlickerPattern, entry0);
    boot();
    race();
    w16(Fx3Timer & 0x1FFFF, 1);
    w16(FxKindStateOf(3), 2);
    w16(FxActive, 1);
    call(kRace_Fx3Tick);
    EXPECT_EQ(r16(FxKindStateOf(3)), 0);
    EXPECT_EQ(r16(FlipOn & 0x1FFFF), entry0 ? 1 : 0);
    EXPECT_EQ(r16(FlipBufferSelect & 0x1FFFF), entry0 ? 1 : 0);
    race();
    w16(Fx6Timer, 1);
    w16(FxKindStateOf(6), 2);
    call(kRace_Fx6Tick);
    EXPECT_EQ(r16(NmiMosaicOn), 0);
    EXPECT_EQ(r16(Fx6Timer), 0);
  }
}

// ---------------------------------------------------------------- the flip table

TEST_F(SpecialFxTest, FlipTableHalvesAlternateAndHoldTheMirroredLines) {
  for (uint16_t s : {uint16_t(0x0000), uint16_t(0xFF00), uint16_t(0x1234)}) {
    SCOPED_TRACE(s);
    race();
    for (uint32_t a = 0x2332; a <= 0x26BD; a++) wram(a) = uint8_t(a * 7);
    w16(0x202A, s);
    const uint8_t ys[2] = {0x00, 0xC0};
    wram(0x150A) = ys[0];
    wram(0x150E) = ys[1];
    wram(RaceSpriteAttr98) = 0x26;
    wram(RaceSpriteAttr99) = 0xA8;
    for (unsigned n = 0; n < 3; n++) {
      std::vector<uint8_t> before(0x38E);
      for (uint32_t i = 0; i < before.size(); i++) before[i] = wram(0x2332 + i);
      call(kRace_BuildFlipHdmaTable, false, false, n == 0);
      if (HasFatalFailure()) return;
      const unsigned half = (n & 1) ? 0 : 1;
      EXPECT_EQ(r16(FlipBufferSelect & 0x1FFFF), half);
      const uint32_t b = 0x2332 + 454 * half, other = 0x2332 + 454 * (1 - half);
      EXPECT_EQ(wram(b), 0xFF);
      EXPECT_EQ(wram(b + 255), 0xFF);
      for (unsigned k = 0; k < 224; k++) {
        const uint32_t at = k < 127 ? b + 1 + 2 * k : b + 256 + 2 * (k - 127);
        EXPECT_EQ(r16(at), uint16_t(s + 0x02DF - 2 * k)) << "line " << k;
      }
      for (uint32_t i = 450; i < 454; i++) EXPECT_EQ(wram(b + i), before[b - 0x2332 + i]) << "never written";
      for (uint32_t i = 0; i < 454; i++) EXPECT_EQ(wram(other + i), before[other - 0x2332 + i]) << "other half";
      EXPECT_EQ(cpu().P & 0x30, 0x20) << "8-bit A, 16-bit X and Y";
    }
    if (s == 0) {
      EXPECT_EQ(r16(0x2332 + 454 + 448), 0x0121) << "line 223";
      EXPECT_EQ(r16(0x2332 + 454 + 1), 0x02DF) << "line 0";
    }
    if (s == 0xFF00) {
      EXPECT_EQ(r16(0x2332 + 454 + 448), 0x0021);
      EXPECT_EQ(r16(0x2332 + 454 + 1), 0x01DF);
    }
    // Three mirrorings: $00 -> $A0 -> $00 -> $A0; $C0 -> $E0 -> $C0 -> $E0.
    EXPECT_EQ(wram(0x150A), 0xA0);
    EXPECT_EQ(wram(0x150E), 0xE0);
    EXPECT_EQ(wram(RaceSpriteAttr98), 0xA6);
    EXPECT_EQ(wram(RaceSpriteAttr99), 0xA8);
    EXPECT_EQ(wram(0), uint8_t(0xC0 + 0x40)) << "entry 99's Y before the last call, + $40";
    EXPECT_EQ(wram(1), uint8_t((s + 0x0121 + 194) >> 8));
  }
}

// ---------------------------------------------------------------- the colour hints

TEST_F(SpecialFxTest, ColourHintsQueueAGroupEvery360Calls) {
  race();
  wram(ColorHintOn) = 1;
  wram(ColorHintOn + 2u) = 1;
  w16(ColorHintBit, 1 << 3);
  w16(ColorHintBit + 2u, 1 << 12);
  w16(ColorHintTimer, 30);
  sram16(SaveColorHints, 0x0100);
  std::vector<std::pair<unsigned, std::vector<uint8_t>>> got1, got2;
  const bool widths[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (unsigned n = 1; n <= 2850; n++) {
    const bool check = n == 1 || n == 330 || n == 360;
    call(kRace_UpdateColorHints, widths[n & 3][0], widths[n & 3][1], check);
    if (HasFatalFailure()) return;
    if (!events(1).empty()) got1.push_back({n, events(1)});
    if (!events(2).empty()) got2.push_back({n, events(2)});
    empty_rings();
    EXPECT_EQ(cpu().P & 0x30, 0x00);
  }
  ASSERT_GE(got1.size(), 8u);
  EXPECT_EQ(got1[0], (std::pair<unsigned, std::vector<uint8_t>>{330, {0x2C, 0x2D, 0x2E, 0x2F}}));
  EXPECT_EQ(got1[1], (std::pair<unsigned, std::vector<uint8_t>>{690, {0x30, 0x31, 0x32, 0x33}}));
  EXPECT_EQ(got1[7], (std::pair<unsigned, std::vector<uint8_t>>{2850, {0x28, 0x29, 0x2A, 0x2B}}));
  EXPECT_EQ(got1.size(), 8u);
  ASSERT_GE(got2.size(), 2u);
  EXPECT_EQ(got2[0], (std::pair<unsigned, std::vector<uint8_t>>{360, {0x2C, 0x2D, 0x2E, 0x2F}}));
  EXPECT_EQ(got2[1], (std::pair<unsigned, std::vector<uint8_t>>{720, {0x30, 0x31, 0x32, 0x33}}));
  EXPECT_EQ(sram16(SaveColorHints), 0x0100) << "nothing recorded while the hints run";
}

TEST_F(SpecialFxTest, ColourHintsRecordTheProfileOnceTheHintsAreOff) {
  const struct {
    const char* what;
    uint8_t on1;
    uint16_t bit1, bit2;
    uint16_t demo;
    uint16_t saved, want;
  } rows[] = {
      {"player 1's stunt ended the hints", 0, 1 << 3, 1 << 12, 0, 0x0100, 0x1108},
      {"a demo race records nothing", 0, 1 << 3, 1 << 12, 0x0001, 0x0100, 0x0100},
      {"a demo race's second byte counts too", 0, 1 << 3, 0, 0x0100, 0x0000, 0x0000},
      {"no profiles: ORs 0", 0, 0, 0, 0, 0x0042, 0x0042},
      {"player 1 still hinted: only player 2's bit", 1, 1 << 3, 1 << 12, 0, 0x0000, 0x1000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    race();
    wram(ColorHintOn) = r.on1;
    w16(ColorHintBit, r.bit1);
    w16(ColorHintBit + 2u, r.bit2);
    w16(DemoRaceNumber & 0x1FFFF, r.demo);
    sram16(SaveColorHints, r.saved);
    w16(ColorHintOn + 2u, 0);
    call(kRace_UpdateColorHints, true, true);
    EXPECT_EQ(sram16(SaveColorHints), r.want);
    EXPECT_EQ(r16(ColorHintOn), r.on1);
    EXPECT_EQ(r16(ColorHintTimer), r.on1 ? 1 : 0);
  }
  // A stunt queued while the hints run switches them off; the next call
  // records the bit and no more groups come.
  race();
  sram16(SaveColorHints, 0);
  wram(ColorHintOn) = 1;
  w16(ColorHintBit, 1 << 5);
  w16(ColorHintTimer, 359);
  call(kRace_UpdateColorHints);
  EXPECT_EQ(events(1).size(), 4u);
  empty_rings();
  wram(ColorHintOn) = 0;  // as the event queue leaves it after a stunt code
  call(kRace_UpdateColorHints);
  EXPECT_EQ(sram16(SaveColorHints), 1 << 5);
  w16(ColorHintTimer, 359);
  call(kRace_UpdateColorHints);
  EXPECT_TRUE(events(1).empty());
}

// ---------------------------------------------------------------- native against the interpreter

TEST_F(SpecialFxTest, EveryRowAlikeAndResumedFromEachBlock) {
  rom().put8(FxFlickerPattern + 59, 0);  // kind 3's first call a flip frame
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceSpecialFx), {.prepare = [&](const RowRun& r) {
    race();
    g_memsel = r.row.addr24 >> 23;
    const std::string_view body = r.row.body;
    if (body == "Race_UpdateSpecialFx") {
      // Contact in the call that primes the trigger: kind 3, its announce,
      // its first tick and a flip frame's table.
      w16(0x0FC3, 6);
      w16(RiderPosX, 0x0123);
      w16(RiderPosX + 2u, 0x0130);
      w16(RiderPosY, 0x0400);
      w16(RiderPosY + 2u, 0x0410);
    } else if (body == "Race_CheckFxTrigger") {
      w16(FxTriggerPrimed, 1);
      w16(RiderPosX, 0x0125);
      w16(RiderPosX + 2u, 0x0140);
    } else if (body == "Race_UpdateBackdropFade") {
      wram(SurfaceFxValue) = 1;
      wram(BackdropFadeLevel) = 31;
    } else if (body == "Race_UpdateColorHints") {
      wram(ColorHintOn) = 1;
      w16(ColorHintTimer, 359);
      w16(ColorHintBit + 2u, 4);
    } else if (body == "Race_Fx1Tick") {
      wram(FxStutterFalling) = 1;
      wram(FxStutterPeriod) = 2;
    } else if (body == "Race_Fx3Tick") {
      w16(Fx3Timer & 0x1FFFF, 100);
    } else {
      // The countdown ticks' ending call.
      for (uint32_t t : {uint32_t(Fx0Timer), uint32_t(Fx2Timer), uint32_t(Fx4Timer), uint32_t(Fx5Timer),
                         uint32_t(Fx6Timer), uint32_t(Fx7Timer)})
        w16(t, 1);
    }
    regs(r.m8, r.x8);
  }});
  EXPECT_GT(at.at("Race_UpdateSpecialFx").yields, 20u);
  EXPECT_GT(at.at("Race_UpdateSpecialFx_FastRom").yields, 20u);
}

}  // namespace
