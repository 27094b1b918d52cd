// The race code's multiplies and distance measure: each routine over a table
// of cases worked out by hand, the signed 16 x 8 multiply over a sweep of
// operands against A x X, the fixed-point multiply against its rule; every
// row native against the interpreter (the PPU multiplier's operands and
// latch too); a yield at each block of the fixed-point multiply resumed
// through the bank-$01 rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/math/multiply.h"
#include "game/math/multiply_listing.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint8_t kTermBank = DistanceTermTable >> 16;

// A synthetic distance term table: entry n is n x n, except where a test
// sets its own.
uint16_t square_term(unsigned n) { return uint16_t(n * n); }

class MultiplyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::math_multiply::kListing);
    terms([](unsigned n) { return square_term(n); });
  }
  template <class F>
  void terms(F term) {
    for (unsigned n = 0; n < 256; n++) {
      const uint16_t v = term(n);
      rom().put8((DistanceTermTable + 2 * n) & 0x7FFFFF, uint8_t(v));
      rom().put8((DistanceTermTable + 2 * n + 1) & 0x7FFFFF, uint8_t(v >> 8));
    }
  }
  // The race's state: D = 0, DB the term table's bank (whose low 8 KB are
  // work RAM and $2100-$213F the PPU), the widths given.
  void race(uint16_t a, uint16_t x, uint16_t y, bool x8 = false) {
    cpu().D = 0;
    cpu().DB = kTermBank;
    cpu().S = 0x1FF0;
    set_p(0x00);
    widths(false, x8);
    cpu().A = a;
    cpu().X = x8 ? uint8_t(x) : x;
    cpu().Y = x8 ? uint8_t(y) : y;
    at_master(2000);
    // Old operands and a latch byte the routines must not depend on.
    wram(0x1F00) = 0;
  }
  uint16_t word(uint16_t a) const { return wram16(a); }
  Ppu* ppu() const { return machine()->ppu; }
  // What the PPU keeps of the multiplier.
  struct Multiplier {
    int16_t a, b;
    uint8_t latch;
    bool operator==(const Multiplier&) const = default;
  };
  Multiplier multiplier() const { return {ppu()->m7_matrix[0], ppu()->m7_matrix[1], ppu()->m7_latch}; }
  // The PPU's multiplier state after the same call natively and in the
  // interpreter, from the same state and the same stale operands.
  ::testing::AssertionResult multiplier_alike(const Call& call, const std::function<void()>& prepare) {
    Multiplier got[2];
    for (int i = 0; i < 2; i++) {
      boot();
      prepare();
      ppu()->m7_matrix[0] = 0x5A5A;
      ppu()->m7_matrix[1] = 0x3C3C;
      ppu()->m7_latch = 0xA7;
      Call c = call;
      if (i) c.native = nullptr;
      if (run(c).result) return ::testing::AssertionFailure() << "the call failed";
      got[i] = multiplier();
    }
    if (got[0] == got[1]) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "native M7A/M7B/latch " << got[0].a << "/" << got[0].b << "/"
                                         << int(got[0].latch) << ", interpreted " << got[1].a << "/" << got[1].b
                                         << "/" << int(got[1].latch);
  }
};

// ---------------------------------------------------------------- [SECTION] Math_Multiply16

TEST_F(MultiplyTest, Multiply16OverItsCases) {
  struct Case {
    uint16_t x, y;
    uint16_t product, y_after, addend;
  };
  const Case cases[] = {
      {0x0200, 0x0020, 0x4000, 0x0200, 0x8000},  // exchanged, 6 passes
      {0x0010, 0x0400, 0x4000, 0x0400, 0x8000},  // kept, 5 passes
      {0x0000, 0x0005, 0x0000, 0x0005, 0x000A},  // one pass
      {0x0005, 0x0000, 0x0000, 0x0005, 0x000A},  // exchanged, the same
      {0xFFFF, 0xFFFF, 0x0001, 0xFFFF, 0x0000},  // 16 passes
      {0x0001, 0x8001, 0x8001, 0x8001, 0x0002},  // difference $8000: kept
      {0x9000, 0x1000, 0x0000, 0x1000, 0x0000},  // the larger factor counts
      {0x0003, 0x8000, 0x8000, 0x8000, 0x0000},  // bits 16 and up dropped
      {0x0400, 0x0010, 0x4000, 0x0400, 0x8000},  // the track's W x H
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.x << " x " << c.y);
    for (const RoutineVariants* row : {&kMath_Multiply16_FastRom, &kMath_Multiply16}) {
      boot();
      race(0x1234, c.x, c.y);
      ASSERT_EQ(run(row_call(*row)).result, 0u);
      EXPECT_EQ(cpu().A, c.product);
      EXPECT_EQ(cpu().X, c.product);
      EXPECT_EQ(cpu().Y, c.y_after);
      EXPECT_EQ(word(MulAddend), c.addend);
      EXPECT_EQ(word(MulBits), 0);
      EXPECT_TRUE(cpu().flag_c);
      EXPECT_EQ(cpu().flag_z, c.product == 0);
      EXPECT_EQ(cpu().flag_n, (c.product & 0x8000) != 0);
    }
    EXPECT_TRUE(alike(row_call(kMath_Multiply16Long, 3), [&] { race(0, c.x, c.y); }));
  }
}

// ---------------------------------------------------------------- [SECTION] Math_MulS16x8

TEST_F(MultiplyTest, MulS16x8OverItsCases) {
  struct Case {
    uint16_t a;
    uint8_t x;
    uint32_t product;  // 24 bits
    uint16_t a_after;
    bool n, z;
  };
  const Case cases[] = {
      {0x8000, 0x80, 0x400000, 0x0040, false, false},
      {0xFFFF, 0x01, 0xFFFFFF, 0xFFFF, true, false},
      {0xFFFF, 0x00, 0x000000, 0xFF00, false, true},
      {0x0123, 0x02, 0x000246, 0x2300, false, true},
      {0x7FFF, 0x7F, 0x3F7F81, 0xFF3F, false, false},
      {0x8000, 0x7F, 0xC08000, 0x00C0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.a << " x " << int(c.x));
    boot();
    race(c.a, c.x, 0x77, true);
    set_p(0x41);  // C and V, which the routine keeps
    widths(false, true);
    ASSERT_EQ(run(row_call(kMath_MulS16x8)).result, 0u);
    EXPECT_EQ(wram(MulResult), uint8_t(c.product));
    EXPECT_EQ(wram(MulResult + 1u), uint8_t(c.product >> 8));
    EXPECT_EQ(wram(MulResult + 2u), uint8_t(c.product >> 16));
    EXPECT_EQ(cpu().A, c.a_after);
    EXPECT_EQ(cpu().X, c.x);
    EXPECT_EQ(cpu().Y, 0x77);
    EXPECT_EQ(cpu().P & 0x30, 0) << "returns with m = x = 0";
    EXPECT_EQ(bool(cpu().flag_n), c.n);
    EXPECT_EQ(bool(cpu().flag_z), c.z);
    EXPECT_TRUE(cpu().flag_c && cpu().flag_v) << "C and V kept";
    EXPECT_EQ(multiplier().a, int16_t(c.a));
    EXPECT_EQ(int8_t(uint16_t(multiplier().b) >> 8), int8_t(c.x)) << "the multiplier's byte, the last written";
  }
}

TEST_F(MultiplyTest, MulS16x8IsAxXOverASweep) {
  boot();
  for (int a = -32768; a < 32768; a += 1237) {
    for (int x = -128; x < 128; x += 7) {
      race(uint16_t(a), uint8_t(x), 0, true);
      ASSERT_EQ(run(row_call(kMath_MulS16x8)).result, 0u);
      const uint32_t want = uint32_t(a * x) & 0xFFFFFF;
      const uint32_t got = wram(MulResult) | wram(MulResult + 1u) << 8 | wram(MulResult + 2u) << 16;
      ASSERT_EQ(got, want) << a << " x " << x;
      ASSERT_EQ(cpu().A, uint16_t((uint16_t(a) & 0xFF) << 8 | want >> 16)) << a << " x " << x;
    }
  }
}

// ---------------------------------------------------------------- [SECTION] Math_MulFixed8p8

// The routine's rule, for the sweep.
struct Fixed {
  uint16_t a, x, y;
  bool c;
};
Fixed fixed_rule(uint16_t a, uint16_t x) {
  const int a_lo = int8_t(a), a_hi = int8_t(a >> 8), x_lo = int8_t(x), x_hi = int8_t(x >> 8);
  const uint16_t q = uint16_t(a_lo * x_lo);
  uint8_t r = uint8_t(q >> 8);
  if (q & 0x80) r++;
  uint8_t out = uint8_t(r << 1);
  if (uint8_t(a >> 8) == 0x01) out = uint8_t(x);
  if (uint8_t(a >> 8) == 0xFF) out = uint8_t(0x100 - uint8_t(x));
  const int multiplicand = int16_t(uint16_t(uint8_t(a >> 8) << 8 | uint8_t(q)));
  (void)a_hi;
  const uint32_t p = uint32_t(multiplicand * x_hi) & 0xFFFFFF;
  return {uint16_t(p >> 8), out, uint16_t((p >> 8) & 0xFF), uint8_t(a >> 8) == 0xFF};
}

TEST_F(MultiplyTest, MulFixed8p8OverItsCasesAndItsRule) {
  struct Case {
    uint16_t a, x;
    uint16_t a_after, x_after, y_after;
    bool c;
  };
  const Case cases[] = {
      {0x0100, 0x0210, 0x0002, 0x0010, 0x0002, false},
      {0xFF00, 0x0210, 0xFFFE, 0x00F0, 0x00FE, true},
      {0x0001, 0x0080, 0x0000, 0x0000, 0x0000, false},  // q = -128 rounds to 0
      {0x0003, 0x0040, 0x0000, 0x0002, 0x0000, false},  // q = 192 rounds to 1
      {0x0080, 0x0080, 0x0000, 0x0080, 0x0000, false},  // 64 doubled leaves the signed range
      {0x0180, 0x0180, 0x0001, 0x0080, 0x0001, false},  // a_hi = $01: x_lo as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.a << " * " << c.x);
    boot();
    race(c.a, c.x, 0x4321);
    ASSERT_EQ(run(row_call(kMath_MulFixed8p8Long_FastRom, 3)).result, 0u);
    EXPECT_EQ(cpu().A, c.a_after);
    EXPECT_EQ(cpu().X, c.x_after);
    EXPECT_EQ(cpu().Y, c.y_after);
    EXPECT_EQ(bool(cpu().flag_c), c.c);
    EXPECT_EQ(bool(cpu().flag_z), (c.y_after & 0xFF) == 0);
    EXPECT_EQ(cpu().P & 0x30, 0);
    EXPECT_EQ(word(MulFixedOperands), c.a);
    EXPECT_EQ(word(MulFixedOperands + 2), c.x);
    const Fixed f = fixed_rule(c.a, c.x);
    EXPECT_EQ(f.a, c.a_after);
    EXPECT_EQ(f.x, c.x_after);
  }
  for (uint32_t a = 0x0013; a < 0x10000; a += 0x0FB1) {
    for (uint32_t x = 0x0101; x < 0x10000; x += 0x0E3D) {
      for (uint16_t hi : {uint16_t(a), uint16_t((a & 0xFF) | 0x0100), uint16_t((a & 0xFF) | 0xFF00)}) {
        race(hi, uint16_t(x), 0);
        ASSERT_EQ(run(row_call(kMath_MulFixed8p8_FastRom)).result, 0u);
        const Fixed f = fixed_rule(hi, uint16_t(x));
        ASSERT_EQ(cpu().A, f.a) << std::hex << hi << " * " << x;
        ASSERT_EQ(cpu().X, f.x) << std::hex << hi << " * " << x;
        ASSERT_EQ(cpu().Y, f.y) << std::hex << hi << " * " << x;
        ASSERT_EQ(bool(cpu().flag_c), f.c) << std::hex << hi << " * " << x;
      }
    }
  }
}

// ---------------------------------------------------------------- [SECTION] Math_Distance

TEST_F(MultiplyTest, DistanceOverItsCases) {
  struct Case {
    const char* what;
    uint16_t a, x;
    uint16_t term_a, term_x;  // the terms the table gives (set at the low bytes' entries)
    uint16_t root;
  };
  const Case cases[] = {
      {"zero", 0, 0, 0, 0, 0},
      {"sum $FFFF", 3, 4, 0x8000, 0x7FFF, 255},
      {"sum 1", 5, 0, 1, 0, 1},
      {"sum 3", 5, 0, 3, 0, 1},
      {"sum 4", 5, 0, 4, 0, 2},
      {"sum 99 gives 9", 0xFFFB, 6, 50, 49, 9},
      {"sum 100 gives 10", 6, 0xFFFB, 51, 49, 10},
      {"a wrapping sum: $FFF0 + $0020 is $0010", 7, 8, 0xFFF0, 0x0020, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] { race(c.a, c.x, 0x5555); };
    const unsigned la = uint16_t(int16_t(c.a) < 0 ? -c.a : c.a) & 0xFF;
    const unsigned lx = uint16_t(int16_t(c.x) < 0 ? -c.x : c.x) & 0xFF;
    terms([&](unsigned n) { return n == la ? c.term_a : n == lx ? c.term_x : uint16_t(0xEEEE); });
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kMath_Distance)).result, 0u);
    EXPECT_EQ(cpu().A, c.root);
    EXPECT_EQ(cpu().X, 0);
    EXPECT_EQ(cpu().Y, 0);
    EXPECT_FALSE(cpu().flag_c);
    EXPECT_EQ(bool(cpu().flag_z), c.root == 0);
    const uint16_t sum = uint16_t(c.term_a + c.term_x);
    EXPECT_EQ(word(0x12), sum) << "the sum stays in DP $12";
    EXPECT_EQ(word(0x08), uint16_t(sum - c.root * c.root)) << "the remainder";
    EXPECT_TRUE(alike(row_call(kMath_DistanceLong, 3), prepare));
  }
}

TEST_F(MultiplyTest, DistanceTakesTheLowBytesOfBothMagnitudesAlike) {
  // Entry n is n x n: the result is the root of la^2 + lx^2.
  const std::pair<uint16_t, uint16_t> pairs[] = {{3, 4},       {4, 3},        {0xFFFD, 4},  {256, 0},
                                                 {0xFF00, 0},  {0x8000, 0},   {300, 0},     {44, 0},
                                                 {0x00C8, 0x0096}, {0xFF38, 0x0096}};
  boot();
  auto root = [](uint32_t v) {
    uint32_t r = 0;
    while ((r + 1) * (r + 1) <= v) r++;
    return r;
  };
  for (auto [a, x] : pairs) {
    race(a, x, 0);
    ASSERT_EQ(run(row_call(kMath_Distance)).result, 0u);
    const unsigned la = uint16_t(int16_t(a) < 0 ? -a : a) & 0xFF, lx = uint16_t(int16_t(x) < 0 ? -x : x) & 0xFF;
    EXPECT_EQ(cpu().A, root(uint16_t(la * la + lx * lx))) << a << ", " << x;
  }
}

// ---------------------------------------------------------------- [SECTION] every row, and yields

TEST_F(MultiplyTest, EveryRowMatchesTheInterpreterAndResumesFromEveryBlock) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_MathMultiply), {.prepare = [&](const RowRun& r) {
                               race(0x9C37, 0x0183, 0x0421, r.x8);
                               if (r.m8) cpu().A = 0x9C37;
                               wram(0x02D6) = 0x37;  // operands a resume row finds
                               wram(0x02D7) = 0xFF;
                               wram(0x02D8) = 0x83;
                               wram(0x02D9) = 0x9A;
                             }});
  EXPECT_GE(at.at("Math_MulFixed8p8_FastRom").yields, 5u);
  EXPECT_GT(at.at("Math_Distance").yields, 8u);
}

TEST_F(MultiplyTest, TheMultiplierEndsAsInTheInterpreter) {
  const std::pair<uint16_t, uint16_t> ops[] = {{0x0100, 0x0210}, {0xFF00, 0x0210}, {0x0180, 0x0180}, {0x1234, 0x9876}};
  for (auto [a, x] : ops) {
    EXPECT_TRUE(multiplier_alike(row_call(kMath_MulFixed8p8Long_FastRom, 3), [&] { race(a, x, 0); }));
    EXPECT_TRUE(multiplier_alike(row_call(kMath_MulFixed8p8), [&] { race(a, x, 0); }));
    EXPECT_TRUE(multiplier_alike(row_call(kMath_MulS16x8Long, 3), [&] { race(a, x, 0, true); }));
  }
}

// A yield at each block of the fixed-point multiply entered at $81: the
// resumed runs go on through the bank-$01 rows with m = x = 1 and end as
// the unbroken one.
TEST_F(MultiplyTest, AYieldInsideTheFixedPointMultiplyResumesThroughTheBank01Rows) {
  for (auto [a, x] : {std::pair<uint16_t, uint16_t>{0x0003, 0x0040}, {0xFF00, 0x0210}, {0x0180, 0x0180}}) {
    const RowYields at = every_block_alike(row_call(kMath_MulFixed8p8_FastRom), [&] { race(a, x, 0); },
                                           {0x01B6E1, 0x01B6E2, 0x01B6EE, 0x01B6FC});
    EXPECT_TRUE(at.count(0x81B6E2) || at.count(0x01B6E2)) << std::hex << a;
    EXPECT_TRUE(at.count(0x81B6FC) || at.count(0x01B6FC)) << std::hex << a;
  }
}

}  // namespace
