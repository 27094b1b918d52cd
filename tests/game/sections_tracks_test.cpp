// The sections courses of the synthetic image (tracks 20, 23 and 24): what
// a rider holding right meets on them, read back the way the collision
// probe and the track progress read the map and the image.
#include <gtest/gtest.h>

#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

struct Marker {
  uint16_t section;
  uint16_t form;
};

// What a rider whose contact is one point meets from its start, riding
// right: it goes down through every sub-block without shape (noting the
// markers) and rides on the first shaped one; the lines' classes in turn.
struct Ride {
  std::vector<Marker> markers;
  std::vector<uint16_t> lines;
};
Ride ride(const game_image::Image& image, const std::vector<uint8_t>& map, uint32_t start_x) {
  const auto word = [&](uint32_t at) { return uint16_t(map[at] | map[at + 1] << 8); };
  const auto sub = [&](uint32_t sx, uint32_t sy) {
    const uint16_t metatile = word(0x0F + 2 * ((sy / 4) * 1024 + sx / 4));
    return word(0x800F + 32 * metatile + 2 * (4 * (sy % 4) + sx % 4));
  };
  const auto shape = [](uint16_t w) { return 4 * ((w >> 4) & 63) + ((w >> 1) & 7); };
  Ride r;
  uint32_t sy = map[0x05];  // the start's sub-block row (Y in 16s)
  for (uint32_t sx = start_x; sx < 4 * 1024 - 4; sx++) {
    for (;; sy++) {
      EXPECT_LT(sy, 64u) << "no ground under sub-block column " << sx;
      if (sy >= 64) return r;
      const uint16_t w = sub(sx, sy);
      if (w & 0x03FF) break;
      if (w >> 10 & 7) r.markers.push_back({uint16_t(w >> 10 & 7), uint16_t(w >> 14)});
    }
    const uint16_t w = sub(sx, sy);
    if (sx % 4 == 0 && (image.at(TrackBlockAttrTable + shape(w)) & 0xFE) == 20) r.lines.push_back(uint16_t(w >> 10 & 7));
  }
  return r;
}

// The count the progress lists give each marker met after the first: +1 or
// +2 for a class one or two ahead of the last accepted, 0 for a class no
// list names (the rider off the course, the last class kept); the same
// class again counts nothing and is left out.
std::vector<int> counts(const game_image::Image& image, const std::vector<Marker>& markers) {
  const auto entry = [&](uint32_t list, uint16_t c) {
    return uint16_t(image.at(list + 2 * c) | image.at(list + 2 * c + 1) << 8);
  };
  std::vector<int> steps;
  uint16_t last = markers.front().section;
  for (size_t i = 1; i < markers.size(); i++) {
    const uint16_t c = markers[i].section;
    if (c == last) continue;  // the same section again: nothing counted
    int step = 0;
    if (entry(CheckpointAhead1, last) == 2 * c) step = 1;
    else if (entry(CheckpointAhead2, last) == 2 * c) step = 2;
    else if (entry(CheckpointBack1, last) == 2 * c) step = -1;
    steps.push_back(step);
    if (step) last = c;
  }
  return steps;
}

TEST(SectionsTracksTest, AStairOfMarkersCountsTwoSectionsAStepAcrossTheLines) {
  const game_image::Image image = game_image::lay_game_image();
  const struct {
    uint32_t track;
    std::vector<uint16_t> lines;
  } cases[] = {
      {20, {0, 1, 2, 3, 0}},
      {23, {0, 1, 2, 3, 0}},
      {24, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    ASSERT_TRUE(game_image::sections_track(c.track));
    const std::vector<uint8_t> map = game_image::track_map(c.track);
    ASSERT_LE(map.size(), 0x10000u);
    const uint16_t list = uint16_t(map[0x0B] | map[0x0C] << 8);
    ASSERT_LT(list + 1u, map.size());
    EXPECT_EQ(map[list], game_image::kTrackTileSet);
    EXPECT_EQ(map[list + 1], 0xFF);
    // The lap race: its laps (the parameter byte) and as many lap lines,
    // each behind checkpoints 1-3.
    std::vector<uint16_t> lines = c.lines;
    if (c.track == game_image::kSectionsLapTrack) {
      EXPECT_EQ(image.at(TrackParamTable + c.track), 11);
      lines = {0};
      for (uint32_t lap = 0; lap < 11; lap++) lines.insert(lines.end(), {1, 2, 3, 0});
    }
    for (uint32_t rider : {0u, 1u}) {
      SCOPED_TRACE(rider + 1);
      const Ride r = ride(image, map, map[0x03 + 4 * rider]);
      EXPECT_EQ(r.lines, lines);
      ASSERT_GE(r.markers.size(), 40u);
      // Every step two sections on but one off the course, which counts
      // nothing, and the one after it (one ahead of the class kept): a
      // rider 20 sections ahead is ten markers on.
      const std::vector<int> steps = counts(image, r.markers);
      int total = 0;
      std::vector<size_t> off;
      for (size_t i = 0; i < steps.size(); i++) {
        total += steps[i];
        if (steps[i] == 0) off.push_back(i);
      }
      ASSERT_EQ(off.size(), 1u);
      ASSERT_LT(off[0] + 1, steps.size());
      for (size_t i = 0; i < steps.size(); i++)
        EXPECT_EQ(steps[i], i == off[0] ? 0 : i == off[0] + 1 ? 1 : 2) << "marker " << i + 1;
      EXPECT_GE(total, 60);
      std::vector<int> forms(4);
      for (const Marker& m : r.markers) forms[m.form]++;
      if (c.track == 23 && rider == 1) {
        // The computer rival steers left on a left marker: its way holds none.
        EXPECT_EQ(forms[1], 0);
      } else {
        for (uint32_t f = 0; f < 4; f++) EXPECT_GT(forms[f], 0) << "form " << f;
      }
    }
  }
}

// The checkpoints 1-3 lie each right behind a marker of the up form, so
// that the rider behind crossing one is shown its split time over an up
// arrow.
TEST(SectionsTracksTest, TheCheckpointsLieBehindUpMarkers) {
  const game_image::Image image = game_image::lay_game_image();
  for (uint32_t track : {20u, 23u}) {
    SCOPED_TRACE(track);
    const std::vector<uint8_t> map = game_image::track_map(track);
    const auto word = [&](uint32_t at) { return uint16_t(map[at] | map[at + 1] << 8); };
    const auto top = [&](uint32_t column, uint32_t* row) {
      for (uint32_t sy = 0; sy < 64; sy++) {
        const uint16_t metatile = word(0x0F + 2 * ((sy / 4) * 1024 + column));
        const uint16_t w = word(0x800F + 32 * metatile + 2 * (4 * (sy % 4)));
        if (w) {
          *row = sy;
          return w;
        }
      }
      return uint16_t(0);
    };
    uint32_t checkpoints = 0;
    for (uint32_t column = 1; column < 1024; column++) {
      uint32_t row = 0, before_row = 0;
      const uint16_t w = top(column, &row);
      if ((w & 0x03FF) == 0 || (image.at(TrackBlockAttrTable + 4 * ((w >> 4) & 63) + ((w >> 1) & 7)) & 0xFE) != 20)
        continue;
      const uint16_t line_class = w >> 10 & 7;
      if (line_class == 0) continue;
      const uint16_t before = top(column - 1, &before_row);
      EXPECT_EQ(before & 0x03FF, 0) << "column " << column;
      EXPECT_EQ(before >> 14, 2) << "column " << column;
      checkpoints++;
    }
    EXPECT_EQ(checkpoints, 3u);
  }
}

}  // namespace
