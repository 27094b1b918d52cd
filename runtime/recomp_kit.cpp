// The out-of-line part of the routine kit: the dispatcher's abort (block
// figures from instruction bytes: kit_block_cost.cpp).
#include "runtime/recomp_kit.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void kit_dispatch_leak(RoutineResult r, const char* name) {
  std::fprintf(stderr, "[recomp] non-local-return SKIP_%d leaked past void alias %s\n", int(r), name);
  std::fflush(stderr);
  std::abort();
}

// A known width that the live flags contradict (a build with
// KIT_CHECK_WIDTHS): the generator priced and shaped the instruction at a
// width it does not run at.
[[noreturn]] void kit::kit_width_mismatch(char which, int known, const CpuState* s) {
  std::fprintf(stderr, "[kit] %c is %d bits where the listing says %d: %s at PB $%02X (m %d x %d e %d)\n", which,
               (which == 'm' ? s->m : s->x) ? 8 : 16, known, g_last_recomp_func ? g_last_recomp_func : "?", s->PB,
               s->m, s->x, s->e);
  std::fflush(stderr);
  std::abort();
}

// A call (or tail jump) to target24 through the dispatch table: its entry
// for the live m/x, else the interpreter there.
RoutineResult kit_call_through_table(CpuState* s, uint32_t target24) {
  // Entered by a tail jump (k.jump / k.jml), which armed its return context:
  // the table's routine takes the context in its prologue; without one the
  // interpreter goes on at the target with the context handed over, so none
  // is left armed for the next native prologue anywhere.
  if (g_bridge->tailcall_context_valid) {
    if (const RecompFunc f = kit_table_variant(s, target24)) return f(s);
    const uint16_t entry_s = g_bridge->tailcall_entry_s;
    const uint8_t kind = g_bridge->tailcall_hrv;
    g_bridge->tailcall_context_valid = 0;
    return kit_tail_interp(s, target24, target24, entry_s, kind);  // the jump's site is not known here
  }
  // The call site, for the runtime's records: the return address the caller
  // pushed is the address of its call's last byte (JSR: site + 2, JSL:
  // site + 3). The stack lives in the low 8 KB of work RAM; it is read
  // directly so that the guest's open bus stays as the call left it.
  const uint8_t kind = s->host_return_valid;
  const uint16_t sp = s->S;
  const uint16_t pushed = uint16_t(s->ram[(sp + 1) & 0x1FFF] | s->ram[(sp + 2) & 0x1FFF] << 8);
  const uint32_t site_bank = kind == 3 ? s->ram[(sp + 3) & 0x1FFF] : s->PB;
  const uint32_t site24 = site_bank << 16 | uint16_t(pushed - (kind == 3 ? 3 : 2));
  return kit_call_table(s, target24, site24, kind);
}
