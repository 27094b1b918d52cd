// ns per five rows of the time-race results table, native and in the
// interpreter on the same bytes: player 1's row with a new best, player 2's
// row and the three record rows, as the table's loop runs them, from the
// first row on (EntryIndex 0, TableRowParam $0080). The palette load behind
// Results_LoadRowPalette is a stub on both paths (an RTL in the image, which
// the native side reaches through the interpreter too). Save RAM is bank
// $77 on both paths.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/league/league_progress_listing.h"
#include "game/memory_map.h"
#include "game/results/race_table.h"
#include "game/results/race_table_listing.h"
#include "game/stand_ins/race_table.h"
#include "game/stand_ins/race_table_listing.h"
#include "runtime/recomp_hw.h"

namespace {

using game_bench::lorom;
using game_bench::put16;

std::vector<uint8_t> g_image(2 << 20);

void put_save16(uint32_t a, uint16_t v) {
  game_bench::save_ram[a & 0x1FFF] = uint8_t(v);
  game_bench::save_ram[(a + 1) & 0x1FFF] = uint8_t(v >> 8);
}

void setup() {
  game_bench::place(g_image, listing::results_race_table::kListing);
  game_bench::place(g_image, listing::league_league_progress::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_race_table::kListing, kBenchRaceTableEntries);
  game_bench::start_machine(g_image);
  put16(MenuP1Profile, 3);
  put16(MenuP2Profile, 5);
  put16(CurTrack, 7);
  put_save16(SaveP1RaceTime.a, 4000);
  put_save16(SaveP2RaceTime.a, 4100);
  for (int p = 0; p < 3; p++) {
    put_save16(0x770422 + 0x64 * p + 14, uint16_t(3000 + 1000 * p));
    game_bench::save_ram[0x0550 + 0x32 * p + 7] = uint8_t(p + 1);
  }
}

// Each pass from the first row; player 1's best back above its time, so
// that every pass stores a new best.
void table_state() {
  put16(EntryIndex, 0);
  put16(TableRowParam, 0x0080);
  put_save16(SavePlayerBests.a + 2 * (50 * 3 + 7), 59999);
}

void check(benchmark::State& state) {
  if (g_ram[EntryIndex] != 20 || g_ram[TableRowParam] != 0xD0) state.SkipWithError("not five rows drawn");
}

struct Row {
  uint32_t pc24;
  RecompFunc native;
};
const Row kRows[] = {{0x80CF90, Results_RowP1_FastRom_Native},
                     {0x80CFF6, Results_RowP2_FastRom_Native},
                     {0x80D061, Results_RowRecord1_FastRom_Native},
                     {0x80D088, Results_RowRecord2_FastRom_Native},
                     {0x80D0AF, Results_RowRecord3_FastRom_Native}};

void five_rows(benchmark::State& state, bool native) {
  game_bench::run_side(state, "FiveRows", native, setup, [](bool n) {
    table_state();
    for (const Row& row : kRows) {
      g_cpu.DB = 0x80;
      g_cpu.D = 0;
      game_bench::call({row.pc24, row.native, 0x00}, n);
    }
  });
  check(state);
}
void BM_FiveRowsNative(benchmark::State& state) { five_rows(state, true); }
void BM_FiveRowsInterpreted(benchmark::State& state) { five_rows(state, false); }
BENCHMARK(BM_FiveRowsNative);
BENCHMARK(BM_FiveRowsInterpreted);

}  // namespace
