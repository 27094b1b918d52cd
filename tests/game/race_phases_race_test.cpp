// The race phases and the computer riders inside whole races: the race
// cartridge (race_cartridge.h) with the game's own phases, event queues and
// script step in place of their stand-ins, pads and race words poked by the
// frame wait's script. Each race runs natively (the driver reaching the
// phases' rows through its seams) and then in the interpreter alone; the
// calls of every pass, work RAM and save RAM must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_driver.h"
#include "game/race/race_phases.h"
#include "runtime/cpu_state.h"
#include "tests/game/race_cartridge.h"

namespace {

using namespace race_cart;

constexpr uint16_t kStack = 0x01F0;

uint32_t g_phase_entries_interpreted = 0;
void note_phase(CpuState*, uint32_t) { g_phase_entries_interpreted++; }

// Work RAM below the stand-ins' cells and save RAM, as the frame wait finds
// them at the start of each pass (FNV-1a over both).
std::vector<uint64_t> g_pass_states;
void note_pass(CpuState*, uint32_t) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(g_ram, 0x1C00);
  mix(g_sram, 0x2000);
  g_pass_states.push_back(h);
}

class RacePhasesRaceTest : public RaceCartridgeTest {
 protected:
  void SetUp() override {
    phase_stand_ins_ = false;
    RaceCartridgeTest::SetUp();
  }
  // A race of sound set 0 entered as Race_Start does: `mode` is
  // SaveRaceMode (bit 3 two players, bit 1 the demo); up to `full` passes.
  void prepare(uint8_t mode, uint16_t full, const std::vector<Poke>& script) {
    widths(true, false);
    cpu().D = 0;
    cpu().DB = 0x80;
    cpu().S = kStack;
    g_memsel = 1;
    sram8(SaveRaceSoundSet, 0);
    sram8(SaveRaceMode, mode);
    sram8(SaveRaceVariant, 1);
    sram8(SaveLeagueRaceInfo, 0xFF);
    sram8(SaveRaceKind, 0);
    sram8(SaveP1RaceTime, 0x60);
    sram8(SaveP1RaceTime + 1, 0xEA);
    sram8(SaveP2RaceTime, 0x60);
    sram8(SaveP2RaceTime + 1, 0xEA);
    for (uint32_t i = 0; i < 16; i++) wram((kAckScript & 0xFFFF) + i) = 1;
    wram(kFullPasses & 0xFFFF) = uint8_t(full);
    wram((kFullPasses & 0xFFFF) + 1) = uint8_t(full >> 8);
    pokes(script);
  }
  struct Outcome {
    std::vector<uint8_t> calls, ram, sram;
    uint16_t a;
  };
  // The race natively, then in the interpreter alone: the same calls, work
  // RAM (the stand-ins' cells above $1C00 left out) and save RAM, at the
  // start of every pass and at the end. Returns the native outcome.
  Outcome race_both_ways(uint8_t mode, uint16_t full, const std::vector<Poke>& script) {
    prepare(mode, full, script);
    for (uint32_t at : {0x83E066u, 0x83E238u, 0x83E580u, 0x83E7A5u, 0x83F602u}) on_instruction(at, note_phase);
    on_instruction(0x82D4E5, note_pass);
    g_phase_entries_interpreted = 0;
    g_pass_states.clear();
    const GuestResult n = run(row_call(kRace_Main_FastRom, 3));
    const std::vector<uint64_t> native_passes = g_pass_states;
    EXPECT_EQ(n.result, 0u);
    EXPECT_EQ(g_phase_entries_interpreted, 0u) << "the phases ran natively";
    Outcome o{written(kMarkerRegister), std::vector<uint8_t>(g_ram, g_ram + 0x1C00),
              std::vector<uint8_t>(g_sram, g_sram + 0x2000), cpu().A};
    boot();
    prepare(mode, full, script);
    on_instruction(0x82D4E5, note_pass);
    g_pass_states.clear();
    const GuestResult i = run(Call{.entry24 = kRace_Main_FastRom.addr24, .frame = 3});
    EXPECT_GT(native_passes.size(), 1u);
    EXPECT_EQ(g_pass_states.size(), native_passes.size()) << "as many passes";
    for (size_t k = 0; k < std::min(native_passes.size(), g_pass_states.size()); k++)
      if (native_passes[k] != g_pass_states[k]) {
        ADD_FAILURE() << "work RAM or save RAM differs at the start of pass " << k;
        break;
      }
    EXPECT_EQ(i.result, 0u);
    EXPECT_GT(g_phase_entries_interpreted, 0u);
    EXPECT_TRUE(written(kMarkerRegister) == o.calls) << "the same calls, pass by pass";
    for (uint32_t a = 0; a < o.ram.size(); a++)
      if (o.ram[a] != g_ram[a]) {
        ADD_FAILURE() << "work RAM differs at $" << std::hex << a;
        break;
      }
    EXPECT_TRUE(std::equal(o.sram.begin(), o.sram.end(), g_sram)) << "the same save RAM";
    EXPECT_EQ(cpu().A, o.a);
    return o;
  }
  static size_t count(const std::vector<uint8_t>& calls, uint8_t marker) {
    return size_t(std::count(calls.begin(), calls.end(), marker));
  }
};

// Two riders: a short countdown, a pause by rider 1 (held, let go, Start
// again: resumed), both riders finishing, the end count to 240 and the race
// ended by the pause routine's register reset.
TEST_F(RacePhasesRaceTest, TwoRiderRacePausedResumedFinishedAndEnded) {
  const std::vector<Poke> script = {{1, RaceClock, 4},
                                    {10, RiderControlBlock + 36, 1},
                                    {12, RiderControlBlock + 36, 0},
                                    {14, RiderControlBlock + 36, 1},
                                    {15, RiderControlBlock + 36, 0},
                                    {20, RiderRaceOver, 1},
                                    {25, RiderRaceOver + 2, 1},
                                    {26, RaceEndFlag, 225}};
  const Outcome o = race_both_ways(0x08, 1000, script);
  EXPECT_EQ(o.a, 0x0001) << "ended by the register reset";
  EXPECT_EQ(o.ram[RaceEndFlag & 0xFFFF], 0xF0);
  EXPECT_EQ(count(o.calls, kResetRegisters), 1u);
  EXPECT_EQ(o.ram[0x0EE9], 0) << "resumed";
  EXPECT_EQ(count(o.calls, kPauseMenu), 0u) << "the menu is the game's own";
}

// One rider against the computer: the rival's slots over 60 passes of a
// jump zone, the rider finished at pass 30.
TEST_F(RacePhasesRaceTest, RaceWithTheRival) {
  const std::vector<Poke> script = {{1, RiderGauge + 2, 0x2000}, {5, RiderContactState + 2, 4},
                                    {5, RiderVelY + 2, 0xFFF0},  {6, RiderContactState + 2, 0},
                                    {6, RiderVelY + 2, 0x0004},  {6, RiderAnimPair + 2, 20},
                                    {30, RiderRaceOver, 1}};
  const Outcome o = race_both_ways(0x00, 60, script);
  const int16_t level = int16_t(o.ram[RivalLevel & 0xFFFF] | o.ram[(RivalLevel & 0xFFFF) + 1] << 8);
  EXPECT_EQ(o.ram[RivalTakeoffMark & 0xFFFF], level > 2    ? 60
                                              : level == 2 ? 15
                                                           : 30)
      << "the take-off's mark by the level the race start gave (" << level << ")";
}

// The attract demo: ended at its 2100th call, and by pad 1. The pad mapping
// stand-in maps nothing, so the riders leave their steering alone (hint bit
// 15) and their slots stay at rest.
TEST_F(RacePhasesRaceTest, DemoEndsAtItsLastCallAndByPad1) {
  {
    SCOPED_TRACE("the 2100th call");
    const Outcome o = race_both_ways(0x02, 1000,
                                     {{1, DemoFrameCounter, 2080},
                                      {1, RiderGauge, 0x8000},
                                      {1, RiderGauge + 2, 0x8000},
                                      {1, RiderControlBlock + 4, 1},
                                      {1, RiderControlBlock + 6, 1}});
    EXPECT_EQ(o.ram[DemoInputState & 0xFFFF], 1);
    EXPECT_EQ(o.ram[DemoFrameCounter & 0xFFFF] | o.ram[(DemoFrameCounter & 0xFFFF) + 1] << 8, 2099);
  }
  boot();
  {
    SCOPED_TRACE("pad 1");
    const Outcome o = race_both_ways(0x02, 1000,
                                     {{1, RiderGauge, 0x8000},
                                      {1, RiderGauge + 2, 0x8000},
                                      {1, RiderControlBlock + 4, 1},
                                      {1, RiderControlBlock + 6, 1},
                                      {8, RiderControlBlock + 8, 1}});
    EXPECT_EQ(o.ram[DemoInputState & 0xFFFF], 1);
    EXPECT_EQ(o.ram[DemoFrameCounter & 0xFFFF], 8);
  }
}

}  // namespace
