// 65816 opcode facts shared by the interpreter, the routine kit and the
// tools: instruction length and base cycle count per opcode, with the
// documented adjustments.
//
// Base cycles assume m = 1, x = 1, the low byte of D zero, no page crossing
// and a branch not taken; BRK, COP and RTI give their emulation-mode count.
// `op65816_cycles` applies everything that the widths and D decide;
// page-crossing and branch adjustments depend on the executed addresses and
// are the executor's to add (kAdjPX, kAdjBT, kAdjBPE).
#pragma once
#include <cstdint>

enum Op65816Adjust : uint16_t {
  kAdjM = 1 << 0,          // +1 when m = 0
  kAdjM2 = 1 << 1,         // +2 when m = 0
  kAdjX = 1 << 2,          // +1 when x = 0
  kAdjDL = 1 << 3,         // +1 when the low byte of D is nonzero
  kAdjPX = 1 << 4,         // +1 when indexing crosses a page (always when x = 0)
  kAdjBT = 1 << 5,         // +1 when the branch is taken
  kAdjBPE = 1 << 6,        // +1 more when a taken branch crosses a page with e = 1
  kAdjE0 = 1 << 7,         // +1 in native mode
  kAdjPerByte = 1 << 8,    // MVN/MVP: the count is per byte moved
  kAdjHaltIrq = 1 << 9,    // WAI
  kAdjHaltReset = 1 << 10, // STP
};
constexpr bool op65816_has(uint16_t adjust, Op65816Adjust a) { return (adjust & a) != 0; }

enum Op65816LenAdjust : uint8_t { kLenM = 1, kLenX = 2 };

struct Op65816Info {
  uint8_t bytes;       // with m = 1, x = 1
  uint8_t len_adjust;  // kLenM / kLenX: one more byte when that width is 16 bits
  uint8_t cycles;      // base count (see above)
  uint16_t adjust;     // Op65816Adjust bits
  const char* mnemonic;
  const char* mode;
};

extern const Op65816Info kOp65816Table[256];

// Instruction length at the given widths.
constexpr int op65816_length(const Op65816Info& op, bool m, bool x) {
  return op.bytes + ((op.len_adjust == kLenM && !m) || (op.len_adjust == kLenX && !x) ? 1 : 0);
}
inline int op65816_length(uint8_t opcode, bool m, bool x) { return op65816_length(kOp65816Table[opcode], m, x); }

// Cycles at the given widths, mode and direct page (no page-cross or branch
// adjustments; MVN/MVP give the count of one byte).
constexpr int op65816_cycles(const Op65816Info& op, bool m, bool x, bool e, bool dl_nonzero) {
  int c = op.cycles;
  if (!m && op65816_has(op.adjust, kAdjM)) c += 1;
  if (!m && op65816_has(op.adjust, kAdjM2)) c += 2;
  if (!x && op65816_has(op.adjust, kAdjX)) c += 1;
  if (dl_nonzero && op65816_has(op.adjust, kAdjDL)) c += 1;
  if (!e && op65816_has(op.adjust, kAdjE0)) c += 1;
  return c;
}
inline int op65816_cycles(uint8_t opcode, bool m, bool x, bool e, bool dl_nonzero) {
  return op65816_cycles(kOp65816Table[opcode], m, x, e, dl_nonzero);
}
