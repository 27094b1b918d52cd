// A whole frame of a busy synthetic game (RtlRunFrame through the beam frame
// driver, the APU brought level with the frame included): interpreted, and
// with its native routines (the ratio of the two is what native code buys). The game (tests/runtime/run_program.*) fills and sums a
// buffer of 600 words every frame, about three quarters of a frame's time,
// then waits in WAI; its NMI handler uploads part of the buffer to VRAM.
// Also one interpreted instruction and one bounce into native code alone, the
// interpreted frame with coverage capture on against off, and the lookup of
// a coverage row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/audio_lock.h"
#include "base/tier2_capture.h"

#include "runtime/beam_frame_driver.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/game_info.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/snes_setup.h"
#include "runtime/tier2_rows.h"
#include "snes/apu.h"
#include "snes/snes.h"
#include "tests/runtime/run_program.h"
#include "tests/support/asm816.h"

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
  snes_program_module_register(&run_program::builtin_module);
  if (!native) cpu_select_interpreted_program();
  for (int i = 0; i < 3; i++) RtlRunFrame(0);
}

void BM_BusyFrame(benchmark::State& state) {
  const bool native = state.range(0) != 0;
  boot(native);
  const uint64_t steps0 = g_bridge->interp_bridge_steps;
  const uint64_t apu0 = g_snes->apu->apu_clock;
  const uint64_t locks0 = audio_lock_take_count();
  for (auto _ : state) {
    g_ram[0] = 20;  // the frame counter stays clear of the game's IRQ frames
    RtlRunFrame(0);
  }
  state.counters["interpreted_per_frame"] =
      benchmark::Counter(double(g_bridge->interp_bridge_steps - steps0) / double(state.iterations()));
  // The sound unit's steps per frame: both sides must do the same sound work
  // (17088 a frame) for the comparison to hold.
  state.counters["apu_steps_per_frame"] =
      benchmark::Counter(double(g_snes->apu->apu_clock - apu0) / double(state.iterations()));
  // How often a frame takes the audio lock (the APU's catch-up, port
  // accesses, the frame boundary).
  state.counters["audio_locks_per_frame"] =
      benchmark::Counter(double(audio_lock_take_count() - locks0) / double(state.iterations()));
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

// The loop the step benchmarks in the machine run, at $7E:3000: ROM and
// work-RAM loads, stores, arithmetic and a backward branch, 256 passes with
// X counting up from 0, then `tail` ("bra $3000" starts over, "rts" leaves
// a plain run). Written into work RAM; false (the benchmark skipped) when it
// does not assemble.
bool write_step_loop(benchmark::State& state, const char* tail) {
  const Asm816Program p = asm816_assemble(std::string(" ldx #$00\n"
                                                      "loop: lda $00C000,x\n"
                                                      " sta $0200,x\n"
                                                      " clc\n"
                                                      " adc $0300,x\n"
                                                      " sta $0300,x\n"
                                                      " inx\n"
                                                      " bne loop\n ") +
                                              tail,
                                          0x7E3000);
  if (!p.ok()) {
    state.SkipWithError(p.error.c_str());
    return false;
  }
  p.write([](uint32_t addr, uint8_t v) { g_ram[addr - 0x7E0000] = v; });
  return true;
}

// The registers every run of the loop starts with: native mode, 8-bit A and
// index registers.
void start_step_loop() {
  g_cpu.S = 0x1F00;
  g_cpu.e = 0;
  g_cpu.m = g_cpu.x = 1;
  cpu_mirrors_to_p(&g_cpu);
}

// The counters since `steps0`: nanoseconds per interpreted instruction and
// instructions per run; the items are the instructions.
void count_steps(benchmark::State& state, uint64_t steps0, std::chrono::steady_clock::time_point started) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double steps = double(g_bridge->interp_bridge_steps - steps0);
  state.counters["ns_per_step"] = steps > 0 ? seconds * 1e9 / steps : 0;
  state.counters["steps_per_run"] = steps / double(state.iterations());
  state.SetItemsProcessed(int64_t(steps));
}

// The same loop's bytes in a plain run (ending in RTS, so interp_bridge_run
// returns after one round of 256 passes, 1794 instructions): the bare
// interpreter doing the work the machine's benchmark below does, so the two
// differ only in what the machine adds to a step (timing, sync, the beam,
// the APU, the quiescence check).
void BM_InterpretedStepLoop(benchmark::State& state) {
  boot(false);
  if (!write_step_loop(state, "rts")) return;
  const uint64_t steps0 = g_bridge->interp_bridge_steps;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    start_step_loop();
    interp_bridge_run(&g_cpu, 0x7E3000);
  }
  count_steps(state, steps0, started);
}
BENCHMARK(BM_InterpretedStepLoop);

// One interpreted instruction inside the machine, the way the frame drivers
// run the guest: an until-quiescent run against a deadline a quarter of a
// frame ahead, the beam, the refresh charge and the APU following the
// guest clock. The loop above, starting over at its end, never goes quiet.
// Counter: nanoseconds per interpreted instruction. With `handoff` the
// run hands off to native code where it can, with a table of entries the
// loop never reaches.
[[noreturn]] RoutineResult NeverReached(CpuState*) { std::abort(); }
const DispatchEntry kUnreachedEntries[] = {
    {0x009000, {NeverReached, NeverReached, NeverReached, NeverReached}, 0},
    {0x7E3100, {NeverReached, NeverReached, NeverReached, NeverReached}, 0},
    {0x80A000, {NeverReached, NeverReached, NeverReached, NeverReached}, 0},
    {0xC08000, {NeverReached, NeverReached, NeverReached, NeverReached}, 0},
};

void interpreted_steps_in_machine(benchmark::State& state, bool handoff) {
  boot(false);
  interp_bridge_set_native_handoff(handoff ? 1 : 0);
  if (handoff) cpu_select_program(kUnreachedEntries, 4, nullptr, 0);
  if (!write_step_loop(state, "bra $3000")) return;
  const uint64_t steps0 = g_bridge->interp_bridge_steps;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    start_step_loop();
    interp_bridge_set_master_deadline(g_cpu.master_cycles + kSnesClocksPerFrame / 4);
    interp_bridge_run_until_quiescent(&g_cpu, 0x7E3000);
    interp_bridge_set_master_deadline(0);
  }
  count_steps(state, steps0, started);
}
void BM_InterpretedStepInMachine(benchmark::State& state) { interpreted_steps_in_machine(state, false); }
BENCHMARK(BM_InterpretedStepInMachine)->Unit(benchmark::kMicrosecond);

// The same with native hand-off on (as the game runs) and a few entries
// that the loop never reaches: the hand-off's look for an entry at every
// step.
void BM_InterpretedStepInMachineHandOff(benchmark::State& state) { interpreted_steps_in_machine(state, true); }
BENCHMARK(BM_InterpretedStepInMachineHandOff)->Unit(benchmark::kMicrosecond);

// Coverage manifests and journals of these benchmarks go to one temporary
// folder, removed at exit.
char s_capture_dir[] = "/tmp/cyclovane_capture_XXXXXX";
void RemoveCaptureDir() {
  std::error_code ignored;
  std::filesystem::remove_all(s_capture_dir, ignored);
}
void UseCaptureDir() {
  static bool made = false;
  if (made) return;
  made = true;
  if (!mkdtemp(s_capture_dir)) std::abort();
  setenv("VELKOR_TIER2_MANIFEST", (s_capture_dir + std::string("/run.json")).c_str(), 1);
  std::atexit(RemoveCaptureDir);
}

// The interpreted busy frame with coverage capture off (0) and on (1).
void BM_InterpretedFrameCapture(benchmark::State& state) {
  const bool capture = state.range(0) != 0;
  UseCaptureDir();
  tier2_capture_configure(0, -1, capture ? 1 : 0);
  boot(false);
  for (auto _ : state) {
    g_ram[0] = 20;
    RtlRunFrame(0);
  }
  tier2_capture_configure(0, -1, 0);
  state.SetLabel(capture ? "capture on" : "capture off");
}
BENCHMARK(BM_InterpretedFrameCapture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Finding an existing coverage row among state.range(0) rows.
void BM_CoverageRowLookup(benchmark::State& state) {
  UseCaptureDir();
  tier2_capture_configure(0, -1, 1);
  Tier2CoverageReset();
  const uint32_t rows = uint32_t(state.range(0));
  for (uint32_t i = 0; i < rows; ++i) tier2_discover(0x808000 + i * 3, 0x80C000 + i, 3, 0, 0);
  uint32_t i = 0;
  for (auto _ : state) {
    const uint32_t k = i++ % rows;
    benchmark::DoNotOptimize(tier2_discover(0x808000 + k * 3, 0x80C000 + k, 3, 0, 0));
  }
  tier2_capture_configure(0, -1, 0);
  Tier2CoverageReset();
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CoverageRowLookup)->Arg(256)->Arg(16384);

}  // namespace
