// The race driver's frame loop: the loop's top, the pass counters, the
// pause, the demo and the race end, the frame's updates and the way out.
// Each race is one call of Race_Main_FastRom on the race cartridge
// (race_cartridge.h), whose frame wait runs a poke script and ends the race
// after a set number of passes; every callee is a logging stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_driver.h"
#include "game/race/race_driver_listing.h"
#include "runtime/cpu_state.h"
#include "tests/game/race_cartridge.h"

namespace {

using namespace race_cart;

constexpr uint16_t kStack = 0x01F0;

// The calls of one pass, from its wait on, and how the driver left it.
using Markers = std::vector<uint8_t>;

// A full pass of a one-player race (no countdown, no effects) after the
// pad mapping and the computer rival.
const Markers kUpdates = {kFinish,     kSendCommand, kCyks,      kOverlayFrames, kCamera,  kHintArrows,
                          kClock,      kStuntNames,  kPhysics,   kScreenPos,     kSendCommand, kTileDma,
                          kLookFrames, kColorHints};

Markers cat(std::initializer_list<Markers> parts) {
  Markers out;
  for (const Markers& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class RaceFrameLoopTest : public RaceCartridgeTest {
 protected:
  // A one-player race of sound set 0 (a demo race when `demo`), entered as
  // Race_Start does; `full` passes run, the next one ends the race through
  // DemoInputState; the pokes and pause answers as given.
  void prepare(uint16_t full, const std::vector<Poke>& script = {}, const std::vector<uint8_t>& menu = {},
               bool demo = false) {
    widths(true, false);
    cpu().D = 0;
    cpu().DB = 0x80;
    cpu().S = kStack;
    g_memsel = 1;
    sram8(SaveRaceSoundSet, 0);
    sram8(SaveRaceMode, demo ? 0x02 : 0x00);
    sram8(SaveRaceVariant, 1);  // a demo toggles it to 0: one player, RaceFrameCounter 1
    sram8(SaveLeagueRaceInfo, 0xFF);
    sram8(SaveRaceKind, 0);
    for (uint32_t i = 0; i < 16; i++) wram((kAckScript & 0xFFFF) + i) = 1;
    wram(kFullPasses & 0xFFFF) = uint8_t(full);
    wram((kFullPasses & 0xFFFF) + 1) = uint8_t(full >> 8);
    pokes(script);
    answers(menu);
  }
  GuestResult race() { return run(row_call(kRace_Main_FastRom, 3)); }

  // Save RAM as the set-up leaves it: the sound set advanced (a word).
  static std::vector<uint8_t> after_set_up(std::vector<uint8_t> sram) {
    sram[SaveRaceSoundSet & 0x1FFF] = uint8_t(sram[SaveRaceSoundSet & 0x1FFF] + 1);
    sram[(SaveRaceSoundSet + 1) & 0x1FFF] = 0;
    return sram;
  }
  // The calls of each pass (from the register log): from one wait to the
  // next, the wait left out.
  std::vector<Markers> passes() {
    std::vector<Markers> out;
    for (uint8_t m : written(kMarkerRegister)) {
      if (m == kWaitForNmi) out.emplace_back();
      else if (!out.empty()) out.back().push_back(m);
    }
    return out;
  }
  static const Markers& markers(const Markers& pass) { return pass; }
  // The logged calls of the first pass, with their widths.
  std::vector<CallRecord> first_pass() {
    std::vector<CallRecord> out;
    bool in = false;
    for (const CallRecord& c : calls()) {
      if (c.marker == kWaitForNmi) {
        if (in) break;
        in = true;
      } else if (in) {
        out.push_back(c);
      }
    }
    return out;
  }
};

// ---------------------------------------------------------------- kinds of pass

TEST_F(RaceFrameLoopTest, EachKindOfPassCallsItsCalleesAndEndsItsWay) {
  const uint16_t kOpen = RacePauseState;
  enum End { kNextPass, kLeft };
  const struct {
    const char* what;
    std::vector<Poke> script;
    std::vector<uint8_t> menu;
    bool demo;
    Markers calls;  // pass 1's
    End end;
  } cases[] = {
      {"full", {}, {}, false, cat({{kMapPads, kCpuRival}, kUpdates}), kNextPass},
      {"skipped by 1", {{1, SkipPassFlag, 0x0001}}, {}, false, {kColorHints}, kNextPass},
      {"skipped by $80", {{1, SkipPassFlag, 0x0080}}, {}, false, {kColorHints}, kNextPass},
      {"skipped by $FF, effects on",
       {{1, SkipPassFlag, 0x00FF}, {1, FxState, 0x0001}}, {}, false, {kSpecialFx, kColorHints}, kNextPass},
      {"paused: answer 0", {{1, kOpen, 1}}, {0x00}, false, {kMapPads, kPauseMenu}, kNextPass},
      {"answer $80 goes on", {{1, kOpen, 1}}, {0x80}, false, cat({{kMapPads, kPauseMenu, kCpuRival}, kUpdates}),
       kNextPass},
      {"answer $FF goes on", {{1, kOpen, 1}}, {0xFF}, false, cat({{kMapPads, kPauseMenu, kCpuRival}, kUpdates}),
       kNextPass},
      {"answer $01 leaves", {{1, kOpen, 1}}, {0x01}, false, {kMapPads, kPauseMenu}, kLeft},
      {"answer $7F leaves", {{1, kOpen, 1}}, {0x7F}, false, {kMapPads, kPauseMenu}, kLeft},
      {"demo race, the rival after it", {{1, RaceScreenMode, 0}}, {}, true,
       cat({{kMapPads, kDemoInput, kCpuRival}, kUpdates}), kNextPass},
      {"countdown running", {{1, RaceClock, 0x0100}}, {}, false,
       cat({{kMapPads, kCpuRival, kFinish, kCountdown}, Markers(kUpdates.begin() + 1, kUpdates.end())}), kNextPass},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(1, c.script, c.menu, c.demo);
    const GuestResult r = race();
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(cpu().S, kStack) << "S back at the caller's";
    const auto p = passes();
    ASSERT_GE(p.size(), 1u);
    EXPECT_EQ(markers(p[0]), c.calls);
    EXPECT_EQ(p.size(), c.end == kLeft ? 1u : 2u);
    if (c.end == kLeft) {
      EXPECT_EQ(cpu().A & 0xFF, c.menu[0]) << "the answer";
      EXPECT_TRUE(cpu().m) << "left at $CD14 with an 8-bit A";
    } else {
      // The second pass ends the race through DemoInputState.
      EXPECT_EQ(markers(p[1]), (Markers{kMapPads, kResetRegisters}));
    }
    EXPECT_EQ(wram(SkipPassFlag), 0x00) << "cleared in every pass";
    EXPECT_EQ(written(0x4200).front(), 0x00);
    EXPECT_EQ(written(0x4200)[1], 0x81) << "NMI on once";
    std::vector<uint8_t> memsel = written(0x420D);
    memsel.erase(std::remove(memsel.begin(), memsel.end(), 0x00), memsel.end());
    EXPECT_EQ(memsel, std::vector<uint8_t>(p.size(), 0x01)) << "fast ROM in every pass";
  }
}

TEST_F(RaceFrameLoopTest, CalleesSeeTheWidthsTheirPredecessorsLeave) {
  // The camera leaving m = x = 1 and the stunt names x = 1: the hint arrows
  // and the physics are called with those; the pause's $FF answer leaves
  // x = 0 for the rival.
  prepare(1, {{1, RacePauseState, 1}, {1, RiderFramePair, 0x1234}, {1, RiderFramePair + 2, 0x5678}}, {0xFF});
  wram(kCameraX8 & 0xFFFF) = 1;
  wram(kStuntNamesX8 & 0xFFFF) = 1;
  race();
  const std::vector<CallRecord> p0 = first_pass();
  const struct {
    uint8_t marker;
    bool m8, x8;
  } expect[] = {{kMapPads, true, false},    {kPauseMenu, true, true},      {kCpuRival, true, false},
                {kFinish, false, false},    {kSendCommand, false, false},  {kCyks, false, false},
                {kOverlayFrames, false, false}, {kCamera, false, false},   {kHintArrows, true, true},
                {kClock, false, false},     {kStuntNames, false, false},   {kPhysics, false, true},
                {kScreenPos, false, false}, {kSendCommand, false, false},  {kTileDma, false, false},
                {kLookFrames, false, true}, {kColorHints, true, false}};
  ASSERT_EQ(p0.size(), std::size(expect));
  for (size_t i = 0; i < std::size(expect); i++) {
    SCOPED_TRACE(testing::Message() << "call " << i);
    EXPECT_EQ(p0[i].marker, expect[i].marker);
    EXPECT_EQ(p0[i].m8(), expect[i].m8);
    EXPECT_EQ(p0[i].x8(), expect[i].x8);
  }
  EXPECT_EQ(p0[11].a, 0x5678) << "the physics called with rider 2's frame word last loaded";
  EXPECT_EQ(wram16(RiderPoseFramePair), 0x1234);
  EXPECT_EQ(wram16(RiderPoseFramePair + 2), 0x5678);
}

// ---------------------------------------------------------------- counters

TEST_F(RaceFrameLoopTest, PassCountersStepByTheirArithmetic) {
  const struct {
    uint16_t at;
    uint8_t from, to;
  } cases[] = {
      {0x0304, 2, 0},    {0x0304, 3, 4},    {0x0304, 5, 6},    {0x0304, 0xFF, 0}, {0x0302, 0, 1},
      {0x0302, 1, 0},    {0x0302, 5, 0xFC}, {NmiRaceFlags, 29, 30}, {NmiRaceFlags, 30, 30},
      {NmiRaceFlags, 0x9D, 0x9D}, {NmiRaceFlags, 0x9E, 0x9F}, {NmiRaceFlags, 0xFF, 0x00},
      {RaceLoopParams, 0x1F, 0x00}, {RaceLoopParams + 2, 0x00, 0x1F}, {RaceTick, 0xFF, 0x00},
      {0x0300, 1, 0},    {0x0300, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "$" << std::hex << c.at << " from " << int(c.from));
    boot();
    // The high byte $A5 is never written.
    prepare(0, {{1, c.at, uint16_t(0xA500 | c.from)}});
    race();
    EXPECT_EQ(wram16(c.at), 0xA500 | c.to);
  }
}

TEST_F(RaceFrameLoopTest, AfterNUnskippedPassesTheCountersHoldTheirCounts) {
  for (uint16_t n : {2, 3, 29, 31, 33, 257}) {
    SCOPED_TRACE(testing::Message() << n << " passes");
    boot();
    // A skipped pass in between counts nothing.
    prepare(n, {{2, SkipPassFlag, 1}});
    race();
    const uint16_t counted = n;  // n + 1 passes, one of them skipped
    EXPECT_EQ(wram(0x0300), counted % 2);
    EXPECT_EQ(wram(0x0302), counted % 2);
    EXPECT_EQ(wram(0x0304), counted % 3);
    EXPECT_EQ(wram(RaceLoopParams), counted % 32);
    EXPECT_EQ(wram(RaceLoopParams + 2), (32 - counted % 32) % 32);
    EXPECT_EQ(wram(RaceTick), counted % 256);
    EXPECT_EQ(wram(NmiRaceFlags), std::min<int>(counted, 30));
  }
}

// ---------------------------------------------------------------- the pause

TEST_F(RaceFrameLoopTest, PauseGateAndReleaseTestTheirLowBytes) {
  const uint16_t kOpen = RacePauseState, kReleased = RacePauseState + 2, kOver1 = RaceTimer, kOver2 = RaceTimer + 2;
  const uint16_t kStart1 = 0x0335, kStart2 = 0x0337;
  const struct {
    const char* what;
    std::vector<Poke> script;
    bool demo;
    bool menu;                    // the pause routine called
    uint16_t open, released;      // RacePauseState's words after the pass
  } cases[] = {
      {"nothing", {}, false, false, 0, 0},
      {"a pause open", {{1, kOpen, 1}}, false, true, 1, 0},
      {"only the high byte of the pause word", {{1, kOpen, 0x0100}}, false, false, 0x0100, 0},
      {"rider 1 racing holds Start", {{1, kStart1, 1}}, false, true, 0, 0},
      {"rider 1 over holds Start", {{1, kStart1, 1}, {1, kOver1, 1}}, false, false, 0, 0},
      {"rider 1 over, rider 2 holds Start", {{1, kStart2, 1}, {1, kOver1, 1}}, false, true, 0, 0},
      {"rider 2 over holds Start", {{1, kStart2, 1}, {1, kOver2, 0xFFFF}}, false, false, 0, 0},
      {"RaceEndFlag $00F0", {{1, RaceEndFlag, 0x00F0}}, false, true, 0, 0},
      {"RaceEndFlag $01F0", {{1, RaceEndFlag, 0x01F0}}, false, true, 0, 0},
      {"RaceEndFlag $00F1", {{1, RaceEndFlag, 0x00F1}}, false, false, 0, 0},
      {"demo: Start and the race end do not pause", {{1, kStart1, 1}, {1, RaceEndFlag, 0x00F0}}, true, false, 0, 0},
      {"released, nobody holds Start: low bytes cleared", {{1, kOpen, 0xA500}, {1, kReleased, 0xB601}}, false, false,
       0xA500, 0xB600},
      {"released, rider 2 over still holds Start", {{1, kReleased, 1}, {1, kStart2, 1}, {1, kOver2, 1}}, false, false,
       0, 1},
      {"released in a demo race", {{1, kOpen, 1}, {1, kReleased, 1}}, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(1, c.script, {0x00}, c.demo);  // a scripted 0: the pass ends at the menu
    race();
    const auto p = passes();
    ASSERT_EQ(p.size(), 2u);
    const Markers got = markers(p[0]);
    EXPECT_EQ(std::count(got.begin(), got.end(), kPauseMenu), c.menu ? 1 : 0);
    EXPECT_EQ(got.size(), c.menu ? 2u : 2u + (c.demo ? 1u : 0u) + kUpdates.size());
    EXPECT_EQ(wram16(RacePauseState), c.open);
    EXPECT_EQ(wram16(RacePauseState + 2), c.released);
  }
}

TEST_F(RaceFrameLoopTest, PauseRunsPassByPassFromOpeningToLeaving) {
  const uint16_t kStart1 = 0x0335;
  // Start pressed, held, let go, pressed (on "go on"), held, let go; then
  // opened again, let go, and pressed on "leave" (the cursor moved down).
  prepare(100, {{1, kStart1, 1},
                {3, kStart1, 0},
                {4, kStart1, 1},
                {6, kStart1, 0},
                {7, kStart1, 1},
                {8, kStart1, 0},
                {9, kStart1, 1},
                {9, RacePauseState, 0xFFFF}});
  const std::vector<uint8_t> before(g_sram, g_sram + 0x2000);
  race();
  const auto p = passes();
  ASSERT_EQ(p.size(), 9u);
  const Markers paused = {kMapPads, kPauseMenu};
  for (int i : {0, 1, 2, 3, 4, 6, 7}) EXPECT_EQ(markers(p[i]), paused) << "pass " << i + 1;
  EXPECT_EQ(markers(p[5]), cat({{kMapPads, kCpuRival}, kUpdates})) << "released: the race goes on";
  EXPECT_EQ(markers(p[8]), (Markers{kMapPads, kPauseMenu, kResetRegisters})) << "left";
  // The leave choice after the countdown: rider 1's 60001 and a zero stunt
  // score, nothing else in save RAM.
  std::vector<uint8_t> expect = after_set_up(before);
  expect[SaveP1RaceTime & 0x1FFF] = 60001 & 0xFF;
  expect[(SaveP1RaceTime + 1) & 0x1FFF] = 60001 >> 8;
  expect[SaveP1StuntScore & 0x1FFF] = 0;
  expect[(SaveP1StuntScore + 1) & 0x1FFF] = 0;
  for (uint32_t i = 0; i < 0x2000; i++) EXPECT_EQ(g_sram[i], expect[i]) << std::hex << i;
  EXPECT_EQ(cpu().A, 0x0001);
  EXPECT_TRUE(cpu().m);
  EXPECT_TRUE(cpu().x);
}

std::vector<std::pair<uint16_t, uint16_t>> g_pause_seen;
void note_pause(CpuState* cpu, uint32_t) {
  const uint8_t* r = cpu->ram;
  g_pause_seen.emplace_back(uint16_t(r[0x0EE9] | r[0x0EEA] << 8), uint16_t(r[0x0EEB] | r[0x0EEC] << 8));
}

TEST_F(RaceFrameLoopTest, PauseStatesBetweenPasses) {
  // RacePauseState's two words after each of the first six passes above.
  prepare(6, {{1, 0x0335, 1}, {3, 0x0335, 0}, {4, 0x0335, 1}, {6, 0x0335, 0}});
  g_pause_seen.clear();
  on_instruction(0x82D4E5, note_pause);
  race();
  const auto& seen = g_pause_seen;
  const std::vector<std::pair<uint16_t, uint16_t>> expect = {
      {0, 0},  // before the first pass
      {1, 0},  // opened
      {1, 0},  // held
      {1, 1},  // let go
      {0, 1},  // closed on "go on"
      {0, 1},  // held: reopened and closed again at once
      {0, 0},  // let go: released by the loop
  };
  ASSERT_GE(seen.size(), expect.size());
  for (size_t i = 0; i < expect.size(); i++) EXPECT_EQ(seen[i], expect[i]) << "wait " << i;
}

// ---------------------------------------------------------------- demo and race end

TEST_F(RaceFrameLoopTest, DemoEndsInTheNextUnskippedPass) {
  const struct {
    const char* what;
    std::vector<Poke> script;
    size_t passes;  // the last one ends the race
    Markers first;
  } cases[] = {
      {"DemoInputState $0100", {{3, DemoInputState, 0x0100}}, 3,
       cat({{kMapPads, kDemoInput}, kUpdates})},
      {"a skipped pass first", {{3, DemoInputState, 0x0001}, {3, SkipPassFlag, 1}}, 4,
       cat({{kMapPads, kDemoInput}, kUpdates})},
      {"RaceScreenMode 0: the rival after the demo input", {{1, RaceScreenMode, 0}, {3, DemoInputState, 1}}, 3,
       cat({{kMapPads, kDemoInput, kCpuRival}, kUpdates})},
      {"RaceScreenMode $0100: no rival", {{1, RaceScreenMode, 0x0100}, {3, DemoInputState, 1}}, 3,
       cat({{kMapPads, kDemoInput}, kUpdates})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(100, c.script, {}, true);
    poke(RaceScreenMode, {0x01, 0x00});
    race();
    const auto p = passes();
    ASSERT_EQ(p.size(), c.passes);
    EXPECT_EQ(markers(p[0]), c.first);
    EXPECT_EQ(markers(p.back()), (Markers{kMapPads, kResetRegisters}));
    EXPECT_EQ(cpu().A, 0x0001);
    EXPECT_FALSE(cpu().m) << "left at $CCD8 with a 16-bit A";
    EXPECT_TRUE(cpu().x);
    EXPECT_EQ(cpu().S, kStack);
  }
}

TEST_F(RaceFrameLoopTest, RaceEndLeavesInTheFirstFullPassAfterTheCountReaches240) {
  const struct {
    const char* what;
    std::vector<Poke> script;
    size_t passes;
  } cases[] = {
      {"240 counting passes, then the leaving one", {}, 241},
      {"a skipped pass delays it by one", {{100, SkipPassFlag, 1}}, 242},
      {"a paused pass too", {{50, RacePauseState, 1}, {51, RacePauseState, 0}}, 242},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(1000, c.script, {}, false);
    wram(kFinishCounts & 0xFFFF) = 1;
    const std::vector<uint8_t> before(g_sram, g_sram + 0x2000);
    const GuestResult r = race();
    EXPECT_EQ(r.result, 0u);
    const auto p = passes();
    ASSERT_EQ(p.size(), c.passes);
    EXPECT_EQ(markers(p.back()), (Markers{kMapPads, kPauseMenu, kResetRegisters}));
    EXPECT_EQ(wram16(RaceEndFlag), 0x00F0);
    EXPECT_EQ(cpu().A, 0x0001);
    EXPECT_TRUE(cpu().m);
    EXPECT_TRUE(cpu().x);
    EXPECT_TRUE(cpu().flag_i);
    EXPECT_EQ(cpu().S, kStack) << "S back at the caller's";
    EXPECT_EQ(written(0x4200).back(), 0x00);
    EXPECT_EQ(written(0x2100).back(), 0x80);
    EXPECT_EQ(written(0x420C).back(), 0x00);
    EXPECT_EQ(written(0x420D).back(), 0x00);
    EXPECT_EQ(g_memsel, 0);
    const std::vector<uint8_t> expect = after_set_up(before);
    EXPECT_TRUE(std::equal(expect.begin(), expect.end(), g_sram)) << "nothing in save RAM";
  }
}

TEST_F(RaceFrameLoopTest, LeaveChoiceMarksTheLeavingRiderOnly) {
  const struct {
    const char* what;
    uint16_t start1, start2, clock;
    uint32_t time, score;  // the leaver's words
    uint16_t mark;
  } cases[] = {
      {"rider 1 after the countdown", 1, 1, 0, SaveP1RaceTime, SaveP1StuntScore, 60001},
      {"rider 2 after the countdown", 0, 1, 0, SaveP2RaceTime, SaveP2StuntScore, 60001},
      {"rider 1 in the countdown", 1, 0, 0x0100, SaveP1RaceTime, 0, 60002},
      {"rider 2 in the countdown", 0, 1, 0x0005, SaveP2RaceTime, 0, 60002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    for (uint32_t i = 0; i < 0x2000; i++) g_sram[i] = uint8_t(i * 7 + 1);
    prepare(100, {{1, RacePauseState, 0xFFFF},
                  {1, RacePauseState + 2, 1},
                  {1, 0x0335, c.start1},
                  {1, 0x0337, c.start2},
                  {1, RaceClock, c.clock}});
    const std::vector<uint8_t> before(g_sram, g_sram + 0x2000);
    race();
    std::vector<uint8_t> expect = after_set_up(before);
    expect[c.time & 0x1FFF] = uint8_t(c.mark);
    expect[(c.time + 1) & 0x1FFF] = uint8_t(c.mark >> 8);
    if (c.score) expect[c.score & 0x1FFF] = expect[(c.score + 1) & 0x1FFF] = 0;
    for (uint32_t i = 0; i < 0x2000; i++) EXPECT_EQ(g_sram[i], expect[i]) << std::hex << i;
    EXPECT_EQ(passes().size(), 1u);
    EXPECT_EQ(cpu().A, 0x0001);
  }
}

// After the pause call the live flags choose the blocks: the race-over
// answer comes back through the register reset with m = 0, x = 1 and
// $CD09-$CD0E is one block (no deadline stops at $CD0B); an answer with the
// menu's own widths (m = 1, x = 0) runs $CD09 and $CD0B apart. A held frame
// with 16-bit indexes splits $CD86 at $CD88. Deadlines a few clocks apart
// over the block (where the interpreted race gets there), each run resumed
// to the end as the unbroken race ends.
uint64_t g_block_clock = 0;
void note_block_clock(CpuState* cpu, uint32_t) {
  if (!g_block_clock) g_block_clock = cpu->master_cycles;
}

TEST_F(RaceFrameLoopTest, TheBlocksAfterAPauseCallFollowTheFlagsItReturnsWith) {
  const struct {
    const char* what;
    std::vector<Poke> script;
    std::vector<uint8_t> menu;
    uint32_t block, stops, never;  // the block; a deadline in it stops there; none stops there
  } cases[] = {
      {"race over: m = 0, x = 1", {{1, RaceEndFlag, 0x00F0}}, {}, 0x83CD09, 0x83CD0F, 0x83CD0B},
      {"answer $80: m = 1, x = 0", {{1, RacePauseState, 1}}, {0x80}, 0x83CD09, 0x83CD0B, 0},
      {"a held frame, 16-bit indexes", {{1, SkipPassFlag, 1}}, {}, 0x83CD86, 0x83CD88, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prep = [&] { prepare(1, c.script, c.menu); };
    boot();
    prep();
    const uint64_t m0 = cpu().master_cycles;
    g_block_clock = 0;
    on_instruction(c.block, note_block_clock);
    run(Call{.entry24 = kRace_Main_FastRom.addr24, .frame = 3});
    ASSERT_NE(g_block_clock, 0u) << "the interpreted race reaches the block";
    const uint64_t from = g_block_clock - m0;
    const std::set<uint32_t> at = deadlines_between(row_call(kRace_Main_FastRom, 3), prep, from, from + 60, 3);
    EXPECT_TRUE(at.count(c.stops)) << std::hex << c.stops;
    if (c.never) {
      EXPECT_FALSE(at.count(c.never)) << std::hex << c.never;
    }
  }
}

// The blocks of the frame loop with the figures their description gives
// (end 0: the listing's next label).
struct Described {
  uint16_t addr, end;  // end 0: the listing's next label
  uint32_t cycles, slow, fast;
};
constexpr Described kDescribed[] = {
    {0xCC5D, 0, 6, 40, 30},    {0xCC62, 0, 8, 38, 30},    {0xCC66, 0, 28, 188, 144}, {0xCC7C, 0, 3, 24, 18},
    {0xCC7F, 0, 8, 38, 30},    {0xCC83, 0, 16, 114, 90},  {0xCC8F, 0, 2, 16, 12},    {0xCC91, 0, 24, 158, 120},
    {0xCCA4, 0, 6, 38, 30},    {0xCCA8, 0, 58, 374, 288}, {0xCCD3, 0, 6, 30, 24},    {0xCCD6, 0, 9, 42, 36},
    {0xCCD9, 0, 10, 70, 54},   {0xCCE1, 0, 6, 40, 30},    {0xCCE6, 0, 6, 40, 30},    {0xCCEB, 0, 6, 40, 30},
    {0xCCF0, 0, 6, 40, 30},    {0xCCF5, 0, 6, 40, 30},    {0xCCFA, 0, 8, 56, 42},    {0xCD01, 0, 3, 24, 18},
    {0xCD04, 0, 3, 22, 18},    {0xCD06, 0, 6, 30, 24},    {0xCD09, 0, 3, 22, 18},    {0xCD0B, 0, 4, 32, 24},
    {0xCD0F, 0, 2, 16, 12},    {0xCD11, 0, 3, 24, 18},    {0xCD14, 0, 6, 20, 18},    {0xCD15, 0, 6, 40, 30},
    {0xCD1A, 0, 6, 40, 30},    {0xCD1F, 0, 6, 40, 30},    {0xCD24, 0, 8, 48, 36},    {0xCD2A, 0, 10, 70, 54},
    {0xCD32, 0, 6, 30, 24},    {0xCD35, 0, 7, 40, 30},    {0xCD3A, 0, 6, 30, 24},    {0xCD3D, 0, 6, 30, 24},
    {0xCD40, 0, 10, 62, 48},   {0xCD47, 0, 6, 30, 24},    {0xCD4A, 0, 8, 38, 30},    {0xCD4E, 0, 8, 38, 30},
    {0xCD52, 0, 6, 30, 24},    {0xCD55, 0, 8, 38, 30},    {0xCD59, 0, 8, 38, 30},    {0xCD5D, 0, 8, 38, 30},
    {0xCD61, 0, 8, 38, 30},    {0xCD65, 0, 31, 156, 120}, {0xCD77, 0, 8, 38, 30},    {0xCD7B, 0, 8, 38, 30},
    {0xCD7F, 0, 6, 30, 24},    {0xCD82, 0, 8, 38, 30},    {0xCD86, 0, 3, 22, 18},    {0xCD88, 0, 6, 40, 30},
    {0xCD8D, 0, 6, 30, 24},    {0xCD90, 0, 6, 30, 24},    {0xCD93, 0, 9, 62, 48},    {0xCD9A, 0, 6, 42, 36},
    {0xCD9D, 0, 3, 24, 18},
};

// ---------------------------------------------------------------- a race over frames

uint32_t g_driver_interpreted = 0;
void note_driver(CpuState*, uint32_t) { g_driver_interpreted++; }

TEST_F(RaceFrameLoopTest, FramesResumeNativelyAtTheLoopAndMatchTheInterpreter) {
  constexpr uint64_t kFrame = 357368;  // master clocks of a frame
  constexpr uint16_t kPasses = 300;
  const std::vector<Poke> script = {{1, RaceClock, 0x0003}, {4, RaceClock, 0},  {20, SkipPassFlag, 1},
                                    {40, RacePauseState, 1}, {41, RacePauseState, 0}, {60, FxState, 1},
                                    {61, SkipPassFlag, 1}};
  const auto prep = [&] { prepare(kPasses, script); };
  // Native, a frame's deadline at a time: each frame ends in the wait, which
  // the next frame's vertical blank ends.
  prep();
  wram(kSpin & 0xFFFF) = 1;
  for (const Described& d : kDescribed) on_instruction(0x830000u | d.addr, note_driver);  // every block's start
  g_driver_interpreted = 0;
  GuestResult r = run(row_call(kRace_Main_FastRom, 3, cpu().master_cycles + kFrame));
  uint32_t frames = 1, first_frame_interpreted = g_driver_interpreted;
  std::set<uint32_t> yields;
  while (r.yielded && frames < 2000) {
    yields.insert(r.resume_pc);
    wram(kNmiMark & 0xFFFF) = 1;
    r = resume(cpu().master_cycles + kFrame);
    frames++;
  }
  EXPECT_FALSE(r.yielded);
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(frames, uint32_t(kPasses) + 2) << "the set-up's frame, then a pass a frame";
  EXPECT_EQ(g_driver_interpreted, first_frame_interpreted) << "after the first frame the loop runs natively";
  for (uint32_t y : yields) EXPECT_TRUE(y >= 0x82F400 && y < 0x82FC00) << "a yield outside the wait: " << std::hex << y;
  const Markers native_calls = written(kMarkerRegister);
  // The race's work RAM, the stand-ins' cells above $1C00 left out.
  const std::vector<uint8_t> native_ram(g_ram, g_ram + 0x1C00), native_sram(g_sram, g_sram + 0x2000);
  const uint16_t native_a = cpu().A;
  const bool native_m = cpu().m, native_x = cpu().x;
  // The same race in the interpreter, unbroken.
  boot();
  prep();
  const GuestResult i = run(Call{.entry24 = kRace_Main_FastRom.addr24, .frame = 3});
  EXPECT_EQ(i.result, 0u);
  EXPECT_EQ(written(kMarkerRegister), native_calls);
  for (uint32_t a = 0; a < native_ram.size(); a++) EXPECT_EQ(native_ram[a], g_ram[a]) << std::hex << a;
  EXPECT_TRUE(std::equal(native_sram.begin(), native_sram.end(), g_sram)) << "the same save RAM";
  EXPECT_EQ(cpu().A, native_a);
  EXPECT_EQ(cpu().m, native_m);
  EXPECT_EQ(cpu().x, native_x);
}

// A pass that finds NmiSeen set at its end (the frame ran into the
// blank) runs the three NOPs instead of the taken branch over them: 5
// cycles more, 30 master clocks in fast ROM, per pass, native and
// interpreted alike.
TEST_F(RaceFrameLoopTest, APassThatRanIntoTheBlankCostsFiveCyclesMore) {
  constexpr uint16_t kPasses = 3;  // reach the test; the fourth ends the race before it
  const auto cost = [&](uint8_t late, bool native) {
    boot();
    prepare(kPasses);
    wram(kLateByte & 0xFFFF) = late;
    const GuestResult r =
        run(native ? row_call(kRace_Main_FastRom, 3) : Call{.entry24 = kRace_Main_FastRom.addr24, .frame = 3});
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(passes().size(), kPasses + 1u);
    return std::pair<uint64_t, uint64_t>{r.cycles, r.master};
  };
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "interpreted");
    const auto [cycles, master] = cost(0x00, native);
    for (const uint8_t late : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(testing::Message() << "NmiSeen $" << std::hex << int(late));
      const auto [late_cycles, late_master] = cost(late, native);
      EXPECT_EQ(late_cycles - cycles, 5u * kPasses);
      EXPECT_EQ(late_master - master, 30u * kPasses);
    }
  }
}

// Every pass selects FastROM in the middle of its first block: from slow
// ROM the block's instructions after the store are fetched fast, natively
// as in the interpreter, and so is every block after it.
TEST_F(RaceFrameLoopTest, APassThatSelectsFastRomFetchesTheRestOfItsBlockFast) {
  for (const uint8_t memsel : {0, 1}) {
    for (const uint16_t passes : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "MEMSEL " << int(memsel) << " before, " << passes << " passes");
      const auto cost = [&](bool native) {
        boot();
        prepare(passes);
        g_memsel = memsel;
        const GuestResult r =
            run(native ? row_call(kRace_Main_FastRom, 3) : Call{.entry24 = kRace_Main_FastRom.addr24, .frame = 3});
        EXPECT_EQ(r.result, 0u);
        return std::pair<uint64_t, uint64_t>{r.cycles, r.master};
      };
      EXPECT_EQ(cost(true), cost(false));
    }
  }
}

// A race whose wait never lets it end: native and interpreted, the run
// stops at the machine-time bound with a failure that says where it was,
// rather than running on.
TEST_F(RaceFrameLoopTest, ARaceThatNeverEndsStopsAtTheBound) {
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "interpreted");
    boot();
    prepare(0xFFFF);
    const uint64_t m0 = cpu().master_cycles;
    std::string why;
    try {
      run(native ? row_call(kRace_Main_FastRom, 3) : Call{.entry24 = kRace_Main_FastRom.addr24, .frame = 3});
    } catch (const std::runtime_error& e) {
      why = e.what();
    }
    EXPECT_NE(why.find("did not return within its bound"), std::string::npos) << why;
    EXPECT_NE(why.find("it was at $8"), std::string::npos) << "where the race was: " << why;
    EXPECT_GE(cpu().master_cycles - m0, kRaceBound);
    EXPECT_GT(wram16(kPass & 0xFFFF), 1000u) << "passes ran until the bound";
  }
}

// ---------------------------------------------------------------- block figures

consteval std::array<KitFigures, std::size(kDescribed)> derived() {
  std::array<KitFigures, std::size(kDescribed)> out{};
  for (size_t i = 0; i < std::size(kDescribed); i++)
    out[i] = kDescribed[i].end ? kit_listing_block(listing::race_race_driver::kListing, nullptr, 0, kDescribed[i].addr,
                                                   kDescribed[i].end)
                               : kit_listing_block(listing::race_race_driver::kListing, nullptr, 0, kDescribed[i].addr);
  return out;
}

// The blocks the live flags join after a call: $CD09 with $CD0B after a
// pause answer with m = 0, x = 1; $CD86 with $CD88 with 8-bit indexes.
TEST(RaceFrameLoopBlocks, JoinedBlocksChargeTheDescribedFigures) {
  constexpr Described kJoined[] = {{0xCD09, 0xCD0F, 7, 54, 42}, {0xCD86, 0xCD8D, 9, 62, 48}};
  constexpr KitFigures figures[] = {
      kit_listing_block(listing::race_race_driver::kListing, nullptr, 0, kJoined[0].addr, kJoined[0].end),
      kit_listing_block(listing::race_race_driver::kListing, nullptr, 0, kJoined[1].addr, kJoined[1].end)};
  for (size_t i = 0; i < std::size(kJoined); i++) {
    SCOPED_TRACE(testing::Message() << "block $" << std::hex << kJoined[i].addr);
    EXPECT_EQ(figures[i].cycles, kJoined[i].cycles);
    EXPECT_EQ(figures[i].slow, kJoined[i].slow);
    EXPECT_EQ(figures[i].fast, kJoined[i].fast);
  }
}

TEST(RaceFrameLoopBlocks, BlocksChargeTheDescribedFigures) {
  constexpr auto figures = derived();
  for (size_t i = 0; i < std::size(kDescribed); i++) {
    const Described& d = kDescribed[i];
    SCOPED_TRACE(testing::Message() << "block $" << std::hex << d.addr);
    EXPECT_EQ(figures[i].cycles, d.cycles);
    EXPECT_EQ(figures[i].slow, d.slow);
    EXPECT_EQ(figures[i].fast, d.fast);
  }
}

}  // namespace
