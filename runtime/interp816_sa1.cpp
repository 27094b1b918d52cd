// The interpreter as the SA-1's CPU: the machine's SA-1 drives its 65816
// through this table (snes/sa1.h), which the machine set-up hands over.
#include <cstdlib>
#include <cstring>

#include "runtime/forced_inline.h"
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
                    s->irqWanted, s->nmiWanted, s->waiting, s->stopped, s->d};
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

// ---- loops of register instructions, run without the step around them.
// Each does what the interpreter's step does to the registers and flags,
// here on a copy of them held while the loop runs.

// Z and N are held as the value that sets them, its top bit at bit 31
// (Z: no bit set), and a mark at bit 32 once a step set them.
struct LoopRegs {
  uint16_t a, x, y;
  uint8_t c, v;
  uint64_t nz;
};
constexpr uint64_t kNzSet = uint64_t(1) << 32;

template <typename T>
inline void set_nz(LoopRegs* s, T v) {
  s->nz = kNzSet | uint64_t(uint32_t(v) << (32 - sizeof(T) * 8));
}
template <typename T>
inline void set_acc(LoopRegs* s, T v) {
  if constexpr (sizeof(T) == 1) s->a = uint16_t((s->a & 0xFF00) | v);
  else s->a = v;
}

// Binary ADC and SBC (SBC adds the operand's complement).
template <typename T>
inline void add(LoopRegs* s, T v) {
  constexpr int kSign = sizeof(T) == 2 ? 0x8000 : 0x80;
  const int a = T(s->a);
  const int r = a + v + s->c;
  s->v = (~(a ^ v) & (v ^ r) & kSign) != 0;
  s->c = r > T(~T(0));
  set_acc<T>(s, T(r));
  set_nz<T>(s, T(r));
}

template <typename T>
inline void compare_with(LoopRegs* s, T reg, T v) {
  s->c = reg >= v;
  set_nz<T>(s, T(reg - v));
}

// One step at the accumulator's width T and the index width U.
template <typename T, typename U>
RT_ALWAYS_INLINE inline void loop_step(LoopRegs* s, const Sa1LoopStep& st) {
  const T imm = T(st.operand);
  const U idx = U(st.operand);
  switch (st.op) {
    case 0x09: set_acc<T>(s, T(T(s->a) | imm)); set_nz<T>(s, T(s->a)); break;
    case 0x29: set_acc<T>(s, T(T(s->a) & imm)); set_nz<T>(s, T(s->a)); break;
    case 0x49: set_acc<T>(s, T(T(s->a) ^ imm)); set_nz<T>(s, T(s->a)); break;
    case 0x69: add<T>(s, imm); break;
    case 0xE9: add<T>(s, T(~imm)); break;
    case 0xA9: set_acc<T>(s, imm); set_nz<T>(s, imm); break;
    case 0xC9: compare_with<T>(s, T(s->a), imm); break;
    case 0xA2: s->x = idx; set_nz<U>(s, idx); break;
    case 0xA0: s->y = idx; set_nz<U>(s, idx); break;
    case 0xE0: compare_with<U>(s, U(s->x), idx); break;
    case 0xC0: compare_with<U>(s, U(s->y), idx); break;
    case 0x1A: set_acc<T>(s, T(T(s->a) + 1)); set_nz<T>(s, T(s->a)); break;
    case 0x3A: set_acc<T>(s, T(T(s->a) - 1)); set_nz<T>(s, T(s->a)); break;
    case 0xE8: s->x = U(s->x + 1); set_nz<U>(s, U(s->x)); break;
    case 0xCA: s->x = U(s->x - 1); set_nz<U>(s, U(s->x)); break;
    case 0xC8: s->y = U(s->y + 1); set_nz<U>(s, U(s->y)); break;
    case 0x88: s->y = U(s->y - 1); set_nz<U>(s, U(s->y)); break;
    case 0x0A: {
      const T v = T(s->a);
      s->c = (v >> (sizeof(T) * 8 - 1)) & 1;
      set_acc<T>(s, T(v << 1));
      set_nz<T>(s, T(s->a));
    } break;
    case 0x4A: {
      const T v = T(s->a);
      s->c = v & 1;
      set_acc<T>(s, T(v >> 1));
      set_nz<T>(s, T(s->a));
    } break;
    case 0x2A: {
      const T v = T(s->a);
      const uint8_t c = (v >> (sizeof(T) * 8 - 1)) & 1;
      set_acc<T>(s, T((v << 1) | s->c));
      s->c = c;
      set_nz<T>(s, T(s->a));
    } break;
    case 0x6A: {
      const T v = T(s->a);
      const uint8_t c = v & 1;
      set_acc<T>(s, T((v >> 1) | (T(s->c) << (sizeof(T) * 8 - 1))));
      s->c = c;
      set_nz<T>(s, T(s->a));
    } break;
    case 0x18: s->c = 0; break;
    case 0x38: s->c = 1; break;
    case 0xB8: s->v = 0; break;
    case 0xAA: s->x = U(s->a); set_nz<U>(s, U(s->x)); break;
    case 0xA8: s->y = U(s->a); set_nz<U>(s, U(s->y)); break;
    case 0x9B: s->y = U(s->x); set_nz<U>(s, U(s->y)); break;
    case 0xBB: s->x = U(s->y); set_nz<U>(s, U(s->x)); break;
    case 0x8A: set_acc<T>(s, T(s->x)); set_nz<T>(s, T(s->x)); break;
    case 0x98: set_acc<T>(s, T(s->y)); set_nz<T>(s, T(s->y)); break;
    case 0xEB:
      s->a = uint16_t((s->a >> 8) | (s->a << 8));
      set_nz<uint8_t>(s, uint8_t(s->a));
      break;
    default: break;  // NOP and the jump back: nothing but PC
  }
}

// The opcodes a loop may hold: the register instructions above, then the
// jump back.
constexpr bool register_op(uint8_t op) {
  switch (op) {
    case 0x09: case 0x29: case 0x49: case 0x69: case 0xE9: case 0xA9: case 0xC9:
    case 0xA2: case 0xA0: case 0xE0: case 0xC0: case 0x1A: case 0x3A: case 0xE8: case 0xCA:
    case 0xC8: case 0x88: case 0x0A: case 0x4A: case 0x2A: case 0x6A: case 0x18: case 0x38:
    case 0xB8: case 0xAA: case 0xA8: case 0x9B: case 0xBB: case 0x8A: case 0x98: case 0xEB:
    case 0xEA:
      return true;
    default:
      return false;
  }
}
constexpr bool jump_op(uint8_t op) { return op == 0x4C || op == 0x80 || op == 0x82; }

// The steps while the clock stands short of the target, and while fewer
// than `most` ran where the limit can bind (LIMIT).
template <typename T, typename U, bool LIMIT>
void run_steps(Interp816State* s, const Sa1LoopStep* steps, uint32_t length, Sa1LoopRun* run) {
  LoopRegs r{s->a, s->x, s->y, s->c, s->v, 0};
  const Sa1LoopStep* const end = steps + length;
  const Sa1LoopStep* p = steps + run->first;
  uint64_t clock = run->clock, n = 0;
  const uint64_t target = run->target, most = run->most;
  do {
    loop_step<T, U>(&r, *p);
    clock += p->clocks;
    n++;
    if (++p == end) p = steps;
  } while (clock < target && (!LIMIT || n < most));
  s->a = r.a;
  s->x = r.x;
  s->y = r.y;
  s->c = r.c;
  s->v = r.v;
  if (r.nz & kNzSet) {
    s->z = uint32_t(r.nz) == 0;
    s->n = uint8_t(uint32_t(r.nz) >> 31);
  }
  run->clock = clock;
  run->steps = n;
  run->next = uint32_t(p - steps);
  const Sa1LoopStep* last = p == steps ? end - 1 : p - 1;
  s->pc = p->pc;
  s->cyclesUsed = last->cycles;
  g_interp816_cur_pc = uint32_t(s->pb) << 16 | last->pc;
}

template <typename T, typename U>
void run_steps(Interp816State* s, const Sa1LoopStep* steps, uint32_t length, Sa1LoopRun* run) {
  // Every step takes two clocks at least: the limit binds only where that
  // many steps would still stand short of the target.
  if ((run->target - run->clock + 1) / 2 <= run->most) run_steps<T, U, false>(s, steps, length, run);
  else run_steps<T, U, true>(s, steps, length, run);
}

bool run_loop(void* cpu, const Sa1LoopStep* steps, uint32_t length, Sa1LoopRun* run, uint8_t flags) {
  Interp816State* s = static_cast<Interp816State*>(cpu);
  if (length < 2 || run->first >= length || uint8_t(s->mf << 3 | s->xf << 2 | s->e << 1 | s->d) != flags) return false;
  if (!run->most || run->clock >= run->target) {
    // The loop looked at once: its steps, under the flags that stand.
    if (!jump_op(steps[length - 1].op)) return false;
    for (uint32_t i = 0; i + 1 < length; i++) {
      const uint8_t op = steps[i].op;
      if (!register_op(op) || (s->d && (op == 0x69 || op == 0xE9))) return false;
    }
    return true;
  }
  if (s->mf) {
    if (s->xf) run_steps<uint8_t, uint8_t>(s, steps, length, run);
    else run_steps<uint8_t, uint16_t>(s, steps, length, run);
  } else {
    if (s->xf) run_steps<uint16_t, uint8_t>(s, steps, length, run);
    else run_steps<uint16_t, uint16_t>(s, steps, length, run);
  }
  return true;
}

constexpr Sa1CpuCore kCore = {create,  destroy,    reset,      step,         get,       set,
                              saveload, fields,    count,      read_pages,   step_fetched, word_reads,
                              run_loop};

}  // namespace

const Sa1CpuCore* interp816_sa1_cpu_core() { return &kCore; }
