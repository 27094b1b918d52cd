// ns per whole build of the rider rotation tables, native and in the
// interpreter on the same bytes: Rider_BuildRotationTablesLong over
// synthetic source tables, three passes of 63 entries, 1512 calls of the
// fixed-point multiply; and a build taken up after a yield in its first
// step (at $81:9C96, after the step's first product: the bank-$01 copy
// through the mirror, which hands over inside its body, entered as the
// game's resume enters the row), 1511 calls. The native build calls
// the native multiply through the dispatch table; the interpreted build
// interprets both.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/math/multiply.h"
#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/race/rotation_tables.h"
#include "game/race/rotation_tables_listing.h"
#include "game/rom_tables.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_rotation_tables::kListing);
  game_bench::place(g_image, listing::math_multiply::kListing);
  uint32_t h = 12345;
  for (uint32_t i = 0; i < 128; i++) {
    h = h * 1664525u + 1013904223u;
    g_image[lorom(RotSourceS + i)] = uint8_t(i % 2 ? h >> 24 : (h >> 24) % 3);  // whole parts 0-2, any fraction
  }
  game_bench::start_machine(g_image);
}

void build(benchmark::State& state, bool native) {
  game_bench::run_side(state, "Build", native, setup, [](bool n) {
    game_bench::clear_registers(0);
    game_bench::call({0x8199D6, Rider_BuildRotationTablesLong_FastRom_Native, 0x20, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[RotationTable2.o]);
}
void BM_BuildNative(benchmark::State& state) { build(state, true); }
void BM_BuildInterpreted(benchmark::State& state) { build(state, false); }
BENCHMARK(BM_BuildNative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildInterpreted)->Unit(benchmark::kMicrosecond);

void at_first_step() {
  g_ram[RotationTableSel.o] = g_ram[RotationTableSel.o + 1] = 0;
  g_ram[RotEntryOffset.o] = g_ram[RotEntryOffset.o + 1] = 0;
}

void resumed(benchmark::State& state, bool native) {
  game_bench::run_side(state, "Resumed", native, setup, [](bool n) {
    at_first_step();
    game_bench::clear_registers(0);
    game_bench::call({0x819C96, nullptr, 0x00, 2, true}, n);
  });
  benchmark::DoNotOptimize(g_ram[RotationTable2.o]);
}
void BM_ResumedNative(benchmark::State& state) { resumed(state, true); }
void BM_ResumedInterpreted(benchmark::State& state) { resumed(state, false); }
BENCHMARK(BM_ResumedNative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResumedInterpreted)->Unit(benchmark::kMicrosecond);

}  // namespace
