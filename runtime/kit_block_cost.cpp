// Block figures from instruction bytes: what a block's fetches and internal
// cycles cost, with the shared opcode table. The listing generator
// (game/listing/listing_gen.cpp) charges every instruction of the game's
// listings with kit_op_cost at build time; kit_block_cost serves checks.
#include <cstring>

#include "runtime/opcode_table.h"
#include "runtime/routine_kit.h"

namespace {

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool uses_m(const char* mn) {
  static const char* const k[] = {"ADC", "AND", "BIT", "CMP", "EOR", "LDA", "ORA", "SBC", "STA", "STZ",
                                  "ASL", "LSR", "ROL", "ROR", "INC", "DEC", "TSB", "TRB", "PHA", "PLA"};
  for (const char* n : k)
    if (is(mn, n)) return true;
  return false;
}
bool uses_x(const char* mn) {
  static const char* const k[] = {"LDX", "LDY", "STX", "STY", "CPX", "CPY", "PHX", "PHY", "PLX", "PLY"};
  for (const char* n : k)
    if (is(mn, n)) return true;
  return false;
}
bool read_modify_write(const char* mn) {
  static const char* const k[] = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC", "TSB", "TRB"};
  for (const char* n : k)
    if (is(mn, n)) return true;
  return false;
}

// Bytes that cross the data bus besides the instruction fetch (pointers,
// operands, stack, vectors), in native mode.
int data_bytes(const Op65816Info& op, bool m, bool x) {
  const char* mn = op.mnemonic;
  const char* mode = op.mode;
  const int w = uses_m(mn) ? (m ? 1 : 2) : uses_x(mn) ? (x ? 1 : 2) : 1;
  if (is(mode, "dp") || is(mode, "dp,X") || is(mode, "dp,Y") || is(mode, "abs") || is(mode, "abs,X") ||
      is(mode, "abs,Y") || is(mode, "long") || is(mode, "long,X") || is(mode, "sr,S")) {
    if (is(mn, "JMP") || is(mn, "JML")) return 0;
    if (is(mn, "JSR")) return 2;
    if (is(mn, "JSL")) return 3;
    return read_modify_write(mn) ? 2 * w : w;
  }
  if (is(mode, "(dp)") || is(mode, "(dp,X)") || is(mode, "(dp),Y") || is(mode, "(sr,S),Y")) return 2 + w;
  if (is(mode, "[dp]") || is(mode, "[dp],Y")) return 3 + w;
  if (is(mode, "(abs)")) return 2;
  if (is(mode, "(abs,X)")) return is(mn, "JSR") ? 4 : 2;
  if (is(mode, "[abs]")) return 3;
  if (is(mode, "block move")) return 2;
  if (is(mode, "stack ((dp))")) return 4;  // PEI: pointer, then the push
  if (is(mode, "stack (abs)") || is(mode, "stack (relative long)")) return 2;
  if (is(mode, "stack")) {
    if (is(mn, "PHA") || is(mn, "PLA") || is(mn, "PHX") || is(mn, "PHY") || is(mn, "PLX") || is(mn, "PLY")) return w;
    if (is(mn, "PHD") || is(mn, "PLD") || is(mn, "RTS")) return 2;
    if (is(mn, "RTL")) return 3;
    if (is(mn, "RTI")) return 4;
    if (is(mn, "BRK") || is(mn, "COP")) return 6;
    return 1;  // PHP PLP PHB PLB PHK
  }
  return 0;  // implied, accumulator, immediate, relative
}

bool direct_page(const Op65816Info& op) {
  const char* mode = op.mode;
  return std::strncmp(mode, "dp", 2) == 0 || std::strncmp(mode, "(dp", 3) == 0 || std::strncmp(mode, "[dp", 3) == 0 ||
         is(mode, "stack ((dp))");
}

}  // namespace

KitOpCost kit_op_cost(const uint8_t* code, bool m, bool x) {
  const Op65816Info& op = kOp65816Table[code[0]];
  KitOpCost c{};
  c.bytes = op65816_length(op, m, x);
  c.cycles = op65816_cycles(op, m, x, false, false);
  if (!x && op65816_has(op.adjust, kAdjPX)) c.cycles += 1;  // indexing always crosses with 16-bit X
  c.internal = c.cycles - c.bytes - data_bytes(op, m, x);
  c.dp = direct_page(op);
  return c;
}

KitBlockCost kit_block_cost(const uint8_t* code, size_t size, bool m, bool x) {
  KitBlockCost c{};
  int internal = 0;
  size_t pc = 0;
  while (pc < size) {
    const uint8_t opcode = code[pc];
    const int len = op65816_length(kOp65816Table[opcode], m, x);
    if (pc + size_t(len) > size) return c;  // ok stays false
    const KitOpCost op = kit_op_cost(code + pc, m, x);
    c.cycles += uint32_t(op.cycles);
    c.bytes += uint32_t(op.bytes);
    internal += op.internal;
    if (op.dp) c.dp_ops++;
    if (opcode == 0xC2 || opcode == 0xE2) {  // REP / SEP
      const uint8_t mask = code[pc + 1];
      const bool set = opcode == 0xE2;
      if (mask & 0x20) m = set;
      if (mask & 0x10) x = set;
    }
    pc += size_t(len);
  }
  if (internal < 0) internal = 0;
  c.slow = 8 * c.bytes + 6 * uint32_t(internal);
  c.fast = 6 * c.bytes + 6 * uint32_t(internal);
  c.ok = true;
  return c;
}
