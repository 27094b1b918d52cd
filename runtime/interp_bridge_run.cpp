// The interpreter bridge's runs: the run core that steps the interpreter on
// behalf of the bridge, and the entry points that start every run.
//
// Index:
//   [SECTION] switches and once-per-process reports
//   [SECTION] scope names
//   [SECTION] run ends
//   [SECTION] diagnostics
//   [SECTION] native hand-off
//   [SECTION] executing one instruction
//   [SECTION] the run core
//   [SECTION] entry points
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/host_services.h"
#include "base/ppu_dma_trace.h"
#include "base/tier2_capture.h"
#include "runtime/bridge_state.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/game_info.h"
#include "runtime/interp816_plain.h"
#include "runtime/interp_bridge.h"
#include "runtime/interp_spin.h"
#include "runtime/opcode_table.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/run_state.h"
#include "runtime/runtime_switches.h"
#include "runtime/snes_setup.h"
#include "snes/cart.h"
#include "snes/snes.h"

using namespace runtime_run;

// ---------------------------------------------------------------- [SECTION] switches and once-per-process reports

namespace {

constexpr int64_t kDefaultStepCap = 2000000;
constexpr int64_t kMinStepCap = 1000;
constexpr uint32_t kNoAddress = 0xFFFFFFFFu;

struct RunSwitches {
  bool read;
  int64_t step_cap;
  bool bounce_env;  // VELKOR_LLE_BOUNCE: false when its value starts with "0"
};

struct Reports {
  int step_cap_lines;    // "[interp_cap]" blocks, first 32
  uint32_t last_diag_pc;  // the "[diag]" line is printed once per address in a row
  int nlr_lines;         // "[interp_bridge] yield-mode NLR exit", first 8
  int low_exec_lines;
  int cop_lines;
  int c2_lines;
  // Interpreted instructions under coverage capture, for its periodic work.
  uint32_t captured;
};

// ---- idle loops (the record; the steps are in the run core's section)

// The longest idle loop kept, the loops kept and the slots of their index.
constexpr int kIdleLoopSteps = 8;
constexpr int kIdleLoops = 16;
constexpr int kIdleIndex = 256;
constexpr uint8_t kIdleNoLoop = 0xFF;
// The runs a start that found no loop leaves alone before it looks again.
constexpr uint8_t kIdleRetry = 32;

// One step of an idle loop as a run made it: the registers before it, its
// bytes, and all it left (the bus detail's address, the open bus, the
// instruction's bus accesses and their clocks, its cycles and master
// clocks).
struct IdleStep {
  uint64_t regs[3];  // the record's bytes from `a` to `e` (`interp_spin_words`)
  uint32_t pc;
  uint8_t op, bytes, page_flags, cycles;
  // Its bytes are read through the bus (an SA-1 board's own memories),
  // whose reads are made again as they were; else from the page table in
  // line, whose reads leave the bus detail's address, the open bus and the
  // bus time noted below.
  bool bus_step;
  uint8_t code[3];  // the bytes after the opcode
  uint8_t bus;
  uint32_t bus_address;
  uint32_t bus_cycles;
  uint64_t bus_master;
  uint64_t clocks;
};

struct IdleLoop {
  int steps;  // 0: a free slot
  uint8_t memsel;
  IdleStep step[kIdleLoopSteps];
  // By the loop step a run starts at: the step at which such a run (the
  // quiescence ring empty at its start) ends quiescent; 0 while unknown.
  int64_t quiet_at[kIdleLoopSteps];
};

struct IdleIndexEntry {
  uint32_t pc;
  uint8_t loop;   // kIdleNoLoop: no loop found from here
  uint8_t step;   // the loop's step at pc; with no loop, the runs left before the next look
};

struct IdleLoops {
  IdleLoop loop[kIdleLoops];
  IdleIndexEntry index[kIdleIndex];
  int next;             // the slot the next loop takes
  uint64_t steps_taken;  // steps replayed (`interp_bridge_idle_loop_steps`)
  bool switches_read, switches_block;  // the interpreter's sampling or opcode timing is on
};

// The run core's switches, reports and counts.
struct RunState {
  RunSwitches sw = {};
  Reports reports = {0, kNoAddress, 0, 0, 0, 0, 0};
  // Polling loops' passes taken at once (`poll_loop_take`).
  uint64_t poll_passes_taken = 0;
  IdleLoops idle = {};
  // The handler an interrupt run last handed over to: its address and its
  // row's entries as the table's own lookup finds them there (not through
  // the FastROM mirror), kept while the selection stands
  // (g_hot_path.dispatch_generation). `valid` 0: none kept. With it, kept
  // apart from the row: the scope name of the last interrupt run's address
  // (`scope_pc24`; null: none), and the ring index of the handler's entry
  // edge.
  struct KeptHandler {
    uint8_t valid;
    uint8_t excluded;  // `lle_bounce_target_excluded` at pc24, as of excl_epoch
    uint32_t pc24;
    uint32_t generation;
    uint32_t excl_epoch;
    RecompFunc entry[4];
    uint32_t scope_pc24;
    const char* scope;
    uint64_t edge_at;
  } kept_handler = {};
};

constinit RunState s_run;

__attribute__((noinline)) void read_switches() {
  s_run.sw.read = true;
  s_run.sw.step_cap = kDefaultStepCap;
  if (const char* v = runtime_switch(RuntimeSwitch::kInterpStepCap); v && *v) {
    const long long n = std::strtoll(v, nullptr, 10);
    s_run.sw.step_cap = n < kMinStepCap ? kMinStepCap : n;
  }
  const char* bounce = runtime_switch(RuntimeSwitch::kLleBounce);
  s_run.sw.bounce_env = !(bounce && bounce[0] == '0');
}

inline const RunSwitches& sw() {
  if (__builtin_expect(!s_run.sw.read, 0)) read_switches();
  return s_run.sw;
}

}  // namespace

int64_t interp_bridge_step_cap() { return sw().step_cap; }

// ---------------------------------------------------------------- [SECTION] scope names

namespace {
// This file's part of the run library's record (run_state.h).
constexpr ScopeNames& s_scopes = g_run.scopes;
}  // namespace

const char* interp_bridge_scope_name(uint32_t pc24) {
  pc24 &= 0xFFFFFF;
  const uint32_t base = pc24 * 0x9E3779B1u;
  for (uint32_t k = 0; k < kScopeSlots; k++) {
    const uint32_t slot = (base + k) % kScopeSlots;
    if (!s_scopes.interp_scope_used[slot]) {
      s_scopes.interp_scope_used[slot] = 1;
      s_scopes.interp_scope_pc[slot] = pc24;
      std::snprintf(s_scopes.interp_scope_names[slot], kScopeNameSize, "interp@$%06X", pc24);
      return s_scopes.interp_scope_names[slot];
    }
    if (s_scopes.interp_scope_pc[slot] == pc24) return s_scopes.interp_scope_names[slot];
  }
  return "interp@(table full)";
}

void interp_bridge_run_reset() {
  runtime_switches_mark_unread();
  std::memset(s_scopes.interp_scope_used, 0, sizeof s_scopes.interp_scope_used);
  std::memset(s_scopes.interp_scope_pc, 0, sizeof s_scopes.interp_scope_pc);
  std::memset(s_scopes.interp_scope_names, 0, sizeof s_scopes.interp_scope_names);
  s_run.sw = RunSwitches{};
  s_run.reports = Reports{0, kNoAddress, 0, 0, 0, 0, 0};
  s_run.poll_passes_taken = 0;
  s_run.idle = IdleLoops{};
  s_run.kept_handler = {};
  interp_spin_reset();
}

uint64_t interp_bridge_poll_passes_taken() { return s_run.poll_passes_taken; }
uint64_t interp_bridge_idle_loop_steps() { return s_run.idle.steps_taken; }

// ---------------------------------------------------------------- [SECTION] run ends

namespace {

inline uint32_t pc_of(const Interp816State& st) { return uint32_t(st.pb) << 16 | st.pc; }

inline void jump_to(Interp816State& st, uint32_t pc24) {
  st.pb = uint8_t(pc24 >> 16);
  st.pc = uint16_t(pc24);
}

inline int flags_of(const CpuState* cpu) { return (cpu->e & 1) << 2 | (cpu->m & 1) << 1 | (cpu->x & 1); }

inline void disarm_unwind() {
  g_bridge->lle_unwind_active = 0;
  g_bridge->lle_unwind_owner_depth = 0;
  g_bridge->lle_unwind_is_deadline = 0;
}

}  // namespace

// A deadline unwind reached the run that owns it: the guest continues at the
// unwind address next time. The native callers it passed through put their
// own bank back on the way out; the record takes the resume address's bank.
static void take_deadline_unwind(CpuState* cpu) {
  resume_ring_note(kResumeDeadlineUnwind, kResumeSet, g_bridge->lle_resume_pc24, g_bridge->lle_unwind_pc24, cpu->S);
  g_bridge->lle_resume_pc24 = g_bridge->lle_unwind_pc24;
  cpu->PB = uint8_t(g_bridge->lle_resume_pc24 >> 16);
  disarm_unwind();
}

uint32_t interp_run_end_plain(InterpRun& run) {
  sync_interp_to_cpu(&run.st, run.cpu);
  bridge_apu_flush(run.cpu);
  return 1;
}

uint32_t interp_run_end_resume_point(InterpRun& run, uint32_t pc24, uint8_t site) {
  pc24 &= 0xFFFFFF;
  resume_ring_note(site, kResumeSet, g_bridge->lle_resume_pc24, pc24, run.st.sp);
  g_bridge->lle_resume_pc24 = pc24;
  return interp_run_end_plain(run);
}

uint8_t interp_peek_code(uint32_t address24) {
  const uint8_t bank = uint8_t(address24 >> 16);
  const uint16_t offset = uint16_t(address24);
  if ((bank & 0xFE) == 0x7E) return g_ram[(bank & 1u) << 16 | offset];
  if (!(bank & 0x40) && offset < 0x2000) return g_ram[offset];
  const uint8_t* rom = bridge_rom_ptr(g_snes ? g_snes->cart : nullptr, address24);
  return rom ? *rom : 0;
}

bool interp_bridge_irq_pending(const Snes* machine) {
  if (!machine) return false;
  if (machine->irq_flag) return true;
  const Cart* cart = machine->cart;
  // The coprocessors that can raise the CPU's IRQ line.
  if (!cart) return false;
  if (cart->kind == kCartSa1) return cart->sa1 && sa1_cpu_irq_pending(cart->sa1);
  if (cart->kind == kCartSuperFx) return cart->superfx && superfx_cpu_irq_pending(cart->superfx);
  return cart->kind == kCartCx4 && cart->cx4 && cx4_irq_pending(cart->cx4);
}

namespace {

// The guest took WAI: a resume point after it, and the WAI flag.
uint32_t end_wai(InterpRun& run) {
  g_bridge->lle_wai_yield = 1;
  return interp_run_end_resume_point(run, pc_of(run.st), kResumeWai);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] diagnostics

namespace {

// Which of the run core's diagnostics are on; one test on the hot path.
struct RunDiag {
  bool any;
  bool ibr;  // VELKOR_IBRWATCH matched this run
};

RunDiag run_diag(const InterpRun& run, const InterpTraceSwitches& t) {
  RunDiag d{};
  d.any = interp_trace_diag_any(t);
  if (t.ibrwatch && run.entry_pc24 >= t.ibrwatch_lo && run.entry_pc24 <= t.ibrwatch_hi &&
      (t.ibrwatch_frame < 0 || long(snes_frame_counter) == t.ibrwatch_frame)) {
    d.ibr = true;
    std::fprintf(stderr, "[ibr] ENTER frame=%d pc=$%06X s_exit=$%04X cpu->S=$%04X\n", int(snes_frame_counter),
                 run.entry_pc24, run.exit_s, run.cpu->S);
  }
  return d;
}

// " $%06X/%02X" for up to `count` interpreted steps before the newest one.
void print_prior_steps(int count) {
  const uint64_t total = g_interp_trace->itrace_recent_n;
  const uint64_t have = total > 0 ? total - 1 : 0;  // the newest is the current step
  const uint64_t shown = have < uint64_t(count) ? have : uint64_t(count);
  for (uint64_t i = total - 1 - shown; i < total - 1; i++) {
    const InterpRecentStep& r = g_interp_trace->itrace_recent[i % kInterpRecentCapacity];
    std::fprintf(stderr, " $%06X/%02X", r.address, r.opcode);
  }
  std::fputc('\n', stderr);
}

void trace_dump(const InterpRun& run) {
  itrace_dump(run.entry_pc24, run.path, run.path_count, run.trace, long(run.step));
  interp_bridge_dump_recent_edges(64, stderr);
  interp_bridge_dump_resume_ring(32, stderr);
}

// Before the instruction at pc runs: the bad-bank trap, the low-code and COP
// traces, the XCE and $C2:FC40 watches.
__attribute__((noinline)) void diag_before(InterpRun& run, uint32_t pc, uint8_t op) {
  const InterpTraceSwitches& t = interp_trace_switches();
  const Interp816State& st = run.st;
  const uint8_t bank = uint8_t(pc >> 16);
  if (t.trap_badpb && ((bank >= 0x40 && bank <= 0x7D) || bank >= 0xC0)) {
    std::fprintf(stderr,
                 "[trap-badpb] interp entered PB=$%02X at pc=$%06X op=$%02X frame=%d sp=$%04X \xE2\x80\x94 corrupted "
                 "control transfer\n",
                 bank, pc, op, int(snes_frame_counter), st.sp);
    trace_dump(run);
    interp_bridge_dump_recent(512, stderr);
    std::fflush(stderr);
    std::exit(43);
  }
  if (t.trace) {
    if (run.have_prev && (run.prev_pc & 0x8000) && !(pc & 0x8000) && s_run.reports.low_exec_lines < 8) {
      s_run.reports.low_exec_lines++;
      std::fprintf(stderr, "[interp_low_exec] from=$%06X/%02X to=$%06X m=%u x=%u db=$%02X sp=$%04X a=$%04X prior:",
                   run.prev_pc, run.prev_op, pc, st.mf, st.xf, st.db, st.sp, st.a);
      print_prior_steps(64);
    }
    if (op == 0x02 && s_run.reports.cop_lines < 8) {
      s_run.reports.cop_lines++;
      std::fprintf(stderr, "[interp_cop] pc=$%06X m=%u x=%u db=$%02X sp=$%04X a=$%04X prior:", pc, st.mf, st.xf,
                   st.db, st.sp, st.a);
      print_prior_steps(16);
    }
  }
  if (t.xce_trace && op == 0xFB)
    std::fprintf(stderr, "[xce] f=%d pc=$%06X e=%d->%d sp=$%04X\n", int(snes_frame_counter), pc, st.e, st.c, st.sp);
  if (t.c2watch && pc >= 0xC2FC40 && pc <= 0xC2FF00 && s_run.reports.c2_lines < 3000) {
    s_run.reports.c2_lines++;
    uint8_t r[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    Cart* cart = g_snes ? g_snes->cart : nullptr;
    if (cart && cart->kind == kCartSdd1)
      for (int i = 0; i < 4; i++) r[i] = cart_read(cart, 0, uint16_t(0x4804 + i));
    std::fprintf(stderr,
                 "[c2w] f=%d pc=$%06X m=%u x=%u e=%u db=$%02X sp=$%04X a=$%04X b=%02X %02X %02X %02X r4804=%02X "
                 "r4805=%02X r4806=%02X r4807=%02X\n",
                 int(snes_frame_counter), pc, st.mf, st.xf, st.e, st.db, st.sp, st.a, op,
                 interp_peek_code(pc + 1), interp_peek_code(pc + 2), interp_peek_code(pc + 3), r[0], r[1], r[2],
                 r[3]);
  }
}

// After the instruction at pc ran: the D trace and the cycle watch.
__attribute__((noinline)) void diag_after(const InterpRun& run, uint32_t pc, uint8_t op, int cyc, uint16_t d_before,
                                          uint16_t s_before, uint32_t bus_cycles, uint64_t bus_master,
                                          uint64_t internal, uint64_t delta) {
  const InterpTraceSwitches& t = interp_trace_switches();
  if (t.dtrace && run.st.dp != d_before)
    std::fprintf(stderr, "[interp_d] f=%d pc=$%06X op=$%02X D=$%04X->$%04X S=$%04X->$%04X\n",
                 int(snes_frame_counter), pc, op, d_before, run.st.dp, s_before, run.st.sp);
  if (t.cyc_watch && pc >= t.cyc_watch_lo && pc <= t.cyc_watch_hi)
    std::fprintf(stderr, "[cyc] f=%d pc=$%06X op=$%02X cyc=%d bus_xfers=%u bus_master=%llu internal=%u master_delta=%llu\n",
                 int(snes_frame_counter), pc, op, cyc, bus_cycles, static_cast<unsigned long long>(bus_master),
                 unsigned(internal), static_cast<unsigned long long>(delta));
}

void pctrace_line(long step, uint32_t pc) {
  if (interp_pctrace_due(step))
    std::fprintf(stderr, "[pctrace] step=%ld pc=%06X op=%02X\n", step, pc, interp_peek_code(pc));
  if (step <= 3) std::fprintf(stderr, "[pctrace] step=%ld pre-runOpcode pc=%06X\n", step, pc);
}

// The step cap was reached: the run is abandoned.
__attribute__((noinline)) uint32_t end_step_cap(InterpRun& run) {
  const Interp816State& st = run.st;
  const uint32_t pc = pc_of(st);
  const uint8_t op = interp_peek_code(pc);
  if (s_run.reports.step_cap_lines < 32) {
    s_run.reports.step_cap_lines++;
    const uint8_t flag = run.yield_mode != 0 ? interp_peek_code(run.yield_flag_addr) : 0;
    std::fprintf(stderr, "[interp_cap] entry=$%06X last=$%06X op=$%02X m=%u x=%u db=$%02X sp=$%04X a=$%04X flag=$%02X\n",
                 run.entry_pc24, pc, op, st.mf, st.xf, st.db, st.sp, st.a, flag);
    std::fprintf(stderr, "[interp_cap] head:");
    for (int i = 0; i < run.path_count; i++) std::fprintf(stderr, " $%06X/%02X", run.path[i].address, run.path[i].opcode);
    std::fputc('\n', stderr);
    std::fprintf(stderr, "[interp_cap] edges:");
    const uint64_t total = g_interp_trace->interp_edges_n;
    const uint64_t shown = total < 8 ? total : 8;
    for (uint64_t i = total - shown; i < total; i++) {
      const InterpEdge& e = g_interp_trace->interp_edges[i % kInterpEdgeCapacity];
      std::fprintf(stderr, " $%06X>$%06X(%s x%u)", e.from, e.to, interp_bridge_edge_kind_name(e.kind), e.count);
    }
    std::fputc('\n', stderr);
  }
  if (interp_trace_switches().trace) trace_dump(run);
  if (!run.is_irq || st.sp > run.exit_s) {  // a handler that left its frame goes on as the main program
    resume_ring_note(kResumeStepCap, kResumeSet, g_bridge->lle_resume_pc24, pc, st.sp);
    g_bridge->lle_resume_pc24 = pc;
  }
  sync_interp_to_cpu(&run.st, run.cpu);
  bridge_apu_flush(run.cpu);
  if (pc != s_run.reports.last_diag_pc) {
    s_run.reports.last_diag_pc = pc;
    std::fprintf(stderr, "[diag] PC=$%06X op=$%02X m=%u x=%u db=$%02X a=$%04X x16=$%04X y16=$%04X sp=$%04X\n", pc, op,
                 st.mf, st.xf, st.db, st.a, st.x, st.y, st.sp);
    if (op == 0xCD) {
      const uint16_t operand = uint16_t(interp_peek_code(pc + 1) | interp_peek_code(pc + 2) << 8);
      const uint8_t mem = cpu_read8(run.cpu, st.db, operand);
      std::fprintf(stderr, "  -> CMP $%04X mem=$%02X\n", operand, mem);
    }
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] native hand-off

namespace {

// The APU debt paid where it has reached the flush threshold
// (bridge_apu_pay_if_due), the bus's switches looked at in line once read
// (the threshold too: the windows' payment clock asks for it at every pass).
inline uint64_t apu_flush_threshold() {
  const runtime_bridge::BusSwitches& bus = g_interp_bridge.bus.sw;
  return __builtin_expect(bus.read, 1) ? bus.flush_threshold : bridge_apu_flush_threshold();
}
inline void apu_pay_if_due(CpuState* cpu) {
  if (g_bridge->apu_pending_master >= apu_flush_threshold()) bridge_apu_flush(cpu);
}
// bridge_apu_flush, left out where it does nothing (no debt, the switches
// read).
inline void apu_flush(CpuState* cpu) {
  if (g_bridge->apu_pending_master != 0 || !g_interp_bridge.bus.sw.read) bridge_apu_flush(cpu);
}

[[noreturn]] void handoff_broke(uint32_t pc, RoutineResult r, uint16_t s, const char* why) {
  std::fprintf(stderr, "[native_handoff] chain from $%06X returned %d (S=$%04X)\n", pc, int(r), s);
  Die(why);
}

// At the outermost level of an interrupt or until-quiescent run, the
// guest continuation at pc goes to native code when it has an entry there.
// Native code brings the machine along at its register accesses and, while
// HDMA runs, at its headers' event steps only; an interpreted run pays the
// HDMA after the instruction it falls due in. Where native code hands the
// guest back to a run, the HDMA it ran past is paid before the run looks
// at the frame's deadline, as the native header there would pay it.
void follow_native_code(CpuState* cpu) {
  if (cpu == &g_cpu && g_velkor_last_hdmaen && g_snes) snes_sync_master_clock(g_snes, cpu->master_cycles);
}

// Whether a hand-off at pc may go ahead once the registers stand in cpu:
// a native entry there that the run may take.
enum class HandoffAt : uint8_t { kGo, kNoEntry, kRefused };
inline HandoffAt handoff_allowed(CpuState* cpu, uint32_t pc) {
  if (!cpu_dispatch_has_entry(cpu, pc) || lle_bounce_target_excluded(pc)) return HandoffAt::kNoEntry;
  // A row the program keeps from the hand-off where the deadline may not
  // stop the interpreter (a copy that would poll where the interpreter runs
  // on): the interpreter goes on to the next row.
  if (!interp_bridge_deadline_may_stop(pc) && cpu_dispatch_handoff_refused(pc)) return HandoffAt::kRefused;
  return HandoffAt::kGo;
}

// What a hand-off left, where the run goes on in the interpreter: the
// address, and whether the guest stands where it was handed over.
struct HandoffNext {
  uint32_t pc;
  bool in_place;
};

// The hand-off proper, the registers in cpu and the hand-off allowed at pc
// (`handoff_allowed`): the native code's run, then the run's end (kEnded,
// *result set) or where the interpreter goes on (kStepDone, *next). `st`,
// when given, takes the registers as native code left them. `kept`, when
// given, is the entry the table's lookup finds at pc for the live m/x
// (`kept_handler_entry`): it is entered as that lookup would enter it.
// In line in the interrupt handler's hand-off (`handler_handoff`), whose
// fixed arguments drop the tests they answer, every frame; out of line for
// the run's steps (`handoff_call`).
__attribute__((always_inline)) inline SpinVerdict handoff_call_body(CpuState* cpu, uint32_t pc, bool is_irq,
                                                                    int32_t yield_mode, Interp816State* st,
                                                                    uint32_t* result, HandoffNext* next_at,
                                                                    RecompFunc kept) {
  apu_pay_if_due(cpu);
  g_bridge->lle_next_unwind_is_deadline = 0;
  g_bridge->dispatch_handoff_missed = 0;
  const int32_t saved_base = g_bridge->interp_bounce_recomp_base;
  const int32_t saved_owner = g_bridge->interp_bounce_owner_depth;
  const int32_t saved_handoff = g_bridge->dispatch_handoff_depth;
  const uint32_t saved_driving = g_interp_apu_driving;
  g_bridge->interp_bounce_recomp_base = g_recomp_stack_top;
  g_bridge->interp_bounce_owner_depth = g_bridge->interp_bridge_depth;
  g_bridge->dispatch_handoff_depth = g_bridge->interp_bridge_depth;
  g_interp_apu_driving = 0;
  g_bridge->interp_wlog_pc24 = 0;
  g_bridge->interp_bridge_bounces++;
  const uint16_t s_before = cpu->S;

  RoutineResult r;
  if (kept) {
    cpu->PB = uint8_t(pc >> 16);
    cpu->host_return_valid = 0;
    g_hot_path.dispatch_kept_hits++;
    r = kept(cpu);
  } else {
    r = cpu_dispatch_pc_from(cpu, pc, cpu->S, pc);
  }

  if (__builtin_expect(!g_interp_bridge.trace.trace_quiet, 0) && interp_trace_switches().handoff_diag) {
    const uint32_t shown = g_bridge->dispatch_handoff_missed ? g_bridge->dispatch_handoff_miss_pc24
                           : g_bridge->lle_unwind_active     ? g_bridge->lle_unwind_pc24
                                                             : 0;
    std::fprintf(stderr, "[handoff] f=%d $%06X %s S=$%04X->$%04X r=%d missed=%d unwind=%d/%d pc=$%06X\n",
                 int(snes_frame_counter), pc, is_irq ? "irq" : "resume", s_before, cpu->S, int(r),
                 int(g_bridge->dispatch_handoff_missed), int(g_bridge->lle_unwind_active),
                 int(g_bridge->lle_unwind_is_deadline), shown);
  }
  if (st) sync_cpu_to_interp(cpu, st);
  follow_native_code(cpu);
  g_bridge->interp_bounce_recomp_base = saved_base;
  g_bridge->interp_bounce_owner_depth = saved_owner;
  g_bridge->dispatch_handoff_depth = saved_handoff;
  g_interp_apu_driving = saved_driving;

  uint32_t next;
  if (r != 0) {
    if (!g_bridge->lle_unwind_active) handoff_broke(pc, r, cpu->S, "native hand-off returned an unexpected status");
    if (g_bridge->lle_unwind_is_deadline) {
      if (yield_mode != 0) take_deadline_unwind(cpu);
      bridge_apu_flush(cpu);
      *result = 1;
      return SpinVerdict::kEnded;
    }
    if (g_bridge->lle_unwind_owner_depth != g_bridge->interp_bridge_depth)
      handoff_broke(pc, r, cpu->S, "native hand-off returned an unexpected status");
    next = g_bridge->lle_unwind_pc24 & 0xFFFFFF;
    resume_ring_note(kResumeYieldUnwind, kResumeUnwindConsume, pc, next, cpu->S);
    if (!cpu_dispatch_has_entry(cpu, next)) tier2_discover(pc, next, flags_of(cpu), 0, -1);
    disarm_unwind();
  } else if (g_bridge->dispatch_handoff_missed) {
    g_bridge->dispatch_handoff_missed = 0;
    next = g_bridge->dispatch_handoff_miss_pc24 & 0xFFFFFF;
    tier2_discover(pc, next, flags_of(cpu), 0, -1);
  } else {
    if (!is_irq) {
      std::fprintf(stderr, "[native_handoff] chain from $%06X returned NORMAL without a continuation (S=$%04X)\n", pc,
                   cpu->S);
      Die("native hand-off lost the guest continuation");
    }
    apu_flush(cpu);  // the handler returned in native code
    *result = 1;
    return SpinVerdict::kEnded;
  }
  *next_at = HandoffNext{next, next == pc && cpu->S == s_before};
  return SpinVerdict::kStepDone;
}
__attribute__((noinline)) SpinVerdict handoff_call(CpuState* cpu, uint32_t pc, bool is_irq, int32_t yield_mode,
                                                   Interp816State* st, uint32_t* result, HandoffNext* next_at) {
  return handoff_call_body(cpu, pc, is_irq, yield_mode, st, result, next_at, nullptr);
}

SpinVerdict native_handoff(InterpRun& run, uint32_t pc, uint32_t* result) {
  CpuState* cpu = run.cpu;
  Interp816State& st = run.st;
  if (st.e || pc == run.last_handoff_pc) return SpinVerdict::kGoOn;
  if (const Snes* m = g_snes; m && (m->h_irq_enabled || m->v_irq_enabled)) return SpinVerdict::kGoOn;
  sync_interp_to_cpu(&st, cpu);
  const HandoffAt at = handoff_allowed(cpu, pc);
  if (at != HandoffAt::kGo) {
    if (at == HandoffAt::kNoEntry && run.step == 0 && run.quiescent_run) tier2_discover(pc, pc, flags_of(cpu), 0, -1);
    return SpinVerdict::kGoOn;
  }
  HandoffNext next{};
  const SpinVerdict v = handoff_call(cpu, pc, run.is_irq, run.yield_mode, &st, result, &next);
  if (v != SpinVerdict::kStepDone) return v;
  jump_to(st, next.pc);
  if (next.in_place) run.last_handoff_pc = pc;
  return SpinVerdict::kStepDone;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] executing one instruction

namespace {

// A call bounced into native code; the interpreter has pushed the
// return address and stands at the target.
SpinVerdict bounce(InterpRun& run, uint32_t site, uint8_t op, uint32_t target, uint32_t* result) {
  CpuState* cpu = run.cpu;
  Interp816State& st = run.st;
  apu_pay_if_due(cpu);
  const uint8_t kind = op == 0x22 ? 3 : 2;
  g_bridge->interp_bridge_bounces++;
  const int32_t saved_base = g_bridge->interp_bounce_recomp_base;
  const int32_t saved_owner = g_bridge->interp_bounce_owner_depth;
  const uint32_t saved_driving = g_interp_apu_driving;
  g_bridge->interp_bounce_recomp_base = g_recomp_stack_top;
  g_bridge->interp_bounce_owner_depth = g_bridge->interp_bridge_depth;
  g_interp_apu_driving = 0;
  if (g_bridge->interp_bridge_bounce_hook)
    g_bridge->interp_bridge_bounce_hook(target, cpu->m, cpu->x, g_recomp_stack_top, &g_interp_apu_driving);
  g_bridge->lle_next_unwind_is_deadline = 0;
  interp_edge_note(site, target, kEdgeAotCall, op, cpu->S);
  g_bridge->interp_wlog_pc24 = 0;
  const uint16_t sp_pre = cpu->S;

  const RoutineResult r = cpu_dispatch_pc_paired(cpu, target, kind);

  sync_cpu_to_interp(cpu, &st);
  follow_native_code(cpu);
  g_interp_apu_driving = saved_driving;
  g_bridge->interp_bounce_recomp_base = saved_base;
  g_bridge->interp_bounce_owner_depth = saved_owner;
  const InterpTraceSwitches& t = interp_trace_switches();

  // The call returned (or returned past nothing this run owns): on after it.
  // A run started as a scheduler run has no S to return above.
  const bool above = run.yield_mode == 0 && int16_t(uint16_t(cpu->S - g_bridge->interp_owner_exit_s)) > 0;
  if (r == 0 || (r == 1 && !above)) {
    const uint32_t next = (site + (op == 0x22 ? 4u : 3u) + cpu_dispatch_inline_arg_bytes(target)) & 0xFFFFFF;
    jump_to(st, next);
    if (run.resume_task) run.step = 1;
    return SpinVerdict::kStepDone;
  }
  if (!g_bridge->lle_unwind_active) {
    if (run.yield_mode == 0) {
      sync_interp_to_cpu(&st, cpu);
      *result = g_bridge->interp_bridge_depth <= 1 ? 1 : r + 2;
      return SpinVerdict::kEnded;
    }
    if (s_run.reports.nlr_lines < 8) {
      s_run.reports.nlr_lines++;
      std::fprintf(stderr,
                   "[interp_bridge] yield-mode NLR exit (non-unwind) _air=%d target=$%06X frame=%d site=$%06X "
                   "sp_pre=$%04X sp=$%04X s_enter=$%04X - contained bail\n",
                   int(r), target, int(snes_frame_counter), site, sp_pre, cpu->S, run.exit_s);
    }
    sync_interp_to_cpu(&st, cpu);
    bridge_apu_flush(cpu);
    *result = 0;
    return SpinVerdict::kEnded;
  }
  if (g_bridge->lle_unwind_is_deadline) {
    *result = interp_run_end_plain(run);
    if (run.yield_mode != 0) take_deadline_unwind(cpu);
    return SpinVerdict::kEnded;
  }
  if (g_bridge->lle_unwind_owner_depth != g_bridge->interp_bridge_depth) {
    sync_interp_to_cpu(&st, cpu);
    *result = 1;  // the unwind goes on outward
    return SpinVerdict::kEnded;
  }
  // A hand-back to this run: go on interpreting where native code left off.
  const uint32_t next = g_bridge->lle_unwind_pc24 & 0xFFFFFF;
  resume_ring_note(kResumeYieldUnwind, kResumeUnwindConsume, site, next, cpu->S);
  disarm_unwind();
  interp_edge_note(site, next, kEdgeExternal, op, cpu->S);
  if (interp_yield_stack_diag() && snes_frame_counter > 5389)
    std::fprintf(stderr, "[yield_stack] frame=%d bounce=$%06X sp_pre=$%04X sp_unwind=$%04X resume=$%06X\n",
                 int(snes_frame_counter), target, sp_pre, cpu->S, next);
  if (t.ibrwatch)
    std::fprintf(stderr, "[ibr] yield-unwind -> $%06X sp=$%04X yield_pc=$%06X sched=%d depth=%d\n", next, cpu->S,
                 g_bridge->sched_yield_pc, g_bridge->lle_sched_depth, g_bridge->interp_bridge_depth);
  jump_to(st, next);
  return SpinVerdict::kStepDone;
}

// Coverage capture's per-instruction record and its periodic work.
__attribute__((noinline)) void capture_instruction(uint32_t pc, const Interp816State& st, int cyc) {
  tier2_capture_instruction(pc, st.mf << 1 | st.xf, st.e, cyc);
  // A long interpreted stretch keeps the journal flushed and the manifest
  // written as the frame loop's tick does.
  if (++s_run.reports.captured % 16384 == 0) Tier2CoverageTick();
}

// A jump or call target without native code, for coverage capture.
__attribute__((noinline)) void report_gap(CpuState* cpu, uint32_t site, uint32_t target, int kind) {
  if (cpu_dispatch_has_entry(cpu, target)) return;
  const int flags = flags_of(cpu);
  tier2_discover(site, target, flags, kind, -1);
  ram_routine_note(target, site, flags);
}

// Executes the instruction at pc (opcode op) and what follows it.
// Interrupts after a general DMA. The DMA starts one CPU cycle after its
// MDMAEN write; an IRQ or NMI that falls in it is seen at the first
// instruction end (the CPU looks at the start of an instruction's last
// cycle) that lies at least one cycle after the DMA. When the write was the
// instruction's last cycle, the next instruction's opcode fetch comes
// before the DMA, so that instruction sees the interrupt only when it takes
// at least 3 cycles, else the one after it does; when a write followed
// (the high byte of a 16-bit store), the next instruction sees it. I is
// read at that look, before the instruction's own change to it. The same
// holds for the frame's deadline (the vertical-blank NMI) passed in the DMA.
void note_dma_hold(InterpRun& run, int dma, int cycles, bool i_before) {
  if (dma >= 0) {
    run.dma_hold = dma ? 1 : 2;
    run.irq_hold_one = false;
  } else if (run.dma_hold) {
    if (run.dma_hold == 1 || cycles >= 3) {
      run.dma_hold = 0;
      run.irq_hold_one = i_before && !run.st.i;
    } else {
      run.dma_hold--;
    }
  } else {
    run.irq_hold_one = false;
  }
}

__attribute__((always_inline)) inline void quick_extend(InterpRun& run);
void quick_reached(InterpRun& run);

// An SA-1 board inside a window: the SA-1 runs after every step as after a
// whole step (to the step's end, under the waits of the step's last bus
// address), and the window shuts before the next step once its IRQ line to
// the CPU is raised, so that the whole step takes it where it would have.
inline void quick_follow_sa1(InterpRun& run, Cart* cart) {
  cart_sync_coprocessors(cart, run.cpu->master_cycles);
  if (cart->sa1_irq_line) run.quick_until = run.cpu->master_cycles;
}

// Instructions the step looks at once they ran: indirect jumps, calls and
// returns.
struct AfterSteps {
  bool op[256] = {};
  constexpr AfterSteps() {
    for (uint8_t o : {0x6C, 0x7C, 0xDC, 0x20, 0x22, 0xFC, 0x60, 0x6B}) op[o] = true;
  }
};
constexpr AfterSteps kAfterSteps;

template <bool kInWindow, bool kPlainRun>
__attribute__((always_inline)) inline SpinVerdict after_instruction(InterpRun& run, uint32_t pc, uint8_t op,
                                                                   const RunDiag& diag, uint32_t* result);
__attribute__((noinline)) void whole_step_time(InterpRun& run, uint32_t pc, int cyc, uint64_t before);

// A whole step's time, in two halves around its diagnostics: the refresh
// charge, the instruction's start and the machine and coprocessors brought
// to the clock (returns the machine) ...
__attribute__((always_inline)) inline Snes* step_sync(CpuState* cpu) {
  Snes* machine = g_snes;
  snes_refresh_charge();
  cpu->block_start_master = cpu->master_cycles;
  if (machine) {
    snes_sync_master_clock(machine, cpu->master_cycles);
    if (machine->cart) cart_sync_coprocessors(machine->cart, cpu->master_cycles);
  }
  return machine;
}
// ... then coverage and the APU's debt (an SA-1 board's chip may clock the
// APU itself: the bus's own way decides there).
__attribute__((always_inline)) inline void step_owed(InterpRun& run, const Snes* machine, uint32_t pc, int cyc,
                                                     uint64_t before) {
  CpuState* cpu = run.cpu;
  if (__builtin_expect(g_tier2_capture_active != 0, 0)) capture_instruction(pc, run.st, cyc);
  const Cart* cart = machine ? machine->cart : nullptr;
  if (__builtin_expect(cart != nullptr && cart->kind == kCartSa1, 0)) {
    bridge_apu_debt_add(cpu, cpu->master_cycles - before);
  } else if ((g_bridge->apu_pending_master += cpu->master_cycles - before) >= run.apu_flush_at) {
    bridge_apu_pay_if_due(cpu);
  }
}

// `fetch_speed`: the master clocks of the opcode's read. kInWindow: a step
// of an open window that is none of the whole steps (`kWholeSteps`), so no
// diagnostic, trace or pc hook is on (`quick_open`), the instruction is
// neither RTI nor WAI, and nothing is pending (a window opens with nothing
// pending, WAI and STP are whole steps, and nothing raises the record's
// requests): the tests for those are left out. kPlainRun: besides, the run
// keeps no rings, is no until-quiescent run and has no SA-1 to bring along
// nor a first instruction's target to note (`window_steps`).
template <bool kInWindow = false, bool kPlainRun = false>
__attribute__((always_inline)) inline SpinVerdict execute(InterpRun& run, uint32_t pc, uint8_t op, const RunDiag& diag,
                                                         uint32_t* result, uint32_t fetch_speed) {
  CpuState* cpu = run.cpu;
  Interp816State& st = run.st;

  // The instruction, its bus accesses timed. The opcode read above is the
  // instruction's own fetch and is charged here; a step that may end before
  // its opcode (STP) lets the interpreter fetch it itself.
  uint32_t pending = 0;
  if (!kInWindow) std::memcpy(&pending, &st.irqWanted, sizeof pending);
  g_bridge->interp_bus_cycles = pending ? 0 : 1;
  g_bridge->interp_bus_master = pending ? 0 : fetch_speed;
  g_bridge->interp_bus_timing_active = 1;
  g_bridge->interp_wlog_pc24 = pc;
  uint16_t d_before = 0, s_before = 0;
  if (!kInWindow && __builtin_expect(diag.any, 0)) {
    d_before = st.dp;
    s_before = st.sp;
  }
  cpu->block_start_master = cpu->master_cycles;
  if (!kInWindow && g_bridge->interp_bridge_pc_hook) g_bridge->interp_bridge_pc_hook(pc, st.mf, st.xf);
  const bool i_before = st.i;
  bridge_dma_watch_begin();
  int cyc = pending ? interp816_runOpcode(&st) : interp816_runFetchedPlain(&st, op);
  g_bridge->interp_bus_timing_active = 0;
  if (kInWindow) {
    // No DMA held: what note_dma_hold leaves without a DMA.
    const int dma = bridge_dma_watch_end();
    if (__builtin_expect(dma >= 0 || run.dma_hold, 0)) note_dma_hold(run, dma, cyc, i_before);
    else run.irq_hold_one = false;
  } else {
    note_dma_hold(run, bridge_dma_watch_end(), cyc, i_before);
  }

  // Its time: the bus accesses, 6 master clocks per internal cycle, the
  // refresh charge; the machine follows. (An instruction takes 2 cycles at
  // least: a window's step needs no floor.)
  if (!kInWindow && cyc < 1) cyc = 1;
  const uint32_t bus_cycles = g_bridge->interp_bus_cycles;
  const uint64_t bus_master = g_bridge->interp_bus_master;
  const uint64_t internal = uint32_t(cyc) > bus_cycles ? uint64_t(cyc) - bus_cycles : 0;
  const uint64_t before = cpu->master_cycles;
  cpu->cycles += uint64_t(cyc);
  cpu->master_cycles += bus_master + 6 * internal;
  g_bridge->interp_bridge_steps++;
  if (run.quick_until) {
    // The short way: the rest waits for the window to shut.
    if (__builtin_expect(run.quick_levelled, 0)) {
      run.quick_levelled = false;
      // Whatever the read ran cannot have left the bus without this window
      // (no guest code runs inside a read); if it did, the window shuts here.
      if (g_bridge_bus->bridge_quick_run != &run) run.quick_until = cpu->master_cycles;
      else quick_extend(run);
    }
    if (cpu->master_cycles >= run.quick_until) quick_reached(run);
    if (!kPlainRun && run.quick_sa1 && run.quick_until) quick_follow_sa1(run, g_snes->cart);
  } else if (kInWindow) {
    whole_step_time(run, pc, cyc, before);  // a store inside shut the window
  } else {
    Snes* machine = step_sync(cpu);
    if (__builtin_expect(diag.any, 0)) {
      diag_after(run, pc, op, cyc, d_before, s_before, bus_cycles, bus_master, internal, cpu->master_cycles - before);
      if (interp_trace_switches().pctrace >= 0 && run.step <= 3)
        std::fprintf(stderr, "[pctrace] step=%ld post-runOpcode cyc=%d pc=%02X:%04X\n", long(run.step), cyc, st.pb,
                     st.pc);
    }

    step_owed(run, machine, pc, cyc, before);
  }

  // Progress and WAI.
  if (kInWindow) {
    if (!kPlainRun && run.quiescent_run && __builtin_expect(g_bridge->interp_bridge_write_epoch != run.seen_write_epoch ||
                                                  g_bridge->interp_dynamic_progress_epoch != run.seen_progress_epoch,
                                              0)) {
      run.seen_write_epoch = g_bridge->interp_bridge_write_epoch;
      run.seen_progress_epoch = g_bridge->interp_dynamic_progress_epoch;
      run.step = 0;
    }
  } else if (!run.quiescent_run) {
    if (st.waiting) {
      st.waiting = 0;
      if (run.yield_mode != 0) {
        *result = end_wai(run);
        return SpinVerdict::kEnded;
      }
    }
  } else {
    if (__builtin_expect(g_bridge->interp_bridge_write_epoch != run.seen_write_epoch ||
                             g_bridge->interp_dynamic_progress_epoch != run.seen_progress_epoch,
                         0)) {
      // No payment here: a whole step's debt was paid when due as the
      // instruction's time was added, and a window ends no later than the
      // clock at which its debt falls due (`quick_extend`).
      run.seen_write_epoch = g_bridge->interp_bridge_write_epoch;
      run.seen_progress_epoch = g_bridge->interp_dynamic_progress_epoch;
      run.step = 0;
    }
    if (st.waiting) {
      st.waiting = 0;
      *result = end_wai(run);
      return SpinVerdict::kEnded;
    }
  }

  return after_instruction<kInWindow, kPlainRun>(run, pc, op, diag, result);
}

// A step's time once a store inside it shut its window: as a whole step
// leaves it (`execute`), no diagnostic being on.
void whole_step_time(InterpRun& run, uint32_t pc, int cyc, uint64_t before) {
  step_owed(run, step_sync(run.cpu), pc, cyc, before);
}

// What the step does once the instruction ran: the end of an interrupt
// handler, the first instruction's target, and the indirect jumps, calls
// and returns.
template <bool kInWindow, bool kPlainRun>
__attribute__((always_inline)) inline SpinVerdict after_instruction(InterpRun& run, uint32_t pc, uint8_t op,
                                                                   const RunDiag& diag, uint32_t* result) {
  CpuState* cpu = run.cpu;
  Interp816State& st = run.st;
  // The interrupt handler returned.
  if (!kInWindow && op == 0x40 && run.is_irq) {
    if (diag.ibr)
      std::fprintf(stderr, "[ibr] ret  op=$%02X pc=$%06X sp=$%04X (s_enter=$%04X exit=%d)\n", op, pc_of(st), st.sp,
                   run.exit_s, 1);
    *result = interp_run_end_plain(run);
    return SpinVerdict::kEnded;
  }
  // Where the first instruction led.
  if (!kPlainRun && run.out_first_pc) {
    *run.out_first_pc = pc_of(st);
    run.out_first_pc = nullptr;
  }
  if (!kAfterSteps.op[op]) return SpinVerdict::kGoOn;
  switch (op) {
    case 0x6C:
    case 0x7C:
    case 0xDC:  // indirect jumps
      if (__builtin_expect(g_tier2_capture_active != 0, 0)) {
        sync_interp_to_cpu(&st, cpu);
        report_gap(cpu, pc, pc_of(st), 4);
      }
      return SpinVerdict::kGoOn;
    case 0x20:
    case 0x22:
    case 0xFC: {  // calls
      sync_interp_to_cpu(&st, cpu);
      const uint32_t target = pc_of(st);
      const int policy =
          g_bridge->scheduler_aot_policy < 0 ? (sw().bounce_env ? 1 : 0) : g_bridge->scheduler_aot_policy;
      const bool bounced = !(run.yield_mode != 0 && policy == 0) && !lle_bounce_target_excluded(target) &&
                           cpu_dispatch_has_entry(cpu, target);
      if (!bounced) {
        if (__builtin_expect(g_tier2_capture_active != 0, 0)) report_gap(cpu, pc, target, 3);
        if (diag.ibr)
          std::fprintf(stderr, "[ibr] call op=$%02X pc=$%06X -> $%06X (interp into target) sp=$%04X\n", op, pc,
                       target, st.sp);
        return SpinVerdict::kGoOn;
      }
      // Native code finds the machine level with the call's end.
      if (run.quick_until) interp_run_quick_close(run);
      const uint16_t sp_pre = st.sp;
      const SpinVerdict v = bounce(run, pc, op, target, result);
      if (diag.ibr)
        std::fprintf(stderr, "[ibr] call op=$%02X pc=$%06X -> $%06X sp_pre=$%04X aot_ret=%d sp_post=$%04X\n", op, pc,
                     target, sp_pre, v == SpinVerdict::kEnded ? int(*result) : 0, st.sp);
      return v;
    }
    case 0x60:
    case 0x6B:  // a return past the run's exit S
      if (run.yield_mode == 0 && !run.is_irq) {
        const bool leaves = st.sp > run.exit_s;
        if (diag.ibr)
          std::fprintf(stderr, "[ibr] ret  op=$%02X pc=$%06X sp=$%04X (s_enter=$%04X exit=%d)\n", op, pc_of(st),
                       st.sp, run.exit_s, leaves ? 1 : 0);
        if (leaves) {
          if (run.quick_until) interp_run_quick_close(run);
          if (run.out_exit_pc) *run.out_exit_pc = pc_of(st);
          *result = interp_run_end_plain(run);
          return SpinVerdict::kEnded;
        }
      }
      return SpinVerdict::kGoOn;
    default:
      return SpinVerdict::kGoOn;
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the run core

namespace {

// One step. kGoOn and kStepDone both go on to the step count.
// The recent-step ring, and an edge where control did not fall through.
__attribute__((noinline)) void note_rings(InterpRun& run, uint32_t pc, uint8_t op) {
  const Interp816State& st = run.st;
  interp_itrace_note(pc, op, st.sp);
  if (run.have_prev && pc != run.prev_fallthrough)
    interp_edge_note(run.prev_pc, pc, interp_edge_kind_for_opcode(run.prev_op), run.prev_op, st.sp);
  run.prev_fallthrough = interp_fallthrough_pc(pc, op, st.mf, st.xf);
}

// Instructions a window shuts before: RTI, WAI and STP. Calls and returns
// run inside it; one that hands over to native code or leaves the run shuts
// it once the instruction is done (`execute`).
struct WholeSteps {
  bool op[256] = {};
  constexpr WholeSteps() {
    for (uint8_t o : {0x40, 0xCB, 0xDB}) op[o] = true;
  }
};
constexpr WholeSteps kWholeSteps;
inline bool whole_step(uint8_t op) { return kWholeSteps.op[op]; }

// Whether pc is an address where a detector of this run, native hand-off
// or a stop address does more than the short way does.
inline bool quick_site(const InterpRun& run, uint32_t pc) {
  for (int i = 0; i < run.stop_count; i++)
    if (((run.stop_pcs[i] ^ pc) & 0x7FFFFF) == 0) return true;
  if (run.quick_entries && cpu_dispatch_map_marks(run.quick_entries, pc)) return true;
  if (run.quiescent_run) return interp_spin_site(pc);
  return run.quick_nested_pc && (pc & 0x7FFFFF) == (g_bridge->sched_yield_pc & 0x7FFFFF);
}

// ---- polling loops

// Instructions that may close a polling loop's pass: the branches, BRL and
// JMP, which stay in their bank.
struct LoopEnds {
  bool op[256] = {};
  constexpr LoopEnds() {
    for (uint8_t o : {0x10, 0x30, 0x50, 0x70, 0x90, 0xB0, 0xD0, 0xF0, 0x80, 0x82, 0x4C}) op[o] = true;
  }
};
constexpr LoopEnds kLoopEnds;

// A pass starts at `head` with the run as it stands.
void poll_loop_start(InterpRun& run, uint32_t head) {
  InterpPollLoop& l = run.loop;
  const CpuState* cpu = run.cpu;
  l.head = head;
  l.armed = true;
  l.one_page = true;
  l.evicted = false;
  l.slack = ~uint64_t(0);
  l.pause = 0;
  l.regs = interp_spin_state_words(run.st, 0, 0);
  l.compares = run.compares;
  l.master = cpu->master_cycles;
  l.cycles = cpu->cycles;
  l.bridge_steps = g_bridge->interp_bridge_steps;
  l.write_epoch = g_bridge->interp_bridge_write_epoch;
  l.read_epoch = g_bridge->interp_continuous_read_epoch;
  l.volatile_epoch = g_bridge_bus->interp_volatile_read_epoch;
  l.estimate = g_main_cpu_cycles_estimate;
  l.apu_estimate = g_bridge->apu_pace_cycles_estimate;
}

// The steps of the pass just ended. The run's own count may have started
// over inside it (progress in an until-quiescent run); the bridge's does
// not, and inside a window the two move together.
inline int64_t poll_loop_steps(const InterpRun& run) {
  return int64_t(g_bridge->interp_bridge_steps - run.loop.bridge_steps);
}

// The clocks of the pass just ended without the refresh pause it held.
inline uint64_t poll_loop_clocks(const InterpRun& run) {
  return run.cpu->master_cycles - run.loop.master - run.loop.pause;
}

// How many passes of `clocks` each fit before `room` clocks from now have
// gone (their last step ends short of it). One division, in 32 bits where
// both fit.
inline uint64_t passes_within(uint64_t room, uint64_t clocks) {
  if (!room) return 0;
  if ((room | clocks) >> 32 == 0) return uint32_t(room - 1) / uint32_t(clocks);
  return (room - 1) / clocks;
}

__attribute__((always_inline)) inline uint64_t quick_payment(const InterpRun& run);
__attribute__((always_inline)) inline void quick_extend(InterpRun& run);

// How many passes like the one just ended can be taken at once: each of
// their register reads answers as in this pass, no step of theirs reaches
// the window's end, the step cap stays ahead; 0 when the pass is not one to
// repeat. A pass whose watched reads found new values (progress) is one to
// repeat when none of them pushed another address out of the value cache:
// the passes after it find every value in the cache and make none, as the
// repeated ones do.
uint64_t poll_loop_repeats(const InterpRun& run, uint32_t head, int64_t cap) {
  const InterpPollLoop& l = run.loop;
  const CpuState* cpu = run.cpu;
  if (l.head != head || !l.armed || !l.one_page || l.evicted || l.slack == 0) return 0;
  if (run.compares != l.compares || g_bridge->interp_bridge_write_epoch != l.write_epoch) return 0;
  uint32_t pending;
  std::memcpy(&pending, &run.st.irqWanted, sizeof pending);
  if (pending || run.dma_hold || run.irq_hold_one || run.rings || run.path_count < kInterpEntryPath) return 0;
  const int64_t steps = poll_loop_steps(run);
  const uint64_t now = cpu->master_cycles;
  const uint64_t clocks = poll_loop_clocks(run);
  if (steps <= 0 || steps > 32 || clocks == 0 || now >= run.quick_until) return 0;
  // A pause charged at the pass's last step would move that step's start in
  // the passes taken; such a pass is not one to repeat.
  if (l.pause && l.pause_steps == g_bridge->interp_bridge_steps) return 0;
  if (!(interp_spin_state_words(run.st, 0, 0) == l.regs)) return 0;
  // The whole steps would look at an SA-1's IRQ line before each step of
  // the passes, and the SA-1 may raise it in any of them.
  if (run.quick_sa1 && !run.st.i && sa1_cpu_irq_enabled(g_snes->cart->sa1)) return 0;
  if (run.quiescent_run) {
    // The stretch under way began inside this pass: the next passes repeat
    // it step for step.
    const InterpQuiescenceRing& q = run.quiescence;
    const uint64_t read_epoch = g_bridge->interp_continuous_read_epoch;
    if (read_epoch == l.read_epoch || q.epoch_a != l.write_epoch || q.epoch_b != read_epoch) return 0;
    for (uint64_t m = q.held_mask; m; m &= m - 1) {
      const int64_t ago = run.step - (q.held_step[__builtin_ctzll(m)] + q.held_moved);
      if (ago < 0 || ago >= steps) return 0;
    }
  }
  // A read of the k-th pass taken comes k passes' clocks after this pass's,
  // and later still by this pass's pause when the read came before it.
  const uint64_t slack = l.slack > l.pause ? l.slack - l.pause : 0;
  const uint64_t payment = quick_payment(run);
  const uint64_t end = payment < run.quick_limit ? payment : run.quick_limit;
  const uint64_t stop = end < run.quick_refresh ? end : run.quick_refresh;
  // None reaches the refresh charge (the room is the least of the limits:
  // the passes that fit in it are the least of those that fit in each).
  uint64_t n = passes_within(slack < stop - now ? slack : stop - now, clocks);
  if (slack > stop - now && stop == run.quick_refresh && run.cpu == &g_cpu) {
    // Past the refresh charge: the steps after it come a pause later, the
    // window's end still ahead, the charge after it not reached.
    uint64_t room = slack > kRefreshPauseClocks ? slack - kRefreshPauseClocks : 0;
    const uint64_t to_end = end > now + kRefreshPauseClocks ? end - kRefreshPauseClocks - now : 0;
    const uint64_t to_next = run.quick_refresh + kRefreshLineClocks - kRefreshPauseClocks - now;  // the pause is the line's
    if (to_end < room) room = to_end;
    if (to_next < room) room = to_next;
    const uint64_t across = passes_within(room, clocks);
    if (across > n) n = across;
  }
  const int64_t room = cap - 2 - run.step;
  if (room <= 0) return 0;
  if (n * uint64_t(steps) > uint64_t(room)) n = uint64_t(room) / uint64_t(steps);
  return n;
}

// Takes `n` passes like the one just ended at once: what each would have
// added to the clocks, the counts and the epochs, the refresh charge that
// falls among them (`poll_loop_repeats` lets one), and the quiescence
// stretch's held states moved on by as many steps.
void poll_loop_take(InterpRun& run, uint64_t n) {
  const InterpPollLoop& l = run.loop;
  CpuState* cpu = run.cpu;
  const int64_t steps = poll_loop_steps(run);
  const uint64_t clocks = poll_loop_clocks(run);
  const uint64_t cycles = cpu->cycles - l.cycles;
  const uint64_t end = cpu->master_cycles + n * clocks;
  const uint64_t last_start = cpu->block_start_master + n * clocks;
  if (end >= run.quick_refresh) {
    // The first step to reach the charge pays the pause and the steps after
    // it come that much later. The charge is made at its own clock: the
    // phase it leaves has grown to the same by the next charge or the
    // window's end as after the step that would have made it.
    const uint64_t due = run.quick_refresh;
    cpu->master_cycles = due;
    snes_refresh_charge();
    const uint64_t pause = cpu->master_cycles - due;
    run.quick_refresh = snes_refresh_next_charge(cpu->master_cycles);
    cpu->master_cycles = end + pause;
    cpu->block_start_master = last_start + (due <= last_start ? pause : 0);
    quick_extend(run);
  } else {
    cpu->master_cycles = end;
    cpu->block_start_master = last_start;
  }
  cpu->cycles += n * cycles;
  g_bridge->interp_bridge_steps += n * (g_bridge->interp_bridge_steps - l.bridge_steps);
  g_bridge->interp_continuous_read_epoch += n * (g_bridge->interp_continuous_read_epoch - l.read_epoch);
  g_bridge_bus->interp_volatile_read_epoch += n * (g_bridge_bus->interp_volatile_read_epoch - l.volatile_epoch);
  g_main_cpu_cycles_estimate += n * (g_main_cpu_cycles_estimate - l.estimate);
  g_bridge->apu_pace_cycles_estimate += n * (g_bridge->apu_pace_cycles_estimate - l.apu_estimate);
  interp816_count_page(l.head, n * uint64_t(steps), n * cycles);
  const int64_t moved = int64_t(n) * steps;
  if (run.quiescent_run) {
    InterpQuiescenceRing& q = run.quiescence;
    q.epoch_b = g_bridge->interp_continuous_read_epoch;
    if (q.held_mask) q.held_moved += moved;
  }
  run.step += moved;
  s_run.poll_passes_taken += n;
}

// After a branch or jump inside a window back to `head` in its bank: it
// ends a polling loop's pass (the passes like it are taken at once) and
// starts the next. A pass that stored nothing and made no comparison is
// recorded in full for the next (a polling loop whose register changed its
// answer is taken from the pass that saw the change).
__attribute__((noinline)) void poll_loop_branch(InterpRun& run, uint32_t head, int64_t cap) {
  if (const uint64_t n = poll_loop_repeats(run, head, cap)) poll_loop_take(run, n);
  poll_loop_start(run, head);
}

// The same in line for a pass that stored or compared: such a pass is not
// taken again, and nor is the pass after it, which is only watched for a
// store or a comparison (its head, the write epoch and the comparisons):
// the loop's first pass without either is recorded in full, and the one
// after that may be taken. The loops that store every pass pay no call.
inline void poll_loop_backward(InterpRun& run, uint32_t head) {
  InterpPollLoop& l = run.loop;
  const uint64_t write_epoch = g_bridge->interp_bridge_write_epoch;
  if (l.head == head && (write_epoch != l.write_epoch || run.compares != l.compares)) {
    l.armed = false;
    l.write_epoch = write_epoch;
    l.compares = run.compares;
    return;
  }
  poll_loop_branch(run, head, run.cap);
}

// Instructions that store whatever their operands (stores, read-modify-
// writes of memory, pushes): each moves the write epoch (every store of the
// bus and of the accesses in line does), so each ends its stretch of the
// quiescence check. Such a step needs no check at all: its state would be
// held for nothing (no later step of the stretch compares it, and a pass
// that stored is never taken), and its address cannot have come up in its
// stretch, since the same instruction there would have ended it; a
// comparison there could only be the filter's false alarm and find nothing
// (the held states it would enter carry epochs no later state has). The
// next step opens the new stretch.
struct AlwaysStores {
  bool op[256] = {};
  constexpr AlwaysStores() {
    for (uint8_t o : {0x81, 0x83, 0x85, 0x87, 0x8D, 0x8F, 0x91, 0x92, 0x93, 0x95, 0x97, 0x99, 0x9D, 0x9F,  // STA
                      0x86, 0x8E, 0x96, 0x84, 0x8C, 0x94, 0x64, 0x74, 0x9C, 0x9E,                    // STX STY STZ
                      0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x36, 0x3E, 0x46, 0x4E, 0x56, 0x5E,        // ASL ROL LSR
                      0x66, 0x6E, 0x76, 0x7E, 0xE6, 0xEE, 0xF6, 0xFE, 0xC6, 0xCE, 0xD6, 0xDE,        // ROR INC DEC
                      0x04, 0x0C, 0x14, 0x1C,                                                        // TSB TRB
                      0x48, 0x08, 0xDA, 0x5A, 0x8B, 0x0B, 0x4B, 0xF4, 0xD4, 0x62})                  // pushes
      op[o] = true;
  }
};
constexpr AlwaysStores kAlwaysStores;

// One step the short way: the checks before the instruction that a window
// leaves to do (the quiescence check of an until-quiescent run), then the
// instruction.
template <bool kInWindow = false, bool kPlainRun = false>
__attribute__((always_inline)) inline SpinVerdict quick_step(InterpRun& run, const RunDiag& diag, uint32_t pc,
                                                             uint32_t* result) {
  // The opcode from the bus's page table where the page holds it and is no
  // watched low RAM: what the bus's read leaves (the bus detail's address,
  // the open bus; no time, which the step charges) in line, once the
  // quiescence check is done (it may end the run before the read).
  const BridgeBusPage* pages = run.quick_pages;
  const BridgeBusPage* page = pages && (pages[pc >> kBridgePageShift].flags & (kBridgePageRead | kBridgePageWatched)) ==
                                           kBridgePageRead
                                  ? &pages[pc >> kBridgePageShift]
                                  : nullptr;
  const uint8_t peeked = page ? page->base[pc & ((1u << kBridgePageShift) - 1)] : 0;
  if (!kPlainRun && run.quiescent_run && !(page && kAlwaysStores.op[peeked]) && !interp_spin_hold(run, pc)) {
    run.compares++;
    const SpinVerdict v = interp_spin_compare(run, pc, result);
    if (v != SpinVerdict::kGoOn) return v;
  }
  uint8_t op;
  uint32_t speed;
  if (page) {
    op = peeked;
    recomp_bus_detail::note(uint8_t(pc >> 16), uint16_t(pc));
    run.cpu->open_bus = op;
    speed = (page->flags & kBridgePageFastRom) && g_memsel ? 6 : 8;
  } else {
    // The fetch starts the instruction (a coprocessor's sync at the read
    // takes this clock, as after a whole step).
    run.cpu->block_start_master = run.cpu->master_cycles;
    op = bridge_bus_read(run.cpu, pc);
    speed = cpu_region_speed(pc);
  }
  if (run.path_count < kInterpEntryPath) run.path[run.path_count++] = InterpTracePair{pc, op};
  if (!kPlainRun && __builtin_expect(run.rings, 0)) note_rings(run, pc, op);
  run.prev_pc = pc;
  run.prev_op = op;
  run.have_prev = true;
  const bool whole = whole_step(op);
  if (whole) bridge_quick_level();
  if ((pc ^ run.loop.head) >> 8) run.loop.one_page = false;
  const SpinVerdict v =
      whole ? execute(run, pc, op, diag, result, speed) : execute<kInWindow, kPlainRun>(run, pc, op, diag, result, speed);
  if (kLoopEnds.op[op] && v == SpinVerdict::kGoOn && run.quick_until) {
    const uint32_t head = pc_of(run.st);  // backward, in the bank: a pass ends
    if (head < pc && (head >> 16) == (pc >> 16)) poll_loop_backward(run, head);
  }
  return v;
}

// The clock at which the debt (owed up to `quick_base`) reaches the
// payment threshold.
__attribute__((always_inline)) inline uint64_t quick_payment(const InterpRun& run) {
  const uint64_t threshold = apu_flush_threshold();
  const uint64_t owed = g_bridge->apu_pending_master;
  return owed < threshold ? run.quick_base + (threshold - owed) : run.quick_base;
}

// The next clock a step must stop at: the window's limit, the payment
// clock or the next refresh charge.
__attribute__((always_inline)) inline void quick_extend(InterpRun& run) {
  const uint64_t payment = quick_payment(run);
  uint64_t until = payment < run.quick_limit ? payment : run.quick_limit;
  if (run.quick_refresh < until) until = run.quick_refresh;
  run.quick_until = until;
}

// A step reached `quick_until`. When only the refresh charge fell due, it is
// charged here (the clock moves on by the pause, as after a whole step) and
// the window goes on to the next one; otherwise the window shuts. A polling
// loop's pass notes the pause it held (the passes taken after it hold none
// of their own).
void quick_reached(InterpRun& run) {
  const uint64_t now = run.cpu->master_cycles;
  if (now < run.quick_refresh || now >= run.quick_limit || now >= quick_payment(run)) {
    interp_run_quick_close(run);
    return;
  }
  snes_refresh_charge();
  const uint64_t after = run.cpu->master_cycles;
  const uint64_t next = snes_refresh_next_charge(after);
  if (!next || after >= run.quick_limit || after >= quick_payment(run)) {
    interp_run_quick_close(run);
    return;
  }
  run.quick_refresh = next;
  run.loop.pause += after - now;
  run.loop.pause_steps = g_bridge->interp_bridge_steps;
  quick_extend(run);
}

// The mark of a run that opens no window.
constexpr uint64_t kInterpNoWindows = ~uint64_t(0);

// Opens a window after a whole step when nothing stands in its way.
void quick_open(InterpRun& run) {
  CpuState* cpu = run.cpu;
  const Snes* machine = g_snes;
  if (!machine || run.dma_hold) return;
  uint32_t pending;
  std::memcpy(&pending, &run.st.irqWanted, sizeof pending);
  if (pending) return;
  // The SA-1 board's flag for native code (every access notes the bus
  // address) asks nothing of a window: its accesses note it already.
  if ((g_hot_path.bus_flags & ~kBusNoteAddr) || g_interp_trace->pre_opcode_hook_count || g_bridge->interp_bridge_pc_hook ||
      g_tier2_capture_active)
    return;
  // Native hand-off looks for an entry at every step: the window runs
  // through addresses where the dispatch has none. It hands nothing off
  // while a timer IRQ is enabled (changing that is a register write, which
  // shuts the window).
  run.quick_entries = nullptr;
  if (g_bridge->native_handoff_enabled && g_bridge->interp_bridge_depth == 1 && (run.is_irq || run.quiescent_run) &&
      !machine->h_irq_enabled && !machine->v_irq_enabled) {
    run.quick_entries = cpu_dispatch_entry_map();
    if (!run.quick_entries) return;
  }
  // The SA-1 runs step by step inside the window (`quick_follow_sa1`); the
  // other chips keep whole steps.
  const Cart* cart = machine->cart;
  if (cart && (cart->superfx || cart->cx4 || cart->dsp1 || cart->sdd1)) return;
  if (interp_bridge_irq_pending(machine)) return;
  const uint64_t now = cpu->master_cycles;
  if (machine->master_clock != now) return;
  // The beam's look ahead need not pass the deadline or the debt's payment.
  const uint64_t threshold = apu_flush_threshold();
  const uint64_t owed = g_bridge->apu_pending_master;
  if (owed >= threshold) return;
  uint64_t enough = threshold - owed;
  const uint64_t deadline = g_bridge->lle_master_deadline;
  if (deadline) {
    if (deadline <= now) return;
    if (deadline - now < enough) enough = deadline - now;
  }
  const uint32_t quiet =
      snes_beam_quiet_clocks(machine, enough < kSnesClocksPerFrame ? uint32_t(enough) : kSnesClocksPerFrame);
  if (!quiet) return;
  uint64_t until = now + quiet;
  if (deadline && deadline < until) until = deadline;
  const uint64_t refresh = snes_refresh_next_charge(now);
  if (!refresh) return;
  // Plain runs inside a scheduler pass: the nested hand-off address.
  run.quick_nested_pc = false;
  if (run.yield_mode == 0 && g_bridge->lle_sched_depth >= 1) {
    if (g_hot_path.deadline_diag) return;  // its report looks at every step
    const int32_t active = int32_t(g_bridge->sched_yield_pc);
    const bool yield_pc_active = active != 0 && active != kInterpYieldQuiescent;
    if (yield_pc_active && g_bridge->interp_bridge_depth >= 2 && interp_spin_poll_gate_on()) return;
    run.quick_nested_pc = yield_pc_active && g_bridge->interp_bridge_depth > 1;
  }
  run.quick_sa1 = cart && cart->sa1;
  run.quick_limit = until;
  run.quick_refresh = refresh;
  run.quick_base = now;
  quick_extend(run);
  run.quick_levelled = false;
  run.quick_pages = bridge_bus_pages(cpu);
  bridge_bus_direct_open(cpu, &run.st.direct, &run.loop.evicted);
  for (InterpSteadyRead& r : run.steady_reads) r.until = 0;
  g_bridge_bus->bridge_quick_close = interp_run_quick_close;
  g_bridge_bus->bridge_quick_read_level = interp_run_quick_read_level;
  g_bridge_bus->bridge_quick_run = &run;
}

// A whole step's opcode: from the bus's page table where the table is
// current and the page holds it and is no watched low RAM, with what the
// bus's read of such a page leaves (its time while an instruction's
// accesses are timed, the bus detail's address, the open bus); every other
// address takes the bus's read.
inline uint8_t fetch_opcode(CpuState* cpu, uint32_t pc) {
  const runtime_bridge::BusPages& pages = g_interp_bridge.bus.bus_pages;
  const BridgeBusPage& p = pages.held(pc);
  if (__builtin_expect((p.flags & (kBridgePageRead | kBridgePageWatched)) == kBridgePageRead &&
                           !(g_hot_path.bus_flags & kBusSlowRead) && pages.current(cpu),
                       1)) {
    const uint8_t op = p.base[pc & runtime_bridge::BusPages::kMask];
    if (g_bridge->interp_bus_timing_active) {
      g_bridge->interp_bus_cycles++;
      g_bridge->interp_bus_master += runtime_bridge::BusPages::speed(p);
    }
    recomp_bus_detail::note(uint8_t(pc >> 16), uint16_t(pc));
    cpu->open_bus = op;
    return op;
  }
  return bridge_bus_read(cpu, pc);
}

SpinVerdict step(InterpRun& run, const RunDiag& diag, uint32_t* result) {
  CpuState* cpu = run.cpu;
  Interp816State& st = run.st;
  const uint32_t pc = pc_of(st);

  if (run.quick_until) {
    if (cpu->master_cycles < run.quick_until && !quick_site(run, pc)) return quick_step(run, diag, pc, result);
    interp_run_quick_close(run);
  }

  // The registers as they stand, for hooks and native code.
  if (__builtin_expect(diag.any, 0) && interp_trace_switches().pctrace >= 0) pctrace_line(long(run.step), pc);
  sync_interp_to_cpu(&st, cpu);
  debug_on_block_enter(pc, cpu->A, cpu->X, cpu->Y);

  // An interrupt handler whose stack has risen above the frame the interrupt
  // pushed has dropped the interrupted program and carries on as the main
  // program (test programs end a measurement that way): from then on it
  // ends at the frame's deadline with a resume point, as a main-program run
  // does, and the next frame goes on from there. The dropped frame stays on
  // the guest's stack, as it would on the console.
  if (run.is_irq && st.sp > run.exit_s && g_bridge->interp_bridge_depth == 1 && g_bridge->lle_master_deadline &&
      cpu->master_cycles >= g_bridge->lle_master_deadline) {
    *result = interp_run_end_resume_point(run, pc, kResumeDeadline);
    return SpinVerdict::kEnded;
  }
  if (run.quiescent_run && !run.dma_hold) {
    // An IRQ waits to be taken.
    if (run.step > 0 && !st.i && !run.irq_hold_one && interp_bridge_irq_pending(g_snes)) {
      *result = interp_run_end_resume_point(run, pc, kResumeIrqPending);
      return SpinVerdict::kEnded;
    }
    // The frame's time is up (where the program lets the deadline stop it).
    if (g_bridge->lle_master_deadline && cpu->master_cycles >= g_bridge->lle_master_deadline &&
        interp_bridge_deadline_may_stop(pc)) {
      *result = interp_run_end_resume_point(run, pc, kResumeDeadline);
      return SpinVerdict::kEnded;
    }
  }
  // The whole continuation to native code.
  if (g_bridge->native_handoff_enabled && g_bridge->interp_bridge_depth == 1 && (run.is_irq || run.quiescent_run)) {
    const SpinVerdict v = native_handoff(run, pc, result);
    if (v != SpinVerdict::kGoOn) return v;
  }
  // Waits and spins.
  if (run.quiescent_run) {
    const SpinVerdict v = interp_spin_until_quiescent(run, pc, result);
    if (v != SpinVerdict::kGoOn) return v;
  }
  // Pre-opcode hooks.
  if (__builtin_expect(g_interp_trace->pre_opcode_hook_count != 0, 0)) {
    uint32_t redirect;
    if (interp_bridge_run_pre_opcode_hooks(&st, cpu, pc, &redirect)) {
      jump_to(st, redirect);
      return SpinVerdict::kStepDone;
    }
  }
  // The scheduler's detectors.
  if (run.yield_mode == 0) {
    if (g_bridge->lle_sched_depth >= 1) {
      // Interpreted code that native code called (a callee with no native
      // routine yet) keeps the frame's deadline the way native code does:
      // it yields at this instruction, the native callers unwind, and the
      // next frame resumes here. Without it a long or waiting callee would
      // hold the frame until the step cap. Interrupt handlers never yield.
      if (!run.is_irq && !cpu_interrupt_context_active() && interp_bridge_deadline_may_stop(pc) &&
          interp_bridge_lle_master_deadline_reached(cpu)) {
        interp_bridge_lle_yield_unwind(cpu, pc);
        *result = interp_run_end_plain(run);
        return SpinVerdict::kEnded;
      }
      const int32_t active = int32_t(g_bridge->sched_yield_pc);
      const bool yield_pc_active = active != 0 && active != kInterpYieldQuiescent;
      if (yield_pc_active && g_bridge->interp_bridge_depth >= 2 && interp_spin_poll_gate_on()) {
        const SpinVerdict v = interp_spin_poll_gate(run, pc, result);
        if (v != SpinVerdict::kGoOn) return v;
      }
      const SpinVerdict v = interp_spin_nested_handoff(run, pc, result);
      if (v != SpinVerdict::kGoOn) return v;
    }
  } else if (run.scheduler_run) {
    if (interp_spin_poll_gate_on()) {
      const SpinVerdict v = interp_spin_poll_gate(run, pc, result);
      if (v != SpinVerdict::kGoOn) return v;
    }
    const SpinVerdict v = interp_spin_yield_flag(run, pc, result);
    if (v != SpinVerdict::kGoOn) return v;
  }
  // A stop address hands over to native code and ends the run.
  for (int i = 0; i < run.stop_count; i++) {
    if ((run.stop_pcs[i] & 0x7FFFFF) != (pc & 0x7FFFFF)) continue;
    sync_interp_to_cpu(&st, cpu);
    bridge_apu_flush(cpu);
    if (cpu_dispatch_has_entry(cpu, pc)) cpu_dispatch_pc_paired(cpu, pc, 0);
    *result = 1;
    return SpinVerdict::kEnded;
  }

  // The opcode (read once: the interpreter is handed it) and the trace
  // records.
  const uint8_t op = fetch_opcode(cpu, pc);
  if (run.path_count < kInterpEntryPath) run.path[run.path_count++] = InterpTracePair{pc, op};
  if (run.trace) run.trace[run.step & (kInterpTraceRing - 1)] = InterpTracePair{pc, op};
  if (__builtin_expect(run.rings, 0)) note_rings(run, pc, op);
  if (__builtin_expect(diag.any, 0)) diag_before(run, pc, op);
  run.prev_pc = pc;
  run.prev_op = op;
  run.have_prev = true;

  // The instruction.
  return execute(run, pc, op, diag, result, cpu_region_speed(pc));
}

// How a stretch of window steps ended.
enum class WindowEnd : uint8_t {
  kEdge,   // the next step is the window's last clock or a site: a whole step
  kShut,   // a step shut the window
  kEnded,  // the run ended; *result holds the run's result
  kCap,    // the step cap was reached
};

// The open window's steps, one after another, while they stay inside it:
// the steps `step` takes the short way, with the run's per-window facts
// (the sites to look at, the step cap) held aside.
template <bool kPlainRun>
__attribute__((always_inline)) inline WindowEnd window_loop(InterpRun& run, const RunDiag& diag, uint32_t* result) {
  CpuState* const cpu = run.cpu;
  const int64_t cap = run.cap;
  // A plain run's only site is its stop address, if it has one.
  const uint32_t stop = run.stop_count == 1 ? run.stop_pcs[0] & 0x7FFFFF : kNoAddress;
  for (;;) {
    const uint32_t pc = pc_of(run.st);
    // A shut window's clock is 0: every clock has reached it.
    if (cpu->master_cycles >= run.quick_until) return run.quick_until ? WindowEnd::kEdge : WindowEnd::kShut;
    if (kPlainRun ? (pc & 0x7FFFFF) == stop : quick_site(run, pc)) return WindowEnd::kEdge;
    if (quick_step<true, kPlainRun>(run, diag, pc, result) == SpinVerdict::kEnded) return WindowEnd::kEnded;
    if (++run.step >= cap) return WindowEnd::kCap;
  }
}
__attribute__((noinline)) WindowEnd window_steps(InterpRun& run, const RunDiag& diag, uint32_t* result) {
  // What stays the same while a window is open: a run without rings, the
  // quiescence checks, an SA-1 to bring along or the first instruction's
  // target to note, and with no site but at most one stop address.
  if (!run.rings && !run.quiescent_run && !run.quick_sa1 && !run.out_first_pc && run.stop_count <= 1 &&
      !run.quick_entries && !run.quick_nested_pc)
    return window_loop<true>(run, diag, result);
  return window_loop<false>(run, diag, result);
}

// ---- idle loops

// An until-quiescent run that starts where the one before ended (the frame
// driver idled a line between them) mostly comes back into a short loop
// whose instructions touch nothing but their own bytes and the registers
// (a wait for an interrupt: CMP #0 : BMI : JMP), steps it until the
// quiescence ring ends the run, and the next run does the same. Such a
// loop's steps depend on nothing but its registers and bytes, and the
// ring starts empty at every run: so the steps, their clocks and what they
// leave are learnt once from a run that steps the loop twice over, and
// with them the step at which a run started at each of its steps ends
// quiescent. Later runs replay the steps inside the window: the registers,
// the clocks and counts, the bus detail's address and open bus the step
// left, the refresh charge at the step that reaches it, the SA-1 brought
// along and its IRQ line looked at after every step, the window's stops,
// and the ring's end at the step learnt. Where the window shuts before
// that step, the ring is brought to where the steps would have left it and
// the run goes on with whole steps.

// Instructions an idle loop may hold: no bus access but their own bytes,
// no stack, no I flag, no memory (implied register operations, branches,
// BRA/BRL, JMP abs, immediates).
struct IdleOps {
  bool allowed[256] = {};
  constexpr IdleOps() {
    for (uint8_t o : {0x18, 0x38, 0xB8, 0xD8, 0xF8, 0xE8, 0xC8, 0xCA, 0x88, 0x1A, 0x3A, 0xAA, 0xA8, 0x8A, 0x98,
                      0x9B, 0xBB, 0xEB, 0xEA, 0x0A, 0x2A, 0x4A, 0x6A, 0x10, 0x30, 0x50, 0x70, 0x90, 0xB0, 0xD0,
                      0xF0, 0x80, 0x82, 0x4C, 0x09, 0x29, 0x49, 0x69, 0x89, 0xA9, 0xC9, 0xE9, 0xA0, 0xA2, 0xC0, 0xE0})
      allowed[o] = true;
  }
};
constexpr IdleOps kIdleOps;

// Such an instruction's byte count at the state's widths; 0: not such a one.
inline int idle_op_bytes(uint8_t op, const Interp816State& st) {
  return kIdleOps.allowed[op] ? op65816_length(op, st.mf, st.xf) : 0;
}

constexpr size_t kIdleRegBytes = kInterpHeldBytes - 1;  // `a` to `e`

inline unsigned char* state_bytes(Interp816State& st) {
  return reinterpret_cast<unsigned char*>(&st) + offsetof(Interp816State, a);
}

inline void regs_of(const unsigned char* bytes, uint64_t out[3]) {
  const InterpStateWords w = interp_spin_words(bytes, 0, 0);
  out[0] = w.w[0];
  out[1] = w.w[1];
  out[2] = w.w[2];
}

inline bool same_regs(const uint64_t a[3], const uint64_t b[3]) {
  return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2])) == 0;
}

inline uint32_t idle_slot(uint32_t pc24) { return (pc24 * 0x9E3779B1u) >> 24; }

inline bool idle_switches_block() {
  IdleLoops& d = s_run.idle;
  if (__builtin_expect(!d.switches_read, 0)) {
    d.switches_read = true;
    const char* hist = runtime_switch(RuntimeSwitch::kInterpOpcodeHist);
    d.switches_block = runtime_switch(RuntimeSwitch::kPhaseMs) != nullptr || (hist && hist[0] && hist[0] != '0');
  }
  return d.switches_block;
}

// The step at pc as a window would take it, before it runs: its page read
// in line (no watched low RAM), its opcode one of the idle loop's, its
// bytes in the page. False when it is not such a step.
bool idle_step_before(const InterpRun& run, uint32_t pc, IdleStep& s) {
  const BridgeBusPage* pages = run.quick_pages;
  if (!pages || !run.st.direct.pages) return false;
  const BridgeBusPage& page = pages[pc >> kBridgePageShift];
  if (page.flags & kBridgePageWatched) return false;
  constexpr uint32_t mask = (1u << kBridgePageShift) - 1;
  s.bus_step = !(page.flags & kBridgePageRead);
  s.page_flags = page.flags & (kBridgePageFastRom | kBridgePageRead);
  uint8_t code[4];
  if (!s.bus_step) {
    const uint8_t* at = page.base + (pc & mask);
    const int bytes = idle_op_bytes(at[0], run.st);
    if (!bytes || (pc & mask) + uint32_t(bytes) > mask + 1) return false;
    for (int i = 0; i < bytes; i++) code[i] = at[i];
    s.bytes = uint8_t(bytes);
  } else {
    // The SA-1's memories, as the CPU reads them.
    if (!run.quick_sa1) return false;
    Sa1* sa1 = g_snes->cart->sa1;
    const uint8_t* at = sa1_cpu_memory_ptr(sa1, uint8_t(pc >> 16), uint16_t(pc));
    if (!at) return false;
    const int bytes = idle_op_bytes(at[0], run.st);
    if (!bytes || (pc & mask) + uint32_t(bytes) > mask + 1) return false;
    code[0] = at[0];
    for (int i = 1; i < bytes; i++) {
      const uint8_t* b = sa1_cpu_memory_ptr(sa1, uint8_t(pc >> 16), uint16_t(pc + i));
      if (!b) return false;
      code[i] = *b;
    }
    s.bytes = uint8_t(bytes);
  }
  s.pc = pc;
  s.op = code[0];
  s.code[0] = s.code[1] = s.code[2] = 0;
  for (int i = 1; i < s.bytes; i++) s.code[i - 1] = code[i];
  regs_of(interp_spin_state_bytes(run.st), s.regs);
  return true;
}

// Whether the loop's steps stand as they were learnt: the same bytes in
// pages read in line at the same speed, none at an address where the
// window would shut.
bool idle_loop_stands(const InterpRun& run, const IdleLoop& loop) {
  const BridgeBusPage* pages = run.quick_pages;
  if (!pages || !run.st.direct.pages || loop.memsel != g_memsel) return false;
  constexpr uint32_t mask = (1u << kBridgePageShift) - 1;
  for (int i = 0; i < loop.steps; i++) {
    const IdleStep& s = loop.step[i];
    const BridgeBusPage& page = pages[s.pc >> kBridgePageShift];
    if ((page.flags & (kBridgePageRead | kBridgePageWatched | kBridgePageFastRom)) != s.page_flags) return false;
    if (s.bus_step) {
      if (!run.quick_sa1) return false;  // the bytes are looked at as each step reads them
    } else {
      const uint8_t* at = page.base + (s.pc & mask);
      if (at[0] != s.op) return false;
      for (int b = 1; b < s.bytes; b++)
        if (at[b] != s.code[b - 1]) return false;
    }
    if (quick_site(run, s.pc)) return false;
  }
  return true;
}

// The bridge's epochs that the loop's steps leave as they found them (the
// quiescence ring's two and the progress epoch), and the counts a read
// through the bus may move.
struct IdleEpochs {
  uint64_t write, read, progress;
  static IdleEpochs now() {
    return IdleEpochs{g_bridge->interp_bridge_write_epoch, g_bridge->interp_continuous_read_epoch,
                      g_bridge->interp_dynamic_progress_epoch};
  }
  bool operator==(const IdleEpochs&) const = default;
};
struct IdleCounts {
  uint64_t volatile_reads, estimate, apu_estimate;
  static IdleCounts now() {
    return IdleCounts{g_bridge_bus->interp_volatile_read_epoch, g_main_cpu_cycles_estimate,
                      g_bridge->apu_pace_cycles_estimate};
  }
  bool operator==(const IdleCounts&) const = default;
};

// What the step just made left, into `s`; false when it did more than an
// idle loop's step does.
bool idle_step_after(const InterpRun& run, IdleStep& s, uint64_t cycles_before, const IdleEpochs& before,
                     const IdleCounts& counts_before) {
  const CpuState* cpu = run.cpu;
  const uint64_t cyc = cpu->cycles - cycles_before;
  uint32_t pending;
  std::memcpy(&pending, &run.st.irqWanted, sizeof pending);
  if (cyc < 1 || cyc > 255 || run.st.cyclesUsed != cyc || pending || run.dma_hold || run.quick_levelled ||
      run.prev_op != s.op || !(IdleEpochs::now() == before))
    return false;
  s.cycles = uint8_t(cyc);
  s.bus_cycles = g_bridge->interp_bus_cycles;
  s.bus_master = g_bridge->interp_bus_master;
  s.clocks = s.bus_master + 6 * (cyc > s.bus_cycles ? cyc - s.bus_cycles : 0);
  s.bus = cpu->open_bus;
  s.bus_address = *g_recomp_bus.cpu_bus_addr;
  // The last byte read is the instruction's last.
  const uint32_t last = (s.pc & 0xFF0000) | uint16_t(s.pc + s.bytes - 1);
  if (s.bus_address != last || s.bus != (s.bytes > 1 ? s.code[s.bytes - 2] : s.op)) return false;
  if (!s.bus_step && !(IdleCounts::now() == counts_before)) return false;
  return true;
}

inline bool same_step(const IdleStep& a, const IdleStep& b) {
  return same_regs(a.regs, b.regs) && a.pc == b.pc && a.op == b.op && a.bytes == b.bytes &&
         a.page_flags == b.page_flags && a.bus_step == b.bus_step && a.cycles == b.cycles && std::memcmp(a.code, b.code, sizeof a.code) == 0 &&
         a.bus == b.bus && a.bus_address == b.bus_address && a.bus_cycles == b.bus_cycles &&
         a.bus_master == b.bus_master && a.clocks == b.clocks;
}

// A new loop into the next slot and the index.
int idle_keep(const IdleStep* steps, int count) {
  IdleLoops& d = s_run.idle;
  const int slot = d.next;
  d.next = (d.next + 1) % kIdleLoops;
  for (IdleIndexEntry& e : d.index)
    if (e.loop == slot) e = IdleIndexEntry{kNoAddress, kIdleNoLoop, 0};
  IdleLoop& loop = d.loop[slot];
  loop = IdleLoop{};
  loop.steps = count;
  loop.memsel = g_memsel;
  for (int i = 0; i < count; i++) {
    loop.step[i] = steps[i];
    d.index[idle_slot(steps[i].pc)] = IdleIndexEntry{steps[i].pc, uint8_t(slot), uint8_t(i)};
  }
  return slot;
}

// Steps a run from its second step as the run core would, noting each,
// until the states come round twice alike; kStepDone with the loop kept
// (the run stands at its step 0), kGoOn where they do not (or the window
// shuts, or a step is not an idle loop's), kEnded where the run ended.
SpinVerdict idle_learn(InterpRun& run, const RunDiag& diag, uint32_t* result, int* slot) {
  IdleStep seen[2 * kIdleLoopSteps];
  int count = 0, period = 0;
  CpuState* cpu = run.cpu;
  for (;;) {
    const uint32_t pc = pc_of(run.st);
    if (!run.quick_until || cpu->master_cycles >= run.quick_until || quick_site(run, pc) || run.step + 1 >= run.cap)
      return SpinVerdict::kGoOn;
    IdleStep& s = seen[count];
    if (!idle_step_before(run, pc, s)) return SpinVerdict::kGoOn;
    const IdleEpochs before = IdleEpochs::now();
    const IdleCounts counts = IdleCounts::now();
    const uint64_t cycles = cpu->cycles;
    const SpinVerdict v = quick_step(run, diag, pc, result);
    if (v == SpinVerdict::kEnded) return v;
    ++run.step;
    if (!idle_step_after(run, s, cycles, before, counts)) return SpinVerdict::kGoOn;
    count++;
    if (!period) {
      uint64_t now[3];
      regs_of(interp_spin_state_bytes(run.st), now);
      if (same_regs(now, seen[0].regs)) period = count;
      else if (count == kIdleLoopSteps) return SpinVerdict::kGoOn;
    } else if (count == 2 * period) {
      for (int i = 0; i < period; i++)
        if (!same_step(seen[i], seen[i + period])) return SpinVerdict::kGoOn;
      *slot = idle_keep(seen, period);
      return SpinVerdict::kStepDone;
    }
  }
}

// The quiescence checks of the steps `from` to `to` (not included) of the
// loop from its step `at`, as the steps would have made them.
void idle_check_steps(InterpRun& run, const IdleLoop& loop, int64_t from, int at, int64_t to) {
  if (from >= to) return;
  unsigned char* regs = state_bytes(run.st);
  unsigned char now[kIdleRegBytes];
  std::memcpy(now, regs, kIdleRegBytes);
  const int64_t step = run.step;
  for (int64_t t = from; t < to; t++) {
    const IdleStep& s = loop.step[at];
    std::memcpy(regs, s.regs, kIdleRegBytes);
    run.step = t;
    if (!interp_spin_hold(run, s.pc)) {
      run.compares++;
      interp_spin_repeats(run);  // short of the step learnt: never quiescent
    }
    at = at + 1 == loop.steps ? 0 : at + 1;
  }
  run.step = step;
  std::memcpy(regs, now, kIdleRegBytes);
}

// Replays the loop from its step `at` (the run's registers are that
// step's). `entry`: the loop step the run started at, -1 where it did not
// start in the loop; `ring`: the quiescence checks are made at every step
// (the step the run ends quiescent is not known yet, and is noted), else
// the run ends at the step learnt and the checks are made only where the
// window shuts before it. A step whose bytes the bus reads makes its reads
// again, in order: the same bytes (looked at before the step: the SA-1 may
// have written them while it ran after the step before, and nothing runs
// between the step's reads), else the replay stops before the step.
SpinVerdict idle_replay(InterpRun& run, IdleLoop& loop, int at, int entry, bool ring, uint32_t* result) {
  CpuState* cpu = run.cpu;
  Cart* cart = g_snes->cart;
  unsigned char* regs = state_bytes(run.st);
  const int64_t quiet = ring ? -1 : loop.quiet_at[entry];
  const int64_t first = run.step;
  const int first_at = at;
  const IdleEpochs epochs = IdleEpochs::now();
  uint64_t counts[kIdleLoopSteps] = {};
  // The bytes of the steps read through the bus, where the CPU reads them.
  const uint8_t* code[kIdleLoopSteps][3] = {};
  for (int i = 0; i < loop.steps; i++) {
    const IdleStep& s = loop.step[i];
    for (int b = 0; s.bus_step && b < s.bytes; b++) {
      code[i][b] = sa1_cpu_memory_ptr(cart->sa1, uint8_t(s.pc >> 16), uint16_t(s.pc + b));
      if (!code[i][b]) return SpinVerdict::kGoOn;
    }
  }
  int last = -1;
  SpinVerdict v = SpinVerdict::kGoOn;
  for (;;) {
    if (!run.quick_until || cpu->master_cycles >= run.quick_until || run.step + 1 >= run.cap) break;
    const IdleStep& s = loop.step[at];
    // The SA-1 may have written the loop's bytes since the step before: the
    // step is left to the run core where it did.
    if (s.bus_step && __builtin_expect(*code[at][0] != s.op || (s.bytes > 1 && *code[at][1] != s.code[0]) ||
                                           (s.bytes > 2 && *code[at][2] != s.code[1]),
                                       0))
      break;
    if (ring) {
      if (!interp_spin_hold(run, s.pc)) {
        run.compares++;
        if (interp_spin_repeats(run)) {
          if (entry >= 0) loop.quiet_at[entry] = run.step;
          v = SpinVerdict::kEnded;
          break;
        }
      }
    } else if (run.step == quiet) {
      v = SpinVerdict::kEnded;
      break;
    }
    const int next = at + 1 == loop.steps ? 0 : at + 1;
    if (s.bus_step) {
      cpu->block_start_master = cpu->master_cycles;
      bridge_bus_read(cpu, s.pc);
      if (run.path_count < kInterpEntryPath) run.path[run.path_count++] = InterpTracePair{s.pc, s.op};
      g_bridge->interp_bus_cycles = 1;
      g_bridge->interp_bus_master = cpu_region_speed(s.pc);
      g_bridge->interp_bus_timing_active = 1;
      g_bridge->interp_wlog_pc24 = s.pc;
      cpu->block_start_master = cpu->master_cycles;
      for (int i = 1; i < s.bytes; i++) bridge_bus_read(cpu, (s.pc & 0xFF0000) | uint16_t(s.pc + i));
      g_bridge->interp_bus_timing_active = 0;
      std::memcpy(regs, loop.step[next].regs, kIdleRegBytes);
      const uint32_t bus_cycles = g_bridge->interp_bus_cycles;
      cpu->cycles += s.cycles;
      cpu->master_cycles += g_bridge->interp_bus_master + 6 * (s.cycles > bus_cycles ? s.cycles - bus_cycles : 0);
    } else {
      std::memcpy(regs, loop.step[next].regs, kIdleRegBytes);
      if (run.path_count < kInterpEntryPath) run.path[run.path_count++] = InterpTracePair{s.pc, s.op};
      g_bridge->interp_bus_cycles = s.bus_cycles;
      g_bridge->interp_bus_master = s.bus_master;
      g_bridge->interp_wlog_pc24 = s.pc;
      *g_recomp_bus.cpu_bus_addr = s.bus_address;
      cpu->open_bus = s.bus;
      cpu->block_start_master = cpu->master_cycles;
      cpu->cycles += s.cycles;
      cpu->master_cycles += s.clocks;
    }
    g_bridge->interp_bridge_steps++;
    g_interp816_cur_pc = s.pc;  // before the SA-1's steps, which leave theirs
    bridge_dma_watch_begin();
    counts[at]++;
    last = at;
    if (__builtin_expect(run.quick_levelled, 0)) {
      run.quick_levelled = false;
      if (g_bridge_bus->bridge_quick_run != &run) run.quick_until = cpu->master_cycles;
      else quick_extend(run);
    }
    if (cpu->master_cycles >= run.quick_until) quick_reached(run);
    if (run.quick_sa1 && run.quick_until) quick_follow_sa1(run, cart);
    ++run.step;
    at = next;
    if (__builtin_expect(!(IdleEpochs::now() == epochs), 0)) break;  // nothing here moves them
  }
  uint64_t taken = 0;
  for (int i = 0; i < loop.steps; i++)
    if (counts[i]) {
      interp816_count_page(loop.step[i].pc, counts[i], counts[i] * loop.step[i].cycles);
      taken += counts[i];
    }
  s_run.idle.steps_taken += taken;
  if (last >= 0) {
    const IdleStep& s = loop.step[last];
    run.prev_pc = s.pc;
    run.prev_op = s.op;
    run.have_prev = true;
    run.st.cyclesUsed = s.cycles;
    run.irq_hold_one = false;
  }
  if (v == SpinVerdict::kEnded) return interp_spin_end_quiescent(run, loop.step[at].pc, result);
  if (!ring) {
    // The ring as the checks of the steps replayed would have left it, with
    // the epochs they were made under.
    const IdleEpochs now = IdleEpochs::now();
    g_bridge->interp_bridge_write_epoch = epochs.write;
    g_bridge->interp_continuous_read_epoch = epochs.read;
    idle_check_steps(run, loop, first, first_at, run.step);
    g_bridge->interp_bridge_write_epoch = now.write;
    g_bridge->interp_continuous_read_epoch = now.read;
  }
  if (g_bridge->interp_bridge_write_epoch != run.seen_write_epoch ||
      g_bridge->interp_dynamic_progress_epoch != run.seen_progress_epoch) {
    run.seen_write_epoch = g_bridge->interp_bridge_write_epoch;
    run.seen_progress_epoch = g_bridge->interp_dynamic_progress_epoch;
    run.step = 1;
  }
  // The window shuts here, as the next step would shut it (at its stop),
  // or as a store would.
  if (run.quick_until) interp_run_quick_close(run);
  return SpinVerdict::kGoOn;
}

// An until-quiescent run's second step, its first window just opened:
// where the run came into an idle loop with the quiescence ring as a run
// leaves it at its first step (that step's state held, nothing entered),
// the loop's steps are replayed (learnt first where the loop is new).
SpinVerdict idle_loop_enter(InterpRun& run, const RunDiag& diag, uint32_t* result) {
  const InterpQuiescenceRing& q = run.quiescence;
  if (run.rings || run.stop_count || run.quick_nested_pc || run.step != 1 || q.held_mask != 1 || q.held_step[0] != 0 ||
      q.held_moved != 0 || q.epoch_a != g_bridge->interp_bridge_write_epoch ||
      q.epoch_b != g_bridge->interp_continuous_read_epoch || !g_snes || !g_snes->cart || idle_switches_block())
    return SpinVerdict::kGoOn;
  const uint32_t pc = pc_of(run.st);
  IdleLoops& d = s_run.idle;
  IdleIndexEntry& e = d.index[idle_slot(pc)];
  uint64_t entry_regs[3];
  regs_of(reinterpret_cast<const unsigned char*>(q.held[0]), entry_regs);
  if (e.pc == pc && e.loop != kIdleNoLoop) {
    IdleLoop& loop = d.loop[e.loop];
    const int at = e.step;
    if (at < loop.steps && loop.step[at].pc == pc) {
      uint64_t now[3];
      regs_of(interp_spin_state_bytes(run.st), now);
      if (same_regs(now, loop.step[at].regs) && idle_loop_stands(run, loop)) {
        const int entry = at == 0 ? loop.steps - 1 : at - 1;
        if (!same_regs(entry_regs, loop.step[entry].regs)) return idle_replay(run, loop, at, -1, true, result);
        const int64_t quiet = loop.quiet_at[entry];
        const bool known = quiet > run.step && quiet + 2 < run.cap;
        return idle_replay(run, loop, at, entry, !known, result);
      }
    }
  }
  if (e.pc == pc && e.loop == kIdleNoLoop && e.step > 0) {
    e.step--;
    return SpinVerdict::kGoOn;
  }
  // A new loop: both steps so far must be idle loops' steps.
  if (run.path_count < 1 || !kIdleOps.allowed[run.path[0].opcode] || !run.quick_pages) return SpinVerdict::kGoOn;
  int slot = -1;
  const SpinVerdict v = idle_learn(run, diag, result, &slot);
  if (v != SpinVerdict::kStepDone) {
    if (v == SpinVerdict::kGoOn) e = IdleIndexEntry{pc, kIdleNoLoop, kIdleRetry};
    return v;
  }
  IdleLoop& loop = d.loop[slot];
  const int entry = loop.steps - 1;
  return idle_replay(run, loop, 0, same_regs(entry_regs, loop.step[entry].regs) ? entry : -1, true, result);
}

// The run's result where the run ended in an idle loop, else kIdleGoOn.
constexpr uint64_t kIdleGoOn = ~uint64_t(0);
__attribute__((noinline)) uint64_t idle_loop_try(InterpRun& run, const RunDiag& diag) {
  if (!run.quick_until || !run.quiescent_run) return kIdleGoOn;
  uint32_t result = 1;
  if (idle_loop_enter(run, diag, &result) != SpinVerdict::kEnded) return kIdleGoOn;
  if (run.quick_until) interp_run_quick_close(run);
  return result;
}

}  // namespace

namespace {

// After a whole step that did not end the run: a window opened where the
// run takes them (an until-quiescent run's first one may replay an idle
// loop and end the run: its result, else kIdleGoOn).
inline uint64_t open_after_step(InterpRun& run, const RunDiag& diag) {
  if (run.quick_until) return kIdleGoOn;
  if (run.quick_after == 0) {
    quick_open(run);
    // An until-quiescent run's first window: an idle loop's steps
    // replayed.
    if (__builtin_expect(run.step == 1, 0)) return idle_loop_try(run, diag);
  } else if (g_bridge->interp_bridge_steps >= run.quick_after) {
    run.quick_after = 0;
    quick_open(run);
  }
  return kIdleGoOn;
}

// Whether an interrupt run's first step is the hand-off to a native handler
// and nothing else: the run's own first step would hand over at once and
// look at nothing else of the run (no diagnostics, no timer IRQ, the
// handler's frame where the interrupt pushed it, no outputs or stops, an
// entry the map marks). Not for a handler in the work-RAM banks: the test
// of its entry reads its bytes through the bus (the RAM routine's guard),
// and where it refuses the run's own step would read them again.
inline bool handler_first(const CpuState* cpu, uint32_t entry_pc24, uint16_t exit_s, int32_t yield_mode,
                          const uint32_t* out_first_pc, const uint32_t* out_exit_pc, int resume_task,
                          const uint32_t* stop_pcs) {
  if (yield_mode != 0 || out_first_pc || out_exit_pc || resume_task || stop_pcs) return false;
  if ((entry_pc24 >> 16 & 0xFE) == 0x7E) return false;
  if (!g_bridge->native_handoff_enabled || g_bridge->interp_bridge_depth != 1 || cpu->e || cpu->S > exit_s)
    return false;
  if (const Snes* m = g_snes; m && (m->h_irq_enabled || m->v_irq_enabled)) return false;
  if (__builtin_expect(!g_interp_bridge.trace.trace_quiet, 0) && interp_trace_diag_any(interp_trace_switches()))
    return false;
  // The entry map rules out most handlers without a native entry.
  const uint64_t* map = cpu_dispatch_entry_map();
  return map && cpu_dispatch_map_marks(map, entry_pc24);
}

// What a run takes of the bridge's record as it starts, and where a
// handler's hand-off at its first step left the guest to the interpreter.
struct RunStart {
  uint64_t write_epoch;
  uint64_t progress_epoch;
  bool wlog_rings;
  HandoffNext first;
};

RunStart run_start() {
  return RunStart{g_bridge->interp_bridge_write_epoch, g_bridge->interp_dynamic_progress_epoch,
                  (g_hot_path.bus_flags & (kBusWlogScope | kBusWlogAddr)) != 0, {}};
}

// The run itself, its record set up here: from its start, or (`handed`
// given) where the hand-off of its first step left the guest, with what
// the run took of the bridge's record before it.
__attribute__((noinline)) uint32_t run_core(CpuState* cpu, uint32_t entry_pc24, uint16_t exit_s,
                                            uint32_t* out_first_pc, uint32_t* out_exit_pc, int32_t yield_mode,
                                            uint16_t yield_flag_addr, uint8_t yield_flag_value, int resume_task,
                                            const uint32_t* stop_pcs, int stop_count, int is_irq,
                                            const RunStart* handed) {
  const InterpTraceSwitches& tsw = interp_trace_switches();
  InterpRun run;
  run.cpu = cpu;
  interp_bridge_build_state(&run.st, cpu, entry_pc24);
  run.entry_pc24 = entry_pc24;
  run.exit_s = exit_s;
  run.yield_mode = yield_mode;
  run.yield_flag_addr = yield_flag_addr;
  run.yield_flag_value = yield_flag_value;
  run.is_irq = is_irq != 0;
  run.resume_task = resume_task != 0;
  run.quiescent_run = yield_mode == kInterpYieldQuiescent;
  run.scheduler_run = yield_mode != 0 && yield_mode != kInterpYieldQuiescent;
  run.out_first_pc = out_first_pc;
  run.out_exit_pc = out_exit_pc;
  run.stop_pcs = stop_pcs;
  run.stop_count = stop_pcs ? stop_count : 0;
  run.step = 0;
  run.prev_pc = 0;
  run.prev_op = 0;
  run.have_prev = false;
  run.prev_fallthrough = 0;
  run.last_handoff_pc = kNoAddress;
  run.seen_write_epoch = handed ? handed->write_epoch : g_bridge->interp_bridge_write_epoch;
  run.seen_progress_epoch = handed ? handed->progress_epoch : g_bridge->interp_dynamic_progress_epoch;
  run.poll_counter = 0;
  run.path_count = 0;
  run.dma_hold = 0;
  run.irq_hold_one = false;
  run.quick_until = 0;
  run.quick_base = 0;
  run.quick_limit = 0;
  run.quick_refresh = 0;
  run.quick_levelled = false;
  run.quick_nested_pc = false;
  run.quick_sa1 = false;
  run.quick_entries = nullptr;
  run.quick_pages = nullptr;
  run.compares = 0;
  run.loop.head = kNoAddress;
  // The detectors' records are read only by the runs that use them.
  if (run.quiescent_run) {
    std::memset(run.quiescence.tag, 0, sizeof run.quiescence.tag);
    run.quiescence.held_mask = 0;
    run.quiescence.held_moved = 0;
    run.quiescence.epoch_a = kInterpNoStretch;
  }
  std::memset(run.poll, 0, sizeof run.poll);

  InterpTracePair trace_ring[kInterpTraceRing];
  run.trace = tsw.trace ? trace_ring : nullptr;
  const RunDiag diag = run_diag(run, tsw);
  if (!handed) interp_edge_note(0, entry_pc24, kEdgeEntry, 0, cpu->S);
  const int64_t cap = interp_bridge_step_cap();
  run.cap = cap;
  run.apu_flush_at = bridge_apu_flush_threshold();
  // Windows: not with diagnostics or the trace ring, or in a scheduler run
  // (its detectors look at every step). A stop address shuts a window at
  // the step that reaches it, and the whole step hands over there. A run
  // with stop addresses opens its windows from the first step too: calls
  // and returns no longer shut them, so even a short routine's window
  // lasts most of the run.
  const bool windows = !diag.any && !run.trace && !run.scheduler_run;
  run.quick_after = windows ? 0 : kInterpNoWindows;
  // The per-step rings: with a diagnostic, their own switch, or a write log
  // whose report prints them.
  run.rings = diag.any || tsw.recent ||
              (handed ? handed->wlog_rings : (g_hot_path.bus_flags & (kBusWlogScope | kBusWlogAddr)) != 0);

  // The handler handed the guest back: the first step is done.
  if (__builtin_expect(handed != nullptr, 0)) {
    jump_to(run.st, handed->first.pc);
    if (handed->first.in_place) run.last_handoff_pc = entry_pc24;
    if (++run.step >= cap) return end_step_cap(run);
    const uint64_t ended = open_after_step(run, diag);
    if (ended != kIdleGoOn) return uint32_t(ended);
  }

  for (;;) {
    uint32_t result = 1;
    WindowEnd end = WindowEnd::kEdge;
    if (run.quick_until) end = window_steps(run, diag, &result);
    if (end == WindowEnd::kEdge) {
      if (step(run, diag, &result) == SpinVerdict::kEnded) end = WindowEnd::kEnded;
      else if (++run.step >= cap) end = WindowEnd::kCap;  // the step cap
    }
    if (end == WindowEnd::kEnded) {
      if (__builtin_expect(run.quick_until != 0, 0)) interp_run_quick_close(run);
      return result;
    }
    if (end == WindowEnd::kCap) {
      if (run.quick_until) interp_run_quick_close(run);
      return end_step_cap(run);
    }
    const uint64_t ended = open_after_step(run, diag);
    if (ended != kIdleGoOn) return uint32_t(ended);
  }
}

// The entry the table's own lookup finds at pc24 for the live m/x (a
// direct row; pc24 outside the work-RAM banks, whose guard has a say),
// from the row kept for the last handler while the selection stands; null
// where that row has none (or there is no row), and the full lookup
// decides (the FastROM mirror).
inline RecompFunc kept_handler_entry(const CpuState* cpu, uint32_t pc24) {
  RunState::KeptHandler& k = s_run.kept_handler;
  if (__builtin_expect(!k.valid || k.pc24 != pc24 || k.generation != g_hot_path.dispatch_generation, 0)) {
    const DispatchEntry* row = cpu_dispatch_plain_row(pc24);
    k.valid = 1;
    k.pc24 = pc24;
    k.generation = g_hot_path.dispatch_generation;
    for (int w = 0; w < 4; w++) k.entry[w] = row ? row->variant[w] : nullptr;
    k.excl_epoch = g_interp_bridge.trace.excl_epoch - 1;  // the answer below made afresh
  }
  return k.entry[(cpu->m & 1) << 1 | (cpu->x & 1)];
}

// `lle_bounce_target_excluded` at the kept handler (`kept_handler_entry`
// made the row for pc24), answered again only when the lists may have
// changed.
inline bool kept_handler_excluded(uint32_t pc24) {
  RunState::KeptHandler& k = s_run.kept_handler;
  if (__builtin_expect(k.excl_epoch != g_interp_bridge.trace.excl_epoch, 0)) {
    k.excluded = lle_bounce_target_excluded(pc24);
    k.excl_epoch = g_interp_bridge.trace.excl_epoch;  // after the call: it may read the switches
  }
  return k.excluded;
}

// The scope name of an interrupt run at pc24 (interp_bridge_scope_name's),
// kept for the last such address: the names stand until the run core's
// reset, which drops the kept one too.
inline const char* interrupt_scope_name(uint32_t pc24) {
  RunState::KeptHandler& k = s_run.kept_handler;
  if (__builtin_expect(k.scope == nullptr || k.scope_pc24 != pc24, 0)) {
    k.scope = interp_bridge_scope_name(pc24);
    k.scope_pc24 = pc24;
  }
  return k.scope;
}

// The registers as an interrupt run's state hands them to native code at
// the handler (the round trip through Interp816State: flags as 0 or 1, P
// made from them, PB the handler's bank).
inline void handler_registers(CpuState* cpu, uint8_t bank) {
  // Flag bytes already 0 or 1 (the usual case) go across unchanged, with P
  // packed from them.
  uint64_t bytes;
  std::memcpy(&bytes, &cpu->m, sizeof bytes);  // m x e n v z c i
  cpu->PB = bank;
  if (__builtin_expect(((bytes | cpu->flag_d) & 0xFEFEFEFEFEFEFEFEull) == 0, 1)) {
    // cpu_p's gather on the bytes as loaded (byte k at bits 8k): each is
    // already its flag's 0 or 1.
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    cpu->P = cpu_p_detail::p_of_flag_bits(bytes, cpu->flag_d);
    return;
  }
  Interp816State regs;
  sync_cpu_to_interp(cpu, &regs);
  sync_interp_to_cpu(&regs, cpu);
}

// How a native handler's hand-off at an interrupt run's first step went.
enum class HandlerFirst : uint8_t { kNotTaken, kEnded, kHanded };

// A native interrupt handler: its first step hands over before the run is
// set up, and the run is set up only if the interpreter goes on (kHanded,
// `start` filled).
__attribute__((noinline)) HandlerFirst handler_handoff(CpuState* cpu, uint32_t entry_pc24, uint16_t exit_s,
                                                      int32_t yield_mode, const uint32_t* out_first_pc,
                                                      const uint32_t* out_exit_pc, int resume_task,
                                                      const uint32_t* stop_pcs, RunStart* start, uint32_t* result) {
  if (!handler_first(cpu, entry_pc24, exit_s, yield_mode, out_first_pc, out_exit_pc, resume_task, stop_pcs))
    return HandlerFirst::kNotTaken;
  *start = run_start();
  handler_registers(cpu, uint8_t(entry_pc24 >> 16));
  // With the kept row's entry the lookups of `handoff_allowed` and of the
  // hand-off are answered; the rest of the test is made as there.
  const RecompFunc kept = kept_handler_entry(cpu, entry_pc24);
  if (kept) {
    if (kept_handler_excluded(entry_pc24) ||
        (!interp_bridge_deadline_may_stop(entry_pc24) && cpu_dispatch_handoff_refused(entry_pc24)))
      return HandlerFirst::kNotTaken;
  } else if (handoff_allowed(cpu, entry_pc24) != HandoffAt::kGo) {
    return HandlerFirst::kNotTaken;
  }
  interp_edge_note_kept(&s_run.kept_handler.edge_at, 0, entry_pc24, kEdgeEntry, 0, cpu->S);
  if (handoff_call_body(cpu, entry_pc24, true, 0, nullptr, result, &start->first, kept) == SpinVerdict::kEnded)
    return HandlerFirst::kEnded;
  return HandlerFirst::kHanded;
}

}  // namespace

uint32_t _interp_run_core(CpuState* cpu, uint32_t entry_pc24, uint16_t exit_s, uint32_t* out_first_pc,
                          uint32_t* out_exit_pc, int32_t yield_mode, uint16_t yield_flag_addr,
                          uint8_t yield_flag_value, int resume_task, const uint32_t* stop_pcs, int stop_count,
                          int is_irq) {
  return run_core(cpu, entry_pc24 & 0xFFFFFF, exit_s, out_first_pc, out_exit_pc, yield_mode, yield_flag_addr,
                  yield_flag_value, resume_task, stop_pcs, stop_count, is_irq, nullptr);
}

// Everything a window left behind, brought level with the master clock as
// the whole steps would have: the registers into CpuState, the refresh
// charge, the beam, and the APU debt of the window's instructions (paid
// when due).
void interp_run_quick_close(InterpRun& run) {
  g_bridge_bus->bridge_quick_run = nullptr;
  run.quick_until = 0;
  run.st.direct.pages = nullptr;
  run.loop.head = kNoAddress;
  CpuState* cpu = run.cpu;
  sync_interp_to_cpu(&run.st, cpu);
  snes_refresh_charge();
  cpu->block_start_master = cpu->master_cycles;
  if (Snes* machine = g_snes) {
    snes_sync_master_clock(machine, cpu->master_cycles);
    if (machine->cart && machine->cart->sa1) cart_sync_coprocessors(machine->cart, cpu->master_cycles);
  }
  bridge_apu_debt_add(cpu, cpu->master_cycles - run.quick_base);
}

// A read inside the window: the registers and the beam brought level with
// the instruction's start, the window kept. The refresh charge waits for
// the window's end (none falls due inside it, so charging in two parts
// comes to the same); the debt too, but for an APU port, which pays it:
// then it is owed up to here and its payment clock is worked out again once
// the instruction is done.
uint64_t interp_run_quick_read_level(InterpRun& run, bool apu_port, uint32_t address24, bool word) {
  CpuState* cpu = run.cpu;
  sync_interp_to_cpu(&run.st, cpu);
  cpu->block_start_master = cpu->master_cycles;
  Snes* machine = g_snes;
  if (machine) snes_sync_master_clock(machine, cpu->master_cycles);
  // How long this read would answer the same, for a polling loop and the
  // window's later reads.
  const uint16_t offset = uint16_t(address24);
  uint64_t steady = 0;
  if (machine && !apu_port && !(address24 & 0x400000) && offset >= 0x2000 && offset < 0x8000 &&
      machine->master_clock == cpu->master_cycles) {
    steady = snes_read_steady_until(machine, offset);
    if (word && steady) {
      const uint64_t high = snes_read_steady_until(machine, uint16_t(offset + 1));
      if (high < steady) steady = high;
    }
  }
  interp_run_quick_read_slack(run, steady);
  if (apu_port) {
    bridge_apu_debt_add(cpu, cpu->master_cycles - run.quick_base);
    run.quick_base = cpu->master_cycles;
  }
  run.quick_levelled = true;
  return steady > cpu->master_cycles ? steady : 0;
}


// ---------------------------------------------------------------- [SECTION] entry points

namespace {

struct Saved {
  uint32_t apu_driving;
  uint32_t yield_pc;
  uint16_t flag_addr;
  uint8_t flag_value;
  const char* last_func;
  int32_t owner_valid;
  int32_t owner_scheduler;
  uint16_t owner_exit_s;
};

// Both forms of a run (scheduler and plain) around one run of the core; in
// line in each entry point, so that the arguments an entry fixes drop the
// tests they answer (an interrupt's run every frame).
__attribute__((always_inline)) inline uint32_t interp_bridge_run_ex2(CpuState* cpu, uint32_t pc24, uint16_t exit_s,
                                                                   bool scheduler_form, int32_t yield_mode,
                                                                   uint16_t flag_addr, uint8_t flag_value,
                                                                   uint32_t* out_first, uint32_t* out_exit,
                                                                   int resume_task, const uint32_t* stop_pcs,
                                                                   int stop_count, int is_irq) {
  pc24 &= 0xFFFFFF;
  if (yield_mode == 0) scheduler_form = false;  // without a yield mode there is no scheduler part
  Saved saved{g_interp_apu_driving,
              g_bridge->sched_yield_pc,
              g_bridge->sched_yield_flag_addr,
              g_bridge->sched_yield_flag_value,
              g_last_recomp_func,
              g_bridge->interp_owner_exit_valid,
              g_bridge->interp_owner_is_scheduler,
              g_bridge->interp_owner_exit_s};
  g_interp_apu_driving = 1;
  if (scheduler_form) {
    g_bridge->lle_sched_depth++;
    if (yield_mode != kInterpYieldQuiescent) {
      g_bridge->sched_yield_pc = uint32_t(yield_mode);
      g_bridge->sched_yield_flag_addr = flag_addr;
      g_bridge->sched_yield_flag_value = flag_value;
    }
  }
  g_bridge->interp_bridge_depth++;
  g_bridge->interp_owner_exit_valid = 1;
  g_bridge->interp_owner_is_scheduler = scheduler_form ? 1 : 0;
  g_bridge->interp_owner_exit_s = exit_s;
  const char* name = is_irq ? interrupt_scope_name(pc24) : interp_bridge_scope_name(pc24);
  g_last_recomp_func = name;
  RecompStackPushInterpreter(name);

  const int32_t run_yield_mode = scheduler_form ? yield_mode : 0;
  uint32_t result = 1;
  // An interrupt handler with a native entry is handed over before the run
  // sets itself up (`handler_handoff`).
  HandlerFirst first = HandlerFirst::kNotTaken;
  RunStart start;
  if (is_irq)
    first = handler_handoff(cpu, pc24, exit_s, run_yield_mode, out_first, out_exit, resume_task, stop_pcs, &start,
                            &result);
  if (first != HandlerFirst::kEnded)
    result = run_core(cpu, pc24, exit_s, out_first, out_exit, run_yield_mode, flag_addr, flag_value, resume_task,
                      stop_pcs, stop_count, is_irq, first == HandlerFirst::kHanded ? &start : nullptr);

  g_bridge->interp_wlog_pc24 = 0;
  RecompStackPop();
  g_bridge->interp_bridge_depth--;
  g_bridge->interp_owner_exit_valid = saved.owner_valid;
  g_bridge->interp_owner_is_scheduler = saved.owner_scheduler;
  g_bridge->interp_owner_exit_s = saved.owner_exit_s;
  g_bridge->sched_yield_pc = saved.yield_pc;
  g_bridge->sched_yield_flag_addr = saved.flag_addr;
  g_bridge->sched_yield_flag_value = saved.flag_value;
  g_last_recomp_func = saved.last_func;
  if (scheduler_form) {
    g_bridge->lle_sched_depth--;
    if (g_bridge->lle_unwind_active) {
      const uint32_t stale = g_bridge->lle_unwind_pc24;
      g_bridge->lle_unwind_active = 0;
      g_bridge->lle_unwind_owner_depth = 0;
      g_bridge->lle_unwind_is_deadline = 0;
      g_bridge->lle_next_unwind_is_deadline = 0;
      std::fprintf(stderr, "[interp_bridge] stale LLE yield unwind cleared at scheduler exit (pc=$%06X)\n", stale);
    }
  }
  g_interp_apu_driving = saved.apu_driving;
  return result;
}

}  // namespace

uint32_t interp_bridge_run_until_quiescent(CpuState* cpu, uint32_t pc24) {
  return interp_bridge_run_ex2(cpu, pc24, cpu->S, true, kInterpYieldQuiescent, 0, 0, nullptr, nullptr, 0, nullptr, 0,
                               0);
}

uint32_t interp_bridge_run_interrupt(CpuState* cpu, uint32_t pc24) {
  ppudma_note_interrupt(g_snes ? g_snes->in_nmi : 0, pc24 & 0xFFFFFF);
  return interp_bridge_run_ex2(cpu, pc24, cpu->S, false, 0, 0, 0, nullptr, nullptr, 0, nullptr, 0, 1);
}

uint32_t interp_bridge_run_loop(CpuState* cpu, uint32_t pc24, uint32_t yield_pc, uint16_t flag_addr,
                                uint8_t flag_value) {
  return interp_bridge_run_ex2(cpu, pc24, cpu->S, true, int32_t(yield_pc), flag_addr, flag_value, nullptr, nullptr, 0,
                               nullptr, 0, 0);
}

uint32_t interp_bridge_run_scheduler(CpuState* cpu, uint32_t pc24, uint32_t yield_pc, uint16_t flag_addr) {
  return interp_bridge_run_loop(cpu, pc24, yield_pc, flag_addr, 0);
}

uint32_t interp_bridge_run(CpuState* cpu, uint32_t pc24) {
  return interp_bridge_run_ex2(cpu, pc24, cpu->S, false, 0, 0, 0, nullptr, nullptr, 0, nullptr, 0, 0);
}

uint32_t interp_bridge_resume_task(CpuState* cpu, uint32_t pc24, uint16_t exit_s, const uint32_t* stop_pcs,
                                   int stop_count) {
  return interp_bridge_run_ex2(cpu, pc24, exit_s, false, 0, 0, 0, nullptr, nullptr, 1, stop_pcs, stop_count, 0);
}

// The plain form for the fallbacks (interp_fallback.cpp).
uint32_t interp_bridge_run_plain(CpuState* cpu, uint32_t pc24, uint16_t exit_s, uint32_t* out_first,
                                 uint32_t* out_exit, int is_irq) {
  return interp_bridge_run_ex2(cpu, pc24, exit_s, false, 0, 0, 0, out_first, out_exit, 0, nullptr, 0, is_irq);
}

namespace {
// The dispatch table's fallbacks in the kit are the interpreter's
// (interp_fallback.cpp), from the start of the program: handed over here,
// with the runs every fallback goes through, so that they come with them,
// and apart from their definitions, so that a program that wraps them at
// link time (a test fixture's --wrap) hands the kit its wraps too.
[[gnu::constructor]] void link_interpreter() {
  const KitInterpreterLinks links{interp_tier_run_call, interp_tier_run_call_frame, interp_tier_dispatch_tail,
                                  interp_tier_dispatch_popped_return};
  kit_link_interpreter(&links);
}
}  // namespace
