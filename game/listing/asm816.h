// A small 65816 assembler: the game's listings (game/*/*.asm, turned into
// bytes and block figures at build time by game/listing/listing_gen.cpp) and
// the tests' stand-ins are written in its syntax.
//
// Text in, bytes at a 24-bit address out, ready to poke into a flat bus or a
// synthetic ROM image:
//
//   Asm816Program p = asm816_assemble(R"(
//             rep #$30
//             .a16
//             .i16
//             ldx #$0010
//     loop:   lda $7e2000,x      ; long,X
//             sta ($10),y
//             dex
//             bne loop
//             mvn $7e,$7f        ; source bank, destination bank
//             rtl
//     table:  .word loop, $1234
//   )", 0x808000);
//   ASSERT_TRUE(p.ok()) << p.error;        // "line 4: unknown mnemonic 'lxa'"
//   p.write([&](uint32_t addr, uint8_t v) { rom[lorom_offset(addr)] = v; });
//
// The mnemonics and addressing modes come from the shared opcode table
// (runtime/opcode_table.h), so every opcode can be written. Syntax:
//   - One statement per line; ';' starts a comment; "name:" defines a label
//     (case-sensitive) at the current address, "name = expr" an equate
//     (its expression may use only names defined above it; labels and
//     equates can be used anywhere).
//   - Numbers: $hex, %binary, 0x hex or decimal. Expressions: terms joined by
//     + and -, with an optional leading <, > or ^ for the low, high or bank
//     byte of the whole expression.
//   - Operand size: a $ literal's digit count picks the mode ($12 direct
//     page, $1234 absolute, $7E1234 long); decimal and binary numbers go by
//     value; labels are absolute (long where only a long mode exists). A
//     prefix z:, a: or f: forces direct page, absolute or long. An absolute
//     operand takes the low 16 bits of a label in another bank, except for
//     JMP/JSR, whose target must lie in the instruction's bank.
//   - Immediates take the accumulator or index width in force: 8-bit unless
//     the options say otherwise or a .a16/.i16 line switched it (.a8/.i8
//     switch back). REP and SEP do not change it on their own.
//   - Branches, BRL and PER take a target address (or label) in the same
//     bank; an operand written with a leading + or - is the raw
//     displacement instead ("bra -2", "brl +$7FFF").
//   - MVN/MVP take "source bank, destination bank", with or without '#'.
//   - BRK, COP and WDM take an optional signature byte (0 when omitted).
//   - JMP with a long or [absolute] operand assembles as JML, and JSR with a
//     long operand as JSL.
//   - Directives: .byte, .word (16-bit), .long (24-bit), each with a
//     comma-separated list; .a8, .a16, .i8, .i16.
//   - With `follow_widths`, REP and SEP with a constant operand also switch
//     the widths for the lines after them (a listing's own reading).
// Bytes are laid out the way the CPU fetches them: the address wraps from
// $xx:FFFF to $xx:0000 within the origin's bank.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Asm816Options {
  bool m16 = false;            // accumulator immediates start 16-bit
  bool x16 = false;            // index immediates start 16-bit
  bool follow_widths = false;  // REP/SEP switch the widths too
};

// One statement that produced bytes, in source order: an instruction
// (opcode >= 0, with the widths in force for it) or a data directive.
struct Asm816Statement {
  uint32_t addr;
  int size;
  int opcode;  // -1 for data
  bool m16, x16;
  int line;
};

constexpr uint32_t kAsm816NoLabel = 0xFFFFFFFF;

struct Asm816Program {
  uint32_t origin = 0;
  std::vector<uint8_t> bytes;
  std::map<std::string, uint32_t, std::less<>> labels;  // labels and equates
  std::string error;                                    // "line N: ..." when assembly failed
  std::vector<Asm816Statement> statements;
  std::vector<std::pair<std::string, uint32_t>> label_order;  // labels (not equates), as defined
  bool end_m16 = false, end_x16 = false;  // the widths in force after the last line

  bool ok() const { return error.empty(); }
  // The 24-bit address of byte `index`, and of the byte after the last one.
  uint32_t address(size_t index) const;
  uint32_t end() const { return address(bytes.size()); }
  // A label's value, or kAsm816NoLabel.
  uint32_t label(std::string_view name) const;
  // Hands every byte to `poke` with its address.
  void write(const std::function<void(uint32_t addr, uint8_t value)>& poke) const;
  // Copies the bytes into `buffer`, which holds the addresses
  // [base, base + size); false (and nothing written) when a byte falls
  // outside it.
  bool write(uint8_t* buffer, size_t size, uint32_t base) const;
};

// Assembles `source` at `origin`. On failure `error` names the first bad
// line and `bytes` is empty.
Asm816Program asm816_assemble(std::string_view source, uint32_t origin, const Asm816Options& options = {});

// One instruction: its bytes, or an empty vector and the message in `*error`.
std::vector<uint8_t> asm816_instruction(std::string_view text, const Asm816Options& options = {}, uint32_t address = 0,
                                        std::string* error = nullptr);
