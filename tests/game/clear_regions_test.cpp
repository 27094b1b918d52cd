// The screen-region clearing: the mask's areas as one table (order bit 0,
// 1, 2, 5, one frame wait per VRAM area, the last word's high byte kept,
// exit A, X, Y, channel 7's registers), native against interpreted, and a
// frame deadline anywhere in the widest clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/memory_map.h"
#include "game/screen/clear_regions.h"
#include "game/screen/clear_regions_listing.h"
#include "runtime/cpu_state.h"
#include "runtime/recomp_hw.h"
#include "tests/game/screen_helper_fixture.h"

namespace {



struct MaskCase {
  uint8_t mask;
  std::vector<uint16_t> areas;  // VRAM areas in the order they are filled
  bool buffer;
  uint16_t a, x, y;  // on return
};

constexpr uint16_t kY = 0x5A5A;
const std::vector<MaskCase>& cases() {
  static const std::vector<MaskCase> c = {
      {0x00, {}, false, 0x1200, 0x1234, kY},
      {0x08, {}, false, 0x1200, 0x1234, kY},
      {0x10, {}, false, 0x1200, 0x1234, kY},
      {0x18, {}, false, 0x1200, 0x1234, kY},
      {0x40, {}, false, 0x1201, 0x1234, kY},
      {0x80, {}, false, 0x1202, 0x1234, kY},
      {0x04, {}, true, 0x0000, 0x0A00, 0xFFFF},
      {0x01, {0x0000}, false, 0x1200, 0x07FF, kY},
      {0x03, {0x0000, 0x1000}, false, 0x1200, 0x07FF, kY},
      {0x20, {0x1400}, false, 0x1200, 0x07FF, kY},
      {0x24, {0x1400}, true, 0x0000, 0x07FF, 0xFFFF},
      {0x27, {0x0000, 0x1000, 0x1400}, true, 0x0000, 0x07FF, 0xFFFF},
      {0xFF, {0x0000, 0x1000, 0x1400}, true, 0x0003, 0x07FF, 0xFFFF},
  };
  return c;
}

class ClearRegionsTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_clear_regions::kListing);
    code(0x80FAC5, frame_wait_stand_in({.long_entry = true}), {false, true});
    boot();
  }
  void prepare(uint8_t mask) {
    widths(true, false);
    cpu().A = uint16_t(0x1200 | mask);
    cpu().X = 0x1234;
    cpu().Y = kY;
    cpu().DB = 0x80;
    // The game's video-port increment: +1 word after the high byte.
    machine_write(0x2115, 0x80);
    machine_write(0x4200, 0x00);  // no pad reading: HVBJOY's busy bit stays clear
    for (uint16_t i = 0; i < TilemapBufferSize; i++) wram(TilemapBuffer + i) = uint8_t(i * 7 + 1);
  }
};

TEST_F(ClearRegionsTest, EachMaskClearsItsAreasInOrder) {
  for (const MaskCase& c : cases()) {
    SCOPED_TRACE(testing::Message() << "mask $" << std::hex << int(c.mask));
    boot();
    prepare(c.mask);
    const GuestResult r = run(row_call(kVram_ClearRegions, 3));
    ASSERT_EQ(r.result, 0u);
    EXPECT_EQ(cpu().A, c.a);
    EXPECT_EQ(cpu().X, c.x);
    EXPECT_EQ(cpu().Y, c.y);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, 0x01FF);
    for (uint16_t i = 0; i < TilemapBufferSize / 2; i++) {
      const uint16_t before = uint16_t(uint8_t(2 * i * 7 + 1) | uint8_t((2 * i + 1) * 7 + 1) << 8);
      ASSERT_EQ(wram16(TilemapBuffer + 2 * i), c.buffer ? 0x004C : before) << "word " << i;
    }
    // One DMA per area, each in a later frame than the one before.
    const auto starts = writes_to(MDMAEN);
    const auto low = writes_to(VMADDL), high = writes_to(VMADDH);
    ASSERT_EQ(starts.size(), c.areas.size());
    ASSERT_EQ(low.size(), c.areas.size());
    for (size_t i = 0; i < c.areas.size(); i++) {
      EXPECT_EQ(starts[i].value, 0x80);
      EXPECT_GE(line_of(starts[i].master), 225u) << "in the blank";
      if (i > 0) {
        EXPECT_EQ(frame_of(starts[i].master), frame_of(starts[i - 1].master) + 1) << "one wait per area";
      }
      EXPECT_EQ(low[i].value, uint8_t(c.areas[i]));
      EXPECT_EQ(high[i].value, uint8_t(c.areas[i] >> 8));
    }
    if (c.areas.empty()) {
      EXPECT_EQ(frame_of(r.master), 0u) << "no frame wait";
    }
    for (uint16_t area : {0x0000, 0x1000, 0x1400}) {
      const bool filled = std::find(c.areas.begin(), c.areas.end(), area) != c.areas.end();
      for (uint16_t w = 0; w < 0x3FF; w++) ASSERT_EQ(vram(uint16_t(area + w)), filled ? 0x4C4C : 0) << std::hex << area + w;
      EXPECT_EQ(vram(uint16_t(area + 0x3FF)), filled ? 0x004C : 0) << "the last word's high byte is kept";
      if (area != 0x1000) {
        EXPECT_EQ(vram(uint16_t(area + 0x400)), 0) << "nothing past the area";
      }
    }
    if (!c.areas.empty()) {
      EXPECT_EQ(wram16(0x0000), 0x004C);
      EXPECT_EQ(writes_to(DMAP7).back().value, 0x09);
      EXPECT_EQ(writes_to(BBAD7).back().value, 0x18);
      EXPECT_EQ(writes_to(A1T7L).back().value, 0x00);
      EXPECT_EQ(writes_to(A1B7).back().value, 0x00);
      EXPECT_EQ(writes_to(DAS7L).back().value, 0xFF);
      EXPECT_EQ(writes_to(uint16_t(DAS7L + 1)).back().value, 0x07);
    }
  }
}

TEST_F(ClearRegionsTest, NativeRunsMatchTheInterpreter) {
  for (const MaskCase& c : cases()) {
    SCOPED_TRACE(testing::Message() << "mask $" << std::hex << int(c.mask));
    EXPECT_TRUE(differential(row_call(kVram_ClearRegions, 3), [&] { prepare(c.mask); }));
  }
  EXPECT_TRUE(differential(row_call(kVram_FillBlank2K), [&] {
    prepare(0x20);
    machine_write(0x2116, 0x00);
    machine_write(0x2117, 0x14);
  }));
}

// A frame's deadline anywhere in the widest clear: the resumed run ends as
// the uninterrupted one, and the yields fall in the routine's own blocks.
TEST_F(ClearRegionsTest, ADeadlineAnywhereYieldsAndTheResumedClearEndsAlike) {
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_ScreenClearRegions), {"Vram_ClearRegions"}),
                             {.prepare = [&](const RowRun&) { prepare(0x27); }, .against_interpreter = false});
  EXPECT_TRUE(at.at("Vram_ClearRegions").count(0x838B66)) << "a yield in the buffer loop";
}

}  // namespace
