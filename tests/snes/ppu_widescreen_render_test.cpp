// The widescreen picture: inert with every setting at zero, the bands and
// HUD moves on small scenes, overlay captures and the HD mode-7 surface.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "snes/ppu_render.h"
#include "snes/ppu_widescreen.h"
#include "snes/ws_shadow.h"
#include "tests/snes/ppu_render_scene.h"

namespace {

void MapsAndTiles(RenderScene& s) {
  s.reg(0x07, 0x00);  // BG1 map $0000
  s.reg(0x08, 0x04);  // BG2 map $0400
  s.reg(0x09, 0x08);  // BG3 map $0800
  s.reg(0x0B, 0x32);  // BG1 chr $2000, BG2 $3000
  s.reg(0x0C, 0x54);  // BG3 chr $4000
  s.reg(0x01, 0x03);  // sprites 8/16 at $6000
  for (int i = 0; i < 256; i++) s.color(i, uint16_t(i));
}

// Mode 1 BG1 whose map column c (one screen) shows colour 1 + c % 15.
void ColumnLayer(RenderScene& s) {
  s.reg(0x05, 0x01);
  for (int t = 0; t < 32; t++) s.solid_tile(0x2000 + t * 16, 4, 1 + t % 15);
  for (int i = 0; i < 1024; i++) s.vram(i, uint16_t(i % 32));
  s.reg(0x2C, 0x01);
}
// The colour of BG1 column x of ColumnLayer (the layer repeats every 256).
uint32_t Col(int x) { return ExpectedRgb(uint16_t(1 + ((x & 255) >> 3) % 15)); }

//-----------------------------------------------------------------------------
// Inert by default
//-----------------------------------------------------------------------------

TEST(WidescreenInert, PolicyEqualsItsMemberWithEverySettingZero) {
  for (int extra : {0, 16}) {
    RenderScene s(extra);
    MapsAndTiles(s);
    std::mt19937 rng(7);
    for (int i = 0; i < 0x8000; i++) s.ppu->vram[i] = uint16_t(rng());
    s.reg(0x2C, 0x1F);
    s.reg16(0x0D, 37);
    s.reg16(0x0E, 11);
    for (int bpp : {2, 4}) {
      const int layer = bpp == 4 ? 0 : 2;
      for (int variant = 0; variant < 3; variant++) {  // plain, mosaic, 16x16
        s.reg(0x05, uint8_t(0x01 | (variant == 2 ? 0x10 << layer : 0)));
        s.reg(0x06, variant == 1 ? uint8_t(0x30 | 1 << layer) : 0);
        for (int line = 1; line <= 224; line += 13) {
          std::vector<uint16_t> a(kPpuLineEntries, kPpuBackdropEntry), b = a;
          Ppu* p = s.ppu;
          if (bpp == 4)
            PpuDrawBackground_4bpp_policy(p, a.data(), line, 0, layer, 0xC000, 0x8000, variant == 1);
          else
            PpuDrawBackground_2bpp_policy(p, a.data(), line, 0, layer, 0x3200, 0x1200, variant == 1);
          if (variant == 2)
            PpuDrawBackgroundBig(p, b.data(), line, 0, layer, bpp, bpp == 4 ? 0xC000 : 0x3200,
                                 bpp == 4 ? 0x8000 : 0x1200, 0);
          else if (variant == 1 && bpp == 4)
            PpuDrawBackground_4bpp_mosaic(p, b.data(), line, 0, layer, 0xC000, 0x8000);
          else if (variant == 1)
            PpuDrawBackground_2bpp_mosaic(p, b.data(), line, 0, layer, 0x3200, 0x1200);
          else if (bpp == 4)
            PpuDrawBackground_4bpp(p, b.data(), line, 0, layer, 0xC000, 0x8000);
          else
            PpuDrawBackground_2bpp(p, b.data(), line, 0, layer, 0x3200, 0x1200);
          ASSERT_EQ(a, b) << "extra " << extra << " bpp " << bpp << " variant " << variant << " line " << line;
        }
      }
    }
  }
}

TEST(WidescreenInert, NoExtraColumnsWritesExactly256PixelsPerRow) {
  for (bool layered : {true, false}) {
    RenderScene s(0);
    MapsAndTiles(s);
    ColumnLayer(s);
    s.reg(0x2C, 0x13);
    s.solid_tile(0x6000, 4, 3);
    for (int n = 0; n < 16; n++) s.sprite(n, 240 + n, 8 * n, 0, 0x30, n & 1);
    constexpr uint32_t kSentinel = 0xA5A5A5A5;
    std::vector<uint32_t> out(240 * 512, kSentinel);
    PpuBeginDrawing(s.ppu, out.data(), 2048, layered ? kPpuRenderLayered : 0);
    for (int line = 0; line <= 224; line++) ppu_runLine(s.ppu, line);
    for (int row = 0; row < 240; row++)
      for (int x = 0; x < 512; x++) {
        bool drawn = row < 224 && x < 256;
        ASSERT_EQ(out[size_t(row) * 512 + x] == kSentinel, !drawn) << layered << " " << row << "," << x;
      }
  }
}

//-----------------------------------------------------------------------------
// Bands on small scenes
//-----------------------------------------------------------------------------

TEST(WidescreenBands, AnchorBandFiveSpansInBothRenderers) {
  for (bool layered : {true, false}) {
    RenderScene s(32);
    MapsAndTiles(s);
    ColumnLayer(s);
    ASSERT_EQ(PpuSetWidescreenLayerAnchorBand(s.ppu, 0, 1, 200, 64, 192), 0);
    s.draw_lines(layered, {10, 210});
    // [-32, 32) shows columns 0-63, [32, 64) is empty, [64, 192) stays,
    // [192, 224) is empty, [224, 288) shows 192-255.
    EXPECT_EQ(s.at(-32, 10), Col(0)) << layered;
    EXPECT_EQ(s.at(31, 10), Col(63)) << layered;
    EXPECT_EQ(s.at(32, 10), ExpectedRgb(0)) << layered;
    EXPECT_EQ(s.at(63, 10), ExpectedRgb(0)) << layered;
    EXPECT_EQ(s.at(64, 10), Col(64)) << layered;
    EXPECT_EQ(s.at(191, 10), Col(191)) << layered;
    EXPECT_EQ(s.at(192, 10), ExpectedRgb(0)) << layered;
    EXPECT_EQ(s.at(224, 10), Col(192)) << layered;
    EXPECT_EQ(s.at(287, 10), Col(255)) << layered;
    // Below the band the columns come from the map.
    EXPECT_EQ(s.at(-32, 210), Col(-32)) << layered;
    EXPECT_EQ(s.at(40, 210), Col(40)) << layered;
  }
}

TEST(WidescreenBands, StretchMirrorRepeatAndMarginGap) {
  RenderScene s(16);
  MapsAndTiles(s);
  ColumnLayer(s);
  auto draw = [&] { s.draw_lines(true, {10}); };

  // Stretch at extra_max 16: -16 takes view column 0, 271 takes 255.
  PpuSetWidescreenLayerStretchBand(s.ppu, 0, 1, 200);
  s.reg16(0x0D, 4);
  draw();
  EXPECT_EQ(s.at(-16, 10), Col(4 + 0));
  EXPECT_EQ(s.at(271, 10), Col(4 + 255));
  EXPECT_EQ(s.at(128, 10), Col(4 + (144 * 256) / 288));

  // Mirror: column -1 - i shows 1 + i, 256 + i shows 254 - i.
  PpuSetExtraSpace(s.ppu, 16);
  PpuSetWidescreenLayerMirror(s.ppu, 1);
  draw();
  EXPECT_EQ(s.at(-1, 10), Col(4 + 1));
  EXPECT_EQ(s.at(-16, 10), Col(4 + 16));
  EXPECT_EQ(s.at(256, 10), Col(4 + 254));
  EXPECT_EQ(s.at(271, 10), Col(4 + 239));

  // Repeat: the view wraps around.
  PpuSetExtraSpace(s.ppu, 16);
  PpuSetWidescreenLayerRepeat(s.ppu, 1);
  draw();
  EXPECT_EQ(s.at(-1, 10), Col(4 + 255));
  EXPECT_EQ(s.at(-16, 10), Col(4 + 240));
  EXPECT_EQ(s.at(256, 10), Col(4 + 0));

  // Margin gap: the left columns fetch 3 further left, the right 5 further right.
  PpuSetExtraSpace(s.ppu, 16);
  PpuSetWidescreenLayerMarginGap(s.ppu, 0, 3, 5);
  draw();
  EXPECT_EQ(s.at(-8, 10), Col(4 - 8 - 3));
  EXPECT_EQ(s.at(-1, 10), Col(4 - 1 - 3));
  EXPECT_EQ(s.at(0, 10), Col(4));
  EXPECT_EQ(s.at(255, 10), Col(4 + 255));
  EXPECT_EQ(s.at(256, 10), Col(4 + 256 + 5));
}

TEST(WidescreenBands, WorldMirrorElasticAndClamp) {
  RenderScene s(16);
  MapsAndTiles(s);
  ColumnLayer(s);
  // World mirror over world columns [10, 250) at scroll 0: column c < 10
  // shows 19 - c, c >= 250 shows 499 - c.
  ASSERT_EQ(PpuSetWidescreenLayerWorldMirrorBand(s.ppu, 0, 1, 200, 10, 250), 0);
  s.draw_lines(true, {10});
  EXPECT_EQ(s.at(-5, 10), Col(24));
  EXPECT_EQ(s.at(9, 10), Col(10));
  EXPECT_EQ(s.at(100, 10), Col(100));
  EXPECT_EQ(s.at(260, 10), Col(239));

  // An elastic band on the same lines wins: view columns 0-255 over -16..271.
  const PpuWsSegment spread{0, 256, -16, 272};
  ASSERT_EQ(PpuSetWidescreenLayerElasticBand(s.ppu, 0, 1, 200, &spread, 1), 0);
  s.draw_lines(true, {10});
  auto elastic = [](int c) { return int(((c + 16) * 2 + 1) * 256 / 576); };
  for (int c : {-16, -5, 9, 100, 260, 271}) EXPECT_EQ(s.at(c, 10), Col(elastic(c))) << c;

  // A clamped layer is never merged: confined to the core.
  PpuSetWidescreenLayerClamp(s.ppu, 1);
  s.draw_lines(true, {10});
  EXPECT_EQ(s.at(-5, 10), ExpectedRgb(0));
  EXPECT_EQ(s.at(260, 10), ExpectedRgb(0));
  EXPECT_EQ(s.at(9, 10), Col(9));
  EXPECT_EQ(s.at(255, 10), Col(255));
}

TEST(WidescreenBands, Bg3WidensFromItsLine) {
  RenderScene s(16);
  MapsAndTiles(s);
  s.reg(0x05, 0x01);
  for (int t = 0; t < 32; t++) s.solid_tile(0x4000 + t * 8, 2, 1 + t % 3);
  for (int i = 0; i < 1024; i++) s.vram(0x0800 + i, uint16_t(i % 32));
  s.reg(0x2C, 0x04);
  auto bg3 = [](int x) { return ExpectedRgb(uint16_t(1 + ((x & 255) >> 3) % 3)); };
  PpuSetWidescreenBg3Widen(s.ppu, 100);
  const PpuWsSegment shift{0, 256, -16, 240};  // the view moved 16 left
  ASSERT_EQ(PpuSetWidescreenLayerElasticBand(s.ppu, 2, 1, 224, &shift, 1), 0);
  s.draw_lines(true, {99, 100});
  EXPECT_EQ(s.at(-16, 99), ExpectedRgb(0));  // above the line: core only
  EXPECT_EQ(s.at(0, 99), bg3(0));
  EXPECT_EQ(s.at(-16, 100), bg3(0));
  EXPECT_EQ(s.at(0, 100), bg3(16));
  EXPECT_EQ(s.at(245, 100), ExpectedRgb(0));  // past the segment
}

TEST(WidescreenBands, ShadowTilemapFillsTheColumnsPastTheView) {
  for (bool big : {false, true}) {
    RenderScene s(16);
    MapsAndTiles(s);
    ColumnLayer(s);
    if (big) s.reg(0x05, 0x11);  // 16x16 tiles: the per-pixel member
    const int shift = big ? 4 : 3;
    WsShadowReset();
    WsShadowSetWorld(0, 100u << shift, 0);  // the view starts at world column 100
    WsShadowFrame(s.ppu);
    WsShadowForceTile(0, 99, 0, 0x0005);  // left of the view, line 1's tile row
    s.draw_lines(true, {1});
    // 8x8: tile 5 over -8..-1, the map's entry further left. 16x16: tile 5
    // over -16..-1 (its right half is tile 6).
    EXPECT_EQ(s.at(-1, 1), ExpectedRgb(1 + (big ? 6 : 5))) << big;
    EXPECT_EQ(s.at(-8, 1), ExpectedRgb(1 + (big ? 6 : 5))) << big;
    EXPECT_EQ(s.at(-16, 1), big ? ExpectedRgb(1 + 5) : Col(-16)) << big;
    EXPECT_EQ(s.at(0, 1), Col(0)) << big;  // the view is never substituted
    WsShadowReset();
    WsShadowFrame(s.ppu);
  }
}

//-----------------------------------------------------------------------------
// HUD
//-----------------------------------------------------------------------------

TEST(WidescreenHud, HudSpritesMoveToTheReservedEdgesAndStayVisible) {
  RenderScene s(32);
  MapsAndTiles(s);
  s.color(0, Bgr(5, 5, 5));  // a backdrop that is not black
  s.solid_tile(0x6000, 4, 3);
  s.reg(0x2C, 0x10);
  PpuSetExtraSideSpace(s.ppu, 8, 8, 0);  // 8 columns drawn of 32 reserved
  PpuSetWidescreenHudAlwaysVisible(s.ppu, 1);
  PpuSetWidescreenHudSplit(s.ppu, 40, 64, 192);
  PpuSetWsHudOamShiftRange(s.ppu, 0, 2);
  s.sprite(0, 10, 10, 0, 0x30);   // HUD, left part: -22
  s.sprite(1, 200, 10, 0, 0x30);  // HUD, right part: 232
  s.sprite(2, 100, 10, 0, 0x30);  // HUD, kept band: 100
  s.sprite(3, 20, 10, 0, 0x30);   // not in a shift range: stays
  s.sprite(0 + 4, 10, 50, 0, 0x30);  // below the HUD lines: not a HUD sprite
  s.draw_lines(true, {12, 52});
  const uint32_t obj = ExpectedRgb(128 + 3), back = ExpectedRgb(Bgr(5, 5, 5));
  // Line 12 is above the split: composed over the whole reserved width.
  EXPECT_EQ(s.at(-22, 12), obj);  // outside the drawn columns, kept
  EXPECT_EQ(s.at(-15, 12), obj);
  EXPECT_EQ(s.at(-30, 12), 0u);   // outside the drawn columns: black
  EXPECT_EQ(s.at(-14, 12), 0u);
  EXPECT_EQ(s.at(-5, 12), back);  // drawn columns keep the backdrop
  EXPECT_EQ(s.at(232, 12), obj);
  EXPECT_EQ(s.at(100, 12), obj);
  EXPECT_EQ(s.at(20, 12), obj);
  EXPECT_EQ(s.at(10, 12), back);
  EXPECT_EQ(s.at(200, 12), back);
  // Line 52: the output starts at the drawn columns; sprite 4 is not moved.
  EXPECT_EQ(s.at(10, 52), obj);
  EXPECT_EQ(s.at(-5, 52), back);
}

//-----------------------------------------------------------------------------
// Overlays
//-----------------------------------------------------------------------------

TEST(WidescreenOverlay, CaptureWithAndWithoutTheCutOut) {
  for (int exclusive : {0, 1}) {
    RenderScene s;
    MapsAndTiles(s);
    s.reg(0x05, 0x01);
    s.solid_tile(0x2000 + 16, 4, 2);
    s.fill_map(0, 0x0401);  // palette 1: colour 18
    s.reg(0x2C, 0x01);
    s.reg(0x00, 0x08);  // brightness 8
    std::vector<uint32_t> surface(256 * 224 + 64, 0x12345678);
    ASSERT_EQ(PpuBindOverlaySurface(s.ppu, 0, surface.data(), 1024), 1);
    ASSERT_EQ(PpuSetOverlayCapture(s.ppu, 0, -272, 0, 800, 300, exclusive), 1);  // clipped to the surface
    s.draw(true);
    const uint32_t on = ExpectedRgb(18, 8);
    EXPECT_EQ(s.at(120, 10), exclusive ? ExpectedRgb(0, 8) : on) << exclusive;
    // The writer: opaque pixels with alpha $FF at the screen's brightness.
    EXPECT_EQ(surface[9 * 256 + 120], 0xFF000000u | on);
    EXPECT_EQ(surface[223 * 256 + 255], 0xFF000000u | on);
    // Nothing past the 224 rows.
    for (size_t i = 256 * 224; i < surface.size(); i++) ASSERT_EQ(surface[i], 0x12345678u) << i;
  }
}

TEST(WidescreenOverlay, TransparentPixelsAreZeroAndWideSurfacesCentreTheView) {
  RenderScene s(4);
  MapsAndTiles(s);
  s.reg(0x05, 0x01);
  s.tile(0x2000 + 16, 4, [](int x, int) { return x < 4 ? 0 : 5; });
  s.fill_map(0, 0x0001);
  s.reg(0x2C, 0x01);
  const uint32_t pitch = 4 * 264;  // columns -4..259
  std::vector<uint32_t> surface(264 * 224 + 64, 0x12345678);
  ASSERT_EQ(PpuBindOverlaySurface(s.ppu, 0, surface.data(), pitch), 1);
  ASSERT_EQ(PpuSetOverlayCapture(s.ppu, 0, -100, 5, 600, 1, 0), 1);
  s.draw(true);
  const uint32_t* row = &surface[5 * 264];
  EXPECT_EQ(row[-4 + 4], 0xFF000000u | ExpectedRgb(5));  // column -4: pixel 4 of its tile
  EXPECT_EQ(row[0 + 4], 0u);                              // column 0: transparent
  EXPECT_EQ(row[252 + 4], 0xFF000000u | ExpectedRgb(5));
  EXPECT_EQ(row[259 + 4], 0u);
  EXPECT_EQ(surface[4 * 264 + 10], 0u);  // bound surfaces start every drawn row cleared
  for (size_t i = 264 * 224; i < surface.size(); i++) ASSERT_EQ(surface[i], 0x12345678u) << i;
}

//-----------------------------------------------------------------------------
// HD mode 7
//-----------------------------------------------------------------------------

struct HdScene {
  RenderScene s;
  std::vector<uint32_t> hd;
  HdScene() {
    MapsAndTiles(s);
    for (int row = 0; row < 128; row++)
      for (int col = 0; col < 128; col++) s.m7_map(col, row, uint8_t(col * 3 + row));
    for (int t = 0; t < 256; t++)
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) s.m7_pixel(t, x, y, uint8_t((t + x * 5 + y) % 7 == 0 ? 0 : t + x + y));
    s.reg(0x05, 0x07);
    s.reg16(0x1B, 256);
    s.reg16(0x1E, 256);
    s.reg(0x2C, 0x11);
    s.reg(0x2D, 0x01);
    // Colour math: add the sub screen (BG1) on BG1 and halve, fixed colour elsewhere.
    s.reg(0x30, 0x02);
    s.reg(0x31, 0x41 | 0x20);
    s.reg(0x32, 0x3F);
    s.solid_tile(0x6000, 4, 6);
    s.sprite(0, 40, 20, 0, 0x3E);  // priority 3, palette 7 (with math)
    s.sprite(1, 90, 30, 0, 0x30, true);
  }
  int bind(int scale, int width = 256) {
    hd.assign(size_t(width) * scale * 224 * scale, 0xAAAAAAAA);
    return PpuBindMode7HdSurface(s.ppu, hd.data(), hd.size() * 4, uint32_t(width * scale * 4), uint32_t(width),
                                 224, uint32_t(scale));
  }
  uint32_t at(int scale, int x, int row) const { return hd[size_t(row) * 256 * scale + x]; }
  // Whether HD row block of `line` is the standard row with each pixel
  // repeated scale x scale.
  bool replicates(int scale, int line) const {
    for (int x = 0; x < 256; x++)
      for (int i = 0; i < scale; i++)
        for (int j = 0; j < scale; j++)
          if (at(scale, x * scale + j, (line - 1) * scale + i) != s.at(x, line)) return false;
    return true;
  }
};

TEST(WidescreenMode7Hd, IdentityRepeatsEveryPixelScaleByScale) {
  for (int scale : {2, 4}) {
    HdScene h;
    ASSERT_EQ(h.bind(scale), 1);
    h.s.draw(true);
    for (int line = 1; line <= 224; line++) ASSERT_TRUE(h.replicates(scale, line)) << scale << " " << line;
    // The scene holds sprites and colour math on the tested lines.
    EXPECT_NE(h.s.at(40, 21), h.s.at(48, 21));
  }
}

TEST(WidescreenMode7Hd, EachFallbackCopiesTheNormalRow) {
  struct Case {
    const char* name;
    void (*set)(HdScene&);
  };
  const Case cases[] = {
      {"mode 1", [](HdScene& h) { h.s.reg(0x05, 0x01); }},
      {"forced blank", [](HdScene& h) { h.s.reg(0x00, 0x8F); }},
      {"EXTBG", [](HdScene& h) { h.s.reg(0x33, 0x40); }},
      {"pseudo hi-res", [](HdScene& h) { h.s.reg(0x33, 0x08); }},
      {"direct colour", [](HdScene& h) { h.s.reg(0x30, 0x03); }},
      {"BG1 mosaic", [](HdScene& h) { h.s.reg(0x06, 0x11); }},
      {"line enhancer", [](HdScene& h) { PpuSetWidescreenLineEnhancer(h.s.ppu, [](Ppu*, int, int, void*) {}, nullptr); }},
      {"HUD always visible", [](HdScene& h) { PpuSetWidescreenHudAlwaysVisible(h.s.ppu, 1); }},
      {"overlay capture", [](HdScene& h) {
         static std::vector<uint32_t> surface(256 * 224);
         PpuBindOverlaySurface(h.s.ppu, 0, surface.data(), 1024);
         PpuSetOverlayCapture(h.s.ppu, 0, 0, 0, 256, 224, 0);
       }},
  };
  for (const Case& c : cases) {
    HdScene h;
    ASSERT_EQ(h.bind(2), 1);
    c.set(h);
    h.s.draw_lines(true, {21, 31});
    EXPECT_TRUE(h.replicates(2, 21)) << c.name;
    EXPECT_TRUE(h.replicates(2, 31)) << c.name;
  }
  // Scale 1 is always a copy.
  HdScene h;
  ASSERT_EQ(h.bind(1), 1);
  h.s.draw_lines(true, {21});
  EXPECT_TRUE(h.replicates(1, 21));
}

TEST(WidescreenMode7Hd, AWidthThatDoesNotMatchTheFrameGivesZeroRows) {
  HdScene h;
  ASSERT_EQ(h.bind(2, 258), 1);  // the frame is 256 wide
  h.s.draw_lines(true, {21});
  for (int x = 0; x < 258 * 2; x++) {
    ASSERT_EQ(h.hd[size_t(40) * 516 + x], 0u) << x;
    ASSERT_EQ(h.hd[size_t(41) * 516 + x], 0u) << x;
  }
  EXPECT_EQ(h.hd[size_t(42) * 516], 0xAAAAAAAAu);  // other lines untouched
}

}  // namespace
