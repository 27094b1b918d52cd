// ns per pass of a race mode's own work, native and in the interpreter on
// the same bytes: a profile chosen (two players: both), the set-up (the
// one-player mode clears the 50 tier results), the tour picker left with a
// cancel, the vehicle choice cancelled. The callees do nothing but the
// pickers' answers, given alike on both sides by an interpreter hook at the
// callee's return (the callees are not native rows: the native side reaches
// them through the interpreter too).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "bench/mode_bench.h"
#include "game/memory_map.h"
#include "game/modes/race_modes.h"
#include "game/modes/race_modes_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// The callees: JSR targets return by RTS, JSL targets (bank $83) by RTL.
const uint32_t kShortCallees[] = {0x00F505, 0x00CAF3, 0x00B115, 0x0098A4, 0x00F4D3, 0x00A849, 0x00A81C, 0x00E53A,
                                  0x00B735, 0x00E838, 0x00B17E, 0x009885, 0x0099A4, 0x0088DD, 0x00951C, 0x0098B3,
                                  0x009805, 0x00F4A2, 0x00C775, 0x00C3AB, 0x00CBB2, 0x00ADD4};
const uint32_t kLongCallees[] = {0x839543, 0x839EB4, 0x838957, 0x839972, 0x83879A, 0x839558, 0x83952E};

void setup() {
  game_bench::place(g_image, listing::modes_race_modes::kListing);
  game_bench::stub_callees(g_image, kShortCallees, kLongCallees);
  game_bench::start_machine(g_image);
  mode_bench::answer_picks();
}

void mode(benchmark::State& state, const char* pair, const game_bench::Entry& e, bool native) {
  game_bench::run_side(state, pair, native, setup, [&](bool n) {
    mode_bench::call_mode(e, n);
  });
  benchmark::DoNotOptimize(g_ram[MenuSlidFlag]);
}

const game_bench::Entry kOnePlayer{0x00BB87, Mode_OnePlayerRace_Native, 0x00};
const game_bench::Entry kTwoPlayer{0x00BCAA, Mode_TwoPlayerRace_Native, 0x00};
void BM_OnePlayerModeNative(benchmark::State& state) { mode(state, "OnePlayerMode", kOnePlayer, true); }
BENCHMARK(BM_OnePlayerModeNative);
void BM_OnePlayerModeInterpreted(benchmark::State& state) { mode(state, "OnePlayerMode", kOnePlayer, false); }
BENCHMARK(BM_OnePlayerModeInterpreted);
void BM_TwoPlayerModeNative(benchmark::State& state) { mode(state, "TwoPlayerMode", kTwoPlayer, true); }
BENCHMARK(BM_TwoPlayerModeNative);
void BM_TwoPlayerModeInterpreted(benchmark::State& state) { mode(state, "TwoPlayerMode", kTwoPlayer, false); }
BENCHMARK(BM_TwoPlayerModeInterpreted);

}  // namespace
