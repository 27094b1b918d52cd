// The kit's primitives for what the game does through addresses it
// computes: a call whose return address the guest pushed, a jump through a
// table, a stretch of ROM or an interrupt handler left to the interpreter.
// Out of line, in a file of their own: only the programs whose routines use
// them need the bridge's runs behind them.
#include "runtime/recomp_kit.h"

RoutineResult Routine::call_pushed(uint16_t site, uint16_t target, std::initializer_list<const RoutineVariants*> known) {
  s->host_return_valid = 2;
  const uint32_t bank = uint32_t(s->PB) << 16;
  for (const RoutineVariants* v : known) {
    if (uint16_t(v->addr24) != target) continue;
    if (RecompFunc f = v->pick(s)) return f(s);
    return kit_call_interp(s, bank | target, bank | site, 2);
  }
  return cpu_dispatch_call_pc_pushed(s, bank | target, bank | site, 2, nullptr);
}

RoutineResult Routine::jump_table(uint16_t site, uint32_t target24) {
  const DispatchEntry* row = cpu_dispatch_find_row(target24 & 0xFFFFFF);
  const RecompFunc f = row ? row->variant[(s->m & 1) << 1 | (s->x & 1)] : nullptr;
  if (!f) return jump_interp(site, target24);
  const RoutineVariants only{{f, f, f, f}};
  return jml(site, target24, only);
}

void Routine::interpret_until(uint16_t start, uint16_t stop) {
  const uint32_t bank = uint32_t(s->PB) << 16;
  const uint32_t stop24 = bank | stop;
  interp_bridge_resume_task(s, bank | start, s->S, &stop24, 1);
}

RoutineResult Routine::interrupt_to_interpreter(uint32_t start24) {
  RecompStackPop();
  return interp_tier_dispatch_interrupt(s, start24 & 0xFFFFFF);
}
