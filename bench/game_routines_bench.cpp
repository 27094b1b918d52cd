// ns per call of two game routines, native and in the interpreter on the
// same bytes: Math_Div16 (1000 / 7, sixteen iterations of shift and
// subtract) and Res_Lookup (one directory entry through [dp],Y).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game_bench_image.h"
#include "game/math/division.h"
#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "game/resources/directory.h"
#include "game/resources/directory_listing.h"
#include "game/rom_tables.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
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

using game_bench::call_frame;

// The interpreter on the same memory: work RAM and the ROM image.
void interpret(Interp816State* st, uint32_t pc24, uint16_t a, uint16_t x, uint8_t p) {
  st->a = a;
  st->x = x;
  st->y = 0;
  game_bench::interpret_call(st, pc24, p);
}

void BM_Div16Native(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    call_frame(0x00, 0x00);
    g_cpu.A = 7;
    g_cpu.X = 1000;
    Math_Div16_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_cpu.A);
}
BENCHMARK(BM_Div16Native);

void BM_Div16Interpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) interpret(st, 0x00971D, 7, 1000, 0x00);
  benchmark::DoNotOptimize(st->a);
  interp816_free(st);
}
BENCHMARK(BM_Div16Interpreted);

void BM_ResLookupNative(benchmark::State& state) {
  setup();
  uint8_t n = 0;
  for (auto _ : state) {
    call_frame(0x02, 0x20);
    g_cpu.A = n++;
    Res_Lookup_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_cpu.A);
}
BENCHMARK(BM_ResLookupNative);

void BM_ResLookupInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  uint8_t n = 0;
  for (auto _ : state) interpret(st, 0x02B2AD, n++, 0, 0x20);
  benchmark::DoNotOptimize(st->a);
  interp816_free(st);
}
BENCHMARK(BM_ResLookupInterpreted);

}  // namespace
