// The race's direct-page backup: save, scribble over $0000-$01FF, restore:
// $0000-$019D come back, $019E on keep what they hold; registers as stated;
// native against interpreted on both copies.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/save/dp_backup.h"
#include "game/save/dp_backup_listing.h"
#include "tests/support/game_fixture.h"

namespace {

class DpBackupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_dp_backup::kListing);
    boot();
  }
  void registers(uint8_t p, uint8_t db) {
    set_p(p);
    widths(true, false);
    cpu().A = 0x1234;
    cpu().DB = db;
    g_memsel = 1;
  }
  void expect_exit(uint8_t p) {
    EXPECT_EQ(cpu().P, p);
    EXPECT_EQ(cpu().X, 0x019E);
    EXPECT_EQ(cpu().Y, 0xFFFF);
  }
};

TEST_F(DpBackupTest, TheMenusDirectPageComesBackAfterTheRace) {
  for (uint32_t a = 0; a < 0x200; a++) wram(a) = uint8_t(a * 7 + 3);
  for (uint32_t a = 0x0E6B; a < 0x1200; a++) g_sram[a] = 0xEE;  // an older backup and what follows it
  registers(0x21 | 0x40, 0x7E);
  ASSERT_EQ(run(row_call(kSram_SaveDirectPage, 3)).result, 0u);
  expect_exit(0x61);
  EXPECT_EQ(cpu().A, uint16_t(wram(0x019C) | wram(0x019D) << 8));
  for (uint32_t a = 0; a < 0x019E; a++) ASSERT_EQ(g_sram[0x0E6B + a], uint8_t(a * 7 + 3)) << a;
  EXPECT_EQ(g_sram[0x0E6B + 0x019E], 0xEE);
  EXPECT_EQ(g_sram[0x0E6B + 0xC9], wram(0xC9)) << "DP $C9 at $77:0F34";

  for (uint32_t a = 0; a < 0x200; a++) wram(a) = 0x55;  // the race's own use
  registers(0x20, 0x80);
  ASSERT_EQ(run(row_call(kSram_RestoreDirectPage_FastRom, 3)).result, 0u);
  expect_exit(0x20);
  for (uint32_t a = 0; a < 0x019E; a++) ASSERT_EQ(wram(a), uint8_t(a * 7 + 3)) << a;
  for (uint32_t a = 0x019E; a < 0x01F0; a++) ASSERT_EQ(wram(a), 0x55) << a;  // below the stack
}

TEST_F(DpBackupTest, NativeRunsMatchTheInterpreter) {
  auto prepare = [&] {
    for (uint32_t a = 0; a < 0x200; a++) wram(a) = uint8_t(a ^ 0x5A);
    for (uint32_t a = 0; a < 0x019E; a++) g_sram[0x0E6B + a] = uint8_t(a * 3);
    registers(0xA3 & ~0x10, 0x00);
  };
  EXPECT_TRUE(differential(row_call(kSram_SaveDirectPage, 3), prepare));
  EXPECT_TRUE(differential(row_call(kSram_RestoreDirectPage_FastRom, 3), prepare));
  EXPECT_TRUE(differential(row_call(kSram_RestoreDirectPage, 3), prepare));
}

}  // namespace
