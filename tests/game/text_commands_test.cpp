// The string renderer's commands inside strings drawn by a stand-in drawing
// loop (the loop, DrawText and the formatters are not native yet): each
// command entered natively as the loop's dispatch enters it, against the
// interpreter alone; what it draws or sets, and the outer string going on
// after its operands, from both banks.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/text/centre_commands.h"
#include "game/text/centre_commands_listing.h"
#include "game/text/copy_helpers_listing.h"
#include "game/text/number_commands.h"
#include "game/text/number_commands_listing.h"
#include "game/text/place_commands.h"
#include "game/text/place_commands_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/game_fixture.h"

namespace {

// DrawText at $C3AB and its loop at $C3AF (m = 1): characters go to a log
// at $7E:3000 (index in DP $30); $F0, $F1 and $F2 stand for the three
// commands; $FF ends the string with a return.
constexpr const char* kDrawText = R"(
          nop
          nop
          nop
          nop
  loop:   lda $0000,x
          inx
          cmp #$FF
          beq end
          cmp #$F0
          beq num5
          cmp #$F1
          beq num2
          cmp #$F2
          beq time
          phx
          ldx $30
          sta $7E3000,x
          inx
          stx $30
          plx
          bra loop
  end:    rts
  num5:   rep #$20
          jmp $C445
  num2:   rep #$20
          jmp $C463
  time:   rep #$20
          jmp $C6AA
)";
// Text_FormatDecimal5: A as five characters at DP $02-$06, leading zeros
// but the last as $5F, $FF at DP $07; X and P kept.
constexpr const char* kFormatDecimal5 = R"(
          php
          phx
          phy
          rep #$30
          sta $08
          ldx #$0000
          ldy #$0000
  digit:  stz $0A
  sub:    lda $08
          sec
          sbc f:tens,x
          bcc next
          sta $08
          inc $0A
          bra sub
  next:   sep #$20
          .a8
          lda $0A
          clc
          adc #$30
          sta $0002,y
          rep #$20
          .a16
          iny
          inx
          inx
          cpx #$000A
          bne digit
          sep #$20
          .a8
          lda #$FF
          sta $07
          ldy #$0000
  pad:    lda $0002,y
          cmp #$30
          bne done
          lda #$5F
          sta $0002,y
          iny
          cpy #$0004
          bne pad
  done:   ply
          plx
          plp
          rtl
  tens:   .word 10000, 1000, 100, 10, 1
)";
// Text_FormatRaceTimeLong: eight characters from $00FF (the time's two
// bytes, then ':' and '.' by turns), $FF at $0107.
constexpr const char* kFormatTime = R"(
          php
          rep #$30
          sta $00FF
          lda #$2E3A
          sta $0101
          sta $0103
          sta $0105
          sep #$20
          .a8
          lda #$FF
          sta $0107
          plp
          rtl
)";

constexpr uint16_t kString = 0xE000;

class TextCommandsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::text_number_commands::kListing);
    code(listing::text_place_commands::kListing);
    code(listing::text_centre_commands::kListing);
    code(listing::text_copy_helpers::kListing);
    // Codes below $80 narrow (class bit 7 set), the others wide.
    for (int c = 0; c < 256; c++) rom().put8(CharClassTable + c, uint8_t(c < 0x80 ? 0x80 | c : c & 0x7F));
    code(0x00C3AB, kDrawText, Asm816Options{false, true});
    code(0x838BE7, kFormatDecimal5, Asm816Options{true, true});
    code(0x838C7B, kFormatTime, Asm816Options{true, true});
    // "A" num5($1000) "B" num2($1002) time($1004) "C"
    rom().put(kString, {0x41, 0xF0, 0x00, 0x10, 0x42, 0xF1, 0x02, 0x10, 0xF2, 0x04, 0x10, 0x43, 0xFF});
    boot();
  }
  void prepare(uint16_t v5, uint16_t v2, uint16_t time, uint8_t bank) {
    widths(true, false);
    cpu().X = kString;
    cpu().Y = 0x4321;
    cpu().A = 0x0055;
    cpu().DB = bank;
    cpu().D = 0;
    for (auto [at, v] : {std::pair{0x1000, v5}, std::pair{0x1002, v2}, std::pair{0x1004, time}}) {
      wram(at) = uint8_t(v);
      wram(at + 1) = uint8_t(v >> 8);
    }
  }
  std::vector<uint8_t> drawn() {
    std::vector<uint8_t> v;
    for (int i = 0; i < wram16(0x30); i++) v.push_back(wram(0x3000 + i));
    return v;
  }
};

TEST_F(TextCommandsTest, EachCommandDrawsItsTextAndTheStringGoesOnAfterTheOperand) {
  struct Case {
    uint16_t v5, v2, time;
    std::vector<uint8_t> num5, num2;
  };
  const Case cases[] = {
      {0, 7, 0x1234, {0x5F, 0x5F, 0x5F, 0x5F, 0x30}, {0x5F, 0x37}},
      {65535, 123, 0x0102, {0x36, 0x35, 0x35, 0x33, 0x35}, {0x32, 0x33}},
      {100, 100, 0x2021, {0x5F, 0x5F, 0x31, 0x30, 0x30}, {0x30, 0x30}},
      {0x3039, 10, 0x4142, {0x31, 0x32, 0x33, 0x34, 0x35}, {0x31, 0x30}},
  };
  struct Command {
    uint32_t entry;
    RecompFunc native, fast_native;
    uint16_t operand;  // where X points in the string
  };
  const Command commands[] = {
      {0x00C445, Text_CmdPrintNum5_Native, Text_CmdPrintNum5_FastRom_Native, kString + 2},
      {0x00C463, Text_CmdPrintNum2_Native, Text_CmdPrintNum2_FastRom_Native, kString + 6},
      {0x00C6AA, Text_CmdPrintTime_Native, Text_CmdPrintTime_FastRom_Native, kString + 9},
  };
  for (const Case& c : cases) {
    // "A" num5 "B" num2 time "C": what the whole string draws, and from
    // each command on.
    std::vector<uint8_t> from[3];
    std::vector<uint8_t> time = {uint8_t(c.time), uint8_t(c.time >> 8), 0x3A, 0x2E, 0x3A, 0x2E, 0x3A, 0x2E};
    from[2] = time;
    from[2].push_back(0x43);
    from[1] = c.num2;
    from[1].insert(from[1].end(), from[2].begin(), from[2].end());
    from[0] = c.num5;
    from[0].push_back(0x42);
    from[0].insert(from[0].end(), from[1].begin(), from[1].end());
    for (int k = 0; k < 3; k++) {
      for (uint8_t bank : {0x00, 0x80}) {
        SCOPED_TRACE(testing::Message() << "command " << k << ", values " << c.v5 << " " << c.v2 << " from bank $"
                                        << std::hex << int(bank));
        const Command& m = commands[k];
        // The command entered natively as the loop's dispatch enters it; the
        // loop, DrawText and the formatters interpreted.
        ASSERT_TRUE(differential({m.entry | uint32_t(bank) << 16, bank ? m.fast_native : m.native}, [&] {
          prepare(c.v5, c.v2, c.time, bank);
          widths(false, false);
          cpu().X = m.operand;
        }));
        EXPECT_EQ(drawn(), from[k]);
        EXPECT_EQ(cpu().X, kString + 13);  // past the outer string's end byte
        EXPECT_EQ(cpu().Y, 0x4321);
        EXPECT_EQ(cpu().m, 1);
        EXPECT_EQ(cpu().S, 0x01FF);
      }
    }
  }
}

TEST_F(TextCommandsTest, PalettePositionAndSpriteCommandsSetTheirStateAndSkipTheirOperands) {
  struct Case {
    const char* what;
    uint32_t entry;
    RecompFunc native, fast_native;
    std::vector<uint8_t> operands;
    uint16_t cursor_before;
    uint16_t palette, cursor;  // after
    int sprite;                // the entry written, or -1
    uint8_t sx, sy;
  };
  const Case cases[] = {
      {"palette $FF", 0x00C546, Text_CmdSetPalette_Native, Text_CmdSetPalette_FastRom_Native, {0xFF}, 77, 0xFC00, 77, -1, 0, 0},
      {"palette $40", 0x00C546, Text_CmdSetPalette_Native, Text_CmdSetPalette_FastRom_Native, {0x40}, 77, 0x0000, 77, -1, 0, 0},
      {"palette 5", 0x00C546, Text_CmdSetPalette_Native, Text_CmdSetPalette_FastRom_Native, {0x05}, 77, 0x1400, 77, -1, 0, 0},
      {"column 40, row 2", 0x00C481, Text_CmdSetPos_Native, Text_CmdSetPos_FastRom_Native, {40, 2}, 77, 0x1111, 104, -1, 0, 0},
      {"column 255, row 255", 0x00C481, Text_CmdSetPos_Native, Text_CmdSetPos_FastRom_Native, {255, 255}, 77, 0x1111, 0x20DF, -1, 0, 0},
      {"sprite 9 at the origin", 0x00C6C4, Text_CmdPlaceSprite_Native, Text_CmdPlaceSprite_FastRom_Native, {9}, 0, 0x1111, 0, 105, 0xFF, 0xFF},
      {"sprite 3 at row 3, column 4", 0x00C6C4, Text_CmdPlaceSprite_Native, Text_CmdPlaceSprite_FastRom_Native, {3}, 3 * 32 + 4, 0x1111, 3 * 32 + 4, 107, 31, 23},
  };
  for (const Case& c : cases) {
    for (uint8_t bank : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << c.what << " from bank $" << std::hex << int(bank));
      std::vector<uint8_t> string = c.operands;
      for (uint8_t b : {0x43, 0xFF}) string.push_back(b);
      rom().put(0x00E100, std::span<const uint8_t>(string));
      boot();
      ASSERT_TRUE(differential({c.entry | uint32_t(bank) << 16, bank ? c.fast_native : c.native}, [&] {
        prepare(0, 0, 0, bank);
        widths(false, false);
        cpu().X = 0xE100;
        wram(TextPalette) = 0x11;
        wram(TextPalette + 1) = 0x11;
        wram(TextCursor) = uint8_t(c.cursor_before);
        wram(TextCursor + 1) = uint8_t(c.cursor_before >> 8);
        for (int i = 0; i < 0x220; i++) wram(MenuOamBuffer + i) = 0xA5;
      }));
      EXPECT_EQ(drawn(), std::vector<uint8_t>{0x43});
      EXPECT_EQ(cpu().X, 0xE100 + string.size());
      EXPECT_EQ(wram16(TextPalette), c.palette);
      EXPECT_EQ(wram16(TextCursor), c.cursor);
      if (c.entry == 0x00C481) {
        EXPECT_EQ(wram16(DpScratch), c.operands[1]);
        EXPECT_EQ(wram16(DpScratch + 2), c.operands[0]);
      }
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
  const std::vector<uint8_t> a32(32, 0x41), a33(33, 0x41), a34(34, 0x41);
  struct Case {
    const char* what;
    uint8_t row;
    std::vector<uint8_t> text;  // up to and with its stopping byte
    int line_column, word_column;
  };
  const Case cases[] = {
      {"nothing", 2, {0xFF}, 16, 16},
      {"one narrow glyph", 2, {0x41, 0xFF}, 16, 16},
      {"one wide glyph", 2, {0x90, 0xFF}, 15, 15},
      {"32 cells", 0, [&] { auto v = a32; v.push_back(0xFF); return v; }(), 0, 0},
      {"33 cells", 0, [&] { auto v = a33; v.push_back(0xFF); return v; }(), 0, 0},
      {"34 cells wrap the counter", 1, [&] { auto v = a34; v.push_back(0xFF); return v; }(), 127, 127},
      {"the $EF pair", 3, {0x41, 0xEF, 0x90, 0x41, 0xFF}, 15, 13},
      {"up to $FB", 31, {0x41, 0x41, 0xFB, 0x41, 0xFF}, 15, 15},
      {"a padded name", 4, {0x41, 0x41, 0x5F, 0x5F, 0xFF}, 14, 15},
      {"a row of $FF", 0xFF, {0x41, 0xFF}, 16, 16},
  };
  for (const Case& c : cases) {
    for (bool word : {false, true}) {
      for (uint8_t bank : {0x00, 0x80}) {
        SCOPED_TRACE(testing::Message() << c.what << (word ? ", word" : ", line") << " from bank $" << std::hex
                                        << int(bank));
        std::vector<uint8_t> string = {c.row};
        string.insert(string.end(), c.text.begin(), c.text.end());
        if (string.back() != 0xFF) string.push_back(0xFF);
        rom().put(0x00E200, std::span<const uint8_t>(string));
        boot();
        const uint32_t entry = (word ? 0x00C4EFu : 0x00C4A7u) | uint32_t(bank) << 16;
        const RecompFunc f = word ? (bank ? Text_CmdCenterWord_FastRom_Native : Text_CmdCenterWord_Native)
                                  : (bank ? Text_CmdCenterLine_FastRom_Native : Text_CmdCenterLine_Native);
        ASSERT_TRUE(differential({entry, f}, [&] {
          prepare(0, 0, 0, bank);
          widths(false, false);
          cpu().X = 0xE200;
        }));
        const int column = word ? c.word_column : c.line_column;
        EXPECT_EQ(wram16(TextCursor), uint16_t(c.row * 32 + column));
        EXPECT_EQ(wram16(DpScratch), c.row);
        EXPECT_EQ(wram16(DpScratch + 2), column);
        EXPECT_EQ(cpu().A >> 8, uint16_t(c.row * 32 + column) >> 8);  // B: the cursor's high byte
        EXPECT_EQ(cpu().m, 1);
      }
    }
  }
}

// The scan resumed at each of its bank-$00 rows gives the same cursor.
TEST_F(TextCommandsTest, TheLineScanResumesAtItsRows) {
  rom().put(0x00E200, {0x02, 0x41, 0x90, 0x41, 0xFF});
  boot();
  struct Resume {
    uint32_t entry;
    RecompFunc native;
    uint16_t y;  // the byte just read
    uint8_t count;
    bool z;
  };
  // At the second glyph ($90, wide) with one narrow glyph counted.
  const Resume resumes[] = {{0x00C4C4, Text_CmdCenterLine_C4C4_Native, 0xE202, 32, false},
                            {0x00C4CB, Text_CmdCenterLine_C4CB_Native, 0xE202, 32, false},
                            {0x00C4CE, Text_CmdCenterLine_C4CE_Native, 0xE202, 32, true},
                            {0x00C4D2, Text_CmdCenterLine_C4D2_Native, 0xE202, 31, true}};
  for (const Resume& r : resumes) {
    SCOPED_TRACE(testing::Message() << std::hex << "$" << r.entry);
    ASSERT_TRUE(differential({r.entry, r.native, 2, 0, true}, [&] {
      prepare(0, 0, 0, 0x00);
      widths(true, false);
      cpu().S -= 2;  // no return address: the scan is a jump target
      cpu().X = 0xE200;
      cpu().Y = r.y;
      cpu().A = 0x0090;
      set_p(uint8_t((cpu().P & ~0x02) | (r.z ? 0x02 : 0)));
      poke(DpScratch, {0x02, 0x00, r.count, 0x00});
    }));
    EXPECT_EQ(wram16(TextCursor), 2 * 32 + 14);  // W = 1 + 2 + 1: column 14
  }
}

}  // namespace
