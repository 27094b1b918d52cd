// ns per call of League_CalcPointBars, native and in the interpreter on the
// same bytes: eight entries of distinct points, seven of them scaled and
// divided (Math_Div16, native on both sides of the comparison's native
// run). The other routines of the family wait for frames and buttons or
// call the league member lists and table sorts, other families' routines.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/league/standings.h"
#include "game/league/standings_listing.h"
#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "runtime/recomp_hw.h"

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

void point_bars(benchmark::State& state, bool native) {
  game_bench::run_side(state, "PointBars", native, setup, [](bool n) {
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({0x809AB2, League_CalcPointBars_FastRom_Native, 0x00}, n);
  });
  check(state);
}
void BM_PointBarsNative(benchmark::State& state) { point_bars(state, true); }
void BM_PointBarsInterpreted(benchmark::State& state) { point_bars(state, false); }
BENCHMARK(BM_PointBarsNative);
BENCHMARK(BM_PointBarsInterpreted);

}  // namespace
