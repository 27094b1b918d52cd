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

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// A byte of save RAM at a bank $77 address.
uint8_t& save_byte(uint32_t a) { return game_bench::save_ram[a & 0x1FFF]; }

// The tiles, and the race settings in save RAM.
void setup() {
  game_bench::place(g_image, listing::race_hud_setup::kListing);
  for (uint32_t n = 0; n < 0x80; n++) g_image[lorom(HudCharTiles + n)] = uint8_t(0x40 + n);
  for (uint32_t n = 0; n < 29; n++) g_image[lorom(HudNameSymbolTiles + n)] = uint8_t(0xA0 + n);
  game_bench::start_machine(g_image);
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
}

void race_state() {
  g_ram[LapCount] = 13;
  g_ram[RaceStartDigits] = 1;
}

void hud_setup(benchmark::State& state, bool native) {
  game_bench::run_side(state, "HudSetup", native, setup, [](bool n) {
    race_state();
    game_bench::clear_registers(0);
    game_bench::call({0x81CCE6, Hud_InitRaceLong_FastRom_Native, 0x30, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[LapDisplay]);
}
void BM_HudSetupNative(benchmark::State& state) { hud_setup(state, true); }
void BM_HudSetupInterpreted(benchmark::State& state) { hud_setup(state, false); }
BENCHMARK(BM_HudSetupNative);
BENCHMARK(BM_HudSetupInterpreted);

}  // namespace
