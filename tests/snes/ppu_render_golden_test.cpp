// Golden scenes: small pictures built in code whose expected pixels follow
// from the SNES rules (layer order per BG mode, tile and map formats,
// sprite sizes and limits, windows, colour math, brightness, mosaic, mode 7).
// Every scene runs through both renderers unless a case says otherwise, and
// again with widescreen columns on each side (no bands): the 256 core
// columns must not change. Two kinds of scene move core pixels on purpose
// and check the moved form at the widths where it applies:
// - SpriteNameSelectAndXWrap: a sprite at X 256 to 255 + extra_right is
//   drawn in the right extra columns instead of wrapping to the left edge
//   (its X 508 wraps only while extra_right < 253);
// - the two horizontal mosaic scenes: the layered renderer starts its first
//   mosaic run at the first drawn column (-extra_left), and that run covers
//   the first core block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snes/ppu_legacy.h"
#include "snes/ppu_render.h"
#include "tests/snes/ppu_render_scene.h"

namespace {

// Common VRAM layout: maps of BG1-BG4 at words $0000/$0400/$0800/$0C00,
// characters of BG1-BG4 at $2000/$3000/$4000/$5000, sprites at $6000.
constexpr uint32_t kMap[4] = {0x0000, 0x0400, 0x0800, 0x0C00};
constexpr uint32_t kChr[4] = {0x2000, 0x3000, 0x4000, 0x5000};
constexpr uint32_t kChr12 = kChr[0], kObj = 0x6000;

void StandardLayout(RenderScene& s) {
  for (int n = 0; n < 4; n++) s.reg(uint8_t(0x07 + n), uint8_t(kMap[n] >> 8));
  s.reg(0x0B, 0x32);
  s.reg(0x0C, 0x54);
  s.reg(0x01, 0x03);  // sprites: 8/16, names at $6000
}

// CGRAM index i holds colour i, so a pixel names its own index.
void IdentityPalette(RenderScene& s) {
  for (int i = 0; i < 256; i++) s.color(i, uint16_t(i));
}

uint32_t Idx(int index) { return ExpectedRgb(uint16_t(index)); }

struct GoldenParam {
  bool layered;
  int extra;  // widescreen columns per side
};

class Golden : public ::testing::TestWithParam<GoldenParam> {
 protected:
  void SetUp() override { RenderScene::default_extra = GetParam().extra; }
  void TearDown() override { RenderScene::default_extra = 0; }
  bool layered() const { return GetParam().layered; }
  int extra() const { return GetParam().extra; }
  // The first core column a widened mosaic line leaves as it was.
  int FirstUnmovedMosaicColumn(int size) const { return layered() && extra() ? size : 0; }
};

std::string RendererName(const ::testing::TestParamInfo<GoldenParam>& info) {
  std::string name = info.param.layered ? "Layered" : "Legacy";
  if (info.param.extra) name += "Extra" + std::to_string(info.param.extra);
  return name;
}

//-----------------------------------------------------------------------------
// Layer order per BG mode, against a sprite of each priority.
//-----------------------------------------------------------------------------

struct Slot {
  int layer;  // 0-3 BG, 4 sprite
  int prio;
};

// Front to back, from the hardware's priority charts.
const std::vector<Slot> kOrderMode0 = {{4, 3}, {0, 1}, {1, 1}, {4, 2}, {0, 0}, {1, 0},
                                       {4, 1}, {2, 1}, {3, 1}, {4, 0}, {2, 0}, {3, 0}};
const std::vector<Slot> kOrderMode1 = {{4, 3}, {0, 1}, {1, 1}, {4, 2}, {0, 0},
                                       {1, 0}, {4, 1}, {2, 1}, {4, 0}, {2, 0}};
const std::vector<Slot> kOrderMode1Bg3 = {{2, 1}, {4, 3}, {0, 1}, {1, 1}, {4, 2},
                                          {0, 0}, {1, 0}, {4, 1}, {4, 0}, {2, 0}};
const std::vector<Slot> kOrderMode23 = {{4, 3}, {0, 1}, {4, 2}, {1, 1}, {4, 1}, {0, 0}, {4, 0}, {1, 0}};

struct ModeCase {
  const char* name;
  uint8_t bgmode;
  int layers;
  int bpp[4];
  const std::vector<Slot>* order;
};

TEST_P(Golden, LayerOrderFollowsTheModePriorityChart) {
  const ModeCase cases[] = {
      {"mode 0", 0x00, 4, {2, 2, 2, 2}, &kOrderMode0},
      {"mode 1", 0x01, 3, {4, 4, 2, 0}, &kOrderMode1},
      {"mode 1 + BG3 priority", 0x09, 3, {4, 4, 2, 0}, &kOrderMode1Bg3},
      {"mode 2", 0x02, 2, {4, 4, 0, 0}, &kOrderMode23},
      {"mode 3", 0x03, 2, {8, 4, 0, 0}, &kOrderMode23},
  };
  for (const ModeCase& mc : cases) {
    RenderScene s;
    StandardLayout(s);
    IdentityPalette(s);
    s.reg(0x05, mc.bgmode);
    // Layer n: tile 1 filled with colour n + 1, palette n + 1 (8bpp has none).
    int index[4] = {};
    for (int n = 0; n < mc.layers; n++) {
      int bpp = mc.bpp[n];
      uint32_t chr = kChr[n] + 1 * bpp * 4;
      s.solid_tile(chr, bpp, n + 1);
      int pal = n + 1;
      index[n] = bpp == 8 ? n + 1 : (mc.bgmode & 7) == 0 ? 32 * n + 4 * pal + n + 1 : pal * (1 << bpp) + n + 1;
    }
    // Sprite tile 0 in colour 5 of palette 4: index 128 + 64 + 5.
    s.solid_tile(kObj, 4, 5);
    const int obj_index = 197;

    for (int combo = 0; combo < (1 << mc.layers); combo++) {
      for (int obj_prio = -1; obj_prio < 4; obj_prio++) {
        for (int n = 0; n < mc.layers; n++) {
          uint16_t entry = uint16_t(1 | (n + 1) << 10 | ((combo >> n & 1) << 13));
          s.fill_map(kMap[n], entry);
        }
        s.hide_sprites();
        if (obj_prio >= 0) s.sprite(0, 40, 20, 0, 0x08 | obj_prio << 4);
        s.reg(0x2C, uint8_t(((1 << mc.layers) - 1) | 0x10));
        s.draw_lines(layered(), {21, 30});
        // Expected: the first slot of the chart that is present.
        int expect = 0;
        for (const Slot& slot : *mc.order) {
          if (slot.layer == 4) {
            if (slot.prio == obj_prio) { expect = obj_index; break; }
          } else if ((combo >> slot.layer & 1) == slot.prio) {
            expect = index[slot.layer];
            break;
          }
        }
        ASSERT_EQ(s.at(42, 21), Idx(expect)) << mc.name << " priorities " << combo << " sprite " << obj_prio;
        // Beside the sprite the backgrounds alone decide.
        int bg_only = 0;
        for (const Slot& slot : *mc.order)
          if (slot.layer != 4 && (combo >> slot.layer & 1) == slot.prio) { bg_only = index[slot.layer]; break; }
        ASSERT_EQ(s.at(100, 30), Idx(bg_only)) << mc.name << " priorities " << combo;
      }
    }
  }
}

//-----------------------------------------------------------------------------
// Tile maps, flips, screens and scrolling.
//-----------------------------------------------------------------------------

// Layer pixel of a 4bpp layer built by BuildPatternLayer, straight from the
// map and tile formats: 0 when transparent, else palette * 16 + colour.
int PatternPixel(const RenderScene& s, uint32_t map, uint32_t chr, bool big, int X, int Y) {
  int ts = big ? 16 : 8;
  int span = 64 * ts;  // two screens of 32 tiles
  X = ((X % span) + span) % span;
  Y = ((Y % span) + span) % span;
  int col = X / ts, row = Y / ts;
  int screen = (col >= 32 ? 1 : 0) + (row >= 32 ? 2 : 0);
  uint16_t e = s.ppu->vram[(map + screen * 0x400 + (row % 32) * 32 + col % 32) & 0x7FFF];
  int px = X % ts, py = Y % ts;
  if (e & 0x4000) px = ts - 1 - px;
  if (e & 0x8000) py = ts - 1 - py;
  int tile = ((e & 0x3FF) + px / 8 + (py / 8) * 16) & 0x3FF;
  uint32_t a = chr + tile * 16 + py % 8;
  int bit = 7 - px % 8;
  int c = 0;
  for (int p = 0; p < 4; p++) c |= ((s.ppu->vram[(a + (p / 2) * 8) & 0x7FFF] >> (bit + (p & 1) * 8)) & 1) << p;
  return c ? ((e >> 10) & 7) * 16 + c : 0;
}

void BuildPatternLayer(RenderScene& s, uint32_t map, uint32_t chr) {
  for (int t = 0; t < 64; t++)
    s.tile(chr + t * 16, 4, [&](int x, int y) { return (x * 3 + y * 5 + t) % 17 == 0 ? 0 : (x + 2 * y + t) % 15 + 1; });
  for (int screen = 0; screen < 4; screen++)
    for (int i = 0; i < 1024; i++) {
      int col = i % 32 + (screen & 1) * 32, row = i / 32 + (screen >> 1) * 32;
      uint16_t e = uint16_t(((col * 7 + row * 3) % 64) | (col % 8) << 10);
      if (col % 3 == 0) e |= 0x4000;
      if (row % 2) e |= 0x8000;
      s.vram(map + screen * 0x400 + i, e);
    }
}

TEST_P(Golden, BackgroundFollowsMapTilesFlipsAndScroll) {
  for (bool big : {false, true}) {
    for (auto [h, v] : {std::pair{0, 0}, {37, 300}, {1000, 7}, {511, 511}}) {
      RenderScene s;
      StandardLayout(s);
      IdentityPalette(s);
      s.reg(0x05, uint8_t(0x01 | (big ? 0x10 : 0)));
      s.reg(0x07, 0x03);  // BG1 map at 0, 64 x 64 tiles
      BuildPatternLayer(s, 0x0000, kChr12);
      s.reg16(0x0D, uint16_t(h));
      s.reg16(0x0E, uint16_t(v));
      s.reg(0x2C, 0x01);
      s.draw_lines(layered(), {1, 77, 224});
      for (int line : {1, 77, 224})
        for (int x = 0; x < 256; x++)
          ASSERT_EQ(s.at(x, line), Idx(PatternPixel(s, 0x0000, kChr12, big, x + h, line + v)))
              << "16x16 " << big << " scroll " << h << "," << v << " at " << x << "," << line;
    }
  }
}

TEST_P(Golden, OneScreenMapRepeatsEvery256Pixels) {
  RenderScene s;
  StandardLayout(s);
  IdentityPalette(s);
  s.reg(0x05, 0x01);
  BuildPatternLayer(s, 0x0000, kChr12);
  s.reg16(0x0D, 200);
  s.reg(0x2C, 0x01);
  s.draw_lines(layered(), {10});
  // Only screen 0 exists: layer column X shows map column (X / 8) % 32.
  for (int x = 0; x < 256; x++) {
    int X = (x + 200) % 256;
    ASSERT_EQ(s.at(x, 10), Idx(PatternPixel(s, 0x0000, kChr12, false, X, 10))) << x;
  }
}

TEST_P(Golden, Mode3EightBitPixelsIndexCgramDirectly) {
  RenderScene s;
  StandardLayout(s);
  IdentityPalette(s);
  s.reg(0x05, 0x03);
  s.tile(kChr12 + 32, 8, [](int x, int y) { return (x * 31 + y * 17 + 5) & 0xFF; });
  s.fill_map(kMap[0], 0x1C01);  // tile 1, palette 7 (ignored at 8bpp)
  s.reg(0x2C, 0x01);
  s.draw_lines(layered(), {3});
  for (int x = 0; x < 16; x++) {
    int c = (x % 8 * 31 + (3 % 8) * 17 + 5) & 0xFF;
    EXPECT_EQ(s.at(x, 3), Idx(c)) << x;
  }
}

TEST_P(Golden, Mode2OffsetPerTileShiftsColumnsFromTheSecondTile) {
  RenderScene s;
  StandardLayout(s);
  IdentityPalette(s);
  s.reg(0x05, 0x02);
  BuildPatternLayer(s, 0x0000, kChr12);
  s.reg(0x07, 0x03);
  // BG3's map (one screen): row 0 holds the horizontal offsets.
  s.fill_map(kMap[2], 0);
  // Tile column 3 of the screen takes BG1 offset 80 (entry of column 2).
  s.vram(kMap[2] + 2, 0x2000 | 80);
  s.reg16(0x12, 4);  // BG3 vertical scroll 4: offsets still in row 0
  s.reg(0x2C, 0x01);
  s.draw_lines(layered(), {50});
  for (int x = 0; x < 64; x++) {
    int X = (x >= 24 && x < 32) ? x + 80 : x;
    ASSERT_EQ(s.at(x, 50), Idx(PatternPixel(s, 0x0000, kChr12, false, X, 50))) << x;
  }
}

//-----------------------------------------------------------------------------
// Mode 7.
//-----------------------------------------------------------------------------

uint8_t PlanePixel(int X, int Y) {
  X &= 1023;
  Y &= 1023;
  int tile = ((X >> 3) * 5 + (Y >> 3) * 3) & 0xFF;
  uint8_t p = uint8_t(tile * 7 + (X & 7) + (Y & 7) * 8);
  return p ? p : 1;
}

void BuildPlane(RenderScene& s) {
  for (int row = 0; row < 128; row++)
    for (int col = 0; col < 128; col++) s.m7_map(col, row, uint8_t((col * 5 + row * 3) & 0xFF));
  for (int tile = 0; tile < 256; tile++)
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        uint8_t p = uint8_t(tile * 7 + x + y * 8);
        s.m7_pixel(tile, x, y, p ? p : 1);
      }
}

void Mode7Matrix(RenderScene& s, int a, int b, int c, int d) {
  s.reg16(0x1B, uint16_t(a));
  s.reg16(0x1C, uint16_t(b));
  s.reg16(0x1D, uint16_t(c));
  s.reg16(0x1E, uint16_t(d));
}

TEST_P(Golden, Mode7IdentityMapsScreenToPlane) {
  RenderScene s;
  IdentityPalette(s);
  BuildPlane(s);
  s.reg(0x05, 0x07);
  Mode7Matrix(s, 256, 0, 0, 256);
  s.reg(0x2C, 0x01);
  s.draw_lines(layered(), {1, 100, 224});
  for (int line : {1, 100, 224})
    for (int x = 0; x < 256; x++) ASSERT_EQ(s.at(x, line), Idx(PlanePixel(x, line))) << x << "," << line;
}

TEST_P(Golden, Mode7ScrollFlipAndOutsideFill) {
  struct Case {
    uint8_t m7sel;
    int hofs, vofs;
  };
  for (Case c : {Case{0x00, 900, 900}, Case{0x80, 900, 900}, Case{0xC0, 900, 900}, Case{0x01, 30, 40},
                 Case{0x00, -200 & 0x1FFF, 5}}) {
    RenderScene s;
    IdentityPalette(s);
    BuildPlane(s);
    s.reg(0x05, 0x07);
    s.reg(0x1A, c.m7sel);
    Mode7Matrix(s, 256, 0, 0, 256);
    s.reg(0x0D, uint8_t(c.hofs));
    s.reg(0x0D, uint8_t(c.hofs >> 8));
    s.reg(0x0E, uint8_t(c.vofs));
    s.reg(0x0E, uint8_t(c.vofs >> 8));
    s.reg(0x2C, 0x01);
    s.draw_lines(layered(), {60});
    int hofs = c.hofs >= 0x1000 ? c.hofs - 0x2000 : c.hofs;
    for (int x = 0; x < 256; x++) {
      int sx = (c.m7sel & 1) ? 255 - x : x;
      int X = sx + hofs, Y = 60 + c.vofs;
      uint32_t expect;
      bool outside = X < 0 || X > 1023 || Y < 0 || Y > 1023;
      if (outside && (c.m7sel & 0xC0) == 0x80)
        expect = Idx(0);  // backdrop
      else if (outside && (c.m7sel & 0xC0) == 0xC0)
        expect = Idx(uint8_t((X & 7) + (Y & 7) * 8) ? uint8_t((X & 7) + (Y & 7) * 8) : 1);  // tile 0
      else
        expect = Idx(PlanePixel(X, Y));
      ASSERT_EQ(s.at(x, 60), expect) << "m7sel " << int(c.m7sel) << " x " << x;
    }
  }
}

TEST_P(Golden, Mode7RotationTruncatesProductsToWholeSixtyFourths) {
  RenderScene s;
  IdentityPalette(s);
  BuildPlane(s);
  s.reg(0x05, 0x07);
  // About 30 degrees, scaled by 1.25, centre (128, 112), scroll (40, -20).
  int a = 277, b = -160, c = 160, d = 277;
  Mode7Matrix(s, a, b, c, d);
  s.reg16(0x1F, 128);
  s.reg16(0x20, 112);
  s.reg(0x0D, 40);
  s.reg(0x0D, 0);
  s.reg(0x0E, uint8_t(-20 & 0xFF));
  s.reg(0x0E, uint8_t((-20 & 0x1FFF) >> 8));
  s.reg(0x2C, 0x01);
  s.draw_lines(layered(), {17, 150});
  for (int line : {17, 150}) {
    int hc = 40 - 128, vc = -20 - 112;
    int xs = ((hc * a) & ~63) + ((vc * b) & ~63) + ((b * line) & ~63) + 128 * 256;
    int ys = ((hc * c) & ~63) + ((vc * d) & ~63) + ((d * line) & ~63) + 112 * 256;
    for (int x = 0; x < 256; x++) {
      int X = (xs + a * x) >> 8, Y = (ys + c * x) >> 8;
      ASSERT_EQ(s.at(x, line), Idx(PlanePixel(X, Y))) << x << "," << line;
    }
  }
}

TEST_P(Golden, Mode7SpritesOfPriorityOneAndAboveShowInFront) {
  RenderScene s;
  IdentityPalette(s);
  BuildPlane(s);
  StandardLayout(s);
  s.reg(0x05, 0x07);
  Mode7Matrix(s, 256, 0, 0, 256);
  s.solid_tile(kObj, 4, 5);
  for (int p = 0; p < 4; p++) s.sprite(p, 20 + 20 * p, 10, 0, 0x08 | p << 4);
  s.reg(0x2C, 0x11);
  s.draw_lines(layered(), {12});
  EXPECT_EQ(s.at(22, 12), Idx(PlanePixel(22, 12)));  // priority 0: behind
  for (int p = 1; p < 4; p++) EXPECT_EQ(s.at(22 + 20 * p, 12), Idx(197)) << p;
}

//-----------------------------------------------------------------------------
// Sprites.
//-----------------------------------------------------------------------------

// Sprite character tile t holds solid colour 1 + t % 15.
void SolidSpriteTiles(RenderScene& s) {
  for (int t = 0; t < 512; t++) s.solid_tile(kObj + t * 16, 4, 1 + t % 15);
}

TEST_P(Golden, SpritesOfEverySizeCoverTheirSquare) {
  const int sizes[6][2] = {{8, 16}, {8, 32}, {8, 64}, {16, 32}, {16, 64}, {32, 64}};
  for (int obsel = 0; obsel < 6; obsel++) {
    for (bool large : {false, true}) {
      for (int attr : {0x00, 0x40, 0x80, 0xC0}) {  // flips
        RenderScene s;
        StandardLayout(s);
        IdentityPalette(s);
        s.reg(0x01, uint8_t(obsel << 5 | 0x03));
        SolidSpriteTiles(s);
        int size = sizes[obsel][large];
        s.sprite(0, 60, 30, 0x12, attr | 0x30 | 0x0A, large);  // palette 5, priority 3
        s.reg(0x2C, 0x10);
        std::vector<int> lines;
        for (int l = 29; l <= 31 + size + 1; l++) lines.push_back(l);
        s.draw_lines(layered(), lines);
        for (int line : lines) {
          for (int x = 50; x < 60 + size + 8; x++) {
            int row = line - 1 - 30, col = x - 60;
            int expect = 0;
            if (row >= 0 && row < size && col >= 0 && col < size) {
              if (attr & 0x40) col = size - 1 - col;
              if (attr & 0x80) row = size - 1 - row;
              int t = 0x12 + (col / 8) + (row / 8) * 16;
              expect = 128 + 5 * 16 + 1 + t % 15;
            }
            ASSERT_EQ(s.at(x, line), Idx(expect))
                << "obsel " << obsel << " large " << large << " attr " << attr << " at " << x << "," << line;
          }
        }
      }
    }
  }
}

TEST_P(Golden, SpriteNameSelectAndXWrap) {
  RenderScene s;
  StandardLayout(s);
  IdentityPalette(s);
  s.reg(0x01, 0x03 | 0x08);  // second name table at $6000 + 2 * $1000
  s.solid_tile(kObj + 0x2000 + 3 * 16, 4, 9);
  s.solid_tile(kObj + 3 * 16, 4, 4);
  s.sprite(0, 100, 10, 3, 0x01);  // name select: second table
  s.sprite(1, 508, 20, 3, 0x00);  // x = 508 - 512 = -4: columns 0-3 show
  s.reg(0x2C, 0x10);
  s.draw_lines(layered(), {11, 21});
  EXPECT_EQ(s.at(100, 11), Idx(128 + 9));
  if (508 <= 255 + extra()) {
    // Inside the right extra columns the sprite stays where its X puts it.
    EXPECT_EQ(s.at(3, 21), Idx(0));
    EXPECT_EQ(s.at(508, 21), Idx(128 + 4));
    return;
  }
  EXPECT_EQ(s.at(3, 21), Idx(128 + 4));
  EXPECT_EQ(s.at(4, 21), Idx(0));
}

TEST_P(Golden, ThirtyThirdSpriteOnALineIsDroppedUnlessLimitsAreOff) {
  for (bool no_limits : {false, true}) {
    RenderScene s;
    StandardLayout(s);
    IdentityPalette(s);
    SolidSpriteTiles(s);
    for (int n = 0; n < 33; n++) s.sprite(n, n * 7, 50, n, 0x00);
    s.reg(0x2C, 0x10);
    s.draw_lines(layered(), {52}, no_limits ? kPpuRenderNoSpriteLimits : 0);
    EXPECT_EQ(s.at(0, 52), Idx(128 + 1));                 // sprite 0
    EXPECT_EQ(s.at(31 * 7 + 3, 52), Idx(128 + 1 + 31 % 15));  // sprite 31
    EXPECT_EQ(s.at(32 * 7 + 3, 52), no_limits ? Idx(128 + 1 + 32 % 15) : Idx(0));
    EXPECT_EQ(ppu_read(s.ppu, 0x3E) >> 6 & 1, no_limits ? 0 : 1);
  }
}

TEST_P(Golden, PriorityRotationPutsTheRotationBaseFirst) {
  RenderScene s;
  StandardLayout(s);
  IdentityPalette(s);
  SolidSpriteTiles(s);
  s.sprite(5, 40, 10, 1, 0x00);
  s.sprite(6, 44, 10, 2, 0x30);  // higher priority does not matter between sprites
  s.sprite(4, 36, 10, 3, 0x00);
  s.reg(0x02, 10);
  s.reg(0x03, 0x80);
  s.reg(0x2C, 0x10);
  s.draw_lines(layered(), {12});
  EXPECT_EQ(s.at(45, 12), Idx(128 + 2));  // sprite 5 over sprite 6, whatever their priorities
  EXPECT_EQ(s.at(41, 12), Idx(128 + 2));  // sprite 4 comes last in the list: under 5
  EXPECT_EQ(s.at(49, 12), Idx(128 + 3));  // sprite 6 alone
  EXPECT_EQ(s.at(38, 12), Idx(128 + 4));  // sprite 4 alone
}

TEST_P(Golden, ThirtyFifthSpriteTileAndLaterAreDropped) {
  for (bool no_limits : {false, true}) {
    RenderScene s;
    StandardLayout(s);
    IdentityPalette(s);
    SolidSpriteTiles(s);
    s.reg(0x01, 0x40 | 0x03);  // 8 / 64
    // Five 64-pixel sprites: 40 tiles on the line, fetched from sprite 4 back
    // to sprite 0, so sprite 0 only gets its first two tile columns.
    for (int n = 0; n < 5; n++) s.sprite(n, n * 48, 0, 0x40 + n * 8, 0x00, true);
    s.reg(0x2C, 0x10);
    s.draw_lines(layered(), {5}, no_limits ? kPpuRenderNoSpriteLimits : 0);
    EXPECT_EQ(s.at(0, 5), Idx(128 + 1 + 0x40 % 15));
    EXPECT_EQ(s.at(15, 5), Idx(128 + 1 + 0x41 % 15));
    EXPECT_EQ(s.at(16, 5), no_limits ? Idx(128 + 1 + 0x42 % 15) : Idx(0));
    EXPECT_EQ(s.at(47, 5), no_limits ? Idx(128 + 1 + 0x45 % 15) : Idx(0));
    // Sprite 0 covers sprite 1 only when its later tiles were fetched.
    EXPECT_EQ(s.at(48, 5), Idx(128 + 1 + (no_limits ? 0x46 : 0x48) % 15));
    EXPECT_EQ(s.at(112, 5), Idx(128 + 1 + 0x52 % 15));  // sprite 2 complete
    EXPECT_EQ(ppu_read(s.ppu, 0x3E) >> 7 & 1, no_limits ? 0 : 1);
  }
}

//-----------------------------------------------------------------------------
// Windows.
//-----------------------------------------------------------------------------

bool InsideWindows(int x, int sel, int op, int wl1, int wr1, int wl2, int wr2) {
  bool en1 = sel & 2, en2 = sel & 8;
  bool in1 = (x >= wl1 && x <= wr1) != bool(sel & 1);
  bool in2 = (x >= wl2 && x <= wr2) != bool(sel & 4);
  if (en1 && en2) {
    switch (op) {
      case 0: return in1 || in2;
      case 1: return in1 && in2;
      case 2: return in1 != in2;
      default: return in1 == in2;
    }
  }
  if (en1) return in1;
  if (en2) return in2;
  return false;
}

TEST_P(Golden, BackgroundWindowsWithEveryLogicOperator) {
  const int wins[][4] = {{20, 100, 60, 150}, {0, 255, 200, 100}, {90, 90, 10, 30}};
  for (const auto& w : wins) {
    RenderScene s;
    StandardLayout(s);
    IdentityPalette(s);
    s.reg(0x05, 0x01);
    s.solid_tile(kChr[1] + 16, 4, 3);
    s.fill_map(kMap[1], 0x0401);  // BG2: tile 1, palette 1
    for (int i = 0; i < 4; i++) s.reg(uint8_t(0x26 + i), uint8_t(w[i]));
    s.reg(0x2C, 0x02);
    s.reg(0x2E, 0x02);  // BG2 windowed on the main screen
    for (int sel = 0; sel < 16; sel++) {
      for (int op = 0; op < 4; op++) {
        s.reg(0x23, uint8_t(sel << 4));  // BG2 nibble of W12SEL
        s.reg(0x2A, uint8_t(op << 2));   // BG2 operator
        s.draw_lines(layered(), {40});
        for (int x = 0; x < 256; x++) {
          bool in = InsideWindows(x, sel, op, w[0], w[1], w[2], w[3]);
          ASSERT_EQ(s.at(x, 40), Idx(in ? 0 : 16 + 3)) << "sel " << sel << " op " << op << " x " << x;
        }
      }
    }
  }
}

TEST_P(Golden, SpriteWindowHidesSpritesInside) {
  RenderScene s;
  StandardLayout(s);
  IdentityPalette(s);
  SolidSpriteTiles(s);
  s.reg(0x01, 0x20 | 0x03);  // 8 / 32
  s.sprite(0, 50, 10, 0, 0x08, true);
  s.reg(0x26, 60);
  s.reg(0x27, 69);
  s.reg(0x25, 0x02);  // OBJ: window 1
  s.reg(0x2C, 0x10);
  s.reg(0x2E, 0x10);
  s.draw_lines(layered(), {20});
  for (int x = 45; x < 90; x++) {
    bool sprite = x >= 50 && x < 82 && !(x >= 60 && x <= 69);
    int t = (x - 50) / 8 + 16;  // second tile row of the sprite
    ASSERT_EQ(s.at(x, 20), Idx(sprite ? 128 + 64 + 1 + t % 15 : 0)) << x;
  }
}

//-----------------------------------------------------------------------------
// Colour math, colour window and brightness.
//-----------------------------------------------------------------------------

struct MathScene {
  RenderScene s;
  uint16_t main_c = Bgr(20, 10, 31), sub_c = Bgr(15, 25, 5), fixed_c = Bgr(3, 30, 12);
  MathScene() {
    StandardLayout(s);
    s.reg(0x05, 0x01);
    s.solid_tile(kChr[0] + 16, 4, 1);
    s.solid_tile(kChr[1] + 16, 4, 1);
    s.fill_map(kMap[0], 0x0401);  // BG1 palette 1 colour 1: index 17
    s.fill_map(kMap[1], 0x0801);  // BG2 palette 2 colour 1: index 33
    s.color(17, main_c);
    s.color(33, sub_c);
    s.color(0, Bgr(1, 2, 3));
    s.reg(0x2C, 0x01);
    s.reg(0x2D, 0x02);
    s.reg(0x32, uint8_t(0x20 | (fixed_c & 31)));
    s.reg(0x32, uint8_t(0x40 | ((fixed_c >> 5) & 31)));
    s.reg(0x32, uint8_t(0x80 | ((fixed_c >> 10) & 31)));
  }
};

uint16_t Mix(uint16_t a, uint16_t b, bool subtract, bool half) {
  uint16_t out = 0;
  for (int sh : {0, 5, 10}) {
    int x = (a >> sh) & 31, y = (b >> sh) & 31;
    int v = subtract ? x - y : x + y;
    if (v < 0) v = 0;
    if (half) v >>= 1;
    if (v > 31) v = 31;
    out = uint16_t(out | v << sh);
  }
  return out;
}

TEST_P(Golden, ColourMathAddSubtractHalfWithFixedColourAndSubScreen) {
  for (bool use_sub : {false, true}) {
    for (bool subtract : {false, true}) {
      for (bool half : {false, true}) {
        MathScene m;
        m.s.reg(0x30, use_sub ? 0x02 : 0x00);
        m.s.reg(0x31, uint8_t(0x01 | (half ? 0x40 : 0) | (subtract ? 0x80 : 0)));
        m.s.draw_lines(layered(), {10});
        uint16_t expect = Mix(m.main_c, use_sub ? m.sub_c : m.fixed_c, subtract, half);
        EXPECT_EQ(m.s.at(5, 10), ExpectedRgb(expect)) << use_sub << subtract << half;
      }
    }
  }
}

TEST_P(Golden, HalfMathOverATransparentSubPixelUsesTheFixedColourAtFullStrength) {
  MathScene m;
  m.s.reg(0x2D, 0x00);  // nothing on the sub screen
  m.s.reg(0x30, 0x02);
  m.s.reg(0x31, 0x41);
  m.s.draw_lines(layered(), {10});
  EXPECT_EQ(m.s.at(5, 10), ExpectedRgb(Mix(m.main_c, m.fixed_c, false, false)));
}

// "Half" halves the sum, not each operand: backdrop 15 plus fixed 0 is 7
// and plus fixed 1 is 8 (halving first would give 7 for both).
TEST_P(Golden, HalfIsTakenAfterTheAddition) {
  const struct {
    int main, fixed, want;
  } cases[] = {{15, 0, 7}, {15, 1, 8}, {1, 1, 1}, {3, 0, 1}, {31, 31, 31}, {30, 1, 15}, {0, 0, 0}};
  for (const auto& c : cases) {
    MathScene m;
    m.s.reg(0x2C, 0x00);  // only the backdrop on the main screen
    m.s.reg(0x2D, 0x00);
    m.s.color(0, Bgr(0, 0, c.main));
    m.s.reg(0x30, 0x00);
    m.s.reg(0x31, 0x60);  // add, half, backdrop
    m.s.reg(0x32, 0xE0);
    m.s.reg(0x32, uint8_t(0x80 | c.fixed));
    m.s.draw_lines(layered(), {10});
    EXPECT_EQ(m.s.at(5, 10), ExpectedRgb(Bgr(0, 0, c.want))) << c.main << " + " << c.fixed;
  }
}

TEST_P(Golden, ColourMathOnlyForEnabledLayersAndSpritePalettesFourToSeven) {
  MathScene m;
  SolidSpriteTiles(m.s);
  m.s.color(128 + 16 * 2 + 2, Bgr(4, 4, 4));  // palette 2
  m.s.color(128 + 16 * 6 + 2, Bgr(6, 6, 6));  // palette 6
  m.s.sprite(0, 100, 5, 1, 0x34);  // palette 2, priority 3
  m.s.sprite(1, 120, 5, 1, 0x3C);  // palette 6
  m.s.reg(0x2C, 0x11);
  m.s.reg(0x31, 0x30);  // sprites and backdrop only
  m.s.draw_lines(layered(), {8});
  EXPECT_EQ(m.s.at(5, 8), ExpectedRgb(m.main_c));                              // BG1: no math
  EXPECT_EQ(m.s.at(100, 8), ExpectedRgb(Bgr(4, 4, 4)));                        // palette 2: never
  EXPECT_EQ(m.s.at(120, 8), ExpectedRgb(Mix(Bgr(6, 6, 6), m.fixed_c, false, false)));
  m.s.reg(0x2C, 0x00);  // only the backdrop left on the main screen
  m.s.draw_lines(layered(), {8});
  EXPECT_EQ(m.s.at(5, 8), ExpectedRgb(Mix(Bgr(1, 2, 3), m.fixed_c, false, false)));
}

TEST_P(Golden, ColourWindowClipsToBlackAndPreventsMath) {
  for (int clip = 0; clip < 4; clip++) {
    for (int prevent = 0; prevent < 4; prevent++) {
      MathScene m;
      m.s.reg(0x28, 100);
      m.s.reg(0x29, 149);
      m.s.reg(0x25, 0x80);  // colour window: window 2
      m.s.reg(0x30, uint8_t(clip << 6 | prevent << 4));
      m.s.reg(0x31, 0x01);
      m.s.draw_lines(layered(), {10});
      for (int x : {50, 120}) {
        bool in = x >= 100 && x <= 149;
        bool black = clip == 3 || (clip == 1 && !in) || (clip == 2 && in);
        bool no_math = prevent == 3 || (prevent == 1 && !in) || (prevent == 2 && in);
        uint16_t c = black ? 0 : m.main_c;
        if (!no_math) c = Mix(c, m.fixed_c, false, false);
        EXPECT_EQ(m.s.at(x, 10), ExpectedRgb(c)) << "clip " << clip << " prevent " << prevent << " x " << x;
      }
    }
  }
}

TEST_P(Golden, BrightnessScalesEveryComponent) {
  for (int bright : {0, 1, 7, 15}) {
    MathScene m;
    m.s.color(17, Bgr(31, 16, 1));
    m.s.reg(0x00, uint8_t(bright));
    m.s.draw_lines(layered(), {10});
    EXPECT_EQ(m.s.at(0, 10), ExpectedRgb(Bgr(31, 16, 1), bright)) << bright;
  }
  MathScene m;
  m.s.color(17, Bgr(31, 31, 31));
  m.s.draw_lines(layered(), {10});
  EXPECT_EQ(m.s.at(0, 10), 0xFFFFFFu);
}

TEST_P(Golden, ForcedBlankGivesABlackRow) {
  MathScene m;
  m.s.reg(0x00, 0x8F);
  m.s.draw_lines(layered(), {10});
  for (int x = 0; x < 256; x++) ASSERT_EQ(m.s.at(x, 10), 0u) << x;
}

//-----------------------------------------------------------------------------
// Mosaic.
//-----------------------------------------------------------------------------

TEST_P(Golden, MosaicRepeatsTheFirstPixelOfEachBlock) {
  RenderScene s;
  StandardLayout(s);
  IdentityPalette(s);
  s.reg(0x05, 0x01);
  BuildPatternLayer(s, 0x0000, kChr12);
  s.reg(0x07, 0x03);
  s.reg(0x2C, 0x01);
  s.reg(0x06, 0x31);  // 4 x 4 blocks on BG1
  s.draw_lines(layered(), {9, 10, 11, 12, 13});
  // Horizontal blocks start at multiples of 4 from column 0. Vertical blocks
  // start at line 0 in the layered renderer (multiples of the size) and at
  // the first visible line in the reference renderer (mosaic_start = 1 after
  // the frame start).
  // With extra columns the layered renderer's first run begins at
  // -extra_left and reaches over the first core block, which then shows
  // that column's pixel.
  const int x_first = FirstUnmovedMosaicColumn(4);
  for (int line = 9; line <= 13; line++) {
    int first = layered() ? line - line % 4 : line - (line - 1) % 4;
    for (int x = x_first; x < 256; x++)
      ASSERT_EQ(s.at(x, line), Idx(PatternPixel(s, 0x0000, kChr12, false, x & ~3, first))) << x << "," << line;
  }
}

TEST_P(Golden, Mode7MosaicRepeatsHorizontally) {
  RenderScene s;
  IdentityPalette(s);
  BuildPlane(s);
  s.reg(0x05, 0x07);
  Mode7Matrix(s, 256, 0, 0, 256);
  s.reg(0x2C, 0x01);
  s.reg(0x06, 0x21);  // 3 x 3
  s.draw_lines(layered(), {12});
  int first = layered() ? 12 - 12 % 3 : 12 - (12 - 1) % 3;
  for (int x = FirstUnmovedMosaicColumn(3); x < 256; x++)
    ASSERT_EQ(s.at(x, 12), Idx(PlanePixel(x - x % 3, first))) << x;
}

INSTANTIATE_TEST_SUITE_P(Renderers, Golden, ::testing::Values(GoldenParam{true, 0}, GoldenParam{false, 0}),
                         RendererName);
INSTANTIATE_TEST_SUITE_P(WideCore, Golden,
                         ::testing::Values(GoldenParam{true, 1}, GoldenParam{false, 1}, GoldenParam{true, 16},
                                           GoldenParam{false, 16}, GoldenParam{true, 100},
                                           GoldenParam{false, 100}, GoldenParam{true, 272},
                                           GoldenParam{false, 272}),
                         RendererName);

}  // namespace
