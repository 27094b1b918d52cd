// ns per 96 calls of League_AnimatePodium - one whole cycle of the three
// podium riders, every fourth call the third rider's loan of slot 2 with its
// twelve streamer words moved - native and in the interpreter on the same
// bytes (m = 0, x = 1, DB $82).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/league/podium.h"
#include "game/league/podium_listing.h"
#include "game/memory_map.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);
constexpr int kCycle = 96;

void setup() {
  game_bench::place(g_image, listing::league_podium::kListing);
  game_bench::start_machine(g_image);
  // The frames League_InitPodiumSprites starts the riders on.
  game_bench::put16(RiderFramePair.o, 0x0A45);
  game_bench::put16(RiderFramePair.o + 2u, 0x0A4D);
  game_bench::put16(PodiumTileWord.o, 0x0A55);
  game_bench::put16(PodiumSavedFrame.o, 0x0A45);
}

// A whole cycle brings every frame word back where it started.
void check(benchmark::State& state) {
  if (g_ram[PodiumPhase.o] != 0 || g_ram[PodiumTileWord.o] != 0x55) state.SkipWithError("the cycle did not close");
}

void BM_PodiumCycleNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    for (int i = 0; i < kCycle; i++) {
      game_bench::call_frame(0x82, 0x10);
      g_cpu.DB = 0x82;
      g_cpu.D = 0;
      League_AnimatePodium_Native(&g_cpu);
    }
  }
  check(state);
}
BENCHMARK(BM_PodiumCycleNative);

void BM_PodiumCycleInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, game_bench::interp_read, game_bench::interp_write);
  for (auto _ : state) {
    for (int i = 0; i < kCycle; i++) {
      st->db = 0x82;
      st->dp = 0;
      game_bench::interpret_call(st, listing::league_podium::kLeague_AnimatePodium, 0x10);
    }
  }
  check(state);
  interp816_free(st);
}
BENCHMARK(BM_PodiumCycleInterpreted);

}  // namespace
