// ns per call, native and in the interpreter on the same bytes, for one
// split-screen race frame with a row and a column due in each view:
// - the edge streaming (the scroll update, both views' row and column
//   fetched from a 64 x 256-cell map and built into EdgeStripBuffer);
// - the strip queue (all eight slots);
// - the Cyk sprite placement (both riders in both views).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/game_bench_image.h"
#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/race/bg_streaming.h"
#include "game/race/bg_streaming_listing.h"
#include "game/race/cyk_screen_pos.h"
#include "game/race/cyk_screen_pos_listing.h"

namespace {


std::vector<uint8_t> g_image(2 << 20);

using game_bench::put16;

void setup() {
  game_bench::place(g_image, listing::race_bg_streaming::kListing);
  game_bench::place(g_image, listing::race_cyk_screen_pos::kListing);
  game_bench::place(g_image, listing::math_multiply::kListing);
  game_bench::start_machine(g_image);
  // The track: 64 cells a row, 256 rows; metatiles behind the cells.
  put16(MapSizeLimits, 64);
  put16(MapSizeLimits + 2, 128);
  put16(MapColumnMask, 63);
  put16(MapHeightLimit, 0x3FFF);
  put16(MapScrollLimit, 0x0FFF);
  put16(MapWrapShift, 4);
  put16(MapPlaneBytes, 0x8000);
  put16(ScreenXRangeLow, uint16_t(-49 * 16));
  put16(ScreenXRangeHigh, 256 * 16);
  for (uint32_t i = 0; i < 0x4000; i++) put16(0x1000F + 2 * i, uint16_t((i * 7) % 0x300));
  for (uint32_t i = 0; i < 0x300 * 16; i++) put16(0x1800F + 2 * i, uint16_t(0x2000 + i));
}

// Both views moving diagonally across a tile boundary, a row and a column
// due in each; the strips' parts wrap in view 1.
void frame_state() {
  put16(RaceScreenMode, 1);
  for (uint16_t v : {0, 2}) {
    put16(uint16_t(CameraX + v), uint16_t(0x0FF8 - 0x300 * v));
    put16(uint16_t(CameraY + v), uint16_t(0x0208 + 0x100 * v));
    put16(uint16_t(CameraVelX + v), v ? 0xFFF4 : 0x000C);
    put16(uint16_t(CameraVelY + v), v ? 0xFFF8 : 0x0008);
    put16(uint16_t(BgTilemapPosX + v), uint16_t(0x01F8 - 0x30 * v));
    put16(uint16_t(BgTilemapPosY + v), uint16_t(0x0108 + 0x40 * v));
    put16(uint16_t(CameraTopOverhang + v), 0);
    put16(uint16_t(EdgeLastBottomRow + v), 0);
    put16(uint16_t(EdgeLastTopRow + v), 0);
    put16(uint16_t(EdgeLastLeftCol + v), 0);
    put16(uint16_t(EdgeLastRightCol + v), 0);
    put16(uint16_t(RiderPosX + v), uint16_t(0x0FF8 - 0x300 * v + 100));
    put16(uint16_t(RiderPosY + v), uint16_t(0x0208 + 0x100 * v + 50));
  }
}

void streaming_frame(benchmark::State& state, bool native) {
  game_bench::run_side(state, "StreamingFrame", native, setup, [](bool n) {
    frame_state();
    const auto step = [n](const game_bench::Entry& e) {
      game_bench::clear_registers(0x82);
      game_bench::call(e, n);
    };
    step({0x81A59E, Bg_StreamTilemapEdges_Native, 0x00});
    step({0x81AB88, Bg_QueueEdgeStripDma_Native, 0x00});
    step({0x82ACA5, Race_UpdateCykScreenPos_Native, 0x00});
  });
  benchmark::DoNotOptimize(g_ram[EdgeStripBuffer]);
}
void BM_StreamingFrameNative(benchmark::State& state) { streaming_frame(state, true); }
void BM_StreamingFrameInterpreted(benchmark::State& state) { streaming_frame(state, false); }
BENCHMARK(BM_StreamingFrameNative);
BENCHMARK(BM_StreamingFrameInterpreted);

}  // namespace
