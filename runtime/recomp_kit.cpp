// The out-of-line parts of the routine kit: what it takes from the bridge
// and the dispatch table, the return ladder's uncommon cases, and the
// dispatcher's abort (block figures: kit_block_cost.cpp).
//
// Index:
//   [SECTION] the bridge behind the kit
//   [SECTION] the return ladder
#include "runtime/recomp_kit.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void kit_dispatch_leak(RoutineResult r, const char* name) {
  std::fprintf(stderr, "[recomp] non-local-return SKIP_%d leaked past void alias %s\n", int(r), name);
  std::fflush(stderr);
  std::abort();
}

// ---------------------------------------------------------------- [SECTION] the bridge behind the kit

RoutineResult kit_yield_at(CpuState* s, uint32_t resume24) {
  RecompStackPopYield();
  return interp_bridge_lle_yield_unwind(s, resume24);
}
bool kit_poll_yields() { return interp_bridge_poll_yields_to_lle(); }
bool kit_deadline_reached_diag(CpuState* s) { return interp_bridge_deadline_reached_diag(s); }
RoutineResult kit_call_interp(CpuState* s, uint32_t target24, uint32_t site24, uint8_t kind) {
  return interp_tier_run_call_frame(s, target24, site24, kind, nullptr);
}
RoutineResult kit_tail_interp(CpuState* s, uint32_t target24, uint32_t site24, uint16_t entry_s, uint8_t kind) {
  return interp_tier_dispatch_tail(s, target24, site24, entry_s, kind);
}
RoutineResult kit_balanced_interp(CpuState* s, uint32_t start24, uint32_t site24, uint16_t entry_s, uint8_t kind) {
  return interp_tier_dispatch_balanced(s, start24, site24, entry_s, kind, 1);
}
RoutineResult kit_dispatch_interp(CpuState* s, uint32_t entry24) { return interp_tier_dispatch(s, entry24); }

// ---------------------------------------------------------------- [SECTION] the return ladder

// Every return but the common one (this routine's own frame, back to where
// it was called from): a rewritten return address, a return that pops
// another frame, a return into the run that owns the native chain.
RoutineResult Routine::ret_slow(uint16_t site, int n, uint16_t f, uint32_t r) {
  const uint32_t site24 = uint32_t(s->PB) << 16 | site;
  const uint16_t s_after = s->S;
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

  if (kind == n && f == entry_s) {
    if (r == expect) {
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
