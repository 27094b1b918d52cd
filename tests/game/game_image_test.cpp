// The synthetic game image: laid from every listing at its own addresses,
// with the data the race reads where it reads it.
#include <gtest/gtest.h>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

TEST(GameImageTest, LaysEveryListingAtItsOwnAddresses) {
  const std::vector<uint8_t> bytes = game_image::build_game_image();
  ASSERT_EQ(bytes.size(), game_image::Image::kSize);
}

// The race set-up unpacks its graphics through the VRAM decompressor, whose
// ring starts at $00:03A0 in low work RAM; the track loader after it reads
// $0E8C as the high byte of the tile-set number and relies on the zero the
// race's clearing left there. A race resource longer than the ring offset
// of $0E8C sent the collision data to another set's pointer.
TEST(GameImageTest, RaceGraphicsStopShortOfTheTrackLoadersWords) {
  constexpr uint32_t kRing = 0x03A0, kTrackBlockResHigh = 0x0E8C;
  for (uint32_t e = 0x70; e <= 0x92; e++) {
    const game_image::ResourceContents c = game_image::resource_contents(e);
    if (!c.packed) continue;
    EXPECT_LE(c.bytes.size(), kTrackBlockResHigh - kRing) << "resource $" << std::hex << e;
  }
}

// A rider holding right from the start meets the lap line, checkpoints 1, 2
// and 3 and the lap line again, each a surface with the lap line's effect,
// its class in the palette field, on ground that carries it.
TEST(GameImageTest, TheCourseLeadsFromTheStartAcrossItsLines) {
  game_image::Image image = game_image::lay_game_image();
  const std::vector<uint8_t> map = game_image::track_map(0);
  const auto word = [&](uint32_t at) { return uint16_t(map[at] | map[at + 1] << 8); };
  const uint16_t list = word(0x0B);
  ASSERT_LT(list + 1u, map.size());
  EXPECT_EQ(map[list], game_image::kTrackTileSet);
  EXPECT_EQ(map[list + 1], 0xFF);
  // The tile set's collision data at the origin, so its attributes are the
  // first bytes of the attribute table.
  const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * game_image::kTrackTileSet;
  EXPECT_EQ(image.at(ptr) | image.at(ptr + 1) << 8, TrackBlockCollisionOrigin);
  const auto surface = [&](uint32_t column, uint32_t row) {
    const uint16_t metatile = word(0x0F + 2 * (row * 1024 + column));
    return word(0x800F + 32 * metatile);  // its top-left sub-block
  };
  const auto effect = [&](uint16_t w) {
    const uint32_t shape = 4 * ((w >> 4) & 63) + ((w >> 1) & 7);
    return image.at(TrackBlockAttrTable + shape) & 0xFE;
  };
  const uint32_t start = (map[0x03] | map[0x04] << 8) * 16 / 64, start_row = map[0x05] * 16 / 64;
  EXPECT_EQ(surface(start, start_row), 0) << "the start is in the air";
  uint32_t ground_row = start_row + 1;
  while (surface(start, ground_row) == 0) ground_row++;
  std::vector<uint16_t> classes;
  for (uint32_t column = start; column < 1024 && classes.size() < 5; column++) {
    const uint16_t w = surface(column, ground_row);
    ASSERT_NE(w & 0x03FF, 0) << "a gap in the ground at column " << column;
    if (effect(w) == 20) classes.push_back(uint16_t(w >> 10 & 7));
  }
  EXPECT_EQ(classes, (std::vector<uint16_t>{0, 1, 2, 3, 0}));
}

}  // namespace

namespace {

// The tour picker's unlock tiers: slot 7 and the index 11 a Down from slot 9
// tests locked, every other slot open from tier 0 (the tours the season
// rides among them).
TEST(GameImageTest, TheTourPickerLocksSlotSevenAndTheIndexBehindTheLastSlot) {
  const game_image::Image image = game_image::lay_game_image();
  for (uint32_t slot = 0; slot < 12; slot++)
    EXPECT_EQ(image.at(TourUnlockTierTable + slot), slot == 7 || slot == 11 ? 0xFF : 0x00) << "slot " << slot;
}

}  // namespace
