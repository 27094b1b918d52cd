// Frames per second of the picture: a full 224-line frame through the
// layered renderer and through the legacy per-pixel renderer (mode 1, mode 3
// with 8x8 and 16x16 tiles, rotating mode 7); the widescreen
// costs: a mode-1 frame at 0 and 272 extra columns with edge policies on,
// the shadow tilemap's frame pass with 2 KiB of VRAM writes, and the HD
// mode-7 surface at scales 2 and 4.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "snes/ppu_render.h"
#include "snes/ppu_widescreen.h"
#include "snes/ws_shadow.h"
#include "tests/snes/ppu_render_scene.h"

namespace {

// Mode 1: BG1 and BG2 (4bpp) and BG3 (2bpp) full of tiles, 128 sprites of
// 16 and 32 pixels spread over the screen, BG1 and the colour window
// windowed, half addition of the sub screen (BG2 and BG3) onto BG1, sprites
// and the backdrop.
void BuildMode1(RenderScene& s) {
  std::mt19937 g(7);
  Ppu* p = s.ppu;
  for (int i = 0x2000; i < 0x8000; i++) p->vram[i] = uint16_t(g());
  for (int i = 0x2000; i < 0x8000; i += 8)
    if (g() % 4 == 0) for (int j = 0; j < 8; j++) p->vram[i + j] = 0;
  for (int i = 0; i < 0x1000; i++) p->vram[i] = uint16_t(g() & 0xFFFF);
  for (int i = 0; i < 256; i++) p->cgram[i] = uint16_t(g() & 0x7FFF);
  s.reg(0x05, 0x09);  // mode 1, BG3 priority
  s.reg(0x07, 0x00);
  s.reg(0x08, 0x04);
  s.reg(0x09, 0x08);
  s.reg(0x0B, 0x42);  // BG1 $2000, BG2 $4000
  s.reg(0x0C, 0x06);  // BG3 $6000
  s.reg(0x01, 0x63 | 0x00);  // 16/32 sprites at $6000
  for (int n = 0; n < 128; n++) s.sprite(n, int(g() % 256), int(g() % 224), int(g() & 0xFF), int(g() & 0xFF), g() % 4 == 0);
  s.reg16(0x0D, 37);
  s.reg16(0x0F, 300);
  s.reg16(0x12, 11);
  s.reg(0x26, 40);
  s.reg(0x27, 200);
  s.reg(0x28, 100);
  s.reg(0x29, 250);
  s.reg(0x23, 0x02);   // BG1: window 1
  s.reg(0x25, 0x80);   // colour window: window 2
  s.reg(0x2C, 0x15);   // main: BG1, BG3, sprites
  s.reg(0x2D, 0x06);   // sub: BG2, BG3
  s.reg(0x2E, 0x01);
  s.reg(0x30, 0x12);   // add the sub screen, math only inside the colour window
  s.reg(0x31, 0x71);   // half add onto BG1, sprites, backdrop
  s.reg(0x32, 0xE4);
  s.reg(0x00, 0x0F);
}

// Mode 3: BG1 (8bpp, 8x8 or 16x16 tiles) and BG2 (4bpp) full of tiles,
// scrolled off the tile grid, both on the main screen and BG1 on the sub
// screen too, added at half onto BG2 and the backdrop; 32 sprites.
void BuildMode3(RenderScene& s, bool big) {
  std::mt19937 g(5);
  Ppu* p = s.ppu;
  for (int i = 0x1000; i < 0x8000; i++) p->vram[i] = uint16_t(g());
  for (int i = 0x1000; i < 0x8000; i += 16)
    if (g() % 4 == 0) for (int j = 0; j < 16; j++) p->vram[i + j] = 0;
  for (int i = 0; i < 0x1000; i++) p->vram[i] = uint16_t(g() & 0xE3FF);
  for (int i = 0; i < 256; i++) p->cgram[i] = uint16_t(g() & 0x7FFF);
  for (int n = 0; n < 32; n++) s.sprite(n, int(g() % 256), int(g() % 224), int(g() & 0xFF), 0x30, false);
  s.reg(0x01, 0x03);
  s.reg(0x05, big ? 0x13 : 0x03);
  s.reg(0x07, 0x00);  // BG1 map $0000
  s.reg(0x08, 0x08);  // BG2 map $0800
  s.reg(0x0B, 0x41);  // BG1 characters $1000, BG2 $4000
  s.reg16(0x0D, 13);
  s.reg16(0x0E, 5);
  s.reg16(0x0F, 101);
  s.reg16(0x10, 7);
  s.reg(0x2C, 0x13);  // main: BG1, BG2, sprites
  s.reg(0x2D, 0x01);  // sub: BG1
  s.reg(0x30, 0x02);
  s.reg(0x31, 0x62);  // half add onto BG2 and the backdrop
  s.reg(0x00, 0x0F);
}

// Mode 7 plane with random tiles and a handful of sprites.
void BuildMode7(RenderScene& s) {
  std::mt19937 g(9);
  Ppu* p = s.ppu;
  for (int i = 0; i < 0x4000; i++) p->vram[i] = uint16_t(g());
  for (int i = 0; i < 256; i++) p->cgram[i] = uint16_t(g() & 0x7FFF);
  for (int n = 0; n < 32; n++) s.sprite(n, int(g() % 256), int(g() % 224), int(g() & 0xFF), 0x30, false);
  s.reg(0x01, 0x03);
  s.reg(0x05, 0x07);
  s.reg(0x1A, 0x00);
  s.reg16(0x1F, 512);
  s.reg16(0x20, 512);
  s.reg(0x2C, 0x11);
  s.reg(0x00, 0x0F);
}

void DrawFrame(RenderScene& s, bool layered) {
  PpuBeginDrawing(s.ppu, s.pixels.data(), uint32_t(s.width * 4), layered ? kPpuRenderLayered : 0);
  for (int line = 0; line <= 224; line++) ppu_runLine(s.ppu, line);
}

void BM_Mode1Frame(benchmark::State& state) {
  RenderScene s;
  BuildMode1(s);
  bool layered = state.range(0);
  for (auto _ : state) {
    DrawFrame(s, layered);
    benchmark::DoNotOptimize(s.pixels.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(layered ? "layered" : "legacy");
}
BENCHMARK(BM_Mode1Frame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Arguments: layered (1) or legacy (0); 8x8 (0) or 16x16 (1) BG1 tiles.
void BM_Mode3Frame(benchmark::State& state) {
  RenderScene s;
  BuildMode3(s, state.range(1));
  bool layered = state.range(0);
  for (auto _ : state) {
    DrawFrame(s, layered);
    benchmark::DoNotOptimize(s.pixels.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(layered ? "layered" : "legacy");
}
BENCHMARK(BM_Mode3Frame)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMicrosecond);

void BM_Mode7RotatingFrame(benchmark::State& state) {
  RenderScene s;
  BuildMode7(s);
  bool layered = state.range(0);
  int frame = 0;
  for (auto _ : state) {
    double a = frame++ * 0.02, scale = 1.0 + 0.5 * std::sin(a * 0.7);
    int c = int(std::lround(std::cos(a) * 256 * scale)), sn = int(std::lround(std::sin(a) * 256 * scale));
    s.reg16(0x1B, uint16_t(c));
    s.reg16(0x1C, uint16_t(sn));
    s.reg16(0x1D, uint16_t(-sn));
    s.reg16(0x1E, uint16_t(c));
    s.reg(0x0D, uint8_t(frame));
    s.reg(0x0D, 0x01);
    DrawFrame(s, layered);
    benchmark::DoNotOptimize(s.pixels.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(layered ? "layered" : "legacy");
}
BENCHMARK(BM_Mode7RotatingFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Mode 1 with 0 or 272 extra columns per side; BG1 mirrors its edges, BG2
// is stretched over the top 100 lines, BG3 widens from line 120.
void BM_WidescreenMode1Frame(benchmark::State& state) {
  const int extra = int(state.range(0));
  RenderScene s(extra);
  BuildMode1(s);
  PpuSetExtraSpace(s.ppu, extra);
  PpuSetWidescreenLayerMirror(s.ppu, 1);
  PpuSetWidescreenLayerStretchBand(s.ppu, 1, 1, 100);
  PpuSetWidescreenBg3Widen(s.ppu, 120);
  for (auto _ : state) {
    DrawFrame(s, true);
    benchmark::DoNotOptimize(s.pixels.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WidescreenMode1Frame)->Arg(0)->Arg(272)->Unit(benchmark::kMicrosecond);

// The shadow tilemap's frame pass on BG1 (world mode) and 2 KiB of VRAM
// writes through the data ports while it listens.
void BM_ShadowFramePassAndVramWrites(benchmark::State& state) {
  RenderScene s;
  BuildMode1(s);
  s.reg(0x07, 0x01);  // BG1 map two screens across
  std::vector<uint8_t> values(2048);
  for (size_t i = 0; i < values.size(); i++) values[i] = uint8_t(i * 7);
  uint32_t x = 0;
  for (auto _ : state) {
    WsShadowSetWorld(0, x, 64);
    x = (x + 3) & 0x3FFF;
    WsShadowFrame(s.ppu);
    s.reg(0x15, 0x80);
    s.reg(0x16, 0x00);
    s.reg(0x17, 0x00);
    ppu_vram_data_write_block(s.ppu, values.data(), uint32_t(values.size()), 0x0A, 0);  // low, high, ...
  }
  WsShadowReset();
  WsShadowFrame(s.ppu);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_ShadowFramePassAndVramWrites)->Unit(benchmark::kMicrosecond);

// A rotating mode-7 frame drawn again into an HD surface at scale 2 or 4.
void BM_Mode7HdFrame(benchmark::State& state) {
  const uint32_t scale = uint32_t(state.range(0));
  RenderScene s;
  BuildMode7(s);
  std::vector<uint32_t> hd(size_t(256) * scale * 224 * scale);
  PpuBindMode7HdSurface(s.ppu, hd.data(), hd.size() * 4, 256 * scale * 4, 256, 224, scale);
  s.reg16(0x1B, 200);
  s.reg16(0x1C, 150);
  s.reg16(0x1D, uint16_t(-150));
  s.reg16(0x1E, 200);
  for (auto _ : state) {
    DrawFrame(s, true);
    benchmark::DoNotOptimize(hd.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mode7HdFrame)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
