// ns per page of the tour record tables, native and in the interpreter on
// the same bytes: Menu_DrawTourTrackTable's first page (five tours, 75
// holder marks, each mark two text draws) from a save with every kind of
// holder. The text engine and the badge drawer are stubs on both paths (a
// return each, bench/listings/tour_tables.asm, native on the native side);
// the marker, the string copy, the track index and the tier reader run as the
// game has them. Save RAM is bank $77 on both paths.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/league/league_progress_listing.h"
#include "game/memory_map.h"
#include "game/records/tour_tables.h"
#include "game/records/tour_tables_listing.h"
#include "game/save/string_copy_listing.h"
#include "game/stand_ins/tour_tables.h"
#include "game/stand_ins/tour_tables_listing.h"
#include "runtime/recomp_hw.h"

namespace {

using game_bench::lorom;
using game_bench::put16;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::records_tour_tables::kListing);
  game_bench::place(g_image, listing::league_league_progress::kListing);
  game_bench::place(g_image, listing::save_string_copy::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_tour_tables::kListing, kBenchTourTablesEntries);
  for (uint32_t k = 0; k < 3; k++) {
    g_image[lorom(0x00EEC9 + 5 * k)] = uint8_t('1' + k);
    g_image[lorom(0x00EEC9 + 5 * k + 1)] = 0xFF;
  }
  for (uint32_t n = 0; n < 17; n++) g_image[lorom(0x00EF27 + n)] = uint8_t(n * 4);
  game_bench::start_machine(g_image);
  for (int t = 0; t < 50; t++)
    for (int r = 0; r < 3; r++) game_bench::save_ram[0x0550 + 0x32 * r + t] = uint8_t((3 * t + 5 * r) % 19);
  put16(TextPalette, 0x2400);
}

void page_state() {
  put16(TourTablePage, 0x0000);
  put16(TableRowParam, 0x1234);
  put16(CurTrack, 0x0099);
}

void check(benchmark::State& state) {
  if (g_ram[CurTrack] != 25 || g_ram[TableRowParam] != 0x34) state.SkipWithError("not a whole first page drawn");
}

void page(benchmark::State& state, bool native) {
  game_bench::run_side(state, "TourTablePage", native, setup, [](bool n) {
    page_state();
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({0x80ED07, Menu_DrawTourTrackTable_FastRom_Native, 0x20}, n);
  });
  check(state);
}
void BM_TourTablePageNative(benchmark::State& state) { page(state, true); }
void BM_TourTablePageInterpreted(benchmark::State& state) { page(state, false); }
BENCHMARK(BM_TourTablePageNative);
BENCHMARK(BM_TourTablePageInterpreted);

}  // namespace
