// Track contact: the map-cell fetch on synthetic maps of the three layouts
// (the cells and sub-blocks each probe point picks, the last-column wrap,
// reads past the last row, negative positions, metatile aliasing) and the
// collision probe on a table of point fixtures (empty points, markers,
// class 7, floors and walls with each flip, missing and zero heights, a
// wrapping penetration, the slope a shapeless point takes); each fixture
// run natively against the interpreter on the listing's bytes, and every
// row yielded at each block and resumed to the unbroken end.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/memory_map.h"
#include "game/race/track_contact.h"
#include "game/race/track_contact_listing.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint32_t kGrid = 0x1000F;       // TrackMap's cell grid, as a work-RAM offset
constexpr uint32_t kMetatiles = 0x1800F;  // the metatile definitions that follow it
constexpr uint32_t kHeights = 0x0A000;    // TrackBlockA
constexpr uint32_t kAttributes = 0x0C000; // TrackBlockB
constexpr int kGridCells = 16384;

// The grid's cell words: small metatile numbers, distinct nearby.
uint16_t grid_pattern(int index) { return uint16_t((index * 7 + 3) & 0x1FF); }
// Metatile m's sub-block s (0-15) holds m << 4 | s; read as a grid past the
// grid's end, word k of the definitions is then k itself.
uint16_t surface_pattern(unsigned m, unsigned s) { return uint16_t(m << 4 | s); }

class TrackContactTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_track_contact::kListing);
    // Math_Multiply16Long: A = X * Y, the low 16 bits (shift and add).
    code(0x81B664,
         "php\n rep #$30\n stx $1D10\n sty $1D12\n lda #$0000\n ldx #$0010\n"
         "loop: asl a\n asl $1D12\n bcc skip\n clc\n adc $1D10\n skip: dex\n bne loop\n plp\n rtl",
         Asm816Options{true, true});
    boot();
  }

  void put16(uint32_t offset, uint16_t v) {
    wram(offset) = uint8_t(v);
    wram(offset + 1) = uint8_t(v >> 8);
  }
  uint16_t word(uint32_t offset) const { return wram16(offset); }

  // The physics driver's state: D = 0, DB $00, m = 1, x = 0.
  void driver_state() {
    cpu().D = 0;
    cpu().DB = 0;
    cpu().S = kStack;
    at_master(1000);
    set_p(0x23);
    cpu().A = 0x5A5A;
    cpu().X = 0x1234;
    cpu().Y = 0x4321;
  }

  // A map `width` cells wide (16384 cells), the metatile definitions below
  // the end of bank $7F filled with their pattern.
  void lay_map(int width, bool tall) {
    put16(MapSizeLimits, uint16_t(width));
    put16(MapSizeLimits + 2, uint16_t(2 * width));
    put16(MapTallFlag, tall ? 1 : 0);
    for (int i = 0; i < kGridCells; i++) put16(kGrid + 2u * unsigned(i), grid_pattern(i));
    for (unsigned m = 0; m < 1023; m++)
      for (unsigned s = 0; s < 16; s++) put16(kMetatiles + 32 * m + 2 * s, surface_pattern(m, s));
  }
  void points(const std::array<std::array<uint8_t, 2>, 10>& p) {
    for (unsigned n = 0; n < 10; n++) {
      wram(RiderContactPoints + 2 * n) = p[n][0];
      wram(RiderContactPoints + 2 * n + 1) = p[n][1];
    }
  }
};

// ---------------------------------------------------------------- [SECTION] map-cell fetch

enum Quadrant { kUL, kUR, kLL, kLR };

struct FetchPoint {
  uint8_t dx, dy;
  Quadrant cell;
  unsigned sx, sy;  // the sub-block
};
struct FetchRow {
  const char* what;
  int width;
  bool tall;
  uint16_t x, y;
  uint16_t ul_metatile;  // nonzero: the UL cell holds this number
  int column, row;       // the rider's cell (MapCellCoord)
  int right;             // the column the right-hand cells come from
  FetchPoint points[5];  // point n takes points[n % 5]
};

const FetchRow kFetchRows[] = {
    {"128 x 128: a cell inside the grid", 128, 0, 0x0123, 0x0456, 0, 4, 17, 5,
     {{0x00, 0x00, kUL, 2, 1}, {0x1D, 0x00, kUR, 0, 1}, {0x1D, 0x2A, kLR, 0, 0}, {0x9D, 0x29, kUL, 0, 3}, {0x1C, 0xA9, kLL, 3, 3}}},
    {"128 x 128: the last column wraps to column 0", 128, 0, 0x1FC5, 0x0040, 0, 127, 1, 0,
     {{0x00, 0x00, kUL, 0, 0}, {0x3B, 0x00, kUR, 0, 0}, {0x3B, 0x40, kLR, 0, 0}, {0xBB, 0x3F, kUL, 0, 3}, {0x3A, 0xBF, kLL, 3, 3}}},
    {"1024 x 16: the last row reads past the grid", 1024, 0, 0x0300, 0x03FF, 0, 12, 15, 13,
     {{0x00, 0x00, kUL, 0, 3}, {0x40, 0x00, kUR, 0, 3}, {0x40, 0x01, kLR, 0, 0}, {0xC0, 0x00, kUL, 0, 3}, {0x3F, 0x80, kLL, 3, 3}}},
    {"128 x 128: negative Y clamps to the top-left cell", 128, 0, 0x0123, 0xFFF0, 0, 0, 0, 1,
     {{0x00, 0x00, kUL, 2, 3}, {0x1D, 0x00, kUR, 0, 3}, {0x1D, 0x10, kLR, 0, 0}, {0x9D, 0x0F, kUL, 0, 3}, {0x1C, 0x8F, kLL, 3, 3}}},
    {"16 x 1024: negative Y is the bottom half", 16, 1, 0x0010, 0x8000, 0, 0, 512, 1,
     {{0x00, 0x00, kUL, 1, 0}, {0x30, 0x00, kUR, 0, 0}, {0x30, 0x40, kLR, 0, 0}, {0xB0, 0x3F, kUL, 0, 3}, {0x2F, 0xBF, kLL, 3, 3}}},
    {"16 x 1024: last column of the last row", 16, 1, 0x03C1, 0xFFC1, 0, 15, 1023, 0,
     {{0x00, 0x00, kUL, 0, 0}, {0x3F, 0x00, kUR, 0, 0}, {0x3F, 0x3F, kLR, 0, 0}, {0xBF, 0x3E, kUL, 0, 3}, {0x3E, 0xBE, kLL, 3, 3}}},
    {"128 x 128: metatile 2048 + 9 reads metatile 9", 128, 0, 0x0123, 0x0456, 0x0809, 4, 17, 5,
     {{0x00, 0x00, kUL, 2, 1}, {0x1D, 0x00, kUR, 0, 1}, {0x1D, 0x2A, kLR, 0, 0}, {0x9D, 0x29, kUL, 0, 3}, {0x1C, 0xA9, kLL, 3, 3}}},
};

TEST_F(TrackContactTest, FetchPicksEachPointsCellAndSubBlock) {
  for (const FetchRow& r : kFetchRows) {
    SCOPED_TRACE(r.what);
    const auto prepare = [&] {
      driver_state();
      lay_map(r.width, r.tall);
      if (r.ul_metatile) put16(kGrid + 2u * unsigned(r.row * r.width + r.column), r.ul_metatile);
      put16(RiderWorkX, r.x);
      put16(RiderWorkY, r.y);
      std::array<std::array<uint8_t, 2>, 10> p{};
      for (unsigned n = 0; n < 10; n++) p[n] = {r.points[n % 5].dx, r.points[n % 5].dy};
      points(p);
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kCyk_FetchMapCells)).result, 0u);
    EXPECT_EQ(word(MapCellCoord), r.column);
    EXPECT_EQ(word(MapCellCoord + 2), r.row);
    // A cell past the grid's end is a word of the metatile definitions.
    const auto cell = [&](int column, int row) -> uint16_t {
      const int index = row * r.width + column;
      if (r.ul_metatile && column == r.column && row == r.row) return r.ul_metatile;
      return index < kGridCells ? grid_pattern(index) : uint16_t(index - kGridCells);
    };
    const uint16_t cells[4] = {cell(r.column, r.row), cell(r.right, r.row), cell(r.column, r.row + 1),
                               cell(r.right, r.row + 1)};
    EXPECT_EQ(word(0x0232), cells[kUL]);
    EXPECT_EQ(word(0x0234), cells[kUR]);
    EXPECT_EQ(word(0x0236), cells[kLL]);
    for (int q = 0; q < 4; q++) EXPECT_EQ(word(0x023A + 2u * unsigned(q)), uint16_t(cells[q] << 5)) << q;
    for (unsigned n = 0; n < 10; n++) {
      const FetchPoint& p = r.points[n % 5];
      EXPECT_EQ(word(ProbeCellWords + 2 * n), surface_pattern(cells[p.cell] & 0x7FF, 4 * p.sy + p.sx)) << "point " << n;
    }
    EXPECT_EQ(cpu().Y, 0xFFFE);
    EXPECT_EQ(cpu().A, 0);
    EXPECT_EQ(cpu().P & 0x30, 0);
    EXPECT_TRUE(alike(row_call(kCyk_FetchMapCells), [&] { prepare(); }));
  }
}

// ---------------------------------------------------------------- [SECTION] collision probe

// The rider at (0, 0): every point lies in the map's top-left cell, point n
// in sub-block n (column n % 4, row n / 4) at (px, py) inside it. The cell
// is metatile 1, whose sub-blocks the fixture fills.
constexpr uint16_t kUntouched = 0xEE;
constexpr int kLeave = -1;

struct ProbePoint {
  unsigned n;
  uint16_t word;
  uint8_t px, py;
  uint8_t contact, slope;
  int orientation;  // kLeave: not written
  uint16_t surface;
};
struct ProbeRow {
  const char* what;
  uint16_t fx;    // word $12C7
  uint16_t rest;  // the surface word of the points not listed
  std::vector<ProbePoint> points;
  uint16_t flag, lowest_class, marker;
};

// Shapes of the fixture: height h in every column, slope $10 + column.
constexpr uint16_t kFloor = 0x0012;    // shape 5, h = 8
constexpr uint16_t kWall = 0x0014;     // shape 6, a wall, h = 8
constexpr uint16_t kFlat = 0x0016;     // shape 7, h = 0
constexpr uint16_t kNoFloor = 0x0020;  // shape 8, h = $A0
constexpr uint16_t kDeep = 0x0022;     // shape 9, h = $82
constexpr uint16_t kH = 0x4000, kV = 0x8000;
constexpr uint16_t kNoMarker = 0xDEAD;
uint8_t height_of(unsigned shape) {
  switch (shape) {
    case 7: return 0;
    case 8: return 0xA0;
    case 9: return 0x82;
    default: return 8;
  }
}

const ProbeRow kProbeRows[] = {
    {"an empty point", 0, 0, {{0, 0, 3, 4, 0xA0, 0x10, kLeave, 0}}, 0, 7, kNoMarker},
    {"markers: the lowest-numbered one stays", 0, 0,
     {{3, 0x0400, 0, 0, 0xA0, 0x10, kLeave, 0}, {1, 0x1800, 0, 0, 0xA0, 0x10, kLeave, 0}}, 0, 7, 0x1800},
    {"class 7 without shape", 0, 0, {{2, 0x1C00, 0, 0, 0x7F, 0x10, kLeave, 0x1C00}}, 0, 7, kNoMarker},
    {"floor", 0, 0, {{0, kFloor, 3, 10, 3, 0x13, 0, kFloor}}, 1, 7, kNoMarker},
    {"ceiling: the vertical flip mirrors the depth", 0, 0, {{0, kFloor | kV, 3, 10, 0xFE, 0x13, 1, kFloor | kV}},
     0, 7, kNoMarker},
    {"floor flipped horizontally: column and slope mirrored", 0, 0,
     {{0, kFloor | kH, 3, 10, 3, 0xE4, 0, kFloor | kH}}, 1, 7, kNoMarker},
    {"wall", 0, 0, {{0, kWall, 3, 10, 0xFC, 0x1A, 4, kWall}}, 0, 7, kNoMarker},
    {"wall flipped horizontally", 0, 0, {{0, kWall | kH, 3, 10, 5, 0xE6, 3, kWall | kH}}, 1, 7, kNoMarker},
    {"wall flipped vertically keeps its column", 0, 0, {{0, kWall | kV, 3, 10, 0xFC, 0x1A, 4, kWall | kV}}, 0, 7,
     kNoMarker},
    {"height $A0: no surface in the column", 0, 0, {{6, kNoFloor, 5, 15, 0xA0, 0x15, 0, kNoFloor}}, 0, 7,
     kNoMarker},
    {"height 0: inside at every depth", 0, 0, {{0, kFlat, 0, 0, 1, 0x10, 0, kFlat}}, 1, 7, kNoMarker},
    {"a penetration of -129 wraps to inside", 0, 0, {{0, kDeep, 0, 0, 0x7F, 0x10, 0, kDeep}}, 1, 7, kNoMarker},
    {"shapeless points take the slope with the last flip before them", 0, 0,
     {{9, 0, 0, 0, 0xA0, 0x10, kLeave, 0}, {5, kFloor | kH, 0, 15, 8, 0xE1, 0, kFloor | kH},
      {0, 0, 0, 0, 0xA0, 0xF0, kLeave, 0}},
     1, 7, kNoMarker},
    {"effects on: the lowest class of the ten", 0x0046, 0x0C00,
     {{4, 0x0800 | kFloor, 3, 2, 0xFB, 0x13, 0, 0x0800 | kFloor}, {0, 0x0C00, 0, 0, 0xA0, 0x13, kLeave, 0}}, 0, 2,
     0x0C00},
    {"effects off: the class stays 7", 0, 0x0C00, {{4, 0x0800 | kFloor, 3, 2, 0xFB, 0x13, 0, 0x0800 | kFloor}},
     0, 7, 0x0C00},
};

class ProbeTest : public TrackContactTest {
 protected:
  void prepare(const ProbeRow& r) {
    driver_state();
    lay_map(128, false);
    put16(kGrid, 1);
    put16(RiderWorkX, 0);
    put16(RiderWorkY, 0);
    put16(0x12C7, r.fx);
    put16(0x0202, 0);
    put16(RiderMarkerWord, kNoMarker);
    for (unsigned s = 0; s < 16; s++) {
      for (unsigned v = 0; v < 16; v++) {
        wram(kHeights + 32 * s + 2 * v) = height_of(s);
        wram(kHeights + 32 * s + 2 * v + 1) = uint8_t(0x10 + v);
      }
      wram(kAttributes + s) = s == 6 ? 0x01 : 0x00;
    }
    std::array<std::array<uint8_t, 2>, 10> p{};
    for (unsigned n = 0; n < 10; n++) {
      wram(ProbeOrientation + 2 * n) = kUntouched;
      uint16_t w = r.rest;
      uint8_t px = 0, py = 0;
      for (const ProbePoint& q : r.points)
        if (q.n == n) w = q.word, px = q.px, py = q.py;
      put16(kMetatiles + 32 + 2 * n, w);
      p[n] = {uint8_t(16 * (n % 4) + px), uint8_t(16 * (n / 4) + py)};
    }
    points(p);
  }
};

TEST_F(ProbeTest, PointFixturesGiveContactsOrientationsAndSurfaces) {
  for (const ProbeRow& r : kProbeRows) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r);
    ASSERT_EQ(run(row_call(kCyk_ProbeCollision)).result, 0u);
    for (unsigned n = 0; n < 10; n++) {
      SCOPED_TRACE(testing::Message() << "point " << n);
      const ProbePoint* q = nullptr;
      for (const ProbePoint& x : r.points)
        if (x.n == n) q = &x;
      if (!q) {
        if (r.rest == 0) {
          EXPECT_EQ(wram(ProbeContacts + 2 * n), 0xA0);
          EXPECT_EQ(word(ProbeSurfaces + 2 * n), 0);
          EXPECT_EQ(wram(ProbeOrientation + 2 * n), kUntouched);
        }
        continue;
      }
      EXPECT_EQ(wram(ProbeContacts + 2 * n), q->contact);
      EXPECT_EQ(wram(ProbeContacts + 2 * n + 1), q->slope);
      EXPECT_EQ(wram(ProbeOrientation + 2 * n), q->orientation == kLeave ? kUntouched : q->orientation);
      EXPECT_EQ(word(ProbeSurfaces + 2 * n), q->surface);
    }
    EXPECT_EQ(word(ProbeContactFlag), r.flag);
    EXPECT_EQ(word(SurfaceFxClass), r.lowest_class);
    EXPECT_EQ(word(RiderMarkerWord), r.marker);
    EXPECT_EQ(word(0x02A6), 0);
    EXPECT_EQ(cpu().Y, 0xFFFE);
    EXPECT_EQ(cpu().P & 0x30, 0x20);
    EXPECT_TRUE(alike(row_call(kCyk_ProbeCollision), [&] { prepare(r); }));
  }
}

// ---------------------------------------------------------------- [SECTION] every row, yields

TEST_F(ProbeTest, EveryRowAlikeAndResumedFromEachBlock) {
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_TrackContact), {"Cyk_FetchMapCells", "Cyk_ProbeCollision"}),
                             {.prepare = [&](const RowRun&) { prepare(kProbeRows[12]); }});
  for (const auto& [row, places] : at) EXPECT_GT(places.yields, 10u) << row;
}

}  // namespace
