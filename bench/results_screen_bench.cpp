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
#include "runtime/interp816.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::results_results_screen::kListing);
  game_bench::start_machine(g_image);
  game_bench::connect_lorom_save();
}

constexpr uint16_t kFlags = 0x0742;

void check(benchmark::State& state) {
  if (!(game_bench::save_ram[kFlags + 1] & 1) || g_ram[0x0C07] != 0x55 || g_ram[0x0A00 + 4 * 29] != 1)
    state.SkipWithError("the markers were not parked");
}

void BM_ParkMarkersNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    game_bench::save_ram[kFlags + 1] = 0;
    game_bench::call_frame(0x80, 0x20);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    Results_ResetMarkerSpritesOnce_FastRom_Native(&g_cpu);
  }
  check(state);
}
BENCHMARK(BM_ParkMarkersNative);

void BM_ParkMarkersInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, game_bench::save_read, game_bench::save_write);
  for (auto _ : state) {
    game_bench::save_ram[kFlags + 1] = 0;
    st->db = 0x80;
    st->dp = 0;
    game_bench::interpret_call(st, 0x809805, 0x20);
  }
  check(state);
  interp816_free(st);
}
BENCHMARK(BM_ParkMarkersInterpreted);

}  // namespace
