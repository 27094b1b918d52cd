// The fourth tour's own courses: what a rider riding right meets on them,
// read back sub-block by sub-block the way the collision probe reads the
// map - the one contact point under the rider drops into a word with no
// shape and stands on the first shaped one.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

struct Course {
  std::vector<uint8_t> map;
  uint16_t word(uint32_t at) const { return uint16_t(map[at] | map[at + 1] << 8); }
  // The surface word of sub-block (sx, sy): 4 x 4 of them a cell.
  uint16_t sub(uint32_t sx, uint32_t sy) const {
    const uint16_t m = word(0x0F + 2 * ((sy / 4) * 1024 + sx / 4));
    return word(0x800F + 32 * m + 2 * ((sy % 4) * 4 + sx % 4));
  }
};

struct Met {
  std::vector<uint16_t> markers;  // the words with no shape, in turn
  std::map<uint32_t, uint32_t> shaped;  // column: the shape index ridden on, where not ground or a line
  std::vector<uint16_t> lines;    // the line classes, in turn
  uint32_t lap_line_column = 0;   // the second lap line's
  bool grounded = true;           // a shaped word under every step
};

constexpr uint16_t kLineTileWord = 0x0004;  // the shared tile set's line tile

Met ride(const Course& c) {
  Met met;
  uint32_t row = 12;  // the ground's top
  uint32_t lap_lines = 0;
  for (uint32_t sx = 4 * 2; sx < 4 * 1024; sx++) {
    uint16_t w = c.sub(sx, row);
    while ((w & 0x03FF) == 0 && (w & 0x1C00) != 0 && (w & 0x1C00) != 0x1C00) {
      met.markers.push_back(w);
      w = c.sub(sx, ++row);
    }
    if ((w & 0x03FF) == 0) {
      met.grounded = false;
      return met;
    }
    const uint32_t shape = 4 * ((w >> 4) & 63) + ((w >> 1) & 7);
    if (sx % 4 == 0 && shape != 1 && shape != 2) met.shaped[sx / 4] = shape;
    if ((w & 0x03FF) == kLineTileWord && sx % 4 == 0) {
      met.lines.push_back(uint16_t(w >> 10 & 7));
      if ((w >> 10 & 7) == 0 && ++lap_lines == 2) met.lap_line_column = sx / 4;
    }
  }
  return met;
}

TEST(Tour4TracksTest, MarkersGoRoundTheProgressRingWithTheirHints) {
  constexpr uint16_t J = 0x2000, L = 0x4000, F = 0x8000;
  const struct {
    uint32_t track;
    std::vector<uint16_t> hints;
    uint32_t lap_line_column;
  } cases[] = {
      {15, {J, 0, L}, 20},
      {18, {0, J, 0, F, 0, J, 0, 0}, 884},
      {19, {J, J, J, J, 0, 0, 0, 0, 0, 0}, 20},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.track);
    ASSERT_TRUE(game_image::tour4_track(k.track));
    const Met met = ride(Course{game_image::track_map(k.track)});
    EXPECT_TRUE(met.grounded);
    ASSERT_EQ(met.markers.size(), k.hints.size());
    for (uint32_t i = 0; i < met.markers.size(); i++) {
      EXPECT_EQ(met.markers[i] >> 10 & 7, 1 + i % 3) << "marker " << i;
      EXPECT_EQ(met.markers[i] & 0xE000, k.hints[i]) << "marker " << i;
    }
    // The lap line and its three checkpoints in order, lap after lap.
    ASSERT_GE(met.lines.size(), 5u);
    for (uint32_t i = 0; i < met.lines.size(); i++) EXPECT_EQ(met.lines[i], i % 4) << "line " << i;
    EXPECT_EQ(met.lap_line_column, k.lap_line_column);
  }
}

// Tracks 15 and 19 keep the minute's countdown; track 18's clock starts at
// 0:00, which makes it count up. The tour's second track, which the season
// already rides, keeps the plain course (track 0's, whose start is the same).
TEST(Tour4TracksTest, OnlyTheFourthTracksClockCountsUpAndTheSecondKeepsThePlainCourse) {
  for (uint32_t track : {15u, 18u, 19u}) {
    const std::vector<uint8_t> map = game_image::track_map(track);
    EXPECT_EQ(map[0x01], track == 18 ? 0 : 1) << track;
    EXPECT_EQ(map[0x02], 0) << track;
  }
  EXPECT_EQ(game_image::track_map(16), game_image::track_map(0));
}

}  // namespace

// The steep slopes: where the courses put them, and what the track loader
// finds for them behind the shared tile set's sixteen tiles - the slope
// effect's attribute and a flat profile whose slope is 28 either way.
TEST(Tour4TracksTest, SteepSlopesLieWhereTheComputerRiderTurns) {
  const game_image::Image image = game_image::lay_game_image();
  const struct {
    uint32_t track;
    std::map<uint32_t, uint32_t> shaped;
  } cases[] = {
      {15, {{17, 17}}},
      {18, {{860, 16}, {861, 16}, {862, 16}, {863, 16}}},
      {19, {{6, 17}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.track);
    const Course c{game_image::track_map(k.track)};
    EXPECT_EQ(ride(c).shaped, k.shaped);
    const uint32_t list = c.word(0x0B);
    EXPECT_EQ(c.map[list], game_image::kTrackTileSet);
    EXPECT_EQ(c.map[list + 1], game_image::kTour4TileSet);
    EXPECT_EQ(c.map[list + 2], 0xFF);
  }
  EXPECT_EQ(game_image::track_tile_set().size(), 16 * 128u);
  EXPECT_EQ(game_image::resource_contents(239 + game_image::kTour4TileSet).bytes.size(), 2 * 128u);
  const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * game_image::kTour4TileSet;
  const uint32_t data = image.at(ptr) | image.at(ptr + 1) << 8 | image.at(ptr + 2) << 16;
  const uint32_t first = ((data & 0xFFFF) - TrackBlockCollisionOrigin) / 32;
  // The computer rider's margin base of each of the tracks, the others'
  // bytes left alone.
  for (uint32_t track : {15u, 18u, 19u}) EXPECT_NE(image.at(TrackRivalTable + track), 0) << track;
  for (uint32_t track : {16u, 17u}) EXPECT_FALSE(image.laid(TrackRivalTable + track)) << track;
  const int8_t slopes[] = {-28, 28};
  for (uint32_t t = 0; t < 2; t++) {
    EXPECT_EQ(image.at(TrackBlockAttrTable + first + t), 6) << t;
    for (uint32_t column = 0; column < 16; column++) {
      EXPECT_EQ(image.at(data + 32 * t + 2 * column), 1) << t;
      EXPECT_EQ(int8_t(image.at(data + 32 * t + 2 * column + 1)), slopes[t]) << t;
    }
  }
}
