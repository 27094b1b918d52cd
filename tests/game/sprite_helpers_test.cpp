// The sprite high bits and cursor sprites: one bit set in the high table
// per sprite number (and past it for 128 and up), A's return and the kept
// registers; the cursor record's sixteen bytes, N and Z from X; native
// against interpreted for every entry.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/sprite_helpers.h"
#include "game/screen/sprite_helpers_listing.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

// The SNES keeps two extra bits per sprite behind the 512 bytes of four-byte sprite records, so
// sprite n has its pair in byte n / 4 from here.
constexpr uint16_t kHigh = MenuOamBuffer + 0x200;

class SpriteHelpersTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_sprite_helpers::kListing);
    rom().put(OamXHighBitMasks, {0x01, 0x04, 0x10, 0x40});
    boot();
  }
  void prepare(uint16_t a, uint8_t p_bits) {
    widths(true, false);
    // The widths go in first: this line takes the two width bits over from P and replaces the
    // other flags with the test's.
    set_p(uint8_t((cpu().P & 0x30) | p_bits));
    cpu().A = a;
    cpu().X = 0x1234;
    cpu().Y = 0x5678;
    cpu().DB = 0x80;
    // $AA masks out the four X bits of a byte ($55) and lets the neighbouring bits vary, so a
    // wrongly changed bit shows. The fill runs over 64 bytes, twice the real table, because sprite
    // number $FF lands at offset $3F.
    for (uint16_t i = 0; i < 0x40; i++) wram(kHigh + i) = uint8_t(i * 0x25 & 0xAA);
    for (uint16_t i = 0; i < 0x10; i++) wram(MenuCursor + i) = 0xEE;
  }
};

TEST_F(SpriteHelpersTest, EachSpriteNumberSetsOnlyItsOwnXBit) {
  struct Case {
    uint16_t a;
    uint16_t byte;
    uint8_t bit;
  };
  // Only the low byte of A counts: $7F45 is sprite $45, giving byte $45 >> 2 = $11 and mask number
  // $45 & 3 = 1, which is $04.
  const Case cases[] = {
      {0x0000, 0x0C00, 0x01}, {0x0005, 0x0C01, 0x04}, {0x007F, 0x0C1F, 0x40}, {0x7F45, 0x0C11, 0x04},
      {0x0082, 0x0C20, 0x10},  // past the table, as the ROM does
      {0x00FF, 0x0C3F, 0x40},
  };
  for (uint32_t entry : {0x83961Eu, 0x03961Eu}) {
    const RecompFunc f = native_at(entry);
    for (const Case& c : cases) {
      for (bool bit_already_set : {false, true}) {
        SCOPED_TRACE(testing::Message() << std::hex << entry << ", A $" << c.a << ", set " << bit_already_set);
        boot();
        prepare(c.a, 0xC3);
        // With the bit set beforehand an OR leaves the byte alone, where an addition or a toggle
        // would change it.
        if (bit_already_set) wram(c.byte) |= c.bit;
        std::vector<uint8_t> before;
        for (uint16_t i = 0; i < 0x40; i++) before.push_back(wram(kHigh + i));
        ASSERT_EQ(run({entry, f, 3}).result, 0u);
        for (uint16_t i = 0; i < 0x40; i++) {
          const uint8_t expect = kHigh + i == c.byte ? uint8_t(before[i] | c.bit) : before[i];
          ASSERT_EQ(wram(kHigh + i), expect) << "byte $" << std::hex << kHigh + i;
        }
        EXPECT_EQ(cpu().A, wram(c.byte)) << "$00 and the new byte";
        EXPECT_EQ(cpu().X, 0x1234);
        EXPECT_EQ(cpu().Y, 0x5678);
        // $C3 from prepare plus the 8-bit A flag $20: N, V, Z and C come back as they went in.
        EXPECT_EQ(cpu().P, 0xE3);
        EXPECT_EQ(cpu().S, 0x01FF);
        EXPECT_TRUE(differential({entry, f, 3}, [&] {
          prepare(c.a, 0xC3);
          if (bit_already_set) wram(c.byte) |= c.bit;
        }));
      }
    }
  }
}

TEST_F(SpriteHelpersTest, TheCursorRestsHiddenAndNAndZFollowX) {
  // prepare fills the record with $EE, so a zero expected here has to be written by the routine.
  const uint8_t rest[16] = {0x00, 0xFD, 0x00, 0xFD, 0, 0, 0, 0, 0x00, 0x07, 0x00, 0x07, 0, 0, 0, 0};
  struct Case {
    uint32_t entry;
    uint8_t frame;
    uint16_t x;
    uint8_t nz;  // N and Z after
  };
  const Case cases[] = {
      {0x8399F6, 3, 0x1234, 0x00},
      {0x8399F6, 3, 0x8000, 0x80},
      {0x8399FA, 2, 0x0000, 0x02},
  };
  for (const Case& c : cases) {
    for (uint8_t p_bits : {uint8_t(0x00), uint8_t(0xCF)}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.entry << ", X $" << c.x << ", P $" << int(p_bits));
      // prepare loads X with $1234, so the case's own X must follow it.
      auto prep = [&] {
        prepare(0xBEEF, p_bits);
        cpu().X = c.x;
      };
      boot();
      prep();
      ASSERT_EQ(run(native_call(c.entry, c.frame)).result, 0u);
      for (int i = 0; i < 16; i++) EXPECT_EQ(wram(MenuCursor + i), rest[i]) << i;
      EXPECT_EQ(wram(MenuCursor - 1), 0x00) << "nothing before";
      EXPECT_EQ(wram(MenuCursor + 16), 0x00) << "nothing after";
      EXPECT_EQ(cpu().A, 0xBEEF);
      EXPECT_EQ(cpu().X, c.x);
      EXPECT_EQ(cpu().Y, 0x5678);
      EXPECT_EQ(cpu().P, uint8_t((p_bits & 0x4D) | c.nz | 0x20));
      EXPECT_TRUE(differential(native_call(c.entry, c.frame), prep));
    }
  }
}

TEST_F(SpriteHelpersTest, ADeadlineAnywhereResumesAndEndsAlike) {
  yields_end_alike(row_call(kOam_InitCursorSpritesLong, 3), [&] { prepare(0x1234, 0x00); }, 8);
  yields_end_alike(row_call(kOam_SetXHighBit_FastRom, 3), [&] { prepare(0x0045, 0x00); }, 4);
}

}  // namespace
