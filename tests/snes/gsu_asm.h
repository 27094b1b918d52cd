// A small GSU assembler for tests: each method appends one instruction
// (with its prefix where the mnemonic needs one) and returns the builder.
//
//   GsuAsm a;
//   a.iwt(1, 0x1234).with(1).add_i(3).stop().nop();
//   std::vector<uint8_t> bytes = a.bytes;
#pragma once
#include <cstdint>
#include <vector>

// Builds GSU machine code as a flat byte vector: every emitter ends in db(), so calls chained on
// one object land in bytes in call order. Opcodes that carry a register or small immediate OR it
// into the low four bits, and the ALT forms put a prefix byte in front, so one call can add from
// one to four bytes. There are no labels, and operands are not checked, so the caller supplies
// displacements and operands in range.
struct GsuAsm {
  std::vector<uint8_t> bytes;

  GsuAsm& db(std::initializer_list<uint8_t> b) {
    for (uint8_t v : b) bytes.push_back(v);
    return *this;
  }
  // Counts from the start of bytes, not from where the program is loaded; a jump target needs the
  // load address added.
  uint16_t here() const { return uint16_t(bytes.size()); }

  // Prefixes.
  GsuAsm& alt1() { return db({0x3D}); }
  GsuAsm& alt2() { return db({0x3E}); }
  GsuAsm& alt3() { return db({0x3F}); }
  GsuAsm& to(int n) { return db({uint8_t(0x10 | n)}); }
  GsuAsm& with(int n) { return db({uint8_t(0x20 | n)}); }
  GsuAsm& from(int n) { return db({uint8_t(0xB0 | n)}); }

  // Control.
  GsuAsm& stop() { return db({0x00}); }
  GsuAsm& nop() { return db({0x01}); }
  GsuAsm& cache() { return db({0x02}); }
  // Branch opcodes $05 (BRA) .. $0F (BVS) with a signed displacement.
  GsuAsm& branch(uint8_t op, int8_t d) { return db({op, uint8_t(d)}); }
  GsuAsm& loop() { return db({0x3C}); }
  // Same encoding as jmp(); the operand alone picks the instruction. link(4) gives $94, while
  // jmp(8) gives $98.
  GsuAsm& link(int n) { return db({uint8_t(0x90 | n)}); }
  GsuAsm& jmp(int n) { return db({uint8_t(0x90 | n)}); }                // R8-R13
  GsuAsm& ljmp(int n) { return alt1().db({uint8_t(0x90 | n)}); }        // bank in R8-R13

  // Moves and immediates.
  GsuAsm& move(int d, int s) { return with(s).to(d); }
  // The roles swap against move(): WITH names the destination here and the source there. move(2,
  // 5) emits $25 $12, moves(2, 5) emits $22 $B5.
  GsuAsm& moves(int d, int s) { return with(d).from(s); }
  GsuAsm& ibt(int n, int8_t v) { return db({uint8_t(0xA0 | n), uint8_t(v)}); }
  // Low byte first: iwt(1, 0x1234) emits $F1 $34 $12.
  GsuAsm& iwt(int n, uint16_t v) { return db({uint8_t(0xF0 | n), uint8_t(v), uint8_t(v >> 8)}); }

  // Arithmetic and logic on Rd = R[DREG], Rs = R[SREG].
  GsuAsm& op(int base, int n) { return db({uint8_t(base | n)}); }
  GsuAsm& add(int n) { return op(0x50, n); }
  GsuAsm& adc(int n) { return alt1().op(0x50, n); }
  // The operand is the number itself, not a register: add_i(3) emits $3E $53.
  GsuAsm& add_i(int n) { return alt2().op(0x50, n); }
  GsuAsm& adc_i(int n) { return alt3().op(0x50, n); }
  GsuAsm& sub(int n) { return op(0x60, n); }
  GsuAsm& sbc(int n) { return alt1().op(0x60, n); }
  GsuAsm& sub_i(int n) { return alt2().op(0x60, n); }
  // ALT3 on $6n is the compare, so subtract with carry has no immediate form here.
  GsuAsm& cmp(int n) { return alt3().op(0x60, n); }
  // n must be 1 to 15, since $70 is merge().
  GsuAsm& and_(int n) { return op(0x70, n); }
  GsuAsm& bic(int n) { return alt1().op(0x70, n); }
  GsuAsm& and_i(int n) { return alt2().op(0x70, n); }
  GsuAsm& bic_i(int n) { return alt3().op(0x70, n); }
  // n must be 1 to 15, since $C0 is hib().
  GsuAsm& or_(int n) { return op(0xC0, n); }
  GsuAsm& xor_(int n) { return alt1().op(0xC0, n); }
  GsuAsm& or_i(int n) { return alt2().op(0xC0, n); }
  GsuAsm& xor_i(int n) { return alt3().op(0xC0, n); }
  GsuAsm& mult(int n) { return op(0x80, n); }
  GsuAsm& umult(int n) { return alt1().op(0x80, n); }
  GsuAsm& mult_i(int n) { return alt2().op(0x80, n); }
  GsuAsm& umult_i(int n) { return alt3().op(0x80, n); }
  // n stops at 14: $DF is getc(), and for dec() $EF is getb().
  GsuAsm& inc(int n) { return op(0xD0, n); }
  GsuAsm& dec(int n) { return op(0xE0, n); }
  GsuAsm& lsr() { return db({0x03}); }
  GsuAsm& rol() { return db({0x04}); }
  GsuAsm& swap() { return db({0x4D}); }
  GsuAsm& not_() { return db({0x4F}); }
  GsuAsm& merge() { return db({0x70}); }
  GsuAsm& sex() { return db({0x95}); }
  GsuAsm& asr() { return db({0x96}); }
  GsuAsm& div2() { return alt1().db({0x96}); }
  GsuAsm& ror() { return db({0x97}); }
  GsuAsm& lob() { return db({0x9E}); }
  GsuAsm& hib() { return db({0xC0}); }
  GsuAsm& fmult() { return db({0x9F}); }
  GsuAsm& lmult() { return alt1().db({0x9F}); }

  // Memory.
  GsuAsm& stw(int n) { return op(0x30, n); }
  GsuAsm& stb(int n) { return alt1().op(0x30, n); }
  // n stops at 11 here too: $4C to $4F are plot(), swap(), color() and not_().
  GsuAsm& ldw(int n) { return op(0x40, n); }
  GsuAsm& ldb(int n) { return alt1().op(0x40, n); }
  GsuAsm& sbk() { return db({0x90}); }
  // k goes out unchanged and the GSU doubles it, so pass half the RAM address: k = $10 reaches
  // $0020.
  GsuAsm& lms(int n, uint8_t k) { return alt1().db({uint8_t(0xA0 | n), k}); }
  GsuAsm& sms(int n, uint8_t k) { return alt2().db({uint8_t(0xA0 | n), k}); }
  GsuAsm& lm(int n, uint16_t a) { return alt1().db({uint8_t(0xF0 | n), uint8_t(a), uint8_t(a >> 8)}); }
  GsuAsm& sm(int n, uint16_t a) { return alt2().db({uint8_t(0xF0 | n), uint8_t(a), uint8_t(a >> 8)}); }
  GsuAsm& getb() { return db({0xEF}); }
  GsuAsm& getbh() { return alt1().db({0xEF}); }
  GsuAsm& getbl() { return alt2().db({0xEF}); }
  GsuAsm& getbs() { return alt3().db({0xEF}); }
  GsuAsm& getc() { return db({0xDF}); }
  // Shares $DF with getc() and romb(); only the prefix tells them apart.
  GsuAsm& ramb() { return alt2().db({0xDF}); }
  GsuAsm& romb() { return alt3().db({0xDF}); }

  // Plotting.
  GsuAsm& plot() { return db({0x4C}); }
  GsuAsm& rpix() { return alt1().db({0x4C}); }
  GsuAsm& color() { return db({0x4E}); }
  GsuAsm& cmode() { return alt1().db({0x4E}); }
};
