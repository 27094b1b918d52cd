// ns per pass of the race driver's frame loop, native and in the
// interpreter on the same bytes: one full pass of a one-player race (the
// loop's top after the wait at $83:CC66, the pass counters, the pause gate,
// the computer rival and the frame's updates, up to the wait of the next
// pass), with every callee a return (through the kit's fallback double in
// the native run, an RTS or RTL in the image for the interpreter).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/race_driver.h"
#include "game/race/race_driver_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

constexpr uint32_t kLongCallees[] = {0x82D4E5, 0x82AA6A, 0x828035, 0x8289B5, 0x81A52B, 0x82980D,
                                     0x81C697, 0x81BEB3, 0x818D14, 0x82ACA1, 0x828337};
constexpr uint32_t kNearCallees[] = {0x83F940, 0x83F602, 0x83E238, 0x83E066, 0x83E7A5,
                                     0x83E580, 0x83EC46, 0x83F0BB, 0x83CEAD, 0x83CDA0};

void setup() {
  game_bench::place(g_image, listing::race_race_driver::kListing);
  game_bench::stub_callees(g_image, kNearCallees, kLongCallees);
  game_bench::start_machine(g_image);
  // Every callee returns at once; the wait at the top of the next pass
  // ends the run.
  kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) -> RoutineResult {
    g_cpu.S = uint16_t(g_cpu.S + c.hrv);
    return (c.target & 0xFFFF) == 0xD4E5 ? 1 : 0;
  };
}

// A running one-player race: no skip, no pause, no countdown, no effects.
void pass_state() {
  g_ram[SkipPassFlag] = 0;
  g_ram[FxState] = 0;
  g_ram[RaceClock] = g_ram[RaceClock + 1] = 0;
  g_ram[0x12A9] = g_ram[0x12AA] = 0;  // DemoInputState
  g_ram[0x212C] = 0;                  // RaceFrameCounter
}

void BM_RacePassNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    pass_state();
    game_bench::call_frame(0x83, 0x20, 3);
    g_cpu.DB = 0x82;
    g_cpu.D = 0;
    Race_Main_CC66_Native(&g_cpu);
    state.counters["calls"] = double(kit_doubles::tier_calls().size());
    kit_doubles::reg_log().clear();
    kit_doubles::tier_calls().clear();
  }
  benchmark::DoNotOptimize(g_ram[RaceTick]);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_RacePassNative);

void BM_RacePassInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    pass_state();
    st->e = 0;
    st->sp = game_bench::push_return(3);
    st->db = 0x82;
    st->dp = 0;
    st->pb = 0x83;
    st->pc = 0xCC66;
    interp816_setFlags(st, 0x20);
    do interp816_runOpcode(st);
    while (!(st->pb == 0x83 && st->pc == 0xCC62));
  }
  benchmark::DoNotOptimize(g_ram[RaceTick]);
  interp816_free(st);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_RacePassInterpreted);

}  // namespace
