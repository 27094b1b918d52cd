// ns per call of PostRace_NextTrack (bank $80 copy) from track 4 with tour 1
// closed: tracks 5-9 made current and skipped, track 10 taken, its card
// started. The callees (the confirm cue, the track set-up, the tier, the
// card) are stand-ins (a return, track / 5 into CurTour, the tier into A:
// bench/listings/post_race_menu.asm), native on the native side. The pad
// predicates are the game's own.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/input/pad_predicates_listing.h"
#include "game/memory_map.h"
#include "game/menu/post_race_menu.h"
#include "game/menu/post_race_menu_listing.h"
#include "game/rom_tables.h"
#include "game/stand_ins/post_race_menu.h"
#include "game/stand_ins/post_race_menu_listing.h"
#include "runtime/interp_bridge.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);
constexpr uint8_t kTier = 2;

void setup() {
  game_bench::place(g_image, listing::menu_post_race_menu::kListing);
  game_bench::place(g_image, listing::input_pad_predicates::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_post_race_menu::kListing, kBenchPostRaceMenuEntries);
  for (int t = 0; t < 16; t++) g_image[lorom(TourMinTierTable + uint32_t(t))] = t == 1 ? kTier + 1 : 0;
  game_bench::start_machine(g_image);
}

void race_state() {
  g_ram[CurTrack] = 4;
  g_ram[CurTrack + 1] = 0;
  g_ram[PadState1] = 0x00;
  g_ram[PadState1 + 1] = 0x80;  // B: the card started
}

void check(benchmark::State& state) {
  if (g_ram[CurTrack] != 10 || g_ram[PostRaceDecision] != 0) state.SkipWithError("the search did not end on track 10");
}

void next_track(benchmark::State& state, bool native) {
  game_bench::run_side(state, "NextTrackSkippingFive", native, setup, [](bool n) {
    race_state();
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({0x80AE81, PostRace_NextTrack_FastRom_Native, 0x00}, n);
  });
  check(state);
}
void BM_NextTrackSkippingFiveNative(benchmark::State& state) { next_track(state, true); }
void BM_NextTrackSkippingFiveInterpreted(benchmark::State& state) { next_track(state, false); }
BENCHMARK(BM_NextTrackSkippingFiveNative);
BENCHMARK(BM_NextTrackSkippingFiveInterpreted);

}  // namespace
