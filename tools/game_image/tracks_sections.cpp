// The sections courses of the fifth tour's tracks 20, 23 and 24: a stair
// down from the start, each step a marker where the ground gives way, so
// that a rider holding right counts sections one step after another and the
// rider behind is shown the hint arrow its last marker names.
//
// The map keeps the shared course's frame (size code 0: 1024 x 16 cells of
// 64 x 64 units, each 4 x 4 sub-blocks of 16 x 16) and its tile set
// (kTrackTileSet: 0 blank, 1 ground, 2 the line). The riders start in the
// air over column 2 (track 23's rival over column 3) and come down on the
// ground's top at row 3. The lap
// line at column 4 starts the race; from column kFirstMarker on, every
// kMarkerSpacing columns the ground goes a sub-block lower and the sub-block
// row it left holds a marker, a word without shape: its class (bits 10-12)
// one of the checkpoints 1, 3 and 2 in turn, so that with the neighbour
// lists the effect track lays (classes 1-3 in a ring) every marker after
// the first is two ahead of the one before and counts two sections; its
// arrow form (bits 15-14: right, left, up, down) as the track's Layout
// gives it.
// One marker of class 4, which no list names, counts nothing and marks its
// rider off the course until the next marker.
//
// The lines lie between markers, through the ground from the rider's row
// down: checkpoints 1, 2 and 3 each right behind an up-arrow marker (so that
// the rider behind crosses one second, is shown the split time and an up
// arrow at once) and the lap line behind the last marker; the lap race of
// track 24 rides its further laps on the flat ground behind the stair, so
// that the lap numbers reach two digits. A clock of nine minutes.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "tools/game_image/game_data.h"

namespace game_image {

namespace {

constexpr uint32_t kMapWidth = 1024, kMapHeight = 16;
constexpr uint32_t kGridAt = 0x000F, kMetatilesAt = 0x800F;
constexpr uint32_t kSubColumns = 4 * kMapWidth, kSubRows = 4 * kMapHeight;
constexpr uint32_t kGroundSubRow = 12;  // the ground's top at row 3
constexpr uint32_t kLapLineColumn = 4;
constexpr uint32_t kFirstMarker = 8, kMarkerSpacing = 9, kMarkerCount = 44;
constexpr uint32_t kOffCourseMarker = 25;  // the marker of class 4
constexpr uint8_t kStartX = 8, kStartY = 8;  // in 16s: column 2, row 2
constexpr uint32_t kStartColumn = kStartX / 4;

constexpr uint16_t kGroundTile = 1, kLineTile = 2;
constexpr uint16_t surface(uint16_t tile, uint16_t line_class = 0) {
  return uint16_t((tile / 4) << 4 | (tile % 4) << 1 | line_class << 10);
}
constexpr uint16_t marker(uint16_t section, uint16_t form) { return uint16_t(section << 10 | form << 14); }

constexpr uint32_t marker_column(uint32_t n) { return kFirstMarker + kMarkerSpacing * n; }
// The class of marker n: 1, 3, 2 in turn (each two ahead of the one before).
constexpr uint16_t marker_section(uint32_t n) {
  if (n == kOffCourseMarker) return 4;
  constexpr uint16_t order[] = {1, 3, 2};
  return order[n % 3];
}

// The lines of a track: a column and a class (0 the lap line), in the
// order a rider meets them.
struct Line {
  uint32_t column;
  uint16_t line_class;
};

// What tells the tracks apart: the arrow form of marker n, the markers
// whose form is up (checkpoints 1, 2 and 3 lie right behind the first, the
// fifth and the eighth of them), and rider 2's start.
//   track 20  forms right, left, up, down in turn; both riders over column 2
//   track 23  the computer rival's track (it steers left on a marker of
//             the left form and keeps its way on up and down): forms right,
//             up, down in turn, and a left marker under rider 1's start,
//             which rider 1 falls through and the rival, starting a column
//             further on, never meets
//   track 24  the lap race: as track 20, with kSectionsLapCount laps, the
//             first over the stair, the others on the flat ground behind it
struct Layout {
  bool rival;
  uint16_t form(uint32_t n) const {
    constexpr uint16_t rival_forms[] = {0, 2, 3};
    return rival ? rival_forms[n % 3] : uint16_t(n % 4);
  }
  // The n-th marker (from 0) whose form is up.
  uint32_t up_marker(uint32_t n) const { return rival ? 1 + 3 * n : 2 + 4 * n; }
};
Layout layout_of(uint32_t track) { return {track == 23}; }

std::vector<Line> lines_of(uint32_t track) {
  const Layout l = layout_of(track);
  // A line one column behind the n-th up marker.
  const auto behind = [&](uint32_t n) { return marker_column(l.up_marker(n)) + 1; };
  const uint32_t end = marker_column(kMarkerCount - 1) + 3;
  std::vector<Line> lines = {{kLapLineColumn, 0}, {behind(0), 1}, {behind(4), 2}, {behind(7), 3}, {end, 0}};
  // The lap race's further laps on the flat ground behind the stair, a
  // lap of 16 columns with checkpoints 1-3 every 4.
  if (track == kSectionsLapTrack)
    for (uint32_t lap = 1; lap < kSectionsLapCount; lap++)
      for (uint16_t k = 1; k <= 4; k++) lines.push_back({end + 16 * (lap - 1) + 4 * k, uint16_t(k % 4)});
  return lines;
}

class Course {
 public:
  explicit Course(uint32_t track) : rival_(layout_of(track).rival), words_(kSubColumns * kSubRows, 0) {
    const Layout l = layout_of(track);
    const std::vector<Line> lines = lines_of(track);
    uint32_t depth = 0, next_marker = 0, next_line = 0;
    for (uint32_t column = 0; column < kMapWidth; column++) {
      const uint32_t top = kGroundSubRow + depth;
      if (l.rival && column == kStartColumn) {
        // The left marker under rider 1's start (class 1, as the first of
        // the stair, so that it counts nothing).
        for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++) {
          at(sx, top) = marker(1, 1);
          fill(sx, top + 1, surface(kGroundTile));
        }
        depth++;
        continue;
      }
      if (next_marker < kMarkerCount && column == marker_column(next_marker)) {
        for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++) {
          at(sx, top) = marker(marker_section(next_marker), l.form(next_marker));
          fill(sx, top + 1, surface(kGroundTile));
        }
        next_marker++;
        depth++;
        continue;
      }
      const bool line = next_line < lines.size() && column == lines[next_line].column;
      const uint16_t w = line ? surface(kLineTile, lines[next_line].line_class) : surface(kGroundTile);
      if (line) next_line++;
      for (uint32_t sx = 4 * column; sx < 4 * column + 4; sx++)
        for (uint32_t sy = top; sy < kSubRows; sy++) at(sx, sy) = line || sy == top ? w : surface(kGroundTile);
    }
  }

  std::vector<uint8_t> map() {
    using Metatile = std::array<uint16_t, 16>;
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
    v[0x01] = 9;  // the clock: nine minutes
    v[0x02] = 0;
    v[0x03] = kStartX;
    v[0x05] = kStartY;
    v[0x07] = uint8_t(rival_ ? kStartX + 4 : kStartX);  // rider 2, the rival: a column further on
    v[0x09] = kStartY;
    put_word(v, 0x0B, uint16_t(list_at));
    v[0x0D] = 0;
    for (uint32_t i = 0; i < grid.size(); i++) put_word(v, kGridAt + 2 * i, grid[i]);
    for (uint32_t m = 0; m < metatiles.size(); m++)
      for (uint32_t i = 0; i < 16; i++) put_word(v, kMetatilesAt + 32 * m + 2 * i, metatiles[m][i]);
    v[list_at] = kTrackTileSet;
    v[list_at + 1] = 0xFF;
    return v;
  }

 private:
  uint16_t& at(uint32_t sx, uint32_t sy) { return words_[sy * kSubColumns + sx]; }
  // Ground from sub-block row `top` down, its top word `w`.
  void fill(uint32_t sx, uint32_t top, uint16_t w) {
    for (uint32_t sy = top; sy < kSubRows; sy++) at(sx, sy) = sy == top ? w : surface(kGroundTile);
  }
  static void put_word(std::vector<uint8_t>& v, uint32_t at, uint16_t w) {
    v[at] = uint8_t(w);
    v[at + 1] = uint8_t(w >> 8);
  }

  bool rival_;
  std::vector<uint16_t> words_;  // every sub-block's word, row by row
};

}  // namespace

bool sections_track(uint32_t track) { return track == 20 || track == 23 || track == 24; }

std::vector<uint8_t> sections_track_map(uint32_t track) { return Course(track).map(); }

}  // namespace game_image
