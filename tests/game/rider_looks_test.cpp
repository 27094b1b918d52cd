// The riders' look-around data of the synthetic image, read back the way
// the look-around and the overlay animation read it.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

uint16_t word(const game_image::Image& im, uint32_t at) { return uint16_t(im.at(at) | im.at(at + 1) << 8); }

// The overlay frame the animation picks for look frame L and body-lean
// word a (0 when a gives no overlay).
uint32_t overlay_frame(const game_image::Image& im, uint32_t look, uint32_t a) {
  const uint32_t block = 0x0AEC + 32 * (look - 1);
  if (a >= 49) return block + a - 33;
  if (a < 16) return block + a;
  if (a >= 25 && a < 40) return 0;
  const uint32_t k = a >= 40 ? a - 31 : a - 16;
  return uint16_t(word(im, LookOverlayBaseTable + 2 * (look - 1)) + k + 0x100C);
}

}  // namespace

// Every overlay frame a look can show is laid and holds no cell, so a look
// never sends a tile of its own (nor a frame read from work RAM) to VRAM.
TEST(RiderLooksTest, EveryLookOverlayIsAnEmptyFrame) {
  const game_image::Image im = game_image::lay_game_image();
  for (uint32_t look = 1; look <= 41; look++)
    for (uint32_t a = 0; a < 64; a++) {
      const uint32_t n = overlay_frame(im, look, a);
      if (!n) continue;
      SCOPED_TRACE(testing::Message() << "look " << look << " lean " << a << " frame " << n);
      const uint32_t entry = RiderFrameTable + 3 * n;
      ASSERT_TRUE(im.laid(entry) && im.laid(entry + 2));
      const uint32_t at = word(im, entry) | uint32_t(uint8_t(im.at(entry + 2) + 0x23)) << 16;
      for (uint32_t k = 0; k < 4; k++) EXPECT_EQ(im.at(at + k), 0) << k;
    }
}

// The six idle sequences follow each other; each has entries whose goal
// is a look frame (1-41) and whose hold is at least one step (a hold of 0
// would count the timer down through 65536 steps).
TEST(RiderLooksTest, TheIdleSequencesAreWellFormed) {
  const game_image::Image im = game_image::lay_game_image();
  for (uint32_t n = 0; n < 6; n++) {
    SCOPED_TRACE(n);
    const uint16_t first = word(im, IdleLookSeqBounds + 2 * n), end = word(im, IdleLookSeqBounds + 2 * n + 2);
    ASSERT_LT(first, end);
    ASSERT_EQ((end - first) % 2, 0);
    for (uint32_t at = first; at < end; at += 2) {
      EXPECT_GE(im.at(IdleLookSeqData + at), 1);
      EXPECT_LE(im.at(IdleLookSeqData + at), 41);
      EXPECT_GE(im.at(IdleLookSeqData + at + 1), 1);
    }
  }
  // Every distance bucket is a step forward, or a rider would never look.
  for (uint32_t k = 0; k < 8; k++) {
    EXPECT_GT(word(im, LookAimSteps + 2 * k), 0);
    EXPECT_GT(word(im, LookGlanceSteps + 2 * k), 0);
    EXPECT_GT(word(im, LookAimRates + 2 * k), 0);
  }
}

// Every frame number a pose names below the look overlays reads a frame of
// the image: N mod 7 cells from the header's top bit, a tile word each, all
// within the bank the entry names (the queue's pointer sums carry no bank).
// The second tour's script frames ($0600-$061F, $09A0-$09C8) keep their own.
TEST(RiderLooksTest, EveryPoseFrameIsLaid) {
  const game_image::Image im = game_image::lay_game_image();
  for (uint32_t n = 0; n < game_image::kLookOverlayFirst; n++) {
    SCOPED_TRACE(n);
    const uint32_t entry = RiderFrameTable + 3 * n;
    ASSERT_TRUE(im.laid(entry) && im.laid(entry + 1) && im.laid(entry + 2));
    if ((n >= 0x0600 && n <= 0x061F) || (n >= 0x09A0 && n <= 0x09C8)) continue;
    const uint32_t at = word(im, entry) | uint32_t(uint8_t(im.at(entry + 2) + 0x23)) << 16;
    const uint32_t header = uint32_t(im.at(at)) << 24 | im.at(at + 1) << 16 | im.at(at + 2) << 8 | im.at(at + 3);
    const uint32_t cells = n % 7;
    ASSERT_EQ(header, cells ? 0xFFFFFFFFu << (32 - cells) : 0u);
    ASSERT_GE((at & 0xFFFF) + 4 + 2 * cells, 0x8000u);
    ASSERT_LE((at & 0xFFFF) + 4 + 2 * cells, 0x10000u);
    for (uint32_t c = 0; c < 2 * cells; c++) ASSERT_TRUE(im.laid(at + 4 + c)) << c;
  }
}
