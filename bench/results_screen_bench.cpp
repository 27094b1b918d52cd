// ns per call of Results_ResetMarkerSpritesOnce with SaveFlags bit 8 clear
// (the thirty markers parked, the high table written, the bit set), native
// and in the interpreter on the same bytes; SaveFlags in bank $77 on both
// paths, cleared again before each call.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/results/results_screen.h"
#include "game/results/results_screen_listing.h"
#include "runtime/recomp_hw.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::results_results_screen::kListing);
  game_bench::start_machine(g_image);
}

constexpr uint16_t kFlags = 0x0742;

void check(benchmark::State& state) {
  if (!(game_bench::save_ram[kFlags + 1] & 1) || g_ram[0x0C07] != 0x55 || g_ram[0x0A00 + 4 * 29] != 1)
    state.SkipWithError("the markers were not parked");
}

void park_markers(benchmark::State& state, bool native) {
  game_bench::run_side(state, "ParkMarkers", native, setup, [](bool n) {
    game_bench::save_ram[kFlags + 1] = 0;
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({0x809805, Results_ResetMarkerSpritesOnce_FastRom_Native, 0x20}, n);
  });
  check(state);
}
void BM_ParkMarkersNative(benchmark::State& state) { park_markers(state, true); }
void BM_ParkMarkersInterpreted(benchmark::State& state) { park_markers(state, false); }
BENCHMARK(BM_ParkMarkersNative);
BENCHMARK(BM_ParkMarkersInterpreted);

}  // namespace
