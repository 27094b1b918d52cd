// ns per pass of the challenge mode's own work, native and in the
// interpreter on the same bytes: seat 1 takes profile 3, seat 2 profile 5,
// the series set-up, the tour picker left with a cancel, seat 1 backing
// out. The callees do nothing but the picks' answers, given alike on both
// sides by an interpreter hook at the callee's return (the callees are not
// native rows: the native side reaches them through the interpreter too).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "bench/mode_bench.h"
#include "game/memory_map.h"
#include "game/modes/challenge_mode.h"
#include "game/modes/challenge_mode_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// The callees: JSR targets return by RTS, JSL targets (bank $83) by RTL.
const uint32_t kShortCallees[] = {0x00F505, 0x00CAF3, 0x00CBB2, 0x00B115, 0x00B0EB, 0x00C3AB, 0x0098A4, 0x00F4D3,
                                  0x00A849, 0x00A81C, 0x00E53A, 0x00B735, 0x00E838, 0x00B17E, 0x009885, 0x0099A4,
                                  0x0088DD, 0x00951C, 0x0098B3, 0x009805, 0x00F4A2, 0x00FAC9, 0x0093A5, 0x00C23B,
                                  0x00C1F5, 0x00C775, 0x00F8D1, 0x00ADD4};
const uint32_t kLongCallees[] = {0x839543, 0x83952E, 0x839558, 0x839983, 0x83958C, 0x8395CA,
                                 0x839972, 0x8399C2, 0x838B51, 0x839229};

void setup() {
  game_bench::place(g_image, listing::modes_challenge_mode::kListing);
  game_bench::stub_callees(g_image, kShortCallees, kLongCallees);
  game_bench::start_machine(g_image);
  mode_bench::answer_picks();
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
