// ns per collision probe of one rider, native and in the interpreter on the
// same bytes: Cyk_ProbeCollision (with its map-cell fetch) for a rider whose
// ten points all lie on shaped surfaces (floors and walls, some flipped);
// then the probe followed by Cyk_ResolveTrackContact on its results (a
// ground frame: the scan, the speed transfer and the push-out), the rider's
// words laid again before each pass. The multiply the fetch calls is a bare
// RTL in both runs, so the bench times the listing's own code.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/track_contact.h"
#include "game/race/track_contact_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

using game_bench::put16;

void setup() {
  game_bench::place(g_image, listing::race_track_contact::kListing);
  g_image[lorom(0x81B664)] = 0x6B;  // rtl
  game_bench::start_machine(g_image);
  put16(MapSizeLimits, 128);
  put16(MapSizeLimits + 2, 256);
  put16(0x1000F, 1);  // the top-left cell: metatile 1
  const uint16_t words[4] = {0x0012, 0x4014, 0x8012, 0x0014};  // floor, flipped wall, ceiling, wall
  for (unsigned s = 0; s < 16; s++) put16(0x1800F + 32 + 2 * s, words[s % 4]);
  for (unsigned shape = 0; shape < 8; shape++) {
    for (unsigned v = 0; v < 16; v++) {
      g_ram[0x0A000 + 32 * shape + 2 * v] = 8;
      g_ram[0x0A000 + 32 * shape + 2 * v + 1] = uint8_t(0x10 + v);
    }
    g_ram[0x0C000 + shape] = shape == 6 ? 1 : 0;
  }
  for (unsigned n = 0; n < 10; n++) {
    g_ram[2 * n] = uint8_t(16 * (n % 4) + 5);
    g_ram[2 * n + 1] = uint8_t(16 * (n / 4) + 9);
  }
}

void BM_ProbeNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    game_bench::call_frame(0x81, 0x20, 2);
    g_cpu.DB = 0;
    g_cpu.D = 0;
    Cyk_ProbeCollision_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[ProbeContacts]);
}
BENCHMARK(BM_ProbeNative);

void BM_ProbeInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    st->db = 0;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x818B95, 0x20, 2);
  }
  benchmark::DoNotOptimize(g_ram[ProbeContacts]);
  interp816_free(st);
}
BENCHMARK(BM_ProbeInterpreted);

// The rider's words the resolution reads and moves, as before each pass.
void rider_words() {
  put16(RiderWorkX, 0);
  put16(RiderWorkY, 0);
  put16(WorkContactState, 0);
  put16(WorkAirFrames, 0);
  put16(WorkVelX, 24);
  put16(WorkVelY, 0);
}

void BM_ProbeResolveNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    rider_words();
    game_bench::call_frame(0x81, 0x20, 2);
    g_cpu.DB = 0;
    g_cpu.D = 0;
    Cyk_ProbeCollision_Native(&g_cpu);
    game_bench::call_frame(0x81, 0x20, 2);
    Cyk_ResolveTrackContact_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[WorkVelY]);
}
BENCHMARK(BM_ProbeResolveNative);

void BM_ProbeResolveInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    rider_words();
    st->db = 0;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    game_bench::interpret_call(st, 0x818B95, 0x20, 2);
    game_bench::interpret_call(st, 0x818FB8, 0x20, 2);
  }
  benchmark::DoNotOptimize(g_ram[WorkVelY]);
  interp816_free(st);
}
BENCHMARK(BM_ProbeResolveInterpreted);

}  // namespace
