// ns per pass of the tour picker's own per-frame work, native and in the
// interpreter on the same bytes: the unlock test asked about the twelve
// slots (each asking the tier of the current profile in one-player mode),
// the nine icons' tile and the cursor's flip cleared. Save RAM in bank $77
// on both paths.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/league/league_progress_listing.h"
#include "game/memory_map.h"
#include "game/menu/tour_picker.h"
#include "game/menu/tour_picker_listing.h"
#include "game/rom_tables.h"
#include "runtime/recomp_hw.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);
constexpr uint8_t kUnlock[12] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3};

void setup() {
  game_bench::place(g_image, listing::menu_tour_picker::kListing);
  game_bench::place(g_image, listing::league_league_progress::kListing);
  for (int i = 0; i < 12; i++) g_image[game_bench::lorom(TourUnlockTierTable + i)] = kUnlock[i];
  for (int i = 0; i < 8; i++) g_image[game_bench::lorom(MenuCycleTileTable + i)] = uint8_t(0x60 + i);
  game_bench::start_machine(g_image);
  game_bench::save_ram[0x10AD] = 1;      // SaveGameMode: one-player
  game_bench::save_ram[0x10D3 + 5] = 2;  // the profile's tier
  g_ram[CurPlayer] = 5;
  g_ram[MenuSpriteAnimState] = 4;
}

// Slots 0-4 open at tier 2, 8-11 locked: the count of open ones.
int g_open;
void check(benchmark::State& state) {
  if (g_open != 8) state.SkipWithError("the unlock test judged the slots wrongly");
  if (g_ram[MenuSpriteTile(8)] != 0x64) state.SkipWithError("the icons' tile was not written");
}

void picker_frame(benchmark::State& state, bool native) {
  game_bench::run_side(state, "PickerFrame", native, setup, [](bool n) {
    g_open = 0;
    for (uint16_t slot = 0; slot < 12; slot++) {
      g_cpu.DB = 0x80;
      g_cpu.D = 0;
      g_cpu.A = slot;
      game_bench::call({0x80E78B, Menu_CheckTourUnlocked_FastRom_Native, 0x20}, n);
      g_open += g_cpu.flag_z != 0;
    }
    game_bench::call({0x80E6C7, Menu_ApplyCycledSpriteColor_FastRom_Native, 0x20}, n);
    game_bench::call({0x80C1DA, Oam_ClearCursorHFlip_FastRom_Native, 0x20}, n);
  });
  check(state);
}
void BM_PickerFrameNative(benchmark::State& state) { picker_frame(state, true); }
void BM_PickerFrameInterpreted(benchmark::State& state) { picker_frame(state, false); }
BENCHMARK(BM_PickerFrameNative);
BENCHMARK(BM_PickerFrameInterpreted);

}  // namespace
