// Race_LoadTrackData for a track of 256 tiles, native and in the
// interpreter on the same bytes: the work RAM clearing, two tile sets of 128
// tiles (two DMA set-ups a tile) and their collision and property copies.
// The map lies in bank $7F already (its loader and the set lookup answer
// from the doubles on the native side; the interpreter runs their bytes).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/track_loading.h"
#include "game/race/track_loading_listing.h"
#include "game/resources/directory_listing.h"
#include "game/resources/loaders_listing.h"
#include "game/rom_tables.h"
#include "runtime/interp816.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);
constexpr uint8_t kTrack = 3;
constexpr uint32_t kMap = 0x0F8000;
constexpr uint8_t kMapBytes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x10, 0x00, 13, 14, 15, 0, 1, 0xFF};
constexpr uint32_t kSetAt[2] = {0x138000, 0x13C000};

void put(uint32_t a24, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) g_image[lorom(a24++)] = b;
}

void setup() {
  game_bench::place(g_image, listing::race_track_loading::kListing);
  game_bench::place(g_image, listing::resources_directory::kListing);
  game_bench::place(g_image, listing::resources_loaders::kListing);
  for (uint32_t n = 0; n < 2; n++) {
    put(TrackBlockDirectory + ResDirEntrySize * n, {uint8_t(kSetAt[n] >> 16), uint8_t(kSetAt[n]), uint8_t(kSetAt[n] >> 8), 0x00, 0x40});
    const uint32_t col = 0x170000 | (TrackBlockCollisionOrigin + 0x1000 * n);
    put(TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * n, {uint8_t(col), uint8_t(col >> 8), uint8_t(col >> 16)});
  }
  put(ResDirTable + ResDirEntrySize * (0xC2 + kTrack), {uint8_t(kMap >> 16), uint8_t(kMap), uint8_t(kMap >> 8), sizeof kMapBytes, 0});
  for (uint32_t i = 0; i < sizeof kMapBytes; i++) g_image[lorom(kMap + i)] = kMapBytes[i];
  game_bench::start_machine(g_image);
  // The loaders' calls through the table: the map is already in bank $7F,
  // a set's lookup answers from the directory.
  kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) -> RoutineResult {
    if ((c.target & 0xFFFF) == 0xB2A9) {
      const uint32_t e = lorom(TrackBlockDirectory + ResDirEntrySize * (g_cpu.A & 0xFF));
      g_cpu.A = g_image[e] & 0x7F;
      g_cpu.Y = uint16_t(g_image[e + 1] | g_image[e + 2] << 8);
      g_ram[0x4B] = g_image[e + 3];
      g_ram[0x4C] = g_image[e + 4];
    }
    g_cpu.S = uint16_t(g_cpu.S + c.hrv);
    return 0;
  };
}

// The race set-up's state: the race directory, the track number, the map.
void race_state() {
  g_ram[ResDirectory] = uint8_t(ResDirTable);
  g_ram[ResDirectory + 1] = uint8_t(ResDirTable >> 8);
  g_ram[ResDirectory + 2] = uint8_t(ResDirTable >> 16);
  for (uint32_t i = 0; i < sizeof kMapBytes; i++) g_ram[0x10000 + i] = kMapBytes[i];
}

void BM_LoadTrackData256Native(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    race_state();
    g_cpu.DB = 0x82;
    g_cpu.D = 0;
    game_bench::call_frame(0x82, 0x20);
    Race_LoadTrackData_FastRom_Native(&g_cpu);
    kit_doubles::reg_log().clear();
    kit_doubles::tier_calls().clear();
  }
  state.counters["tiles"] = g_ram[TrackBlockTotal] | g_ram[TrackBlockTotal + 1] << 8;
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_LoadTrackData256Native)->Unit(benchmark::kMillisecond);

void BM_LoadTrackData256Interpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    race_state();
    st->db = 0x82;
    st->dp = 0;
    game_bench::interpret_call(st, 0x82E165, 0x20);
  }
  state.counters["tiles"] = g_ram[TrackBlockTotal] | g_ram[TrackBlockTotal + 1] << 8;
  interp816_free(st);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_LoadTrackData256Interpreted)->Unit(benchmark::kMillisecond);

}  // namespace
