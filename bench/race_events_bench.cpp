// ns per race frame of the stunt steps, native and in the interpreter on the
// same bytes:
// - Cyk_TrackStunts for both riders: rider 1 in the middle of a phase (a
//   rising quarter), rider 2 ending one (two full turns, a spin and a loop
//   count: three codes, the loop event and the comment pair into its ring);
// - Hud_UpdateStuntNamesLong: rider 1's next event scored (value, boost,
//   tally, a five-command cue) and its name loaded, rider 2's slot restored.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/stunt_names.h"
#include "game/race/stunt_names_listing.h"
#include "game/race/stunt_scoring_listing.h"
#include "game/race/stunt_tracking.h"
#include "game/race/stunt_tracking_listing.h"
#include "game/rom_tables.h"
#include "game/sound/command_ring_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_event_queues::kListing);
  game_bench::place(g_image, listing::race_stunt_tracking::kListing);
  game_bench::place(g_image, listing::race_stunt_scoring::kListing);
  game_bench::place(g_image, listing::race_stunt_names::kListing);
  game_bench::place(g_image, listing::sound_command_ring::kListing);
  for (uint32_t n = 0; n < 200; n++) g_image[lorom(HudCharTiles + n)] = uint8_t(0x40 + n);
  for (uint32_t d = 0; d < 5; d++)
    for (uint32_t t = 0; t < 3; t++) g_image[lorom(StuntComboWeights + 10 * t + 2 * d)] = uint8_t(d * (1 + 4 * t));
  for (uint32_t n = 1; n <= 26; n++) {
    g_image[lorom(StuntTallySlots + n - 1)] = uint8_t(n - 1);
    g_image[lorom(StuntBoostTable + 2 * (n - 1))] = 0x10;
    g_image[lorom(StuntSoundTable + n)] = 0x03;
  }
  for (uint32_t i = 0; i < 16 * 8; i++) g_image[lorom(HudTextTable + i)] = uint8_t('a' + i % 26);
  game_bench::start_machine(g_image);
}

using game_bench::put16;

void ring(uint16_t head_at, uint16_t head, uint16_t tail) {
  put16(head_at, head);
  put16(uint16_t(head_at + 2), tail);
}

// The riders' tracking state before the frame.
void tracking_state() {
  ring(EventQueue1Head, 0, 1);
  ring(EventQueue2Head, 0, 1);
  for (uint16_t r : {0, 2}) {
    put16(uint16_t(StuntTrackFlag + r), 1);
    put16(uint16_t(LoopScoreState + r), r ? 2 : 0);
    put16(uint16_t(LoopScoreState + 4 + r), 0);
    put16(uint16_t(LoopScoreState + 8 + r), r ? 0 : 1);
    put16(uint16_t(LoopScoreState + 12 + r), 0);
    put16(uint16_t(LoopState + r), r ? 1 : 0);
    put16(uint16_t(LoopState + 4 + r), r ? 1 : 0);
    put16(uint16_t(LoopState + 8 + r), 0);
  }
}
// RiderWork for rider r's update: rider 1 turns on to quadrant 2, rider 2
// lands.
void rider_work(uint16_t r) {
  put16(CurRider, r);
  put16(0x0F0D, 0);
  put16(0x0F4B, 0);
  put16(0x0F29, r ? 0 : 3);
  put16(0x0F49, r ? 8 : 40);
  put16(0x0F5D, 1);
  put16(0x0F61, r ? 2 : 0);
  put16(0x0F53, 0);
}

void track_stunts(benchmark::State& state, bool native) {
  game_bench::run_side(state, "TrackStuntsBothRiders", native, setup, [](bool n) {
    tracking_state();
    for (uint16_t r : {0, 2}) {
      rider_work(r);
      g_cpu.DB = 0;
      g_cpu.D = 0;
      game_bench::call({0x829A42, Cyk_TrackStunts_Native, 0x00}, n);
    }
  });
  benchmark::DoNotOptimize(g_ram[EventQueue2]);
}
void BM_TrackStuntsBothRidersNative(benchmark::State& state) { track_stunts(state, true); }
void BM_TrackStuntsBothRidersInterpreted(benchmark::State& state) { track_stunts(state, false); }
BENCHMARK(BM_TrackStuntsBothRidersNative);
BENCHMARK(BM_TrackStuntsBothRidersInterpreted);

// Rider 1: code 5 waiting and its timer run out; rider 2: nothing waiting,
// its name shown until now.
void names_state() {
  ring(EventQueue1Head, 0, 2);
  g_ram[EventQueue1 + 1u] = 5;
  ring(EventQueue2Head, 0, 1);
  g_ram[0x20E8 + 4] = 6;  // rider 1's value of code 5
  put16(StuntNameState, 0);
  put16(uint16_t(StuntNameState + 2), 0);
  put16(uint16_t(StuntNameShown + 2), 1);
  put16(uint16_t(StuntNameRestored + 2), 0);
  put16(HudPendingName, 0);
  put16(SoundQueueHead & 0xFFFF, 0);
}

void stunt_names(benchmark::State& state, bool native) {
  game_bench::run_side(state, "StuntNamesPass", native, setup, [](bool n) {
    names_state();
    g_cpu.DB = 0;
    g_cpu.D = 0;
    game_bench::call({0x81BEB3, Hud_UpdateStuntNamesLong_Native, 0x00, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[StuntNameText]);
}
void BM_StuntNamesPassNative(benchmark::State& state) { stunt_names(state, true); }
void BM_StuntNamesPassInterpreted(benchmark::State& state) { stunt_names(state, false); }
BENCHMARK(BM_StuntNamesPassNative);
BENCHMARK(BM_StuntNamesPassInterpreted);

}  // namespace
