// ns per race frame of the racer code, native and in the interpreter on the
// same bytes: Input_MapJoypadsLong (pad 1 holding Y and Left, the mirror
// on), Race_UpdateCyksLong for both riders (rider 1 with the full step set;
// the steps are empty stand-ins, bench/listings/racer_update.asm, the
// end-of-frame bookkeeping the game's own) and Cyk_UpdateLookFramesLong with
// rider 1 starting an idle sequence (an entry read with DB $17).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/input/race_pads.h"
#include "game/input/race_pads_listing.h"
#include "game/memory_map.h"
#include "game/race/look_frames.h"
#include "game/race/look_frames_listing.h"
#include "game/race/rider_end_frame_listing.h"
#include "game/race/rider_update.h"
#include "game/race/rider_update_listing.h"
#include "game/rom_tables.h"
#include "game/stand_ins/racer_update.h"
#include "game/stand_ins/racer_update_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

using game_bench::put16;
void rom16(uint32_t a, uint16_t v) {
  g_image[lorom(a)] = uint8_t(v);
  g_image[lorom(a + 1)] = uint8_t(v >> 8);
}

void setup() {
  game_bench::place(g_image, listing::input_race_pads::kListing);
  game_bench::place(g_image, listing::race_rider_update::kListing);
  game_bench::place(g_image, listing::race_rider_end_frame::kListing);
  game_bench::place(g_image, listing::race_look_frames::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_racer_update::kListing, kBenchRacerUpdateEntries);
  for (unsigned k = 0; k < 8; k++) {
    rom16(LookAimSteps + 2 * k, 16);
    rom16(LookAimRates + 2 * k, uint16_t(k + 1));
    rom16(LookGlanceSteps + 2 * k, 16);
  }
  for (unsigned n = 0; n < 7; n++) rom16(IdleLookSeqBounds + 2 * n, uint16_t(4 * n));
  for (unsigned i = 0; i < 12; i++) rom16(IdleLookSeqData + 2 * i, uint16_t(0x0200 | (20 + i)));
  game_bench::start_machine(g_image);
}

// The frame's state, laid again before each frame.
void frame_state() {
  g_ram[RacePadBytes + 2u] = 0x42;
  put16(FxMirror, 1);
  put16(RaceScreenMode, 1);
  g_ram[RaceParity] = 1;
  put16(RiderHoldState, 0);
  put16(RiderHoldState + 2u, 0);
  put16(RaceLoopState, 1);
  put16(RiderPosY + 2u, 0x0400);  // out of reach: no goal
  put16(RiderTileState, 1);
  put16(LookFrameState, 0);
  put16(LookSeqPos, 0);
}

void race_frame(benchmark::State& state, bool native) {
  game_bench::run_side(state, "RaceFrame", native, setup, [](bool n) {
    frame_state();
    game_bench::clear_registers(0);
    game_bench::call({0x82AA6A, Input_MapJoypadsLong_Native, 0x20, 3}, n);
    game_bench::call({0x8289B5, Race_UpdateCyksLong_Native, 0x00, 3}, n);
    game_bench::call({0x828337, Cyk_UpdateLookFramesLong_Native, 0x10, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[LookFrameState]);
}
void BM_RaceFrameNative(benchmark::State& state) { race_frame(state, true); }
void BM_RaceFrameInterpreted(benchmark::State& state) { race_frame(state, false); }
BENCHMARK(BM_RaceFrameNative);
BENCHMARK(BM_RaceFrameInterpreted);

}  // namespace
