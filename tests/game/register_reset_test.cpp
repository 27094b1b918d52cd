// The register and scroll resets: the 84 writes in order (the table below
// is the one the routine is described by), VMAIN and the VRAM address left
// alone, the exit widths and flags, the pause menu's JMP entry returning to
// its caller, the scroll reset's words and byte writes; native against
// interpreted for both banks' rows and the widths only the interpreter runs.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/screen/register_reset.h"
#include "game/screen/register_reset_listing.h"
#include "snes/ppu.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

using game_log::Writes;

// The reset's byte writes, row by row of its description.
Writes ResetWrites() {
  Writes w;
  auto one = [&](uint16_t r, uint8_t v = 0) { w.push_back({r, v}); };
  auto each = [&](uint16_t from, uint16_t to, int times) {
    for (uint16_t r = from; r <= to; r++)
      for (int i = 0; i < times; i++) one(r);
  };
  one(0x4200), one(0x2100, 0x80), one(0x420C), one(0x2101), one(0x2103), one(0x2102);
  each(0x2104, 0x2104, 2);
  one(0x2105), one(0x2106);
  each(0x2107, 0x210C, 1);
  each(0x210D, 0x2114, 2);
  one(0x211A), one(0x211B), one(0x211B, 0x01);
  each(0x211C, 0x211D, 2);
  one(0x211E), one(0x211E, 0x01);
  each(0x211F, 0x2120, 2);
  one(0x2121);
  each(0x2122, 0x2122, 2);
  each(0x2123, 0x212F, 1);
  one(0x2130, 0x30), one(0x2131), one(0x2132, 0xE0), one(0x2133), one(0x4200), one(0x4201, 0xFF);
  each(0x4202, 0x420D, 1);
  one(0x212D);
  each(0x210E, 0x210E, 2);
  one(0x210B), one(0x210C);
  return w;
}

// The pause menu's way in: its caller JSRs to it, it JMPs to the reset.
constexpr const char* kPauseMenu = R"(
          jsr pause
  back:   bra back
  pause:  jmp $F940
)";

class RegisterResetTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_register_reset::kListing);
    code(0x83E000, kPauseMenu);
    boot();
  }
  void prepare(bool m8, bool x8, uint8_t p_bits) {
    widths(m8, x8);
    set_p(uint8_t((cpu().P & 0x30) | p_bits));
    cpu().A = 0xBEEF;
    cpu().X = x8 ? 0x12 : 0x1234;
    cpu().Y = x8 ? 0x56 : 0x5678;
    cpu().DB = 0x80;
    machine_write(0x2115, 0x80);
    machine_write(0x2116, 0x34);
    machine_write(0x2117, 0x12);
    machine_write(0x420D, 0x01);
    for (int i = 0x80; i < 0xB0; i++) wram(uint32_t(i)) = 0xEE;  // DP $80-$AF
    game_doubles::reg_log().clear();
  }
};

struct ResetCase {
  const char* name;
  uint32_t entry;
  RecompFunc dispatcher;
  bool m8, x8;
};
const ResetCase kResets[] = {
    {"$03 M1X0", 0x03F940, Ppu_ResetAllRegisters, true, false},
    {"$03 M0X0", 0x03F940, Ppu_ResetAllRegisters, false, false},
    {"$03 M0X1", 0x03F940, Ppu_ResetAllRegisters, false, true},
    {"$03 M1X1 (interpreter)", 0x03F940, Ppu_ResetAllRegisters, true, true},
    {"$83 M0X1", 0x83F940, Ppu_ResetAllRegisters_FastRom, false, true},
    {"$83 M1X0", 0x83F940, Ppu_ResetAllRegisters_FastRom, true, false},
};

TEST_F(RegisterResetTest, TheResetMakesItsWritesInOrderAndLeavesAOneMZeroXOne) {
  const Writes expected = ResetWrites();
  ASSERT_EQ(expected.size(), 84u);
  for (const ResetCase& c : kResets) {
    for (uint8_t p_bits : {uint8_t(0x00), uint8_t(0xCB)}) {  // none; N, V, D, Z, C (I clear)
      SCOPED_TRACE(testing::Message() << c.name << ", P bits $" << std::hex << int(p_bits));
      boot();
      prepare(c.m8, c.x8, p_bits);
      ASSERT_EQ(run({c.entry, c.dispatcher}).result, 0u);
      EXPECT_EQ(writes(), expected);
      EXPECT_EQ(cpu().A, 0x0001);
      EXPECT_EQ(cpu().m, 0);
      EXPECT_EQ(cpu().x, 1);
      EXPECT_EQ(cpu().P, uint8_t(0x14 | (p_bits & 0x49)));  // x, I; C, V and D kept
      EXPECT_EQ(cpu().DB, 0x80);
      EXPECT_EQ(cpu().S, 0x01FF);
      EXPECT_EQ(g_ppu->vram_addr, 0x1234);
      EXPECT_EQ(g_ppu->vram_inc_on_high, 1);
      EXPECT_EQ(g_ppu->inidisp, 0x80);
      EXPECT_EQ(g_memsel, 0);
      EXPECT_EQ(cgram(0), 0x0000);
      EXPECT_EQ(oam_byte(0), 0x00);
      EXPECT_EQ(oam_byte(1), 0x00);
      EXPECT_TRUE(differential({c.entry, c.dispatcher}, [&] { prepare(c.m8, c.x8, p_bits); }));
    }
  }
}

TEST_F(RegisterResetTest, ADeadlineInEitherBlockResumesAndEndsAlike) {
  const auto at = yields_end_alike(row_call(kPpu_ResetAllRegisters_FastRom),
                                   [&] { prepare(false, true, 0x00); }, 12);
  EXPECT_TRUE(at.count(0x83FA3A)) << "the block after the MEMSEL write";
}

// Jumped to by the pause menu, the reset's RTS returns to the pause menu's
// caller: natively (the table's bank $83 row) as in the interpreter alone.
TEST_F(RegisterResetTest, EnteredByJumpItReturnsToTheJumpersCaller) {
  GuestState ends[2];
  for (bool handoff : {true, false}) {
    SCOPED_TRACE(handoff ? "native" : "interpreted");
    boot();
    prepare(false, true, 0x00);
    cpu().PB = 0x83;
    const uint32_t r = game_interp::run(&cpu(), 0x83E000, {0x83E003, false, handoff});
    EXPECT_EQ(r, 1u);
    EXPECT_EQ(writes(), ResetWrites());
    EXPECT_EQ(cpu().S, 0x01FF);
    EXPECT_EQ(cpu().A, 0x0001);
    ends[handoff] = capture();
  }
  EXPECT_EQ(GameTest::differs(ends[0], ends[1], true), "");
}

TEST_F(RegisterResetTest, TheScrollResetSetsTheMapsAndZeroesBothScrollsTwice) {
  for (uint32_t entry : {0x8389BAu, 0x0389BAu}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    const RecompFunc f = native_at(entry);
    boot();
    prepare(true, false, 0xC3);
    ASSERT_EQ(run({entry, f, 3}).result, 0u);
    EXPECT_EQ(writes(), (Writes{{0x210D, 0}, {0x210E, 0}, {0x210D, 0}, {0x210E, 0},
                                {0x210F, 0}, {0x2110, 0}, {0x210F, 0}, {0x2110, 0}}));
    EXPECT_EQ(wram16(BgFrontVramAddr), 0x1000);
    EXPECT_EQ(wram16(BgBackVramAddr), 0x1400);
    EXPECT_EQ(wram16(PanelScrollX), 0x0000);
    EXPECT_EQ(wram16(0x92), 0x0000);
    EXPECT_EQ(wram(0x8F), 0xEE) << "nothing else of the direct page";
    EXPECT_EQ(wram(0x94), 0xEE);
    EXPECT_EQ(cpu().X, 0x1400);
    EXPECT_EQ(cpu().A, 0xBEEF);
    EXPECT_EQ(cpu().Y, 0x5678);
    EXPECT_EQ(cpu().P, 0x41 | 0x20);  // N, Z clear; V, C kept; m = 1
    EXPECT_TRUE(differential({entry, f, 3}, [&] { prepare(true, false, 0xC3); }));
    EXPECT_TRUE(differential({entry, entry >> 16 == 0x83 ? Ppu_ResetBgScroll_FastRom : Ppu_ResetBgScroll, 3},
                             [&] { prepare(false, false, 0x00); }));
  }
}

}  // namespace
