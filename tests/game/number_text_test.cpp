// Race times and numbers as text: the times as exact bytes with the
// counter bytes behind them and DP $00 = 10; the two marks copy their ROM
// texts (Y one past, nothing else touched); five-digit numbers with their
// leading pads, and the two-digit window the text engine draws; native
// against interpreted on both copies, and deadlines anywhere.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/save/number_text.h"
#include "game/save/number_text_listing.h"
#include "game/save/string_copy_listing.h"
#include "tests/support/game_fixture.h"

namespace {

// Checks two routines that turn a 16-bit number into text in low RAM: one writes a race time from
// $00FF, the other five decimal digits from DP $02. Each test fills the low bytes with $EE, sets
// known registers, runs a routine, then compares text, scratch words and registers. The last two
// tests run the same routines against the interpreter and with deadlines cutting in.
const std::vector<uint8_t> kAbandonedText = {0x41, 0x42, 0x41, 0x4E, 0x44, 0x4F, 0x4E, 0xFF};  // at DB:$FC46
const std::vector<uint8_t> kNoTimeText = {0x2D, 0x2D, 0x3A, 0x2D, 0x2D, 0xFF};                 // at DB:$FC4F

class NumberTextTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_number_text::kListing);
    code(listing::save_string_copy::kListing);
    rom().put(0x00FC46, kAbandonedText);
    rom().put(0x00FC4F, kNoTimeText);
    boot();
  }
  void prepare(uint16_t value, uint8_t flags = 0x41) {
    // The fill spans $0000-$011F, so it covers the DP scratch and the whole text area; a byte that
    // still reads $EE was not written.
    for (uint32_t a = 0; a < 0x120; a++) wram(a) = 0xEE;
    // $CF clears the m and x bits, in line with the 16-bit widths set next.
    set_p(flags & 0xCF);
    widths(false, false);
    cpu().A = value;
    cpu().X = 0x1357;
    cpu().Y = 0x2468;
    cpu().DB = 0x80;
    g_memsel = 1;
  }
  // P as the caller had it, but N and Z from the A pulled back last.
  static uint8_t p_after(uint8_t flags, uint16_t a) {
    return uint8_t((flags & 0x4D) | (a == 0 ? 0x02 : 0) | (a & 0x8000 ? 0x80 : 0));
  }
  std::vector<uint8_t> bytes(uint32_t from, uint32_t n) {
    std::vector<uint8_t> v;
    for (uint32_t i = 0; i < n; i++) v.push_back(wram(from + i));
    return v;
  }
};

TEST_F(NumberTextTest, TimesAreWrittenDigitByDigit) {
  struct Case {
    uint16_t time;
    std::vector<uint8_t> text;  // $00FF-$0107
  };
  // A minute is 6000 units and a second 100: 32767 is 5 * 6000 + 2767, so 5:27.67. From 60002 on
  // the minute count is 10, written as $30 + 10 = $3A in the single minute place. 60000 and 60001
  // are absent because they select the marks.
  const Case cases[] = {
      {0, {0x5F, 0x30, 0x3A, 0x30, 0x30, 0x2E, 0x30, 0x30, 0xFF}},
      {59999, {0x5F, 0x39, 0x3A, 0x35, 0x39, 0x2E, 0x39, 0x39, 0xFF}},
      {32767, {0x5F, 0x35, 0x3A, 0x32, 0x37, 0x2E, 0x36, 0x37, 0xFF}},
      {32768, {0x5F, 0x35, 0x3A, 0x32, 0x37, 0x2E, 0x36, 0x38, 0xFF}},
      {38767, {0x5F, 0x36, 0x3A, 0x32, 0x37, 0x2E, 0x36, 0x37, 0xFF}},
      {60002, {0x5F, 0x3A, 0x3A, 0x30, 0x30, 0x2E, 0x30, 0x32, 0xFF}},
      {65535, {0x5F, 0x3A, 0x3A, 0x35, 0x35, 0x2E, 0x33, 0x35, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    boot();
    prepare(c.time);
    ASSERT_EQ(run(row_call(kText_FormatRaceTimeLong_FastRom, 3)).result, 0u);
    EXPECT_EQ(bytes(0x00FF, 9), c.text);
    // The counters' remains behind the text.
    EXPECT_EQ(bytes(0x0108, 5), (std::vector<uint8_t>{0x00, c.text[6], 0x00, c.text[7], 0x00}));
    EXPECT_EQ(wram16(0x0000), 10);
    // $010D is the first byte behind the counter bytes, so the fill must survive there.
    EXPECT_EQ(wram(0x010D), 0xEE);
    EXPECT_EQ(cpu().A, c.time);
    EXPECT_EQ(cpu().X, 0x1357);
    EXPECT_EQ(cpu().Y, 0x2468);
    EXPECT_EQ(cpu().P, p_after(0x41, c.time));
  }
}

TEST_F(NumberTextTest, TheMarksCopyTheirRomTexts) {
  struct Case {
    uint16_t time;
    // A reference suffices because both cases bind to the file's constant vectors, which outlive
    // the loop's copies.
    const std::vector<uint8_t>& text;
  };
  for (Case c : {Case{60001, kAbandonedText}, Case{60000, kNoTimeText}}) {
    SCOPED_TRACE(c.time);
    boot();
    // $83 enters with N, Z and C set, so a Z left over from the caller would show up in the check
    // of P.
    prepare(c.time, 0x83);
    ASSERT_EQ(run(row_call(kText_FormatRaceTimeLong_FastRom, 3)).result, 0u);
    EXPECT_EQ(bytes(0x00FF, uint32_t(c.text.size())), c.text);
    EXPECT_EQ(wram(0x00FF + uint32_t(c.text.size())), 0xEE) << "nothing past the end byte";
    EXPECT_EQ(wram16(0x0000), 0xEEEE) << "DP $00 untouched";
    EXPECT_EQ(cpu().A, c.time);
    EXPECT_EQ(cpu().X, 0x1357);
    // The eight-byte text leaves Y at $0107, the six-byte one at $0105.
    EXPECT_EQ(cpu().Y, 0x00FF + c.text.size()) << "one past the copied end byte";
    EXPECT_EQ(cpu().P, p_after(0x83, c.time));
  }
}

TEST_F(NumberTextTest, NumbersAreFiveDigitsWithLeadingPads) {
  struct Case {
    uint16_t value;
    std::vector<uint8_t> text;  // DP $02-$07
  };
  const Case cases[] = {
      {0, {0x5F, 0x5F, 0x5F, 0x5F, 0x30, 0xFF}},     {7, {0x5F, 0x5F, 0x5F, 0x5F, 0x37, 0xFF}},
      {10, {0x5F, 0x5F, 0x5F, 0x31, 0x30, 0xFF}},    {1005, {0x5F, 0x31, 0x30, 0x30, 0x35, 0xFF}},
      {10000, {0x31, 0x30, 0x30, 0x30, 0x30, 0xFF}}, {65535, {0x36, 0x35, 0x35, 0x33, 0x35, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    boot();
    prepare(c.value, 0xC2);
    ASSERT_EQ(run(row_call(kText_FormatDecimal5_FastRom, 3)).result, 0u);
    EXPECT_EQ(bytes(0x02, 6), c.text);
    EXPECT_EQ(wram16(0x0000), 10);
    // Padding changes the text only: for 7 the tens place shows $5F while this word still holds
    // $30.
    EXPECT_EQ(wram16(0x0008), 0x30 + c.value / 10 % 10) << "the tens counter word";
    EXPECT_EQ(wram16(0x000A), 0x30 + c.value % 10) << "the units counter word";
    // Unlike the race time routine, this one hands back P with N and Z as they came in.
    EXPECT_EQ(cpu().P, 0xC2);
    EXPECT_EQ(cpu().X, 0x1357);
    // The units digit is never padded, so the search always finds one: $31 for 1005, $30 for 0.
    uint8_t first_kept = 0;
    for (uint8_t b : c.text)
      if (b != 0x5F) {
        first_kept = b;
        break;
      }
    EXPECT_EQ(cpu().A & 0xFF, first_kept);
  }
}

TEST_F(NumberTextTest, TheTwoDigitWindowShowsTensAndUnits) {
  struct Case {
    uint16_t value;
    uint8_t tens, units;  // DP $05, $06
  };
  // 7 and 105 differ in the tens place: a zero is padded only while no nonzero digit stands before
  // it. The hundreds digit falls outside the window, so 105 shows as 05.
  for (Case c : {Case{7, 0x5F, 0x37}, Case{42, 0x34, 0x32}, Case{105, 0x30, 0x35}, Case{100, 0x30, 0x30}}) {
    SCOPED_TRACE(c.value);
    boot();
    prepare(c.value);
    ASSERT_EQ(run(row_call(kText_FormatDecimal5_FastRom, 3)).result, 0u);
    EXPECT_EQ(bytes(0x05, 3), (std::vector<uint8_t>{c.tens, c.units, 0xFF}));
  }
}

TEST_F(NumberTextTest, NativeRunsMatchTheInterpreter) {
  for (uint16_t v : {uint16_t(0), uint16_t(1005), uint16_t(32768), uint16_t(59999), uint16_t(60000), uint16_t(60001),
                     uint16_t(65535)}) {
    SCOPED_TRACE(v);
    auto fast = [&] { prepare(v); };
    auto slow = [&] {
      prepare(v, 0x80);
      // This must follow prepare(), which sets g_memsel to 1.
      g_memsel = 0;
    };
    EXPECT_TRUE(differential(row_call(kText_FormatRaceTimeLong_FastRom, 3), fast));
    EXPECT_TRUE(differential(row_call(kText_FormatRaceTime), slow));
    EXPECT_TRUE(differential(row_call(kText_FormatDecimal5_FastRom, 3), fast));
    EXPECT_TRUE(differential(row_call(kText_FormatDecimal5, 3), slow));
  }
}

TEST_F(NumberTextTest, ADeadlineAnywhereResumesToTheSameText) {
  const auto rows = FAMILY_ROWS(GAME_FAMILY_SaveNumberText);
  // 45678 takes the digit path (7:36.78), 60001 the copying of a mark.
  for (uint16_t value : {45678, 60001}) {
    SCOPED_TRACE(value);
    const auto at = rows_alike(only(rows, {"Text_FormatRaceTimeLong_FastRom"}),
                               {.prepare = [&](const RowRun&) { prepare(value); },
                                .against_interpreter = false,
                                .every_pass = true});
    // The minimum count proves that deadlines really interrupted the run; without it, an
    // uninterrupted run would pass too.
    EXPECT_GE(at.at("Text_FormatRaceTimeLong_FastRom").yields, 4u);
  }
  const auto at = rows_alike(only(rows, {"Text_FormatDecimal5_FastRom"}),
                             {.prepare = [&](const RowRun&) { prepare(40302); },
                              .against_interpreter = false,
                              .every_pass = true});
  EXPECT_GE(at.at("Text_FormatDecimal5_FastRom").yields, 4u);
}

}  // namespace
