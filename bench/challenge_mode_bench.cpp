// ns per pass of the challenge mode's own work, native and in the
// interpreter on the same bytes: seat 1 takes profile 3, seat 2 profile 5,
// the series set-up, the tour picker left with a cancel, seat 1 backing
// out. The callees do nothing but the picks' answers (stand-ins,
// bench/listings/challenge_mode.asm, native on the native side).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "bench/mode_bench.h"
#include "game/memory_map.h"
#include "game/modes/challenge_mode.h"
#include "game/modes/challenge_mode_listing.h"
#include "game/stand_ins/challenge_mode.h"
#include "game/stand_ins/challenge_mode_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::modes_challenge_mode::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_challenge_mode::kListing, kBenchChallengeModeEntries);
  game_bench::start_machine(g_image);
}

void challenge_mode(benchmark::State& state, bool native) {
  game_bench::run_side(state, "ChallengeMode", native, setup, [](bool n) {
    mode_bench::call_mode({0x00BF34, Mode_ChallengeRace_Native, 0x00}, n);
  });
  benchmark::DoNotOptimize(g_ram[MenuSlidFlag]);
}
void BM_ChallengeModeNative(benchmark::State& state) { challenge_mode(state, true); }
void BM_ChallengeModeInterpreted(benchmark::State& state) { challenge_mode(state, false); }
BENCHMARK(BM_ChallengeModeNative);
BENCHMARK(BM_ChallengeModeInterpreted);

}  // namespace
