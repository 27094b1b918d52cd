// ns per two-player HUD redraw, native and in the interpreter on the same
// bytes: the heaviest call - in each view the up arrow of the last pass
// erased (three rows) and the down arrow drawn at length 3, then the 32
// cells of view 1's stunt name.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/hud_split_screen.h"
#include "game/race/hud_split_screen_listing.h"
#include "game/rom_tables.h"

namespace {

using game_bench::lorom;
using game_bench::put16;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_hud_split_screen::kListing);
  for (uint32_t n = 0; n < 0x80; n++) g_image[lorom(HudGlyphTable + n)] = uint8_t(0x40 + n);
  game_bench::start_machine(g_image);
}

void heavy_state() {
  put16(RaceParity, 1);
  for (int v = 0; v < 2; v++) {
    put16(HintArrowDrawn + 2 * v, 0xFFFE);
    put16(HudSplitShown + 2 * v, 0);
    put16(RiderProgress + 4 + 2 * v, 0);
    put16(HintArrowState + 2 * v, 3);
  }
  put16(RiderProgress, 0);
  put16(RiderProgress + 2, 0);
  put16(HudFrameCount, 0);
  put16(HudArrowPhase, 0);
  put16(StuntNameReady, 1);
  for (int i = 0; i < 16; i++) g_ram[StuntNameText + i] = uint8_t(0x90 + i);
}

void split_screen(benchmark::State& state, bool native) {
  game_bench::run_side(state, "HudSplitScreen", native, setup, [](bool n) {
    heavy_state();
    game_bench::clear_registers(0);
    game_bench::call({0x81D86E, Hud_UpdateSplitScreenNmi_Native, 0x20, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[StuntNameReady]);
}
void BM_HudSplitScreenNative(benchmark::State& state) { split_screen(state, true); }
void BM_HudSplitScreenInterpreted(benchmark::State& state) { split_screen(state, false); }
BENCHMARK(BM_HudSplitScreenNative);
BENCHMARK(BM_HudSplitScreenInterpreted);

}  // namespace
