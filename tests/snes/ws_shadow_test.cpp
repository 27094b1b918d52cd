// The widescreen shadow tilemap: neutral when unarmed, tile substitution
// (world, fold, blank), VRAM writes into world cells, the frame pass in
// world and viewport mode, and edits at the world's edges.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "snes/ppu.h"
#include "snes/snes.h"
#include "snes/ws_shadow.h"

namespace {

struct PpuFree {
  void operator()(Ppu* p) const { ppu_free(p); }
};

class WsShadowTest : public ::testing::Test {
 protected:
  std::unique_ptr<Ppu, PpuFree> owner{ppu_init()};
  Ppu* ppu = owner.get();

  void SetUp() override {
    WsShadowReset();
    for (int l = 0; l < 2; l++) {
      WsShadowSetBlankTile(l, 0x10000);
      WsShadowSetRetainHistory(l, 0);
      WsShadowSetCaptureCols(l, 0);
      WsShadowSetWestKeep(l, 0);
      WsShadowSetEastKeep(l, 0);
      WsShadowSetRespectGameWrites(l, 0);
      WsShadowSetRejectEastEcho(l, 0);
    }
    WsShadowFrame(ppu);  // nothing armed: every layer inactive
    snes_frame_counter = 0;
  }
  void TearDown() override {
    WsShadowReset();
    WsShadowFrame(ppu);
  }

  void reg(uint8_t r, uint8_t v) { ppu_write(ppu, r, v); }
  // A word through the data ports (step after the high byte).
  void port_word(uint16_t addr, uint16_t value) {
    reg(0x15, 0x80);
    reg(0x16, uint8_t(addr));
    reg(0x17, uint8_t(addr >> 8));
    reg(0x18, uint8_t(value));
    reg(0x19, uint8_t(value >> 8));
  }
  // Invalidates every cell of a layer's world.
  void forget(int layer) {
    for (uint32_t y = 0; y < kWsWorldRows; y++)
      for (uint32_t x = 0; x < kWsWorldCols; x++) WsShadowInvalidateTile(layer, x, y);
  }
  uint16_t cell(int layer, uint32_t x, uint32_t y) {
    uint16_t e = 0xDEAD;
    return WsShadowLookupWorldTile(layer, x, y, &e) ? e : uint16_t(0xDEAD);
  }
};

TEST_F(WsShadowTest, UnarmedLayersAreNeutral) {
  EXPECT_EQ(g_ppu_taps.ws_shadow_feed, 0);
  for (int layer = -1; layer < 3; layer++) {
    EXPECT_EQ(WsShadowLayerActive(layer), 0);
    EXPECT_EQ(WsShadowWorldX(layer), 0u);
    EXPECT_EQ(WsShadowScrollY(layer), 0);
    for (int x : {-272, -8, 0, 250, 255, 300})
      EXPECT_EQ(WsShadowTile(layer, x, 10, 0, 0x0400, 0x1234), 0x1234) << layer << " " << x;
  }
  uint64_t stats[kWsMarginStatCount];
  WsShadowGetMarginStats(7, stats);
  for (uint64_t v : stats) EXPECT_EQ(v, 0u);
}

TEST_F(WsShadowTest, TilesReachingPastTheViewComeFromTheWorld) {
  WsShadowSetWorld(0, 80, 16);  // view at world tile (10, 2)
  WsShadowFrame(ppu);
  ASSERT_EQ(WsShadowLayerActive(0), 1);
  WsShadowForceTile(0, 10 + 250 / 8, 2, 0x0ABC);  // the cell under column 250, line 0
  WsShadowForceTile(0, 10 - 1, 2, 0x0DEF);        // one tile left of the view
  WsShadowForceTile(0, 10, 2, 0x0111);
  // Tiles drawn from columns 0-7 are never substituted.
  EXPECT_EQ(WsShadowTile(0, 0, 16, 0, 0x0000, 0x0001), 0x0001);
  EXPECT_EQ(WsShadowTile(0, 248, 16, 0, 0x0000, 0x0001), 0x0001);
  EXPECT_EQ(WsShadowTile(0, 250, 16, 0, 0x0000, 0x0001), 0x0ABC);
  EXPECT_EQ(WsShadowTile(0, -8, 16, 0, 0x0000, 0x0001), 0x0DEF);
  // A miss without fold or blank falls back to the map's entry.
  EXPECT_EQ(WsShadowTile(0, -8, 24, 0, 0x0000, 0x0001), 0x0001);
  uint64_t st[kWsMarginStatCount];
  WsShadowGetMarginStats(0, st);
  EXPECT_GE(st[kWsEastWorldHit], 1u);
  EXPECT_GE(st[kWsWestWorldHit], 1u);
  EXPECT_GE(st[kWsWestFallback], 1u);

  // A blank of $FFFF is kept as $10000 and given back as $FFFF; $10000 removes it.
  WsShadowSetBlankTile(0, 0xFFFF);
  EXPECT_EQ(WsShadowTile(0, -8, 24, 0, 0x0000, 0x0001), 0xFFFF);
  WsShadowSetBlankTile(0, 0x10000);
  EXPECT_EQ(WsShadowTile(0, -8, 24, 0, 0x0000, 0x0001), 0x0001);

  // The layer must be armed again for the next frame.
  WsShadowFrame(ppu);
  EXPECT_EQ(WsShadowLayerActive(0), 0);
  EXPECT_EQ(WsShadowTile(0, 250, 16, 0, 0x0000, 0x0001), 0x0001);
}

TEST_F(WsShadowTest, PrefillsAndForcedEntriesRespectTheGamesWrites) {
  WsShadowSetWorld(1, 0, 0);
  WsShadowFrame(ppu);
  WsShadowSetRespectGameWrites(1, 10);
  reg(0x08, 0x10);  // BG2 map at $1000
  snes_frame_counter = 254;
  WsShadowSetWorld(1, 0, 0);
  WsShadowFrame(ppu);
  port_word(0x1000 + 3 * 32 + 5, 0x0777);  // the game writes cell (5, 3)
  EXPECT_EQ(cell(1, 5, 3), 0x0777);
  snes_frame_counter = 258;  // four frames later, across the wrap of the stamp
  WsShadowForceTile(1, 5, 3, 0x0888);
  EXPECT_EQ(cell(1, 5, 3), 0x0777);
  snes_frame_counter = 254 + 11;
  WsShadowForceTile(1, 5, 3, 0x0888);
  EXPECT_EQ(cell(1, 5, 3), 0x0888);

  // Prefills fill empty cells and replace only other prefills.
  uint16_t e;
  WsShadowPrefillTile(1, 40, 40, 0x0100);
  EXPECT_EQ(WsShadowDebugCell(1, 40, 40, &e), 2);
  WsShadowPrefillTile(1, 40, 40, 0x0101);
  EXPECT_EQ(cell(1, 40, 40), 0x0101);
  WsShadowPrefillTile(1, 5, 3, 0x0102);
  EXPECT_EQ(WsShadowDebugCell(1, 5, 3, &e), 1);
  EXPECT_EQ(e, 0x0888);
  WsShadowPrefillTile(1, 4096, 0, 0x0100);  // outside: counted, nothing stored
  uint64_t st[kWsMarginStatCount];
  WsShadowGetMarginStats(1, st);
  EXPECT_EQ(st[kWsNewPrefills], 2u);
  EXPECT_EQ(st[kWsReplacedPrefills], 1u);
  WsShadowInvalidateTile(1, 40, 40);
  EXPECT_EQ(WsShadowDebugCell(1, 40, 40, &e), 0);
}

TEST_F(WsShadowTest, FoldContinuesARepeatingRowByItsPeriod) {
  reg(0x07, 0x21);  // BG1 map at $2000, two screens across
  const uint16_t base = 0x2000;
  const int r = 4;
  for (int j = 0; j < 64; j++)
    ppu->vram[base + r * 32 + (j & 31) + 0x400 * (j >> 5)] = uint16_t(0x0100 + (j % 4));
  ppu->vram[base + r * 32 + 0x400 + 31] = 0x0999;  // a column past the period test
  WsShadowSetPeriodicFold(0);
  WsShadowFrame(ppu);
  forget(0);  // a world left by another test would answer first
  ASSERT_EQ(WsShadowLayerActive(0), 1);
  // First visible column 0; column 36 (second screen, column 4) folds to
  // column 0 + 36 mod 4 = 0.
  ppu->vram[base + r * 32 + 0x400 + 4] = 0x0555;
  EXPECT_EQ(WsShadowTile(0, 288, r * 8, 0, uint16_t(base + r * 32 + 0x400 + 4), 0x0555), 0x0100);
  // Column 63 folds to 63 mod 4 = 3.
  EXPECT_EQ(WsShadowTile(0, 504, r * 8, 0, uint16_t(base + r * 32 + 0x400 + 31), 0x0999), 0x0103);
  // A column that is on screen (d < 32) is left alone.
  EXPECT_EQ(WsShadowTile(0, 252, r * 8, 0, uint16_t(base + r * 32 + 31), 0x0103), 0x0103);
  // A row without a period: blank when one is set.
  WsShadowSetBlankTile(0, 0x0042);
  for (int j = 0; j < 32; j++) ppu->vram[base + 7 * 32 + j] = uint16_t(j);
  EXPECT_EQ(WsShadowTile(0, 300, 56, 0, uint16_t(base + 7 * 32 + 0x400 + 5), 0x0005), 0x0042);
  // A map base near the end of VRAM wraps its reads instead of reading past it.
  reg(0x07, 0xFD);  // $7C00, two screens across: second screen at $8000
  WsShadowSetPeriodicFold(0);
  WsShadowFrame(ppu);
  for (int j = 0; j < 32; j++) ppu->vram[(0x7C00 + j) & 0x7FFF] = uint16_t(0x0200 + (j % 8));
  for (int j = 0; j < 32; j++) ppu->vram[(0x8000 + j) & 0x7FFF] = uint16_t(0x0200 + (j % 8));
  forget(0);
  EXPECT_EQ(WsShadowTile(0, 300, 0, 0, uint16_t((0x7C00 + 0x400 + 9) & 0x7FFF), 0x0000), 0x0201);
  // The game's writes to that second screen reach the world's cells too.
  WsShadowSetWorld(0, 256, 0);
  WsShadowFrame(ppu);
  port_word(0x0003, 0x0ACE);
  EXPECT_EQ(cell(0, 35, 0), 0x0ACE);
}

TEST_F(WsShadowTest, VramWritesLandInTheWorldCells) {
  // One screen: column = map column + 32 * block, row = first row at or
  // after the view's top row congruent to the map row.
  reg(0x07, 0x10);  // BG1 map at $1000, one screen
  WsShadowSetWorld(0, 80, 16);  // view tile (10, 2)
  WsShadowFrame(ppu);
  ASSERT_EQ(g_ppu_taps.ws_shadow_feed, 1);
  port_word(0x1000 + 5 * 32 + 7, 0x0A01);
  EXPECT_EQ(cell(0, 7, 5), 0x0A01);
  port_word(0x1000 + 1 * 32 + 7, 0x0A02);  // map row 1 lies below the view: row 33
  EXPECT_EQ(cell(0, 7, 33), 0x0A02);
  port_word(0x1400 + 7, 0x0A03);  // past one screen: not the layer's map
  EXPECT_EQ(cell(0, 7, 32), 0xDEAD);

  // Two screens, view in block 1: its own screen (1) lands in block 1, the
  // other in the block being scrolled in (2 when moving right, 0 when left).
  reg(0x07, 0x11);
  WsShadowSetWorld(0, 256 + 80, 0);  // moving right
  WsShadowFrame(ppu);
  port_word(0x1000 + 0x400 + 2 * 32 + 3, 0x0B01);
  EXPECT_EQ(cell(0, 32 + 3, 2), 0x0B01);
  port_word(0x1000 + 2 * 32 + 3, 0x0B02);
  EXPECT_EQ(cell(0, 64 + 3, 2), 0x0B02);
  WsShadowSetWorld(0, 256 + 72, 0);  // moving left
  WsShadowFrame(ppu);
  port_word(0x1000 + 2 * 32 + 4, 0x0B03);
  EXPECT_EQ(cell(0, 4, 2), 0x0B03);

  // A general DMA to the data ports goes through the same listener.
  const uint8_t values[2] = {0x34, 0x0C};
  reg(0x16, uint8_t(0x1000 + 0x400 + 6 * 32 + 9));
  reg(0x17, uint8_t((0x1000 + 0x400 + 6 * 32 + 9) >> 8));
  ppu_vram_data_write_block(ppu, values, 2, 0x0A, 0);  // low, then high
  EXPECT_EQ(cell(0, 32 + 9, 6), 0x0C34);
}

TEST_F(WsShadowTest, FramePassCopiesTheViewIntoTheWorld) {
  reg(0x07, 0x10);
  for (int r = 0; r < 32; r++)
    for (int c = 0; c < 32; c++) ppu->vram[0x1000 + r * 32 + c] = uint16_t(r << 5 | c);
  WsShadowSetWorld(0, 8 * 100 + 3, 8 * 40);  // not tile-aligned: 33 columns
  WsShadowFrame(ppu);
  // Window cell (r, c) reads map row (40 + r) & 31, column (100 + c) & 31.
  EXPECT_EQ(cell(0, 100, 40), uint16_t(8 << 5 | 4));
  EXPECT_EQ(cell(0, 131, 68), uint16_t(4 << 5 | 3));
  EXPECT_EQ(cell(0, 132, 40), 0xDEAD);  // at most 32 columns
  EXPECT_EQ(cell(0, 100, 69), 0xDEAD);  // 29 rows
  uint16_t e;
  EXPECT_EQ(WsShadowDebugCell(0, 100, 40, &e), 1);
}

// A cell: entry | valid << 16 | prefilled << 17 (0 when invalid).
uint32_t cell_state(int layer, uint32_t x, uint32_t y) {
  uint16_t e = 0;
  const int kind = WsShadowDebugCell(layer, x, y, &e);
  return kind ? (e | 1u << 16 | (kind == 2 ? 1u << 17 : 0)) : 0;
}

// The cells an edit at the world's edge could reach by wrapping: whole rows
// at the top, the bottom and row 28, whole columns at the west and east
// edges.
struct EdgeBand {
  std::vector<std::pair<uint32_t, uint32_t>> cells;
  EdgeBand() {
    for (uint32_t y : {0u, 1u, 27u, 28u, 29u, 510u, 511u})
      for (uint32_t x = 0; x < kWsWorldCols; x++) cells.emplace_back(x, y);
    for (uint32_t x : {0u, 1u, 4094u, 4095u})
      for (uint32_t y = 0; y < kWsWorldRows; y++) cells.emplace_back(x, y);
  }
  std::vector<uint32_t> read(int layer) const {
    std::vector<uint32_t> out;
    out.reserve(cells.size());
    for (const auto& [x, y] : cells) out.push_back(cell_state(layer, x, y));
    return out;
  }
  // Clears the state of (x, y) wherever the band holds it.
  void clear(std::vector<uint32_t>& states, uint32_t x, uint32_t y) const {
    for (size_t i = 0; i < cells.size(); i++)
      if (cells[i].first == x && cells[i].second == y) states[i] = 0;
  }
};

// Edits at the corners of the world and past them, with the world placed at
// its edges and beyond, in world and viewport mode: an edit inside the world
// lands on its own cell (a forced entry is there to be read back in world
// mode), an edit outside lands nowhere (no wrap into another cell of the
// edge rows and columns), and after the edits are invalidated the world is
// as it was but for those cells.
TEST_F(WsShadowTest, EditsAtTheWorldEdgesStayInside) {
  reg(0x07, 0x11);
  const uint32_t xs[] = {0u, 4095u, 4096u, 0xFFFFFFFFu};
  const uint32_t ys[] = {0u, 511u, 512u, 28u};
  auto inside = [](uint32_t x, uint32_t y) { return x < kWsWorldCols && y < kWsWorldRows; };
  const EdgeBand band;
  for (uint32_t wx : {0u, 7u, 8u * 4095, 0xFFFFFFF0u}) {
    for (uint32_t wy : {0u, 8u * 511, 0xFFFFFFF0u}) {
      for (int retain : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "world at " << wx << "," << wy << (retain ? ", viewport mode" : ""));
        WsShadowSetRetainHistory(0, retain);
        WsShadowSetWorld(0, wx, wy);
        WsShadowSetEastKeep(0, 32);
        WsShadowSetWestKeep(0, 32);
        WsShadowFrame(ppu);
        for (uint16_t a = 0x1000; a < 0x1800; a += 37) port_word(a, a);
        const std::vector<uint32_t> before = band.read(0);
        auto entry_of = [&](size_t ix, size_t iy) { return uint16_t(0x0200 + ix * 4 + iy + 1); };
        for (size_t ix = 0; ix < 4; ix++)
          for (size_t iy = 0; iy < 4; iy++) {
            const uint32_t x = xs[ix], y = ys[iy];
            const uint16_t entry = entry_of(ix, iy);
            WsShadowForceTile(0, x, y, entry);
            WsShadowPrefillTile(0, x, y, uint16_t(entry + 0x100));
            WsShadowForceWestViewportTile(0, x, y, entry);
            WsShadowPrefillWestViewportTile(0, x, y, uint16_t(entry + 0x100));
          }
        // Each edit inside the world holds its own entry (in world mode,
        // where the world edits apply), one outside has no cell.
        for (size_t ix = 0; ix < 4; ix++)
          for (size_t iy = 0; iy < 4; iy++) {
            const uint32_t x = xs[ix], y = ys[iy];
            uint16_t got = 0;
            const int found = WsShadowLookupWorldTile(0, x, y, &got);
            if (!inside(x, y)) {
              EXPECT_EQ(found, 0) << x << "," << y << " is outside the world";
            } else if (!retain) {
              EXPECT_EQ(found, 1) << x << "," << y;
              EXPECT_EQ(got, entry_of(ix, iy)) << x << "," << y << ": its own forced entry, not the prefill";
            }
          }
        // Nothing but the edited cells inside the world has changed.
        const std::vector<uint32_t> edited = band.read(0);
        std::vector<uint32_t> after = edited;
        std::vector<uint32_t> want = before;
        for (uint32_t x : xs)
          for (uint32_t y : ys)
            if (inside(x, y)) {
              band.clear(after, x, y);
              band.clear(want, x, y);
            }
        EXPECT_TRUE(after == want) << "an edit reached a cell it was not given";
        // Invalidating outside the world changes nothing; inside, only the
        // cell named.
        for (uint32_t x : xs)
          for (uint32_t y : ys)
            if (!inside(x, y)) WsShadowInvalidateTile(0, x, y);
        EXPECT_TRUE(band.read(0) == edited) << "invalidating outside the world reached a cell inside";
        for (uint32_t x : xs)
          for (uint32_t y : ys)
            if (inside(x, y)) {
              WsShadowInvalidateTile(0, x, y);
              EXPECT_EQ(cell_state(0, x, y), 0u) << x << "," << y << " invalidated";
            }
        EXPECT_TRUE(band.read(0) == want) << "invalidating reached a cell it was not given";
        for (int x = -300; x < 600; x += 50) WsShadowTile(0, x, 100, 0, 0x1000, 0);
        // A second frame at a moved position runs the viewport shift.
        WsShadowSetWorld(0, wx + 8, wy + 8);
        WsShadowFrame(ppu);
      }
    }
  }
}

//-----------------------------------------------------------------------------
// Viewport mode: the vertical shift of the kept columns west of the view
//-----------------------------------------------------------------------------

class WsViewportTest : public WsShadowTest {
 protected:
  static constexpr uint32_t kWorldX = 8 * 20;  // view starts at world column 20
  static constexpr uint32_t kMarker = 10;      // a kept column (8-19)

  void SetUp() override {
    WsShadowTest::SetUp();
    reg(0x07, 0x10);  // BG1 map at $1000, one screen, 8x8 tiles
    WsShadowSetRetainHistory(0, 1);
  }
  void clear_map() {
    for (int i = 0; i < 1024; i++) ppu->vram[0x1000 + i] = 0;
  }
  void put_map(int r, int c, uint16_t e) { ppu->vram[0x1000 + (r & 31) * 32 + (c & 31)] = e; }
  void frame(uint32_t wy = 0) {
    WsShadowSetWorld(0, kWorldX, wy);
    WsShadowFrame(ppu);
  }
  // Row r of the marker column holds $0100 + r.
  void place_markers() {
    for (uint32_t r = 0; r < 29; r++) WsShadowForceWestViewportTile(0, kMarker, r, uint16_t(0x0100 + r));
  }
  // The shift applied: row 5 of the marker column now holds old row 5 + v.
  int applied() {
    uint16_t e = cell(0, kMarker, 5);
    return e == 0xDEAD ? 99 : int(e) - 0x0105;
  }
};

TEST_F(WsViewportTest, DeckMovesTheKeptColumnsWithTheDensestRow) {
  clear_map();
  for (int c = 0; c < 10; c++) put_map(10, c, 0x0201);
  frame();
  EXPECT_EQ(applied(), 99);  // the first frame has nothing to compare with
  place_markers();
  clear_map();
  for (int c = 0; c < 10; c++) put_map(9, c, 0x0201);  // deck one row up: +1
  frame();
  EXPECT_EQ(applied(), 1);
}

TEST_F(WsViewportTest, MassFollowsTheRowProfile) {
  // No row of 5 cells and the same last row: no deck. Rows 2-7 of four
  // cells move up by one: c(1) = 24 beats c(0) = 21 by more than 2.
  clear_map();
  for (int r = 2; r <= 7; r++)
    for (int c = 0; c < 4; c++) put_map(r, c * 6, uint16_t(0x0300 + r * 8 + c));
  put_map(25, 30, 0x0333);
  frame();
  place_markers();
  clear_map();
  for (int r = 1; r <= 6; r++)
    for (int c = 0; c < 4; c++) put_map(r, c * 6, uint16_t(0x0400 + r * 8 + c));
  put_map(25, 30, 0x0333);
  frame();
  EXPECT_EQ(applied(), 1);
}

TEST_F(WsViewportTest, RevealAtTheTopMovesTheColumnsDown) {
  // Rows 10 and 11 stay; three cells appear in row 0. Deck (last row 11)
  // and mass (c(0) largest) are 0, the scores have too few cells.
  clear_map();
  for (int c = 0; c < 4; c++) {
    put_map(10, c, uint16_t(0x0500 + c));
    put_map(11, c, uint16_t(0x0510 + c));
  }
  frame();
  place_markers();
  for (int c = 10; c < 13; c++) put_map(0, c, 0x0520);
  frame();
  EXPECT_EQ(applied(), -1);
}

TEST_F(WsViewportTest, EstimateFollowsTheBestMatchingShift) {
  // Seven distinct cells in column 0 rows 5-11 (fewer than 8: no mass or
  // reveal); they move up by one, eleven filler cells keep the last row at
  // 11. Score at +1: 14, at 0: 6.
  clear_map();
  for (int r = 5; r <= 11; r++) put_map(r, 0, uint16_t(0x0600 + r));
  frame();
  place_markers();
  clear_map();
  for (int r = 5; r <= 11; r++) put_map(r - 1, 0, uint16_t(0x0600 + r));
  for (int r = 0; r < 10; r++) put_map(r, 20, uint16_t(0x0700 + r));
  put_map(11, 25, 0x0710);
  frame();
  EXPECT_EQ(applied(), 1);
}

TEST_F(WsViewportTest, WorldMoveDecidesAtATileRowCrossing) {
  // The map stays; the view moves from fine scroll 6 to 9 (a crossing, one
  // tile row down): the live window matches the history moved by +1.
  clear_map();
  for (int r = 0; r < 32; r++)
    for (int c = 0; c < 32; c++) put_map(r, c, uint16_t(0x0800 + r * 32 + c));
  frame(6);
  place_markers();
  frame(9);
  EXPECT_EQ(applied(), 1);
  // A crossing without a tile-row move (fine 6 -> 1 within row 0... after
  // row 1: fine 1 -> 6 back within row 1) shifts nothing.
  place_markers();
  frame(14);
  EXPECT_EQ(applied(), 0);
}

TEST_F(WsViewportTest, ChangingTheMapBaseClearsTheWorld) {
  clear_map();
  frame();
  place_markers();
  EXPECT_EQ(cell(0, kMarker, 5), 0x0105);
  reg(0x07, 0x14);
  frame();
  EXPECT_EQ(cell(0, kMarker, 5), 0xDEAD);
}

}  // namespace
