// 65816 operations on the register record, for native routines that are
// written instruction by instruction.
//
// `GuestOps` wraps a CpuState and gives one method per instruction: loads,
// stores, ADC/SBC (binary and decimal), logic, compares, INC/DEC, shifts and
// rotates, BIT, TSB/TRB, pushes and pulls, REP/SEP/XCE, flag changes and
// transfers. Each honours the live m and x widths and updates the flag bytes
// and P together. Memory operands are written as addressing modes:
//
//   k.lda(imm(0x10));    k.lda(dp(0x08));     k.sta(ab(0x4206));
//   k.lda(abx(0x0200));  k.sta(lng(0x7E2000)); k.lda(indly(0x82));
//
// Every data access goes through the paced bus, so its time is charged as it
// happens; instruction fetches and internal cycles belong to the block
// figures (recomp_kit.h). The semantics are the interpreter's: direct-page
// and stack addresses wrap at 16 bits in bank 0, every other 16-bit operand
// carries into the next bank at $FFFF, emulation-mode pushes stay in page 1,
// TXS/TCS copy all 16 bits.
#pragma once
#include <cstdint>
#include <type_traits>

#include "runtime/cpu_state.h"
#include "runtime/recomp_hw.h"

namespace kit {

// ---------------------------------------------------------------- [SECTION] operands

// The memory-operand forms convert to their address, so a typed name of the
// memory map (`inline constexpr kit::Abs INIDISP = kit::ab(0x2100)`) is both
// an operand, k.sta(INIDISP), and a number.
// clang-format off
struct Imm { uint16_t v; };                                          // #v (8 or 16 bits by the register's width)
struct Dp { uint8_t o; constexpr operator uint8_t() const { return o; } };     // dp
struct DpX { uint8_t o; };                                           // dp,X
struct DpY { uint8_t o; };                                           // dp,Y
struct Abs { uint16_t o; constexpr operator uint16_t() const { return o; } };  // abs (in DB)
struct AbsX { uint16_t o; };                                         // abs,X
struct AbsY { uint16_t o; };                                         // abs,Y
struct Long { uint32_t a; constexpr operator uint32_t() const { return a; } }; // long
struct LongX { uint32_t a; };                                        // long,X
struct DpInd { uint8_t o; };                                         // (dp)
struct DpIndX { uint8_t o; };                                        // (dp,X)
struct DpIndY { uint8_t o; };                                        // (dp),Y
struct DpIndLong { uint8_t o; };                                     // [dp]
struct DpIndLongY { uint8_t o; };                                    // [dp],Y
struct Sr { uint8_t o; };                                            // sr,S
struct SrIndY { uint8_t o; };                                        // (sr,S),Y
// clang-format on

constexpr Imm imm(uint16_t v) { return {v}; }
constexpr Dp dp(uint8_t o) { return {o}; }
constexpr DpX dpx(uint8_t o) { return {o}; }
constexpr DpY dpy(uint8_t o) { return {o}; }
constexpr Abs ab(uint16_t o) { return {o}; }
constexpr AbsX abx(uint16_t o) { return {o}; }
constexpr AbsY aby(uint16_t o) { return {o}; }
constexpr Long lng(uint32_t a) { return {a}; }
constexpr LongX lngx(uint32_t a) { return {a}; }
constexpr DpInd ind(uint8_t o) { return {o}; }
constexpr DpIndX indx(uint8_t o) { return {o}; }
constexpr DpIndY indy(uint8_t o) { return {o}; }
constexpr DpIndLong indl(uint8_t o) { return {o}; }
constexpr DpIndLongY indly(uint8_t o) { return {o}; }
constexpr Sr sr(uint8_t o) { return {o}; }
constexpr SrIndY sry(uint8_t o) { return {o}; }

// A resolved operand address. `in_bank` marks direct-page and stack
// addresses, whose second byte wraps within bank 0.
struct Ea {
  uint32_t a;
  bool in_bank;
};

// ---------------------------------------------------------------- [SECTION] operations

struct GuestOps {
  CpuState* s;

  explicit GuestOps(CpuState* state) : s(state) {}

  // -------- flags (both forms at once)
  void set_nz8(uint8_t v) {
    s->flag_n = v >> 7;
    s->flag_z = v == 0;
    s->P = uint8_t((s->P & 0x7D) | (v == 0) << 1 | (v & 0x80));
  }
  void set_nz16(uint16_t v) {
    s->flag_n = uint8_t(v >> 15);
    s->flag_z = v == 0;
    s->P = uint8_t((s->P & 0x7D) | (v == 0) << 1 | ((v >> 8) & 0x80));
  }
  void set_nz_m(uint16_t v) { s->m ? set_nz8(uint8_t(v)) : set_nz16(v); }
  void set_nz_x(uint16_t v) { s->x ? set_nz8(uint8_t(v)) : set_nz16(v); }
  void set_c(bool c) {
    s->flag_c = c;
    s->P = uint8_t((s->P & 0xFE) | c);
  }
  void set_z(bool z) {
    s->flag_z = z;
    s->P = uint8_t((s->P & 0xFD) | z << 1);
  }
  void set_v(bool v) {
    s->flag_v = v;
    s->P = uint8_t((s->P & 0xBF) | v << 6);
  }
  void set_n(bool n) {
    s->flag_n = n;
    s->P = uint8_t((s->P & 0x7F) | n << 7);
  }
  // A whole new P with the width rule: in emulation mode m and x stay set and
  // S stays in page 1; with x set the high bytes of X and Y are 0.
  void set_p(uint8_t p) {
    if (s->e) p |= 0x30;
    s->P = p;
    cpu_p_to_mirrors(s);
    if (s->e) s->S = uint16_t(0x0100 | (s->S & 0xFF));
    if (s->x) {
      s->X &= 0xFF;
      s->Y &= 0xFF;
    }
  }

  // -------- addresses
  Ea ea(Dp o) const { return {uint16_t(s->D + o.o), true}; }
  Ea ea(DpX o) const { return {uint16_t(s->D + o.o + s->X), true}; }
  Ea ea(DpY o) const { return {uint16_t(s->D + o.o + s->Y), true}; }
  Ea ea(Abs o) const { return {uint32_t(s->DB) << 16 | o.o, false}; }
  Ea ea(AbsX o) const { return {((uint32_t(s->DB) << 16 | o.o) + s->X) & 0xFFFFFF, false}; }
  Ea ea(AbsY o) const { return {((uint32_t(s->DB) << 16 | o.o) + s->Y) & 0xFFFFFF, false}; }
  Ea ea(Long o) const { return {o.a & 0xFFFFFF, false}; }
  Ea ea(LongX o) const { return {(o.a + s->X) & 0xFFFFFF, false}; }
  Ea ea(DpInd o) { return {uint32_t(s->DB) << 16 | pointer16(uint16_t(s->D + o.o)), false}; }
  Ea ea(DpIndX o) { return {uint32_t(s->DB) << 16 | pointer16(uint16_t(s->D + o.o + s->X)), false}; }
  Ea ea(DpIndY o) { return {((uint32_t(s->DB) << 16 | pointer16(uint16_t(s->D + o.o))) + s->Y) & 0xFFFFFF, false}; }
  Ea ea(DpIndLong o) { return {pointer24(uint16_t(s->D + o.o)), false}; }
  Ea ea(DpIndLongY o) { return {(pointer24(uint16_t(s->D + o.o)) + s->Y) & 0xFFFFFF, false}; }
  Ea ea(Sr o) const { return {uint16_t(s->S + o.o), true}; }
  Ea ea(SrIndY o) { return {((uint32_t(s->DB) << 16 | pointer16(uint16_t(s->S + o.o))) + s->Y) & 0xFFFFFF, false}; }
  uint16_t pointer16(uint16_t bank0_offset) { return rd16(Ea{bank0_offset, true}); }
  // The pointer of JMP (abs,X) and JSR (abs,X): in the program bank, at
  // abs + X wrapping within it.
  uint16_t program_pointer_x(uint16_t abs) {
    return rd16(Ea{uint32_t(s->PB) << 16 | uint16_t(abs + s->X), true});
  }
  uint32_t pointer24(uint16_t bank0_offset) {
    const uint32_t lo = cpu_read8_paced(s, 0, bank0_offset);
    const uint32_t hi = cpu_read8_paced(s, 0, uint16_t(bank0_offset + 1));
    const uint32_t bank = cpu_read8_paced(s, 0, uint16_t(bank0_offset + 2));
    return bank << 16 | hi << 8 | lo;
  }

  // -------- paced data accesses
  uint8_t rd8(Ea e) { return cpu_read8_paced(s, uint8_t(e.a >> 16), uint16_t(e.a)); }
  void wr8(Ea e, uint8_t v) { cpu_write8_paced(s, uint8_t(e.a >> 16), uint16_t(e.a), v); }
  // A word at $FFFF takes its second byte from $0000 of the same bank
  // (direct page, stack) or of the next bank (everything else).
  uint16_t rd16(Ea e) {
    const uint8_t bank = uint8_t(e.a >> 16);
    const uint16_t offset = uint16_t(e.a);
    if (__builtin_expect(offset != 0xFFFF, 1)) return cpu_read16_paced(s, bank, offset);
    const uint8_t lo = cpu_read8_paced(s, bank, 0xFFFF);
    return uint16_t(lo | cpu_read8_paced(s, e.in_bank ? bank : uint8_t(bank + 1), 0) << 8);
  }
  void wr16(Ea e, uint16_t v) {
    const uint8_t bank = uint8_t(e.a >> 16);
    const uint16_t offset = uint16_t(e.a);
    if (__builtin_expect(offset != 0xFFFF, 1)) return cpu_write16_paced(s, bank, offset, v);
    cpu_write8_paced(s, bank, 0xFFFF, uint8_t(v));
    cpu_write8_paced(s, e.in_bank ? bank : uint8_t(bank + 1), 0, uint8_t(v >> 8));
  }
  uint16_t rd_m(Ea e) { return s->m ? rd8(e) : rd16(e); }
  uint16_t rd_x(Ea e) { return s->x ? rd8(e) : rd16(e); }
  void wr_m(Ea e, uint16_t v) { s->m ? wr8(e, uint8_t(v)) : wr16(e, v); }
  void wr_x(Ea e, uint16_t v) { s->x ? wr8(e, uint8_t(v)) : wr16(e, v); }

  // Operands of loads, compares, logic, ADC/SBC and BIT. An indexed load
  // whose 8-bit index carries the address into the next page takes one cycle
  // more, charged here as it happens; with 16-bit indexes the cycle is always
  // taken and the block figure holds it.
  template <class O> Ea load_ea(O o) {
    const Ea e = ea(o);
    if constexpr (std::is_same_v<O, AbsX> || std::is_same_v<O, AbsY> || std::is_same_v<O, DpIndY>) {
      const uint16_t index = std::is_same_v<O, AbsX> ? s->X : s->Y;
      if (s->x && uint8_t(e.a) < index) {
        s->cycles += 1;
        s->master_cycles += 6;
      }
    }
    return e;
  }
  template <class O> uint16_t get_m(O o) {
    if constexpr (std::is_same_v<O, Imm>) return s->m ? o.v & 0xFF : o.v;
    else return rd_m(load_ea(o));
  }
  template <class O> uint16_t get_x(O o) {
    if constexpr (std::is_same_v<O, Imm>) return s->x ? o.v & 0xFF : o.v;
    else return rd_x(load_ea(o));
  }

  // -------- stack (bank 0; page 1 in emulation mode)
  void push8(uint8_t v) {
    cpu_write8_paced(s, 0, s->S, v);
    s->S = s->e ? uint16_t(0x0100 | ((s->S - 1) & 0xFF)) : uint16_t(s->S - 1);
  }
  uint8_t pull8() {
    s->S = s->e ? uint16_t(0x0100 | ((s->S + 1) & 0xFF)) : uint16_t(s->S + 1);
    return cpu_read8_paced(s, 0, s->S);
  }
  void push16(uint16_t v) {
    push8(uint8_t(v >> 8));
    push8(uint8_t(v));
  }
  uint16_t pull16() {
    const uint8_t lo = pull8();
    return uint16_t(lo | pull8() << 8);
  }

  // -------- register results
  void put_a(uint16_t v) {
    if (s->m) {
      s->A = uint16_t((s->A & 0xFF00) | (v & 0xFF));
      set_nz8(uint8_t(v));
    } else {
      s->A = v;
      set_nz16(v);
    }
  }
  void put_x(uint16_t& reg, uint16_t v) {
    reg = s->x ? uint16_t(v & 0xFF) : v;
    set_nz_x(reg);
  }
  uint16_t a_m() const { return s->m ? uint16_t(s->A & 0xFF) : s->A; }

  // -------- loads and stores
  template <class O> void lda(O o) { put_a(get_m(o)); }
  template <class O> void ldx(O o) { put_x(s->X, get_x(o)); }
  template <class O> void ldy(O o) { put_x(s->Y, get_x(o)); }
  template <class O> void sta(O o) { wr_m(ea(o), s->A); }
  template <class O> void stx(O o) { wr_x(ea(o), s->X); }
  template <class O> void sty(O o) { wr_x(ea(o), s->Y); }
  template <class O> void stz(O o) { wr_m(ea(o), 0); }

  // -------- arithmetic and logic
  template <class O> void adc(O o) { adc_value(get_m(o)); }
  template <class O> void sbc(O o) { sbc_value(get_m(o)); }
  template <class O> void and_(O o) { put_a(uint16_t(s->A & get_m(o))); }
  template <class O> void ora(O o) { put_a(uint16_t(a_m() | get_m(o))); }
  template <class O> void eor(O o) { put_a(uint16_t(a_m() ^ get_m(o))); }
  template <class O> void cmp(O o) { compare(a_m(), get_m(o), s->m); }
  template <class O> void cpx(O o) { compare(s->X, get_x(o), s->x); }
  template <class O> void cpy(O o) { compare(s->Y, get_x(o), s->x); }
  template <class O> void bit(O o) {
    const uint16_t v = get_m(o);
    set_z((a_m() & v) == 0);
    if constexpr (!std::is_same_v<O, Imm>) {
      set_n(s->m ? (v & 0x80) != 0 : (v & 0x8000) != 0);
      set_v(s->m ? (v & 0x40) != 0 : (v & 0x4000) != 0);
    }
  }

  void compare(uint16_t reg, uint16_t v, bool eight) {
    if (eight) {
      reg &= 0xFF;
      v &= 0xFF;
      set_nz8(uint8_t(reg - v));
    } else {
      set_nz16(uint16_t(reg - v));
    }
    set_c(reg >= v);
  }

  void adc_value(uint16_t value) {
    const int c = s->flag_c ? 1 : 0;
    const bool d = s->flag_d;
    if (s->m) {
      const int a = s->A & 0xFF, v = value & 0xFF;
      int r;
      if (!d) {
        r = a + v + c;
      } else {
        int lo = (a & 0x0F) + (v & 0x0F) + c;
        if (lo > 9) lo = ((lo + 6) & 0x0F) + 0x10;
        r = (a & 0xF0) + (v & 0xF0) + lo;
      }
      const bool overflow = !((a ^ v) & 0x80) && ((v ^ r) & 0x80);
      if (d && r > 0x9F) r += 0x60;
      set_v(overflow);
      set_c(r > 0xFF);
      s->A = uint16_t((s->A & 0xFF00) | (r & 0xFF));
      set_nz8(uint8_t(r));
    } else {
      const int a = s->A, v = value;
      int r;
      if (!d) {
        r = a + v + c;
      } else {
        int lo = (a & 0x0F) + (v & 0x0F) + c;
        if (lo > 9) lo = ((lo + 6) & 0x0F) + 0x10;
        int r1 = (a & 0xF0) + (v & 0xF0) + lo;
        if (r1 >= 0xA0) r1 = ((r1 + 0x60) & 0xFF) + 0x100;
        int r2 = (a & 0xF00) + (v & 0xF00) + r1;
        if (r2 >= 0xA00) r2 = ((r2 + 0x600) & 0xFFF) + 0x1000;
        r = (a & 0xF000) + (v & 0xF000) + r2;
      }
      const bool overflow = !((a ^ v) & 0x8000) && ((v ^ r) & 0x8000);
      if (d && r > 0x9FFF) r += 0x6000;
      set_v(overflow);
      set_c(r > 0xFFFF);
      s->A = uint16_t(r);
      set_nz16(uint16_t(r));
    }
  }

  void sbc_value(uint16_t value) {
    const int c = s->flag_c ? 1 : 0;
    const bool d = s->flag_d;
    if (s->m) {
      const int a = s->A & 0xFF, w = ~value & 0xFF;
      int r;
      if (!d) {
        r = a + w + c;
      } else {
        int lo = (a & 0x0F) + (w & 0x0F) + c;
        if (lo < 0x10) lo = (lo - 6) & (lo < 6 ? 0x0F : 0x1F);
        r = (a & 0xF0) + (w & 0xF0) + lo;
      }
      const bool overflow = !((a ^ w) & 0x80) && ((w ^ r) & 0x80);
      if (d && r < 0x100) r -= 0x60;
      set_v(overflow);
      set_c(r > 0xFF);
      s->A = uint16_t((s->A & 0xFF00) | (r & 0xFF));
      set_nz8(uint8_t(r));
    } else {
      const int a = s->A, w = ~value & 0xFFFF;
      int r;
      if (!d) {
        r = a + w + c;
      } else {
        int lo = (a & 0x0F) + (w & 0x0F) + c;
        if (lo < 0x10) lo = (lo - 6) & (lo < 6 ? 0x0F : 0x1F);
        int r1 = (a & 0xF0) + (w & 0xF0) + lo;
        if (r1 < 0x100) r1 = (r1 - 0x60) & (r1 < 0x60 ? 0xFF : 0x1FF);
        int r2 = (a & 0xF00) + (w & 0xF00) + r1;
        if (r2 < 0x1000) r2 = (r2 - 0x600) & (r2 < 0x600 ? 0xFFF : 0x1FFF);
        r = (a & 0xF000) + (w & 0xF000) + r2;
      }
      const bool overflow = !((a ^ w) & 0x8000) && ((w ^ r) & 0x8000);
      if (d && r < 0x10000) r -= 0x6000;
      set_v(overflow);
      set_c(r > 0xFFFF);
      s->A = uint16_t(r);
      set_nz16(uint16_t(r));
    }
  }

  // -------- read-modify-write (memory at the width of m)
  template <class O, class F> void rmw(O o, F f) {
    const Ea e = ea(o);
    if (s->m) {
      const uint8_t v = uint8_t(f(rd8(e), 0x80u));
      wr8(e, v);
    } else {
      const uint16_t v = uint16_t(f(rd16(e), 0x8000u));
      wr16(e, v);
    }
  }
  uint16_t inc_value(uint16_t v, unsigned top) { return nz_width(uint16_t(v + 1), top); }
  uint16_t dec_value(uint16_t v, unsigned top) { return nz_width(uint16_t(v - 1), top); }
  uint16_t asl_value(uint16_t v, unsigned top) {
    set_c(v & top);
    return nz_width(uint16_t(v << 1), top);
  }
  uint16_t lsr_value(uint16_t v, unsigned top) {
    set_c(v & 1);
    return nz_width(uint16_t(v >> 1), top);
  }
  uint16_t rol_value(uint16_t v, unsigned top) {
    const bool c = s->flag_c;
    set_c(v & top);
    return nz_width(uint16_t(v << 1 | c), top);
  }
  uint16_t ror_value(uint16_t v, unsigned top) {
    const bool c = s->flag_c;
    set_c(v & 1);
    return nz_width(uint16_t(v >> 1 | (c ? top : 0)), top);
  }
  uint16_t nz_width(uint16_t v, unsigned top) {
    if (top == 0x80) {
      set_nz8(uint8_t(v));
      return v & 0xFF;
    }
    set_nz16(v);
    return v;
  }

  template <class O> void inc(O o) {
    rmw(o, [this](uint16_t v, unsigned t) { return inc_value(v, t); });
  }
  template <class O> void dec(O o) {
    rmw(o, [this](uint16_t v, unsigned t) { return dec_value(v, t); });
  }
  template <class O> void asl(O o) {
    rmw(o, [this](uint16_t v, unsigned t) { return asl_value(v, t); });
  }
  template <class O> void lsr(O o) {
    rmw(o, [this](uint16_t v, unsigned t) { return lsr_value(v, t); });
  }
  template <class O> void rol(O o) {
    rmw(o, [this](uint16_t v, unsigned t) { return rol_value(v, t); });
  }
  template <class O> void ror(O o) {
    rmw(o, [this](uint16_t v, unsigned t) { return ror_value(v, t); });
  }
  template <class O> void tsb(O o) {
    rmw(o, [this](uint16_t v, unsigned t) {
      set_z((a_m() & v) == 0);
      return uint16_t(v | a_m());
    });
  }
  template <class O> void trb(O o) {
    rmw(o, [this](uint16_t v, unsigned t) {
      set_z((a_m() & v) == 0);
      return uint16_t(v & ~a_m());
    });
  }

  void a_op(uint16_t (GuestOps::*f)(uint16_t, unsigned)) {
    const unsigned top = s->m ? 0x80u : 0x8000u;
    const uint16_t v = (this->*f)(a_m(), top);
    s->A = s->m ? uint16_t((s->A & 0xFF00) | v) : v;
  }
  void inc_a() { a_op(&GuestOps::inc_value); }
  void dec_a() { a_op(&GuestOps::dec_value); }
  void asl_a() { a_op(&GuestOps::asl_value); }
  void lsr_a() { a_op(&GuestOps::lsr_value); }
  void rol_a() { a_op(&GuestOps::rol_value); }
  void ror_a() { a_op(&GuestOps::ror_value); }
  void inx() { put_x(s->X, uint16_t(s->X + 1)); }
  void iny() { put_x(s->Y, uint16_t(s->Y + 1)); }
  void dex() { put_x(s->X, uint16_t(s->X - 1)); }
  void dey() { put_x(s->Y, uint16_t(s->Y - 1)); }

  // -------- pushes and pulls
  void pha() { s->m ? push8(uint8_t(s->A)) : push16(s->A); }
  void phx() { s->x ? push8(uint8_t(s->X)) : push16(s->X); }
  void phy() { s->x ? push8(uint8_t(s->Y)) : push16(s->Y); }
  void php() { push8(s->P); }
  void phb() { push8(s->DB); }
  void phk() { push8(s->PB); }
  void phd() { push16(s->D); }
  void pea(uint16_t v) { push16(v); }
  void pei(uint8_t o) { push16(pointer16(uint16_t(s->D + o))); }
  void pla() { put_a(s->m ? pull8() : pull16()); }
  void plx() { put_x(s->X, s->x ? pull8() : pull16()); }
  void ply() { put_x(s->Y, s->x ? pull8() : pull16()); }
  void plp() { set_p(pull8()); }
  void plb() {
    s->DB = pull8();
    set_nz8(s->DB);
  }
  void pld() {
    s->D = pull16();
    set_nz16(s->D);
  }

  // -------- status
  void rep(uint8_t mask) { set_p(uint8_t(s->P & ~mask)); }
  void sep(uint8_t mask) { set_p(uint8_t(s->P | mask)); }
  void xce() {
    const uint8_t c = s->flag_c;
    set_c(s->e);
    s->e = c;
    set_p(s->P);
  }
  void clc() { set_c(false); }
  void sec() { set_c(true); }
  void clv() { set_v(false); }
  void cli() {
    s->flag_i = 0;
    s->P &= 0xFB;
  }
  void sei() {
    s->flag_i = 1;
    s->P |= 0x04;
  }
  void cld() {
    s->flag_d = 0;
    s->P &= 0xF7;
  }
  void sed() {
    s->flag_d = 1;
    s->P |= 0x08;
  }

  // -------- transfers
  void tax() { put_x(s->X, s->A); }
  void tay() { put_x(s->Y, s->A); }
  void tsx() { put_x(s->X, s->S); }
  void txy() { put_x(s->Y, s->X); }
  void tyx() { put_x(s->X, s->Y); }
  void txa() { put_a(s->X); }
  void tya() { put_a(s->Y); }
  void txs() { s->S = s->X; }
  void tcs() { s->S = s->A; }
  void tcd() {
    s->D = s->A;
    set_nz16(s->D);
  }
  void tdc() {
    s->A = s->D;
    set_nz16(s->A);
  }
  void tsc() {
    s->A = s->S;
    set_nz16(s->A);
  }
  void xba() {
    s->A = uint16_t(s->A << 8 | s->A >> 8);
    set_nz8(uint8_t(s->A));
  }
};

}  // namespace kit
