// ns per call of PostRace_NextTrack (bank $80 copy) from track 4 with tour 1
// closed: tracks 5-9 made current and skipped, track 10 taken, its card
// started. Natively the calls through the dispatch table (the confirm cue,
// the track set-up, the tier, the card) are answered by the kit's fallback
// double; in the interpreter by stand-ins doing the same (an RTS, track / 5
// into CurTour, the tier into A). The pad predicates are the game's own on
// both paths.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/input/pad_predicates_listing.h"
#include "game/memory_map.h"
#include "game/menu/post_race_menu.h"
#include "game/menu/post_race_menu_listing.h"
#include "game/rom_tables.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/asm816.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);
uint8_t g_save[0x2000];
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
  g_sram = g_save;
  g_sram_size = sizeof g_save;
  kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) -> RoutineResult {
    if ((c.target & 0xFFFF) == 0x9983) g_ram[CurTour] = uint8_t(g_ram[CurTrack] / 5);
    if ((c.target & 0xFFFF) == 0x9F14) g_cpu.A = uint16_t((g_cpu.A & 0xFF00) | kTier);
    g_cpu.S = uint16_t(g_cpu.S + c.hrv);
    return 0;
  };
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

void BM_NextTrackSkippingFiveNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    race_state();
    game_bench::call_frame(0x80, 0x00);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    PostRace_NextTrack_FastRom_Native(&g_cpu);
  }
  check(state);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_NextTrackSkippingFiveNative);

void BM_NextTrackSkippingFiveInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, game_bench::interp_read, game_bench::interp_write);
  for (auto _ : state) {
    race_state();
    st->db = 0x80;
    st->dp = 0;
    game_bench::interpret_call(st, 0x80AE81, 0x00);
  }
  check(state);
  interp816_free(st);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_NextTrackSkippingFiveInterpreted);

}  // namespace
