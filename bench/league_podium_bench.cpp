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

void podium_cycle(benchmark::State& state, bool native) {
  game_bench::run_side(state, "PodiumCycle", native, setup, [](bool n) {
    for (int i = 0; i < kCycle; i++) {
      g_cpu.DB = 0x82;
      g_cpu.D = 0;
      game_bench::call({listing::league_podium::kLeague_AnimatePodium, League_AnimatePodium_Native, 0x10}, n);
    }
  });
  check(state);
}
void BM_PodiumCycleNative(benchmark::State& state) { podium_cycle(state, true); }
void BM_PodiumCycleInterpreted(benchmark::State& state) { podium_cycle(state, false); }
BENCHMARK(BM_PodiumCycleNative);
BENCHMARK(BM_PodiumCycleInterpreted);

}  // namespace
