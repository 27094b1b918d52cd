// ns per frame of one rider's control steps, native and in the interpreter
// on the same bytes, in the racer update's order: Cyk_HandleJump (an impulse
// frame), Cyk_DecayVelocityX, Cyk_UpdateDriveAndCharge (driving right,
// through Cyk_AccelerateRight), Cyk_ApplyGravity and Cyk_ApplyVelocity (with
// Cyk_ClampSpeed and a slope follow). BM_RiderAllSteps* run the whole step
// set of rider 1's full pass (the stunt tracking left out): a turn frame, a
// loop move frame, the skid timer, the push direction, the jump, the
// friction, the turn flag, a held twist, the track progress (a timer run and
// a checkpoint ahead), the fast flag, the drive, the ground lean, gravity and
// the position.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/rider_drive.h"
#include "game/race/rider_drive_listing.h"
#include "game/race/rider_jump.h"
#include "game/race/rider_jump_listing.h"
#include "game/race/rider_loop.h"
#include "game/race/rider_loop_listing.h"
#include "game/race/rider_progress.h"
#include "game/race/rider_progress_listing.h"
#include "game/race/rider_state.h"
#include "game/race/rider_state_listing.h"
#include "game/race/rider_turn.h"
#include "game/race/rider_turn_listing.h"
#include "game/race/rider_motion.h"
#include "game/race/rider_motion_listing.h"

namespace {


std::vector<uint8_t> g_image(2 << 20);

using game_bench::put16;

void setup() {
  game_bench::place(g_image, listing::race_rider_drive::kListing);
  game_bench::place(g_image, listing::race_rider_motion::kListing);
  game_bench::place(g_image, listing::race_rider_jump::kListing);
  game_bench::place(g_image, listing::race_rider_state::kListing);
  game_bench::place(g_image, listing::race_rider_turn::kListing);
  game_bench::place(g_image, listing::race_rider_loop::kListing);
  game_bench::place(g_image, listing::race_rider_progress::kListing);
  // The checkpoint lists: checkpoint 3 (index 6) has 4 one ahead.
  for (uint32_t t = 0; t < 4; t++) {
    g_image[game_bench::lorom(0x8084CB + 16 * t + 6)] = uint8_t(8 + 2 * t);
    g_image[game_bench::lorom(0x8084CB + 16 * t + 7)] = 0;
  }
  game_bench::start_machine(g_image);
}

// The rider's words, laid again before each frame.
void frame_state() {
  put16(CurRider, 0);
  put16(WorkPadDir, 2);
  put16(WorkPadB, 1);
  put16(WorkPrevPadB, 1);
  put16(WorkJumpHold, 2);
  put16(WorkVelX, 0x0100);
  put16(WorkVelY, 0x0040);
  put16(Work_0F0D, 3);
  put16(Work_11C7, 0x0060);
  put16(0x11C9, 0x01C0);
  put16(WorkTravel, 10);
  put16(0x0D49, 0x0FFF);  // the track width mask
}

// The whole step set's words: frame_state and, for the other steps, a turn
// at frame 3, a loop move at -5 with the button held, an armed skid timer, a
// held twist whose sound runs, a direction run with a checkpoint ahead, the
// turned-around mark.
void all_state() {
  frame_state();
  put16(WorkTurnStep, 3);
  put16(WorkTurnEnd, 9);
  put16(Work_123F, 0xFFFB);
  put16(WorkPadX, 1);
  put16(WorkSpinAngle, 40);
  put16(WorkSkidTimer, 0xFFFF);
  put16(WorkPadL, 1);
  put16(TwistSoundFlag, 1);
  put16(Work_0F0D, 30);
  put16(WorkGauge, 0x4000 | (4 << 10));
  put16(WorkLastSection, 6);
  put16(DirectionTimer, 10);
  put16(WorkTurnDone, 1);
  put16(WorkAnimState, 50);
  put16(WorkFacing, 1);
}

// The step set in the update's order.
const game_bench::Entry kAllSteps[] = {
    {0x82A354, Cyk_UpdateTurnAround_Native, 0x00},  {0x829385, Cyk_UpdateLoop_Native, 0x20},
    {0x82A01B, Cyk_UpdateSkidTimer_Native, 0x00},   {0x82A05D, Cyk_SetPushDir_Native, 0x00},
    {0x82A8C2, Cyk_HandleJump_Native, 0x10},        {0x82A5F3, Cyk_DecayVelocityX_Native, 0x10},
    {0x82A22B, Cyk_UpdateTurnFlag_Native, 0x10},    {0x82A498, Cyk_HandleTwistInput_Native, 0x10},
    {0x829704, Cyk_UpdateTrackProgress_Native, 0x00}, {0x82A27C, Cyk_UpdateFastFlag_Native, 0x00},
    {0x8298BE, Cyk_UpdateDriveAndCharge_Native, 0x00}, {0x82A0AB, Cyk_UpdateGroundLean_Native, 0x00},
    {0x82A968, Cyk_ApplyGravity_Native, 0x00},      {0x82A618, Cyk_ApplyVelocity_Native, 0x00},
};
// The common steps of a frame.
const game_bench::Entry kSteps[] = {
    {0x82A8C2, Cyk_HandleJump_Native, 0x10},          {0x82A5F3, Cyk_DecayVelocityX_Native, 0x10},
    {0x8298BE, Cyk_UpdateDriveAndCharge_Native, 0x00}, {0x82A968, Cyk_ApplyGravity_Native, 0x00},
    {0x82A618, Cyk_ApplyVelocity_Native, 0x00},
};

template <size_t N>
void steps(benchmark::State& state, const char* pair, bool native, void (*lay)(), const game_bench::Entry (&set)[N]) {
  game_bench::run_side(state, pair, native, setup, [&](bool n) {
    lay();
    game_bench::clear_registers(0);
    for (const game_bench::Entry& e : set) game_bench::call(e, n);
  });
  benchmark::DoNotOptimize(g_ram[0xA5]);
}
void BM_RiderAllStepsNative(benchmark::State& state) { steps(state, "RiderAllSteps", true, all_state, kAllSteps); }
void BM_RiderAllStepsInterpreted(benchmark::State& state) {
  steps(state, "RiderAllSteps", false, all_state, kAllSteps);
}
BENCHMARK(BM_RiderAllStepsNative);
BENCHMARK(BM_RiderAllStepsInterpreted);

void BM_RiderStepsNative(benchmark::State& state) { steps(state, "RiderSteps", true, frame_state, kSteps); }
void BM_RiderStepsInterpreted(benchmark::State& state) { steps(state, "RiderSteps", false, frame_state, kSteps); }
BENCHMARK(BM_RiderStepsNative);
BENCHMARK(BM_RiderStepsInterpreted);

}  // namespace
