// The tier badge: the 25 words for a worked example, where an offset puts
// them, the tier test choosing badge 9, A's high byte of no effect, DP
// $47-$48 kept, a row that runs past the right edge; badges and offsets
// the ROM does not check run as the ROM runs them; native against
// interpreted for both banks and widths.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/tier_badge.h"
#include "game/screen/tier_badge_listing.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

constexpr uint16_t kTier = 0x1FF0;  // what the Player_GetTier stand-in returns

// Player_GetTier: the tier from work RAM in A's low byte, Y changed, X and
// P kept.
constexpr const char* kGetTier = R"(
          php
          sep #$20
          ldy #$FFFF
          lda $1FF0
          plp
          rtl
)";

// Badge b: needs tier b / 2 (badge 9 none), attribute byte $03 + b (badge 0:
// $C3, its two top bits dropped), first tile $0040 + $0100 b.
uint8_t Required(int b) { return b == 9 ? 0 : uint8_t(b / 2); }
uint8_t Attr(int b) { return b == 0 ? 0xC3 : uint8_t(0x03 + b); }
uint16_t FirstTile(int b) { return uint16_t(0x0040 + 0x0100 * b); }

class TierBadgeTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_tier_badge::kListing);
    code(0x839F14, kGetTier, {false, true});
    std::vector<uint8_t> tables;
    for (int b = 0; b < 10; b++) tables.push_back(Required(b));
    for (int b = 0; b < 10; b++) tables.push_back(Attr(b));
    for (int b = 0; b < 10; b++) {
      tables.push_back(uint8_t(FirstTile(b)));
      tables.push_back(uint8_t(FirstTile(b) >> 8));
    }
    for (int i = 0; i < 8; i++) tables.push_back(uint8_t(0xE0 + i));  // what lies behind
    rom().put(TierBadgeRequiredTier, tables);
    boot();
  }
  void prepare(uint16_t a, uint16_t offset, uint8_t tier, bool m8) {
    widths(m8, false);
    set_p(uint8_t((cpu().P & 0x30) | 0x41));
    cpu().A = a;
    cpu().X = offset;
    cpu().Y = 0x789A;
    cpu().DB = 0x80;
    wram(kTier) = tier;
    wram(ResTileAttr) = 0x5A;
    wram(ResTileAttr + 1) = 0xA5;
    for (uint16_t i = 0; i < 0x1000; i++) wram(TilemapBuffer + i) = 0xEE;
  }
  // The 25 words: true when every one is where and what it should be, and
  // nothing else of $0200-$11FF changed.
  ::testing::AssertionResult badge_at(uint16_t offset, uint16_t first_word) {
    std::vector<bool> written(0x1000);
    for (int r = 0; r < 5; r++) {
      for (int c = 0; c < 5; c++) {
        const uint16_t at = uint16_t(TilemapBuffer + offset + 0x40 * r + 2 * c);
        const uint16_t want = uint16_t(first_word + 50 * r + c);
        if (wram16(at) != want)
          return ::testing::AssertionFailure() << "word at $" << std::hex << at << " is $" << wram16(at) << ", not $"
                                               << want;
        written[at - TilemapBuffer] = written[at + 1 - TilemapBuffer] = true;
      }
    }
    for (uint16_t i = 0; i < 0x1000; i++)
      if (!written[i] && wram(TilemapBuffer + i) != 0xEE)
        return ::testing::AssertionFailure() << "byte $" << std::hex << TilemapBuffer + i << " changed";
    return ::testing::AssertionSuccess();
  }
};

struct BadgeCase {
  const char* name;
  uint16_t a, offset;
  uint8_t tier;
  uint8_t drawn;  // j
};
const BadgeCase kCases[] = {
    {"badge 0, any tier", 0x0000, 0x0000, 0, 0},
    {"tier equal to the need", 0x0006, 0x0104, 3, 6},
    {"tier one lower: badge 9", 0x0006, 0x0104, 2, 9},
    {"A's high byte of no effect", 0x1203, 0x0104, 1, 3},
    {"badge 9 needs nothing", 0x0009, 0x0020, 0, 9},
    {"a row past the right edge runs on", 0x0001, 0x003A, 7, 1},
    {"the last offset inside", 0x0002, 0x06F6, 1, 2},
};

TEST_F(TierBadgeTest, TheBadgeOrBadgeNineLandsAtTheOffset) {
  for (uint32_t entry : {0x838D8Fu, 0x038D8Fu}) {
    const RecompFunc f = native_at(entry);
    for (const BadgeCase& c : kCases) {
      for (bool m8 : {true, false}) {
        SCOPED_TRACE(testing::Message() << std::hex << entry << ", " << c.name << ", m8 " << m8);
        boot();
        prepare(c.a, c.offset, c.tier, m8);
        ASSERT_EQ(run({entry, f, 3}).result, 0u);
        const uint16_t first = uint16_t(FirstTile(c.drawn) | uint16_t(Attr(c.drawn) << 10) | 0x2000);
        EXPECT_TRUE(badge_at(c.offset, first));
        EXPECT_EQ(wram16(DpScratch), c.drawn);
        EXPECT_EQ(wram16(DpScratch + 2), FirstTile(c.drawn));
        EXPECT_EQ(wram16(DrawRowCounter), 0xFFFF);
        EXPECT_EQ(wram16(ResTileAttr), 0xA55A) << "DP $47-$48 kept";
        EXPECT_EQ(cpu().X, c.offset);
        EXPECT_EQ(cpu().Y, 0x789A);
        const uint16_t last = uint16_t(first + 4 * 50 + 4 + 46);  // the last working value
        EXPECT_EQ(cpu().A, m8 ? uint16_t((last & 0xFF00) | (c.a & 0xFF)) : c.a);
        const bool n = m8 ? c.a & 0x80 : c.a & 0x8000, z = m8 ? !(c.a & 0xFF) : !c.a;
        EXPECT_EQ(cpu().P, uint8_t(0x41 | (m8 ? 0x20 : 0) | (n ? 0x80 : 0) | (z ? 0x02 : 0)))
            << "C, V kept; N and Z from the pulled A";
        EXPECT_EQ(cpu().S, 0x01FF);
        EXPECT_TRUE(differential({entry, f, 3}, [&] { prepare(c.a, c.offset, c.tier, m8); }));
      }
    }
  }
}

// The worked example: first tile $0040, attribute byte $03.
TEST_F(TierBadgeTest, TheWorkedExampleGivesItsWords) {
  boot();
  prepare(0x5500, 0x0104, 0, true);
  ASSERT_EQ(run(row_call(kMenu_DrawTierBadge_FastRom, 3)).result, 0u);
  // Badge 0's attribute byte is $C3: its top bits drop out, as $03 gives.
  EXPECT_EQ(wram16(0x0304), 0x2C40);
  EXPECT_EQ(wram16(0x030C), 0x2C44);
  EXPECT_EQ(wram16(0x0344), 0x2C72);
  EXPECT_EQ(wram16(0x034C), 0x2C76);
  EXPECT_EQ(wram16(0x0404), 0x2D08);
  EXPECT_EQ(wram16(0x040C), 0x2D0C);
  EXPECT_EQ(wram16(0x0302), 0xEEEE);
  EXPECT_EQ(wram16(0x030E), 0xEEEE);
  EXPECT_EQ(cpu().A, 0x2D00) << "m = 1: the high byte is the last working value's";
}

// Unchecked input, run as the ROM runs it: badge 10 reads the bytes behind
// the tables (its tier $E0.. from the attribute table's first entry on), an
// offset past $06F6 writes past the buffer.
TEST_F(TierBadgeTest, UncheckedBadgesAndOffsetsRunAsTheRomRunsThem) {
  for (const BadgeCase& c : {BadgeCase{"badge 10", 0x000A, 0x0100, 0xFF, 10},
                             BadgeCase{"badge 12", 0x000C, 0x0100, 0x00, 9},
                             BadgeCase{"offset $0780", 0x0001, 0x0780, 0x07, 1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(differential(row_call(kMenu_DrawTierBadge_FastRom, 3),
                             [&] { prepare(c.a, c.offset, c.tier, true); }));
  }
  boot();
  prepare(0x0001, 0x0780, 7, true);
  run(row_call(kMenu_DrawTierBadge_FastRom, 3));
  EXPECT_EQ(wram16(0x0200 + 0x0780 + 4 * 0x40), uint16_t((FirstTile(1) | Attr(1) << 10 | 0x2000) + 200));
}

TEST_F(TierBadgeTest, ADeadlineAnywhereResumesAndEndsAlike) {
  const auto at = yields_end_alike(row_call(kMenu_DrawTierBadge_FastRom, 3),
                                   [&] { prepare(0x0006, 0x0104, 2, true); }, 30);
  EXPECT_TRUE(at.count(0x838DE1)) << "in the row loop";
}

}  // namespace
