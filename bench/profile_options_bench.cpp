// ns per call of the keep-or-reset prompt's reset outcome, native and in the
// interpreter on the same bytes: Scores_ResetPlayer clears league 5's
// 32-byte results record in save RAM (bank $77 on both paths) and runs on
// into Menu_ReturnContinue. The prompt and the profile options themselves
// spend their time in frame waits and their callees, which need the game's
// dispatch table; these doubles lack it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/menu/profile_options.h"
#include "game/menu/profile_options_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

// The game's code comes whole, the interrupt entries with it; their IRQ
// entry's hand-over to the interpreter is the one fallback the kit's doubles
// leave out, and nothing here reaches it.
RoutineResult interp_tier_dispatch_interrupt(CpuState*, uint32_t) { return 0; }

namespace {

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::menu_profile_options::kListing);
  game_bench::start_machine(g_image);
  game_bench::connect_lorom_save();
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

void BM_ResetLeagueResultsNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    league_state();
    game_bench::call_frame(0x80, 0x00);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    Scores_ResetPlayer_FastRom_Native(&g_cpu);
  }
  check(state);
}
BENCHMARK(BM_ResetLeagueResultsNative);

void BM_ResetLeagueResultsInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, game_bench::save_read, game_bench::save_write);
  for (auto _ : state) {
    league_state();
    st->db = 0x80;
    st->dp = 0;
    game_bench::interpret_call(st, 0x80FC1C, 0x00);
  }
  check(state);
  interp816_free(st);
}
BENCHMARK(BM_ResetLeagueResultsInterpreted);

}  // namespace
