// The SPC700 core: its entry points and the batch (the instruction set
// itself is snes/spc_core.h).
//
// [SECTION] Cycle table
// [SECTION] Instruction trace
// [SECTION] Entry points
// [SECTION] Snapshots
#include "snes/spc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "snes/apu.h"
#include "snes/snes_switches.h"
#include "snes/spc_core.h"

// ---------------------------------------------------------------- [SECTION] Cycle table
// Generated from snes/data/spc700_cycles.csv (a test keeps the two in step).
// Conditional branches give the count when not taken.
const uint8_t cyclesPerOpcode[256] = {
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 4, 6, 8,   // 00
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 6, 5, 2, 2, 4, 6,   // 10
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 4, 5, 4,   // 20
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 6, 5, 2, 2, 3, 8,   // 30
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 4, 6, 6,   // 40
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 4, 5, 2, 2, 4, 3,   // 50
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 4, 5, 5,   // 60
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 3, 6,   // 70
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 2, 4, 5,   // 80
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 12, 5,  // 90
    3, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 2, 4, 4,   // A0
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 3, 4,   // B0
    3, 8, 4, 5, 4, 5, 4, 7, 2, 5, 6, 4, 5, 2, 4, 9,   // C0
    2, 8, 4, 5, 5, 6, 6, 7, 4, 5, 5, 5, 2, 2, 6, 3,   // D0
    2, 8, 4, 5, 3, 4, 3, 6, 2, 4, 5, 3, 4, 3, 4, 3,   // E0
    2, 8, 4, 5, 4, 5, 5, 6, 3, 4, 5, 4, 2, 2, 4, 3,   // F0
};

uint64_t g_spc_spin_passes = 0;

// ---------------------------------------------------------------- [SECTION] Instruction trace
namespace spc_core {

namespace {
constexpr uint32_t kTraceSize = 65536;
uint16_t s_spc_trace_pc[kTraceSize];
uint8_t s_spc_trace_op[kTraceSize];
uint32_t s_spc_trace_head = 0;
uint32_t s_spc_trace_count = 0;
}  // namespace

void trace_record(uint16_t pc, uint8_t op) {
  s_spc_trace_pc[s_spc_trace_head] = pc;
  s_spc_trace_op[s_spc_trace_head] = op;
  s_spc_trace_head = (s_spc_trace_head + 1) & (kTraceSize - 1);
  if (s_spc_trace_count < kTraceSize) s_spc_trace_count++;
}

void trace_halt_report(uint16_t pc, uint8_t op) {
  fprintf(stderr, "[spc] HALT at pc=%04x opcode=%02x (%s) after %u traced insns\n", pc, op,
          op == 0xEF ? "SLEEP" : "STOP", s_spc_trace_count);
  uint32_t start = (s_spc_trace_head - s_spc_trace_count) & (kTraceSize - 1);
  for (uint32_t k = 0; k < s_spc_trace_count; k++) {
    uint32_t i = (start + k) & (kTraceSize - 1);
    fprintf(stderr, "[spc] %04x: %02x\n", s_spc_trace_pc[i], s_spc_trace_op[i]);
  }
  s_spc_trace_count = 0;
}

}  // namespace spc_core

using namespace spc_core;

// ---------------------------------------------------------------- [SECTION] Entry points
Spc* spc_init(Apu* apu) {
  Spc* spc = static_cast<Spc*>(calloc(1, sizeof(Spc)));
  if (spc) spc->apu = apu;
  return spc;
}

void spc_free(Spc* spc) { free(spc); }

void spc_reset(Spc* spc) {
  spc->a = spc->x = spc->y = spc->sp = 0;
  spc->c = spc->z = spc->v = spc->n = spc->i = spc->h = spc->p = spc->b = 0;
  spc->stopped = 0;
  spc->cycles = 0;
  uint16_t lo = apu_cpuRead(spc->apu, 0xFFFE);
  spc->pc = uint16_t(lo | apu_cpuRead(spc->apu, 0xFFFF) << 8);
}

uint8_t spc_runOpcode(Spc* spc) {
  if (spc->stopped) {
    spc->cycles = 0;
    return 1;
  }
  if (g_snes_switches.spc_trace) return Core<ApuBus, false, true>{spc, ApuBus{spc->apu}}.step();
  return Core<ApuBus>{spc, ApuBus{spc->apu}}.step();
}

namespace {

template <bool Trace>
uint32_t run_batch(Spc* spc, SpcBatch* b) {
  // The registers live in a copy no one else can see while the batch runs
  // (the bus's stores into audio RAM could otherwise alias them all).
  Spc regs = *spc;
  Apu* const apu = spc->apu;
  uint32_t at = 0, start = 0, quiet = b->quiet;
  uint64_t limit = b->limit;
  uint32_t stop = stop_point(limit, quiet);
  bool control = false;
  const BatchBus bus{{apu}, &stop, &control};
  Core<BatchBus, false, Trace> checked{&regs, bus};
  Core<BatchBus, true> direct{&regs, bus};
  for (;;) {
    // The common case: instructions back to back until a clock at which
    // something must be looked at (`stop`; a timer switch or a halt sets
    // it to 0).
    if (!regs.stopped) [[likely]] {
      do {
        start = at;
        if (!Trace && plain_code(regs.pc)) [[likely]]
          at += direct.step();
        else
          at += checked.step();
      } while (at < stop);
    } else {
      start = at;  // a stopped processor takes a clock a step
      at += 1;
      if (at < stop) continue;
    }
    if (control) [[unlikely]] {  // the timer switches written
      control = false;
      if (apu_timers_on(apu) & ~b->timers_on) break;
    }
    if (at >= limit) break;
    if (at > quiet) {  // the stretch's steps, with the sample or count in them
      quiet = Trace ? apu_pay_stretch(apu, at) : spin_pay(apu, at, regs.pc, regs.stopped);
      limit -= at;
      b->paid += at;
      b->timers_on = apu_timers_on(apu);
      at = start = 0;
      // A loop may be spinning: the next batch looks (the stretch is paid,
      // so this one ends here).
      if (!Trace && apu->spin.probe) [[unlikely]] break;
    }
    stop = stop_point(limit, quiet);
  }
  *spc = regs;
  b->last_start = start;
  return at;
}

}  // namespace

uint32_t spc_runBatch(Spc* spc, SpcBatch* b) {
  if (spc->apu->spin.probe) [[unlikely]] return spin_batch(spc, b);
  return g_snes_switches.spc_trace ? run_batch<true>(spc, b) : run_batch<false>(spc, b);
}

uint8_t spc_runOpcodeFlat(Spc* spc, uint8_t* memory) {
  if (spc->stopped) {
    spc->cycles = 0;
    return 1;
  }
  return Core<FlatBus>{spc, FlatBus{memory}}.step();
}

void spc_adcm(Spc* spc, uint16_t dst, uint16_t src) {
  Core<ApuBus> core{spc, ApuBus{spc->apu}};
  core.alu_mem(kAdc, dst, core.rd(src));
}

void spc_sbcm(Spc* spc, uint16_t dst, uint16_t src) {
  Core<ApuBus> core{spc, ApuBus{spc->apu}};
  core.alu_mem(kSbc, dst, core.rd(src));
}

uint8_t spc_get_psw(const Spc* s) { return spc_psw_of(s); }

void spc_set_psw(Spc* s, uint8_t psw) { spc_psw_into(s, psw); }

// ---------------------------------------------------------------- [SECTION] Snapshots
void spc_saveload(Spc* spc, StateStream* ss) {
  ss_u8(ss, spc->a);
  ss_u8(ss, spc->x);
  ss_u8(ss, spc->y);
  ss_u8(ss, spc->sp);
  ss_u16(ss, spc->pc);
  uint8_t* flags[] = {&spc->c, &spc->z, &spc->v, &spc->n, &spc->i, &spc->h, &spc->p, &spc->b, &spc->stopped};
  for (uint8_t* f : flags) {
    ss_u8(ss, *f);
    if (ss_loading(ss)) *f &= 1;  // flags feed arithmetic and addresses: keep them 0 or 1
  }
}
