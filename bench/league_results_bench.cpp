// ns per call of Scores_StoreResult, native and in the interpreter on the
// same bytes, save RAM in bank $77 on both paths: league 2 at progress 4,
// both results stored, the nine checksums re-sealed (the checksum pass
// dominates both). League_Clear is left out: its standings sort is not
// native and needs the game's dispatch table, which these doubles lack.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/league_results.h"
#include "game/race/league_results_listing.h"
#include "game/save/checksums_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_league_results::kListing);
  game_bench::place(g_image, listing::save_checksums::kListing);
  game_bench::start_machine(g_image);
  game_bench::connect_lorom_save();
  game_bench::save_ram[0x0678 + 2] = 4;  // league 2 at progress 4
  g_ram[CurLeague] = 2;
  g_ram[CurLeague + 1] = 0;
}

// Words 4 and 5 of league 2 hold the results.
void check(benchmark::State& state) {
  const uint16_t first = uint16_t(game_bench::save_ram[0x0640] | game_bench::save_ram[0x0641] << 8);
  const uint16_t second = uint16_t(game_bench::save_ram[0x0642] | game_bench::save_ram[0x0643] << 8);
  if (first != 40000 || second != 41000) state.SkipWithError("the results were not stored");
}

void BM_StoreResultNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    game_bench::call_frame(0x80, 0x00);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    g_cpu.X = 40000;
    g_cpu.Y = 41000;
    Scores_StoreResult_FastRom_Native(&g_cpu);
  }
  check(state);
}
BENCHMARK(BM_StoreResultNative);

void BM_StoreResultInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, game_bench::save_read, game_bench::save_write);
  for (auto _ : state) {
    st->db = 0x80;
    st->dp = 0;
    st->x = 40000;
    st->y = 41000;
    game_bench::interpret_call(st, 0x80F877, 0x00);
  }
  check(state);
  interp816_free(st);
}
BENCHMARK(BM_StoreResultInterpreted);

}  // namespace
