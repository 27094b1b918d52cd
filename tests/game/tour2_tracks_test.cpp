// The second tour's courses of the synthetic image: what a rider meets on
// them, read back the way the track loader and the tile effects read it.
#include <gtest/gtest.h>

#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

struct Course {
  std::vector<uint8_t> map;
  uint16_t word(uint32_t at) const { return uint16_t(map[at] | map[at + 1] << 8); }
  uint16_t metatile(uint32_t column, uint32_t row) const { return word(0x0F + 2 * (row * 1024 + column)); }
  uint16_t surface(uint32_t column, uint32_t row) const { return word(0x800F + 32 * metatile(column, row)); }
  // The first row from the top with a shaped surface.
  uint32_t ground_row(uint32_t column) const {
    uint32_t row = 0;
    while (row < 16 && (surface(column, row) & 0x03FF) == 0) row++;
    return row;
  }
};

uint32_t shape_of(uint16_t surface) { return 4 * ((surface >> 4) & 63) + ((surface >> 1) & 7); }

// The attribute byte the track loader copies for each loaded tile, in the
// order of the map's tile-set list: a set's bytes start at the attribute
// table's entry of its collision data's first tile.
std::vector<uint8_t> loaded_attributes(const game_image::Image& image, const Course& c) {
  std::vector<uint8_t> attrs;
  for (uint32_t at = c.word(0x0B); c.map[at] != 0xFF; at++) {
    const uint32_t set = c.map[at];
    const game_image::ResourceContents tiles = game_image::resource_contents(239 + set);
    const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * set;
    const uint32_t data = image.at(ptr) | image.at(ptr + 1) << 8;
    const uint32_t first = (data - TrackBlockCollisionOrigin) / 32;
    for (uint32_t t = 0; t < tiles.bytes.size() / 128; t++) attrs.push_back(image.at(TrackBlockAttrTable + first + t));
  }
  return attrs;
}

// Riding right from the start along its ground up to its end or a drop, the effect codes
// met in turn (each strip once, with its width) and whether mirrored.
struct Strip {
  uint8_t code;
  uint32_t width;
  bool mirrored;
  bool operator==(const Strip&) const = default;
};
std::vector<Strip> strips_met(const std::vector<uint8_t>& attrs, const Course& c) {
  std::vector<Strip> met;
  bool in_strip = false;
  const uint32_t start = c.map[0x03] * 16 / 64;
  const uint32_t row = c.ground_row(start);
  for (uint32_t column = start; column < 1024; column++) {
    if (c.ground_row(column) != row) break;
    const uint16_t w = c.surface(column, row);
    const uint8_t code = attrs.at(shape_of(w)) & 0xFE;
    const bool flip = w & 0x4000;
    if (code == 0 || code == 20)
      in_strip = false;
    else if (in_strip && met.back().code == code && met.back().mirrored == flip)
      met.back().width++;
    else {
      met.push_back({code, 1, flip});
      in_strip = true;
    }
  }
  return met;
}

TEST(Tour2TracksTest, StripsOfEveryEffectLieAcrossTheWayPlainOrMirrored) {
  const game_image::Image image = game_image::lay_game_image();
  // The counter's strip wide enough for its cap (8 frames), the passage's
  // for its 49 steps, the lift's for its floor; the strips that can hold a
  // rider last, a different one first on each mirrored course.
  const std::vector<uint8_t> first = {8, 14, 16, 12, 6, 18, 10, 26};
  const struct {
    uint32_t track;
    bool mirrored;
    std::vector<uint8_t> last;
  } cases[] = {{5, false, {24, 2, 28}}, {6, true, {24, 2, 28}}, {8, true, {2, 24, 28}}, {9, true, {28, 2, 24}}};
  const auto width = [](uint8_t code) { return code == 8 ? 10u : code == 10 ? 12u : code == 24 ? 5u : 3u; };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.track);
    const Course c{game_image::track_map(k.track)};
    std::vector<Strip> want;
    for (uint8_t code : first) want.push_back({code, width(code), k.mirrored});
    for (uint8_t code : k.last) want.push_back({code, width(code), k.mirrored});
    EXPECT_EQ(strips_met(loaded_attributes(image, c), c), want);
  }
}

// The stunt track falls in steps: three rows lower every 16 columns from
// column 24, to the map's last row, with ground under every column.
TEST(Tour2TracksTest, TheStuntTrackFallsInSteps) {
  const Course c{game_image::track_map(7)};
  uint32_t drops = 0;
  uint32_t last = c.ground_row(0);
  EXPECT_EQ(last, 3u);
  for (uint32_t column = 1; column < 1024; column++) {
    const uint32_t row = c.ground_row(column);
    ASSERT_LT(row, 16u) << "no ground at column " << column;
    if (row != last) {
      EXPECT_EQ(column % 16, 8u);
      EXPECT_LE(row - last, 3u);
      drops++;
    }
    last = row;
  }
  EXPECT_EQ(drops, 4u);
  EXPECT_EQ(last, 15u);
}

}  // namespace

// The script frames of the second tour's passage, carry-back and loop move
// name rider frames of their own, read the way the tile queue reads them:
// the table's entry (address, bank less $23), a header whose 30 cell bits
// from the top are the frame's cells, a tile word per cell.
TEST(Tour2TracksTest, TheScriptFramesHaveTheirCellCounts) {
  const game_image::Image image = game_image::lay_game_image();
  for (uint32_t n : {0x0600u, 0x0601u, 0x061Eu, 0x061Fu, 0x09A0u, 0x09A8u, 0x09C8u}) {
    SCOPED_TRACE(n);
    const uint32_t entry = RiderFrameTable + 3 * n;
    const uint32_t at = image.at(entry) | image.at(entry + 1) << 8 | uint32_t(image.at(entry + 2) + 0x23) << 16;
    const uint32_t header = uint32_t(image.at(at)) << 24 | image.at(at + 1) << 16 | image.at(at + 2) << 8 | image.at(at + 3);
    const uint32_t cells = n % 31;
    EXPECT_EQ(header, cells ? 0xFFFFFFFFu << (32 - cells) : 0u);
    for (uint32_t c = 0; c < 2 * cells; c++) EXPECT_TRUE(image.laid(at + 4 + c));
  }
}
