// ns per call of the race special effects, native and in the interpreter on
// the same bytes:
// - a flip frame: Race_UpdateSpecialFx with kind 3 running in a one-player
//   race (the trigger test left at once, the seven other words stored 0),
//   Race_Fx3Tick in the middle of its run and Race_BuildFlipHdmaTable (224
//   line values, the two sprites mirrored);
// - a colour-hint pass: Race_UpdateColorHints with both players' timers at
//   359, eight codes queued into the event rings.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/special_fx.h"
#include "game/race/special_fx_listing.h"

namespace {


std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_event_queues::kListing);
  game_bench::place(g_image, listing::race_special_fx::kListing);
  game_bench::start_machine(g_image);
}

using game_bench::put16;

void flip_state() {
  put16(FxActive, 1);
  put16(FxKindStateOf(3), 2);
  put16(Fx3Timer & 0xFFFF, 300);
  put16(0x202A, 0x0040);
}

void hint_state() {
  for (uint16_t p : {0, 2}) {
    put16(uint16_t(ColorHintOn + p), 1);
    put16(uint16_t(ColorHintTimer + p), 359);
  }
  put16(EventQueue1Head, 0);
  put16(EventQueue1Tail, 1);
  put16(EventQueue2Head, 0);
  put16(EventQueue2Tail, 1);
}

void flip_frame(benchmark::State& state, bool native) {
  game_bench::run_side(state, "FlipFrame", native, setup, [](bool n) {
    flip_state();
    g_cpu.DB = 0;
    g_cpu.D = 0;
    game_bench::call({0x83CEAD, Race_UpdateSpecialFx_FastRom_Native, 0x20}, n);
  });
  benchmark::DoNotOptimize(g_ram[0x2333]);
}
void BM_FlipFrameNative(benchmark::State& state) { flip_frame(state, true); }
void BM_FlipFrameInterpreted(benchmark::State& state) { flip_frame(state, false); }
BENCHMARK(BM_FlipFrameNative);
BENCHMARK(BM_FlipFrameInterpreted);

void color_hints(benchmark::State& state, bool native) {
  game_bench::run_side(state, "ColorHintPass", native, setup, [](bool n) {
    hint_state();
    g_cpu.DB = 0;
    g_cpu.D = 0;
    game_bench::call({0x83CDA0, Race_UpdateColorHints_FastRom_Native, 0x20}, n);
  });
  benchmark::DoNotOptimize(g_ram[EventQueue2]);
}
void BM_ColorHintPassNative(benchmark::State& state) { color_hints(state, true); }
void BM_ColorHintPassInterpreted(benchmark::State& state) { color_hints(state, false); }
BENCHMARK(BM_ColorHintPassNative);
BENCHMARK(BM_ColorHintPassInterpreted);

}  // namespace
