// ns per pass of the race driver's frame loop, native and in the
// interpreter on the same bytes: one full pass of a one-player race (the
// loop's top after the wait at $83:CC66, the pass counters, the pause gate,
// the computer rival and the frame's updates, up to the wait of the next
// pass), with every callee a return (bench/listings/race_driver.asm, native
// on the native side). The frame wait that starts the next pass drops its
// own return address and returns from the driver: both sides end there.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/race_driver.h"
#include "game/race/race_driver_listing.h"
#include "game/stand_ins/race_driver.h"
#include "game/stand_ins/race_driver_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_race_driver::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_race_driver::kListing, kBenchRaceDriverEntries);
  game_bench::start_machine(g_image);
  // FastROM on, as the race runs (the pass selects it again at its top).
  WriteReg(0x420D, 0x01);
}

// A running one-player race: no skip, no pause, no countdown, no effects.
void pass_state() {
  g_ram[SkipPassFlag] = 0;
  g_ram[FxState] = 0;
  g_ram[RaceClock] = g_ram[RaceClock + 1] = 0;
  g_ram[0x12A9] = g_ram[0x12AA] = 0;  // DemoInputState
  g_ram[0x212C] = 0;                  // RaceFrameCounter
}

void race_pass(benchmark::State& state, bool native) {
  game_bench::run_side(state, "RacePass", native, setup, [](bool n) {
    pass_state();
    g_cpu.DB = 0x82;
    g_cpu.D = 0;
    game_bench::call({0x83CC66, Race_Main_CC66_Native, 0x20, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[RaceTick]);
}
void BM_RacePassNative(benchmark::State& state) { race_pass(state, true); }
void BM_RacePassInterpreted(benchmark::State& state) { race_pass(state, false); }
BENCHMARK(BM_RacePassNative);
BENCHMARK(BM_RacePassInterpreted);

}  // namespace
