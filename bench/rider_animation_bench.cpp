// ns per race frame of the riders' animation, native and in the interpreter
// on the same bytes: Rider_UpdateAnimFrameL for both riders (rider 1
// measuring 6 pixels of travel with DB $17, the distance and the division;
// rider 2 coasting), Race_UpdateRiderOverlayFrames (rider 1 looking, rider
// 2 not) and Gfx_QueueRiderTileDma over two full 30-cell main frames and a
// 6-cell overlay, with every cell history word 0 (the blanking run: all 70
// positions queued).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/math/division_listing.h"
#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/race/rider_animation.h"
#include "game/race/rider_animation_listing.h"
#include "game/rom_tables.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

using game_bench::put16;
void rom8(uint32_t a, uint8_t v) { g_image[lorom(a)] = v; }
void rom16(uint32_t a, uint16_t v) {
  rom8(a, uint8_t(v));
  rom8(a + 1, uint8_t(v >> 8));
}

// A frame's table entry and data in bank $24: the header, then a tile word
// (high byte first) per cell.
void lay_frame(uint16_t n, uint32_t header) {
  const uint32_t at = 0x248000u + 0x80u * (n & 0xFF);
  rom16(RiderFrameTable + 3u * n, uint16_t(at));
  rom8(RiderFrameTable + 3u * n + 2, 0x24 - 0x23);
  for (int k = 0; k < 4; k++) rom8(at + k, uint8_t(header >> (24 - 8 * k)));
  for (uint32_t i = 0; i < 30; i++) {
    rom8(at + 4 + 2 * i, uint8_t(n >> 6));
    rom8(at + 5 + 2 * i, uint8_t(i));
  }
}

void setup() {
  game_bench::place(g_image, listing::race_rider_animation::kListing);
  game_bench::place(g_image, listing::math_multiply::kListing);
  game_bench::place(g_image, listing::math_division::kListing);
  for (unsigned n = 0; n < 256; n++) rom16(DistanceTermTable + 2 * n, uint16_t(n * n));
  lay_frame(0x0580, 0xFFFFFFFC);  // rider 1: pedal phase 22
  lay_frame(0x0200, 0xFFFFFFFC);  // rider 2: pedal phase 8
  lay_frame(0x0AEC, 0xFC000000);  // rider 1's look overlay: row 0
  game_bench::start_machine(g_image);
}

// Rider r's working record as the racer update lays it before the call.
void rider_in(unsigned r) {
  for (uint16_t a = 0x0F09; a < 0x0FB9; a += 2) put16(a, 0);
  put16(RiderWorkX & 0xFF, 0x0200);
  put16(RiderWorkY & 0xFF, 0x0080);
  put16(WorkPrevY, 0x0080);
  if (r == 0) {
    put16(WorkPrevX, 0x0200 - 6);
  } else {
    put16(WorkPrevX, 0x0200);
    put16(WorkJumpHold, 1);
    put16(WorkPedalStep, 3);
    put16(WorkPedalFrame, 5);
  }
}
void rider_out(unsigned r) {
  put16(RiderFramePair + 2 * r, uint16_t(g_ram[WorkFrame] | g_ram[WorkFrame + 1] << 8));
  put16(RiderAnimPair + 2 * r, uint16_t(g_ram[WorkAnimState] | g_ram[WorkAnimState + 1] << 8));
}
void frame_state() {
  put16(LookFrameState, 1);
  put16(LookFrameState + 2, 0);
  put16(RiderOverlayPair, 0);
  put16(RiderOverlayPair + 2, 0);
  for (unsigned s = 0; s < 5; s++) put16(RiderCellHistory + 2 * s, 0);
}

void animation_frame(benchmark::State& state, bool native) {
  game_bench::run_side(state, "RiderAnimationFrame", native, setup, [](bool n) {
    frame_state();
    g_cpu.DB = 0;
    g_cpu.D = 0;
    for (unsigned r = 0; r < 2; r++) {
      rider_in(r);
      game_bench::call({0x83ED2F, Rider_UpdateAnimFrameL_Native, 0x00, 3}, n);
      rider_out(r);
    }
    game_bench::call({0x83EC46, Race_UpdateRiderOverlayFrames_FastRom_Native, 0x30}, n);
    game_bench::call({0x83F0BB, Gfx_QueueRiderTileDma_FastRom_Native, 0x00}, n);
  });
  benchmark::DoNotOptimize(g_ram[TileDmaQueue]);
}
void BM_RiderAnimationFrameNative(benchmark::State& state) { animation_frame(state, true); }
void BM_RiderAnimationFrameInterpreted(benchmark::State& state) { animation_frame(state, false); }
BENCHMARK(BM_RiderAnimationFrameNative);
BENCHMARK(BM_RiderAnimationFrameInterpreted);

}  // namespace
