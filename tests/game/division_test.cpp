// Division and scaling: every entry against the interpreter running the
// routines' own bytes over a table of cases, the exit registers and flags
// the routines promise, the block charges, and yields at every block.
#include <gtest/gtest.h>

#include <vector>

#include "game/math/division.h"
#include "game/memory_map.h"
#include "runtime/recomp_kit.h"
#include "game/math/division_listing.h"
#include "tests/support/game_fixture.h"

namespace {


class DivisionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::math_division::kListing);
    boot();
  }
  // A caller's state: the given widths and registers, DB $00 (the divider
  // reachable), DP $01 a known byte, the rest of DpScratch noise.
  void prepare(bool m8, uint16_t a, uint16_t x, bool fast = false) {
    widths(m8, false);
    cpu().A = a;
    cpu().X = x;
    cpu().Y = 0x5A5A;
    cpu().DB = 0x00;
    for (int i = 0; i < DpScratchSize; i++) wram(DpScratch + i) = uint8_t(0xC3 ^ i);
    wram(DpScratch + 1) = 0x40;  // BIT $01 leaves V = 1
    set_p(uint8_t(cpu().P | 0x01));  // carry set: the hardware division keeps it
    g_memsel = fast ? 1 : 0;
    cpu().master_cycles = kStart;
  }
  static constexpr uint64_t kStart = 5000;  // the guest clock at the call
};

struct DivCase {
  uint16_t dividend, divisor;
};
const DivCase kDivCases[] = {
    {1000, 7}, {49, 5}, {65535, 1}, {65535, 255}, {5, 10}, {1000, 0}, {0, 0},  {0, 3},
    {65535, 0}, {1000, 0x0105}, {0x8000, 2}, {12345, 3}, {999, 999}, {1, 65535}, {65534, 65535},
    {0xFFFF, 0x8000}, {0x7FFF, 0x8001}, {40000, 200}, {300, 17},
};

TEST_F(DivisionTest, EveryEntryMatchesTheInterpreterOverTheCaseTable) {
  struct Entry {
    Call call;
    bool m8;
    bool fast;
    bool hardware;  // Math_Div16by8: only the low byte of A divides
  };
  const Entry entries[] = {
      {row_call(kMath_Div16by8), false, false, true},
      {row_call(kMath_Div16by8), true, false, true},
      {row_call(kMath_Div16by8_FastRom), false, true, true},
      {row_call(kMath_Div16by8_FastRom), true, true, true},
      {row_call(kMath_Div16by8Long, 3), false, true, true},
      {row_call(kMath_Div16), false, false, false},
      {row_call(kMath_Div16_FastRom), false, true, false},
      {row_call(kMath_Div16Long, 3), false, true, false},
  };
  for (const Entry& e : entries) {
    for (const DivCase& c : kDivCases) {
      SCOPED_TRACE(testing::Message() << "entry $" << std::hex << e.call.entry24 << std::dec << ": " << c.dividend
                                      << " / " << c.divisor);
      EXPECT_TRUE(differential(e.call, [&] { prepare(e.m8, c.divisor, c.dividend, e.fast); }));
      // And the result is the division (the hardware one by the low byte).
      const uint16_t d = e.hardware ? (c.divisor & 0xFF) : c.divisor;
      EXPECT_EQ(cpu().A, d ? uint16_t(c.dividend / d) : 0xFFFF);
      const uint16_t remainder = d ? uint16_t(c.dividend % d) : c.dividend;
      EXPECT_EQ(e.hardware ? cpu().X : wram16(DpScratch), remainder);
    }
  }
}

// The game keeps D at 0; with a direct page off a page boundary every
// direct-page instruction costs a cycle more, native or interpreted.
TEST_F(DivisionTest, ADirectPageOffThePageBoundaryCostsACycleAnInstruction) {
  for (const Call& c : {row_call(kMath_Div16), row_call(kMath_Div16by8)}) {
    SCOPED_TRACE(testing::Message() << "entry $" << std::hex << c.entry24);
    EXPECT_TRUE(differential(c, [&] {
      prepare(false, 7, 1000);
      cpu().D = 0x0321;
    }));
    const uint64_t shifted = cpu().cycles;
    boot();
    prepare(false, 7, 1000);
    run(c);
    EXPECT_GT(shifted, cpu().cycles);
  }
}

// On a bus that something watches (here a window-store hook; a write log
// or the pace log likewise) a generated routine leaves itself to the
// interpreter from its entry, with the same results. Diagnostics not read
// yet are read at the entry, and on a plain bus the routine runs natively.
TEST_F(DivisionTest, AWatchedBusLeavesTheRoutineToTheInterpreter) {
  const Call c = row_call(kMath_Div16);
  EXPECT_TRUE(differential(c, [&] {
    prepare(false, 7, 1000);
    cpu_set_stage_window_store_hook([](uint32_t, uint32_t) {});
  }));
  EXPECT_EQ(cpu().A, 142);
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "diagnostics unread");
    boot();
    prepare(false, 7, 1000);
    if (watched) cpu_set_stage_window_store_hook([](uint32_t, uint32_t) {});
    else recomp_hw_reset_diagnostics();
    fallbacks().clear();
    ASSERT_EQ(run(c).result, 0u);
    EXPECT_EQ(cpu().A, 142);
    EXPECT_EQ(wram16(DpScratch), 1000 % 7);
    ASSERT_EQ(fallbacks().size(), watched ? 1u : 0u);
    if (watched) {
      EXPECT_EQ(fallbacks().front().target, c.entry24);
    }
    cpu_set_stage_window_store_hook(nullptr);
  }
}

TEST_F(DivisionTest, ScalingMatchesTheInterpreterAndClamps) {
  const std::pair<int, int> cases[] = {
      {100, 12},  {7, 0},     {8, 1},     {319, 39},   {320, 40},   {1000, 40},   {32767, 40},  {0, 0},
      {-1, -1},   {-8, -1},   {-9, -2},   {-100, -13}, {-320, -40}, {-321, -40},  {-1000, -40}, {-32768, -40},
      {312, 39},  {-312, -39}, {-313, -40},
  };
  for (auto [v, want] : cases) {
    for (const Call& call : {row_call(kMath_ScaleClampVelocity), row_call(kMath_ScaleClampVelocity_FastRom)}) {
      const uint32_t entry = call.entry24;
      SCOPED_TRACE(testing::Message() << v << " at $" << std::hex << entry);
      EXPECT_TRUE(differential(call, [&] {
        prepare(false, uint16_t(v), 0x1357, entry >= 0x800000);
        cpu().Y = 0x2468;
      }));
      EXPECT_EQ(int16_t(cpu().A), want);
      EXPECT_EQ(cpu().X, 0x1357);
      EXPECT_EQ(cpu().Y, 0x2468);
      // The flags of the way out: +40 and -40 come from a load after a
      // compare, the values in range straight from the compare.
      const int eighth = v >> 3;
      if (eighth >= 40) {
        EXPECT_EQ(cpu().flag_c, 1);
        EXPECT_EQ(cpu().flag_n, 0);
      } else if (eighth < -40) {
        EXPECT_EQ(cpu().flag_c, 0);
        EXPECT_EQ(cpu().flag_n, 1);
      } else if (eighth >= 0) {
        EXPECT_EQ(cpu().flag_c, 0);
        EXPECT_EQ(cpu().flag_n, 1);
      } else {
        EXPECT_EQ(cpu().flag_c, 1);
        EXPECT_EQ(cpu().flag_z, eighth == -40 ? 1 : 0);
      }
    }
  }
}

TEST_F(DivisionTest, TheExitStateIsExactlyWhatCallersRelyOn) {
  // 1000 / 7 in software: the work words, Y = 0, X = the last trial difference.
  prepare(false, 7, 1000);
  run(row_call(kMath_Div16));
  EXPECT_EQ(cpu().A, 142);
  EXPECT_EQ(wram16(0x00), 6);
  EXPECT_EQ(wram16(0x02), 0);
  EXPECT_EQ(wram16(0x04), 3);
  EXPECT_EQ(wram16(0x06), 0);
  EXPECT_EQ(wram16(0x08), 142);
  EXPECT_EQ(cpu().Y, 0);
  EXPECT_EQ(cpu().X, 0xFFFF);
  EXPECT_EQ(cpu().flag_c, 1);  // bit 0 of the divisor
  EXPECT_EQ(cpu().flag_v, 0);
  EXPECT_EQ(cpu().flag_n, 0);
  EXPECT_EQ(cpu().flag_z, 0);

  prepare(false, 5, 49);
  run(row_call(kMath_Div16));
  EXPECT_EQ(cpu().A, 9);
  EXPECT_EQ(cpu().X, 4);  // the last iteration subtracted

  prepare(false, 0, 1000);
  run(row_call(kMath_Div16));
  EXPECT_EQ(cpu().A, 0xFFFF);
  EXPECT_EQ(wram16(0x00), 1000);
  EXPECT_EQ(cpu().flag_c, 0);
  EXPECT_EQ(cpu().flag_n, 1);

  // The hardware division: m = 0 afterwards, N and Z from the remainder, V
  // from DP $01, carry, Y and DB untouched; only the divider is written.
  for (bool m8 : {false, true}) {
    SCOPED_TRACE(m8 ? "8-bit A" : "16-bit A");
    boot();
    prepare(m8, 0x0105, 1000);
    std::vector<uint8_t> before(g_ram, g_ram + kWorkRamSize);
    run(row_call(kMath_Div16by8));
    before[0x01FE] = wram(0x01FE);  // the return address the call pushed
    before[0x01FF] = wram(0x01FF);
    EXPECT_EQ(cpu().A, 200);
    EXPECT_EQ(cpu().X, 0);
    EXPECT_EQ(cpu().m, 0);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().flag_z, 1);
    EXPECT_EQ(cpu().flag_n, 0);
    EXPECT_EQ(cpu().flag_v, 1);
    EXPECT_EQ(cpu().flag_c, 1);
    EXPECT_EQ(cpu().Y, 0x5A5A);
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ram));
    std::vector<uint16_t> written;
    for (const auto& a : reg_log())
      if (a.kind == 'w') written.push_back(a.address);
    EXPECT_EQ(written, (std::vector<uint16_t>{WRDIVL, WRDIVH, WRDIVB}));
  }

  prepare(false, 0, 1000);
  run(row_call(kMath_Div16by8));
  EXPECT_EQ(cpu().A, 0xFFFF);
  EXPECT_EQ(cpu().X, 1000);
}

// What a call is charged: its blocks (block_figures_test.cpp checks them)
// and its data accesses.
TEST_F(DivisionTest, ACallIsChargedItsBlocksAndItsDataAccesses) {
  // Math_Div16by8: the one block plus its data accesses (two registers of
  // 6 for STX, 6 for STA, 8 for BIT $01, 12 for each 16-bit register load,
  // 16 for the return address).
  prepare(false, 7, 1000);
  GuestResult r = run(row_call(kMath_Div16by8));
  EXPECT_EQ(r.cycles, 44u);
  EXPECT_EQ(r.master, 252u + 12 + 6 + 8 + 12 + 12 + 16);
  boot();
  prepare(false, 7, 1000, true);
  r = run(row_call(kMath_Div16by8_FastRom));
  EXPECT_EQ(r.master, 204u + 12 + 6 + 8 + 12 + 12 + 16);

  // Math_ScaleClampVelocity's four ways out.
  const std::pair<int, uint64_t> paths[] = {{-8, 11 + 8 + 6}, {8, 11 + 1 + 5 + 6}, {400, 11 + 1 + 5 + 1 + 9},
                                            {-400, 11 + 8 + 1 + 9}};
  for (auto [v, cycles] : paths) {
    prepare(false, uint16_t(v), 0);
    EXPECT_EQ(run(row_call(kMath_ScaleClampVelocity)).cycles, cycles) << v;
  }
}

TEST_F(DivisionTest, AYieldAtAnyBlockResumesToTheSameResult) {
  const auto at = rows_alike(
      only(FAMILY_ROWS(GAME_FAMILY_MathDivision), {"Math_Div16", "Math_Div16by8", "Math_ScaleClampVelocity", "Math_Div16Long"}),
      {.prepare =
           [&](const RowRun& r) {
             const bool velocity = r.row.name == "Math_ScaleClampVelocity", long_call = r.row.name == "Math_Div16Long";
             prepare(r.m8, velocity ? 0xFC00 : long_call ? 300 : 7, velocity ? 0 : long_call ? 40000 : 1000,
                     r.row.addr24 >= 0x800000);
           },
       .against_interpreter = false,
       .every_pass = true});
  for (const auto& [row, places] : at) EXPECT_GT(places.yields, 0u) << row;
}

}  // namespace
