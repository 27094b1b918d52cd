// ns per frame of one rider's control steps, native and in the interpreter
// on the same bytes, in the racer update's order: Cyk_HandleJump (an impulse
// frame), Cyk_DecayVelocityX, Cyk_UpdateDriveAndCharge (driving right,
// through Cyk_AccelerateRight), Cyk_ApplyGravity and Cyk_ApplyVelocity (with
// Cyk_ClampSpeed and a slope follow).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/rider_drive.h"
#include "game/race/rider_drive_listing.h"
#include "game/race/rider_jump.h"
#include "game/race/rider_jump_listing.h"
#include "game/race/rider_motion.h"
#include "game/race/rider_motion_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;

std::vector<uint8_t> g_image(2 << 20);

void put16(uint32_t a, uint16_t v) {
  g_ram[a] = uint8_t(v);
  g_ram[a + 1u] = uint8_t(v >> 8);
}

void setup() {
  game_bench::place(g_image, listing::race_rider_drive::kListing);
  game_bench::place(g_image, listing::race_rider_motion::kListing);
  game_bench::place(g_image, listing::race_rider_jump::kListing);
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

void BM_RiderStepsNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    frame_state();
    g_cpu.DB = 0;
    g_cpu.D = 0;
    game_bench::call_frame(0x82, 0x10);
    Cyk_HandleJump_Native(&g_cpu);
    game_bench::call_frame(0x82, 0x10);
    Cyk_DecayVelocityX_Native(&g_cpu);
    game_bench::call_frame(0x82, 0x00);
    Cyk_UpdateDriveAndCharge_Native(&g_cpu);
    game_bench::call_frame(0x82, 0x00);
    Cyk_ApplyGravity_Native(&g_cpu);
    game_bench::call_frame(0x82, 0x00);
    Cyk_ApplyVelocity_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[0xA5]);
}
BENCHMARK(BM_RiderStepsNative);

void BM_RiderStepsInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    frame_state();
    st->db = 0;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x82A8C2, 0x10);
    game_bench::interpret_call(st, 0x82A5F3, 0x10);
    game_bench::interpret_call(st, 0x8298BE, 0x00);
    game_bench::interpret_call(st, 0x82A968, 0x00);
    game_bench::interpret_call(st, 0x82A618, 0x00);
  }
  benchmark::DoNotOptimize(g_ram[0xA5]);
  interp816_free(st);
}
BENCHMARK(BM_RiderStepsInterpreted);

}  // namespace
