// ns per whole build of the rider rotation tables, native and in the
// interpreter on the same bytes: Rider_BuildRotationTablesLong over
// synthetic source tables, three passes of 63 entries, 1512 calls of the
// fixed-point multiply; and a build taken up after a yield in its first
// step (at $81:9C96, after the step's first product: the bank-$01 copy
// through the mirror, which hands over inside its body), 1511 calls. The native build calls the native multiply (its
// call through the dispatch table, which the kit's doubles do not hold, is
// handed to it directly); the interpreted build interprets both.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/math/multiply.h"
#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/race/rotation_tables.h"
#include "game/race/rotation_tables_listing.h"
#include "game/rom_tables.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);
int g_multiplies = 0;

void setup() {
  game_bench::place(g_image, listing::race_rotation_tables::kListing);
  game_bench::place(g_image, listing::math_multiply::kListing);
  uint32_t h = 12345;
  for (uint32_t i = 0; i < 128; i++) {
    h = h * 1664525u + 1013904223u;
    g_image[lorom(RotSourceS + i)] = uint8_t(i % 2 ? h >> 24 : (h >> 24) % 3);  // whole parts 0-2, any fraction
  }
  game_bench::start_machine(g_image);
  kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) -> RoutineResult {
    if (c.tier == kit_doubles::Tier::RunCallFrame && c.target == 0x81B6C0) {
      g_multiplies++;
      g_cpu.host_return_valid = 3;
      return Math_MulFixed8p8Long_FastRom_Native(&g_cpu);
    }
    g_cpu.S = uint16_t(g_cpu.S + c.hrv);
    return 0;
  };
}

void BM_BuildNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    game_bench::call_frame(0x81, 0x20, 3);
    g_cpu.DB = 0;
    g_cpu.D = 0;
    Rider_BuildRotationTablesLong_FastRom_Native(&g_cpu);
    kit_doubles::reg_log().clear();
    kit_doubles::tier_calls().clear();
  }
  state.counters["multiplies"] = double(g_multiplies) / double(state.iterations());
  g_multiplies = 0;
  benchmark::DoNotOptimize(g_ram[RotationTable2.o]);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_BuildNative)->Unit(benchmark::kMicrosecond);

void BM_BuildInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    st->db = 0;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x8199D6, 0x20, 3);
  }
  benchmark::DoNotOptimize(g_ram[RotationTable2.o]);
  interp816_free(st);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_BuildInterpreted)->Unit(benchmark::kMicrosecond);

// The state of a build stopped at $9C96 in step 0 of pass 0: m = x = 0.
void at_first_step() {
  g_ram[RotationTableSel.o] = g_ram[RotationTableSel.o + 1] = 0;
  g_ram[RotEntryOffset.o] = g_ram[RotEntryOffset.o + 1] = 0;
}

void BM_ResumedNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    at_first_step();
    game_bench::call_frame(0x81, 0x00, 2);
    g_cpu.DB = 0;
    g_cpu.D = 0;
    Rider_BuildRotationTables_9C96_Native(&g_cpu);
    kit_doubles::reg_log().clear();
    kit_doubles::tier_calls().clear();
  }
  state.counters["multiplies"] = double(g_multiplies) / double(state.iterations());
  g_multiplies = 0;
  benchmark::DoNotOptimize(g_ram[RotationTable2.o]);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_ResumedNative)->Unit(benchmark::kMicrosecond);

void BM_ResumedInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    at_first_step();
    st->db = 0;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x819C96, 0x00, 2);
  }
  benchmark::DoNotOptimize(g_ram[RotationTable2.o]);
  interp816_free(st);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_ResumedInterpreted)->Unit(benchmark::kMicrosecond);

}  // namespace
