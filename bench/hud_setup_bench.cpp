// ns per race HUD set-up, native and in the interpreter on the same bytes:
// Hud_InitRaceLong for a split-screen lap race of 12 laps with two
// eight-letter names (both views' panels, both names, every glyph word).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/hud_setup.h"
#include "game/race/hud_setup_listing.h"
#include "game/rom_tables.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// Where both buses here find a byte of bank $77: the image, wrapped.
uint8_t& save_byte(uint32_t a) { return g_image[lorom(a) % g_image.size()]; }

// The tiles, and the race settings in save RAM (the doubles read bank $77
// from the image, as the interpreter's bus here does).
void setup() {
  game_bench::place(g_image, listing::race_hud_setup::kListing);
  for (uint32_t n = 0; n < 0x80; n++) g_image[lorom(HudCharTiles + n)] = uint8_t(0x40 + n);
  for (uint32_t n = 0; n < 29; n++) g_image[lorom(HudNameSymbolTiles + n)] = uint8_t(0xA0 + n);
  save_byte(SaveRaceKind) = 1;
  save_byte(SaveRaceMode) = 0x08;
  save_byte(SaveP1Profile) = 2;
  save_byte(SaveP2Profile) = 5;
  const uint8_t name1[9] = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0xFF};
  const uint8_t name2[9] = {0x7A, 0x79, 0x78, 0x77, 0x76, 0x75, 0x74, 0x73, 0xFF};
  for (uint32_t i = 0; i < 9; i++) {
    save_byte(SaveNames + 16 * 2 + i) = name1[i];
    save_byte(SaveNames + 16 * 5 + i) = name2[i];
  }
  game_bench::start_machine(g_image);
}

void race_state() {
  g_ram[LapCount] = 13;
  g_ram[RaceStartDigits] = 1;
}

void BM_HudSetupNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    race_state();
    game_bench::call_frame(0x81, 0x30, 3);
    g_cpu.DB = 0;
    g_cpu.D = 0;
    Hud_InitRaceLong_FastRom_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[LapDisplay]);
}
BENCHMARK(BM_HudSetupNative);

void BM_HudSetupInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    race_state();
    st->db = 0;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x81CCE6, 0x30, 3);
  }
  benchmark::DoNotOptimize(g_ram[LapDisplay]);
  interp816_free(st);
}
BENCHMARK(BM_HudSetupInterpreted);

}  // namespace
