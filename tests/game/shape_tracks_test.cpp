// The sixth tour's shaped courses of the synthetic image: maps of the other
// size codes, read back the way the collision probe reads them (a cell of
// four by four sub-blocks, the grid as wide as the size code makes it).
#include <gtest/gtest.h>

#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

struct Map {
  std::vector<uint8_t> bytes;
  uint32_t width = 0, height = 0;
  explicit Map(uint32_t track) : bytes(game_image::track_map(track)) {
    const uint32_t code = bytes.at(0x0D);
    width = 4 * code;
    height = 16384 / width;
  }
  uint16_t word(uint32_t at) const { return uint16_t(bytes.at(at) | bytes.at(at + 1) << 8); }
  // The surface word of the sub-block at (sx, sy), in 16s.
  uint16_t sub(uint32_t sx, uint32_t sy) const {
    const uint16_t m = word(0x0F + 2 * ((sy / 4) * width + sx / 4));
    return word(0x800F + 32 * m + 2 * (4 * (sy % 4) + sx % 4));
  }
  // The first sub-block row from `from` down with a word in column sx.
  uint32_t first_word_row(uint32_t sx, uint32_t from) const {
    uint32_t sy = from;
    while (sy < 4 * height && sub(sx, sy) == 0) sy++;
    return sy;
  }
};

constexpr bool shaped(uint16_t w) { return (w & 0x03FE) != 0; }

TEST(ShapeTracksTest, EachCourseHasItsSizeCodeAndItsOwnTileSet) {
  const game_image::Image image = game_image::lay_game_image();
  for (uint32_t track = 26; track <= 29; track++) {
    SCOPED_TRACE(track);
    const Map m(track);
    EXPECT_EQ(m.bytes[0x0D], game_image::shape_track_size_code(track));
    const uint16_t list = m.word(0x0B);
    ASSERT_EQ(list + 2u, m.bytes.size());
    EXPECT_EQ(m.bytes[list], game_image::kShapeTileSet);
    EXPECT_EQ(m.bytes[list + 1], 0xFF);
    const uint32_t metatiles = (list - 0x800Fu) / 32;
    for (uint32_t i = 0; i < 16384; i++) ASSERT_LT(m.word(0x0F + 2 * i), metatiles) << "cell " << i;
    // The start over the ground, the lap line under it two columns on.
    const uint32_t sx = m.bytes[0x03], sy = m.bytes[0x05];
    EXPECT_EQ(m.sub(sx, sy), 0);
    const uint32_t top = m.first_word_row(sx, sy);
    EXPECT_EQ(top, 12u);
    const uint16_t line = m.sub(16, top);
    EXPECT_EQ(image.at(TrackBlockAttrTable + game_image::kShapeFirstTile + (4 * (line >> 4 & 63) + (line >> 1 & 7))) & 0xFE,
              20);
  }
  // Every size code a different one: the two maps of one code would leave
  // the set-up's other branches unridden.
  EXPECT_NE(Map(26).width, Map(27).width);
  EXPECT_NE(Map(28).width, Map(29).width);
  EXPECT_NE(Map(26).width, Map(28).width);
}

// Riding right on the wide course the rider meets the markers in turn, each
// where the ground gives way by a sub-block, and never ground that rises.
TEST(ShapeTracksTest, TheWideCourseStepsDownAtEachMarker) {
  const Map m(26);
  std::vector<uint16_t> markers;
  uint32_t depth = 12;
  for (uint32_t sx = 0; sx < 4 * m.width; sx++) {
    const uint16_t w = m.sub(sx, depth);
    if (w != 0 && !shaped(w)) {
      if (markers.empty() || sx % 4 == 0) markers.push_back(w);
      ASSERT_TRUE(shaped(m.sub(sx, depth + 1))) << "no ground under the marker at " << sx;
      if (sx % 4 == 3) depth++;
      continue;
    }
    ASSERT_TRUE(shaped(w)) << "a gap at " << sx;
    ASSERT_EQ(m.sub(sx, depth - 1), 0) << "a step up at " << sx;
  }
  const std::vector<uint16_t> expected = {0x4400, 0x0C00, 0x1000, 0x0C00, 0x8C00, 0x0C00};
  EXPECT_EQ(markers, expected);
}

// The ledge courses: the ledge over the start, and under every column a
// floor far below it; on track 28 a band of markers of class 1, mirrored,
// that every column's fall passes through.
TEST(ShapeTracksTest, TheLedgeCoursesFallFarOntoAFloorAcrossTheMap) {
  const struct {
    uint32_t track, ledge_columns, floor_row;
    bool band;
  } cases[] = {{27, 8, 640, false}, {28, 6, 160, true}, {29, 8, 160, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    const Map m(c.track);
    for (uint32_t sx = 0; sx < 4 * m.width; sx++) {
      uint32_t sy = sx < 4 * c.ledge_columns ? 24u : 0u;  // below the ledge (sub-block rows 12-23)
      if (sx < 4 * c.ledge_columns) {
        ASSERT_TRUE(shaped(m.sub(sx, 12)));
      }
      sy = m.first_word_row(sx, sy);
      if (c.band) {
        ASSERT_EQ(m.sub(sx, sy), 0x4400) << sx;
        while (m.sub(sx, sy) == 0x4400) sy++;
        sy = m.first_word_row(sx, sy);
      }
      ASSERT_EQ(sy, c.floor_row) << sx;
      ASSERT_TRUE(shaped(m.sub(sx, sy)));
    }
  }
}

// The slopes the steep and tilted tiles give, by the slope byte of their
// collision data: 31 and -31 (too steep to ride), 10 and -10.
TEST(ShapeTracksTest, TheSlopingFloorHoldsEachSlopeBothWays) {
  const game_image::Image image = game_image::lay_game_image();
  const Map m(29);
  const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * game_image::kShapeTileSet;
  const uint32_t data = 0x170000 | image.at(ptr) | image.at(ptr + 1) << 8;
  std::vector<int> slopes;
  for (uint32_t sx = 0; sx < 4 * m.width; sx += 8) {
    const uint16_t w = m.sub(sx, 160);
    const uint32_t shape = 4 * (w >> 4 & 63) + (w >> 1 & 7);
    slopes.push_back(int8_t(image.at(data + 32 * shape + 1)));
  }
  ASSERT_GE(slopes.size(), 4u);
  const std::vector<int> first(slopes.begin(), slopes.begin() + 4);
  EXPECT_EQ(first, (std::vector<int>{31, -10, -31, 10}));
  EXPECT_EQ(game_image::resource_contents(239 + game_image::kShapeTileSet).bytes.size() % 128, 0u);
}

}  // namespace
