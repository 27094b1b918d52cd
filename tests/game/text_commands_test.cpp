// The string renderer's commands inside strings drawn by DrawText on the
// text cartridge: native against the interpreter alone on the listings'
// bytes, from both banks; what each command draws or sets, and the string
// going on right behind its operands.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/text/draw_loop.h"
#include "runtime/cpu_state.h"
#include "tests/game/text_cartridge.h"

namespace {

using namespace text_cart;

// Checks string commands by drawing short strings and comparing the picture, cursor, palette,
// sprite entries and registers with tables of expected values. Each case goes through draw, which
// writes the string to ROM at this address, boots, sets the standard text state and has both
// engines run it. The tests then read the machine state left behind, and returned checks the
// registers against the string's length.
constexpr uint16_t kString = 0xE000;

class TextCommandsTest : public TextTest {
 protected:
  // The string drawn from kString natively and by the interpreter; both
  // must agree.
  ::testing::AssertionResult draw(uint8_t bank, const std::vector<uint8_t>& string,
                                  const std::function<void()>& more = [] {}) {
    // The string goes into ROM ahead of the boot. The extra setup runs after text_state, so a test
    // can replace the cursor and palette that text_state has just zeroed.
    rom().put(kString, std::span<const uint8_t>(string));
    boot();
    return differential(native_call(0x00C3AB | uint32_t(bank) << 16), [&] {
      text_state(bank, kString);
      more();
    });
  }
  // Stores the three words low byte first at $1000, $1002 and $1004, the addresses that the number
  // and time commands carry as operands.
  void variables(uint16_t v5, uint16_t v2, uint16_t time) {
    for (auto [at, v] : {std::pair{0x1000, v5}, std::pair{0x1002, v2}, std::pair{0x1004, time}})
      poke(at, {uint8_t(v), uint8_t(v >> 8)});
  }
  // What DrawText promises on return, for a string of `size` bytes.
  void returned(size_t size) {
    // Holds just for strings whose first end byte is also their last byte.
    EXPECT_EQ(cpu().X, kString + size);  // past the end byte
    EXPECT_EQ(cpu().Y, 0x4321);
    // The low byte is the $55 that text_state put in A; the high byte, 0 on entry, is not kept.
    EXPECT_EQ(cpu().A, 0xC455);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
};

TEST_F(TextCommandsTest, NumbersAndTimesAreDrawnWhereTheyStand) {
  struct Case {
    uint16_t v5, v2, time;
    std::vector<uint8_t> num5, num2;
  };
  // The two-digit command draws the last two of five formatted digits: 123 gives "23", and 100
  // gives "00" because padding stops at the 1. A lone 7 keeps one pad, $5F $37.
  const Case cases[] = {
      {0, 7, 0x1234, {0x5F, 0x5F, 0x5F, 0x5F, 0x30}, {0x5F, 0x37}},
      {65535, 123, 0x0102, {0x36, 0x35, 0x35, 0x33, 0x35}, {0x32, 0x33}},
      {100, 100, 0x2021, {0x5F, 0x5F, 0x31, 0x30, 0x30}, {0x30, 0x30}},
      {0x3039, 10, 0xEA60, {0x31, 0x32, 0x33, 0x34, 0x35}, {0x31, 0x30}},
  };
  // "A" num5($1000) "B" num2($1002) time($1004) "C"
  const std::vector<uint8_t> string = {0x41, kNum5, 0x00, 0x10, 0x42, kNum2, 0x02, 0x10, kTime, 0x04, 0x10, 0x43, kEnd};
  for (const Case& c : cases) {
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << "values " << c.v5 << " " << c.v2 << " " << c.time << " from bank $"
                                      << std::hex << int(bank));
      ASSERT_TRUE(draw(bank, string, [&] { variables(c.v5, c.v2, c.time); }));
      std::vector<uint8_t> expect = {0x41};
      expect.insert(expect.end(), c.num5.begin(), c.num5.end());
      expect.push_back(0x42);
      expect.insert(expect.end(), c.num2.begin(), c.num2.end());
      // The time's bytes ($60 drawn as $5F, $8C on as $3F), then ':' and '.'.
      for (uint8_t b : {uint8_t(c.time), uint8_t(c.time >> 8)})
        expect.push_back(b == 0x60 ? 0x5F : b >= 0x8C ? 0x3F : b);
      // The formatter stores the word $2E3A three times, low byte first, which makes ':' come
      // before '.'.
      for (uint8_t b : {0x3A, 0x2E, 0x3A, 0x2E, 0x3A, 0x2E}) expect.push_back(b);
      expect.push_back(0x43);
      EXPECT_EQ(drawn(), expect);
      returned(string.size());
    }
  }
}

TEST_F(TextCommandsTest, PalettePositionAndSpriteCommandsSetTheirStateAndSkipTheirOperands) {
  struct Case {
    const char* what;
    std::vector<uint8_t> command;  // the byte and its operands
    uint16_t cursor_before;
    uint16_t palette, at;  // after: the palette, the cell "C" is drawn at
    int sprite;            // the entry written, or -1
    uint8_t sx, sy;
  };
  // A palette operand is shifted left by 10 within 16 bits: 5 gives $1400, and $40 shifts out to
  // 0. A position is row * 32 + column without clamping, so column 40 of row 2 is cell 104. A
  // sprite lands one pixel up and left of the cursor's cell: column 4, row 3 gives 4 * 8 - 1 = 31
  // and 3 * 8 - 1 = 23.
  const Case cases[] = {
      {"palette $FF", {kPalette, 0xFF}, 77, 0xFC00, 77, -1, 0, 0},
      {"palette $40", {kPalette, 0x40}, 77, 0x0000, 77, -1, 0, 0},
      {"palette 5", {kPalette, 0x05}, 77, 0x1400, 77, -1, 0, 0},
      {"column 40, row 2", {kPos, 40, 2}, 77, 0x1111, 104, -1, 0, 0},
      {"column 255, row 255", {kPos, 255, 255}, 77, 0x1111, 0x20DF, -1, 0, 0},
      {"sprite 9 at the origin", {kSprite, 9}, 0, 0x1111, 0, 105, 0xFF, 0xFF},
      {"sprite 3 at row 3, column 4", {kSprite, 3}, 3 * 32 + 4, 0x1111, 3 * 32 + 4, 107, 31, 23},
      {"a skipped byte", {kSkip}, 77, 0x1111, 77, -1, 0, 0},
  };
  for (const Case& c : cases) {
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << c.what << " from bank $" << std::hex << int(bank));
      std::vector<uint8_t> string = c.command;
      for (uint8_t b : {uint8_t(0x43), uint8_t(kEnd)}) string.push_back(b);
      // The known palette, cursor and $A5 fill make an unwanted write visible as well as a missing
      // one.
      ASSERT_TRUE(draw(bank, string, [&] {
        poke(TextPalette, {0x11, 0x11});
        poke(TextCursor, {uint8_t(c.cursor_before), uint8_t(c.cursor_before >> 8)});
        for (int i = 0; i < 0x220; i++) wram(MenuOamBuffer + i) = 0xA5;
      }));
      returned(string.size());
      EXPECT_EQ(wram16(TextPalette), c.palette);
      EXPECT_EQ(wram16(TextCursor), uint16_t(c.at + 1));
      // Cell $20DF from the largest position lies beyond the 1024-cell tilemap, so its tile is not
      // checked.
      if (c.at < 0x3E0) {
        // The palette word is ORed in whole: with $1111 its low bits reach the tile number too,
        // giving $31F3 for "C".
        EXPECT_EQ(cell(c.at), uint16_t(0x43 + 0x9F) | 0x2000 | c.palette);
      }
      // The position command leaves the row and column in scratch memory, in the opposite order to
      // its operands.
      if (c.command[0] == kPos) {
        EXPECT_EQ(wram16(DpScratch), c.command[2]);
        EXPECT_EQ(wram16(DpScratch + 2), c.command[1]);
      }
      // Just the two coordinates of the chosen entry may change; its third byte must still hold
      // the fill.
      for (int e = 0; e < 128; e++) {
        const bool placed = e == c.sprite;
        EXPECT_EQ(wram(MenuOamBuffer + 4 * e), placed ? c.sx : 0xA5) << e;
        EXPECT_EQ(wram(MenuOamBuffer + 4 * e + 1), placed ? c.sy : 0xA5) << e;
        EXPECT_EQ(wram(MenuOamBuffer + 4 * e + 2), 0xA5) << e;
      }
    }
  }
}

TEST_F(TextCommandsTest, CentringMeasuresTheTextThatFollowsAndCentresItInItsRow) {
  // Replaces the league handler that SetUp laid for $EF, and does so before draw boots.
  command_table({{0xEF, 0xC546}});  // $EF: the palette, a one-byte operand as the game's
  const std::vector<uint8_t> a32(32, 0x41), a33(33, 0x41), a34(34, 0x41);
  struct Case {
    const char* what;
    uint8_t row;
    std::vector<uint8_t> text;  // up to and with its stopping byte
    int line_column, word_column;
    int cells;  // what the loop then draws
  };
  auto ended = [](std::vector<uint8_t> v) {
    v.push_back(kEnd);
    return v;
  };
  // The column is 33 less the measured cells, kept to 8 bits and halved: 1 cell gives 16, 2 give
  // 15, and 34 give 255 / 2 = 127. The line form leaves out $EF and its operand, measuring 2
  // cells, while the word form counts both as wide glyphs, 6 cells and column 13. The word form
  // also stops at the $5F padding, so the padded name measures 2 cells instead of 4.
  const Case cases[] = {
      {"nothing", 2, {kEnd}, 16, 16, 0},
      {"one narrow glyph", 2, {0x41, kEnd}, 16, 16, 1},
      {"one wide glyph", 2, {0x8A, kEnd}, 15, 15, 2},
      {"32 cells", 0, ended(a32), 0, 0, 32},
      {"33 cells", 0, ended(a33), 0, 0, 33},
      {"34 cells wrap the counter", 1, ended(a34), 127, 127, 34},
      {"the $EF pair", 3, {0x41, 0xEF, 0x8A, 0x41, kEnd}, 15, 13, 2},
      {"up to $FB", 31, {0x41, 0x41, kSkip, 0x41, kEnd}, 15, 15, 3},
      {"a padded name", 4, {0x41, 0x41, 0x5F, 0x5F, kEnd}, 14, 15, 4},
      {"a row of $FF", 0xFF, {0x41, kEnd}, 16, 16, 1},
  };
  for (const Case& c : cases) {
    for (bool word : {false, true}) {
      for (uint8_t bank : {0x00, 0x80}) {
        SCOPED_TRACE(testing::Message() << c.what << (word ? ", word" : ", line") << " from bank $" << std::hex
                                        << int(bank));
        std::vector<uint8_t> string = {word ? kCentreWord : kCentreLine, c.row};
        string.insert(string.end(), c.text.begin(), c.text.end());
        ASSERT_TRUE(draw(bank, string));
        const int column = word ? c.word_column : c.line_column;
        EXPECT_EQ(wram16(DpScratch), c.row);
        EXPECT_EQ(wram16(DpScratch + 2), column);
        // Measuring must not consume the text: the cursor ends after the cells drawn from the
        // computed column. The 34-cell case ends at 32 + 127 + 34 = 193.
        EXPECT_EQ(wram16(TextCursor), uint16_t(c.row * 32 + column + c.cells));
        returned(string.size());
      }
    }
  }
}

}  // namespace
