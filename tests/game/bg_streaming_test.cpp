// The race backgrounds: the scroll updates of one view and of split screen
// (ring positions, scroll words, the row and column requests at every
// wrapping boundary), the split of a map point, the five cells of a row or
// column strip on synthetic track maps of four shapes, the strip words of
// every first tile, the strip queue's slots, the streaming's order and
// hand-over words, every row against the interpreter with a yield at every
// block, and a camera driven over a track frame after frame through the
// frame driver, the VRAM tilemaps showing the map under each view.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game_rtl.h"
#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/race/bg_streaming.h"
#include "game/race/bg_streaming_listing.h"
#include "game/race/camera_listing.h"
#include "game/video/frame_wait_listing.h"
#include "game/video/vram_slots_listing.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// The offset word of an edge part that is not requested; its count is then 0, except for the view
// 2 counts that a one-view update leaves alone.
constexpr uint16_t kNone = 0xFFFF;

std::string hex(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "$%04X", v);
  return b;
}

// A synthetic track: W cells a row, H = $4000 / W rows; the cell words and
// the metatiles' tile words follow formulas the expectations restate.
struct Shape {
  uint16_t w;
  bool tall;
  // Every shape has $4000 cells, so the cell words always fill $8000 bytes: 256 x 64, 64 x 256, 16
  // x 1024 or 1024 x 16.
  uint16_t h() const { return uint16_t(0x4000 / w); }
  unsigned shift() const {  // MapWrapShift: 64 W = $10000 >> s
    // Counts the halvings of $10000 down to the map's width in pixels. A 64-cell map is $1000
    // pixels wide, which gives 4; the 256-cell map gives 2, the 16-cell one 6 and the 1024-cell
    // one 0.
    unsigned s = 0;
    while ((0x10000u >> s) > 64u * w) s++;
    return s;
  }
};
constexpr Shape kWide{256, false}, kSquare{64, false}, kTall{16, true}, kFlat{1024, false};

// The result runs from 1 to $3C0 and is never 0, so a real cell cannot be mistaken for a blank
// one. Row 5, column 10 gives 185 + 110 = 295, plus 1 = 296.
uint16_t cell_word(unsigned r, unsigned c) { return uint16_t((r * 37 + c * 11) % 0x3C0 + 1); }
// Each metatile has 16 tiles in four rows of four, and every tile of the first $400 metatiles gets
// its own word. A wrong cell, row or column therefore shows as a wrong value: metatile 5, tile row
// 0, column 1 is $4051.
uint16_t tile_word(unsigned m, unsigned tr, unsigned tc) { return uint16_t(0x4000 + (m & 0x3FF) * 16 + tr * 4 + tc); }

// Loads the streaming code and its multiply routine over the menu video cartridge, and gives the
// tests a synthetic map whose every word can be computed again for the expectations.
class BgStreamingTest : public MenuVideoTest {
 protected:
  void SetUp() override {
    MenuVideoTest::SetUp();
    code(listing::race_bg_streaming::kListing);
    code(listing::math_multiply::kListing);
  }
  void w16(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint32_t a) const { return wram16(a); }
  // The race loop's state: m = x = 0, D = 0, DB $82.
  void race(bool split) {
    cpu().D = 0;
    cpu().DB = 0x82;
    cpu().S = 0x1FF0;
    set_p(0x00);
    widths(false, false);
    // Recognisable register values: the scroll tests expect X to come back as $2222, so a routine
    // that loses it fails.
    cpu().A = 0x1111;
    cpu().X = 0x2222;
    cpu().Y = 0x3333;
    at_master(5000);
    w16(RaceScreenMode, split ? 1 : 0);
    // The height in pixels: 112 for half a screen, 224 for a whole one.
    w16(ViewHeight, split ? 0x0070 : 0x00E0);
  }
  // The geometry words the size set-up leaves, and the map in bank $7F.
  void track(const Shape& s) {
    // For the 64 x 256 map these words come out as 64, 128, mask $3F, height limit $3FFF, scroll
    // limit $0FFF and shift 4. The limits are last pixels, not sizes, so the largest maps still
    // fit a word: 64 * 1024 - 1 = $FFFF.
    w16(MapSizeLimits, s.w);
    w16(MapSizeLimits + 2, uint16_t(2 * s.w));
    w16(MapColumnMask, uint16_t(s.w - 1));
    w16(MapHeightLimit, uint16_t(64 * s.h() - 1));
    w16(MapScrollLimit, uint16_t(64 * s.w - 1));
    w16(MapWrapShift, uint16_t(s.shift()));
    w16(MapPlaneBytes, 0x8000);
    w16(MapTallFlag, s.tall ? 1 : 0);
    // Cells lie row after row from $7F:000F. Their $8000 bytes end exactly where the metatile
    // records begin, at $7F:800F.
    for (unsigned r = 0; r < s.h(); r++)
      for (unsigned c = 0; c < s.w; c++) w16(0x1000F + 2 * (r * s.w + c), cell_word(r, c));
    // A record is 32 bytes, 8 for each tile row. Metatile 0 is filled too, so a blank cell shows
    // tile words $4000 to $400F and not zeros. $3E0 records cover every value cell_word can give.
    for (unsigned m = 0; m < 0x3E0; m++)
      for (unsigned tr = 0; tr < 4; tr++)
        for (unsigned tc = 0; tc < 4; tc++) w16(0x1800F + 32 * m + 8 * tr + 2 * tc, tile_word(m, tr, tc));
  }
  // The map's tile word at a pixel, the map wrapping across; rows outside a
  // flat map read as metatile 0.
  static uint16_t map_tile(const Shape& s, uint16_t px, uint16_t py) {
    // A cell is 64 pixels across and a tile 16. Pixel $0054 lies in cell 1, tile 1; masking with w
    // - 1 does the wrap and relies on w being a power of two.
    const unsigned c = (px >> 6) & (s.w - 1), r = py >> 6;
    const unsigned m = r < s.h() ? cell_word(r, c) : 0;
    return tile_word(m, (py >> 4) & 3, (px >> 4) & 3);
  }
  std::vector<uint16_t> words(uint16_t at, unsigned n) const {
    std::vector<uint16_t> v;
    for (unsigned i = 0; i < n; i++) v.push_back(word(uint16_t(at + 2 * i)));
    return v;
  }
};

// ---------------------------------------------------------------- [SECTION] the scroll updates

struct ScrollCase {
  // One move of one view and the requests it should raise. An offset holds the ring column in bits
  // 0-4 and the ring row in bits 5-9; a count is in tiles. The second pair is the rest of a strip
  // that runs off column 31 or row 31 and continues at 0.
  const char* what;
  bool split;
  unsigned view;                  // the view the case moves (1 or 2)
  int16_t vx, vy;                 // its velocities
  uint16_t pos_x, pos_y;          // its ring position before the move
  uint16_t last[4];               // EdgeLastBottomRow, Top, Left, Right
  uint16_t row_ofs, row_n, row_ofs2, row_n2;
  uint16_t col_ofs, col_n, col_ofs2, col_n2;
};

// Ring position (pixels) of a tilemap offset's entry.
constexpr uint16_t px_of(uint16_t ofs) { return uint16_t((ofs & 31) * 16); }
// Offset $0114 is column 20 of row 8, so its entry starts at pixel 320, 128.
constexpr uint16_t py_of(uint16_t ofs) { return uint16_t((ofs >> 5) * 16); }

// Rows are 17 tiles long, because a 256-pixel view that is not aligned touches 17 columns; columns
// are 16 tiles, or 8 in split screen. Down from $0114: the bottom row is 8 + 14 = 22, so the
// request starts at $02D4 with the 12 tiles up to column 31, and the other 5 follow at $02C0.
TEST_F(BgStreamingTest, ScrollUpdatesRequestRowsAndColumnsInTheirPiecesAtEveryWrap) {
  // Zero as the remembered edge: no request expected in these cases has offset 0, so the memory
  // suppresses nothing unless a case sets it.
  const uint16_t o = 0;
  const ScrollCase cases[] = {
      // One view, rows: 14 rows below the top-left entry moving down.
      {"down from $0114", false, 1, 0, 4, px_of(0x0114), uint16_t(py_of(0x0114) - 4), {o, o, o, o},
       0x02D4, 12, 0x02C0, 5, kNone, 0, kNone, 0},
      {"row from column 15", false, 1, 0, 4, px_of(0x010F), uint16_t(py_of(0x010F) - 4), {o, o, o, o},
       0x02CF, 17, kNone, 0, kNone, 0, kNone, 0},
      {"row from column 16", false, 1, 0, 4, px_of(0x0110), uint16_t(py_of(0x0110) - 4), {o, o, o, o},
       0x02D0, 16, 0x02C0, 1, kNone, 0, kNone, 0},
      {"row from column 31", false, 1, 0, 4, px_of(0x011F), uint16_t(py_of(0x011F) - 4), {o, o, o, o},
       0x02DF, 1, 0x02C0, 16, kNone, 0, kNone, 0},
      {"up at $0114", false, 1, 0, -4, px_of(0x0114), uint16_t(py_of(0x0114) + 4), {o, o, o, o},
       0x0114, 12, 0x0100, 5, kNone, 0, kNone, 0},
      {"same bottom row again", false, 1, 0, 4, px_of(0x0114), uint16_t(py_of(0x0114) - 4), {0x02D4, o, o, o},
       kNone, 0, kNone, 0, kNone, 0, kNone, 0},
      {"first frame down", false, 1, 0, 3, 0, 0, {o, o, o, o}, 0x01C0, 17, kNone, 0, kNone, 0, kNone, 0},
      {"first frame up", false, 1, 0, -3, 0, 0, {o, o, o, o}, 0x03E0, 17, kNone, 0, kNone, 0, kNone, 0},
      // One view, columns: 16 right of the top-left column moving right.
      {"right from column 20", false, 1, 4, 0, uint16_t(px_of(0x0114) - 4), py_of(0x0114), {o, o, o, o},
       kNone, 0, kNone, 0, 0x0104, 16, kNone, 0},
      {"right from column 3", false, 1, 4, 0, uint16_t(px_of(0x0003) - 4), 0, {o, o, o, o}, kNone, 0, kNone, 0,
       0x0013, 16, kNone, 0},
      {"left at $0265", false, 1, -4, 0, uint16_t(px_of(0x0265) + 4), py_of(0x0265), {o, o, o, o}, kNone, 0,
       kNone, 0, 0x0265, 13, 0x0005, 3},
      {"column from row 16", false, 1, -4, 0, uint16_t(px_of(0x0207) + 4), py_of(0x0207), {o, o, o, o}, kNone,
       0, kNone, 0, 0x0207, 16, kNone, 0},
      {"column from row 17", false, 1, -4, 0, uint16_t(px_of(0x0227) + 4), py_of(0x0227), {o, o, o, o}, kNone,
       0, kNone, 0, 0x0227, 15, 0x0007, 1},
      {"column from row 31", false, 1, -4, 0, uint16_t(px_of(0x03E7) + 4), py_of(0x03E7), {o, o, o, o}, kNone,
       0, kNone, 0, 0x03E7, 1, 0x0007, 15},
      {"same left column again", false, 1, -4, 0, uint16_t(px_of(0x0265) + 4), py_of(0x0265), {o, o, 0x0265, o},
       kNone, 0, kNone, 0, kNone, 0, kNone, 0},
      {"diagonal", false, 1, 16, 16, 0x01F8, 0x01F8, {o, o, o, o}, 0x01C0, 17, kNone, 0, 0x0010, 16, kNone, 0},
      // Split screen: 7 rows down, columns of 8.
      {"split down from $0114", true, 1, 0, 4, px_of(0x0114), uint16_t(py_of(0x0114) - 4), {o, o, o, o},
       0x01F4, 12, 0x01E0, 5, kNone, 0, kNone, 0},
      {"split down from row 25", true, 2, 0, 4, px_of(0x0325), uint16_t(py_of(0x0325) - 4), {o, o, o, o},
       0x0005, 17, kNone, 0, kNone, 0, kNone, 0},
      {"split left at $0345", true, 2, -4, 0, uint16_t(px_of(0x0345) + 4), py_of(0x0345), {o, o, o, o}, kNone,
       0, kNone, 0, 0x0345, 6, 0x0005, 2},
      {"split column from row 24", true, 1, -4, 0, uint16_t(px_of(0x0305) + 4), py_of(0x0305), {o, o, o, o},
       kNone, 0, kNone, 0, 0x0305, 8, kNone, 0},
      {"split column from row 25", true, 2, -4, 0, uint16_t(px_of(0x0325) + 4), py_of(0x0325), {o, o, o, o},
       kNone, 0, kNone, 0, 0x0325, 7, 0x0005, 1},
      {"split column from row 31", true, 1, -4, 0, uint16_t(px_of(0x03E5) + 4), py_of(0x03E5), {o, o, o, o},
       kNone, 0, kNone, 0, 0x03E5, 1, 0x0005, 7},
      {"split column at $0330", true, 2, -4, 0, uint16_t(px_of(0x0330) + 4), py_of(0x0330), {o, o, o, o},
       kNone, 0, kNone, 0, 0x0330, 7, 0x0010, 1},
      {"split right into row 26", true, 2, 4, 0, uint16_t(px_of(0x0345) - 4), py_of(0x0345), {o, o, o, o},
       kNone, 0, kNone, 0, 0x0355, 6, 0x0015, 2},
  };
  boot();
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Per-view words lie side by side, so v is a byte offset: 0 for view 1, 2 for view 2.
    const uint16_t v = uint16_t(2 * (c.view - 1)), other = uint16_t(2 - v);
    const auto prepare = [&] {
      race(c.split);
      // Clears the velocity and request words left by the case before; it has to come first, since
      // the lines below write into the same range.
      for (uint16_t a = 0x04F5; a < 0x053B; a += 2) w16(a, 0);
      w16(CameraVelX + v, uint16_t(c.vx));
      w16(CameraVelY + v, uint16_t(c.vy));
      w16(BgTilemapPosX + v, c.pos_x);
      w16(BgTilemapPosY + v, c.pos_y);
      w16(EdgeLastBottomRow + v, c.last[0]);
      w16(EdgeLastTopRow + v, c.last[1]);
      w16(EdgeLastLeftCol + v, c.last[2]);
      w16(EdgeLastRightCol + v, c.last[3]);
      w16(BgTilemapPosX + other, 0x0123);
      w16(BgTilemapPosY + other, 0x0045);
      w16(EdgeLastBottomRow + other, 0x0123 & 0x3E0);  // the other view stands still
      // Marker values for the one-view check below, which expects these two words to survive the
      // update.
      w16(0x0535, 0x7777);
      w16(0x052D, 0x7777);
    };
    const auto call = row_call(c.split ? kBg_UpdateScroll2P : kBg_UpdateScroll1P);
    // The state is built in a lambda because alike() needs the same starting point again after
    // this run has changed it.
    prepare();
    ASSERT_EQ(run(call).result, 0u);
    // The ring is 32 tiles of 16 pixels, so positions wrap at 512. From 0 with velocity -3 the
    // position becomes $1FD, in ring row 31, which is why the first frame up asks for $03E0.
    EXPECT_EQ(word(BgTilemapPosX + v), uint16_t((c.pos_x + c.vx) & 0x1FF));
    EXPECT_EQ(word(BgTilemapPosY + v), uint16_t((c.pos_y + c.vy) & 0x1FF));
    EXPECT_EQ(word(EdgeRowVramOfs + v), c.row_ofs);
    EXPECT_EQ(word(EdgeRowCount + v), c.row_n);
    EXPECT_EQ(word(EdgeRowVramOfs2 + v), c.row_ofs2);
    EXPECT_EQ(word(EdgeRowCount2 + v), c.row_n2);
    EXPECT_EQ(word(EdgeColVramOfs + v), c.col_ofs);
    EXPECT_EQ(word(EdgeColCount + v), c.col_n);
    EXPECT_EQ(word(EdgeColVramOfs2 + v), c.col_ofs2);
    EXPECT_EQ(word(EdgeColCount2 + v), c.col_n2);
    // A requested edge is remembered by its first offset. The next move the same way within that
    // tile finds it there and asks for nothing, as the two "again" cases show.
    if (c.row_n && c.vy > 0) {
      EXPECT_EQ(word(EdgeLastBottomRow + v), c.row_ofs);
    }
    if (c.row_n && c.vy < 0) {
      EXPECT_EQ(word(EdgeLastTopRow + v), c.row_ofs);
    }
    if (c.col_n && c.vx < 0) {
      EXPECT_EQ(word(EdgeLastLeftCol + v), c.col_ofs);
    }
    if (c.col_n && c.vx > 0) {
      EXPECT_EQ(word(EdgeLastRightCol + v), c.col_ofs);
    }
    if (c.split) {
      // The still view requests nothing.
      EXPECT_EQ(word(EdgeRowVramOfs + other), kNone);
      EXPECT_EQ(word(EdgeColCount + other), 0);
      EXPECT_EQ(word(BgTilemapPosX + other), 0x0123);
      // Y is left with view 2's horizontal velocity, which is 0 when the case moves view 1.
      EXPECT_EQ(cpu().Y, uint16_t(c.view == 2 ? c.vx : 0));
    } else {
      // View 2 marked empty; its counts keep their values.
      EXPECT_EQ(word(0x050F), kNone);
      EXPECT_EQ(word(0x0507), kNone);
      EXPECT_EQ(word(0x0535), 0x7777);
      EXPECT_EQ(word(0x052D), 0x7777);
      EXPECT_EQ(cpu().A, kNone);
      EXPECT_EQ(cpu().Y, uint16_t(c.vx));
    }
    EXPECT_EQ(cpu().X, 0x2222);
    EXPECT_TRUE(alike(call, prepare));
  }
}

// The scroll words keep all 16 bits, while the ring positions beside them wrap at 512, so the two
// go apart once a word passes $01FF.
struct ScrollWordCase {
  const char* what;
  bool split, fx;
  int16_t vx, vy;                  // both views'
  uint16_t h1, v1;                 // BG1 horizontal and vertical before
  uint16_t pos_x, pos_y;           // ring positions before
  uint16_t h1_after, v1_after, h2_after, v2_after, pos_x_after, pos_y_after;
};

// BG2 gets half of BG1's new words by an unsigned shift, so $FFFF becomes $7FFF and stays
// positive. With the crossing on it gets them whole and swapped: BG1 at $011E, $0343 puts BG2 at
// $0343, $011E.
TEST_F(BgStreamingTest, ScrollWordsAdvanceUnmaskedWithBg2HalvedOrCrossed) {
  const ScrollWordCase cases[] = {
      {"still", false, false, 0, 0, 0x0120, 0x0340, 0x0020, 0x0140, 0x0120, 0x0340, 0x0090, 0x01A0, 0x0020, 0x0140},
      {"still, crossed", false, true, 0, 0, 0x0120, 0x0340, 0, 0, 0x0120, 0x0340, 0x0340, 0x0120, 0, 0},
      {"horizontal wrap of the word", false, false, 1, 0, 0xFFFF, 0x8000, 0x01FF, 0, 0x0000, 0x8000, 0x0000,
       0x4000, 0x0000, 0},
      {"ring wraps", false, false, 16, -1, 0x0000, 0x0000, 0x01F8, 0x0000, 0x0010, 0xFFFF, 0x0008, 0x7FFF, 0x0008,
       0x01FF},
      {"split, both views", true, false, 1, 2, 0xFFFF, 0x0010, 0x01FF, 0x0010, 0x0000, 0x0012, 0x0000, 0x0009,
       0x0000, 0x0012},
      {"split, crossed", true, true, -2, 3, 0x0120, 0x0340, 0x0100, 0x0100, 0x011E, 0x0343, 0x0343, 0x011E, 0x00FE,
       0x0103},
  };
  boot();
  for (const ScrollWordCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] {
      race(c.split);
      for (uint16_t a = 0x04F5; a < 0x053B; a += 2) w16(a, 0);
      for (uint16_t v : {0, 2}) {
        w16(CameraVelX + v, uint16_t(c.vx));
        w16(CameraVelY + v, uint16_t(c.vy));
        w16(BgTilemapPosX + v, c.pos_x);
        w16(BgTilemapPosY + v, c.pos_y);
      }
      // A view's four scroll words are four bytes apart and view 2 starts 16 bytes after view 1.
      // The pattern fills both views and the words in between, so a stray store shows.
      for (uint32_t n = 0; n < 16; n++) w16(0x2026 + 2 * n, 0x5555);
      for (uint32_t view : c.split ? std::vector<uint32_t>{0, 16} : std::vector<uint32_t>{0}) {
        w16(0x2026 + view, c.h1);
        w16(0x202A + view, c.v1);
      }
      w16(FxScrollCross, c.fx ? 0x0100 : 0);
    };
    const auto call = row_call(c.split ? kBg_UpdateScroll2P : kBg_UpdateScroll1P);
    prepare();
    ASSERT_EQ(run(call).result, 0u);
    for (uint32_t view : c.split ? std::vector<uint32_t>{0, 16} : std::vector<uint32_t>{0}) {
      SCOPED_TRACE(view ? "view 2" : "view 1");
      EXPECT_EQ(word(0x2026 + view), c.h1_after);
      EXPECT_EQ(word(0x202A + view), c.v1_after);
      EXPECT_EQ(word(0x202E + view), c.h2_after);
      EXPECT_EQ(word(0x2032 + view), c.v2_after);
      // Turns the 16-byte step between the views' scroll words into the 2-byte step between their
      // ring positions.
      EXPECT_EQ(word(BgTilemapPosX + view / 8), c.pos_x_after);
      EXPECT_EQ(word(BgTilemapPosY + view / 8), c.pos_y_after);
    }
    if (!c.split)
      for (uint32_t n = 4; n < 8; n++) {
        EXPECT_EQ(word(0x2026 + 4 * n), 0x5555) << "view 2's words untouched";
      }
    for (uint32_t n = 0; n < 8; n++) {
      EXPECT_EQ(word(0x2028 + 4 * n), 0x5555) << "between the words";
    }
    EXPECT_TRUE(alike(call, prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] split and fetch

TEST_F(BgStreamingTest, MapPointsSplitIntoCellAndTile) {
  // The cell is the coordinate divided by 64 and the tile is bits 4-5. A negative Y on a map that
  // is not tall is cut to its low six bits, so $FFF0 becomes $0030: row 0, tile 3. A tall map
  // keeps it and gets row $03FF. X is never cut, so $FFFF is column $03FF and the wrap is left to
  // the fetch.
  struct Case {
    uint16_t x, y;
    bool tall;
    uint16_t col, sub_col, row, sub_row, y_after;
  };
  const Case cases[] = {
      {0x0FFF, 0x0000, false, 0x003F, 3, 0, 0, 0x0000},  {0x0040, 0x0045, false, 1, 0, 1, 0, 0x0045},
      {0x0000, 0xFFF0, false, 0, 0, 0, 3, 0x0030},       {0x0000, 0xFFF0, true, 0, 0, 0x03FF, 3, 0xFFF0},
      {0xFFFF, 0x8000, false, 0x03FF, 3, 0, 0, 0x0000},  {0x1234, 0x3FFF, false, 0x0048, 3, 0x00FF, 3, 0x3FFF},
  };
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.x << "," << c.y << (c.tall ? " tall" : ""));
    const auto prepare = [&] {
      race(false);
      w16(MapTallFlag, c.tall);
      w16(MapPointX, c.x);
      w16(MapPointY, c.y);
    };
    prepare();
    ASSERT_EQ(run(row_call(kBg_SplitCoordToMetatile)).result, 0u);
    EXPECT_EQ(word(MapCellCoord), c.col);
    EXPECT_EQ(word(MapCellSubCoord), c.sub_col);
    EXPECT_EQ(word(MapCellCoord + 2), c.row);
    EXPECT_EQ(word(MapCellSubCoord + 2), c.sub_row);
    EXPECT_EQ(word(MapPointY), c.y_after);
    EXPECT_TRUE(alike(row_call(kBg_SplitCoordToMetatile), prepare));
  }
}

// A cell by map row and column, or blank.
struct Cell {
  int r, c;  // r < 0: blank
};
// Blank cells are expected to read as word 0.
constexpr Cell kBlank{-1, 0};

// The direction in Y gives the clip word its meaning. For a row (1 down, $FFFF up) it is a signed
// pixel position tested against the map's top and bottom. For a column (0) it is the number of
// cells that lie above the map.
struct FetchCase {
  const char* what;
  Shape shape;
  bool split;
  uint16_t col, row;       // MapCellCoord
  uint16_t clip, dir;      // StripFetchClip, Y
  Cell cells[5];
  uint16_t clip_after;
};

// Going down, the row tested lies 224 pixels below the clip position. This holds in split screen
// too: -200 + 224 = 24 is inside the map, while 112 would give -88 and a blank row. At -225 the
// sum is -1 and the row is blank. A tall map has no blank rows above its top.
TEST_F(BgStreamingTest, StripsFetchFiveCellsWrappingAndBlankingAsTheMapAllows) {
  // The square map's last pixel row, $3FFF. A row that lands exactly on it is blank already; one
  // pixel higher it is fetched.
  const uint16_t kLast64 = uint16_t(64 * kSquare.h() - 1);
  const FetchCase cases[] = {
      {"row inside", kSquare, false, 10, 5, 0x0140, 1, {{5, 10}, {5, 11}, {5, 12}, {5, 13}, {5, 14}}, 0x0140},
      {"row from the last column", kSquare, false, 63, 5, 0x0140, 1, {{5, 63}, {5, 0}, {5, 1}, {5, 2}, {5, 3}},
       0x0140},
      {"row wraps on the wide map", kWide, false, 253, 63, 0x0F00, 1, {{63, 253}, {63, 254}, {63, 255}, {63, 0},
       {63, 1}}, 0x0F00},
      {"column past the mask", kSquare, false, 64 + 62, 2, 0x0080, 1, {{2, 62}, {2, 63}, {2, 0}, {2, 1}, {2, 2}},
       0x0080},
      {"row at the bottom limit", kSquare, false, 3, 255, uint16_t(kLast64 - 0xE0), 1,
       {kBlank, kBlank, kBlank, kBlank, kBlank}, uint16_t(kLast64 - 0xE0)},
      {"row just inside", kSquare, false, 3, 255, uint16_t(kLast64 - 0xE1), 1,
       {{255, 3}, {255, 4}, {255, 5}, {255, 6}, {255, 7}}, uint16_t(kLast64 - 0xE1)},
      {"row up above the top", kSquare, false, 3, 0, 0xFFF0, 0xFFFF, {kBlank, kBlank, kBlank, kBlank, kBlank},
       0xFFF0},
      {"row down from -200, split", kSquare, true, 3, 0, 0xFF38, 1, {{0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}},
       0xFF38},
      {"row down from -225", kSquare, false, 3, 0, 0xFF1F, 1, {kBlank, kBlank, kBlank, kBlank, kBlank}, 0xFF1F},
      {"tall row up above the top", kTall, false, 14, 1023, 0xFFF0, 0xFFFF, {{1023, 14}, {1023, 15}, {1023, 0},
       {1023, 1}, {1023, 2}}, 0xFFF0},
      {"column inside", kSquare, false, 7, 9, 0, 0, {{9, 7}, {10, 7}, {11, 7}, {12, 7}, {13, 7}}, 0},
      {"column below the top by 2", kSquare, false, 7, 0, 2, 0, {kBlank, kBlank, {0, 7}, {1, 7}, {2, 7}}, 0},
      {"column off the bottom", kFlat, false, 1000, 13, 0, 0, {{13, 1000}, {14, 1000}, {15, 1000}, kBlank, kBlank},
       0},
      {"tall column keeps its clip", kTall, false, 5, 1022, 3, 0, {{1022, 5}, {1023, 5}, kBlank, kBlank, kBlank}, 3},
  };
  boot();
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] {
      race(c.split);
      track(c.shape);
      w16(MapCellCoord, c.col);
      w16(MapCellCoord + 2, c.row);
      w16(StripFetchClip, c.clip);
      cpu().Y = c.dir;
      // $BEEF is neither blank nor a possible cell word, so a cell slot that the fetch skips
      // cannot pass by chance.
      for (uint16_t a = 0; a < 10; a += 2) w16(a, 0xBEEF);
    };
    prepare();
    ASSERT_EQ(run(row_call(kBg_FetchMapStrip)).result, 0u);
    for (int k = 0; k < 5; k++) {
      const Cell& e = c.cells[k];
      EXPECT_EQ(word(StripCells + 2 * k), e.r < 0 ? 0 : cell_word(unsigned(e.r), unsigned(e.c))) << "cell " << k;
    }
    // The byte offset of the strip's first cell, with the column wrapped first; it is expected
    // even when the whole strip is blank. Row 5, column 10 of the square map gives 2 * (5 * 64 +
    // 10) = 660.
    EXPECT_EQ(word(StripCellOffset), uint16_t(2 * (c.row * c.shape.w + (c.col & (c.shape.w - 1)))));
    // The columns on the square map count the clip word down to 0 as they emit blanks; rows and
    // tall maps leave it as it was.
    EXPECT_EQ(word(StripFetchClip), c.clip_after);
    EXPECT_TRUE(alike(row_call(kBg_FetchMapStrip), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] strip words

struct BuildCase {
  // One strip cut from five cells. The tile along the strip's direction decides how many words the
  // first cell gives (4 minus that tile), and the last cell that is used makes up the rest.
  const char* what;
  bool column, split;
  uint16_t sub_col, sub_row;
  uint16_t cells[5];
  unsigned pieces[5];  // words per copy, 0: no copy
};

// A strip is the tiles of its cells laid end to end. From tile column 3 a row takes 1 + 4 + 4 + 4
// + 4 = 17 words, which is why five cells are needed; a split-screen column needs three at most.
TEST_F(BgStreamingTest, StripsTakeTheirTilesFromTheCellsMetatilesForEveryFirstTile) {
  const BuildCase cases[] = {
      {"row from tile column 0", false, false, 0, 2, {11, 22, 33, 44, 55}, {4, 4, 4, 4, 1}},
      {"row from tile column 1", false, false, 1, 0, {11, 22, 33, 44, 55}, {3, 4, 4, 4, 2}},
      {"row from tile column 2", false, true, 2, 1, {11, 22, 33, 44, 55}, {2, 4, 4, 4, 3}},
      {"row from tile column 3", false, false, 3, 3, {11, 22, 33, 44, 55}, {1, 4, 4, 4, 4}},
      {"column from tile row 0", true, false, 1, 0, {11, 22, 33, 44, 55}, {4, 4, 4, 4, 0}},
      {"column from tile row 3", true, false, 2, 3, {11, 22, 33, 44, 55}, {1, 4, 4, 4, 3}},
      {"split column from tile row 2", true, true, 3, 2, {11, 22, 33, 44, 55}, {2, 4, 2, 0, 0}},
      {"split column from tile row 0", true, true, 0, 0, {11, 22, 33, 44, 55}, {4, 4, 0, 0, 0}},
      {"blank and aliased cells", false, false, 2, 1, {0, 0x0800, 0x0801, 0x0807, 3}, {2, 4, 4, 4, 3}},
  };
  boot();
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The second view's half of the strip buffer, $42 bytes after $0433: room for 17 row words and
    // 16 column words.
    const uint16_t start = 0x0475;
    const auto prepare = [&] {
      race(c.split);
      track(kSquare);
      for (int k = 0; k < 5; k++) w16(StripCells + 2 * k, c.cells[k]);
      w16(MapCellSubCoord, c.sub_col);
      w16(MapCellSubCoord + 2, c.sub_row);
      w16(StripBufPtr, start);
      w16(CurRider, 2);
      // No column is due for view 2, the current one here, so both marks are expected to be $FFFF
      // below.
      w16(0x0507, kNone);
      for (uint16_t a = start; a < start + 0x42 + 4; a += 2) w16(a, 0xABCD);
      // The flag is the reverse of the fetch's: here 1 means a column and 0 a row, while the fetch
      // takes 0 for a column.
      cpu().Y = c.column ? 1 : 0;
    };
    prepare();
    ASSERT_EQ(run(row_call(kBg_BuildStripTiles)).result, 0u);
    // The strip: tile k is tile (first + k) of the cells laid end to end.
    const unsigned first = c.column ? c.sub_row : c.sub_col;
    // With first = 3, word 0 is tile 3 of cell 0 and word 1 is already tile 0 of cell 1.
    const unsigned n = c.column ? (c.split ? 8u : 16u) : 17u;
    std::vector<uint16_t> want;
    for (unsigned k = 0; k < n; k++) {
      const unsigned t = first + k, cell = t / 4;
      // Records are 32 bytes, so metatile $0800 lies $10000 bytes on and comes back to record 0;
      // $0807 reads record 7.
      const uint16_t m = c.cells[cell] & 0x7FF;  // the record offset wraps at $0800 metatiles
      want.push_back(c.column ? tile_word(m, t % 4, c.sub_col) : tile_word(m, c.sub_row, t % 4));
    }
    EXPECT_EQ(words(start, n), want);
    EXPECT_EQ(word(uint16_t(start + 2 * n)), 0xABCD) << "nothing past the strip";
    EXPECT_EQ(word(StripBufPtr), uint16_t(start + 2 * n));
    unsigned total = 0;
    // The piece lengths are compared only with the strip's length; they show how the words divide
    // over the cells.
    for (unsigned p : c.pieces) total += p;
    EXPECT_EQ(total, n) << "the pieces";
    EXPECT_EQ(word(StripFirstTileIndex), first);
    // Bytes from one tile word to the next inside a record: a column steps over a tile row of four
    // words, a row steps one word.
    EXPECT_EQ(word(StripTileStep), c.column ? 8 : 2);
    EXPECT_EQ(word(StripLastExtra), c.column ? 0 : 1);
    // The stretch of ring entries the strip wraps within: a column runs through all $400 entries,
    // a row stays within its 32.
    EXPECT_EQ(word(StripVramSpan), c.column ? 0x0400 : 0x0020);
    if (c.column && c.split) {
      EXPECT_EQ(word(StripCells + 8), c.cells[2]) << "cell 4 takes cell 2";
    }
    EXPECT_EQ(word(StripColumnMark), kNone);
    EXPECT_EQ(word(StripStepMark), kNone);
    EXPECT_TRUE(alike(row_call(kBg_BuildStripTiles), prepare));
  }
}

// The column mark is the ring column of the view's due column, so $0135 gives $15. The step mark
// is set only while that view moves right. An offset of $8000 counts as no column just as $FFFF
// does, so it is the top bit that decides.
TEST_F(BgStreamingTest, RowCopiesMarkTheDueColumnOfTheirView) {
  struct Case {
    uint16_t rider, col_ofs, vel_x;
    uint16_t column_mark, step_mark;
  };
  const Case cases[] = {
      {0, 0x0135, 0x0004, 0x0015, 0x0013}, {0, 0x0135, 0xFFFC, 0x0015, kNone}, {0, kNone, 0x0004, kNone, kNone},
      {2, 0x02FF, 0x0010, 0x001F, 0x001F}, {2, 0x8000, 0x0010, kNone, kNone},
  };
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "rider " << c.rider << " offset " << c.col_ofs);
    const auto prepare = [&] {
      race(false);
      track(kSquare);
      w16(CurRider, c.rider);
      // The view that is not current gets a valid offset and a velocity of its own; a routine that
      // reads the wrong view's words then gives other marks.
      w16(EdgeColVramOfs, c.rider ? 0x0001 : c.col_ofs);
      w16(EdgeColVramOfs + 2, c.rider ? c.col_ofs : 0x0001);
      w16(CameraVelX, c.rider ? 0x0003 : c.vel_x);
      w16(CameraVelX + 2, c.rider ? c.vel_x : 0x0003);
      w16(StripVramStep, 1);
      w16(StripTileStep, 2);
      w16(StripBufPtr, 0x0433);
      // X points at the record of metatile 5 and Y is the number of words to copy, so the buffer
      // pointer moves on by 6 bytes, from $0433 to $0439.
      cpu().X = 0x8000 + 32 * 5;
      cpu().Y = 3;
    };
    prepare();
    ASSERT_EQ(run(row_call(kBg_CopyMetatileTiles)).result, 0u);
    EXPECT_EQ(word(StripColumnMark), c.column_mark);
    EXPECT_EQ(word(StripStepMark), c.step_mark);
    EXPECT_EQ(words(0x0433, 3), (std::vector<uint16_t>{tile_word(5, 0, 0), tile_word(5, 0, 1), tile_word(5, 0, 2)}));
    EXPECT_EQ(word(StripBufPtr), 0x0439);
    EXPECT_EQ(word(TransitionStep), kNone);
    EXPECT_TRUE(alike(row_call(kBg_CopyMetatileTiles), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] the strip queue

struct Slot {
  // What one VRAM transfer slot should hold. The length is in bytes, twice the tile count.
  // Increment $80 steps VRAM by one word for a row, $81 by 32 words for a column.
  uint8_t bank;
  uint16_t source, vram;
  uint8_t length, increment;
};

// Slots 0-3 take view 1's row, row rest, column and column rest, and slots 4-7 the same for view
// 2. An empty part uses no buffer: a row of 11 and a rest of 6 put the sources at $0433, $0449 and
// $0455. View 2 always starts at $0475. The VRAM address is the offset plus $0C00 or $1C00.
TEST_F(BgStreamingTest, QueueFillsOneSlotPerPartWithSourcesFollowingTheBuffer) {
  struct Case {
    const char* what;
    uint16_t mode;
    uint16_t edges[2][8];  // per view: row n, ofs, n2, ofs2, col n, ofs, n2, ofs2
    int slots[8];          // index into `want`, -1: untouched
    Slot want[8];
    uint8_t widths;        // P's m and x bits on return
  };
  // The two cases with mode $0100 differ in slot 3. Queueing an entry leaves the registers eight
  // bits wide, so after slot 3 only the mode's low byte, 0, is seen and view 2 is left out. With
  // slot 3 empty the whole word is seen and view 2's row goes into slot 4.
  const Case cases[] = {
      {"one view, a whole row", 0,
       {{17, 0x0120, 0, kNone, 0, kNone, 0, kNone}, {5, 0x0100, 0, kNone, 8, 0x0005, 0, kNone}},
       {0, -1, -1, -1, -1, -1, -1, -1},
       {{0x00, 0x0433, 0x0D20, 0x22, 0x80}},
       0x00},
      {"one view, a wrapping row and a column", 0,
       {{11, 0x0135, 6, 0x0120, 16, 0x0104, 0, kNone}, {}},
       {0, 1, 2, -1, -1, -1, -1, -1},
       {{0x00, 0x0433, 0x0D35, 0x16, 0x80}, {0x00, 0x0449, 0x0D20, 0x0C, 0x80}, {0x00, 0x0455, 0x0D04, 0x20, 0x81}},
       0x00},
      {"split, a column without a row in view 2", 1,
       {{0, kNone, 0, kNone, 0, kNone, 0, kNone}, {0, kNone, 0, kNone, 8, 0x0345, 0, kNone}},
       {-1, -1, -1, -1, -1, -1, 0, -1},
       {{0x00, 0x0475, 0x1F45, 0x10, 0x81}},
       0x00},
      {"split, every part", 1,
       {{12, 0x01F4, 5, 0x01E0, 7, 0x0325, 1, 0x0005}, {16, 0x0110, 1, 0x0100, 6, 0x0345, 2, 0x0005}},
       {0, 1, 2, 3, 4, 5, 6, 7},
       {{0x00, 0x0433, 0x0DF4, 0x18, 0x80}, {0x00, 0x044B, 0x0DE0, 0x0A, 0x80}, {0x00, 0x0455, 0x0F25, 0x0E, 0x81},
        {0x00, 0x0463, 0x0C05, 0x02, 0x81}, {0x00, 0x0475, 0x1D10, 0x20, 0x80}, {0x00, 0x0495, 0x1D00, 0x02, 0x80},
        {0x00, 0x0497, 0x1F45, 0x0C, 0x81}, {0x00, 0x04A3, 0x1C05, 0x04, 0x81}},
       0x30},
      {"a high mode byte after slot 3 ends the queue", 0x0100,
       {{0, kNone, 0, kNone, 7, 0x0325, 1, 0x0005}, {17, 0x0000, 0, kNone, 0, kNone, 0, kNone}},
       {-1, -1, 0, 1, -1, -1, -1, -1},
       {{0x00, 0x0433, 0x0F25, 0x0E, 0x81}, {0x00, 0x0441, 0x0C05, 0x02, 0x81}},
       0x30},
      {"the word decides without slot 3", 0x0100,
       {{0, kNone, 0, kNone, 0, kNone, 0, kNone}, {17, 0x0000, 0, kNone, 0, kNone, 0, kNone}},
       {-1, -1, -1, -1, 0, -1, -1, -1},
       {{0x00, 0x0475, 0x1C00, 0x22, 0x80}},
       0x00},
  };
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] {
      race(c.mode != 0);
      w16(RaceScreenMode, c.mode);
      // Covers the slot tables with a value that no expected byte uses, so untouched slots and the
      // unwritten high length bytes can be told apart from written ones.
      for (uint16_t a = 0x0379; a < 0x03E9; a++) wram(a) = 0xEE;
      // Not the bank the slots should hold, which is 0, so the routine has to set it before it
      // queues anything.
      wram(0x0230) = 0x7F;
      for (uint16_t v : {0, 1}) {
        const uint16_t* e = c.edges[v];
        w16(EdgeRowCount + 2 * v, e[0]);
        w16(EdgeRowVramOfs + 2 * v, e[1]);
        w16(EdgeRowCount2 + 2 * v, e[2]);
        w16(EdgeRowVramOfs2 + 2 * v, e[3]);
        w16(EdgeColCount + 2 * v, e[4]);
        w16(EdgeColVramOfs + 2 * v, e[5]);
        w16(EdgeColCount2 + 2 * v, e[6]);
        w16(EdgeColVramOfs2 + 2 * v, e[7]);
      }
    };
    prepare();
    ASSERT_EQ(run(row_call(kBg_QueueEdgeStripDma)).result, 0u);
    for (unsigned s = 0; s < 8; s++) {
      SCOPED_TRACE(testing::Message() << "slot " << s);
      // Each table has two bytes for a slot, so slot 3 is at offset 6 in all of them.
      const uint16_t at = uint16_t(2 * s);
      if (c.slots[s] < 0) {
        for (uint16_t base : {0x0379, 0x0399, 0x03A9, 0x03B9, 0x03C9, 0x03D9}) {
          EXPECT_EQ(wram(uint16_t(base + at)), 0xEE);
          EXPECT_EQ(wram(uint16_t(base + at + 1)), 0xEE);
        }
        continue;
      }
      const Slot& w = c.want[c.slots[s]];
      EXPECT_EQ(wram(uint16_t(VramSlotBank + at)), w.bank);
      EXPECT_EQ(word(uint16_t(VramSlotSource + at)), w.source);
      EXPECT_EQ(word(uint16_t(VramSlotVram + at)), w.vram);
      EXPECT_EQ(wram(uint16_t(VramSlotCount + at)), w.length);
      EXPECT_EQ(wram(uint16_t(VramSlotCount + at + 1)), 0xEE) << "the length's high byte";
      EXPECT_EQ(wram(uint16_t(VramSlotRequest + at)), 0x01);
      EXPECT_EQ(wram(uint16_t(VramSlotMode + at)), w.increment);
    }
    // The register widths on return depend on whether the last slot tested was queued, so a caller
    // cannot assume either width.
    EXPECT_EQ(cpu().P & 0x30, c.widths);
    EXPECT_TRUE(alike(row_call(kBg_QueueEdgeStripDma), prepare));
  }
}

// The low byte of X is the slot number, doubled and kept to eight bits. Y's low byte is the length
// in words: $11 gives $22 bytes. The entry returns with eight-bit registers, which drops the high
// bytes of X and Y and changes only the low byte of A.
TEST_F(BgStreamingTest, AnEntryPicksItsIncrementAndSlotFromX) {
  struct Case {
    uint16_t x;
    uint8_t increment, offset;
  };
  // The increment follows the top bit of X - $00FF: clear gives $81, set gives $80. $0102 leaves
  // 3, so $81; $0007 goes negative, so $80; $80FE leaves $7FFF, so $81; $80FF leaves $8000, so
  // $80. An ordinary column is thus its slot number plus $0100.
  const Case cases[] = {{0x0102, 0x81, 0x04}, {0x0007, 0x80, 0x0E}, {0x00FE, 0x80, 0xFC & 0xFF},
                        {0x00FF, 0x81, 0xFE}, {0x80FE, 0x81, 0xFC}, {0x80FF, 0x80, 0xFE}};
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "X " << c.x);
    const auto prepare = [&] {
      race(false);
      // Clears far past the eight real slots, because the cases reach table offsets up to $FE.
      for (uint32_t a = 0x0379; a < 0x04E9; a++) wram(a) = 0;
      wram(0x0230) = 0x00;
      w16(0x0231, 0x0433);
      cpu().A = 0x1D35;
      cpu().X = c.x;
      cpu().Y = 0x0311;
    };
    prepare();
    ASSERT_EQ(run(row_call(kDma_QueueVramEntry)).result, 0u);
    EXPECT_EQ(wram(uint16_t(0x03D9 + c.offset)), c.increment);
    EXPECT_EQ(word(uint16_t(0x03C9 + c.offset)), 0x1D35);
    EXPECT_EQ(wram(uint16_t(0x03A9 + c.offset)), 0x22);
    EXPECT_EQ(wram(uint16_t(0x03B9 + c.offset)), 0x01);
    EXPECT_EQ(cpu().X, c.offset);
    EXPECT_EQ(cpu().Y, 0x11);
    EXPECT_EQ(cpu().A, 0x1D01);
    EXPECT_EQ(cpu().P & 0x30, 0x30);
    EXPECT_TRUE(alike(row_call(kDma_QueueVramEntry), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] the streaming

// One frame's streaming on a state the scroll update turns into the wanted
// requests: the hand-over words, the order and the buffer's words.
TEST_F(BgStreamingTest, StreamingBuildsEachViewsRowThenColumnIntoItsHalf) {
  // A 0 in the hand-over fields mostly means that the field is not checked, as the conditions at
  // the end of the test show.
  struct Case {
    const char* what;
    bool split;
    int16_t vx, vy;          // both views'
    uint16_t cam_x, cam_y;   // view 1's camera; view 2's is $0310, $0230 further
    uint16_t point_x, point_y, clip, row_limit, build_ofs;  // the last strip's hand-over words
    unsigned row_words, col_words;
  };
  const Case cases[] = {
      {"one view, down and right", false, 4, 4, 0x0054, 0x0204, 0x0154, 0x0204, 0, 0, 0x0015, 17, 16},
      {"one view, still", false, 0, 0, 0x0104, 0x0204, 0, 0, 0, 0, 0, 0, 0},
      {"one view, up and left", false, -8, -8, 0x0104, 0x0204, 0x0104, 0x0204, 0, 0, 0x0010, 17, 16},
      {"one view, right over the wrap", false, 16, 0, 0x0FC0, 0x0100, 0x00C0, 0x0100, 0, 0, 0x020C, 0, 16},
      {"one view, above the top going down", false, 0, 4, 0x0100, 0xFFF0, 0x0100, 0x00D0, 0xFFF0, 0xFE40, 0x01B0,
       17, 0},
      {"split, down and right", true, 4, 4, 0x0054, 0x0204, 0x0464, 0x0434, 0, 0, 0x0066, 17, 8},
      {"split, up and left", true, -4, -4, 0x0104, 0x0204, 0x0414, 0x0434, 0, 0, 0x0061, 17, 8},
  };
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] {
      race(c.split);
      track(kSquare);
      for (uint16_t a = 0x04F5; a < 0x053B; a += 2) w16(a, 0);
      // Fills both halves of the strip buffer, so that words past a strip and the half of an
      // unused view can be seen to be untouched.
      for (uint16_t a = 0x0433; a < 0x04B7; a += 2) w16(a, 0x5A5A);
      for (uint16_t v : {0, 2}) {
        const uint16_t x = uint16_t((c.cam_x + (v ? 0x0310 : 0)) & 0x0FFF), y = uint16_t(c.cam_y + (v ? 0x0230 : 0));
        w16(CameraX + v, x);
        w16(CameraY + v, y);
        // The number of cells by which the view sticks out above the map, rounded up: Y = -16
        // gives (15 >> 6) + 1 = 1, and Y = -65 gives 2.
        w16(CameraTopOverhang + v, int16_t(y) < 0 ? uint16_t(((~y & 0xFFFF) >> 6) + 1) : 0);
        w16(CameraVelX + v, uint16_t(c.vx));
        w16(CameraVelY + v, uint16_t(c.vy));
        // The cameras have already moved for this frame but the ring positions have not. Setting
        // them one velocity back makes the scroll update land on the camera's own position modulo
        // 512.
        w16(BgTilemapPosX + v, uint16_t((x - c.vx) & 0x1FF));
        w16(BgTilemapPosY + v, uint16_t((y - c.vy) & 0x1FF));
      }
      w16(CurRider, 0x7777);
    };
    prepare();
    ASSERT_EQ(run(row_call(kBg_StreamTilemapEdges)).result, 0u);
    EXPECT_EQ(word(ViewHeight), c.split ? 0x0070 : 0x00E0);
    EXPECT_EQ(word(CurRider), c.split ? 2 : 0);
    EXPECT_EQ(word(ViewTilemapBase), c.split ? 0x1C00 : 0x0C00);
    for (unsigned view = 0; view < (c.split ? 2u : 1u); view++) {
      SCOPED_TRACE(view ? "view 2" : "view 1");
      // Each view's strips start at its own half of the buffer, whatever the other view needed.
      const uint16_t v = uint16_t(2 * view), half = uint16_t(EdgeStripBuffer + EdgeStripHalf * view);
      const uint16_t x = word(CameraX + v), y = word(CameraY + v);
      const uint16_t height = c.split ? 0x70 : 0xE0;
      // Counts words through both strips, since the column follows the row directly and starts
      // where it ended.
      unsigned at = 0;
      if (c.row_words) {
        ASSERT_EQ(word(EdgeRowCount + v) + word(EdgeRowCount2 + v), c.row_words);
        // Moving up shows a new row at the view's top edge; moving down shows one a view height
        // below it. The height is 112 or 224 as the mode has it.
        const uint16_t ry = c.vy < 0 ? y : uint16_t(y + height);
        // Follows the cut that the map point split makes for a negative Y on a map that is not
        // tall.
        const uint16_t fy = int16_t(ry) < 0 ? uint16_t(ry & 0x3F) : ry;
        for (unsigned k = 0; k < c.row_words; k++, at++)
          ASSERT_EQ(word(uint16_t(half + 2 * at)), map_tile(kSquare, uint16_t(x + 16 * k), fy)) << "row word " << k;
      }
      if (c.col_words) {
        ASSERT_EQ(word(EdgeColCount + v) + word(EdgeColCount2 + v), c.col_words);
        // Moving right shows the column 256 pixels on, wrapped at the map's 4096 pixels: a camera
        // at $0FC0 needs column $00C0.
        const uint16_t cx = c.vx < 0 ? x : uint16_t((x + 0x100) & 0x0FFF);
        for (unsigned k = 0; k < c.col_words; k++, at++)
          ASSERT_EQ(word(uint16_t(half + 2 * at)), map_tile(kSquare, cx, uint16_t(y + 16 * k))) << "column word " << k;
      }
      EXPECT_EQ(word(uint16_t(half + 2 * at)), 0x5A5A) << "the rest of the half";
      // The pointer is shared by the views, so after the call it tells only where the last view's
      // strips ended, and it is not checked if no strip was built.
      if (view == (c.split ? 1u : 0u) && at) {
        EXPECT_EQ(word(StripBufPtr), uint16_t(half + 2 * at));
      }
    }
    if (!c.split) {
      EXPECT_EQ(word(0x0475), 0x5A5A) << "view 2's half";
    }
    if (c.point_x || c.point_y) {
      EXPECT_EQ(word(MapPointX), c.point_x);
      EXPECT_EQ(word(MapPointY), c.point_y);
      EXPECT_EQ(word(StripFetchClip), c.clip);
    }
    if (c.row_limit && !c.col_words) {
      EXPECT_EQ(word(StripRowLimit), c.row_limit);
    }
    if (c.build_ofs) {
      EXPECT_EQ(word(StripBuildVramOfs), c.build_ofs);
    }
    EXPECT_TRUE(alike(row_call(kBg_StreamTilemapEdges), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] every row, yields

// One split-screen frame with a row and a column due in each view.
TEST_F(BgStreamingTest, EveryRowMatchesTheInterpreterAndResumesFromEveryBlock) {
  // Every row of the family starts from this one state. View 1 moves right and down, view 2 left
  // and up, so all four edge directions come up in a single frame.
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_BgStreaming), {.prepare = [&](const RowRun&) {
                               race(true);
                               track(kSquare);
                               for (uint16_t a = 0x04F5; a < 0x053B; a += 2) w16(a, 0);
                               for (uint16_t v : {0, 2}) {
                                 w16(CameraX + v, uint16_t(0x0FF8 - 0x300 * v));
                                 w16(CameraY + v, uint16_t(0x0208 + 0x100 * v));
                                 w16(CameraVelX + v, v ? 0xFFF4 : 0x000C);
                                 w16(CameraVelY + v, v ? 0xFFF8 : 0x0008);
                                 w16(BgTilemapPosX + v, uint16_t(0x01F8 - 0x30 * v));
                                 w16(BgTilemapPosY + v, uint16_t(0x0008 + 0x40 * v));
                               }
                               // Inputs for the rows entered on their own, such as the split, the
                               // fetch and the queue entry, which otherwise get these words and
                               // registers from the steps before them.
                               w16(StripBufPtr, 0x0433);
                               w16(MapPointX, 0x0123);
                               w16(MapPointY, 0xFFE0);
                               w16(StripFetchClip, 1);
                               w16(MapCellCoord, 0x3F);
                               w16(MapCellCoord + 2, 5);
                               for (uint16_t a = 0; a < 10; a += 2) w16(a, uint16_t(a * 3 + 1));
                               cpu().Y = 0x0001;
                               cpu().A = 0x0C35;
                               cpu().X = 0x0103;
                             }});
  // Lower bounds on the yields, so the test cannot pass just because the routines stopped
  // yielding.
  EXPECT_GT(at.at("Bg_StreamTilemapEdges").yields, 40u);
  EXPECT_GT(at.at("Bg_UpdateScroll2P").yields, 20u);
  EXPECT_GT(at.at("Bg_QueueEdgeStripDma").yields, 0u);
}

// ---------------------------------------------------------------- [SECTION] frames

// The race loop of this test: the camera pass (the follow step a stand-in
// that takes each frame's velocities from a path in work RAM), then the
// frame wait; the race NMI handler's stand-in flushes the VRAM slots and
// notes the cameras and ring positions its transfers belong to.
constexpr uint16_t kPath = 0x1600;     // per frame: view 1 vx, vy, view 2 vx, vy (words)
// Also the index into the path: the loop raises it after the camera pass, so a pass reads the
// entry for the count as it stood before.
constexpr uint16_t kFrame = 0x1F00;    // the loop's frame count
// Eight words: camera X of views 1 and 2, camera Y of both, then ring X and ring Y in the same
// order.
constexpr uint16_t kShown = 0x1F10;    // what the last NMI's transfers show: cameras and ring positions
constexpr uint16_t kNmis = 0x1F02;

// Switches the processor from emulation to native mode before it jumps into the loop's bank; the
// loop uses 16-bit registers, which need native mode.
constexpr const char* kRaceStart = R"(
        clc
        xce
        jml $82E800
)";
// The stack and the direct page are set up before anything is pushed or called, and NMI is enabled
// last. Forced blank stays on, so a transfer cannot fail for running past vertical blank and the
// test judges only the contents.
constexpr const char* kLoop = R"(
        rep #$30
        ldx #$1FEF
        txs
        lda #$0000
        tcd
        sep #$20
        lda #$82
        pha
        plb
        lda #$80
        sta $2100               ; forced blank: VRAM open at any time
        lda #$81
        sta $4200               ; NMI on
loop:   rep #$30
        jsl $81A52B             ; Race_UpdateCameraLong
        rep #$30
        inc $1F00
        sep #$20
        jsl $82D4E5             ; WaitForNMI_Long
        bra loop
)";
// The follow step's stand-in: frame n's velocities from the path.
constexpr const char* kFollow = R"(
        lda $1F00
        asl a
        asl a
        asl a
        tax
        lda $1600,x
        sta $04F5
        lda $1602,x
        sta $04F9
        lda $1604,x
        sta $04F7
        lda $1606,x
        sta $04FB
        rts
)";
// The interrupt enters in bank $00, and the opening four-byte jump goes to the very next
// instruction in bank $80. Reading $4210 acknowledges the NMI. The cameras are copied right after
// the flush, before the loop can move them again, so the copy belongs to the tiles now in VRAM.
constexpr const char* kNmi = R"(
        jml $808614
        rep #$30
        pha
        phx
        phy
        phb
        phd
        sep #$20
        lda #$00
        pha
        plb
        lda $4210
        lda #$FF
        sta $57                 ; NmiFlag
        rep #$20
        inc $1F02
        sep #$20
        jsl $82D197             ; Nmi_FlushVramDmaSlots_Long
        rep #$30
        ldx #$0000
copy:   lda $0419,x
        sta $1F10,x
        lda $04FD,x
        sta $1F18,x
        inx
        inx
        cpx #$0008
        bne copy
        pld
        plb
        ply
        plx
        pla
        rti
)";

class BgStreamingFramesTest : public BgStreamingTest {
 protected:
  void SetUp() override {
    BgStreamingTest::SetUp();
    for (const KitListing* l : {&listing::video_frame_wait::kListing, &listing::video_vram_slots::kListing,
                                &listing::race_camera::kListing})
      code(*l);
    const Asm816Options widths{false, true, true};
    code(0x009000, kRaceStart);
    code(0x82E800, kLoop, widths);
    code(0x808610, kNmi, widths);
    code(0x819FBF, kFollow, Asm816Options{true, true});
    // Vectors hold 16-bit addresses in bank $00, where the ROM in bank $80 is also visible, so
    // $8610 reaches the handler placed at $80:8610.
    rom().vector_reset(0x9000).vector_nmi(0x8610);
    boot();
  }
  // The ring of a view filled for its camera: every entry of the 32 x 32
  // tilemap holds the map tile it would show at that camera.
  void fill_ring(uint16_t base, uint16_t cam_x, uint16_t cam_y, const Shape& s) {
    for (unsigned r = 0; r < 32; r++)
      for (unsigned c = 0; c < 32; c++) {
        // The ring entry (r, c) shows the map pixel that maps to it nearest
        // the camera's top-left tile.
        const uint16_t tx = uint16_t(cam_x & ~15), ty = uint16_t(cam_y & ~15);
        // How many tiles the entry lies right of and below the camera's tile, modulo 32. Camera X
        // $0F20 is at ring column 18, so entry 5 is 19 tiles on: $0F20 + $130 = $1050, wrapped to
        // pixel $0050.
        const unsigned dc = (c - ((cam_x & 0x1FF) >> 4)) & 31, dr = (r - ((cam_y & 0x1FF) >> 4)) & 31;
        g_ppu->vram[base + 32 * r + c] =
            map_tile(s, uint16_t((tx + 16 * dc) & (64 * s.w - 1)), uint16_t(ty + 16 * dr));
      }
  }
  // A camera path through the frame driver, checked after every frame.
  void drive(bool split);
  // Every tilemap entry a view shows holds the map's tile under it.
  ::testing::AssertionResult shows_map(uint16_t base, uint16_t cam_x, uint16_t cam_y, uint16_t pos_x, uint16_t pos_y,
                                       unsigned rows, const Shape& s) {
    // Both loops include their upper bound, because a view that is not aligned to 16 pixels shows
    // part of one more tile: 15 rows (8 in split screen) by 17 columns.
    for (unsigned i = 0; i <= rows; i++)
      for (unsigned j = 0; j <= 16; j++) {
        // The entry comes from the ring position and the wanted tile from the camera, so the check
        // also fails if the two drift apart.
        const uint16_t entry = uint16_t(base + 32 * (((pos_y >> 4) + i) & 31) + (((pos_x >> 4) + j) & 31));
        const uint16_t want = map_tile(s, uint16_t(((cam_x & ~15) + 16 * j) & (64 * s.w - 1)),
                                       uint16_t((cam_y & ~15) + 16 * i));
        if (g_ppu->vram[entry] != want)
          return ::testing::AssertionFailure()
                 << "tile row " << i << " column " << j << " (VRAM " << hex(entry) << ") holds " << hex(g_ppu->vram[entry])
                 << ", the map " << hex(want) << " (camera " << hex(cam_x) << ", " << hex(cam_y) << ", ring "
                 << hex(pos_x) << ", " << hex(pos_y) << ")";
      }
    return ::testing::AssertionSuccess();
  }
};

// Writes the whole camera path into work RAM first, then runs frames and compares VRAM with the
// map after each, so an edge that is missed or late shows in the frame where it first matters.
void BgStreamingFramesTest::drive(bool split) {
  struct Leg {
    int frames;
    int16_t v1x, v1y, v2x, v2y;
  };
  // Straight and diagonal legs up to 16 pixels a frame, view 1 across the
  // map's wrap seam.
  const Leg legs[] = {{20, 16, 0, -16, 0}, {15, 0, 16, 0, -3},  {25, 11, 13, -16, 16}, {10, -16, -16, 7, -9},
                      {20, 1, -1, 16, 16}, {10, 0, 0, -5, 14}, {30, -13, 15, 12, -16}, {20, 16, -16, -16, 16}};
  power_on(kGameInfo);
  const Shape s = kSquare;
  track(s);
  w16(RaceScreenMode, split ? 1 : 0);
  // View 1 starts $E0 pixels left of the seam at $1000, and its first leg of 20 * 16 = 320 pixels
  // carries it across to $0060. View 2 starts at $0040 and its first leg crosses the seam to the
  // left.
  const uint16_t start[2][2] = {{0x0F20, 0x0410}, {0x0040, 0x1000}};
  for (unsigned v = 0; v < 2; v++) {
    w16(CameraX + 2 * v, start[v][0]);
    w16(CameraY + 2 * v, start[v][1]);
    w16(BgTilemapPosX + 2 * v, start[v][0] & 0x1FF);
    w16(BgTilemapPosY + 2 * v, start[v][1] & 0x1FF);
    // Streaming writes only the edges that come into view, so the rest of each ring has to show
    // the map before the first frame.
    fill_ring(uint16_t(v ? 0x1C00 : 0x0C00), start[v][0], start[v][1], s);
  }
  unsigned n = 0;
  for (const Leg& l : legs)
    for (int f = 0; f < l.frames; f++, n++) {
      w16(uint16_t(kPath + 8 * n), uint16_t(l.v1x));
      w16(uint16_t(kPath + 8 * n + 2), uint16_t(l.v1y));
      w16(uint16_t(kPath + 8 * n + 4), uint16_t(l.v2x));
      w16(uint16_t(kPath + 8 * n + 6), uint16_t(l.v2y));
    }
  int checked = 0;
  uint16_t crossed = 0;
  // Stops four frames short of the path's end, so the loop does not read velocities beyond the
  // last one written.
  for (int f = 0; f < int(n) - 4; f++) {
    RtlRunFrame(0);
    // Early frames are skipped until the handler has run twice, when the copied cameras describe a
    // finished pass; they do not count as checked.
    if (wram16(kNmis) < 2) continue;
    SCOPED_TRACE(testing::Message() << "frame " << f << ", loop pass " << word(kFrame));
    for (unsigned v = 0; v < (split ? 2u : 1u); v++) {
      // The copied words are used and not the live cameras, which the loop may already have moved
      // on for the next frame.
      const uint16_t o = uint16_t(2 * v);
      ASSERT_TRUE(shows_map(uint16_t(v ? 0x1C00 : 0x0C00), word(kShown + o), word(kShown + 4 + o),
                            word(kShown + 8 + o), word(kShown + 12 + o), split ? 7 : 14, s))
          << "view " << v + 1;
    }
    // View 1 starts at $0F20 and its leftward legs are far too short to bring it near 0, so an X
    // below $0100 can only come from passing the seam.
    crossed |= word(kShown) < 0x0100;
    checked++;
  }
  // Makes sure the frames were really compared; without it a loop that never reached its second
  // NMI would pass.
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(crossed) << "view 1 went across the wrap seam";
}

TEST_F(BgStreamingFramesTest, TheViewsWindowShowsTheTrackFrameAfterFrame) { drive(false); }
TEST_F(BgStreamingFramesTest, BothSplitScreenWindowsShowTheTrackFrameAfterFrame) { drive(true); }

}  // namespace
