// ns per call of two game routines, native and in the interpreter on the
// same bytes and the same machine: Math_Div16 (1000 / 7, sixteen iterations
// of shift and subtract) and Res_Lookup (one directory entry through
// [dp],Y).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/math/division.h"
#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "game/resources/directory.h"
#include "game/resources/directory_listing.h"
#include "game/rom_tables.h"

namespace {

using game_bench::lorom;

// A 2 MB LoROM image with the routines and a resource directory.
std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::math_division::kListing);
  game_bench::place(g_image, listing::resources_directory::kListing);
  for (uint32_t n = 0; n < ResDirEntryCount * 5; n++) g_image[lorom(ResDirTable) + n] = uint8_t(n * 29 + 3);
  game_bench::start_machine(g_image);
  g_ram[ResDirectory] = uint8_t(ResDirMainWindow);
  g_ram[ResDirectory + 1] = uint8_t(ResDirMainWindow >> 8);
  g_ram[ResDirectory + 2] = uint8_t(ResDirMainWindow >> 16);
}

void div16(benchmark::State& state, bool native) {
  game_bench::run_side(state, "Div16", native, setup, [](bool n) {
    g_cpu.A = 7;
    g_cpu.X = 1000;
    g_cpu.DB = g_cpu.D = 0;
    game_bench::call({0x00971D, Math_Div16_Native, 0x00}, n);
  });
  benchmark::DoNotOptimize(g_cpu.A);
}
void BM_Div16Native(benchmark::State& state) { div16(state, true); }
void BM_Div16Interpreted(benchmark::State& state) { div16(state, false); }
BENCHMARK(BM_Div16Native);
BENCHMARK(BM_Div16Interpreted);

void res_lookup(benchmark::State& state, bool native) {
  uint8_t entry = 0;
  auto boot = [&] {
    setup();
    entry = 0;
  };
  game_bench::run_side(state, "ResLookup", native, boot, [&](bool n) {
    g_cpu.A = entry++;
    g_cpu.X = g_cpu.Y = 0;
    g_cpu.DB = g_cpu.D = 0;
    game_bench::call({0x02B2AD, Res_Lookup_Native, 0x20}, n);
  });
  benchmark::DoNotOptimize(g_cpu.A);
}
void BM_ResLookupNative(benchmark::State& state) { res_lookup(state, true); }
void BM_ResLookupInterpreted(benchmark::State& state) { res_lookup(state, false); }
BENCHMARK(BM_ResLookupNative);
BENCHMARK(BM_ResLookupInterpreted);

}  // namespace
