// ns per call of PostRace_NextTrack (bank $80 copy) from track 4 with tour 1
// closed: tracks 5-9 made current and skipped, track 10 taken, its card
// started. The callees (the confirm cue, the track set-up, the tier, the
// card) are stand-ins (an RTS, track / 5 into CurTour, the tier into A) that
// both sides run in the interpreter. The pad predicates are the game's own,
// native on the native side.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/input/pad_predicates_listing.h"
#include "game/memory_map.h"
#include "game/menu/post_race_menu.h"
#include "game/menu/post_race_menu_listing.h"
#include "game/rom_tables.h"
#include "tests/support/asm816.h"
#include "runtime/interp_bridge.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);
constexpr uint8_t kTier = 2;

void lay(uint32_t addr24, const char* text) {
  const Asm816Program p = asm816_assemble(text, addr24);
  for (size_t i = 0; i < p.bytes.size(); i++) g_image[lorom(addr24 + uint32_t(i))] = p.bytes[i];
}

void setup() {
  game_bench::place(g_image, listing::menu_post_race_menu::kListing);
  game_bench::place(g_image, listing::input_pad_predicates::kListing);
  lay(0x00B115, "rts");
  lay(0x00B17E, "rts");
  lay(0x839983,
      "php\n rep #$30\n .a16\n .i16\n lda $CE\n and #$00FF\n ldx #$0000\n div: cmp #$0005\n bcc done\n sbc #$0005\n"
      " inx\n bra div\n done: stx $D0\n plp\n rtl\n");
  lay(0x839F14, ".a8\n lda #$02\n rtl\n");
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
