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
#include "game/stand_ins/race_contact_camera.h"
#include "game/stand_ins/race_contact_camera_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_contact_pass::kListing);
  game_bench::place(g_image, listing::race_camera::kListing);
  game_bench::place(g_image, listing::math_multiply::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_race_contact_camera::kListing, kBenchRaceContactCameraEntries);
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

void contact_pass(benchmark::State& state, bool native) {
  game_bench::run_side(state, "ContactPass", native, setup, [](bool n) {
    frame_state();
    game_bench::clear_registers(0x82);
    game_bench::call({0x818D14, Cyk_UpdatePhysicsBothLong_Native, 0x00, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[RiderPoseAnchor]);
}
void BM_ContactPassNative(benchmark::State& state) { contact_pass(state, true); }
void BM_ContactPassInterpreted(benchmark::State& state) { contact_pass(state, false); }
BENCHMARK(BM_ContactPassNative);
BENCHMARK(BM_ContactPassInterpreted);

void camera_pass(benchmark::State& state, bool native) {
  game_bench::run_side(state, "CameraPass", native, setup, [](bool n) {
    frame_state();
    game_bench::clear_registers(0x82);
    game_bench::call({0x81A52B, Race_UpdateCameraLong_Native, 0x00, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[CameraX]);
}
void BM_CameraPassNative(benchmark::State& state) { camera_pass(state, true); }
void BM_CameraPassInterpreted(benchmark::State& state) { camera_pass(state, false); }
BENCHMARK(BM_CameraPassNative);
BENCHMARK(BM_CameraPassInterpreted);

void distance(benchmark::State& state, bool native) {
  uint16_t a = 0x0123;
  auto boot = [&] {
    setup();
    a = 0x0123;
  };
  game_bench::run_side(state, "Distance", native, boot, [&](bool n) {
    g_cpu.DB = 0x17;
    g_cpu.D = 0;
    g_cpu.A = a;
    g_cpu.X = uint16_t(0xFF80 + a);
    g_cpu.Y = 0;
    game_bench::call({0x81B773, Math_DistanceLong_Native, 0x00, 3}, n);
    a = uint16_t(a * 5 + 1);
  });
  benchmark::DoNotOptimize(g_cpu.A);
}
void BM_DistanceNative(benchmark::State& state) { distance(state, true); }
void BM_DistanceInterpreted(benchmark::State& state) { distance(state, false); }
BENCHMARK(BM_DistanceNative);
BENCHMARK(BM_DistanceInterpreted);

}  // namespace
