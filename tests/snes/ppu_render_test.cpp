// Windows as spans, the widescreen pieces (extra columns, edge fills,
// stretching, anchor bands, HUD split), overlays, layer capture, extra
// objects, the HD mode-7 surface and the renderer choice.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "snes/ppu_legacy.h"
#include "snes/ppu_render.h"
#include "tests/snes/ppu_render_scene.h"

namespace {

// A list of `count` spans has count + 1 edges, since each span ends where the next one starts.
std::vector<int> Edges(const WindowSpans& s) { return std::vector<int>(s.edges, s.edges + s.count + 1); }

// Puts the maps of BG1 to BG3 at words $0000, $0400 and $0800 and the tiles of BG1 to BG4 at
// $2000, $3000, $4000 and $5000. Each CGRAM entry holds its own index as its colour, so
// ExpectedRgb(n) in the tests below means "the pixel used palette index n". Entry 0, the backdrop,
// is black.
void MapsAndTiles(RenderScene& s) {
  s.reg(0x07, 0x00);
  s.reg(0x08, 0x04);
  s.reg(0x09, 0x08);
  s.reg(0x0B, 0x32);
  s.reg(0x0C, 0x54);
  for (int i = 0; i < 256; i++) s.color(i, uint16_t(i));
}

//-----------------------------------------------------------------------------
// Window spans
//-----------------------------------------------------------------------------

TEST(WindowSpans, SpansOverTheDrawnRange) {
  RenderScene s;
  Ppu* p = s.ppu;
  WindowSpans sp;
  PpuWindows_CalcWithExtra(&sp, p, 0, 10, 0, 0);
  EXPECT_EQ(Edges(sp), (std::vector<int>{0, 256}));
  EXPECT_EQ(sp.inside, 0);

  s.reg(0x26, 50);
  s.reg(0x27, 100);
  s.reg(0x23, 0x02);  // BG1: window 1
  PpuWindows_CalcWithExtra(&sp, p, 0, 10, 0, 0);
  // The right window register is inclusive while a span's end is not, so 100 becomes edge 101. Bit
  // i of `inside` belongs to span i, which makes the middle span bit 1, value 2.
  EXPECT_EQ(Edges(sp), (std::vector<int>{0, 50, 101, 256}));
  EXPECT_EQ(sp.inside, 2);

  // Edges at the screen edge reach through the extra columns.
  s.reg(0x26, 0);
  s.reg(0x27, 255);
  // WOBJSEL is still 0 here, so the single span comes from having no window at all. After the
  // write of $2125 below, the edges are the same and only `inside` tells the two cases apart.
  PpuWindows_CalcWithExtra(&sp, p, 4, 10, 40, 40);  // sprites: never confined
  EXPECT_EQ(Edges(sp), (std::vector<int>{-40, 296}));
  s.reg(0x25, 0x02);
  PpuWindows_CalcWithExtra(&sp, p, 4, 10, 40, 40);
  EXPECT_EQ(Edges(sp), (std::vector<int>{-40, 296}));
  EXPECT_EQ(sp.inside, 1);

  // An empty, inverted window covers everything.
  s.reg(0x26, 200);
  s.reg(0x27, 100);
  // Left 200 is past right 100, so the window holds no column; bit 0 of the select value inverts
  // it and bit 1 enables it.
  s.reg(0x23, 0x03);
  PpuWindows_CalcWithExtra(&sp, p, 0, 10, 0, 0);
  EXPECT_EQ(Edges(sp), (std::vector<int>{0, 256}));
  EXPECT_EQ(sp.inside, 1);

  // XNOR of two disjoint windows: inside outside both.
  s.reg(0x26, 10);
  s.reg(0x27, 20);
  s.reg(0x28, 40);
  s.reg(0x29, 50);
  s.reg(0x23, 0x0A);
  s.reg(0x2A, 0x03);
  PpuWindows_CalcWithExtra(&sp, p, 0, 10, 0, 0);
  EXPECT_EQ(Edges(sp), (std::vector<int>{0, 10, 21, 40, 51, 256}));
  // The windows never overlap, so XNOR is true just where both are false: spans 0, 2 and 4.
  EXPECT_EQ(sp.inside, 0x01 | 0x04 | 0x10);
}

TEST(WindowSpans, Bg3StaysInTheCoreUntilItsWideningLine) {
  RenderScene s(16);
  WindowSpans sp;
  PpuWindows_Clear(&sp, s.ppu, 2, 50);
  EXPECT_EQ(Edges(sp), (std::vector<int>{0, 256}));
  s.ppu->ws_bg3_widen_line = 40;
  PpuWindows_Clear(&sp, s.ppu, 2, 30);
  EXPECT_EQ(Edges(sp), (std::vector<int>{0, 256}));
  PpuWindows_Clear(&sp, s.ppu, 2, 50);
  EXPECT_EQ(Edges(sp), (std::vector<int>{-16, 272}));
  s.ppu->ws_clamp_mask = 1;
  PpuWindows_Clear(&sp, s.ppu, 0, 50);
  EXPECT_EQ(Edges(sp), (std::vector<int>{0, 256}));
}

TEST(WindowSpans, SplitKeepsOffsetAndInsideBit) {
  WindowSpans sp{{0, 50, 101, 256}, 3, 0x02};
  uint16_t off[8] = {1, 2, 3};
  PpuWindowsSplit(&sp, off, 50);  // already an edge
  EXPECT_EQ(sp.count, 3);
  // Column 70 falls in span 1, [50, 101). Both halves keep offset 2 and the inside bit, and the
  // span after them moves up one place, so `inside` goes from binary 010 to 110 and the offsets
  // become 1, 2, 2, 3.
  PpuWindowsSplit(&sp, off, 70);
  EXPECT_EQ(Edges(sp), (std::vector<int>{0, 50, 70, 101, 256}));
  EXPECT_EQ(sp.inside, 0x06);
  EXPECT_EQ(off[1], 2);
  EXPECT_EQ(off[2], 2);
  EXPECT_EQ(off[3], 3);
  // Full lists stay as they are.
  WindowSpans full{{0, 1, 2, 3, 4, 5, 6, 256}, 7, 0};
  uint16_t off7[8] = {};
  PpuWindowsSplit(&full, off7, 100);
  EXPECT_EQ(full.count, 7);
}

TEST(WindowSpans, MarginGapAndAnchorBand) {
  RenderScene s(20);
  Ppu* p = s.ppu;
  WindowSpans sp;
  uint16_t off[8] = {};
  PpuWindows_Clear(&sp, p, 0, 10);
  p->ws_margin_gap[0][0] = 3;
  p->ws_margin_gap[0][1] = 5;
  // Splits the line at 0 and 256 so that each margin can have its own offset: minus the left gap,
  // plus the right gap, and 0 for the core. Offsets are stored unsigned, hence the int16_t cast
  // when a negative one is read.
  PpuApplyMarginGap(p, 0, &sp, off);
  EXPECT_EQ(Edges(sp), (std::vector<int>{-20, 0, 256, 276}));
  EXPECT_EQ(int16_t(off[0]), -3);
  EXPECT_EQ(off[1], 0);
  EXPECT_EQ(off[2], 5);

  PpuWindows_Clear(&sp, p, 0, 10);
  uint16_t off2[8] = {};
  EXPECT_EQ(PpuApplyLayerAnchorBand(p, 0, 10, &sp, off2), 0);
  p->ws_anchor_band[0][1] = PpuWsAnchorBand{5, 20, 40, 200};
  EXPECT_EQ(PpuApplyLayerAnchorBand(p, 0, 10, &sp, off2), 1);
  EXPECT_EQ(Edges(sp), (std::vector<int>{-20, 20, 40, 200, 220, 276}));
  EXPECT_EQ(sp.inside, 0x0A);
  EXPECT_EQ(off2[0], 20);
  EXPECT_EQ(int16_t(off2[4]), -20);
}

//-----------------------------------------------------------------------------
// Widescreen merges and policy
//-----------------------------------------------------------------------------

TEST(WidescreenMerge, EdgeFillMirrorsAndWraps) {
  RenderScene s(2);
  std::vector<uint16_t> src(kPpuLineEntries, 0x0500), dst(kPpuLineEntries, 0x0500);
  // Each source entry carries its own column number, so a merged entry shows which column it was
  // taken from. kPpuLineOrigin is the index of screen column 0, which leaves room for negative
  // columns.
  for (int x = 0; x < 256; x++) src[x + kPpuLineOrigin] = uint16_t(0x8000 + x);
  PpuMergePaddedBackground(s.ppu, dst.data(), src.data(), 0, 0);
  auto at = [&](int x) { return dst[x + kPpuLineOrigin] - 0x8000; };
  // Mode 0 mirrors around the edge column without repeating it: -1 takes column 1, and 256 takes
  // 254.
  EXPECT_EQ(at(-1), 1);
  EXPECT_EQ(at(-2), 2);
  EXPECT_EQ(at(256), 254);
  EXPECT_EQ(at(257), 253);
  EXPECT_EQ(at(100), 100);
  std::fill(dst.begin(), dst.end(), 0x0500);
  // Mode 1 continues the line from its other end: -1 takes column 255, and 256 takes 0.
  PpuMergePaddedBackground(s.ppu, dst.data(), src.data(), 1, 0);
  EXPECT_EQ(at(-2), 254);
  EXPECT_EQ(at(-1), 255);
  EXPECT_EQ(at(256), 0);
  EXPECT_EQ(at(257), 1);
}

TEST(WidescreenMerge, ElasticAndWorldMirror) {
  RenderScene s(16);
  std::vector<uint16_t> src(kPpuLineEntries, 0x0500), dst(kPpuLineEntries, 0x0500);
  for (int x = 0; x < 256; x++) src[x + kPpuLineOrigin] = uint16_t(0x8000 + x);
  // Source columns 0-127 over screen columns -16 to 127: twice as wide - 1/8.
  PpuWsSegment seg{0, 128, -16, 128};
  PpuMergeElasticBackground(s.ppu, dst.data(), src.data(), &seg, 1);
  auto at = [&](int x) { return int(dst[x + kPpuLineOrigin]) - 0x8000; };
  // Each of the 144 target columns samples at its centre, so the first one takes floor(1 * 128 /
  // 288) = 0.
  EXPECT_EQ(at(-16), 0);
  EXPECT_EQ(at(127), 127 - 0);  // floor(((143) * 2 + 1) * 128 / 288) = 127
  // The segment's end is exclusive, so column 128 keeps the filler entry.
  EXPECT_EQ(at(128), 0x0500 - 0x8000);

  std::fill(dst.begin(), dst.end(), 0x0500);
  // Here the mirror lies between two columns, so the column at the limit is repeated: 9 takes 10,
  // and 250 takes 2 * 250 - 1 - 250 = 249. The edge fill above skips it instead.
  PpuMergeWorldMirroredBackground(s.ppu, dst.data(), src.data(), 10, 250, 0);
  EXPECT_EQ(at(9), 10);    // 2 * 10 - 1 - 9
  EXPECT_EQ(at(250), 249);
  EXPECT_EQ(at(100), 100);
}

TEST(WidescreenPolicy, StretchSpreadsTheViewOverTheReservedWidth) {
  RenderScene s(16);
  MapsAndTiles(s);
  s.reg(0x05, 0x01);
  // BG1: tile column c shows colour index 16 + (c % 15) + 1 (palette 1).
  for (int t = 0; t < 16; t++) s.solid_tile(0x2000 + t * 16, 4, t == 0 ? 15 : t);
  for (int i = 0; i < 1024; i++) s.vram(i, uint16_t(0x0400 | (i % 32) % 16));
  s.ppu->ws_stretch_band[0] = PpuWsBand{1, 200};
  s.reg(0x2C, 0x01);
  s.draw_lines(true, {10});
  // Column j takes view column (j + 16) * 256 / 288.
  for (int j : {-16, 0, 100, 271}) {
    // For example, screen column 100 gives 116 * 256 / 288 = 103, which is tile column 12, and
    // column 271 gives 255, the last column of the view.
    int v = std::min((j + 16) * 256 / 288, 255);
    int t = (v / 8) % 16;
    EXPECT_EQ(s.at(j, 10), ExpectedRgb(uint16_t(16 + (t == 0 ? 15 : t)))) << j;
  }
}

TEST(Widescreen, ExtraColumnsComeFromTheMapAndTheRowIsWider) {
  RenderScene s(16);
  MapsAndTiles(s);
  s.reg(0x05, 0x01);
  for (int t = 0; t < 32; t++) s.solid_tile(0x2000 + t * 16, 4, 1 + t % 15);
  for (int i = 0; i < 1024; i++) s.vram(i, uint16_t(i % 32));
  s.reg(0x2C, 0x01);
  s.draw_lines(true, {10});
  for (int x = -16; x < 272; x++) {
    // The map is 256 pixels wide and repeats: x = -16 becomes 240, map column 30, and x = 256 is
    // column 0 again.
    int col = ((x & 255) >> 3);
    ASSERT_EQ(s.at(x, 10), ExpectedRgb(uint16_t(1 + col % 15))) << x;
  }
  // Forced blank clears all 288 pixels.
  s.reg(0x00, 0x80);
  s.draw_lines(true, {10});
  for (int x = -16; x < 272; x++) ASSERT_EQ(s.at(x, 10), 0u) << x;
}

// At the widest line a sprite can start near the line's right end: its
// tiles stop at the last column, the one cut by it pixel by pixel.
TEST(Widescreen, SpritesEndAtTheLastColumnOfTheWidestLine) {
  RenderScene s(kPpuMaxExtra);
  MapsAndTiles(s);
  s.reg(0x01, 0xA0);  // 32 and 64-pixel sprites at $0000
  for (int t = 0; t < 256; t++) s.solid_tile(uint32_t(t * 16), 4, 3);
  for (int n = 1; n < 128; n++) s.sprite(n, 0, 100, 0, 0);
  // Nine-bit x 500 equals -12 on a normal line, but on this wide one the sprite has to appear at
  // column 500.
  s.sprite(0, 500, 5, 0, 0x30, true);
  s.reg(0x2C, 0x10);
  s.draw_lines(true, {10});
  for (int x = 496; x < 256 + kPpuMaxExtra; x++)
    EXPECT_EQ(s.at(x, 10), x < 500 ? ExpectedRgb(0) : ExpectedRgb(128 + 3)) << x;
}

TEST(Widescreen, HudSplitMovesTheBg3HudToTheEdges) {
  RenderScene s(32);
  MapsAndTiles(s);
  s.reg(0x05, 0x01);
  for (int t = 0; t < 32; t++) s.solid_tile(0x4000 + t * 8, 2, 1 + t % 3);
  for (int i = 0; i < 1024; i++) s.vram(0x0800 + i, uint16_t(i % 32));
  s.ppu->hud_split = 0x80 | 40;
  s.ppu->hud_split_left = 64;
  s.ppu->hud_split_right = 192;
  s.reg(0x2C, 0x04);
  s.draw_lines(true, {10, 50});
  // The tile colours run from 1 to 3 and are never transparent, so a backdrop pixel proves that
  // BG3 is absent there. Column 255 is tile 31, colour 1 + 31 % 3 = 2.
  auto bg3 = [&](int col) { return ExpectedRgb(uint16_t(1 + (col >> 3) % 32 % 3)); };
  // Above the split: [-32, 32) shows columns 0-63, [32, 64) is empty,
  // [64, 192) unchanged, [192, 224) empty, [224, 288) shows 192-255.
  EXPECT_EQ(s.at(-32, 10), bg3(0));
  EXPECT_EQ(s.at(31, 10), bg3(63));
  EXPECT_EQ(s.at(40, 10), ExpectedRgb(0));
  EXPECT_EQ(s.at(100, 10), bg3(100));
  EXPECT_EQ(s.at(200, 10), ExpectedRgb(0));
  EXPECT_EQ(s.at(224, 10), bg3(192));
  EXPECT_EQ(s.at(287, 10), bg3(255));
  // Below it BG3 stays in the core columns.
  EXPECT_EQ(s.at(-32, 50), ExpectedRgb(0));
  EXPECT_EQ(s.at(40, 50), bg3(40));
}

//-----------------------------------------------------------------------------
// Overlays, layer capture and extra objects
//-----------------------------------------------------------------------------

TEST(Overlay, ExclusiveCaptureMovesTheLayerToItsSurface) {
  RenderScene s;
  MapsAndTiles(s);
  s.reg(0x05, 0x01);
  s.solid_tile(0x2000 + 16, 4, 2);
  s.fill_map(0, 0x0401);
  s.reg(0x2C, 0x01);
  std::vector<uint32_t> surface(256 * 240, 0x12345678);
  s.ppu->overlay_surface[0] = surface.data();
  // The pitch is in bytes: 256 pixels of 4 bytes.
  s.ppu->overlay_pitch[0] = 1024;
  s.ppu->overlay_rect[0] = PpuOverlayRect{100, 150, 5, 20, 1, 0, 0, 0};
  s.draw_lines(true, {10, 30});
  EXPECT_EQ(s.at(99, 10), ExpectedRgb(18));
  EXPECT_EQ(s.at(100, 10), ExpectedRgb(0));  // on the overlay only
  EXPECT_EQ(s.at(100, 30), ExpectedRgb(18));  // outside the rectangle's rows
  EXPECT_EQ(surface[9 * 256 + 120], 0xFF000000u | ExpectedRgb(18));
  EXPECT_EQ(surface[9 * 256 + 99], 0u);  // row cleared, outside the columns
  EXPECT_EQ(surface[29 * 256 + 120], 0u);
}

TEST(LayerCapture, Mode1CapturesColourAndPaletteRows) {
  RenderScene s;
  MapsAndTiles(s);
  s.reg(0x05, 0x01);
  s.tile(0x2000 + 16, 4, [](int x, int) { return x < 4 ? 0 : 7; });
  s.fill_map(0, 0x0C01);  // palette 3
  s.reg(0x2C, 0x01);
  s.ppu->layer_capture = 1;
  s.draw_lines(true, {12});
  EXPECT_EQ(s.ppu->capture_rows[11][0], 0);
  EXPECT_EQ(s.ppu->capture_rows[11][5], 3 * 16 + 7);
  EXPECT_EQ(s.ppu->capture_rows[224 + 11][0], 3 * 16);
  EXPECT_EQ(s.ppu->capture_rows[224 + 11][5], 3 * 16);
}

TEST(ExtraObjects, CompeteWithSpritesOnTheSpriteLine) {
  for (bool layered : {true, false}) {
    RenderScene s;
    MapsAndTiles(s);
    s.reg(0x01, 0x03);
    s.solid_tile(0x6000, 4, 3);
    s.sprite(0, 50, 10, 0, 0x08);  // priority 0, palette 4
    // Bit 15 marks an object pixel as opaque; the colour itself is in the 15 bits below.
    std::vector<uint16_t> px(16 * 4, uint16_t(0x8000 | Bgr(31, 0, 0)));
    ExtraObject o{};
    o.x = 54;
    o.y = 10;
    o.width = 16;
    o.height = 4;
    o.stride = 16;
    o.priority = 2;
    o.color_math = 1;
    // Sprite 0 covers columns 50 to 57 and the object 54 to 69. Where they overlap, order decides
    // rather than priority: the object has the higher priority, 2 against 0, yet column 56 shows
    // the sprite. Both renderers must agree on this.
    o.order = 1;  // below sprite 0
    o.id = 7;
    o.pixels = px.data();
    PpuSetExtraObjects(s.ppu, &o, 1);
    s.reg(0x2C, 0x10);
    s.draw_lines(layered, {12});
    EXPECT_EQ(s.at(52, 12), ExpectedRgb(128 + 64 + 3)) << layered;
    EXPECT_EQ(s.at(56, 12), ExpectedRgb(128 + 64 + 3)) << layered;  // sprite 0 in front
    EXPECT_EQ(s.at(60, 12), ExpectedRgb(Bgr(31, 0, 0))) << layered;
    // Empties the PPU's object list before `o` and `px` go out of scope.
    PpuSetExtraObjects(s.ppu, nullptr, 0);
  }
}

//-----------------------------------------------------------------------------
// HD mode-7 surface
//-----------------------------------------------------------------------------

TEST(Mode7Hd, IdentityReplicatesTheTexelsAtHalfPixelSamples) {
  RenderScene s;
  MapsAndTiles(s);
  // Map bytes and tile pixels share the same VRAM words, low and high byte. Each helper keeps the
  // other's byte, so the two loops can run in either order.
  for (int row = 0; row < 128; row++)
    for (int col = 0; col < 128; col++) s.m7_map(col, row, uint8_t(col + row));
  for (int t = 0; t < 256; t++)
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) s.m7_pixel(t, x, y, uint8_t(t + x * 3 + y));
  s.reg(0x05, 0x07);
  // 256 is 1.0 in the matrix's 8.8 fixed point. With the other two terms left at 0 by the reset,
  // each screen pixel maps to one texel, and the two half-pixel samples of a column fall in that
  // same texel.
  s.reg16(0x1B, 256);
  s.reg16(0x1E, 256);
  s.reg(0x2C, 0x01);
  std::vector<uint32_t> hd(512 * 2 * 224, 0xAAAAAAAA);
  Ppu* p = s.ppu;
  p->m7hd_surface = hd.data();
  // Two samples per pixel make a row of 512 entries, and each scanline fills two rows.
  p->m7hd_pitch = 512 * 4;
  p->m7hd_width = 256;
  p->m7hd_height = 224;
  p->m7hd_scale = 2;
  s.draw_lines(true, {20, 21});
  for (int line : {20, 21})
    for (int x = 0; x < 256; x++)
      for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
          ASSERT_EQ(hd[size_t(2 * (line - 1) + i) * 512 + 2 * x + j], s.at(x, line)) << x << "," << line;

  // Another mode is copied; a width that does not fit gives black rows.
  s.reg(0x05, 0x01);
  s.draw_lines(true, {30});
  EXPECT_EQ(hd[size_t(2 * 29 + 1) * 512 + 11], s.at(5, 30));
  p->m7hd_width = 258;
  s.draw_lines(true, {30});
  EXPECT_EQ(hd[size_t(2 * 29) * 512 + 10], 0u);
  // `hd` is destroyed before `s`, so the PPU must not keep pointing at it.
  p->m7hd_surface = nullptr;
}

//-----------------------------------------------------------------------------
// Renderer choice and fixed faults
//-----------------------------------------------------------------------------

TEST(RendererChoice, LinesTheLayeredPathCannotDrawGoToTheLegacyRenderer) {
  RenderScene s;
  Ppu* p = s.ppu;
  for (int mode = 0; mode < 8; mode++) {
    // The fields are set directly because the check reads only the PPU's state; no line is drawn
    // here.
    p->bgmode = uint8_t(mode);
    EXPECT_EQ(PpuLayeredCanDrawLine(p), mode < 4 || mode == 7) << mode;
  }
  p->bgmode = 7;
  p->setini = 0x40;
  EXPECT_FALSE(PpuLayeredCanDrawLine(p));
  p->setini = 0;
  // Direct colour matters only to 8-bit layers, so it rules out mode 7 here but not mode 1 below.
  p->cgwsel = 1;
  EXPECT_FALSE(PpuLayeredCanDrawLine(p));
  p->bgmode = 1;
  EXPECT_TRUE(PpuLayeredCanDrawLine(p));  // no 8bpp layer: direct colour does nothing
  p->cgwsel = 0;
  p->bgmode = 3;
  p->mosaic = 0x31;
  EXPECT_FALSE(PpuLayeredCanDrawLine(p));
}

TEST(RendererChoice, Mode4DrawsBothLayersWithTheLayeredFlag) {
  RenderScene s;
  MapsAndTiles(s);
  s.reg(0x05, 0x04);
  // An 8-bit tile takes 32 words and a 2-bit tile 8, so both addresses are tile 1 of their layer.
  // The four transparent columns on the left let BG2 show through at x = 1, while x = 5 shows BG1.
  s.tile(0x2000 + 32, 8, [](int x, int) { return x < 4 ? 0 : 0x91; });
  s.fill_map(0x0000, 0x0001);
  s.solid_tile(0x3000 + 8, 2, 2);
  s.fill_map(0x0400, 0x0401);  // BG2 palette 1 colour 2: index 6
  s.reg(0x2C, 0x03);
  // The layered path refuses mode 4, so despite the flag this line is drawn by the legacy
  // renderer.
  s.draw_lines(true, {10});
  EXPECT_EQ(s.at(5, 10), ExpectedRgb(0x91));
  EXPECT_EQ(s.at(1, 10), ExpectedRgb(6));
}

TEST(ColourMath, Mode0Bg4UsesItsOwnColourMathBit) {
  for (bool layered : {true, false}) {
    RenderScene s;
    MapsAndTiles(s);
    s.reg(0x0A, 0x0C);
    s.reg(0x05, 0x00);
    s.solid_tile(0x5000 + 8, 2, 1);
    s.fill_map(0x0C00, 0x0001);  // BG4 palette 0 colour 1: index 96 + 1
    s.solid_tile(0x3000 + 8, 2, 1);
    for (int r = 0; r < 32; r++)
      for (int x = 0; x < 16; x++) s.vram(0x0400 + r * 32 + x, 0x0001);  // BG2: columns 0-127
    // In mode 0 each layer has its own 32 palette entries, so colour 1 is index 97 for BG4 and 33
    // for BG2.
    s.color(97, Bgr(10, 10, 10));
    s.color(33, Bgr(12, 12, 12));
    // Sets all three fixed-colour components to 5. The layer chosen in $2131 gains 5 and the other
    // stays as it is: BG4 goes from 10 to 15 in the first pass, BG2 from 12 to 17 in the second.
    // BG2 hides BG4 at column 20, and column 200 has BG4 alone.
    s.reg(0x32, 0xE0 | 5);
    s.reg(0x2C, 0x0A);
    s.reg(0x31, 0x08);  // BG4 only
    s.draw_lines(layered, {10});
    EXPECT_EQ(s.at(200, 10), ExpectedRgb(Bgr(15, 15, 15))) << layered;
    EXPECT_EQ(s.at(20, 10), ExpectedRgb(Bgr(12, 12, 12))) << layered;
    s.reg(0x31, 0x02);  // BG2 only
    s.draw_lines(layered, {10});
    EXPECT_EQ(s.at(200, 10), ExpectedRgb(Bgr(10, 10, 10))) << layered;
    EXPECT_EQ(s.at(20, 10), ExpectedRgb(Bgr(17, 17, 17))) << layered;
  }
}

TEST(Mosaic, SizeWrittenMidFrameAppliesFromTheNextLine) {
  RenderScene s;
  MapsAndTiles(s);
  s.reg(0x05, 0x01);
  s.tile(0x2000 + 16, 4, [](int x, int) { return x + 1; });
  s.fill_map(0, 0x0001);
  s.reg(0x2C, 0x01);
  // The frame is driven by hand because the register write has to fall between two lines, which
  // draw_lines() does not allow.
  PpuBeginDrawing(s.ppu, s.pixels.data(), 1024, kPpuRenderLayered);
  ppu_runLine(s.ppu, 0);
  ppu_runLine(s.ppu, 1);
  s.reg(0x06, 0x31);
  ppu_runLine(s.ppu, 2);
  EXPECT_EQ(s.at(3, 1), ExpectedRgb(4));
  EXPECT_EQ(s.at(3, 2), ExpectedRgb(1));
  EXPECT_EQ(s.at(6, 2), ExpectedRgb(5));
}

TEST(FrameStart, LineZeroClearsTheOverflowFlagsAndTogglesTheField) {
  RenderScene s;
  s.ppu->time_over = s.ppu->range_over = 1;
  uint8_t odd = s.ppu->frame_odd;
  ppu_runLine(s.ppu, 0);
  EXPECT_EQ(s.ppu->time_over, 0);
  EXPECT_EQ(s.ppu->range_over, 0);
  EXPECT_EQ(s.ppu->frame_odd, odd ^ 1);
  EXPECT_EQ(s.ppu->mosaic_start, 1);
}

}  // namespace
