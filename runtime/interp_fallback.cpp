// The interpreter fallbacks: where native code meets code it cannot run
// itself, it calls one of these; each runs the interpreter from the right
// address with the right exit S and turns the run's result into a
// RoutineResult for its native caller.
//
// Index:
//   [SECTION] shared steps
//   [SECTION] dispatch, interrupts and calls
//   [SECTION] returns
//   [SECTION] tail jumps and stretches
#include <cstdlib>

#include "base/tier2_capture.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/runtime_switches.h"

// ---------------------------------------------------------------- [SECTION] shared steps

namespace {

constexpr uint32_t kDefaultWlogScopeTarget = 0xBB8CB5;

// Coverage kinds and outcomes (base/tier2_capture.h).
constexpr int kKindIndirectDispatch = 0;
constexpr int kKindBankMiss = 2;
constexpr int kOutcomeBailed = 0;
constexpr int kOutcomeCompleted = 1;
constexpr int kOutcomeYielded = 3;

inline int flags_of(const CpuState* cpu) { return (cpu->e & 1) << 2 | (cpu->m & 1) << 1 | (cpu->x & 1); }

// Every fallback: counted, its addresses masked, the site reported.
inline void enter(const CpuState* cpu, uint32_t site24, uint32_t target24, int kind) {
  g_bridge->tier_hits++;
  tier2_discover(site24, target24, flags_of(cpu), kind, -1);
}

inline void record(const CpuState* cpu, uint32_t site24, uint32_t target24, int kind, uint32_t r) {
  const int outcome = g_bridge->lle_unwind_active || g_bridge->lle_wai_yield ? kOutcomeYielded
                      : r                                                    ? kOutcomeCompleted
                                                                             : kOutcomeBailed;
  tier2_record(site24, target24, flags_of(cpu), kind, outcome);
}

inline bool handoff_active_here() {
  return g_bridge->dispatch_handoff_depth != 0 && g_bridge->dispatch_handoff_depth == g_bridge->interp_bridge_depth;
}

// A skip after a return that left S elsewhere: the frames it passed, or 1.
inline RoutineResult post_return_skip(uint16_t s) {
  const int k = cpu_resolve_post_return_skip(s);
  return k > 0 ? RoutineResult(k) : 1;
}

// VELKOR_WLOG_INTERP_TARGET (hexadecimal, read once): a run that starts
// there is bracketed by a write-log scope.
uint32_t wlog_scope_target() {
  static bool s_read;
  static uint32_t s_target = kDefaultWlogScopeTarget;
  if (!s_read) {
    s_read = true;
    if (const char* v = runtime_switch(RuntimeSwitch::kWlogInterpTarget); v && *v)
      s_target = uint32_t(std::strtoul(v, nullptr, 16)) & 0xFFFFFF;
  }
  return s_target;
}

uint32_t run_scoped(CpuState* cpu, uint32_t start24, uint16_t exit_s, uint32_t* out_first, uint32_t* out_exit) {
  const bool scoped = start24 == wlog_scope_target();
  if (scoped) wlog_scope_enter("interp:scoped_target");
  const uint32_t r = interp_bridge_run_plain(cpu, start24, exit_s, out_first, out_exit, 0);
  if (scoped) wlog_scope_exit();
  return r;
}

// The tail and balanced fallbacks' mapping of the run's result.
RoutineResult map_balanced(CpuState* cpu, uint32_t r, uint32_t abandon_site, uint16_t entry_s, uint8_t hrv,
                           uint32_t exit_pc) {
  if (g_bridge->lle_unwind_active) return kRecompYieldUnwind;
  if (r >= 2) return r - 2;
  if (r == 0) return cpu_unresolved_abandon_balanced(cpu, abandon_site, entry_s, hrv);
  if ((hrv & 0xFF) == 0 && exit_pc != 0 && handoff_active_here()) {
    // The run returned into code the hand-off's owner continues.
    g_bridge->dispatch_handoff_missed = 1;
    g_bridge->dispatch_handoff_miss_pc24 = exit_pc & 0xFFFFFF;
    return 0;
  }
  if (uint16_t(entry_s + hrv) != cpu->S) {
    const int k = cpu_resolve_post_return_skip(cpu->S);
    if (k > 0) return RoutineResult(k);
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] dispatch, interrupts and calls

RoutineResult interp_tier_dispatch(CpuState* cpu, uint32_t pc24) {
  pc24 &= 0xFFFFFF;
  enter(cpu, pc24, pc24, kKindIndirectDispatch);
  const uint32_t r = interp_bridge_run_plain(cpu, pc24, cpu->S, nullptr, nullptr, 0);
  record(cpu, pc24, pc24, kKindIndirectDispatch, r);
  if (g_bridge->lle_unwind_active) return kRecompYieldUnwind;
  return r >= 2 ? r - 2 : 0;
}

RoutineResult interp_tier_dispatch_interrupt(CpuState* cpu, uint32_t pc24) {
  pc24 &= 0xFFFFFF;
  enter(cpu, pc24, pc24, kKindIndirectDispatch);
  cpu_interrupt_context_enter();
  const uint32_t r = interp_bridge_run_plain(cpu, pc24, cpu->S, nullptr, nullptr, 1);
  cpu_interrupt_context_leave();
  record(cpu, pc24, pc24, kKindIndirectDispatch, r);
  if (r >= 2) return r - 2;
  return g_bridge->lle_unwind_active ? kRecompYieldUnwind : 0;
}

RoutineResult interp_tier_run_call_frame(CpuState* cpu, uint32_t target24, uint32_t site24, uint8_t frame_size,
                                         uint32_t* out_exit) {
  target24 &= 0xFFFFFF;
  site24 &= 0xFFFFFF;
  enter(cpu, site24, target24, kKindIndirectDispatch);
  const uint16_t s0 = cpu->S;
  const uint32_t r = interp_bridge_run_plain(cpu, target24, s0, nullptr, out_exit, 0);
  record(cpu, site24, target24, kKindIndirectDispatch, r);
  if (g_bridge->lle_unwind_active) return kRecompYieldUnwind;
  if (r >= 2) return r - 2;
  const uint16_t returned = uint16_t(s0 + frame_size);
  if (r == 1) return cpu->S == returned ? 0 : post_return_skip(cpu->S);
  // Abandoned at the step cap, where the guest goes on next. Inside a bounce
  // the owning run goes on there, on the stack as the callee left it (its
  // return address and what it pushed), as a run of the caller's own bytes
  // would: the native callers unwind to it. Without an owner nothing goes on
  // there: as if the callee had returned.
  if (g_bridge->interp_bounce_owner_depth > 0) return interp_bridge_lle_yield_unwind(cpu, interp_bridge_lle_resume_pc());
  cpu->S = returned;
  return 0;
}

RoutineResult interp_tier_run_call(CpuState* cpu, uint32_t target24, uint32_t site24) {
  return interp_tier_run_call_frame(cpu, target24, site24, 2, nullptr);
}

// ---------------------------------------------------------------- [SECTION] returns

RoutineResult interp_tier_dispatch_popped_return(CpuState* cpu, uint32_t target24, uint32_t site24,
                                                 uint16_t s_after) {
  target24 &= 0xFFFFFF;
  site24 &= 0xFFFFFF;
  enter(cpu, site24, target24, kKindIndirectDispatch);
  if (handoff_active_here()) {
    // The run that handed the guest to native code continues there itself.
    cpu->PB = uint8_t(target24 >> 16);
    cpu->host_return_valid = 0;
    g_bridge->dispatch_handoff_missed = 1;
    g_bridge->dispatch_handoff_miss_pc24 = target24;
    return 0;
  }
  const uint32_t r = interp_bridge_run_plain(cpu, target24, cpu->S, nullptr, nullptr, 0);
  record(cpu, site24, target24, kKindIndirectDispatch, r);
  if (g_bridge->lle_unwind_active) return kRecompYieldUnwind;
  if (r >= 2) return r - 2;
  if (r == 0) cpu->S = s_after;
  return 0;
}

RoutineResult interp_tier_dispatch_rewritten_return(CpuState* cpu, uint32_t target24, uint32_t site24) {
  target24 &= 0xFFFFFF;
  site24 &= 0xFFFFFF;
  enter(cpu, site24, target24, kKindIndirectDispatch);
  if (g_bridge->interp_bounce_owner_depth > 0) {
    // Inside a bounce whose frames all stand on the bounce's entry S, the
    // return belongs to the owning run: hand it back.
    const int32_t base = g_bridge->interp_bounce_recomp_base;
    const bool hand_back =
        base < 0 || (interp_bridge_has_direct_paired_bounce() &&
                     (base < 1 || !g_bridge->interp_owner_exit_valid || g_bridge->interp_owner_is_scheduler ||
                      int16_t(uint16_t(cpu->S - g_bridge->interp_owner_exit_s)) <= 0));
    if (hand_back) return interp_bridge_lle_yield_unwind(cpu, target24);
  }
  const uint16_t s0 = cpu->S;
  const uint32_t r = interp_bridge_run_plain(cpu, target24, s0, nullptr, nullptr, 0);
  record(cpu, site24, target24, kKindIndirectDispatch, r);
  if (g_bridge->lle_unwind_active) return kRecompYieldUnwind;
  if (r >= 2) return r - 2;
  if (r == 1) return post_return_skip(cpu->S);
  cpu->S = s0;
  return 0;
}

// ---------------------------------------------------------------- [SECTION] tail jumps and stretches

RoutineResult interp_tier_dispatch_tail(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t entry_s,
                                        uint8_t hrv) {
  target24 &= 0xFFFFFF;
  site24 &= 0xFFFFFF;
  if (cpu_interrupt_context_active()) return interp_tier_dispatch_interrupt(cpu, target24);
  enter(cpu, site24, target24, kKindIndirectDispatch);
  // Inside a bounce the owning run goes on at the target itself.
  if (g_bridge->interp_bounce_owner_depth > 0) return interp_bridge_lle_yield_unwind(cpu, target24);
  uint32_t first = target24, exit_pc = 0;
  const uint32_t r = run_scoped(cpu, target24, entry_s, &first, &exit_pc);
  record(cpu, site24, target24, kKindIndirectDispatch, r);
  return map_balanced(cpu, r, site24, entry_s, hrv, exit_pc);
}

RoutineResult interp_tier_dispatch_balanced(CpuState* cpu, uint32_t start24, uint32_t site24, uint16_t entry_s,
                                            uint8_t hrv, int kind) {
  start24 &= 0xFFFFFF;
  site24 &= 0xFFFFFF;
  g_bridge->tier_hits++;
  if (kind == 0) tier2_discover(site24, start24, flags_of(cpu), kKindIndirectDispatch, -1);
  const uint32_t abandon_site = kind == 0 ? site24 : start24;
  uint32_t first = start24, exit_pc = 0;
  const uint32_t r = run_scoped(cpu, start24, entry_s, &first, &exit_pc);
  if (kind == 0) record(cpu, site24, start24, kKindIndirectDispatch, r);
  else record(cpu, site24, first, kind, r);
  return map_balanced(cpu, r, abandon_site, entry_s, hrv, exit_pc);
}

RoutineResult interp_tier_dispatch_tail_ex(CpuState* cpu, uint32_t start24, uint32_t site24, uint16_t entry_s,
                                           uint8_t hrv, int kind) {
  start24 &= 0xFFFFFF;
  if (cpu_interrupt_context_active()) return interp_tier_dispatch_interrupt(cpu, start24);
  if (g_bridge->interp_bounce_owner_depth > 0) {
    g_bridge->tier_hits++;
    return interp_bridge_lle_yield_unwind(cpu, start24);
  }
  return interp_tier_dispatch_balanced(cpu, start24, site24, entry_s, hrv, kind);
}

RoutineResult interp_tier_dispatch_bank_miss(CpuState* cpu, uint32_t site24, uint16_t entry_s, uint8_t hrv) {
  site24 &= 0xFFFFFF;
  enter(cpu, site24, site24, kKindBankMiss);
  const uint32_t r = interp_bridge_run_plain(cpu, site24, entry_s, nullptr, nullptr, 0);
  record(cpu, site24, site24, kKindBankMiss, r);
  if (g_bridge->lle_unwind_active) return kRecompYieldUnwind;
  if (r >= 2) return r - 2;
  if (r == 1) return 0;
  return cpu_unresolved_abandon_balanced(cpu, site24, entry_s, hrv);
}
