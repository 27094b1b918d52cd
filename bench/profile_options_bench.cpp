// ns per call of the keep-or-reset prompt's reset outcome, native and in the
// interpreter on the same bytes: Scores_ResetPlayer clears league 5's
// 32-byte results record in save RAM (bank $77 on both paths) and runs on
// into Menu_ReturnContinue. The prompt and the profile options themselves
// spend their time in frame waits and their callees, other families'
// routines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/menu/profile_options.h"
#include "game/menu/profile_options_listing.h"
#include "runtime/recomp_hw.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::menu_profile_options::kListing);
  game_bench::start_machine(g_image);
}

void league_state() {
  std::memset(game_bench::save_ram + 0x0360, 0x5A, 32);
  g_ram[CurLeague] = 5;
  g_ram[CurLeague + 1] = 0;
}

void check(benchmark::State& state) {
  for (int i = 0; i < 32; i++)
    if (game_bench::save_ram[0x0360 + i] != 0) return state.SkipWithError("league 5's record was not cleared");
}

void reset_results(benchmark::State& state, bool native) {
  game_bench::run_side(state, "ResetLeagueResults", native, setup, [](bool n) {
    league_state();
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({0x80FC1C, Scores_ResetPlayer_FastRom_Native, 0x00}, n);
  });
  check(state);
}
void BM_ResetLeagueResultsNative(benchmark::State& state) { reset_results(state, true); }
void BM_ResetLeagueResultsInterpreted(benchmark::State& state) { reset_results(state, false); }
BENCHMARK(BM_ResetLeagueResultsNative);
BENCHMARK(BM_ResetLeagueResultsInterpreted);

}  // namespace
