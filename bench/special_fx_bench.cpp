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
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;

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

void BM_FlipFrameNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    flip_state();
    game_bench::call_frame(0x83, 0x20);
    g_cpu.DB = 0;
    g_cpu.D = 0;
    Race_UpdateSpecialFx_FastRom_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[0x2333]);
}
BENCHMARK(BM_FlipFrameNative);

void BM_FlipFrameInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    flip_state();
    st->db = 0;
    st->dp = 0;
    game_bench::interpret_call(st, 0x83CEAD, 0x20);
  }
  benchmark::DoNotOptimize(g_ram[0x2333]);
  interp816_free(st);
}
BENCHMARK(BM_FlipFrameInterpreted);

void BM_ColorHintPassNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    hint_state();
    game_bench::call_frame(0x83, 0x20);
    g_cpu.DB = 0;
    g_cpu.D = 0;
    Race_UpdateColorHints_FastRom_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[EventQueue2]);
}
BENCHMARK(BM_ColorHintPassNative);

void BM_ColorHintPassInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    hint_state();
    st->db = 0;
    st->dp = 0;
    game_bench::interpret_call(st, 0x83CDA0, 0x20);
  }
  benchmark::DoNotOptimize(g_ram[EventQueue2]);
  interp816_free(st);
}
BENCHMARK(BM_ColorHintPassInterpreted);

}  // namespace
