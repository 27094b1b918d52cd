// The controller switches: SaveFlags' two ignore bits from $FFFF and $0000
// through each routine and copy, the latest call deciding, the caller's A
// (both bytes), X, Y and P kept, native against interpreted (also for the
// widths the interpreter alone runs), and what the confirm predicate then
// hears.
#include <gtest/gtest.h>

#include "game/input/pad_predicates.h"
#include "game/input/pad_predicates_listing.h"
#include "game/input/pad_switches.h"
#include "game/input/pad_switches_listing.h"
#include "game/memory_map.h"
#include "runtime/cpu_state.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kSaveFlags = SaveFlags & 0xFFFF;

struct Switch {
  const char* name;
  uint32_t entry;
  uint16_t from_ffff, from_0000;
};
const Switch kSwitches[] = {
    {"disable pad 1 ($83)", 0x83952E, 0xFBFF, 0x0200},
    {"disable pad 1 ($03)", 0x03952E, 0xFBFF, 0x0200},
    {"disable pad 2 ($83)", 0x839543, 0xFDFF, 0x0400},
    {"disable pad 2 ($03)", 0x039543, 0xFDFF, 0x0400},
    {"enable both", 0x839558, 0xF9FF, 0x0000},
};

class PadSwitchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::input_pad_switches::kListing);
    code(listing::input_pad_predicates::kListing);
    boot();
  }
  void prepare(uint16_t flags, bool m8, bool x8, uint8_t p_bits) {
    widths(m8, x8);
    set_p(uint8_t((cpu().P & 0x30) | p_bits));
    cpu().A = 0x12FF;
    cpu().X = x8 ? 0x0034 : 0x1234;
    cpu().Y = x8 ? 0x0078 : 0x5678;
    cpu().DB = 0x80;
    set_flags(flags);
  }
  void set_flags(uint16_t flags) { sram16(kSaveFlags, flags); }
  uint16_t flags() const { return sram16(kSaveFlags); }
};

TEST_F(PadSwitchTest, EachSwitchWritesItsBitsAndKeepsEverythingElse) {
  for (const Switch& s : kSwitches) {
    for (uint16_t start : {uint16_t(0xFFFF), uint16_t(0x0000), uint16_t(0x0612)}) {
      for (int widths_case = 0; widths_case < 4; widths_case++) {
        const bool m8 = !(widths_case & 1), x8 = widths_case & 2;
        const uint8_t p_bits = uint8_t(widths_case * 0x41 | 0x02);  // Z, C, V, N in turn
        SCOPED_TRACE(testing::Message() << s.name << ", from $" << std::hex << start << ", m8 " << m8 << " x8 " << x8);
        // A width without a variant runs the interpreter through the dispatcher.
        ASSERT_TRUE(differential(native_call(s.entry, 3), [&] { prepare(start, m8, x8, p_bits); }));
        const uint16_t expect = start == 0xFFFF ? s.from_ffff
                                : start == 0   ? s.from_0000
                                               : uint16_t((start & 0xF9FF) | (s.from_0000));
        EXPECT_EQ(flags(), expect);
        EXPECT_EQ(cpu().A, 0x12FF);
        EXPECT_EQ(cpu().X, x8 ? 0x0034 : 0x1234);
        EXPECT_EQ(cpu().Y, x8 ? 0x0078 : 0x5678);
        EXPECT_EQ(cpu().P, uint8_t(p_bits | (m8 ? 0x20 : 0) | (x8 ? 0x10 : 0)));
        EXPECT_EQ(cpu().DB, 0x80);
        EXPECT_EQ(cpu().S, 0x01FF);
      }
    }
  }
}

// The latest call decides: pad 1 off, then pad 2 off hears pad 1 again;
// the confirm predicate (B) follows the bits.
TEST_F(PadSwitchTest, TheLatestCallDecidesWhatThePredicatesHear) {
  auto confirm_held = [&](uint16_t pad1, uint16_t pad2) {
    widths(true, false);
    wram(PadState1) = uint8_t(pad1);
    wram(PadState1 + 1) = uint8_t(pad1 >> 8);
    wram(PadState2) = uint8_t(pad2);
    wram(PadState2 + 1) = uint8_t(pad2 >> 8);
    EXPECT_EQ(run(row_call(kInput_IsConfirmHeld)).result, 0u);
    return cpu().flag_z == 0;
  };
  prepare(0x0000, true, false, 0);
  ASSERT_EQ(run(row_call(kInput_DisablePad1_FastRom, 3)).result, 0u);
  EXPECT_FALSE(confirm_held(0x8000, 0x0000));
  EXPECT_TRUE(confirm_held(0x0000, 0x8000));
  ASSERT_EQ(run(row_call(kInput_DisablePad2_FastRom, 3)).result, 0u);
  EXPECT_EQ(flags(), 0x0400);
  EXPECT_TRUE(confirm_held(0x8000, 0x0000));
  EXPECT_FALSE(confirm_held(0x0000, 0x8000));
  ASSERT_EQ(run(row_call(kInput_EnableBothPads, 3)).result, 0u);
  EXPECT_EQ(flags(), 0x0000);
  EXPECT_TRUE(confirm_held(0x0000, 0x8000));
  set_flags(0x0600);  // both off, by other means: nothing is heard
  EXPECT_FALSE(confirm_held(0xFFFF, 0xFFFF));
}

TEST_F(PadSwitchTest, RowsCoverTheirWidths) {
  widths(false, false);
  EXPECT_TRUE(cpu_dispatch_has_entry(&cpu(), 0x83952E));
  EXPECT_FALSE(cpu_dispatch_has_entry(&cpu(), 0x839558)) << "m = 1 only";
  widths(true, true);
  EXPECT_FALSE(cpu_dispatch_has_entry(&cpu(), 0x839543)) << "no variant for 8-bit index registers";
}

}  // namespace
