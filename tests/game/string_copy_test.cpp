// The string copy on work RAM and ROM texts: the Part's cases as one table
// (empty, n bytes, 16-bit A and the caller's flags back, bytes $EE-$FE, the
// nine-byte time text, the wrap at $FFFF, an overlapping copy, a ROM text),
// native against interpreted, the two loop rows, and a deadline at every
// block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save/string_copy.h"
#include "game/save/string_copy_listing.h"
#include "tests/support/game_fixture.h"

namespace {

struct CopyCase {
  const char* what;
  uint8_t db;
  uint16_t x, y;
  std::vector<uint8_t> text;  // with its $FF
  bool m8;
  uint16_t a;
  uint8_t flags;  // N V - - D I Z C bits of P the caller has
};

std::vector<uint8_t> with_ff(std::vector<uint8_t> v) {
  v.push_back(0xFF);
  return v;
}

const std::vector<CopyCase>& cases() {
  static const std::vector<CopyCase> c = {
      {"empty string", 0x7E, 0x1000, 0x1100, {0xFF}, true, 0x0042, 0x00},
      {"four bytes", 0x7E, 0x1000, 0x1100, with_ff({0x41, 0x42, 0x43, 0x44}), true, 0x1234, 0x01},
      {"16-bit A comes back whole", 0x7E, 0x1000, 0x1100, with_ff({0x10, 0x20}), false, 0xBEEF, 0x83},
      {"bytes $EE-$FE are characters", 0x7E, 0x1000, 0x1100,
       with_ff({0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE}),
       true, 0x0000, 0x02},
      {"the time text from $00FF", 0x00, 0x00FF, 0x0200, with_ff({0x5F, 0x31, 0x3A, 0x32, 0x33, 0x2E, 0x34, 0x35}),
       false, 0x0007, 0x40},
      {"a destination past $FFFF wraps in the bank", 0x7E, 0x1000, 0xFFFD, with_ff({1, 2, 3, 4}), true, 0x0000, 0x00},
      {"an overlapping copy two bytes down", 0x7E, 0x1000, 0x0FFE, with_ff({9, 8, 7, 6, 5}), true, 0x5555, 0x80},
      {"a ROM text into work RAM", 0x83, 0xC000, 0x1100, with_ff({0x48, 0x49}), true, 0x0001, 0x00},
  };
  return c;
}

class StringCopyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_string_copy::kListing);
    rom().put(0x83C000, std::vector<uint8_t>{0x48, 0x49, 0xFF});
    rom().put8(0x00FEFD, 0xDB);  // the caller's return point: STP, never run
    boot();
  }
  // Work RAM offset of DB:offset (the low 8 KB in banks $00-$3F/$80-$BF).
  static uint32_t ram_of(uint8_t db, uint16_t offset) {
    return (db & 0xFE) == 0x7E ? uint32_t(db - 0x7E) << 16 | offset : offset & 0x1FFF;
  }
  void prepare(const CopyCase& c) {
    if (c.db != 0x83)
      for (size_t i = 0; i < c.text.size(); i++) wram(ram_of(c.db, uint16_t(c.x + i))) = c.text[i];
    set_p(uint8_t(c.flags & 0xCF));
    widths(c.m8, false);
    cpu().A = c.a;
    cpu().X = c.x;
    cpu().Y = c.y;
    cpu().DB = c.db;
    g_memsel = 1;
  }
  void expect_copied(const CopyCase& c, uint16_t s) {
    for (size_t i = 0; i < c.text.size(); i++)
      EXPECT_EQ(wram(ram_of(c.db, uint16_t(c.y + i))), c.text[i]) << "byte " << i;
    EXPECT_EQ(cpu().X, uint16_t(c.x + c.text.size()));
    EXPECT_EQ(cpu().Y, uint16_t(c.y + c.text.size()));
    EXPECT_EQ(cpu().A, c.a);
    EXPECT_EQ(cpu().P, uint8_t((c.flags & 0xCF) | (c.m8 ? 0x20 : 0x00)));
    EXPECT_EQ(cpu().DB, c.db);
    EXPECT_EQ(cpu().S, s);
  }
};

TEST_F(StringCopyTest, CopiesUpToAndWithTheTerminator) {
  for (const CopyCase& c : cases()) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c);
    ASSERT_EQ(run(row_call(kStr_CopyLong_FastRom, 3)).result, 0u);
    expect_copied(c, 0x01FF);
    EXPECT_EQ(cpu().PB, 0x00);
    boot();
    prepare(c);
    ASSERT_EQ(run(row_call(kStr_Copy)).result, 0u);
    expect_copied(c, 0x01FF);
    EXPECT_TRUE(fallbacks().empty());
  }
}

TEST_F(StringCopyTest, NativeRunsMatchTheInterpreter) {
  for (const CopyCase& c : cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(differential(row_call(kStr_CopyLong_FastRom, 3), [&] { prepare(c); }));
    EXPECT_TRUE(differential(row_call(kStr_Copy), [&] { prepare(c); }));
    EXPECT_TRUE(differential(row_call(kStr_Copy_FastRom), [&] { prepare(c); }));
  }
}

// The loop rows ($03:8BD1, also for $83:8BD1 through the mirror rule, and
// $03:8BDF), from the state the interpreter has there: the rest of the copy
// ends alike with and without native hand-off.
TEST_F(StringCopyTest, TheLoopRowsFinishTheCopy) {
  const CopyCase& c = cases()[1];
  for (uint32_t row : {0x838BD1u, 0x838BDFu, 0x038BD1u, 0x038BDFu}) {
    SCOPED_TRACE(testing::Message() << "row $" << std::hex << row);
    auto finish = [&](bool handoff) {
      boot();
      prepare(c);
      wram(0x01FF) = 0x00;  // JSL from $00:FEFD
      wram(0x01FE) = 0xFE;
      wram(0x01FD) = 0xFC;
      cpu().S = 0x01FC;
      game_interp::run(&cpu(), row & 0x800000 ? 0x838BC9 : 0x038BC9, {row, false, false});
      EXPECT_EQ(cpu().m, 1);
      EXPECT_TRUE(cpu_dispatch_has_entry(&cpu(), row));
      EXPECT_EQ(game_interp::run(&cpu(), row, {0x00FEFD, false, handoff}), 1u);
      return capture();
    };
    const GuestState interpreted = finish(false);
    expect_copied(c, 0x01FF);
    const GuestState native = finish(true);
    EXPECT_EQ(differs(interpreted, native), "");
  }
  widths(false, false);
  EXPECT_FALSE(cpu_dispatch_has_entry(&cpu(), 0x038BD1)) << "m = 1 only";
  widths(true, true);
  EXPECT_FALSE(cpu_dispatch_has_entry(&cpu(), 0x038BCD)) << "no variant for 8-bit index registers";
}

TEST_F(StringCopyTest, ADeadlineAtEveryBlockResumesToTheSameEnd) {
  const CopyCase& c = cases()[1];
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_SaveStringCopy), {"Str_CopyLong_FastRom"}),
                             {.prepare = [&](const RowRun&) { prepare(c); },
                              .against_interpreter = false,
                              .every_pass = true});
  // stub, entry, five loop heads, four stores, the exit, the stub's return
  // (at each width the row offers)
  EXPECT_GE(at.at("Str_CopyLong_FastRom").yields, 2 * 12u);
}

}  // namespace
