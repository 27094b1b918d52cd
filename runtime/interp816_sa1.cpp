// The interpreter as the SA-1's CPU: the machine's SA-1 drives its 65816
// through this table (snes/sa1.h), which the machine set-up hands over.
#include "runtime/interp816.h"
#include "snes/sa1.h"

namespace {

void* create(void* user, Sa1BusReadFn read, Sa1BusWriteFn write) {
  Interp816State* cpu = interp816_init(user, read, write);
  if (cpu) interp816_set_brk_hook_enabled(cpu, false);
  return cpu;
}
void destroy(void* cpu) { interp816_free(static_cast<Interp816State*>(cpu)); }
void reset(void* cpu) {
  Interp816State* s = static_cast<Interp816State*>(cpu);
  interp816_reset(s);
  interp816_set_brk_hook_enabled(s, false);
}
int step(void* cpu) { return interp816_runOpcode(static_cast<Interp816State*>(cpu)); }
void get(const void* cpu, Sa1CpuRegs* out) {
  const Interp816State* s = static_cast<const Interp816State*>(cpu);
  *out = Sa1CpuRegs{s->pc, s->x, s->pb, s->db, s->i, s->mf, s->xf, s->e,
                    s->irqWanted, s->nmiWanted, s->waiting, s->stopped};
}
void set(void* cpu, const Sa1CpuRegs* in) {
  Interp816State* s = static_cast<Interp816State*>(cpu);
  s->pc = in->pc;
  s->pb = in->pb;
  s->db = in->db;
  s->irqWanted = in->irq_wanted;
  s->nmiWanted = in->nmi_wanted;
  s->waiting = in->waiting;
  s->stopped = in->stopped;
}
void saveload(void* cpu, StateStream* ss) { interp816_saveload(static_cast<Interp816State*>(cpu), ss); }
void fields(void* cpu, Sa1CpuFields* out) {
  Interp816State* s = static_cast<Interp816State*>(cpu);
  *out = Sa1CpuFields{&s->pc, &s->pb, &s->i, &s->irqWanted, &s->nmiWanted, &s->waiting, &s->stopped};
}

void count(void*, uint32_t pc24, uint64_t steps, uint64_t cycles) {
  interp816_count_page(pc24, steps, cycles);
  g_interp816_cur_pc = pc24;
}

constexpr Sa1CpuCore kCore = {create, destroy, reset, step, get, set, saveload, fields, count};

}  // namespace

const Sa1CpuCore* interp816_sa1_cpu_core() { return &kCore; }
