// A whole frame of a busy synthetic game (RtlRunFrame through the beam frame
// driver, the APU brought level with the frame included): interpreted, and
// with its native routines (the ratio of the two is what native code buys). The game (tests/runtime/run_program.*) fills and sums a
// buffer of 600 words every frame, about three quarters of a frame's time,
// then waits in WAI; its NMI handler uploads part of the buffer to VRAM.
// Also one interpreted instruction and one bounce into native code alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/beam_frame_driver.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/game_info.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/snes_setup.h"
#include "snes/apu.h"
#include "snes/snes.h"
#include "tests/runtime/run_program.h"

namespace {

void handoff_on() { interp_bridge_set_native_handoff(1); }

GameInfo make_game() {
  GameInfo g;
  g.id = "runbench";
  g.initialize = handoff_on;
  g.run_one_frame = snes_beam_frame_driver_run_frame;
  g.driver_reset = snes_beam_frame_driver_reset;
  return g;
}
const GameInfo kGame = make_game();

// A fresh machine with the busy game, past its boot frame.
void boot(bool native) {
  static const std::vector<uint8_t> image = run_program::build_rom(600);
  RtlRegisterGame(&kGame);
  std::fflush(stdout);
  if (!SnesInit(image.data(), image.size())) std::abort();
  snes_beam_frame_driver_reset();
  snes_program_module_reset_registry();
  if (!native) cpu_select_interpreted_program();
  for (int i = 0; i < 3; i++) RtlRunFrame(0);
}

void BM_BusyFrame(benchmark::State& state) {
  const bool native = state.range(0) != 0;
  boot(native);
  const uint64_t steps0 = g_interp_bridge_steps;
  const uint64_t apu0 = g_snes->apu->apu_clock;
  for (auto _ : state) {
    g_ram[0] = 20;  // the frame counter stays clear of the game's IRQ frames
    RtlRunFrame(0);
  }
  state.counters["interpreted_per_frame"] =
      benchmark::Counter(double(g_interp_bridge_steps - steps0) / double(state.iterations()));
  // The sound unit's steps per frame: both sides must do the same sound work
  // (17088 a frame) for the comparison to hold.
  state.counters["apu_steps_per_frame"] =
      benchmark::Counter(double(g_snes->apu->apu_clock - apu0) / double(state.iterations()));
  state.SetLabel(native ? "native routines" : "interpreter only");
}
BENCHMARK(BM_BusyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One interpreted instruction: a NOP loop run as a plain run of 1000 steps.
void BM_InterpretedStep(benchmark::State& state) {
  boot(false);
  // $7E:3000: 999 NOPs and an RTS, returning past the run's exit S.
  for (int i = 0; i < 999; i++) g_ram[0x3000 + i] = 0xEA;
  g_ram[0x3000 + 999] = 0x60;
  for (auto _ : state) {
    g_cpu.S = 0x1F00;
    interp_bridge_run(&g_cpu, 0x7E3000);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_InterpretedStep);

}  // namespace
