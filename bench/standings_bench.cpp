// ns per call of League_CalcPointBars, native and in the interpreter on the
// same bytes: eight entries of distinct points, seven of them scaled and
// divided (Math_Div16, native on both sides of the comparison's native
// run). The other routines of the family wait for frames and buttons or
// call the league member lists and table sorts, which these doubles lack.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/league/standings.h"
#include "game/league/standings_listing.h"
#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "runtime/interp816.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);
constexpr uint16_t kPoints[8] = {1000, 731, 500, 377, 120, 33, 3, 0};
constexpr uint8_t kBars[8] = {216, 181, 152, 136, 103, 92, 88, 88};

void setup() {
  game_bench::place(g_image, listing::league_standings::kListing);
  game_bench::place(g_image, listing::math_division::kListing);
  game_bench::start_machine(g_image);
  for (int i = 0; i < 8; i++) {
    game_bench::put16(SortTable + 4 * i, uint16_t(i));
    game_bench::put16(SortTable + 4 * i + 2, kPoints[i]);
  }
}

void check(benchmark::State& state) {
  for (int i = 0; i < 8; i++)
    if (g_ram[PointBarScale + i] != kBars[i]) state.SkipWithError("the bars differ from their figures");
}

void BM_PointBarsNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    game_bench::call_frame(0x80, 0x00);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    League_CalcPointBars_FastRom_Native(&g_cpu);
  }
  check(state);
}
BENCHMARK(BM_PointBarsNative);

void BM_PointBarsInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, game_bench::interp_read, game_bench::interp_write);
  for (auto _ : state) {
    st->db = 0x80;
    st->dp = 0;
    game_bench::interpret_call(st, 0x809AB2, 0x00);
  }
  check(state);
  interp816_free(st);
}
BENCHMARK(BM_PointBarsInterpreted);

}  // namespace
