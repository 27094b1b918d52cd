// ns per hint-arrow pass, native and in the interpreter on the same bytes:
// Race_UpdateHintArrowsLong in a lap race with rider 1 behind (its arrow
// form from a map cell $C000) and neither rider finished.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/hint_arrows.h"
#include "game/race/hint_arrows_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_hint_arrows::kListing);
  game_bench::start_machine(g_image);
  g_sram[uint32_t(SaveRaceKind) & 0x1FFF] = 1;
}

using game_bench::put16;

void pass_state() {
  put16(RiderGauge, 0xC000);
  put16(RiderGauge + 8, 12);
  put16(RiderGauge + 10, 30);
}

void hint_arrows(benchmark::State& state, bool native) {
  game_bench::run_side(state, "HintArrows", native, setup, [](bool n) {
    pass_state();
    game_bench::clear_registers(0);
    game_bench::call({0x82980D, Race_UpdateHintArrowsLong_Native, 0x00, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[HintArrowState]);
}
void BM_HintArrowsNative(benchmark::State& state) { hint_arrows(state, true); }
void BM_HintArrowsInterpreted(benchmark::State& state) { hint_arrows(state, false); }
BENCHMARK(BM_HintArrowsNative);
BENCHMARK(BM_HintArrowsInterpreted);

}  // namespace
