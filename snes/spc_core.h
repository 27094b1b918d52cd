// The SPC700's instruction set over a bus, shared by the core's own units:
// the entry points and the batch (snes/spc.cpp) and the batch's look for a
// loop that spins (snes/spc_spin.cpp), which runs the same instructions on a
// bus of its own. A unit of its own keeps the probe's copy of the
// instruction set from changing what the compiler keeps in line in the
// batch's loop.
//
// [SECTION] Buses
// [SECTION] Core: addressing and ALU
// [SECTION] Core: instructions
// [SECTION] Spinning loops and where a batch stands
#pragma once
#include <algorithm>
#include <cstdint>

#include "base/sanitized_build.h"
#include "snes/apu.h"
#include "snes/apu_io.h"
#include "snes/spc.h"

namespace spc_core {

// The instruction trace's recorder and its report at a halt (snes/spc.cpp).
void trace_record(uint16_t pc, uint8_t op);
void trace_halt_report(uint16_t pc, uint8_t op);

// A probe batch (the batch's contract, spc_runBatch): the probe's pass and
// the passes it takes at once, then the batch goes on as any
// (snes/spc_spin.cpp).
uint32_t spin_batch(Spc* spc, SpcBatch* b);

// A batch's payment (apu_pay_stretch), and the SPC700's address as it
// stands against those at the last two payments: a match (past the wait the
// last failed probes left, or a stopped processor's) makes the next batch a
// probe (ApuSpinWatch::probe). In the payment's own call, so the batch's
// loop keeps its registers as before.
uint32_t spin_pay(Apu* apu, uint32_t steps, uint16_t pc, uint8_t stopped);

// The rest is each unit's own: the instruction set is folded into the loops
// of the unit that runs it.
namespace {

// ---------------------------------------------------------------- [SECTION] Buses

// The helpers of an instruction are always folded into it: the batch keeps
// the registers in a local copy the compiler can hold in machine registers.
// Under a sanitizer the compiler is left to choose (base/sanitized_build.h):
// forced, clang's instrumented -O2 build of spc.cpp does not finish.
#if CYC_SANITIZED_BUILD
#define SPC_INLINE inline
#else
#define SPC_INLINE [[gnu::always_inline]] inline
#endif

inline bool io_page(uint16_t a) { return (a & 0xFFF0) == 0x00F0; }

// The APU's bus. Plain RAM and the boot ROM are read and written here
// directly; the I/O page goes through the APU's in-line I/O functions
// (snes/apu_io.h), which call out only for S-DSP register writes, traced
// port accesses and the timer switches. Besides the
// full read there are the narrower ones an instruction knows it may use:
// `read_low` for an address below the boot ROM (the direct page, the
// mem.bit range), `read_ram`/`write_ram` for plain RAM (the stack page,
// code the batch fetches from a range it checked). `store` is a write that
// reads its destination first, as the stores do; only a register sees that
// read.
struct ApuBus {
  Apu* apu;
  SPC_INLINE uint8_t read(uint16_t a) const {
    if (io_page(a)) [[unlikely]] return apu_io_read(apu, a);
    // The boot ROM in line: a unit waiting in the boot loader fetches
    // every opcode from it.
    if (a >= 0xFFC0 && apu->rom_readable) [[unlikely]] return bootRom[a - 0xFFC0];
    return apu->ram[a];
  }
  SPC_INLINE uint8_t read_low(uint16_t a) const {
    if (io_page(a)) [[unlikely]] return apu_io_read(apu, a);
    return apu->ram[a];
  }
  SPC_INLINE uint8_t read_ram(uint16_t a) const { return apu->ram[a]; }
  SPC_INLINE void write_ram(uint16_t a, uint8_t v) const {
    apu->ram[a] = v;
    written_mark(&apu->ram_written, a, 8);
  }
  SPC_INLINE void write_io(uint16_t a, uint8_t v) const { apu_io_write(apu, a, v); }
  SPC_INLINE void halted() const {}
};

// The APU's bus for a batch of instructions: the same, and a write to the
// timer switches ($F1, noted in `control`) or a halt ends the batch's run of
// instructions at once (`stop` 0) for the batch to look at.
struct BatchBus : ApuBus {
  uint32_t* stop;
  bool* control;
  SPC_INLINE void write_io(uint16_t a, uint8_t v) const {
    apu_io_write(apu, a, v);
    if (a == 0x00F1) {
      *control = true;
      *stop = 0;
    }
  }
  SPC_INLINE void halted() const { *stop = 0; }
};

// 64 KB of plain memory.
struct FlatBus {
  uint8_t* mem;
  uint8_t read(uint16_t a) const { return mem[a]; }
  uint8_t read_low(uint16_t a) const { return mem[a]; }
  uint8_t read_ram(uint16_t a) const { return mem[a]; }
  void write_ram(uint16_t a, uint8_t v) const { mem[a] = v; }
  void write_io(uint16_t a, uint8_t v) const { mem[a] = v; }
  void halted() const {}
};

// ---------------------------------------------------------------- [SECTION] Core: addressing and ALU
enum AluOp { kOr, kAnd, kEor, kCmp, kAdc, kSbc };

// PSW as pushed (spc_get_psw, spc_set_psw).
SPC_INLINE uint8_t spc_psw_of(const Spc* s) {
  return uint8_t(s->c | s->z << 1 | s->i << 2 | s->h << 3 | s->b << 4 | s->p << 5 | s->v << 6 | s->n << 7);
}
SPC_INLINE void spc_psw_into(Spc* s, uint8_t psw) {
  s->c = psw & 1;
  s->z = (psw >> 1) & 1;
  s->i = (psw >> 2) & 1;
  s->h = (psw >> 3) & 1;
  s->b = (psw >> 4) & 1;
  s->p = (psw >> 5) & 1;
  s->v = (psw >> 6) & 1;
  s->n = psw >> 7;
}

// An address below the boot ROM: the direct page, the mem.bit range.
struct Low {
  uint16_t a;
  SPC_INLINE operator uint16_t() const { return a; }
};

// `Direct`: the instruction's bytes lie in plain RAM (the batch checked its
// address), fetched without the bus's checks. `Trace`: each opcode goes into
// the instruction trace.
template <class Bus, bool Direct = false, bool Trace = false>
struct Core {
  Spc* s;
  Bus bus;

  SPC_INLINE uint8_t rd(uint16_t a) { return bus.read(a); }
  SPC_INLINE uint8_t rd(Low a) { return bus.read_low(a.a); }
  SPC_INLINE void wr(uint16_t a, uint8_t v) {
    if (io_page(a)) [[unlikely]] bus.write_io(a, v);
    else bus.write_ram(a, v);
  }
  // A store reads its destination first; only a register sees the read.
  SPC_INLINE void store(uint16_t a, uint8_t v) {
    if (io_page(a)) [[unlikely]] {
      bus.read_low(a);
      bus.write_io(a, v);
    } else {
      bus.write_ram(a, v);
    }
  }
  SPC_INLINE uint8_t fetch() {
    if constexpr (Direct) return bus.read_ram(s->pc++);
    else return rd(s->pc++);
  }
  SPC_INLINE uint16_t fetch16() {
    uint16_t lo = fetch();
    return lo | uint16_t(fetch() << 8);
  }

  // Direct page: $00xx or $01xx by P; indexed forms wrap within the page.
  SPC_INLINE Low dp(uint8_t off) const { return Low{uint16_t(s->p << 8 | off)}; }
  SPC_INLINE Low dp_next(Low addr) const { return Low{uint16_t((addr.a & 0xFF00) | ((addr.a + 1) & 0xFF))}; }
  SPC_INLINE uint16_t rd16_dp(Low addr) {
    uint16_t lo = rd(addr);
    return lo | uint16_t(rd(dp_next(addr)) << 8);
  }

  SPC_INLINE Low a_dp() { return dp(fetch()); }
  SPC_INLINE Low a_dpx() { return dp(uint8_t(fetch() + s->x)); }
  SPC_INLINE Low a_dpy() { return dp(uint8_t(fetch() + s->y)); }
  SPC_INLINE uint16_t a_abs() { return fetch16(); }
  SPC_INLINE uint16_t a_absx() { return uint16_t(fetch16() + s->x); }
  SPC_INLINE uint16_t a_absy() { return uint16_t(fetch16() + s->y); }
  SPC_INLINE Low a_ix() const { return dp(s->x); }
  SPC_INLINE Low a_iy() const { return dp(s->y); }
  SPC_INLINE uint16_t a_idpx() { return rd16_dp(dp(uint8_t(fetch() + s->x))); }         // [dp+X]
  SPC_INLINE uint16_t a_idpy() { return uint16_t(rd16_dp(dp(fetch())) + s->y); }        // [dp]+Y

  SPC_INLINE void nz(uint8_t v) {
    s->n = v >> 7;
    s->z = v == 0;
  }
  SPC_INLINE void nz16(uint16_t v) {
    s->n = v >> 15;
    s->z = v == 0;
  }

  SPC_INLINE uint8_t adc(uint8_t a, uint8_t b) {
    unsigned r = unsigned(a) + b + s->c;
    s->h = ((a & 15) + (b & 15) + s->c) > 15;
    s->v = ((~(a ^ b) & (a ^ r)) >> 7) & 1;
    s->c = r > 0xFF;
    nz(uint8_t(r));
    return uint8_t(r);
  }
  SPC_INLINE uint8_t sbc(uint8_t a, uint8_t b) { return adc(a, uint8_t(~b)); }
  SPC_INLINE void cmp(uint8_t a, uint8_t b) {
    s->c = a >= b;
    nz(uint8_t(a - b));
  }
  // Returns the value to store (CMP: the left operand unchanged).
  SPC_INLINE uint8_t alu(AluOp op, uint8_t a, uint8_t b) {
    switch (op) {
      case kOr: a |= b; nz(a); return a;
      case kAnd: a &= b; nz(a); return a;
      case kEor: a ^= b; nz(a); return a;
      case kCmp: cmp(a, b); return a;
      case kAdc: return adc(a, b);
      case kSbc: return sbc(a, b);
    }
    return a;
  }
  // Memory-to-memory form: read `src`, then `dst`, write `dst` (not for CMP).
  template <class Addr>
  SPC_INLINE void alu_mem(AluOp op, Addr dst, uint8_t src_value) {
    uint8_t d = rd(dst);
    uint8_t r = alu(op, d, src_value);
    if (op != kCmp) wr(dst, r);
  }

  SPC_INLINE uint8_t asl(uint8_t v) { s->c = v >> 7; v <<= 1; nz(v); return v; }
  SPC_INLINE uint8_t rol(uint8_t v) { uint8_t c = s->c; s->c = v >> 7; v = uint8_t(v << 1 | c); nz(v); return v; }
  SPC_INLINE uint8_t lsr(uint8_t v) { s->c = v & 1; v >>= 1; nz(v); return v; }
  SPC_INLINE uint8_t ror(uint8_t v) { uint8_t c = s->c; s->c = v & 1; v = uint8_t(v >> 1 | c << 7); nz(v); return v; }
  SPC_INLINE uint8_t inc(uint8_t v) { v++; nz(v); return v; }
  SPC_INLINE uint8_t dec(uint8_t v) { v--; nz(v); return v; }

  template <uint8_t (Core::*Op)(uint8_t), class Addr>
  SPC_INLINE void rmw(Addr addr) {
    wr(addr, (this->*Op)(rd(addr)));
  }

  // The stack page is plain RAM.
  SPC_INLINE void push(uint8_t v) { bus.write_ram(uint16_t(0x100 | s->sp--), v); }
  SPC_INLINE uint8_t pop() { return bus.read_ram(uint16_t(0x100 | ++s->sp)); }
  SPC_INLINE void push_pc() {
    push(s->pc >> 8);
    push(s->pc & 0xFF);
  }
  SPC_INLINE void pop_pc() {
    uint16_t lo = pop();
    s->pc = lo | uint16_t(pop() << 8);
  }
  SPC_INLINE uint16_t rd16(uint16_t addr) {
    uint16_t lo = rd(addr);
    return lo | uint16_t(rd(uint16_t(addr + 1)) << 8);
  }

  SPC_INLINE void branch(bool taken) {
    int8_t rel = int8_t(fetch());
    if (taken) {
      s->pc = uint16_t(s->pc + rel);
      s->cycles += 2;
    }
  }

  // mem.bit operand: 13-bit address, 3-bit bit number.
  SPC_INLINE void membit(Low& addr, uint8_t& bit) {
    uint16_t w = fetch16();
    addr = Low{uint16_t(w & 0x1FFF)};
    bit = w >> 13;
  }

  SPC_INLINE uint8_t psw() const { return spc_psw_of(s); }
  SPC_INLINE void set_psw(uint8_t psw) { spc_psw_into(s, psw); }

  SPC_INLINE uint8_t ya_lo() const { return s->a; }
  SPC_INLINE uint16_t ya() const { return uint16_t(s->y << 8 | s->a); }
  SPC_INLINE void set_ya(uint16_t v) {
    s->a = v & 0xFF;
    s->y = v >> 8;
  }

  // ---------------------------------------------------------------- [SECTION] Core: instructions
  SPC_INLINE uint8_t step();  // one instruction, the processor running
};

template <class Bus, bool Direct, bool Trace>
SPC_INLINE uint8_t Core<Bus, Direct, Trace>::step() {
  Spc* const c = s;
  [[maybe_unused]] const uint16_t op_pc = c->pc;
  const uint8_t op = fetch();
  if constexpr (Trace) trace_record(op_pc, op);
  c->cycles = cyclesPerOpcode[op];

  // One jump table for every opcode. The six ALU rows share their
  // addressing columns 4-9 (rows 0/1 OR, 2/3 AND, 4/5 EOR, 6/7 CMP, 8/9 ADC,
  // A/B SBC; the operation is the row over two); SET1/CLR1 (x2), BBS/BBC
  // (x3) and TCALL (x1) take their bit or vector from the opcode.
#define SPC_ALU_EVEN(row)                                                          \
  case (row) << 4 | 4: c->a = alu(AluOp((row) >> 1), c->a, rd(a_dp())); break;    \
  case (row) << 4 | 5: c->a = alu(AluOp((row) >> 1), c->a, rd(a_abs())); break;   \
  case (row) << 4 | 6: c->a = alu(AluOp((row) >> 1), c->a, rd(a_ix())); break;    \
  case (row) << 4 | 7: c->a = alu(AluOp((row) >> 1), c->a, rd(a_idpx())); break;  \
  case (row) << 4 | 8: c->a = alu(AluOp((row) >> 1), c->a, fetch()); break;       \
  case (row) << 4 | 9: { /* dd, ds: source operand first */                       \
    const uint8_t src = rd(a_dp());                                                \
    alu_mem(AluOp((row) >> 1), a_dp(), src);                                       \
    break;                                                                         \
  }
#define SPC_ALU_ODD(row)                                                           \
  case (row) << 4 | 4: c->a = alu(AluOp((row) >> 1), c->a, rd(a_dpx())); break;   \
  case (row) << 4 | 5: c->a = alu(AluOp((row) >> 1), c->a, rd(a_absx())); break;  \
  case (row) << 4 | 6: c->a = alu(AluOp((row) >> 1), c->a, rd(a_absy())); break;  \
  case (row) << 4 | 7: c->a = alu(AluOp((row) >> 1), c->a, rd(a_idpy())); break;  \
  case (row) << 4 | 8: { /* dp, #imm */                                            \
    const uint8_t imm = fetch();                                                   \
    alu_mem(AluOp((row) >> 1), a_dp(), imm);                                       \
    break;                                                                         \
  }                                                                                \
  case (row) << 4 | 9: { /* (X), (Y) */                                            \
    const uint8_t src = rd(a_iy());                                                \
    alu_mem(AluOp((row) >> 1), a_ix(), src);                                       \
    break;                                                                         \
  }
#define SPC_BIT_ROW(row)                                                           \
  case (row) << 4 | 1: /* TCALL */                                                 \
    push_pc();                                                                     \
    c->pc = rd16(uint16_t(0xFFDE - 2 * (row)));                                    \
    break;                                                                         \
  case (row) << 4 | 2: { /* SET1 / CLR1 dp.bit */                                  \
    const uint16_t addr = a_dp();                                                  \
    const uint8_t bit = uint8_t(1 << ((row) >> 1));                                \
    const uint8_t v = rd(addr);                                                    \
    wr(addr, ((row) & 1) ? uint8_t(v & ~bit) : uint8_t(v | bit));                  \
    break;                                                                         \
  }                                                                                \
  case (row) << 4 | 3: { /* BBS / BBC dp.bit, rel */                               \
    const bool set = (rd(a_dp()) >> ((row) >> 1)) & 1;                             \
    branch(((row) & 1) ? !set : set);                                              \
    break;                                                                         \
  }

  switch (op) {
    SPC_ALU_EVEN(0x0) SPC_ALU_ODD(0x1) SPC_ALU_EVEN(0x2) SPC_ALU_ODD(0x3)
    SPC_ALU_EVEN(0x4) SPC_ALU_ODD(0x5) SPC_ALU_EVEN(0x6) SPC_ALU_ODD(0x7)
    SPC_ALU_EVEN(0x8) SPC_ALU_ODD(0x9) SPC_ALU_EVEN(0xA) SPC_ALU_ODD(0xB)
    SPC_BIT_ROW(0x0) SPC_BIT_ROW(0x1) SPC_BIT_ROW(0x2) SPC_BIT_ROW(0x3)
    SPC_BIT_ROW(0x4) SPC_BIT_ROW(0x5) SPC_BIT_ROW(0x6) SPC_BIT_ROW(0x7)
    SPC_BIT_ROW(0x8) SPC_BIT_ROW(0x9) SPC_BIT_ROW(0xA) SPC_BIT_ROW(0xB)
    SPC_BIT_ROW(0xC) SPC_BIT_ROW(0xD) SPC_BIT_ROW(0xE) SPC_BIT_ROW(0xF)
#undef SPC_ALU_EVEN
#undef SPC_ALU_ODD
#undef SPC_BIT_ROW

    // ---- row 0
    case 0x00: break;  // NOP
    case 0x0A: {       // OR1 C, mem.bit
      Low a; uint8_t b; membit(a, b);
      c->c |= (rd(a) >> b) & 1;
      break;
    }
    case 0x0B: rmw<&Core::asl>(a_dp()); break;
    case 0x0C: rmw<&Core::asl>(a_abs()); break;
    case 0x0D: push(psw()); break;
    case 0x0E: case 0x4E: {  // TSET1 / TCLR1 !abs
      uint16_t a = a_abs();
      uint8_t v = rd(a);
      nz(uint8_t(c->a - v));
      wr(a, op == 0x0E ? uint8_t(v | c->a) : uint8_t(v & ~c->a));
      break;
    }
    case 0x0F:  // BRK
      push_pc();
      push(psw());
      c->b = 1;
      c->i = 0;
      c->pc = rd16(0xFFDE);
      break;

    // ---- row 1
    case 0x10: branch(!c->n); break;  // BPL
    case 0x1A: case 0x3A: {  // DECW / INCW dp
      const Low a = a_dp();
      uint16_t lo8 = rd(a);
      uint16_t d = op == 0x3A ? 1 : 0xFFFF;
      uint16_t lo_new = uint16_t(lo8 + d);
      wr(a, uint8_t(lo_new));
      const Low a2 = dp_next(a);
      uint16_t v = uint16_t(((rd(a2) << 8) | lo8) + d);
      wr(a2, uint8_t(v >> 8));
      nz16(v);
      break;
    }
    case 0x1B: rmw<&Core::asl>(a_dpx()); break;
    case 0x1C: c->a = asl(c->a); break;
    case 0x1D: c->x = dec(c->x); break;
    case 0x1E: cmp(c->x, rd(a_abs())); break;
    case 0x1F: c->pc = rd16(a_absx()); break;  // JMP [!abs+X]

    // ---- row 2
    case 0x20: c->p = 0; break;  // CLRP
    case 0x2A: {                  // OR1 C, /mem.bit
      Low a; uint8_t b; membit(a, b);
      c->c |= ((rd(a) >> b) & 1) ^ 1;
      break;
    }
    case 0x2B: rmw<&Core::rol>(a_dp()); break;
    case 0x2C: rmw<&Core::rol>(a_abs()); break;
    case 0x2D: push(c->a); break;
    case 0x2E: {  // CBNE dp, rel
      uint8_t v = rd(a_dp());
      branch(c->a != v);
      break;
    }
    case 0x2F: {  // BRA (its table count already includes the jump)
      int8_t rel = int8_t(fetch());
      c->pc = uint16_t(c->pc + rel);
      break;
    }

    // ---- row 3
    case 0x30: branch(c->n); break;  // BMI
    case 0x3B: rmw<&Core::rol>(a_dpx()); break;
    case 0x3C: c->a = rol(c->a); break;
    case 0x3D: c->x = inc(c->x); break;
    case 0x3E: cmp(c->x, rd(a_dp())); break;
    case 0x3F: {  // CALL !abs
      uint16_t t = a_abs();
      push_pc();
      c->pc = t;
      break;
    }

    // ---- row 4
    case 0x40: c->p = 1; break;  // SETP
    case 0x4A: {                  // AND1 C, mem.bit
      Low a; uint8_t b; membit(a, b);
      c->c &= (rd(a) >> b) & 1;
      break;
    }
    case 0x4B: rmw<&Core::lsr>(a_dp()); break;
    case 0x4C: rmw<&Core::lsr>(a_abs()); break;
    case 0x4D: push(c->x); break;
    case 0x4F: {  // PCALL up
      uint8_t u = fetch();
      push_pc();
      c->pc = uint16_t(0xFF00 | u);
      break;
    }

    // ---- row 5
    case 0x50: branch(!c->v); break;  // BVC
    case 0x5A: {                       // CMPW YA, dp
      uint16_t w = rd16_dp(a_dp());
      uint16_t ya16 = ya();
      c->c = ya16 >= w;
      nz16(uint16_t(ya16 - w));
      break;
    }
    case 0x5B: rmw<&Core::lsr>(a_dpx()); break;
    case 0x5C: c->a = lsr(c->a); break;
    case 0x5D: c->x = c->a; nz(c->x); break;
    case 0x5E: cmp(c->y, rd(a_abs())); break;
    case 0x5F: c->pc = a_abs(); break;  // JMP !abs

    // ---- row 6
    case 0x60: c->c = 0; break;  // CLRC
    case 0x6A: {                  // AND1 C, /mem.bit
      Low a; uint8_t b; membit(a, b);
      c->c &= ((rd(a) >> b) & 1) ^ 1;
      break;
    }
    case 0x6B: rmw<&Core::ror>(a_dp()); break;
    case 0x6C: rmw<&Core::ror>(a_abs()); break;
    case 0x6D: push(c->y); break;
    case 0x6E: {  // DBNZ dp, rel
      const Low a = a_dp();
      uint8_t v = uint8_t(rd(a) - 1);
      wr(a, v);
      branch(v != 0);
      break;
    }
    case 0x6F: pop_pc(); break;  // RET

    // ---- row 7
    case 0x70: branch(c->v); break;  // BVS
    case 0x7A: case 0x9A: {           // ADDW / SUBW YA, dp
      uint16_t w = rd16_dp(a_dp());
      uint16_t y16 = ya();
      uint32_t r;
      if (op == 0x7A) {
        r = uint32_t(y16) + w;
        c->c = r > 0xFFFF;
        c->h = ((y16 & 0xFFF) + (w & 0xFFF)) > 0xFFF;
        c->v = ((~(y16 ^ w) & (y16 ^ r)) >> 15) & 1;
      } else {
        r = uint32_t(y16) - w;
        c->c = y16 >= w;
        c->h = (y16 & 0xFFF) >= (w & 0xFFF);
        c->v = (((y16 ^ w) & (y16 ^ r)) >> 15) & 1;
      }
      set_ya(uint16_t(r));
      nz16(uint16_t(r));
      break;
    }
    case 0x7B: rmw<&Core::ror>(a_dpx()); break;
    case 0x7C: c->a = ror(c->a); break;
    case 0x7D: c->a = c->x; nz(c->a); break;
    case 0x7E: cmp(c->y, rd(a_dp())); break;
    case 0x7F:  // RETI
      set_psw(pop());
      pop_pc();
      break;

    // ---- row 8
    case 0x80: c->c = 1; break;  // SETC
    case 0x8A: {                  // EOR1 C, mem.bit
      Low a; uint8_t b; membit(a, b);
      c->c ^= (rd(a) >> b) & 1;
      break;
    }
    case 0x8B: rmw<&Core::dec>(a_dp()); break;
    case 0x8C: rmw<&Core::dec>(a_abs()); break;
    case 0x8D: c->y = fetch(); nz(c->y); break;
    case 0x8E: set_psw(pop()); break;
    case 0x8F: {  // MOV dp, #imm
      const uint8_t imm = fetch();
      store(a_dp(), imm);
      break;
    }

    // ---- row 9
    case 0x90: branch(!c->c); break;  // BCC
    case 0x9B: rmw<&Core::dec>(a_dpx()); break;
    case 0x9C: c->a = dec(c->a); break;
    case 0x9D: c->x = c->sp; nz(c->x); break;
    case 0x9E: {  // DIV YA, X
      // The divider is a 9-step shift-and-subtract over a 17-bit register;
      // when the quotient does not fit in 8 bits (Y >= 2X, X = 0 included)
      // its bit pattern is what the hardware leaves, not YA / X.
      uint32_t work = ya();
      const uint32_t divisor = uint32_t(c->x) << 9;
      c->h = (c->y & 15) >= (c->x & 15);
      for (int step = 0; step < 9; step++) {
        work = ((work << 1) | (work >> 16)) & 0x1FFFF;
        if (work >= divisor) work ^= 1;
        if (work & 1) work = (work - divisor) & 0x1FFFF;
      }
      c->v = (work >> 8) & 1;
      c->a = uint8_t(work);
      c->y = uint8_t(work >> 9);
      nz(c->a);
      break;
    }
    case 0x9F: c->a = uint8_t(c->a >> 4 | c->a << 4); nz(c->a); break;  // XCN

    // ---- row A
    case 0xA0: c->i = 1; break;  // EI
    case 0xAA: {                  // MOV1 C, mem.bit
      Low a; uint8_t b; membit(a, b);
      c->c = (rd(a) >> b) & 1;
      break;
    }
    case 0xAB: rmw<&Core::inc>(a_dp()); break;
    case 0xAC: rmw<&Core::inc>(a_abs()); break;
    case 0xAD: cmp(c->y, fetch()); break;
    case 0xAE: c->a = pop(); break;
    case 0xAF: wr(a_ix(), c->a); c->x++; break;  // MOV (X)+, A: no read first

    // ---- row B
    case 0xB0: branch(c->c); break;  // BCS
    case 0xBA: {                      // MOVW YA, dp
      uint16_t w = rd16_dp(a_dp());
      set_ya(w);
      nz16(w);
      break;
    }
    case 0xBB: rmw<&Core::inc>(a_dpx()); break;
    case 0xBC: c->a = inc(c->a); break;
    case 0xBD: c->sp = c->x; break;
    case 0xBE:  // DAS
      if (!c->c || c->a > 0x99) {
        c->a = uint8_t(c->a - 0x60);
        c->c = 0;
      }
      if (!c->h || (c->a & 15) > 9) c->a = uint8_t(c->a - 6);
      nz(c->a);
      break;
    case 0xBF: c->a = rd(a_ix()); c->x++; nz(c->a); break;  // MOV A, (X)+

    // ---- row C: stores read their destination once first
    case 0xC0: c->i = 0; break;  // DI
    case 0xC4: { const auto a = a_dp(); store(a, c->a); break; }
    case 0xC5: { const auto a = a_abs(); store(a, c->a); break; }
    case 0xC6: { const auto a = a_ix(); store(a, c->a); break; }
    case 0xC7: { const auto a = a_idpx(); store(a, c->a); break; }
    case 0xC8: cmp(c->x, fetch()); break;
    case 0xC9: { const auto a = a_abs(); store(a, c->x); break; }
    case 0xCA: {  // MOV1 mem.bit, C
      Low a; uint8_t b; membit(a, b);
      uint8_t v = rd(a);
      v = uint8_t((v & ~(1 << b)) | (c->c << b));
      wr(a, v);
      break;
    }
    case 0xCB: { const auto a = a_dp(); store(a, c->y); break; }
    case 0xCC: { const auto a = a_abs(); store(a, c->y); break; }
    case 0xCD: c->x = fetch(); nz(c->x); break;
    case 0xCE: c->x = pop(); break;
    case 0xCF: {  // MUL YA
      uint16_t r = uint16_t(c->y * c->a);
      set_ya(r);
      nz(c->y);
      break;
    }

    // ---- row D
    case 0xD0: branch(!c->z); break;  // BNE
    case 0xD4: { const auto a = a_dpx(); store(a, c->a); break; }
    case 0xD5: { const auto a = a_absx(); store(a, c->a); break; }
    case 0xD6: { const auto a = a_absy(); store(a, c->a); break; }
    case 0xD7: { const auto a = a_idpy(); store(a, c->a); break; }
    case 0xD8: { const auto a = a_dp(); store(a, c->x); break; }
    case 0xD9: { const auto a = a_dpy(); store(a, c->x); break; }
    case 0xDA: {  // MOVW dp, YA: reads the low byte only
      const Low a = a_dp();
      store(a, c->a);
      wr(dp_next(a), c->y);
      break;
    }
    case 0xDB: { const auto a = a_dpx(); store(a, c->y); break; }
    case 0xDC: c->y = dec(c->y); break;
    case 0xDD: c->a = c->y; nz(c->a); break;
    case 0xDE: {  // CBNE dp+X, rel
      uint8_t v = rd(a_dpx());
      branch(c->a != v);
      break;
    }
    case 0xDF:  // DAA
      if (c->c || c->a > 0x99) {
        c->a = uint8_t(c->a + 0x60);
        c->c = 1;
      }
      if (c->h || (c->a & 15) > 9) c->a = uint8_t(c->a + 6);
      nz(c->a);
      break;

    // ---- row E
    case 0xE0: c->v = 0; c->h = 0; break;  // CLRV
    case 0xE4: c->a = rd(a_dp()); nz(c->a); break;
    case 0xE5: c->a = rd(a_abs()); nz(c->a); break;
    case 0xE6: c->a = rd(a_ix()); nz(c->a); break;
    case 0xE7: c->a = rd(a_idpx()); nz(c->a); break;
    case 0xE8: c->a = fetch(); nz(c->a); break;
    case 0xE9: c->x = rd(a_abs()); nz(c->x); break;
    case 0xEA: {  // NOT1 mem.bit
      Low a; uint8_t b; membit(a, b);
      wr(a, uint8_t(rd(a) ^ (1 << b)));
      break;
    }
    case 0xEB: c->y = rd(a_dp()); nz(c->y); break;
    case 0xEC: c->y = rd(a_abs()); nz(c->y); break;
    case 0xED: c->c ^= 1; break;  // NOTC
    case 0xEE: c->y = pop(); break;
    case 0xEF: case 0xFF:  // SLEEP, STOP
      c->stopped = 1;
      bus.halted();
      if constexpr (Trace) trace_halt_report(op_pc, op);
      break;

    // ---- row F
    case 0xF0: branch(c->z); break;  // BEQ
    case 0xF4: c->a = rd(a_dpx()); nz(c->a); break;
    case 0xF5: c->a = rd(a_absx()); nz(c->a); break;
    case 0xF6: c->a = rd(a_absy()); nz(c->a); break;
    case 0xF7: c->a = rd(a_idpy()); nz(c->a); break;
    case 0xF8: c->x = rd(a_dp()); nz(c->x); break;
    case 0xF9: c->x = rd(a_dpy()); nz(c->x); break;
    case 0xFA: {  // MOV dp, dp: source first, destination written without a read
      uint8_t v = rd(a_dp());
      wr(a_dp(), v);
      break;
    }
    case 0xFB: c->y = rd(a_dpx()); nz(c->y); break;
    case 0xFC: c->y = inc(c->y); break;
    case 0xFD: c->y = c->a; nz(c->y); break;
    case 0xFE: c->y--; branch(c->y != 0); break;  // DBNZ Y, rel

    default: break;  // every opcode is handled above
  }
  return c->cycles;
}


// ---------------------------------------------------------------- [SECTION] Spinning loops and where a batch stands
// A sound program that waits (for a port, a timer, the end of a sample)
// spins in a loop whose passes change nothing: each pass starts with the
// same registers, reads the same answers and stores nothing that was not
// there already. Such passes are taken at once, as many as end before
// anything they read can answer otherwise; a stopped processor's steps are
// taken at once too.
//
// The batch notes the SPC700's address at each payment; when it is one of
// the last two (a loop comes back to its addresses), the batch ends there
// and the next one is a probe (`spin_batch`, snes/spc_spin.cpp): its
// instructions run on the probe bus until the registers are those it
// started with again (a pass), noting what the pass touched. A pass that
// changed nothing (every store left its byte and register as they were, no
// halt), read every timer output as 0 and came back to its start is
// repeated: the passes that end before the next port write, the next count
// meeting a target of a timer it reads and (when it reads ENVX, OUTX or
// ENDX, or audio RAM the echo writes) the next sample pass without running,
// the port accesses counted for the audio trace. The steps they take are
// paid as any stretch. A probe that finds no such pass makes the batches
// let a few matches go by before the next (twice as many each time, up to
// 255).

// The clock from which the batch must look again: the end of the run, or
// the first clock past the stretch's quiet point.
inline uint32_t stop_point(uint64_t limit, uint32_t quiet) {
  return uint32_t(std::min<uint64_t>(limit, uint64_t(quiet) + 1));
}

// Code at `pc` lies in plain RAM, whatever instruction it holds (three bytes
// at most): not in the I/O page, not under the boot ROM.
inline bool plain_code(uint16_t pc) { return uint16_t(pc - 0x0100) <= 0xFFBD - 0x0100; }


}  // namespace
}  // namespace spc_core
