// Text buffer clearing and case conversion: the cleared tilemap and its
// VRAM address, every byte value through the conversion, native against the
// interpreter on the listing's bytes from both banks.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/text/buffer.h"
#include "game/text/buffer_listing.h"
#include "tests/support/game_fixture.h"

namespace {

// A stand-in for Vram_ClearRegions with A = $04: TilemapBuffer filled with
// $004C through DB; it leaves B:A = 0, X = $0A00 and Y = $FFFF.
constexpr const char* kClearRegions = R"(
          php
          rep #$30
          .a16
          ldx #$0000
  fill:   lda #$004C
          sta $0200,x
          inx
          inx
          cpx #$0800
          bne fill
          ldx #$0A00
          ldy #$FFFF
          lda #$0000
          plp
          rtl
)";

class TextBufferTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::text_buffer::kListing);
    code(0x838B51, kClearRegions, Asm816Options{false, true});
    boot();
  }
};

TEST_F(TextBufferTest, ClearingFillsTheTilemapWith004CAndPointsItsUploadAt0200) {
  for (bool fast : {false, true}) {
    ASSERT_TRUE(differential(native_call(fast ? 0x80D1E9u : 0x00D1E9u),
                             [&] {
                               widths(true, false);
                               set_p(uint8_t((cpu().P & 0x30) | 0xC1));
                               cpu().DB = 0x80;
                               for (int i = 0; i < 0x900; i++) wram(0x0100 + i) = uint8_t(i);
                             }));
    for (int i = 0; i < TilemapBufferSize; i += 2) ASSERT_EQ(wram16(TilemapBuffer + i), 0x004C) << i;
    EXPECT_EQ(wram(0x0100), 0x00);  // nothing before the buffer
    EXPECT_EQ(wram(0x0A00), 0x00);  // nor after it
    EXPECT_EQ(wram16(TilemapVramAddr), 0x0200);
    EXPECT_EQ(cpu().P, 0x20 | 0xC1);
    EXPECT_EQ(cpu().X, 0x0A00);
    EXPECT_EQ(cpu().Y, 0xFFFF);
  }
}

TEST_F(TextBufferTest, ConversionTakesLowerCaseUpAndDigitsToTheirGlyphsAndNothingElse) {
  for (int first = 0; first < 256; first += 32) {
    SCOPED_TRACE(testing::Message() << "bytes $" << std::hex << first << "-$" << first + 31);
    for (bool fast : {false, true}) {
      ASSERT_TRUE(differential(
          native_call(fast ? 0x80F8A3u : 0x00F8A3u),
          [&] {
            widths(false, false);
            set_p(uint8_t((cpu().P & 0x30) | 0x03));
            cpu().A = 0x1234;
            cpu().X = 0x5678;
            cpu().Y = 0x9ABC;
            cpu().DB = 0x00;
            for (int i = 0; i < 32; i++) wram(NameBuffer + i) = uint8_t(first + i);
            wram(NameBuffer + 32) = 0x61;  // past the buffer: untouched
          }));
      for (int i = 0; i < 32; i++) {
        const int b = first + i;
        const int expect = b >= 0x61 && b <= 0x7A ? b - 0x20 : b >= 0x30 && b <= 0x39 ? b - 0x1A : b;
        ASSERT_EQ(wram(NameBuffer + i), expect) << std::hex << b;
      }
      EXPECT_EQ(wram(NameBuffer + 32), 0x61);
      EXPECT_EQ(cpu().A, 0x1234);
      EXPECT_EQ(cpu().X, 0x5678);
      EXPECT_EQ(cpu().Y, 0x9ABC);
      // P is pulled before X and A, so N and Z end up following A.
      EXPECT_EQ(cpu().P & 0x7D, 0x01);
      EXPECT_EQ(cpu().flag_z, 0);
      EXPECT_EQ(cpu().flag_n, 0);
    }
  }
}

}  // namespace
