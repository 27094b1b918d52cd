// Race colour cycling on the menu video cartridge: off, phases 0 and 15 (the
// wrap), phases of 16 or more (reads past the row, the stored phase masked),
// native against the interpreter, and the colours written per phase.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/video/color_cycle.h"
#include "game/video/color_cycle_listing.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"

namespace {

uint8_t table_byte(uint32_t i) { return uint8_t(i * 7 + (i >> 5) + 3); }

class ColorCycleTest : public MenuVideoTest {
 protected:
  void SetUp() override {
    MenuVideoTest::SetUp();
    code(listing::video_color_cycle::kListing);
    // The table and the bytes after it (a phase of 16 or more reads there).
    for (uint32_t i = 0; i < RaceCycleRows * RaceCycleRowBytes + 0x200; i++)
      rom().put8((RaceCycleColors & 0x7FFFFF) + i, table_byte(i));
    boot();
  }
  void prepare(uint8_t enable, uint8_t phase) {
    menu_state();
    wram(ColorCycleEnable) = enable;
    wram(ColorCyclePhase) = phase;
    for (int c = 0; c < 256; c++) g_ppu->cgram[c] = uint16_t(0x2000 + c);
  }
  // Row r's word at byte offset 2 x phase (8 bits), as CGRAM keeps it.
  static uint16_t word(uint32_t row, uint8_t phase) {
    const uint32_t i = RaceCycleRowBytes * row + uint8_t(2 * phase);
    return uint16_t(table_byte(i) | table_byte(i + 1) << 8);
  }
};

TEST_F(ColorCycleTest, OnePhasePerCallOffPhasesAndWrap) {
  struct Case {
    uint8_t enable, phase;
  };
  const Case cases[] = {{0, 3}, {1, 0}, {1, 7}, {1, 15}, {0x80, 16}, {1, 0x4F}, {1, 0xFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "enable " << int(c.enable) << " phase " << int(c.phase));
    for (const Call& call :
         {row_call(kPal_CycleRaceColors_Long, 3), row_call(kPal_CycleRaceColors)}) {
      boot();
      prepare(c.enable, c.phase);
      ASSERT_EQ(run(call).result, 0u);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 1);
      if (!c.enable) {
        for (const auto& a : reg_log()) EXPECT_NE(a.kind, 'w') << std::hex << a.address;
        EXPECT_EQ(wram(ColorCyclePhase), c.phase);
        EXPECT_EQ(cpu().A & 0xFF, 0);
        EXPECT_EQ(cpu().flag_z, 1);
      } else {
        for (int c2 = 0; c2 < 256; c2++) {
          uint16_t want = uint16_t(0x2000 + c2);
          if (c2 == 0) want = word(16, c.phase);
          if (c2 >= 0x60 && c2 < 0x70) want = word(uint32_t(c2 - 0x60), c.phase);
          EXPECT_EQ(g_ppu->cgram[c2], want) << "colour " << c2;
        }
        const uint8_t next = uint8_t((c.phase + 1) & 0x0F);
        EXPECT_EQ(wram(ColorCyclePhase), next);
        EXPECT_EQ(cpu().A & 0xFF, next);
        EXPECT_EQ(cpu().X, uint8_t(2 * c.phase));
        EXPECT_EQ(cpu().Y, 0x10);
        EXPECT_EQ(g_ppu->cgram_addr, 1);
        EXPECT_EQ(writes_to(0x2122).size(), 34u);
      }
      EXPECT_TRUE(differential(call, [&] { prepare(c.enable, c.phase); }));
    }
  }
  yields_end_alike(row_call(kPal_CycleRaceColors_Long, 3), [&] { prepare(1, 9); }, 8);
}

}  // namespace
