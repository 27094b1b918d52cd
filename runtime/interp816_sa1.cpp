// The interpreter as the SA-1's CPU: the machine's SA-1 drives its 65816
// through this table (snes/sa1.h), which the machine set-up hands over.
#include <cstdlib>
#include <cstring>

#include "runtime/interp816.h"
#include "snes/sa1.h"

namespace {

static_assert(kSa1ReadPageShift == kInterp816PageShift, "the SA-1's read pages are the interpreter's");

// The pages a record reads in line, held beside it (`direct.pages` points
// here) for its life once the SA-1 has handed any over.
struct ReadPages {
  Interp816Page pages[kSa1ReadPages];
  uint32_t address;  // the last address read in line; nothing reads it
};

void* create(void* user, Sa1BusReadFn read, Sa1BusWriteFn write) {
  Interp816State* cpu = interp816_init(user, read, write);
  if (cpu) interp816_set_brk_hook_enabled(cpu, false);
  return cpu;
}
void destroy(void* cpu) {
  Interp816State* s = static_cast<Interp816State*>(cpu);
  if (s->direct.pages) std::free(const_cast<Interp816Page*>(s->direct.pages));
  interp816_free(s);
}
void reset(void* cpu) {
  Interp816State* s = static_cast<Interp816State*>(cpu);
  interp816_reset(s);
  interp816_set_brk_hook_enabled(s, false);
}
int step(void* cpu) { return interp816_runOpcode(static_cast<Interp816State*>(cpu)); }
int step_fetched(void* cpu, uint8_t opcode) { return interp816_runFetched(static_cast<Interp816State*>(cpu), opcode); }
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

// ROM pages read at no bus cost of their own (the SA-1 adds its waits from
// the counts), BW-RAM pages at 8 a byte, which tells them apart.
void read_pages(void* cpu, const Sa1ReadPages* in) {
  Interp816State* s = static_cast<Interp816State*>(cpu);
  auto* held = reinterpret_cast<ReadPages*>(const_cast<Interp816Page*>(s->direct.pages));
  if (!in) {
    if (held) std::memset(held->pages, 0, sizeof held->pages);
    return;
  }
  if (!held) {
    held = static_cast<ReadPages*>(std::calloc(1, sizeof(ReadPages)));
    if (!held) return;  // every read through the callback
  }
  for (uint32_t p = 0; p < kSa1ReadPages; p++) {
    const uint8_t flags = !in->base[p] ? 0 : in->bwram[p] ? kInterp816PageRead : kInterp816PageRead | kInterp816PageFast;
    held->pages[p] = Interp816Page{const_cast<uint8_t*>(in->base[p]), flags};
  }
  s->direct = Interp816Direct{};
  s->direct.pages = held->pages;
  s->direct.fast_clocks = 0;
  s->direct.accesses = in->reads;
  s->direct.clocks = in->bwram_clocks;
  s->direct.address = &held->address;
  s->direct.bus = in->bus;
}

void word_reads(void* cpu, Sa1BusRead16Fn read16) {
  Interp816State* s = static_cast<Interp816State*>(cpu);
  s->read16 = read16;
  s->fetch16 = read16;
}

constexpr Sa1CpuCore kCore = {create,  destroy,    reset,      step,         get,       set,
                              saveload, fields,    count,      read_pages,   step_fetched, word_reads};

}  // namespace

const Sa1CpuCore* interp816_sa1_cpu_core() { return &kCore; }
