// ns per call, native and in the interpreter on the same bytes:
// - the contact pass over both riders (split screen): both riders' work
//   areas in and back, their pose points from a record and a shape; the
//   probe and the contact response are not native yet and stand in as a
//   plain return (the interpreter runs an RTS there);
// - the camera pass of a split-screen frame: both follow steps and camera
//   moves (one view above the map's top), the edge streaming and the strip
//   queue standing in as a plain return;
// - Math_Distance over a term table.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/math/multiply.h"
#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/race/camera.h"
#include "game/race/camera_listing.h"
#include "game/race/contact_pass.h"
#include "game/race/contact_pass_listing.h"
#include "game/rom_tables.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_contact_pass::kListing);
  game_bench::place(g_image, listing::race_camera::kListing);
  game_bench::place(g_image, listing::math_multiply::kListing);
  for (uint32_t a : {0x818B95u, 0x818FB8u, 0x81A59Eu, 0x81AB88u}) g_image[lorom(a)] = 0x60;  // RTS
  for (uint32_t i = 0; i < 8; i++) g_image[lorom(0x218918 + i)] = uint8_t(0x35 + 7 * i);  // pose frame $0123
  for (uint32_t n = 0; n < 256; n++) {
    g_image[lorom(DistanceTermTable + 2 * n)] = uint8_t(n * n);
    g_image[lorom(DistanceTermTable + 2 * n + 1)] = uint8_t((n * n) >> 8);
  }
  game_bench::start_machine(g_image);
}

using game_bench::put16;

void frame_state() {
  put16(RaceScreenMode, 1);
  for (int n = 0; n < 2; n++) {
    const uint16_t o = uint16_t(2 * n);
    put16(uint16_t(RiderPhysicsHold + o), 0);
    put16(uint16_t(RiderHoldState + o), 0);
    put16(uint16_t(RiderPoseFrame + o), 0x0123);
    put16(uint16_t(RiderStartFlagPair + o), uint16_t(n));
    put16(uint16_t(RiderPosX + o), uint16_t(0x0830 + 0x40 * n));
    put16(uint16_t(RiderPosY + o), uint16_t(0x0020 - 0x60 * n));
    put16(uint16_t(RiderVelX + o), uint16_t(0x0030 - 0x50 * n));
    put16(uint16_t(CameraX + o), 0x07A0);
    put16(uint16_t(CameraY + o), uint16_t(0x0000 - 0x80 * n));
    put16(uint16_t(CameraLeadX + o), 0);
  }
  put16(MapWrapShift, 4);
  put16(CamFollowRangeLow, uint16_t(-24 << 4));
  put16(CamFollowRangeHigh, uint16_t(25 << 4));
  put16(MapScrollLimit, 0x0FFF);
}

void BM_ContactPassNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    frame_state();
    game_bench::call_frame(0x81, 0x00, 3);
    g_cpu.DB = 0x82;
    g_cpu.D = 0;
    Cyk_UpdatePhysicsBothLong_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[RiderPoseAnchor]);
}
BENCHMARK(BM_ContactPassNative);

void BM_ContactPassInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    frame_state();
    st->db = 0x82;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x818D14, 0x00, 3);
  }
  benchmark::DoNotOptimize(g_ram[RiderPoseAnchor]);
  interp816_free(st);
}
BENCHMARK(BM_ContactPassInterpreted);

// The pass reaches the follow step through the dispatch table (a test
// seam), which the benchmark's stand-in machine answers with a plain
// return: the follow step runs first as its own native call.
void camera_native() {
  frame_state();
  game_bench::call_frame(0x81, 0x00, 2);
  g_cpu.DB = 0x82;
  g_cpu.D = 0;
  Cam_UpdateFollowSpeed_Native(&g_cpu);
  game_bench::call_frame(0x81, 0x00, 3);
  g_cpu.DB = 0x82;
  g_cpu.D = 0;
  Race_UpdateCameraLong_Native(&g_cpu);
}

void BM_CameraPassNative(benchmark::State& state) {
  setup();
  // The native pass must end as the interpreted one (the follow step
  // reached, not passed over).
  camera_native();
  const std::vector<uint8_t> native(g_ram + 0x0400, g_ram + 0x0600);
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  frame_state();
  st->db = 0x82;
  st->dp = 0;
  game_bench::interpret_call(st, 0x81A52B, 0x00, 3);
  interp816_free(st);
  if (native != std::vector<uint8_t>(g_ram + 0x0400, g_ram + 0x0600)) {
    state.SkipWithError("the native camera pass differs from the interpreted one");
    return;
  }
  for (auto _ : state) camera_native();
  benchmark::DoNotOptimize(g_ram[CameraX]);
}
BENCHMARK(BM_CameraPassNative);

void BM_CameraPassInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    frame_state();
    st->db = 0x82;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x81A52B, 0x00, 3);
  }
  benchmark::DoNotOptimize(g_ram[CameraX]);
  interp816_free(st);
}
BENCHMARK(BM_CameraPassInterpreted);

void BM_DistanceNative(benchmark::State& state) {
  setup();
  uint16_t a = 0x0123;
  for (auto _ : state) {
    game_bench::call_frame(0x81, 0x00, 3);
    g_cpu.DB = 0x17;
    g_cpu.D = 0;
    g_cpu.A = a;
    g_cpu.X = uint16_t(0xFF80 + a);
    Math_DistanceLong_Native(&g_cpu);
    a = uint16_t(a * 5 + 1);
  }
  benchmark::DoNotOptimize(g_cpu.A);
}
BENCHMARK(BM_DistanceNative);

void BM_DistanceInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  uint16_t a = 0x0123;
  for (auto _ : state) {
    st->db = 0x17;
    st->dp = 0;
    st->a = a;
    st->x = uint16_t(0xFF80 + a);
    st->y = 0;
    game_bench::interpret_call(st, 0x81B773, 0x00, 3);
    a = uint16_t(a * 5 + 1);
  }
  benchmark::DoNotOptimize(st->a);
  interp816_free(st);
}
BENCHMARK(BM_DistanceInterpreted);

}  // namespace
