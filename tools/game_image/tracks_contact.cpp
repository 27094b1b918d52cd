// The third tour's courses (tracks 10-14) and the first effect track's
// (track 40), with the tables the effect tracks read.
//
// The third tour: the plain course's lines, cliff and effect cells, with
// shaped ground between the lines - valleys of three steepnesses, a drop, a
// drop over a slope of 28 and one of 31, cells of class 7 and markers of
// classes 1-6 where the ground gives way, ground whose words go through the
// surface remap, a roof over the ground, a half step - so that the
// collision probe meets every kind of surface a rider rides over. A rider's
// contact is the one point under it (the pose records are empty), so it
// goes down a sub-block wherever the ground gives way and never climbs out
// of one: each shape sits at the sub-block row the rider reaches it in and
// leaves it there or one lower, and the lines run through every row.
//
// The map (size code 0: 1024 x 16 cells of 64 x 64 units, each 4 x 4
// sub-blocks of 16 x 16): ground from row 3 (top at Y = 192), the lap line
// and checkpoints 1-3 at columns 4, 7, 10 and 13 + 16 n as on the plain
// course, the cliff at column 48 down to row 14 (its face a wall) and behind
// it the effect cells. The pairs of cells at columns 5, 8, 11 and 14 + 16 n
// up to the cliff hold the shapes in turn, the order turned by the track.
//
// The effect track: three markers, checkpoints 1, 2 and 3, and no second
// line, so that one rider can lead the other by two checkpoints and the
// race runs until the pause menu ends it.
//
// The tile set (race-window set kContactTileSet; its collision data from
// $17:A0A4 + 32 kContactFirstTile, its attribute bytes from
// TrackBlockAttrTable + kContactFirstTile): each tile a height and a slope
// per column, the slope in 124ths of a turn (31 upright; negative rising to
// the right), and an attribute byte (bit 0 a wall, bits 1-7 the effect
// code).
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

namespace {

constexpr uint32_t kMapWidth = 1024, kMapHeight = 16;
constexpr uint32_t kGridAt = 0x000F, kMetatilesAt = 0x800F;
constexpr uint32_t kGroundRow = 3, kCliffColumn = 48, kLowGroundRow = 14;
constexpr uint32_t kLinePeriod = 16;
constexpr uint8_t kStartX = 8, kStartY = 8;  // in 16s
constexpr uint8_t kLapLineEffect = 20;
constexpr uint8_t kNoSurface = 0xA0;

// The plain course's effect cells behind the cliff (tracks.cpp).
constexpr uint8_t kEffects[] = {18, 22, 8, 6, 12, 14, 16, 28, 2, 24, 26, 10, 4};
constexpr uint32_t kEffectCount = sizeof kEffects, kEffectColumn = 72, kEffectSpacing = 8;

struct TileShape {
  std::array<uint8_t, 16> height{};  // per column: the first row inside (1-16), or kNoSurface
  std::array<int8_t, 16> slope{};
  uint8_t attribute = 0;
};

// Heights running from `from` at column 0 to `to` at column 15 (rows 1-16),
// with the slope of that rise.
TileShape ramp(double from, double to) {
  TileShape t;
  const double angle = std::atan2(from - to, 15.0) * 62.0 / 3.14159265358979;
  for (uint32_t c = 0; c < 16; c++) {
    const double h = from + (to - from) * c / 15.0;
    t.height[c] = uint8_t(std::lround(h < 1 ? 1 : h > 16 ? 16 : h));
    t.slope[c] = int8_t(-std::lround(angle));
  }
  return t;
}
TileShape flat(uint8_t height = 1, uint8_t attribute = 0) {
  TileShape t;
  t.height.fill(height);
  t.attribute = attribute;
  return t;
}

// The tiles, by index (the shape number of the surface word).
enum Tile : uint8_t {
  kBlank,
  kGround,
  kLine,
  kFallGentle,          // four tiles falling a row each (a valley stays in its sub-block)
  kFallMedium = kFallGentle + 4,  // two tiles falling two rows each
  kFallSteep = kFallMedium + 2,   // one tile falling four rows
  kBottom,              // ground from row 5: a valley's floor
  kHalf,                // ground from row 9
  kFace,                // flat, a slope of 28
  kSheer,               // a slope of 31 for its first columns, then nothing
  kWall,                // a wall across the tile
  kGroundAlt,           // flat ground under another shape number
  kFirstEffect,
};
constexpr uint32_t kTileCount = kFirstEffect + kEffectCount;

std::vector<TileShape> tile_shapes() {
  std::vector<TileShape> v(kTileCount);
  v[kBlank].height.fill(kNoSurface);
  v[kGround] = flat();
  v[kLine] = flat(1, kLapLineEffect);
  for (uint32_t k = 0; k < 4; k++) v[kFallGentle + k] = ramp(1 + 1.0 * k, 1.9 + 1.0 * k);
  for (uint32_t k = 0; k < 2; k++) v[kFallMedium + k] = ramp(1 + 2.0 * k, 2.9 + 2.0 * k);
  v[kFallSteep] = ramp(1, 5);
  v[kBottom] = flat(5);
  v[kHalf] = flat(9);
  v[kFace] = flat();
  v[kFace].slope.fill(28);
  v[kSheer].height.fill(kNoSurface);
  for (uint32_t c = 0; c < 4; c++) v[kSheer].height[c] = 1;
  v[kSheer].slope.fill(31);
  v[kWall] = flat(1, 1);
  v[kGroundAlt] = flat();
  for (uint32_t e = 0; e < kEffectCount; e++) v[kFirstEffect + e] = flat(1, kEffects[e]);
  return v;
}

// A surface word: the tile's shape index (4 x bits 4-9 + bits 1-3), the
// class in bits 10-12, the flips in bits 14 (horizontal) and 15 (vertical),
// bit 0 the remap.
constexpr uint16_t kHFlip = 0x4000, kVFlip = 0x8000, kRemap = 0x0001;
constexpr uint16_t surface(uint32_t t, uint16_t flags = 0, uint16_t line_class = 0) {
  return uint16_t((t / 4) << 4 | (t % 4) << 1 | line_class << 10 | flags);
}
// A word with no shape: a marker of class 1-6, or class 7.
constexpr uint16_t unshaped(uint16_t line_class) { return uint16_t(line_class << 10); }
constexpr uint16_t mirrored(uint16_t w) { return (w & 0x03FE) ? uint16_t(w ^ kHFlip) : w; }

// The shapes between the lines, each over two cells (eight sub-block
// columns) at the sub-block row the rider rides in: a rider whose contact
// is the one point under it goes down a sub-block where the ground gives
// way, and never up one, so a shape ends at its own row or one lower.
enum Shape : uint8_t {
  kGentleValley,
  kDrop,
  kMediumValley,
  kFaceDrop,
  kSteepValley,
  kMarkers,
  kRemapped,
  kTunnel,
  kHalfStep,
  kShapeCount,
};

constexpr uint32_t kSubColumns = 4 * kMapWidth, kSubRows = 4 * kMapHeight;
constexpr uint32_t kGroundSubRow = 4 * kGroundRow;

// The first column of each pair in a line period.
constexpr uint32_t kPairColumns[] = {5, 8, 11, 14};

class Course {
 public:
  explicit Course(uint32_t track) : track_(track), words_(kSubColumns * kSubRows, 0) {
    uint32_t depth = 0, slot = 0;  // the rider's sub-block row below the ground's top
    for (uint32_t column = 0; column < kCliffColumn; column++) {
      const uint32_t in_period = column % kLinePeriod;
      bool pair = column >= 4;
      if (pair) {
        pair = false;
        for (uint32_t c : kPairColumns) pair |= in_period == c;
      }
      if (pair && column + 1 < kCliffColumn) {
        depth += lay_shape(Shape((slot++ + 5 * (track_ - kContactFirstTrack)) % kShapeCount), 4 * column,
                           kGroundSubRow + depth);
        column++;
        continue;
      }
      const bool line = in_period == 4 || in_period == 7 || in_period == 10 || in_period == 13;
      // A line runs through every row of the ground, whatever row the
      // rider came down to.
      const uint16_t w = line ? surface(kLine, 0, uint16_t((in_period - 4) / 3)) : surface(kGround);
      for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++)
        for (uint32_t sy = line ? kGroundSubRow : kGroundSubRow + depth; sy < kSubRows; sy++)
          at(sx, sy) = line || sy == kGroundSubRow + depth ? w : surface(kGround);
    }
    // The cliff, its face a wall that turns a falling rider away from it,
    // the low ground and its effect cells.
    for (uint32_t sy = kGroundSubRow + depth; sy < 4 * kLowGroundRow; sy++)
      at(4 * kCliffColumn, sy) = surface(kWall, kHFlip);
    for (uint32_t column = kCliffColumn; column < kMapWidth; column++) {
      const uint32_t n = (column - kEffectColumn) / kEffectSpacing;
      const bool effect =
          column >= kEffectColumn && (column - kEffectColumn) % kEffectSpacing == 0 && n < kEffectCount;
      for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++) {
        fill(sx, 4 * kLowGroundRow, surface(kGround));
        if (effect)
          for (uint32_t sy = 4 * kLowGroundRow; sy < 4 * kLowGroundRow + 4; sy++) at(sx, sy) = surface(kFirstEffect + n);
      }
    }
  }

  // The effect track's course: the lap line at column 4, then markers of
  // classes 1, 2 and 3 at columns 8, 12 and 16, each where the ground gives
  // way by a sub-block, and flat ground on: a rider over all three is two
  // checkpoints ahead of one behind the first. No second line: the clock
  // or the pause menu ends the race.
  struct Effects {};
  Course(uint32_t track, Effects) : track_(track), minutes_(9), words_(kSubColumns * kSubRows, 0) {
    uint32_t depth = 0;
    for (uint32_t column = 0; column < kMapWidth; column++) {
      const bool marker = column == 8 || column == 12 || column == 16;
      for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++) {
        fill(sx, kGroundSubRow + depth + (marker ? 1 : 0), column == 4 ? surface(kLine) : surface(kGround));
        if (marker) at(sx, kGroundSubRow + depth) = unshaped(uint16_t(column / 4 - 1));
      }
      if (marker) depth++;
    }
  }

  std::vector<uint8_t> map() {
    std::vector<uint16_t> grid(kMapWidth * kMapHeight);
    std::vector<Metatile> metatiles;
    std::map<Metatile, uint16_t> known;
    for (uint32_t row = 0; row < kMapHeight; row++)
      for (uint32_t column = 0; column < kMapWidth; column++) {
        Metatile m;
        for (uint32_t i = 0; i < 16; i++) m[i] = at(4 * column + i % 4, 4 * row + i / 4);
        auto it = known.find(m);
        if (it == known.end()) {
          it = known.emplace(m, uint16_t(metatiles.size())).first;
          metatiles.push_back(m);
        }
        grid[row * kMapWidth + column] = it->second;
      }
    const uint32_t list_at = kMetatilesAt + 32 * uint32_t(metatiles.size());
    std::vector<uint8_t> v(list_at + 2, 0x00);
    const bool stunt_track = track_ % 5 == 2;
    v[0x01] = stunt_track ? 0 : minutes_;
    v[0x02] = stunt_track ? 25 : 0;
    v[0x03] = uint8_t(kStartX + track_ % 4);
    v[0x05] = kStartY;
    v[0x07] = uint8_t(kStartX + track_ % 4);
    v[0x09] = kStartY;
    put_word(v, 0x0B, uint16_t(list_at));
    v[0x0D] = 0;
    for (uint32_t i = 0; i < grid.size(); i++) put_word(v, kGridAt + 2 * i, grid[i]);
    for (uint32_t m = 0; m < metatiles.size(); m++)
      for (uint32_t i = 0; i < 16; i++) put_word(v, kMetatilesAt + 32 * m + 2 * i, metatiles[m][i]);
    v[list_at] = kContactTileSet;
    v[list_at + 1] = 0xFF;
    return v;
  }

 private:
  using Metatile = std::array<uint16_t, 16>;  // sub-block words, row by row (4 x 4)

  uint16_t& at(uint32_t sx, uint32_t sy) { return words_[sy * kSubColumns + sx]; }
  // Ground from sub-block row `top` down, its top word `w`.
  void fill(uint32_t sx, uint32_t top, uint16_t w) {
    for (uint32_t sy = top; sy < kSubRows; sy++) at(sx, sy) = sy == top ? w : surface(kGround);
  }
  // A valley of n tiles down, the floor, n tiles back up (the mirror).
  void valley(uint32_t sx, uint32_t sy, uint32_t first_tile, uint32_t n) {
    for (uint32_t i = 0; i < 8; i++) {
      const uint16_t w = i < n ? surface(first_tile + i)
                         : i >= 8 - n ? mirrored(surface(first_tile + 7 - i))
                                      : surface(kBottom);
      fill(sx + i, sy, w);
    }
  }
  // The shape at sub-block column sx, the rider's row sy; returns how many
  // rows lower the rider leaves it.
  uint32_t lay_shape(Shape shape, uint32_t sx, uint32_t sy) {
    switch (shape) {
      case kGentleValley:
        valley(sx, sy, kFallGentle, 4);
        return 0;
      case kMediumValley:
        valley(sx, sy, kFallMedium, 2);
        return 0;
      case kSteepValley:
        valley(sx, sy, kFallSteep, 1);
        return 0;
      case kDrop:
        for (uint32_t i = 0; i < 8; i++) fill(sx + i, sy + 1, i == 7 ? surface(kGround, kHFlip | kVFlip) : surface(kGround));
        return 1;
      case kFaceDrop:
        fill(sx, sy, surface(kFace));
        fill(sx + 1, sy, surface(kFace, kHFlip));
        at(sx + 2, sy) = surface(kSheer);
        fill(sx + 2, sy + 1, surface(kGround));
        for (uint32_t i = 3; i < 8; i++) fill(sx + i, sy + 1, surface(kGround));
        return 1;
      case kMarkers:
        // Words without shape where the rider falls: class 7 first, then
        // markers of classes 1-6.
        for (uint32_t i = 0; i < 8; i++) {
          fill(sx + i, sy + 1, surface(kGround));
          at(sx + i, sy) = unshaped(i < 2 ? 7 : uint16_t(i - 1));
        }
        return 1;
      case kRemapped: {
        // Words that go through the surface remap, of tiles whose shape
        // numbers give it different indexes.
        const uint8_t remapped[] = {kGround, kHalf, kBottom, kGroundAlt, kGround, kHalf, kGroundAlt, kGround};
        for (uint32_t i = 0; i < 8; i++) fill(sx + i, sy, uint16_t(surface(remapped[i]) | kRemap));
        return 0;
      }
      case kTunnel:
        // A roof two sub-blocks over the ground (the upper half of the
        // block above it solid), mirrored in its second cell.
        for (uint32_t i = 0; i < 8; i++) {
          fill(sx + i, sy, surface(kGround));
          if (sy >= 2) at(sx + i, sy - 2) = surface(kHalf, i < 4 ? kVFlip : kVFlip | kHFlip);
        }
        return 0;
      case kHalfStep:
        for (uint32_t i = 0; i < 8; i++) fill(sx + i, sy, surface(i < 4 ? kHalf : kGround));
        return 0;
      default:
        for (uint32_t i = 0; i < 8; i++) fill(sx + i, sy, surface(kGround));
        return 0;
    }
  }
  static void put_word(std::vector<uint8_t>& v, uint32_t at, uint16_t w) {
    v[at] = uint8_t(w);
    v[at + 1] = uint8_t(w >> 8);
  }

  uint32_t track_;
  uint8_t minutes_ = 1;  // the clock's
  std::vector<uint16_t> words_;  // every sub-block's word, row by row
};

}  // namespace

std::vector<uint8_t> contact_track_map(uint32_t track) { return Course(track).map(); }
std::vector<uint8_t> effect_track_map(uint32_t track) { return Course(track, Course::Effects{}).map(); }

std::vector<uint8_t> contact_tile_set() {
  // 128 bytes a 16x16 tile: every shaped tile a frame of colour 3 round a
  // checkerboard, the blank tile colour 0.
  std::vector<uint8_t> v(128 * kTileCount, 0x00);
  for (uint32_t t = 1; t < kTileCount; t++)
    for (uint32_t i = 0; i < 128; i += 2) {
      const bool edge = (i % 32) == 0 || (i % 32) == 30;
      v[128 * t + i] = edge ? 0xFF : uint8_t(0x81 | (0x55 << (t % 2)));
      v[128 * t + i + 1] = edge ? 0xFF : 0x81;
    }
  return v;
}

void lay_contact_tracks(DataContext& d) {
  Image& im = d.image;
  const char* owner = "the contact tile set's collision data";
  const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * kContactTileSet;
  const uint32_t data = (TrackBlockCollisionPtrs & 0xFF0000) | (TrackBlockCollisionOrigin + 32 * kContactFirstTile);
  im.put16(ptr, uint16_t(data), owner);
  im.put8(ptr + 2, uint8_t(data >> 16), owner);
  const std::vector<TileShape> tiles = tile_shapes();
  for (uint32_t t = 0; t < tiles.size(); t++) {
    for (uint32_t column = 0; column < 16; column++) {
      im.put8(data + 32 * t + 2 * column, tiles[t].height[column], owner);
      im.put8(data + 32 * t + 2 * column + 1, uint8_t(tiles[t].slope[column]), owner);
    }
    im.put8(TrackBlockAttrTable + kContactFirstTile + t, tiles[t].attribute, "the contact tile set's attributes");
  }
  // The backdrop fade's targets by the lowest surface class met (the
  // plain course's ground is class 0, its lines 1-3), and the effects'
  // flicker: on two frames of four.
  const uint8_t targets[] = {20, 4, 12, 28, 8, 16, 24};
  for (uint32_t i = 0; i < sizeof targets; i++) im.put8(BackdropFadeTargets + i, targets[i], "the backdrop fade's targets");
  for (uint32_t i = 0; i < 60; i++) im.put8(FxFlickerPattern + i, i % 4 < 2 ? 1 : 0, "the effects' flicker");
  // The checkpoints' neighbours, by the last checkpoint (its class x 2):
  // classes 1, 2 and 3 in a ring, one and two ahead and back; every other
  // class off the course.
  const uint32_t lists[] = {CheckpointAhead1, CheckpointAhead2, CheckpointBack1, CheckpointBack2, CheckpointFifth};
  const int steps[] = {1, 2, -1, -2, 0};
  for (uint32_t l = 0; l < 5; l++)
    for (uint32_t last = 0; last < 8; last++) {
      uint16_t w = 0xFFFF;
      if (last >= 1 && last <= 3 && steps[l] != 0) w = uint16_t(2 * (1 + (last - 1 + 3 + steps[l]) % 3));
      im.put16(lists[l] + 2 * last, w, "the checkpoints' neighbours");
    }
}

}  // namespace game_image
