// The tour selection icons on stand-ins for the tier, the medal offset and
// the sprite hiding: the cases of tier and tour bytes as one table (the
// icons, the hidden ones, what is left as it was, CurTour and CurPlayer, a
// profile number of 16 or more), the three frames, every entry against the
// interpreter and a deadline at every block.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "game/memory_map.h"
#include "game/menu/tour_icons.h"
#include "game/menu/tour_icons_listing.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

// The calls start inside the active display. (At some starting clocks the
// frame wait's vertical-blank poll parts the native and the interpreted run
// by one poll; this start is clear of them.)
constexpr uint64_t kStart = 100 * kSnesClocksPerLine + 250;
constexpr uint32_t kSaveTourMedals = 0x069C;  // save RAM offsets
constexpr uint32_t kSaveProfileTier = 0x10D3;

uint8_t place_x(int i) { return uint8_t(0x20 + 0x18 * i); }
uint8_t place_y(int i) { return uint8_t(0x70 + 3 * i); }
uint8_t attr_of(int v) { return uint8_t(0x30 ^ v); }

struct Profile {
  uint8_t number;                // MenuP1Profile's low byte
  uint8_t tier;                  // of number & 15
  std::array<uint8_t, 9> tours;  // the nine bytes read
};

class TourIconsTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    FrontMenuTest::SetUp();
    // Laid after the listings: the attribute table's upper entries lie over
    // code this test does not run (the results chart's marker reset).
    for (int i = 0; i < 9; i++) {
      rom().put8(TourIconPlaces + 4 * i, place_x(i));
      rom().put8(TourIconPlaces + 4 * i + 1, place_y(i));
      rom().put16(TourIconPlaces + 4 * i + 2, 0xEEEE);
    }
    for (int v = 1; v < 256; v++) rom().put8(TourIconAttrs + v, attr_of(v));
    Asm816Options a8i16{false, true, true};
    // Player_GetTier, one-player mode: SaveProfileTier of CurPlayer's low
    // four bits, A's high byte 0; X, Y and P kept.
    code(0x839F14, "php\n rep #$30\n phx\n lda $CA\n and #$000F\n tax\n lda $7710D3,x\n and #$00FF\n plx\n plp\n rtl\n",
         a8i16);
    // Index_TierMedal: X = 16 x CurTour's low byte + CurPlayer; A and P kept.
    code(0x839EB4,
         "php\n rep #$30\n pha\n lda $D0\n and #$00FF\n asl a\n asl a\n asl a\n asl a\n clc\n adc $CA\n tax\n pla\n"
         " plp\n rtl\n",
         a8i16);
    // Oam_SetXHighBit: sprite A's X bit 8; A = the high-table byte (high
    // byte 0); X, Y and P kept.
    code(0x83961E,
         "php\n rep #$30\n phx\n phy\n and #$00FF\n tax\n lsr a\n lsr a\n tay\n txa\n and #$0003\n tax\n lda #$0001\n"
         " shift: dex\n bmi done\n asl a\n asl a\n bra shift\n done: sep #$20\n ora $0C00,y\n sta $0C00,y\n rep #$20\n"
         " and #$00FF\n ply\n plx\n plp\n rtl\n",
         a8i16);
    boot();
  }
  void prepare(const Profile& p) {
    menu_state();
    at_master(kStart);
    for (uint32_t i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(0xA5 ^ i);
    poke(MenuP1Profile, {p.number, 0x00});
    poke(CurPlayer, {0x0B, 0x00});
    poke(CurTour, {0x05, 0x01});
    for (int n = 0; n < 16; n++) g_sram[kSaveProfileTier + n] = uint8_t(n == (p.number & 15) ? p.tier : 7);
    for (uint32_t i = 0; i < 0x100; i++) g_sram[kSaveTourMedals + i] = 0x5D;  // no other byte may count
    for (int i = 0; i < 9; i++) g_sram[kSaveTourMedals + 16 * i + p.number] = p.tours[i];
    sram16(kSaveGameMode, 0x0001);
  }
};

struct IconCase {
  const char* what;
  Profile profile;
};
const IconCase kCases[] = {
    {"tier 3, every tour", {0, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
    {"tier 2: tour 8 locked", {0, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
    {"tier 5, tours 0 and 4 without a byte", {5, 5, {0, 0x11, 0x22, 0x33, 0, 0x55, 0x66, 0x77, 0xFF}}},
    {"profile 3", {3, 3, {9, 8, 7, 6, 5, 4, 3, 2, 1}}},
    {"profile 19: tier of 3, bytes 19 on", {19, 3, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90}}},
    {"profile 19 at tier 1", {19, 1, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90}}},
};

TEST_F(TourIconsTest, TheIconsFollowTheTourBytesAndTheTier) {
  for (const IconCase& c : kCases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.profile);
    const GuestResult r = run(row_call(kTour_DrawSelectIcons));
    EXPECT_EQ(r.result, 0u);
    const bool locked = c.profile.tier < 3;
    uint8_t high[3] = {0, 0, 0x54};
    for (int i = 0; i < 9; i++) {
      SCOPED_TRACE(i);
      const uint32_t e = MenuOamBuffer + 4 * i;
      const uint8_t v = c.profile.tours[i];
      if (i == 8 && locked) {
        for (uint32_t b = 0; b < 4; b++) EXPECT_EQ(wram(e + b), uint8_t(0xA5 ^ (4 * i + b))) << "left as it was";
      } else {
        EXPECT_EQ(wram(e), place_x(i));
        EXPECT_EQ(wram(e + 1), place_y(i));
        EXPECT_EQ(wram(e + 2), 0xAC);
        EXPECT_EQ(wram(e + 3), v ? attr_of(v) : uint8_t(0xA5 ^ (4 * i + 3)));
      }
      if ((i == 8 && locked) || !v) high[i / 4] |= uint8_t(1 << (2 * (i % 4)));
    }
    for (int b = 0; b < 3; b++) EXPECT_EQ(wram(MenuOamBuffer + 0x200 + b), high[b]) << "high byte " << b;
    // Sprites 9-127 as they were, but for the cursor (119 and 127), which
    // the frame waits step.
    for (uint32_t i = 4 * 9; i < 0x200; i++) {
      if (i / 4 == 119 || i / 4 == 127) continue;
      ASSERT_EQ(wram(MenuOamBuffer + i), uint8_t(0xA5 ^ i)) << "sprite " << i / 4;
    }
    for (uint32_t i = 0x203; i < MenuOamBufferSize; i++) ASSERT_EQ(wram(MenuOamBuffer + i), uint8_t(0xA5 ^ i));
    // The shadow reached OAM whole.
    for (uint16_t i = 0; i < 544; i++) ASSERT_EQ(oam_byte(i), wram(MenuOamBuffer + i)) << "OAM byte " << i;
    EXPECT_EQ(wram16(CurTour), 0x0105);
    EXPECT_EQ(wram16(CurPlayer), c.profile.number);
    // The palettes in the first vertical blank, the upload in the third.
    for (int k = 0; k < 3; k++) EXPECT_EQ(cgram(uint8_t(0x80 + 16 * k)), 0x20 + k);
    const auto cg = writes_to(0x2122);
    ASSERT_EQ(cg.size(), 6u);
    for (const auto& w : cg) {
      EXPECT_EQ(frame_of(w.master), 0u);
      EXPECT_GE(line_of(w.master), 225u);
    }
    const auto dma = writes_to(0x420B);
    ASSERT_FALSE(dma.empty());
    EXPECT_EQ(frame_of(dma.back().master), 2u);
    EXPECT_GE(line_of(dma.back().master), 225u);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

TEST_F(TourIconsTest, EveryEntryMatchesTheInterpreter) {
  for (const IconCase& c : kCases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ""));
      const Call call =
          fast ? row_call(kTour_DrawSelectIcons_FastRom) : row_call(kTour_DrawSelectIcons);
      EXPECT_TRUE(differential(call, [&] {
        prepare(c.profile);
        g_memsel = fast;
      }));
    }
  }
}

// The rows after the frame waits pull what the full entry pushed: they are
// reached here by yields at their blocks.
TEST_F(TourIconsTest, ADeadlineAtEveryBlockResumesToTheEndOfAnUnbrokenRun) {
  std::set<uint16_t> yielded;
  for (int which : {1, 2}) {
    for (uint16_t label :
         yield_at_every_block(row_call(kTour_DrawSelectIcons), listing::menu_tour_icons::kListing, [&] {
           boot();
           prepare(kCases[which].profile);
         }))
      yielded.insert(label);
  }
  for (uint32_t i = 0; i < listing::menu_tour_icons::kListing.label_count; i++) {
    const uint16_t a = uint16_t(listing::menu_tour_icons::kListing.labels[i].addr24);
    EXPECT_TRUE(yielded.count(a)) << "no yield at $" << std::hex << a;
  }
}

}  // namespace
