// ns per call of Scores_StoreResult, native and in the interpreter on the
// same bytes, save RAM in bank $77 on both paths: league 2 at progress 4,
// both results stored, the nine checksums re-sealed (the checksum pass
// dominates both). League_Clear is left out: it spends its time in the
// standings sort, another family's routine.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/league_results.h"
#include "game/race/league_results_listing.h"
#include "game/save/checksums_listing.h"
#include "runtime/recomp_hw.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_league_results::kListing);
  game_bench::place(g_image, listing::save_checksums::kListing);
  game_bench::start_machine(g_image);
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

void store_result(benchmark::State& state, bool native) {
  game_bench::run_side(state, "StoreResult", native, setup, [](bool n) {
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    g_cpu.X = 40000;
    g_cpu.Y = 41000;
    game_bench::call({0x80F877, Scores_StoreResult_FastRom_Native, 0x00}, n);
  });
  check(state);
}
void BM_StoreResultNative(benchmark::State& state) { store_result(state, true); }
void BM_StoreResultInterpreted(benchmark::State& state) { store_result(state, false); }
BENCHMARK(BM_StoreResultNative);
BENCHMARK(BM_StoreResultInterpreted);

}  // namespace
