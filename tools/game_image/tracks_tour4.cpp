// The fourth tour's courses of their own (tracks 15, 18 and 19): flat
// ground with the plain course's lines, and markers that steer the
// computer rider - words with no shape where the ground gives way by a
// sub-block (a rider whose contact is the one point under it drops into
// the marker's sub-block, reads the word into its gauge and rides on a
// sub-block lower). A marker's class (bits 10-12) is a checkpoint of the
// progress ring 1, 2, 3; its hint bits tell the computer rider what to do
// until the next marker: bit 13 a jump zone (B held, the take-off and the
// stunt buttons by its level), bit 14 steer left, bit 15 leave the
// steering as it is.
//
//   track 15  a time race: a jump zone, then a marker that turns the
//             computer rider back onto a slope that turns it about again,
//             so that it goes to and fro there and rider 1 alone reaches
//             the line
//   track 18  a time race on a clock that counts up (the header's 0:00),
//             one lap well over a minute long, with jump zones, a stretch
//             that leaves the steering as it is and, near the line, a
//             slope that turns the computer rider about once
//   track 19  a lap race: jump zones over the first checkpoints, in which
//             the computer rider falls behind on the progress count, then
//             plain ones; it crosses the line after rider 1
//
// The tiles are the shared tile set's (kTrackTileSet: blank, ground, the
// line, the effect tiles), then the two of kTour4TileSet: slopes of the
// slope effect (code 6), 28 (124ths of a turn) rising and falling to the
// right - flat ground to ride on, whose slope turns the computer rider
// about while it steers up or down such a slope.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

namespace {

constexpr uint32_t kMapWidth = 1024, kMapHeight = 16;
constexpr uint32_t kGridAt = 0x000F, kMetatilesAt = 0x800F;
constexpr uint32_t kSubColumns = 4 * kMapWidth, kSubRows = 4 * kMapHeight;
constexpr uint32_t kGroundSubRow = 12;  // the ground's top at Y = 192
constexpr uint8_t kStartX = 8, kStartY = 8;  // in 16s: column 2, row 2 of cells

constexpr uint32_t kGroundTile = 1, kLineTile = 2;
constexpr uint32_t kSharedTiles = 16;  // the shared tile set's count, so the tiles of
                                       // kTour4TileSet start at 16
constexpr int8_t kSteepSlopes[kTour4TileCount] = {-28, 28};  // negative rising to the right
constexpr uint8_t kSlopeEffect = 6;
constexpr uint16_t surface(uint32_t t, uint16_t line_class = 0) {
  return uint16_t((t / 4) << 4 | (t % 4) << 1 | line_class << 10);
}

enum Hint : uint16_t { kPlain = 0, kJumpZone = 0x2000, kSteerLeft = 0x4000, kFree = 0x8000 };

struct Marker {
  uint32_t column;
  uint16_t hints;
  int8_t ground_slope = 0;  // the ground under it: flat, or one of kSteepSlopes
  uint32_t slope_columns = 1;  // how far the slope runs from the marker on
};

struct Tour4Course {
  uint8_t minutes, seconds;  // the clock's start; 0:00 counts up
  uint32_t lap_columns;      // from one lap line to the next
  std::vector<Marker> markers;
};

// The markers' classes go round the progress ring 1, 2, 3 in the order of
// the course.
Tour4Course course_of(uint32_t track) {
  switch (track) {
    case 15:
      // The last marker before the line turns the computer rider back
      // onto a slope falling to the right, which turns it about again: it
      // goes to and fro there, rider 1 alone reaches the line.
      return {1, 0, 16, {{5, kJumpZone}, {15, kPlain}, {17, kSteerLeft, 28}}};
    case 18:
      // Near the line a slope rising to the right turns the computer rider
      // about whenever it comes back to it: rider 1 alone reaches the line.
      return {0, 0, 880, {{6, kPlain}, {40, kJumpZone}, {60, kPlain}, {200, kFree}, {240, kPlain}, {500, kJumpZone},
                          {520, kPlain}, {860, kPlain, -28, 4}}};
    default:
      // The first jump zone starts on a slope falling to the right, which
      // the computer rider rides down on its way (only steering up a slope
      // turns it about).
      return {1, 0, 16, {{6, kJumpZone, 28}, {9, kJumpZone}, {12, kJumpZone}, {15, kJumpZone}, {18, kPlain},
                         {22, kPlain}, {25, kPlain}, {28, kPlain}, {31, kPlain}, {34, kPlain}}};
  }
}

class Tour4Map {
 public:
  explicit Tour4Map(uint32_t track) : course_(course_of(track)), words_(kSubColumns * kSubRows, 0) {
    uint32_t depth = 0, next = 0, ring = 0;
    int8_t slope = 0;
    uint32_t slope_end = 0;
    const uint32_t lap = course_.lap_columns;
    for (uint32_t column = 0; column < kMapWidth; column++) {
      const bool marker = next < course_.markers.size() && course_.markers[next].column == column;
      if (marker && course_.markers[next].ground_slope) {
        slope = course_.markers[next].ground_slope;
        slope_end = column + course_.markers[next].slope_columns;
      }
      if (column >= slope_end) slope = 0;
      // The lap line every lap, checkpoints 1-3 at its quarters (at
      // columns 7, 10 and 13 of a 16-column lap), through every row.
      uint16_t line = 0;
      bool is_line = false;
      if (column >= 4) {
        const uint32_t in_lap = (column - 4) % lap;
        const uint32_t quarter = lap == 16 ? 3 : lap / 4;
        if (in_lap % quarter == 0 && in_lap / quarter <= 3) {
          is_line = true;
          line = surface(kLineTile, uint16_t(in_lap / quarter));
        }
      }
      for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++) {
        if (is_line) {
          for (uint32_t sy = kGroundSubRow; sy < kSubRows; sy++) at(sx, sy) = line;
          continue;
        }
        const uint32_t top = kGroundSubRow + depth + (marker ? 1 : 0);
        for (uint32_t sy = top; sy < kSubRows; sy++) at(sx, sy) = surface(kGroundTile);
        if (slope) at(sx, top) = surface(kSharedTiles + (slope < 0 ? 0 : 1));
        if (marker) at(sx, top - 1) = uint16_t(uint16_t(1 + ring % 3) << 10 | course_.markers[next].hints);
      }
      if (marker) {
        depth++;
        ring++;
        next++;
      }
    }
  }

  std::vector<uint8_t> map() const {
    std::vector<uint16_t> grid(kMapWidth * kMapHeight);
    std::vector<Metatile> metatiles;
    std::map<Metatile, uint16_t> known;
    for (uint32_t row = 0; row < kMapHeight; row++)
      for (uint32_t column = 0; column < kMapWidth; column++) {
        Metatile m;
        for (uint32_t i = 0; i < 16; i++) m[i] = words_[(4 * row + i / 4) * kSubColumns + 4 * column + i % 4];
        auto it = known.find(m);
        if (it == known.end()) {
          it = known.emplace(m, uint16_t(metatiles.size())).first;
          metatiles.push_back(m);
        }
        grid[row * kMapWidth + column] = it->second;
      }
    const uint32_t list_at = kMetatilesAt + 32 * uint32_t(metatiles.size());
    std::vector<uint8_t> v(list_at + 3, 0x00);
    v[0x01] = course_.minutes;
    v[0x02] = course_.seconds;
    v[0x03] = kStartX;  // rider 1: X, Y in 16s
    v[0x05] = kStartY;
    v[0x07] = kStartX;  // rider 2
    v[0x09] = kStartY;
    put_word(v, 0x0B, uint16_t(list_at));
    v[0x0D] = 0;  // 1024 x 16 cells
    for (uint32_t i = 0; i < grid.size(); i++) put_word(v, kGridAt + 2 * i, grid[i]);
    for (uint32_t m = 0; m < metatiles.size(); m++)
      for (uint32_t i = 0; i < 16; i++) put_word(v, kMetatilesAt + 32 * m + 2 * i, metatiles[m][i]);
    v[list_at] = kTrackTileSet;
    v[list_at + 1] = kTour4TileSet;
    v[list_at + 2] = 0xFF;
    return v;
  }

 private:
  using Metatile = std::array<uint16_t, 16>;  // sub-block words, row by row (4 x 4)
  uint16_t& at(uint32_t sx, uint32_t sy) { return words_[sy * kSubColumns + sx]; }
  static void put_word(std::vector<uint8_t>& v, uint32_t at, uint16_t w) {
    v[at] = uint8_t(w);
    v[at + 1] = uint8_t(w >> 8);
  }

  Tour4Course course_;
  std::vector<uint16_t> words_;
};

}  // namespace

bool tour4_track(uint32_t track) { return track == 15 || track == 18 || track == 19; }

std::vector<uint8_t> tour4_track_map(uint32_t track) { return Tour4Map(track).map(); }

std::vector<uint8_t> tour4_tile_set() {
  // 128 bytes a 16x16 tile: diagonal stripes of colour 1.
  std::vector<uint8_t> v(128 * kTour4TileCount, 0x00);
  for (uint32_t t = 0; t < kTour4TileCount; t++)
    for (uint32_t row = 0; row < 16; row++) v[128 * t + 2 * row] = uint8_t(0x81 >> (row % 8) | (t ? 0x18 : 0x42));
  return v;
}

void lay_tour4_tracks(DataContext& d) {
  Image& im = d.image;
  // The computer rider's margin base on these tracks (used from its level
  // 2 on, 32 or 64 more by the level).
  const struct {
    uint32_t track;
    uint8_t margin;
  } margins[] = {{15, 0x10}, {18, 0x08}, {19, 0x18}};
  for (const auto& m : margins) im.put8(TrackRivalTable + m.track, m.margin, "the computer rider's margins");
  const char* owner = "the fourth tour's tile set's collision data";
  const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * kTour4TileSet;
  const uint32_t data = (TrackBlockCollisionPtrs & 0xFF0000) | (TrackBlockCollisionOrigin + 32 * kTour4FirstTile);
  im.put16(ptr, uint16_t(data), owner);
  im.put8(ptr + 2, uint8_t(data >> 16), owner);
  for (uint32_t t = 0; t < kTour4TileCount; t++) {
    for (uint32_t column = 0; column < 16; column++) {
      im.put8(data + 32 * t + 2 * column, 0x01, owner);  // flat, at the top
      im.put8(data + 32 * t + 2 * column + 1, uint8_t(kSteepSlopes[t]), owner);
    }
    im.put8(TrackBlockAttrTable + kTour4FirstTile + t, kSlopeEffect, "the fourth tour's tile set's attributes");
  }
}

}  // namespace game_image
