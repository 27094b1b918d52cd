// ns per race pass of the phases and per paused frame, native and in the
// interpreter on the same bytes:
// - one pass: Race_UpdateCpuRival (a take-off at level 3 with a button
//   set), Race_UpdateFinish (rider 1 finished on a result frame: the brake,
//   its event, its script step and the window effect) and
//   Race_UpdateCountdown (the first frame of cue 3: its sound, the bonus
//   check and the hold);
// - one paused frame of Race_UpdatePauseMenu: eight sends, the forced
//   blank, both menu rows and the cursor drawn word by word, Start not held.
// The sound calls are seams of the family: an RTL at both sound entries,
// which the native side reaches through the interpreter too.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/anim_script_listing.h"
#include "game/race/event_queues_listing.h"
#include "game/race/race_phases.h"
#include "game/race/race_phases_listing.h"
#include "game/rom_tables.h"
#include "game/stand_ins/race_phases.h"
#include "game/stand_ins/race_phases_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_race_phases::kListing);
  game_bench::place(g_image, listing::race_event_queues::kListing);
  game_bench::place(g_image, listing::race_anim_script::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_race_phases::kListing, kBenchRacePhasesEntries);
  for (uint32_t n = 0; n < 32; n++) {
    g_image[lorom(WindowShapeTable + 2 * n)] = uint8_t(n);
    g_image[lorom(WindowShapeTable + 2 * n + 1)] = 0x10;
  }
  for (uint32_t i = 0; i < 38; i++) g_image[lorom(PauseRow1Tiles + i)] = uint8_t(0x40 + i);
  game_bench::start_machine(g_image);
}

using game_bench::put16;
uint16_t at(kit::Abs a, int offset = 0) { return uint16_t((a & 0xFFFF) + offset); }

// The pass's state, laid again before each pass.
void pass_state() {
  put16(at(EventQueue1Head), 31);
  put16(at(EventQueue1Tail), 0);
  // The rival: level 3, in a jump zone, rising.
  put16(at(RaceFrameFlags), 1);
  put16(at(RivalLevel), 3);
  put16(at(RiderGauge, 2), 0x2000);
  put16(at(RiderContactState, 2), 4);
  put16(at(RiderVelY, 2), 0xFFF0);
  put16(at(RiderSurfacePair, 2), 1);
  put16(at(RiderPosX, 2), 7);
  put16(at(RivalStuntHold), 0);
  // The finish: rider 1 finished, a result frame.
  put16(at(RiderRaceOver), 1);
  put16(at(RaceLoopState, 4), 0);
  put16(at(RiderVelX), 200);
  put16(at(FinishAnimScript), 0);
  put16(at(FinishFxStep), 0);
  put16(at(FinishFxTimer), 0);
  // The countdown: the first frame of cue 3.
  put16(at(NmiRaceFlags), 30);
  put16(at(RaceClock), 129);
  put16(at(CountdownCueFlags, 4), 0);
}

void pause_state() {
  put16(at(PauseMenuOwner), 0xFFFF);
  put16(at(RacePauseState), 1);
  put16(at(RacePauseLatch), 1);
  put16(at(RiderControlBlock), 1);
  put16(at(RiderControlBlock, 2), 1);
  put16(at(RiderControlBlock, 36), 0);
  put16(at(RiderControlBlock, 38), 0);
}

constexpr uint32_t kRival = 0x83E066, kFinish = 0x83E7A5, kCountdown = 0x83E580, kPause = 0x83F602;

void phases_pass(benchmark::State& state, bool native) {
  game_bench::run_side(state, "PhasesPass", native, setup, [](bool n) {
    pass_state();
    g_cpu.DB = 0;
    g_cpu.D = 0;
    game_bench::call({kRival, Race_UpdateCpuRival_FastRom_Native, 0x30}, n);
    game_bench::call({kFinish, Race_UpdateFinish_FastRom_Native, 0x00}, n);
    game_bench::call({kCountdown, Race_UpdateCountdown_FastRom_Native, 0x00}, n);
  });
  benchmark::DoNotOptimize(g_ram[0x11F3]);
}
void BM_PhasesPassNative(benchmark::State& state) { phases_pass(state, true); }
void BM_PhasesPassInterpreted(benchmark::State& state) { phases_pass(state, false); }
BENCHMARK(BM_PhasesPassNative);
BENCHMARK(BM_PhasesPassInterpreted);

void paused_frame(benchmark::State& state, bool native) {
  game_bench::run_side(state, "PausedFrame", native, setup, [](bool n) {
    pause_state();
    g_cpu.DB = 0;
    g_cpu.D = 0;
    game_bench::call({kPause, Race_UpdatePauseMenu_FastRom_Native, 0x30}, n);
  });
  benchmark::DoNotOptimize(g_ram[0x0EE9]);
}
void BM_PausedFrameNative(benchmark::State& state) { paused_frame(state, true); }
void BM_PausedFrameInterpreted(benchmark::State& state) { paused_frame(state, false); }
BENCHMARK(BM_PausedFrameNative);
BENCHMARK(BM_PausedFrameInterpreted);

}  // namespace
