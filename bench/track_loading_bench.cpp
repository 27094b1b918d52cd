// Race_LoadTrackData for a track of 256 tiles, native and in the
// interpreter on the same bytes: the work RAM clearing, two tile sets of 128
// tiles (two DMA set-ups a tile) and their collision and property copies.
// The map lies in bank $7F already (its loader runs, the decompressor it
// calls is a return); the set lookups are the game's own on both sides.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/track_loading.h"
#include "game/race/track_loading_listing.h"
#include "game/resources/directory_listing.h"
#include "game/resources/loaders_listing.h"
#include "game/rom_tables.h"

namespace {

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
  g_image[lorom(0x81B8F1)] = 0x6B;  // rtl: Decomp_ToRam left out (the map is in bank $7F already)
  game_bench::start_machine(g_image);
  game_bench::save_ram[0x074A] = kTrack;  // SaveTrackNumber
}

void race_state() {
  g_ram[ResDirectory] = uint8_t(ResDirTable);
  g_ram[ResDirectory + 1] = uint8_t(ResDirTable >> 8);
  g_ram[ResDirectory + 2] = uint8_t(ResDirTable >> 16);
  for (uint32_t i = 0; i < sizeof kMapBytes; i++) g_ram[0x10000 + i] = kMapBytes[i];
}

void load(benchmark::State& state, bool native) {
  game_bench::run_side(state, "LoadTrackData256", native, setup, [](bool n) {
    race_state();
    g_cpu.DB = 0x82;
    g_cpu.D = 0;
    game_bench::call({0x82E165, Race_LoadTrackData_FastRom_Native, 0x20}, n);
  });
  state.counters["tiles"] = g_ram[TrackBlockTotal] | g_ram[TrackBlockTotal + 1] << 8;
}
void BM_LoadTrackData256Native(benchmark::State& state) { load(state, true); }
void BM_LoadTrackData256Interpreted(benchmark::State& state) { load(state, false); }
BENCHMARK(BM_LoadTrackData256Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTrackData256Interpreted)->Unit(benchmark::kMillisecond);

}  // namespace
