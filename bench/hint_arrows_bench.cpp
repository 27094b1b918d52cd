// ns per hint-arrow pass, native and in the interpreter on the same bytes:
// Race_UpdateHintArrowsLong in a lap race with rider 1 behind (its arrow
// form from a map cell $C000) and neither rider finished.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/hint_arrows.h"
#include "game/race/hint_arrows_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_hint_arrows::kListing);
  g_image[lorom(SaveRaceKind) % g_image.size()] = 1;  // both buses here find bank $77 in the image, wrapped
  game_bench::start_machine(g_image);
}

using game_bench::put16;

void pass_state() {
  put16(RiderGauge, 0xC000);
  put16(RiderGauge + 8, 12);
  put16(RiderGauge + 10, 30);
}

void BM_HintArrowsNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    pass_state();
    game_bench::call_frame(0x82, 0x00, 3);
    g_cpu.DB = 0;
    g_cpu.D = 0;
    Race_UpdateHintArrowsLong_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[HintArrowState]);
}
BENCHMARK(BM_HintArrowsNative);

void BM_HintArrowsInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    pass_state();
    st->db = 0;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x82980D, 0x00, 3);
  }
  benchmark::DoNotOptimize(g_ram[HintArrowState]);
  interp816_free(st);
}
BENCHMARK(BM_HintArrowsInterpreted);

}  // namespace
