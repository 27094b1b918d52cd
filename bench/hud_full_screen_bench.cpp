// ns per one-player HUD redraw, native and in the interpreter on the same
// bytes: the heaviest call - the up arrow of the last pass erased (three
// rows), the down arrow drawn at length 3, then the 32 cells of the stunt
// name.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/hud_full_screen.h"
#include "game/race/hud_full_screen_listing.h"
#include "game/rom_tables.h"

namespace {

using game_bench::lorom;
using game_bench::put16;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_hud_full_screen::kListing);
  for (uint32_t n = 0; n < 0x80; n++) g_image[lorom(HudCharTiles + n)] = uint8_t(0x40 + n);
  game_bench::start_machine(g_image);
}

void heavy_state() {
  put16(RaceParity, 1);
  put16(HintArrowDrawn, 0xFFFE);
  put16(HudSplitShown, 0);
  put16(RiderProgress, 0);
  put16(RiderProgress + 2, 40);
  put16(RiderProgress + 4, 0);
  put16(HintArrowState, 3);
  put16(HudFrameCount, 0);
  put16(HudArrowPhase, 0);
  put16(StuntNameReady, 1);
  for (int i = 0; i < 16; i++) g_ram[StuntNameText + i] = uint8_t(0x90 + i);
}

void full_screen(benchmark::State& state, bool native) {
  game_bench::run_side(state, "HudFullScreen", native, setup, [](bool n) {
    heavy_state();
    game_bench::clear_registers(0);
    game_bench::call({0x81E8D9, Hud_UpdateFullScreenNmi_FastRom_Native, 0x20, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[HudScoreIdle]);
}
void BM_HudFullScreenNative(benchmark::State& state) { full_screen(state, true); }
void BM_HudFullScreenInterpreted(benchmark::State& state) { full_screen(state, false); }
BENCHMARK(BM_HudFullScreenNative);
BENCHMARK(BM_HudFullScreenInterpreted);

}  // namespace
