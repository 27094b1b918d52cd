// ns per collision probe of one rider, native and in the interpreter on the
// same bytes: Cyk_ProbeCollision (with its map-cell fetch) for a rider whose
// ten points all lie on shaped surfaces (floors and walls, some flipped);
// then the probe followed by Cyk_ResolveTrackContact on its results (a
// ground frame: the scan, the speed transfer and the push-out), the rider's
// words laid again before each pass. The multiply the fetch calls is a bare
// return in both runs (bench/listings/track_contact.asm, native on the
// native side), so the bench times the listing's own code.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/track_contact.h"
#include "game/race/track_contact_listing.h"
#include "game/stand_ins/track_contact.h"
#include "game/stand_ins/track_contact_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

using game_bench::put16;

void setup() {
  game_bench::place(g_image, listing::race_track_contact::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_track_contact::kListing, kBenchTrackContactEntries);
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

void probe(benchmark::State& state, bool native) {
  game_bench::run_side(state, "Probe", native, setup, [](bool n) {
    game_bench::clear_registers(0);
    game_bench::call({0x818B95, Cyk_ProbeCollision_Native, 0x20}, n);
  });
  benchmark::DoNotOptimize(g_ram[ProbeContacts]);
}
void BM_ProbeNative(benchmark::State& state) { probe(state, true); }
void BM_ProbeInterpreted(benchmark::State& state) { probe(state, false); }
BENCHMARK(BM_ProbeNative);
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

void probe_resolve(benchmark::State& state, bool native) {
  game_bench::run_side(state, "ProbeResolve", native, setup, [](bool n) {
    rider_words();
    game_bench::clear_registers(0);
    game_bench::call({0x818B95, Cyk_ProbeCollision_Native, 0x20}, n);
    game_bench::call({0x818FB8, Cyk_ResolveTrackContact_Native, 0x20}, n);
  });
  benchmark::DoNotOptimize(g_ram[WorkVelY]);
}
void BM_ProbeResolveNative(benchmark::State& state) { probe_resolve(state, true); }
void BM_ProbeResolveInterpreted(benchmark::State& state) { probe_resolve(state, false); }
BENCHMARK(BM_ProbeResolveNative);
BENCHMARK(BM_ProbeResolveInterpreted);

}  // namespace
