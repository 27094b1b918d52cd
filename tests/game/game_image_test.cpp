// The synthetic game image: laid from every listing at its own addresses,
// with the data the race reads where it reads it.
#include <gtest/gtest.h>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"
#include "tools/game_image/text.h"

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

// The third tour's courses as the collision probe reads them: a rider whose
// contact is one point goes down through every sub-block that holds no
// surface at the point's column and rides on the first that does. Holding
// right from the start it meets the lap line, checkpoints 1-3 and the lap
// line again whatever rows the shapes took it down to, and every word it
// meets names a tile of the contact set, whose collision data and
// attributes the image lays where the track loader finds them.
TEST(GameImageTest, TheShapedCoursesLeadAcrossTheirLinesOnTilesOfTheirSet) {
  using game_image::kContactFirstTile;
  game_image::Image image = game_image::lay_game_image();
  const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * game_image::kContactTileSet;
  const uint32_t data = 0x170000 | uint32_t(image.at(ptr) | image.at(ptr + 1) << 8);
  EXPECT_EQ(image.at(ptr + 2), 0x17);
  EXPECT_EQ(data, 0x170000u + TrackBlockCollisionOrigin + 32 * kContactFirstTile);
  const game_image::ResourceContents tiles = game_image::resource_contents(239 + game_image::kContactTileSet);
  ASSERT_FALSE(tiles.packed);
  const uint32_t tile_count = uint32_t(tiles.bytes.size() / 128);
  for (uint32_t track = game_image::kContactFirstTrack;
       track < game_image::kContactFirstTrack + game_image::kContactTrackCount; track++) {
    SCOPED_TRACE(track);
    const std::vector<uint8_t> map = game_image::track_map(track);
    const auto word = [&](uint32_t at) { return uint16_t(map[at] | map[at + 1] << 8); };
    const uint16_t list = word(0x0B);
    ASSERT_LT(list + 1u, map.size());
    EXPECT_EQ(map[list], game_image::kContactTileSet);
    EXPECT_EQ(map[list + 1], 0xFF);
    // The word of sub-block (sx, sy).
    const auto sub = [&](uint32_t sx, uint32_t sy) {
      const uint16_t metatile = word(0x0F + 2 * ((sy / 4) * 1024 + sx / 4));
      return word(0x800F + 32 * metatile + 2 * (4 * (sy % 4) + sx % 4));
    };
    const auto shape = [](uint16_t w) { return 4 * ((w >> 4) & 63) + ((w >> 1) & 7); };
    uint32_t sy = (map[0x05] * 16) / 16;  // the start's sub-block row
    std::vector<uint16_t> classes;
    for (uint32_t sx = (map[0x03] * 16) / 16; sx < 4 * 48 && classes.size() < 5; sx++) {
      for (;; sy++) {
        ASSERT_LT(sy, 64u) << "no ground under sub-block column " << sx;
        const uint16_t w = sub(sx, sy);
        if ((w & 0x03FE) == 0) continue;  // no shape: a marker, class 7 or air
        ASSERT_LT(shape(w), tile_count) << "sub-block " << sx << ", " << sy;
        if (image.at(data + 32 * shape(w)) == 0xA0) continue;  // no surface at the left edge
        break;
      }
      const uint16_t w = sub(sx, sy);
      if (image.at(TrackBlockAttrTable + kContactFirstTile + shape(w)) == 20 && sx % 4 == 0)
        classes.push_back(uint16_t(w >> 10 & 7));
    }
    EXPECT_EQ(classes, (std::vector<uint16_t>{0, 1, 2, 3, 0}));
  }
}

// The effect track: a rider holding right meets markers of checkpoints 1, 2
// and 3 (words without shape, their class in the palette field), and the
// checkpoints' neighbour lists make each the next one ahead of the one
// before, so that a rider over all three leads one behind the first by two.
TEST(GameImageTest, TheEffectTrackLeadsOverThreeCheckpointsInARing) {
  game_image::Image image = game_image::lay_game_image();
  const std::vector<uint8_t> map = game_image::track_map(game_image::kEffectTrack);
  const auto word = [&](uint32_t at) { return uint16_t(map[at] | map[at + 1] << 8); };
  std::vector<uint16_t> markers;
  for (uint32_t sx = 0; sx < 4 * 64; sx += 4)
    for (uint32_t sy = 12; sy < 24; sy++) {
      const uint16_t metatile = word(0x0F + 2 * ((sy / 4) * 1024 + sx / 4));
      const uint16_t w = word(0x800F + 32 * metatile + 2 * (4 * (sy % 4) + sx % 4));
      if ((w & 0x03FF) == 0 && (w >> 10 & 7) != 0) markers.push_back(uint16_t(w >> 10 & 7));
    }
  EXPECT_EQ(markers, (std::vector<uint16_t>{1, 2, 3}));
  const auto ahead = [&](uint32_t list, uint32_t c) {
    return uint16_t(image.at(list + 2 * c) | image.at(list + 2 * c + 1) << 8) / 2;
  };
  for (uint32_t c = 1; c <= 3; c++) {
    EXPECT_EQ(ahead(CheckpointAhead1, c), c % 3 + 1);
    EXPECT_EQ(ahead(CheckpointAhead2, c), (c + 1) % 3 + 1);
    EXPECT_EQ(ahead(CheckpointBack1, c), (c + 1) % 3 + 1);
  }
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

// A string as the drawing loop reads it: the commands with the operand
// bytes each takes (a name command's centring head and case flag taken out
// of the string as the command takes them), sub-strings walked where a call
// names them. Returns the end byte's address; `calls` collects the
// sub-strings' addresses.
uint32_t walk_text(const game_image::Image& image, uint32_t at, std::vector<uint32_t>* calls, int depth = 0) {
  using namespace game_image;
  const uint32_t start = at;
  auto name_tail = [&]() {
    const uint8_t head = image.at(at);
    if (head == kTxtCenterWord || head == kTxtCenterLine) at += 2;
    if (image.at(at) == kTxtUpperCase) at++;
  };
  for (;;) {
    if (at - start > 64 || depth > 2) return 0;
    const uint8_t b = image.at(at++);
    if (b < kTxtUpperCase) continue;
    switch (b) {
      case kTxtEnd: return at - 1;
      case kTxtCall: {
        const uint32_t sub = (at & 0xFF0000) | image.at(at) | uint32_t(image.at(at + 1)) << 8;
        calls->push_back(sub);
        if (!walk_text(image, sub, calls, depth + 1)) return 0;
        at += 2;
        break;
      }
      case kTxtPos: case kTxtNum5: case kTxtNum2: case kTxtTime: at += 2; break;
      case kTxtCenterLine: case kTxtCenterWord: case kTxtSprite: case kTxtPalette: at += 1; break;
      case kTxtSkip: break;
      case kTxtPlayerName: case kTxtTrackName: at += 1; name_tail(); break;
      case kTxtPlayerNameVar: case kTxtTrackNameVar: at += 2; name_tail(); break;
      case kTxtLeagueName: case kTxtLeagueNameVar: {
        at += b == kTxtLeagueName ? 1 : 2;
        const uint8_t head = image.at(at);
        if (head == kTxtCenterWord || head == kTxtCenterLine) at += 2;
        break;
      }
      default: return 0;  // the case flag, or a byte no command answers
    }
  }
}

// The screens' texts that use the commands: each ends where the engine's
// walk of its commands and operands ends, before the next text begins, and
// every byte of it is laid; the high scores' heading calls the sub-string
// laid right behind its end byte, which ends too.
TEST(GameImageTest, CodedTextsEndWhereTheEnginesWalkEnds) {
  const game_image::Image image = game_image::lay_game_image();
  const uint32_t texts[] = {MainMenuText,       ResultsHeaderText,  PreRaceScreenText, LeagueTableHeaderText,
                            TopScoresLine1,     TopScoresLine2,     TopScoresLine3,    TopScoresSeparator,
                            TopTimesLead1,      TopTimesLead2,      TopTimesLead3,     TopTimesSeparator,
                            GroupTablesHeading, PlayerScoresText,   HighScoresText,    PreRaceWinsText};
  for (uint32_t at : texts) {
    std::vector<uint32_t> calls;
    const uint32_t end = walk_text(image, at, &calls);
    ASSERT_NE(end, 0u) << std::hex << "the text at $" << at << " does not end";
    for (uint32_t a = at; a <= end; a++)
      EXPECT_TRUE(image.laid(a)) << std::hex << "the text at $" << at << " runs on over $" << a;
    for (uint32_t t : texts)
      EXPECT_TRUE(t <= at || t > end) << std::hex << "the text at $" << at << " runs into the one at $" << t;
    if (at == HighScoresText) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0], end + 1);
    }
  }
}

}  // namespace
