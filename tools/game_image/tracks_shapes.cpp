// The sixth tour's last four courses (tracks 26-29): maps of the other size
// codes, markers of the rider's progress, a long fall and steep and tilted
// ground, on a tile set of their own (race-window set kShapeTileSet).
//
// A size code c (4 ... 128) makes the map 4 c cells wide and 16384 / 4 c
// high; the grid keeps its 16384 cells (a rider rides up to the map's side
// edges, not round them, so every ride stays inside the width). Every course starts both riders over column 2,
// row 2 and has one lap line, at column 4, that starts the race; no second
// line, so a race there goes on until the script gives it up or the clock
// ends it.
//
//   track 26  code 128 (512 x 32): flat ground with markers, each where the
//             ground gives way by a sub-block: class 1 mirrored at column 8
//             (a rider's direction run counts riding right), then from
//             column 100 classes 3, 4, 3, 3 with the top bit and 3: room
//             to ride right past them and back again on plain markers
//   track 27  code 16 (64 x 256): a ledge three rows thick over columns
//             0-7 and, far below it, a floor across the whole map: a rider
//             riding back off the ledge falls for some 600 frames
//   track 28  code 64 (256 x 64): a ledge over columns 0-5, a band of
//             markers of class 1, mirrored, below it and a floor under that
//   track 29  code 4 (16 x 1024): a ledge and a floor of slopes, two
//             cells each of 31, -10, -31 and 10
//
// The tile set: blank, ground, the lap line, the steep and the tilted tiles
// (each flat at the top of its sub-block, with a slope of 31, -31, 10 or -10
// in every column).
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

namespace {

constexpr uint32_t kGridAt = 0x000F, kMetatilesAt = 0x800F;
constexpr uint32_t kGridCells = 16384;
constexpr uint8_t kLapLineEffect = 20;
constexpr uint8_t kNoSurface = 0xA0;
constexpr uint32_t kLapLineColumn = 4;
constexpr uint32_t kDeepFloorRow = 160;    // track 27's floor
constexpr uint32_t kNarrowFloorRow = 40;   // track 28's
constexpr uint32_t kMarkerBandRow = 20;    // track 28's markers, two rows
constexpr uint32_t kSlopeFloorRow = 40;    // track 29's

enum Tile : uint8_t { kBlank, kGround, kLine, kSteep, kSteepBack, kTilt, kTiltBack, kTileCount };

constexpr uint16_t kHFlip = 0x4000, kVFlip = 0x8000;
constexpr uint16_t surface(uint32_t t, uint16_t flags = 0) {
  return uint16_t((t / 4) << 4 | (t % 4) << 1 | flags);
}
// A word with no shape: a marker of class 1-6 (the rider's progress word
// takes it whole, flips and all).
constexpr uint16_t marker(uint16_t line_class, uint16_t flags = 0) { return uint16_t(line_class << 10 | flags); }

constexpr uint32_t kGroundSubRow = 12;  // the ground's top, row 3 of cells
// Track 26's markers riding right: class 1 mirrored (the rider's
// direction run counts riding right), 3 (two ahead), 4 (on no list), 3
// again (the same), 3 with the top bit (the run stops) and 3 plain.
struct ProgressMarker {
  uint32_t column;
  uint16_t word;
};
constexpr ProgressMarker kProgressMarkers[] = {{8, marker(1, kHFlip)}, {100, marker(3)},         {102, marker(4)},
                                               {104, marker(3)},       {106, marker(3, kVFlip)}, {108, marker(3)}};

void put_word(std::vector<uint8_t>& v, uint32_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}

// A course: a surface word per sub-block (16 x 16, four by four to a cell;
// 0 air). The metatiles are the distinct cells.
class Course {
 public:
  explicit Course(uint8_t code)
      : code_(code), width_(4u * code), height_(kGridCells / width_), words_(16 * kGridCells, 0) {}

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint16_t& at(uint32_t sx, uint32_t sy) { return words_[sy * 4 * width_ + sx]; }
  // Ground in the sub-block column sx from sub-block row `top` down (or
  // `rows` rows), its top word `w`.
  void ground(uint32_t sx, uint32_t top, uint16_t w, uint32_t rows = ~0u) {
    for (uint32_t sy = top; sy < 4 * height_ && sy - top < rows; sy++)
      at(sx, sy) = sy == top || w == surface(kLine) ? w : surface(kGround);  // a line through every row
  }
  // The same for a whole column of cells.
  void ground_cells(uint32_t column, uint32_t top, uint16_t w, uint32_t rows = ~0u) {
    for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++) ground(sx, top, w, rows);
  }

  std::vector<uint8_t> map(uint8_t minutes, uint8_t seconds) const {
    using Metatile = std::array<uint16_t, 16>;
    std::map<Metatile, uint16_t> metatile_of;
    std::vector<Metatile> metatiles;
    std::vector<uint16_t> grid(kGridCells);
    for (uint32_t row = 0; row < height_; row++)
      for (uint32_t column = 0; column < width_; column++) {
        Metatile m;
        for (uint32_t i = 0; i < 16; i++) m[i] = words_[(4 * row + i / 4) * 4 * width_ + 4 * column + i % 4];
        auto it = metatile_of.emplace(m, uint16_t(metatiles.size())).first;
        if (it->second == metatiles.size()) metatiles.push_back(m);
        grid[row * width_ + column] = it->second;
      }
    const uint32_t list_at = kMetatilesAt + 32 * uint32_t(metatiles.size());
    std::vector<uint8_t> v(list_at + 2, 0x00);
    v[0x01] = minutes;
    v[0x02] = seconds;
    v[0x03] = 8;  // rider 1: X, Y in 16s
    v[0x05] = 8;
    v[0x07] = 8;  // rider 2
    v[0x09] = 8;
    put_word(v, 0x0B, uint16_t(list_at));
    v[0x0D] = code_;
    for (uint32_t i = 0; i < kGridCells; i++) put_word(v, kGridAt + 2 * i, grid[i]);
    for (uint32_t m = 0; m < metatiles.size(); m++)
      for (uint32_t i = 0; i < 16; i++) put_word(v, kMetatilesAt + 32 * m + 2 * i, metatiles[m][i]);
    v[list_at] = kShapeTileSet;
    v[list_at + 1] = 0xFF;
    return v;
  }

 private:
  uint8_t code_;
  uint32_t width_, height_;
  std::vector<uint16_t> words_;  // row by row
};

uint16_t top_word(uint32_t column, uint16_t otherwise) {
  return column == kLapLineColumn ? surface(kLine) : otherwise;
}

uint8_t size_code_of(uint32_t track) {
  static constexpr uint8_t kCodes[] = {128, 16, 64, 4};
  return kCodes[track - 26];
}

Course course_of(uint32_t track) {
  Course c(size_code_of(track));
  switch (track) {
    case 26: {
      // The markers, each where the ground gives way by a sub-block, the
      // ground behind it that much lower.
      uint32_t depth = 0;
      for (uint32_t column = 0; column < c.width(); column++) {
        uint16_t marker = 0;
        for (const auto& m : kProgressMarkers)
          if (m.column == column) marker = m.word;
        c.ground_cells(column, kGroundSubRow + depth + (marker ? 1 : 0), top_word(column, surface(kGround)));
        if (marker) {
          for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++) c.at(sx, kGroundSubRow + depth) = marker;
          depth++;
        }
      }
      break;
    }
    case 27:
      for (uint32_t column = 0; column < c.width(); column++) {
        if (column < 8) c.ground_cells(column, kGroundSubRow, top_word(column, surface(kGround)), 12);
        c.ground_cells(column, 4 * kDeepFloorRow, surface(kGround));
      }
      break;
    case 28:
      // A band of markers of class 1, mirrored, between the ledge and the
      // floor, two cells deep, that a falling rider cannot pass unmet.
      for (uint32_t column = 0; column < c.width(); column++) {
        if (column < 6) c.ground_cells(column, kGroundSubRow, top_word(column, surface(kGround)), 12);
        for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++)
          for (uint32_t sy = 4 * kMarkerBandRow; sy < 4 * kMarkerBandRow + 8; sy++) c.at(sx, sy) = marker(1, kHFlip);
        c.ground_cells(column, 4 * kNarrowFloorRow, surface(kGround));
      }
      break;
    default: {
      // The floor: eight cells at a time, two each of a slope of 31, -10,
      // -31 and 10.
      static constexpr Tile kFloor[] = {kSteep, kTiltBack, kSteepBack, kTilt};
      for (uint32_t column = 0; column < c.width(); column++) {
        if (column < 8) c.ground_cells(column, kGroundSubRow, top_word(column, surface(kGround)), 12);
        c.ground_cells(column, 4 * kSlopeFloorRow, surface(kFloor[column / 2 % 4]));
      }
      break;
    }
  }
  return c;
}

}  // namespace

bool shape_track(uint32_t track) { return track >= 26 && track <= 29; }

uint8_t shape_track_size_code(uint32_t track) { return size_code_of(track); }

std::vector<uint8_t> shape_track_map(uint32_t track) {
  // Two minutes on the clock; the stunt race (track 27) runs 25 seconds.
  return course_of(track).map(track == 27 ? 0 : 2, track == 27 ? 25 : 0);
}

std::vector<uint8_t> shape_tile_set() {
  // 128 bytes a 16x16 tile: ground stripes of colour 1 and 2, the line
  // colour 3, the steep tiles colour 2 and 3, the blank tile colour 0.
  std::vector<uint8_t> v(128 * kTileCount, 0x00);
  for (uint32_t t = 1; t < kTileCount; t++)
    for (uint32_t i = 0; i < 128; i += 2) {
      v[128 * t + i] = t == kGround ? 0xCC : 0xFF;
      v[128 * t + i + 1] = t == kGround ? 0x33 : t == kLine ? 0xFF : (i & 4) ? 0xFF : 0x00;
    }
  return v;
}

void lay_shape_tracks(DataContext& d) {
  Image& im = d.image;
  const char* owner = "the shaped courses' collision data";
  const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * kShapeTileSet;
  const uint32_t data = (TrackBlockCollisionPtrs & 0xFF0000) | (TrackBlockCollisionOrigin + 32 * kShapeFirstTile);
  im.put16(ptr, uint16_t(data), owner);
  im.put8(ptr + 2, uint8_t(data >> 16), owner);
  for (uint32_t t = 0; t < kTileCount; t++) {
    const int8_t slope = t == kSteep ? 31 : t == kSteepBack ? -31 : t == kTilt ? 10 : t == kTiltBack ? -10 : 0;
    for (uint32_t column = 0; column < 16; column++) {
      im.put8(data + 32 * t + 2 * column, t == kBlank ? kNoSurface : 0x01, owner);
      im.put8(data + 32 * t + 2 * column + 1, uint8_t(slope), owner);
    }
    im.put8(TrackBlockAttrTable + kShapeFirstTile + t, t == kLine ? kLapLineEffect : 0x00,
            "the shaped courses' attributes");
  }
}

}  // namespace game_image
