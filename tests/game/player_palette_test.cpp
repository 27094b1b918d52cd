// The player colour palette: which resource goes to colour $F0 for each
// game mode and profile (the loader a stand-in that notes A, X and P), P
// given back, native against interpreted for both banks' routine and stub.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/screen/player_palette.h"
#include "game/screen/player_palette_listing.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

constexpr uint16_t kSeenA = 0x1FF0, kSeenX = 0x1FF2, kSeenP = 0x1FF4, kLoads = 0x1FF6;

// Res_LoadToCgram: notes A, X and the P it was called with; counts calls;
// leaves A = $AAAA, X = $BBBB as its own.
constexpr const char* kLoader = R"(
          php
          rep #$30
          .a16
          .i16
          sta $1FF0
          stx $1FF2
          lda 1,s
          sta $1FF4
          inc $1FF6
          lda #$AAAA
          ldx #$BBBB
          plp
          rtl
)";

struct PaletteCase {
  uint16_t mode, profile;
  uint8_t resource;
};
const PaletteCase kCases[] = {
    {0x0001, 0x0000, 0x06}, {0x0001, 0x000F, 0x15}, {0x0001, 0x00FE, 0x04},  // only the low byte counts
    {0x0000, 0x000F, 0x02}, {0x0002, 0x0003, 0x02}, {0x0003, 0x0000, 0x02},
    {0x0004, 0x0007, 0x02}, {0x0005, 0x0001, 0x02}, {0x0101, 0x0002, 0x02},  // the whole word compared
};

struct Entry {
  const char* name;
  uint32_t entry;
  RecompFunc dispatcher;
  uint8_t frame;
};
const Entry kEntries[] = {
    {"$83", 0x8391FB, Pal_LoadPlayerColor_FastRom, 2},
    {"$83 stub", 0x8391F7, Pal_LoadPlayerColorLong_FastRom, 3},
    {"$03", 0x0391FB, Pal_LoadPlayerColor, 2},
    {"$03 stub", 0x0391F7, Pal_LoadPlayerColorLong, 3},
};

class PlayerPaletteTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_player_palette::kListing);
    code(0x82B180, kLoader);
    boot();
  }
  void prepare(const PaletteCase& c, bool m8, uint8_t p_bits) {
    widths(m8, false);
    set_p(uint8_t((cpu().P & 0x30) | p_bits));
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().DB = 0x80;
    sram16(SaveGameMode, c.mode);
    wram(MenuP1Profile) = uint8_t(c.profile);
    wram(MenuP1Profile + 1) = uint8_t(c.profile >> 8);
  }
};

TEST_F(PlayerPaletteTest, TheModeAndProfileChooseTheResourceLoadedAtColourF0) {
  for (const Entry& e : kEntries) {
    for (const PaletteCase& c : kCases) {
      for (bool m8 : {true, false}) {
        SCOPED_TRACE(testing::Message() << e.name << ", mode $" << std::hex << c.mode << ", profile $" << c.profile
                                        << ", m8 " << m8);
        boot();
        prepare(c, m8, 0xC3);
        ASSERT_EQ(run({e.entry, e.dispatcher, e.frame}).result, 0u);
        EXPECT_EQ(wram16(kLoads), 1);
        EXPECT_EQ(wram(kSeenA), c.resource);
        EXPECT_EQ(wram16(kSeenX), 0x00F0);
        EXPECT_EQ(wram(kSeenP) & 0x30, 0x00) << "A and X 16-bit at the load";
        EXPECT_EQ(cpu().P, uint8_t(0xC3 | (m8 ? 0x20 : 0)));
        EXPECT_EQ(cpu().X, 0xBBBB) << "what the loader leaves";
        EXPECT_EQ(cpu().S, 0x01FF);
        EXPECT_TRUE(differential({e.entry, e.dispatcher, e.frame}, [&] { prepare(c, m8, 0xC3); }));
      }
    }
  }
}

TEST_F(PlayerPaletteTest, ADeadlineAnywhereResumesAndEndsAlike) {
  for (const PaletteCase& c : {kCases[0], kCases[3]}) {
    const auto at = yields_end_alike(row_call(kPal_LoadPlayerColorLong_FastRom, 3),
                                     [&] { prepare(c, true, 0x00); }, 16);
    EXPECT_FALSE(at.empty());
  }
}

}  // namespace
