// The interpreter run core and fallbacks, stand-in form (see
// game_interp_double.h). Never link this library with the real bridge run
// core.
//
// Index:
//   [SECTION] bus callbacks and register sync
//   [SECTION] the run
//   [SECTION] interpreter fallbacks
#include "tests/support/game_interp_double.h"

#include <cstdio>

#include "runtime/common_cpu_infra.h"
#include "runtime/interp816.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"

namespace game_interp {

namespace {

std::vector<FallbackCall> s_calls;
int s_troubled;

// ---------------------------------------------------------------- [SECTION] bus callbacks and register sync

struct Bus {
  CpuState* cpu;
  int accesses;    // bus accesses of the current step
  int opcode;      // the step's first byte read, -1 before it
};

// The first read of a step is the opcode fetch, because run sets opcode back to -1 before each
// step; later reads leave it alone. The access count lets run work out the step's internal cycles.
uint8_t bus_read(void* user, uint32_t addr) {
  Bus* b = static_cast<Bus*>(user);
  b->accesses++;
  const uint8_t v = cpu_read8_paced(b->cpu, uint8_t(addr >> 16), uint16_t(addr));
  if (b->opcode < 0) b->opcode = v;
  return v;
}

void bus_write(void* user, uint32_t addr, uint8_t value) {
  Bus* b = static_cast<Bus*>(user);
  b->accesses++;
  cpu_write8_paced(b->cpu, uint8_t(addr >> 16), uint16_t(addr), value);
}

// The flags come from the packed P, not from mirrors such as flag_n or m, so P must be current
// here. The address is passed separately: only its bank has a place in CpuState.
void to_interp(const CpuState* c, Interp816State* st, uint32_t pc24) {
  st->e = c->e;
  st->a = c->A;
  st->x = c->X;
  st->y = c->Y;
  st->sp = c->S;
  st->dp = c->D;
  st->db = c->DB;
  st->pb = uint8_t(pc24 >> 16);
  st->pc = uint16_t(pc24);
  interp816_setFlags(st, c->P);
}

// The mirrors are rebuilt last because they derive from the P just stored. The 16-bit PC is not
// copied back, so a caller that needs it must keep pc24.
void from_interp(const Interp816State* st, CpuState* c) {
  c->A = st->a;
  c->X = st->x;
  c->Y = st->y;
  c->S = st->sp;
  c->D = st->dp;
  c->DB = st->db;
  c->PB = st->pb;
  c->e = st->e;
  c->P = interp816_getFlags(st);
  cpu_p_to_mirrors(c);
}

// RTS, RTL and RTI.
bool is_return(int opcode) { return opcode == 0x60 || opcode == 0x6B || opcode == 0x40; }

// A deadline of 0 means none; a clock equal to the deadline already counts as passed.
bool deadline_passed(const CpuState* c) {
  return s_lle_sched_depth > 0 && s_interp_bounce_owner_depth > 0 && s_lle_master_deadline &&
         c->master_cycles >= s_lle_master_deadline;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the run

RunOutcome run(CpuState* cpu, uint32_t pc24, const RunOptions& o) {
  Bus bus{cpu, 0, -1};
  Interp816State* st = interp816_init(&bus, bus_read, bus_write);
  // This exit comes before the bridge depth is raised, so there is nothing to undo, and
  // troubled_runs does not count it.
  if (!st) return RunOutcome{RunEnd::Lost, 0};
  st->brkReport = 0;
  to_interp(cpu, st, pc24);
  const uint16_t start_s = cpu->S;
  const uint32_t start_pc = pc24 & 0xFFFFFF;
  // Each exit below must lower this again. The hand-off also passes the raised value on as its
  // depth.
  s_interp_bridge_depth++;

  RunOutcome out{RunEnd::RanAway, 0};
  for (uint64_t step = 0;; step++) {
    pc24 = uint32_t(st->pb) << 16 | st->pc;
    // Tested before the cap, the deadline and the hand-off, so the stop address wins over all
    // three. The default kNoStop can never match, as pc24 has 24 bits.
    if (pc24 == o.stop_pc) {
      out = RunOutcome{RunEnd::Stopped, 0};
      break;
    }
    if (step >= o.step_cap) {
      std::fprintf(stderr, "[game-interp] run from $%06X ran away at $%06X\n", start_pc, pc24);
      s_troubled++;
      break;
    }
    if (deadline_passed(cpu)) {
      from_interp(st, cpu);
      s_lle_next_unwind_is_deadline = 1;
      out = RunOutcome{RunEnd::Yielded, interp_bridge_lle_yield_unwind(cpu, pc24)};
      break;
    }
    // The starting instruction is always interpreted, even if it has a table entry. When the guest
    // comes back to that address on a later step, it can be handed over.
    if (o.handoff && !(step == 0 && pc24 == start_pc)) {
      // The lookup reads the live m and x from cpu, so these two go over first; the other
      // registers follow only on a hit.
      cpu->m = st->mf;
      cpu->x = st->xf;
      if (cpu_dispatch_has_entry(cpu, pc24)) {
        from_interp(st, cpu);
        // Saved and put back so that a run nested inside another hand-off leaves the outer depth
        // as it was. The miss flag is cleared so that, once set, it belongs to this dispatch.
        const int32_t saved_depth = g_dispatch_handoff_depth;
        g_dispatch_handoff_depth = s_interp_bridge_depth;
        g_dispatch_handoff_missed = 0;
        const RoutineResult r = cpu_dispatch_pc_from(cpu, pc24, cpu->S, pc24);
        g_dispatch_handoff_depth = saved_depth;
        // Native code has left the newest registers in cpu, and st is stale. Breaking out would
        // let from_interp overwrite them, so this path and the next one clean up and return
        // directly.
        if (r) {
          out = RunOutcome{s_lle_unwind_active ? RunEnd::Yielded : RunEnd::Passed, r};
          interp816_free(st);
          s_interp_bridge_depth--;
          return out;
        }
        if (!g_dispatch_handoff_missed) {
          std::fprintf(stderr, "[game-interp] native code entered at $%06X left no continuation\n", pc24);
          s_troubled++;
          out = RunOutcome{RunEnd::Lost, 0};
          interp816_free(st);
          s_interp_bridge_depth--;
          return out;
        }
        to_interp(cpu, st, g_dispatch_handoff_miss_pc24);
        // Native code executed the return, so there is no opcode to test and S alone decides. From
        // a start at $01F0, S = $01F2 gives 2 and ends the run.
        if (o.stop_on_return && int16_t(uint16_t(cpu->S - start_s)) > 0) {
          out = RunOutcome{RunEnd::Returned, 0};
          break;
        }
        // The new address goes through the stop, cap, deadline and hand-off tests again before
        // anything executes there.
        continue;
      }
    }
    bus.accesses = 0;
    bus.opcode = -1;
    g_interp_wlog_pc24 = pc24;
    const int cycles = interp816_runOpcode(st);
    g_interp_wlog_pc24 = 0;
    cpu->cycles += uint64_t(cycles);
    // Bus accesses have already paid their clocks in the paced calls. A step of 4 cycles with 3
    // accesses adds 6 here.
    if (cycles > bus.accesses) cpu->master_cycles += 6 * uint64_t(cycles - bus.accesses);
    // The signed 16-bit difference survives a wrap of S: $0001 against a start of $FFFF is 2. The
    // return of an inner call only brings S back to the start, giving 0, and the opcode test keeps
    // a plain pull from ending the run.
    if (o.stop_on_return && is_return(bus.opcode) && int16_t(uint16_t(st->sp - start_s)) > 0) {
      out = RunOutcome{RunEnd::Returned, 0};
      break;
    }
  }
  from_interp(st, cpu);
  interp816_free(st);
  s_interp_bridge_depth--;
  return out;
}

std::vector<FallbackCall>& fallback_calls() { return s_calls; }
int troubled_runs() { return s_troubled; }

void reset() {
  s_calls.clear();
  s_troubled = 0;
}

}  // namespace game_interp

// ---------------------------------------------------------------- [SECTION] interpreter fallbacks

using game_interp::RunEnd;
using game_interp::RunOptions;

namespace {

// A fallback's run until the routine it started returns; its result as a
// routine's.
RoutineResult fallback(const char* tier, CpuState* cpu, uint32_t target24, uint32_t site24) {
  // Logged before the run, so a fallback reached from inside it comes later in the list.
  game_interp::fallback_calls().push_back({tier, target24 & 0xFFFFFF, site24 & 0xFFFFFF});
  const game_interp::RunOutcome o = game_interp::run(cpu, target24 & 0xFFFFFF, RunOptions{});
  switch (o.end) {
    case RunEnd::Yielded: return kRecompYieldUnwind;
    case RunEnd::Passed: return o.result;
    // Stopped, Returned, Lost and RanAway all look like a normal return to the caller; a test has
    // to ask troubled_runs about the bad ends.
    default: return 0;
  }
}

}  // namespace

RoutineResult interp_tier_dispatch(CpuState* cpu, uint32_t pc24) { return fallback("dispatch", cpu, pc24, pc24); }

RoutineResult interp_tier_run_call_frame(CpuState* cpu, uint32_t target24, uint32_t site24, uint8_t, uint32_t*) {
  return fallback("run_call_frame", cpu, target24, site24);
}

RoutineResult interp_tier_run_call(CpuState* cpu, uint32_t target24, uint32_t site24) {
  return fallback("run_call", cpu, target24, site24);
}

// The entry S and frame size are ignored: the run judges its return against S as it is now.
RoutineResult interp_tier_dispatch_tail(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t, uint8_t) {
  return fallback("tail", cpu, target24, site24);
}

RoutineResult interp_tier_dispatch_balanced(CpuState* cpu, uint32_t start24, uint32_t site24, uint16_t, uint8_t, int) {
  return fallback("balanced", cpu, start24, site24);
}

RoutineResult interp_tier_dispatch_rewritten_return(CpuState* cpu, uint32_t target24, uint32_t site24) {
  return fallback("rewritten_return", cpu, target24, site24);
}

RoutineResult interp_tier_dispatch_popped_return(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t) {
  return fallback("popped_return", cpu, target24, site24);
}
