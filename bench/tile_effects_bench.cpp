// ns per race frame of the tile effects, native and in the interpreter on
// the same bytes: Cyk_ApplyTileEffectLong for rider 1 on a lap-line surface
// (a counted crossing of lap 2: the lap sum, the slot, the digits, two
// cues) and for rider 2 on a one-way passage (step 18: a priority toggle,
// the overlay and the rise byte), with the game's sound command ring.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/lap_line.h"
#include "game/race/lap_line_listing.h"
#include "game/race/tile_effects.h"
#include "game/race/tile_effects_listing.h"
#include "game/rom_tables.h"
#include "game/sound/command_ring_listing.h"
#include "runtime/program_module.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

using game_bench::put16;
void rom16(uint32_t a, uint16_t v) {
  g_image[lorom(a)] = uint8_t(v);
  g_image[lorom(a + 1)] = uint8_t(v >> 8);
}

void setup() {
  game_bench::place(g_image, listing::race_tile_effects::kListing);
  game_bench::place(g_image, listing::race_lap_line::kListing);
  game_bench::place(g_image, listing::race_event_queues::kListing);
  game_bench::place(g_image, listing::sound_command_ring::kListing);
  for (unsigned d = 0; d < 10; d++) {
    rom16(LapMinuteTimes + 2 * d, uint16_t(6000 * d));
    rom16(LapTensTimes + 2 * d, uint16_t(1000 * d));
    rom16(LapSecondTimes + 2 * d, uint16_t(100 * d));
    rom16(LapTenthTimes + 2 * d, uint16_t(10 * d));
  }
  for (unsigned i = 0; i < 48; i++) g_image[lorom(PassageRiseSlow + i)] = uint8_t(i % 5);
  game_bench::start_machine(g_image);
  g_ram[0xC000 + 5] = 20;  // shape 5: the lap line
  g_ram[0xC000 + 6] = 10;  // shape 6: a one-way passage
}

// The frame's state, laid again before each frame. Rider 1's record is in
// work RAM's stand-in for save RAM only as far as the interpreter's bus
// goes; both runs read and write the same bytes.
void frame_state() {
  put16(SoundQueueHead & 0xFFFF, 3);
  put16(SoundQueueTail & 0xFFFF, 3);
  put16(LapCount, 2);
  put16(LapDisplay, 3);
  put16(CheckpointState + 8u, 0);
  put16(RiderRaceOver, 0);
  const uint16_t digits[5] = {1, 2, 3, 4, 2};
  for (int i = 0; i < 5; i++) put16(uint16_t(RaceClockDigits + 4 * i), digits[i]);
  put16(Work_0F9D, 18);
  put16(Work_0F3F, 1);
  put16(Work_0FA9, 0x400C);
  put16(WorkFacing, 1);
  put16(RiderWorkY, 0x0200);
}

void rider(uint8_t r) {
  put16(CurRider, r);
  put16(WorkMapCell, r ? 0x400C : 0x000A);  // shape 6 for rider 2, shape 5 for rider 1
}

void tile_effects_frame(benchmark::State& state, bool native) {
  game_bench::run_side(state, "TileEffectsFrame", native, setup, [](bool n) {
    frame_state();
    for (uint8_t r : {uint8_t(0), uint8_t(2)}) {
      rider(r);
      g_cpu.DB = 0;
      g_cpu.D = 0;
      g_cpu.A = g_cpu.X = 0;
      g_cpu.Y = r;
      game_bench::call({0x8182E2, Cyk_ApplyTileEffectLong_Native, 0x10, 3}, n);
    }
  });
  if (g_ram[Work_0F9D] != 19 || g_ram[LapCount] != 1) state.SkipWithError("the frame did not run both handlers");
}
void BM_TileEffectsFrameNative(benchmark::State& state) { tile_effects_frame(state, true); }
void BM_TileEffectsFrameInterpreted(benchmark::State& state) { tile_effects_frame(state, false); }
BENCHMARK(BM_TileEffectsFrameNative);
BENCHMARK(BM_TileEffectsFrameInterpreted);

}  // namespace
