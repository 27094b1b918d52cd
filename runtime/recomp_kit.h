// The routine kit: what a native game routine is written with.
//
// A routine is one body function, `RoutineResult Body(Routine& k, uint16_t
// at)`, shared by every entry that runs the same code (the main entry, the
// FastROM copy in bank $80+, resume points inside it): `at` is the guest
// offset where this entry starts, the bank is the live PB. Each entry for one
// m/x combination is a one-line wrapper; a body reads like its algorithm:
// labelled blocks, guest operations, calls and returns.
//
//   // $00:8100 Demo_Sum: A = the sum of the words at $10-$17, added by
//   // Demo_Add ($8200: CLC : ADC $10,X : RTS) in a loop.
//   RoutineResult Demo_Sum(Routine& k, uint16_t at) {
//     KIT_RESUME(at, 0x8106);                   // the loop head is an entry too
//     KIT_BLOCK(0x8100, 6, 48, 36);             // LDA #0 : LDX #0
//     k.lda(imm(0));
//     k.ldx(imm(0));
//     KIT_BLOCK(0x8106, 6, 30, 24);             // loop: JSR $8200
//     KIT_JSR(0x8106, 0x8200, kDemo_Add);
//     KIT_BLOCK(0x8109, 9, 68, 54);             // INX : INX : CPX #8 : BNE loop
//     k.inx();
//     k.inx();
//     k.cpx(imm(8));
//     KIT_BNE(0x8106);
//     KIT_BLOCK(0x8110, 6, 26, 24);             // RTS
//     return k.rts(0x8110);
//   }
//   KIT_ENTRY(Demo_Sum_M0X0, 0x8100, Demo_Sum)          // $00:8100, m = x = 0
//   KIT_ENTRY(Demo_Sum_FastRom_M0X0, 0x8100, Demo_Sum)  // $80:8100
//   KIT_ENTRY(Demo_Sum_8106_M0X0, 0x8106, Demo_Sum)     // $00:8106
//
// The callee is named by its variants table (in the callee's header):
//
//   inline constexpr RoutineVariants kDemo_Add_FastRom{{Demo_Add_FastRom_M0X0}};
//   inline constexpr RoutineVariants kDemo_Add{{Demo_Add_M0X0}, &kDemo_Add_FastRom};
//
// What each element does:
// - KIT_ENTRY: the entry wrapper: name into g_last_recomp_func, shadow push,
//   deadline poll (a yield resumes at this entry), then the body.
// - `Routine k` (made by the wrapper) is the prologue: it takes a pending
//   tail-call context, keeps the entry S, the return kind and the expected
//   return address for the returns.
// - KIT_BLOCK(addr, cycles, slow, fast): a block header and the label that
//   branches jump to: watchdog, deadline poll (a yield resumes at this
//   block), then the block's CPU cycles and master clocks (`slow` per SlowROM
//   fetches, `fast` when MEMSEL is set and PB >= $80). The figures are the
//   ones the routine's description lists; kit_block_cost computes them from
//   the instruction bytes with the shared opcode table.
// - KIT_BNE(addr) and the other branches charge a taken branch and jump;
//   KIT_BRA/KIT_JMP jump (their cost is in the block figure).
// - KIT_JSR(site, target, callee) / KIT_JSL(site, target24, callee): pushes
//   the real return address, calls the callee's variant for the live m/x (or
//   the interpreter when there is none); a nonzero result pops this frame and
//   returns one less. `site` is the call instruction's own address.
// - return k.jump(site, target, callee) / k.jml(...): a tail jump into
//   another routine, which inherits this routine's return context.
// - return k.rts(site) / k.rtl(site) / k.rti(): the full return ladder.
// Guest operations (guest_ops.h) take addressing modes: k.lda(dp(0x08)).
//
// Rules of the form: the body names its Routine parameter `k`; block
// addresses are literals (they become labels L_0x8100); locals are declared
// before the first KIT_RESUME/KIT_BLOCK (a goto may not skip their
// initialisation).
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/common_cpu_infra.h"
#include "runtime/cpu_state.h"
#include "runtime/guest_ops.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"

// The variants of one entry, by (m << 1) | x; null where none exists.
// `high` names the same entry's copy in banks $80-$FF (the FastROM copy):
// a body shared by both copies calls the copy of the bank it runs in.
struct RoutineVariants {
  RecompFunc fn[4];
  const RoutineVariants* high = nullptr;
  RecompFunc pick(const CpuState* s) const {
    const RoutineVariants& v = high && (s->PB & 0x80) ? *high : *this;
    return v.fn[(s->m & 1) << 1 | (s->x & 1)];
  }
};
// For a call target that only the interpreter runs.
inline constexpr RoutineVariants kInterpreterOnly{};

constexpr uint32_t kNoReturnAddress = 0xFFFFFFFFu;

class Routine : public kit::GuestOps {
 public:
  uint16_t entry_s;  // guest S at entry (inherited over a tail jump)
  uint8_t kind;      // return-frame kind: 2 JSR, 3 JSL, else none
  uint32_t expect;   // expected return address (24-bit) or kNoReturnAddress

  // The body prologue: tail-call context, expected return address, the top
  // frame's entry S.
  explicit Routine(CpuState* state) : GuestOps(state), entry_s(state->S), kind(state->host_return_valid) {
    if (cpu_take_tailcall_return_context(&entry_s, &kind)) state->host_return_valid = kind;
    expect = kNoReturnAddress;
    if (kind == 2 || kind == 3) {
      const uint8_t lo = cpu_read8(state, 0, uint16_t(entry_s + 1));
      const uint8_t hi = cpu_read8(state, 0, uint16_t(entry_s + 2));
      const uint32_t bank = kind == 3 ? cpu_read8(state, 0, uint16_t(entry_s + 3)) : state->PB;
      expect = bank << 16 | uint16_t((hi << 8 | lo) + 1);
    }
    if (g_recomp_stack_top > 0 && !g_recomp_stack_overflow) g_cpu_entry_s[g_recomp_stack_top - 1] = entry_s;
  }

  // -------- blocks
  // Watchdog and deadline poll, then the block's charge. Nonzero: the
  // routine yields (its frame already popped); return the value.
  RoutineResult block(uint16_t addr, uint32_t cycles, uint32_t slow, uint32_t fast, uint32_t dp_ops = 0) {
    WatchdogCheck();
    if (interp_bridge_lle_master_deadline_reached(s)) return yield(addr);
    s->block_start_master = s->master_cycles;
    s->cycles += cycles;
    s->master_cycles += g_memsel && s->PB >= 0x80 ? fast : slow;
    if (dp_ops && (s->D & 0xFF)) {
      s->cycles += dp_ops;
      s->master_cycles += 6 * dp_ops;
    }
    return 0;
  }
  // A taken conditional branch.
  void taken() {
    s->cycles += 1;
    s->master_cycles += 6;
  }
  RoutineResult yield(uint16_t addr) {
    RecompStackPopYield();
    return interp_bridge_lle_yield_unwind(s, uint32_t(s->PB) << 16 | addr);
  }

  // -------- calls
  RoutineResult jsr(uint16_t site, uint16_t target, const RoutineVariants& callee) {
    const uint16_t ret = uint16_t(site + 2);
    push8(uint8_t(ret >> 8));
    push8(uint8_t(ret));
    s->host_return_valid = 2;
    if (RecompFunc f = callee.pick(s)) return f(s);
    const uint32_t bank = uint32_t(s->PB) << 16;
    return interp_tier_run_call_frame(s, bank | target, bank | site, 2, nullptr);
  }
  RoutineResult jsl(uint16_t site, uint32_t target24, const RoutineVariants& callee) {
    const uint16_t ret = uint16_t(site + 3);
    const uint8_t pb = s->PB;
    push8(pb);
    push8(uint8_t(ret >> 8));
    push8(uint8_t(ret));
    s->host_return_valid = 3;
    s->PB = uint8_t(target24 >> 16);
    RoutineResult r;
    if (RecompFunc f = callee.pick(s)) r = f(s);
    else r = interp_tier_run_call_frame(s, target24 & 0xFFFFFF, uint32_t(pb) << 16 | site, 3, nullptr);
    s->PB = pb;
    return r;
  }
  // Leaves the routine with a result: pops its frame.
  RoutineResult leave(RoutineResult r) {
    RecompStackPop();
    return r;
  }

  // -------- tail jumps
  // A jump (JMP, BRA, a branch or falling through) into another routine's
  // code in the same bank.
  RoutineResult jump(uint16_t site, uint16_t target, const RoutineVariants& callee) {
    return tail(uint32_t(s->PB) << 16 | site, uint32_t(s->PB) << 16 | target, callee, false);
  }
  // JML into another bank.
  RoutineResult jml(uint16_t site, uint32_t target24, const RoutineVariants& callee) {
    return tail(uint32_t(s->PB) << 16 | site, target24 & 0xFFFFFF, callee, true);
  }
  // An indirect jump whose target matches none of its known targets.
  RoutineResult jump_interp(uint16_t site, uint32_t target24) {
    RecompStackPop();
    return interp_tier_dispatch_tail(s, target24 & 0xFFFFFF, uint32_t(s->PB) << 16 | site, entry_s, kind);
  }
  // A stretch of code left to the interpreter, entered at start24.
  RoutineResult balanced(uint16_t site, uint32_t start24) {
    RecompStackPop();
    return interp_tier_dispatch_balanced(s, start24 & 0xFFFFFF, uint32_t(s->PB) << 16 | site, entry_s, kind, 1);
  }

  // -------- returns
  RoutineResult rts(uint16_t site) { return ret(site, 2); }
  RoutineResult rtl(uint16_t site) { return ret(site, 3); }
  RoutineResult rti() {
    set_p(pull8());
    s->S = s->e ? uint16_t(0x0100 | ((s->S + 2) & 0xFF)) : uint16_t(s->S + 3);
    RecompStackPop();
    return 0;
  }

 private:
  RoutineResult tail(uint32_t site24, uint32_t target24, const RoutineVariants& callee, bool long_jump) {
    s->host_return_valid = kind;
    if (long_jump) s->PB = uint8_t(target24 >> 16);
    RoutineResult r;
    if (RecompFunc f = callee.pick(s)) {
      cpu_tailcall_inherit_return_context(entry_s, kind);
      r = f(s);
    } else {
      // The context is handed over as arguments; left armed, the next native
      // prologue anywhere would take it.
      r = interp_tier_dispatch_tail(s, target24, site24, entry_s, kind);
    }
    RecompStackPop();
    return r;
  }

  RoutineResult ret(uint16_t site, int n);
};

// The return ladder of RTS (n = 2) and RTL (n = 3).
inline RoutineResult Routine::ret(uint16_t site, int n) {
  const uint32_t site24 = uint32_t(s->PB) << 16 | site;
  const uint16_t f = s->S;
  const uint8_t lo = pull8();
  const uint8_t hi = pull8();
  const uint32_t bank = n == 3 ? pull8() : s->PB;
  const uint16_t s_after = s->S;
  const uint32_t r = bank << 16 | uint16_t((hi << 8 | lo) + 1);
  const uint16_t restore = uint16_t(entry_s + n);

  auto rewritten = [&] {
    RecompStackPop();
    return interp_tier_dispatch_rewritten_return(s, r, site24);
  };
  auto continue_at = [&] {
    RecompStackPop();
    return cpu_dispatch_pc_from(s, r, restore, site24);
  };
  auto has_entry_test = [&] {
    if (cpu_dispatch_has_entry(s, r)) return continue_at();
    RecompStackPop();
    return interp_tier_dispatch_popped_return(s, r, site24, restore);
  };

  if (__builtin_expect(kind == n && f == entry_s, 1)) {
    if (__builtin_expect(r == expect, 1)) {
      RecompStackPop();
      return 0;
    }
    return cpu_dispatch_has_entry(s, r) ? continue_at() : rewritten();
  }
  if (f == entry_s) return continue_at();

  // The return pops a frame other than this routine's own.
  const int skip = cpu_resolve_ancestor_skip(f);
  if (skip >= 0) {
    RecompStackPop();
    return RoutineResult(skip);
  }
  if (interp_bridge_return_targets_owner(f, s_after)) {
    RecompStackPopYield();
    return interp_bridge_lle_yield_unwind(s, r);
  }
  const bool f_below = int16_t(uint16_t(f - entry_s)) < 0;
  const bool after_below = int16_t(uint16_t(s_after - entry_s)) < 0;
  if (!f_below && interp_bridge_has_direct_paired_bounce()) return rewritten();
  if (s_after == entry_s) {
    if (interp_bridge_has_direct_paired_bounce()) return rewritten();
    return f_below ? has_entry_test() : continue_at();
  }
  if (f_below) return after_below ? has_entry_test() : rewritten();
  return continue_at();
}

// ---------------------------------------------------------------- [SECTION] entries and dispatchers

using RoutineBody = RoutineResult (*)(Routine& k, uint16_t at);

inline RoutineResult kit_enter(CpuState* s, const char* name, uint16_t entry, RoutineBody body, bool poll = false) {
  g_last_recomp_func = name;
  RecompStackPush(name);
  cpu_dbg_funcname(name);
  if (interp_bridge_lle_master_deadline_reached(s) || (poll && interp_bridge_poll_yields_to_lle())) {
    RecompStackPopYield();
    return interp_bridge_lle_yield_unwind(s, uint32_t(s->PB) << 16 | entry);
  }
  Routine k(s);
  return body(k, entry);
}

// A dispatcher saw a nonzero result: message and abort.
[[noreturn]] void kit_dispatch_leak(RoutineResult r, const char* name);

inline RoutineResult kit_dispatch(CpuState* s, const char* name, uint32_t entry24, const RoutineVariants& v,
                                  bool nmi = false) {
  uint8_t saved_hrv = 0;
  if (nmi) {
    saved_hrv = s->host_return_valid;
    s->host_return_valid = 0;
    cpu_interrupt_context_enter();
  }
  RecompFunc f = v.pick(s);
  const RoutineResult r = f ? f(s) : interp_tier_dispatch(s, entry24 & 0xFFFFFF);
  if (nmi) {
    cpu_interrupt_context_leave();
    s->host_return_valid = saved_hrv;
  }
  if (r) kit_dispatch_leak(r, name);
  return r;
}

// ---------------------------------------------------------------- [SECTION] block figures

// A block's charge as native code books it: CPU cycles at the widths in
// force, and master clocks for SlowROM (8 per code byte) and FastROM (6 per
// code byte) fetches plus 6 per internal cycle. Data accesses are not in it
// (the bus charges them); the D-low-byte penalty neither (the block header
// adds it per direct-page instruction, counted in dp_ops).
struct KitBlockCost {
  uint32_t cycles;
  uint32_t slow;
  uint32_t fast;
  uint32_t bytes;
  uint32_t dp_ops;
  bool ok;  // false when the bytes end inside an instruction
};
// From the instruction bytes of one block, starting with the given widths
// (REP/SEP inside the block change them for the instructions after).
KitBlockCost kit_block_cost(const uint8_t* code, size_t size, bool m, bool x);

// ---------------------------------------------------------------- [SECTION] macros

#define KIT_ENTRY(name, entry, body) \
  RoutineResult name(CpuState* kit_state) { return kit_enter(kit_state, #name, entry, body); }
// An entry of a routine that waits on hardware: it also yields when a
// scheduler run without native hand-off polls.
#define KIT_ENTRY_POLL(name, entry, body) \
  RoutineResult name(CpuState* kit_state) { return kit_enter(kit_state, #name, entry, body, true); }
#define KIT_DISPATCHER(name, entry24, variants) \
  RoutineResult name(CpuState* kit_state) { return kit_dispatch(kit_state, #name, entry24, variants); }
#define KIT_DISPATCHER_NMI(name, entry24, variants) \
  RoutineResult name(CpuState* kit_state) { return kit_dispatch(kit_state, #name, entry24, variants, true); }

#define KIT_RESUME(at, addr) \
  if ((at) == (addr)) goto L_##addr
#define KIT_BLOCK(addr, cycles, slow, fast)        \
  L_##addr : __attribute__((unused));              \
  if (RoutineResult kit_r_ = k.block(addr, cycles, slow, fast)) return kit_r_
#define KIT_BLOCK_DP(addr, cycles, slow, fast, dp_ops) \
  L_##addr : __attribute__((unused));                  \
  if (RoutineResult kit_r_ = k.block(addr, cycles, slow, fast, dp_ops)) return kit_r_

#define KIT_BRANCH(cond, addr) \
  do {                         \
    if (cond) {                \
      k.taken();               \
      goto L_##addr;           \
    }                          \
  } while (0)
#define KIT_BEQ(addr) KIT_BRANCH(k.s->flag_z, addr)
#define KIT_BNE(addr) KIT_BRANCH(!k.s->flag_z, addr)
#define KIT_BCS(addr) KIT_BRANCH(k.s->flag_c, addr)
#define KIT_BCC(addr) KIT_BRANCH(!k.s->flag_c, addr)
#define KIT_BMI(addr) KIT_BRANCH(k.s->flag_n, addr)
#define KIT_BPL(addr) KIT_BRANCH(!k.s->flag_n, addr)
#define KIT_BVS(addr) KIT_BRANCH(k.s->flag_v, addr)
#define KIT_BVC(addr) KIT_BRANCH(!k.s->flag_v, addr)
#define KIT_BRA(addr) goto L_##addr
#define KIT_JMP(addr) goto L_##addr

#define KIT_JSR(site, target, callee) \
  if (RoutineResult kit_r_ = k.jsr(site, target, callee)) return k.leave(kit_r_ - 1)
#define KIT_JSL(site, target24, callee) \
  if (RoutineResult kit_r_ = k.jsl(site, target24, callee)) return k.leave(kit_r_ - 1)
