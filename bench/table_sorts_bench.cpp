// ns per call of each table sort, native and in the interpreter on the same
// bytes: the eight-entry sorts and the sixteen-entry one over a table in
// reverse order (the work is fixed: every pass scans and exchanges), the
// table laid afresh before each call.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/util/table_sorts.h"
#include "game/util/table_sorts_listing.h"
#include "runtime/recomp_hw.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

struct Sort {
  uint32_t pc24;
  uint16_t base;
  int entries;
  RecompFunc native;
};
const Sort kSorts[3] = {
    {0x80EFBE, 0x0151, 8, Util_SortTable8Descending_FastRom_Native},
    {0x80F015, 0x0C20, 16, Util_SortTable16Descending_FastRom_Native},
    {0x80F06C, 0x0151, 8, Util_SortTable8Ascending_FastRom_Native},
};

void setup() {
  game_bench::place(g_image, listing::util_table_sorts::kListing);
  game_bench::start_machine(g_image);
}

// Keys rising with the index (largest last for the descending sorts, and
// falling for the ascending one): every pass moves an entry.
void fill(const Sort& s, bool ascending) {
  for (int i = 0; i < s.entries; i++) {
    game_bench::put16(s.base + 4u * i, uint16_t(i));
    game_bench::put16(s.base + 4u * i + 2, uint16_t(ascending ? 1000 - 10 * i : 10 * i));
  }
}

void check(benchmark::State& state, const Sort& s) {
  const uint16_t first = uint16_t(g_ram[s.base] | g_ram[s.base + 1] << 8);
  if (first != s.entries - 1) state.SkipWithError("the table was not sorted");
}

void sort(benchmark::State& state, bool native) {
  const Sort& s = kSorts[state.range(0)];
  const bool ascending = state.range(0) == 2;
  const char* pairs[3] = {"Sort/0", "Sort/1", "Sort/2"};
  game_bench::run_side(state, pairs[state.range(0)], native, setup, [&](bool n) {
    fill(s, ascending);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({s.pc24, s.native, 0x00}, n);
  });
  check(state, s);
}
void BM_SortNative(benchmark::State& state) { sort(state, true); }
void BM_SortInterpreted(benchmark::State& state) { sort(state, false); }
BENCHMARK(BM_SortNative)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_SortInterpreted)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
