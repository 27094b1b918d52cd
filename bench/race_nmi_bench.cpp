// One race NMI's transfers, native and in the interpreter on the same bytes:
// the sprite table to OAM, the reserved sprites, all eight VRAM slots, one
// colour step and a tile transfer list of 81 slots (the routines the race
// NMI handler calls through their stubs, each entered by JSR with 8-bit A
// and 16-bit index registers).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/video/color_cycle.h"
#include "game/video/color_cycle_listing.h"
#include "game/video/sprite_transfers.h"
#include "game/video/sprite_transfers_listing.h"
#include "game/video/tile_transfers.h"
#include "game/video/tile_transfers_listing.h"
#include "game/video/vram_slots.h"
#include "game/video/vram_slots_listing.h"

namespace {


std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::video_sprite_transfers::kListing);
  game_bench::place(g_image, listing::video_vram_slots::kListing);
  game_bench::place(g_image, listing::video_color_cycle::kListing);
  game_bench::place(g_image, listing::video_tile_transfers::kListing);
  game_bench::start_machine(g_image);
}

// Everything pending: eight slots, cycling on, a full tile list.
void nmi_state() {
  g_ram[RaceScreenMode] = 1;
  g_ram[ColorCycleEnable] = 1;
  for (int n = 0; n < VramDmaSlotCount; n++) {
    g_ram[VramSlotRequest + 2 * n] = 1;
    g_ram[VramSlotCount + 2 * n] = 0x40;
    g_ram[VramSlotMode + 2 * n] = 0x80;
  }
  g_ram[TileDmaRequest] = 1;
  for (int i = 0; i < TileDmaSlots; i++) g_ram[TileDmaQueue + 2 * i] = i < TileDmaSlots - 1 ? 0x7E : 0x80;
}

// The routines in the handler's order: entry, the RecompFunc for it.
struct Step {
  uint16_t entry;
  RecompFunc native;
};
const Step kSteps[] = {
    {0xD357, Nmi_DmaOamBuffer_Native},      {0xD2D8, Nmi_UploadReservedSprites_Native},
    {0xD19B, Nmi_FlushVramDmaSlots_Native}, {0xD3D0, Pal_CycleRaceColors_Native},
    {0xB8AB, Nmi_FlushTileDmaList_Native},
};

void transfers(benchmark::State& state, bool native) {
  game_bench::run_side(state, "RaceNmiTransfers", native, setup, [](bool n) {
    nmi_state();
    for (const Step& s : kSteps) {
      g_cpu.DB = 0x00;
      g_cpu.D = 0;
      game_bench::call({0x820000u | s.entry, s.native, 0x20}, n);
    }
  });
  benchmark::DoNotOptimize(g_cpu.X);
}
void BM_RaceNmiTransfersNative(benchmark::State& state) { transfers(state, true); }
void BM_RaceNmiTransfersInterpreted(benchmark::State& state) { transfers(state, false); }
BENCHMARK(BM_RaceNmiTransfersNative);
BENCHMARK(BM_RaceNmiTransfersInterpreted);

}  // namespace
