// The records' arithmetic: the Part's edge cases as one table per routine
// (division incl. by 0 and overflow; percentages 654, 655, 700/1, 0; bar
// lengths; 656 x 100), registers and flags as stated, native against
// interpreted.
#include <gtest/gtest.h>

#include <vector>

#include "game/math/division.h"
#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "game/save/record_math.h"
#include "game/save/record_math_listing.h"
#include "tests/support/game_fixture.h"

namespace {

// Fixture for the division, multiplication, percentage and bar routines. Both listings are laid
// before boot(), because a bar length runs through the percentage and two divisions.
class RecordMathTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_record_math::kListing);
    code(listing::math_division::kListing);
    boot();
  }
  // The widths are set after the flag byte, so A, X and Y are 16 bits wide whatever it holds. The
  // flag bytes used here have bits 4 and 5 clear, so comparing P afterwards also checks that the
  // widths came back.
  void registers(uint16_t a, uint16_t x, uint16_t y, uint8_t flags) {
    set_p(flags);
    widths(false, false);
    cpu().A = a;
    cpu().X = x;
    cpu().Y = y;
    cpu().DB = 0x80;
    g_memsel = 1;
  }
};

// The quotient saturates at 0xFFFF and the remainder keeps what is left: 0x20000 / 1 leaves
// 0x20000 - 0xFFFF = 0x10001, words 1 and 1. A divisor of 0 also gives 0xFFFF, with the dividend
// untouched as the remainder.
TEST_F(RecordMathTest, Divide32By16) {
  struct Case {
    uint16_t low, high, divisor, quotient, rem_low, rem_high;
  } cases[] = {
      {0x0000, 0x0001, 2, 0x8000, 0, 0}, {1000, 0, 7, 142, 6, 0},           {0x1234, 0x0005, 0, 0xFFFF, 0x1234, 5},
      {0x0000, 0x0002, 1, 0xFFFF, 1, 1}, {0xFFFF, 0x0000, 0xFFFF, 1, 0, 0}, {0x5678, 0x0003, 0x1000, 53, 1656, 0},
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.high << ":" << c.low << " / " << c.divisor);
    // Two entries with different return frames must satisfy the same table.
    for (auto [entry, frame] : {std::pair{0x838D61u, 2}, {0x038D5Du, 3}}) {
      auto prepare = [&] { registers(c.divisor, c.low, c.high, 0x00); };
      prepare();
      ASSERT_EQ(run(native_call(entry, uint8_t(frame))).result, 0u);
      EXPECT_EQ(cpu().A, c.quotient);
      EXPECT_EQ(wram16(0x0C), c.quotient);
      EXPECT_EQ(wram16(0x04), c.rem_low);
      EXPECT_EQ(wram16(0x06), c.rem_high);
      EXPECT_EQ(cpu().Y, 0);
      // N and Z describe the quotient, not the remainder: 0x8000 sets N although the division is
      // exact.
      EXPECT_EQ(cpu().flag_n, c.quotient >> 15);
      EXPECT_EQ(cpu().flag_z, c.quotient == 0);
      EXPECT_TRUE(differential(native_call(entry, uint8_t(frame)), prepare));
    }
  }
}

// The product is kept modulo 65536: 656 x 100 = 65600 comes back as 64, with no flag to tell of
// it. Callers must keep the factor at 655 or below.
TEST_F(RecordMathTest, MultiplyBy100KeepsXAndTheFlags) {
  for (auto [v, product] : {std::pair<uint16_t, uint16_t>{0, 0}, {7, 700}, {654, 65400}, {656, 64}, {0xFFFF, 0xFF9C}}) {
    SCOPED_TRACE(v);
    auto prepare = [&] { registers(v, 0x4321, 0x1111, 0xC3); };
    prepare();
    ASSERT_EQ(run(row_call(kMath_MultiplyBy100, 3)).result, 0u);
    EXPECT_EQ(cpu().A, product);
    EXPECT_EQ(cpu().X, 0x4321);
    EXPECT_EQ(cpu().P, 0xC3);
    // 100 is 64 + 32 + 4; the scratch word is left holding the 64-fold term, also cut to 16 bits.
    EXPECT_EQ(wram16(0x00), uint16_t(v * 64));
    EXPECT_TRUE(differential(row_call(kMath_MultiplyBy100, 3), prepare));
  }
}

// Numerator and denominator are halved together until the numerator is at most 654. So 5000/10000
// becomes 625/1250, and 62500 / 1250 = 50. The halved pair stays in save RAM, and a denominator of
// 1 halves to 0, which gives the 0xFFFF of a division by 0.
TEST_F(RecordMathTest, PercentHalvesWhileTheHundredfoldWouldOverflow) {
  struct Case {
    uint16_t num, den, result, num_after, den_after;
  } cases[] = {
      {654, 1000, 65, 654, 1000}, {655, 1000, 65, 327, 500},    {700, 1, 0xFFFF, 350, 0},
      {0, 37, 0, 0, 37},          {5000, 10000, 50, 625, 1250}, {1, 3, 33, 1, 3},
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.num << " / " << c.den);
    // The operands are written again for each run because the routine overwrites them. The
    // register values are arbitrary; X, Y and P must survive.
    auto prepare = [&] {
      registers(0xAAAA, 0x1234, 0x5678, 0x41);
      sram16(SavePercentNum, c.num);
      sram16(SavePercentDen, c.den);
    };
    prepare();
    ASSERT_EQ(run(row_call(kMath_Percent, 3)).result, 0u);
    EXPECT_EQ(cpu().A, c.result);
    EXPECT_EQ(sram16(SavePercentNum), c.num_after);
    EXPECT_EQ(sram16(SavePercentDen), c.den_after);
    EXPECT_EQ(cpu().X, 0x1234);
    EXPECT_EQ(cpu().Y, 0x5678);
    EXPECT_EQ(cpu().P, 0x41);
    EXPECT_TRUE(differential(row_call(kMath_Percent, 3), prepare));
  }
}

// The bar is percent x 128, cut to 16 bits, divided by 100: 33 gives 4224 / 100 = 42. A whole of 0
// gives percent 0xFFFF, whose product is cut to 65408, hence 654.
TEST_F(RecordMathTest, BarLengths) {
  struct Case {
    uint16_t whole, part, percent, bar;
  } cases[] = {
      {3, 1, 33, 42}, {3, 2, 66, 84}, {2, 1, 50, 64}, {9, 9, 100, 128}, {9, 0, 0, 0}, {0, 5, 0xFFFF, 654},
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.part << " of " << c.whole);
    auto prepare = [&] { registers(c.whole, 0x2222, c.part, 0x41); };
    prepare();
    ASSERT_EQ(run(row_call(kMath_CalcBarLength)).result, 0u);
    EXPECT_EQ(cpu().A, c.bar);
    EXPECT_EQ(sram16(SaveBarPercent), c.percent);
    EXPECT_EQ(sram16(SavePercentDen), c.whole);
    EXPECT_EQ(cpu().X, 0x2222);
    EXPECT_EQ(cpu().Y, 0);
    EXPECT_EQ(cpu().P, 0x41);
    EXPECT_TRUE(fallbacks().empty());
    EXPECT_TRUE(differential(row_call(kMath_CalcBarLength), prepare));
  }
}

// A deadline at every block of a bar length (the percentage, the
// multiplication, two divisions) resumes to the unbroken run's end.
TEST_F(RecordMathTest, ADeadlineAtEveryBlockResumesToTheSameEnd) {
  // The interpreter comparison is off here; BarLengths makes it for the same inputs, 1 of 3.
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_SaveRecordMath), {"Math_CalcBarLength"}),
                             {.prepare = [&](const RowRun&) { registers(3, 0x2222, 1, 0x00); },
                              .against_interpreter = false,
                              .every_pass = true});
  EXPECT_GE(at.at("Math_CalcBarLength").yields, 80u);  // two 16-step divisions
}

}  // namespace
