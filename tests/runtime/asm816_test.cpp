// The test assembler: every opcode in its usual syntax, programs with labels
// and directives, widths, and its error messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/opcode_table.h"
#include "tests/support/asm816.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Text and expected operand bytes of a sample operand in each table mode.
struct Sample {
  // Matched by text against the opcode table's mode name, so the spelling must agree with that
  // table exactly.
  const char* mode;
  const char* operand;
  // Operand bytes only, in memory order; the opcode byte is put in front by the test.
  Bytes bytes;
};
// The bare "stack" mode has no row, because its opcodes differ in whether they take an operand;
// EveryOpcode handles it itself. A new mode name in the opcode table needs a row here, or that
// test stops at its null check.
const Sample kSamples[] = {
    {"implied", "", {}},
    {"accumulator", "a", {}},
    {"immediate", "#$12", {0x12}},
    {"immediate (reserved signature byte)", "$42", {0x42}},
    {"dp", "$12", {0x12}},
    {"dp,X", "$12,x", {0x12}},
    {"dp,Y", "$12,Y", {0x12}},
    {"(dp)", "($12)", {0x12}},
    {"(dp,X)", "($12,X)", {0x12}},
    {"(dp),Y", "($12),y", {0x12}},
    {"[dp]", "[$12]", {0x12}},
    {"[dp],Y", "[$12],y", {0x12}},
    {"abs", "$1234", {0x34, 0x12}},
    {"abs,X", "$1234,x", {0x34, 0x12}},
    {"abs,Y", "$1234,y", {0x34, 0x12}},
    {"(abs)", "($1234)", {0x34, 0x12}},
    {"(abs,X)", "($1234,x)", {0x34, 0x12}},
    {"[abs]", "[$1234]", {0x34, 0x12}},
    {"long", "$7e1234", {0x34, 0x12, 0x7E}},
    {"long,X", "$7e1234,x", {0x34, 0x12, 0x7E}},
    {"sr,S", "$12,s", {0x12}},
    {"(sr,S),Y", "($12,s),y", {0x12}},
    {"relative", "-2", {0xFE}},
    {"relative long", "+$1234", {0x34, 0x12}},
    {"block move", "$7e,$7f", {0x7F, 0x7E}},  // source, destination -> dst byte first
    {"stack (abs)", "$1234", {0x34, 0x12}},
    {"stack (relative long)", "-3", {0xFD, 0xFF}},
    {"stack ((dp))", "($12)", {0x12}},
};

// Builds source text for all 256 opcodes from the table's mnemonic plus the sample operand for its
// mode, then expects the opcode byte followed by the sample's bytes. This also shows that mnemonic
// and operand together select that very opcode and not another encoding.
TEST(Asm816, EveryOpcode) {
  for (int op = 0; op < 256; op++) {
    const Op65816Info& info = kOp65816Table[op];
    std::string mode = info.mode;
    std::string text = info.mnemonic;
    Bytes want = {uint8_t(op)};
    if (mode == "stack") {
      // The table length separates the two kinds of "stack" opcode: those of 2 bytes get a
      // signature operand, the others stay a bare mnemonic.
      if (info.bytes == 2) {  // BRK, COP: signature byte
        text += " $42";
        want.push_back(0x42);
      }
    } else {
      const Sample* sample = nullptr;
      // Both sides are compared as strings, not pointers, since mode is a std::string. There is no
      // break, so with duplicate rows the last would win.
      for (const Sample& s : kSamples)
        if (mode == s.mode) sample = &s;
      // Must be fatal: the sample is dereferenced next.
      ASSERT_NE(sample, nullptr) << "no sample for mode " << mode;
      // Modes with an empty operand leave a trailing space after the mnemonic, which the assembler
      // has to accept.
      text += std::string(" ") + sample->operand;
      want.insert(want.end(), sample->bytes.begin(), sample->bytes.end());
    }
    std::string error;
    // The origin does not affect the relative samples: a signed operand such as -2 is the
    // displacement itself and gives $FE at any address.
    Bytes got = asm816_instruction(text, {}, 0x808000, &error);
    EXPECT_EQ(got, want) << text << ": " << error;
    // Cross-checks the length function too. The two true arguments select 8-bit accumulator and
    // index registers, matching the default options and the one-byte immediate sample.
    EXPECT_EQ(int(got.size()), op65816_length(uint8_t(op), true, true)) << text;
  }
}

TEST(Asm816, ImmediateWidths) {
  Asm816Options wide;
  // Only the accumulator is widened, so the checks below can tell accumulator immediates from
  // index ones.
  wide.m16 = true;
  EXPECT_EQ(asm816_instruction("lda #$1234", wide), (Bytes{0xA9, 0x34, 0x12}));
  EXPECT_EQ(asm816_instruction("ldx #$12", wide), (Bytes{0xA2, 0x12}));  // index stays 8-bit
  // The operand of rep is one byte whatever the register widths are.
  EXPECT_EQ(asm816_instruction("rep #$30", wide), (Bytes{0xC2, 0x30}));
  EXPECT_EQ(asm816_instruction("lda #-1"), (Bytes{0xA9, 0xFF}));
  // A negative value fills the current width in two's complement: $FF at 8 bits, $FFFF at 16.
  EXPECT_EQ(asm816_instruction("lda #-1", wide), (Bytes{0xA9, 0xFF, 0xFF}));

  // Width directives emit no bytes and act on the lines after them, so the same ldy takes one
  // operand byte before .i16 and two after it. The accumulator and index widths switch
  // independently.
  Asm816Program p = asm816_assemble(R"(
      ldy #$12
      .i16
      ldy #$1234
      .a16
      bit #$8000
      .a8
      .i8
      cpx #$ff
  )", 0);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.bytes, (Bytes{0xA0, 0x12, 0xA0, 0x34, 0x12, 0x89, 0x00, 0x80, 0xE0, 0xFF}));
}

TEST(Asm816, OperandSizesAndAliases) {
  struct Case {
    const char* text;
    // The whole instruction, opcode included, unlike the bytes in Sample.
    Bytes bytes;
  } cases[] = {
      {"lda $0012", {0xAD, 0x12, 0x00}},       // four digits: absolute
      {"lda 18", {0xA5, 0x12}},                // decimal by value
      {"lda $12,y", {0xB9, 0x12, 0x00}},       // no dp,Y for LDA: absolute
      {"lda a:$12", {0xAD, 0x12, 0x00}},
      {"lda f:$1234,x", {0xBF, 0x34, 0x12, 0x00}},
      {"jmp $7e8000", {0x5C, 0x00, 0x80, 0x7E}},
      {"jmp [$fffe]", {0xDC, 0xFE, 0xFF}},
      {"jsr $7e8000", {0x22, 0x00, 0x80, 0x7E}},
      {"jml $8000", {0x5C, 0x00, 0x80, 0x00}},
      {"mvn #$7e, #$7f", {0x54, 0x7F, 0x7E}},
      {"mvp 1,2", {0x44, 0x02, 0x01}},
      {"asl", {0x0A}},
      {"inc A", {0x1A}},
      {"brk", {0x00, 0x00}},
      {"cop #$db", {0x02, 0xDB}},
      {"wdm", {0x42, 0x00}},
      {"LDA ( $10 ) , Y", {0xB1, 0x10}},
      {"bra +127", {0x80, 0x7F}},
      {"bra -128", {0x80, 0x80}},
      {"bra $8000", {0x80, 0xFE}},             // at $80:8000: branch to itself
      {"brl $8000", {0x82, 0xFD, 0xFF}},
      {"blt $8002", {0x90, 0x00}},
      {"lda #<$123456", {0xA9, 0x56}},
      {"lda #>$123456", {0xA9, 0x34}},
      {"lda #^$123456", {0xA9, 0x12}},
      {"lda #%1010", {0xA9, 0x0A}},
      {"lda #$10+2-1", {0xA9, 0x11}},
  };
  // Branch targets count from the next instruction. At $808000, brl $8000 is 3 bytes long, so it
  // stores $8000 - $8003 = -3, or FD FF; blt $8002 stores 0.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(asm816_instruction(c.text, {}, 0x808000, &error), c.bytes) << c.text << ": " << error;
  }
}

TEST(Asm816, ProgramWithLabelsAndData) {
  // Uses done, table and far before their definitions, so operand sizes must be settled before
  // those addresses are known.
  Asm816Program p = asm816_assemble(R"(
  count = 3
  ptr   = $10
  start:  ldx #count
  loop:   lda (ptr),y       ; a label as a direct-page pointer
          dex
          bne loop
          bra done
          .byte 1, $ff, -1
          .word table, $1234
          .long table
  done:   jsl far
          jmp (table)
  table:  .word start
  far = $7e2000
  )", 0x808000);
  ASSERT_TRUE(p.ok()) << p.error;
  Bytes want = {
      0xA2, 0x03,              // $808000 ldx #3
      0xB1, 0x10,              // $808002 loop
      0xCA,                    // $808004
      0xD0, 0xFB,              // $808005 bne loop (-5)
      0x80, 0x0A,              // $808007 bra done (+10)
      0x01, 0xFF, 0xFF,        // $808009
      0x1A, 0x80, 0x34, 0x12,  // $80800C
      0x1A, 0x80, 0x80,        // $808010
      0x22, 0x00, 0x20, 0x7E,  // $808013 done: jsl far (an equate defined further down)
      0x6C, 0x1A, 0x80,        // $808017 jmp (table): the low 16 bits
      0x00, 0x80,              // $80801A table
  };
  EXPECT_EQ(p.bytes, want);
  EXPECT_EQ(p.label("loop"), 0x808002u);
  EXPECT_EQ(p.label("table"), 0x80801Au);
  // Looking up an undefined name gives a sentinel rather than an address.
  EXPECT_EQ(p.label("nothing"), kAsm816NoLabel);
  // One past the last byte: 28 bytes ($1C) from $808000.
  EXPECT_EQ(p.end(), 0x80801Cu);
}

TEST(Asm816, LaysBytesOutLikeTheCpuFetches) {
  // Starts on the last byte of bank $7E, so the second instruction has to wrap to $7E0000 instead
  // of running into bank $7F.
  Asm816Program p = asm816_assemble("nop\nfirst:lda #$12\nnext:", 0x7EFFFF);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.address(0), 0x7EFFFFu);
  EXPECT_EQ(p.address(1), 0x7E0000u);
  // A label after the last instruction still gets an address: $7E0000 plus the 2 bytes of lda.
  EXPECT_EQ(p.label("next"), 0x7E0002u);
  std::vector<std::pair<uint32_t, uint8_t>> pokes;
  // The callback form hands over wrapped addresses in program order, one byte per call.
  p.write([&](uint32_t a, uint8_t v) { pokes.emplace_back(a, v); });
  EXPECT_EQ(pokes, (std::vector<std::pair<uint32_t, uint8_t>>{{0x7EFFFF, 0xEA}, {0x7E0000, 0xA9}, {0x7E0001, 0x12}}));

  uint8_t buf[4] = {};
  Asm816Program q = asm816_assemble("lda #1", 0x008001);
  // The last argument is the address that buf[0] stands for, so code at $008001 lands at index 1.
  EXPECT_TRUE(q.write(buf, sizeof buf, 0x008000));
  EXPECT_EQ(buf[1], 0xA9);
  EXPECT_EQ(buf[2], 0x01);
  // Two bytes cover $008000 and $008001 only, while the operand belongs at $008002.
  EXPECT_FALSE(q.write(buf, 2, 0x008000));  // the operand would fall outside
}

TEST(Asm816, Errors) {
  struct Case {
    const char* source;
    // Compared in full, so rewording a message in the assembler means changing it here. Lines
    // count from 1.
    const char* error;
  } cases[] = {
      {"nop\nlxa #1", "line 2: unknown mnemonic 'lxa'"},
      {"lda #$1234", "line 1: immediate $1234 does not fit in 1 byte (accumulator is 8-bit here: .a16 or "
                     "Asm816Options::m16)"},
      {"ldx #$1234", "line 1: immediate $1234 does not fit in 1 byte (index registers are 8-bit here: .i16 or "
                     "Asm816Options::x16)"},
      {"stz $7e2000", "line 1: 'stz' has no long form of operand '$7e2000' (it takes abs)"},
      {"lda ($1234),y", "line 1: direct-page operand $1234 does not fit in 1 byte"},
      {"bra nowhere", "line 1: unknown label 'nowhere'"},
      {"a = later\nlater:", "line 1: unknown label 'later'"},  // equates see only what is above them
      {"x: nop\nx: nop", "line 2: 'x' is defined twice (first on line 1)"},
      {"lda", "line 1: 'lda' needs an operand"},
      {"txa $12", "line 1: 'txa' has no addressing mode for operand '$12'"},
      {"lda ($12", "line 1: unbalanced '(' in operand '($12'"},
      {"lda $12345678", "line 1: bad hexadecimal number '$12345678'"},
      {"lda $12 $13", "line 1: unexpected '$' in expression '$12$13'"},
      {".byte 256", "line 1: value $100 does not fit in 1 byte"},
      {".byte", "line 1: .byte needs a comma-separated list of values"},
      {".org $8000", "line 1: unknown directive '.org'"},
      {"mvn $7e", "line 1: mvn needs 'source bank, destination bank'"},
      {"mvn $7e,$100", "line 1: destination bank $100 does not fit in 1 byte"},
      {"jmp far\nfar = $818000", "line 1: target $818000 is outside bank $80 (use jml/jsl)"},
      {"lda q:$12", "line 1: unknown size prefix 'q:' (z:, a: or f:)"},
      {"lda z:$1234", "line 1: direct-page operand $1234 does not fit in 1 byte"},
  };
  for (const Case& c : cases) {
    // The origin puts the code in bank $80, which the jmp case depends on for its out-of-bank
    // target.
    Asm816Program p = asm816_assemble(c.source, 0x808000);
    EXPECT_EQ(p.error, c.error) << c.source;
    // An error discards the output, even from good lines before it, such as the nop ahead of lxa.
    EXPECT_TRUE(p.bytes.empty()) << c.source;
  }
  // Branch range, relative to the next instruction.
  std::string error;
  // The furthest forward target: $8081 - $8002 = 127. One byte more gives 128, which no longer
  // fits a signed byte.
  EXPECT_TRUE(asm816_instruction("bra $8081", {}, 0x808000, &error).size() == 2) << error;
  EXPECT_TRUE(asm816_instruction("bra $8082", {}, 0x808000, &error).empty());
  EXPECT_EQ(error, "line 1: branch displacement 128 is out of range (-128..127)");
}

}  // namespace
