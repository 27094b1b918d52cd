// ns per pass of a race mode's own work, native and in the interpreter on
// the same bytes: a profile chosen (two players: both), the set-up (the
// one-player mode clears the 50 tier results), the tour picker left with a
// cancel, the vehicle choice cancelled. The callees do nothing but the
// pickers' answers (stand-ins, bench/listings/race_modes.asm, native on the
// native side).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "bench/mode_bench.h"
#include "game/memory_map.h"
#include "game/modes/race_modes.h"
#include "game/modes/race_modes_listing.h"
#include "game/stand_ins/race_modes.h"
#include "game/stand_ins/race_modes_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::modes_race_modes::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_race_modes::kListing, kBenchRaceModesEntries);
  game_bench::start_machine(g_image);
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
