// ns per call of two routines the menus run once a frame, native and in the
// interpreter on the same bytes: Menu_AnimateSprites (a call with both
// steps, and one with neither) and Anim_DecodeFrame (a frame of 30 cells,
// half of them tiles, each one block move).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/frame_decoder.h"
#include "game/screen/frame_decoder_listing.h"
#include "game/screen/menu_sprite_anim.h"
#include "game/screen/menu_sprite_anim_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);
constexpr uint32_t kRecord = 0x219000;

void setup() {
  game_bench::place(g_image, listing::screen_menu_sprite_anim::kListing);
  game_bench::place(g_image, listing::screen_frame_decoder::kListing);
  for (uint32_t i = 0; i < 0x60; i++) g_image[lorom(MenuSpritePairTilesA + i)] = uint8_t(i * 5);
  // Frame 0: every other cell a tile.
  g_image[lorom(AnimFrameTable)] = uint8_t(kRecord);
  g_image[lorom(AnimFrameTable + 1)] = uint8_t(kRecord >> 8);
  g_image[lorom(AnimFrameTable + 2)] = uint8_t((kRecord >> 16) - AnimFrameBankBias);
  const uint8_t mask[4] = {0xAA, 0xAA, 0xAA, 0xA8};
  for (uint32_t i = 0; i < 4; i++) g_image[lorom(kRecord + i)] = mask[i];
  for (uint32_t i = 0; i < 30; i++) {
    g_image[lorom(kRecord + 4 + 2 * i)] = uint8_t(i >> 3);
    g_image[lorom(kRecord + 5 + 2 * i)] = uint8_t(i * 9);
  }
  for (uint32_t i = 0; i < 0x8000; i++) g_image[lorom(AnimTileBase + i)] = uint8_t(i);
  game_bench::start_machine(g_image);
  const uint8_t stub[4] = {0x54, 0x00, 0x00, 0x6B};
  for (uint32_t i = 0; i < 4; i++) g_ram[RamMvnStub + i] = stub[i];
  g_ram[AnimBufferBase] = uint8_t(AnimTileBuffer);
  g_ram[AnimBufferBase + 1] = uint8_t(AnimTileBuffer >> 8);
}

// The dividers for the call: 0 runs the step, 1 or 2 does not.
void dividers(bool steps) {
  g_ram[MenuIdleTimer] = steps ? 0 : 2;
  g_ram[MenuSpriteFastTimer] = steps ? 0 : 1;
}

// A JSL from $00:FF00 into bank $83, m = 1, x = 0, DB = $80.
template <class Before>
void long_call(const char* pair, benchmark::State& state, bool native, uint32_t pc24, RecompFunc f,
               const Before& before) {
  game_bench::run_side(state, pair, native, setup, [&](bool n) {
    before();
    g_cpu.X = 0;
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({pc24, f, 0x20, 3}, n);
  });
}

void animate_sprites(benchmark::State& state, bool native) {
  const bool steps = state.range(0);
  long_call(steps ? "AnimateSprites/1" : "AnimateSprites/0", state, native, 0x839A1E,
            Menu_AnimateSprites_FastRom_Native, [&] { dividers(steps); });
  benchmark::DoNotOptimize(g_ram[MenuOamBuffer + 0x1A2]);
}
void BM_AnimateSpritesNative(benchmark::State& state) { animate_sprites(state, true); }
void BM_AnimateSpritesInterpreted(benchmark::State& state) { animate_sprites(state, false); }
BENCHMARK(BM_AnimateSpritesNative)->Arg(1)->Arg(0);
BENCHMARK(BM_AnimateSpritesInterpreted)->Arg(1)->Arg(0);

void decode_frame(benchmark::State& state, bool native) {
  long_call("DecodeFrame", state, native, 0x838E3A, Anim_DecodeFrame_FastRom_Native, [] {});
  if (g_cpu.A != 0xFFFF || g_ram[AnimCellRow] != 5) state.SkipWithError("the decode did not run to its end");
  benchmark::DoNotOptimize(g_ram[AnimTileBuffer + 0x800]);
}
void BM_DecodeFrameNative(benchmark::State& state) { decode_frame(state, true); }
void BM_DecodeFrameInterpreted(benchmark::State& state) { decode_frame(state, false); }
BENCHMARK(BM_DecodeFrameNative);
BENCHMARK(BM_DecodeFrameInterpreted);

}  // namespace
