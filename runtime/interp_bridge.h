// The interpreter bridge: where native code and the 65816 interpreter meet.
//
// The frame drivers run the guest against a master-clock deadline through
// bridge runs; a run that reaches a native entry bounces into it and becomes
// the owner of that chain of native calls. Every native entry and block asks
// `interp_bridge_lle_master_deadline_reached` whether to stop; when it says
// yes the routine records its own continuation with
// `interp_bridge_lle_yield_unwind`, which arms a yield unwind and returns
// kRecompYieldUnwind. Every native caller passes the value up, the owning run
// sees the armed unwind and records the continuation as the resume address,
// and the frame driver reads it back for its next pass. The guest stack in
// work RAM holds every return address, so the resume address and CpuState
// are the whole continuation: the native chain is simply discarded.
//
// This header holds the scheduler (deadline, yield unwind, resume address,
// the resume ring, the rollback block), the interpreter's bus
// (interp_bridge_bus.cpp), the bridge's exclusion lists, hooks and traces
// (interp_bridge_trace.cpp), and the runs themselves: the entry points and
// the run core (interp_bridge_run.cpp), the interpreter fallbacks that
// native code calls (interp_fallback.cpp) and the spin detectors the run
// core consults at every step (interp_spin.cpp).
//
// A run. Every run steps the interpreter one instruction at a time, charges
// each instruction's time to the guest clock, and at instruction boundaries
// decides whether control leaves the interpreter: a JSR or JSL whose target
// has a native entry for the live m/x is bounced into it; an outermost
// run of the frame driver with native hand-off on gives the whole guest
// continuation to native code at its first step; the run ends when the
// guest returns past the run's exit S, an interrupt handler executes RTI,
// the deadline passes, an IRQ is pending, the guest takes WAI or spins
// without progress, or a step cap is hit. A run's result (unsigned 32-bit):
// 1 it ended normally (every yield, quiescence, WAI and interrupt end
// included), 0 it was abandoned at the step cap, n + 2 a skip of n that the
// native caller of the run must pass up (at bridge depth 1 it becomes 1).
//
//   interp_bridge_set_master_deadline(deadline);        // the frame drivers
//   interp_bridge_run_until_quiescent(&g_cpu, resume);
//   interp_bridge_set_master_deadline(0);
//   if (uint32_t pc = interp_bridge_lle_resume_pc()) resume = pc;
//   halted = interp_bridge_lle_took_wai();
//
// The interpreter's bus. Every run builds an `Interp816State` from CpuState
// (`interp_bridge_build_state`) whose callbacks are the four `bridge_bus_*`
// functions: they reach guest memory through the unpaced native-code bus,
// count each byte's access time while an instruction runs (the run core
// charges the whole instruction afterwards), keep progress epochs and a
// small cache of values read from hardware-like addresses (so spin
// detectors can tell a polling loop from progress), and keep the APU in step
// with interpreted time: the master clocks the APU is owed pile up as a debt
// that is paid in batches, and at once whenever the guest touches an APU
// port.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/cpu_state.h"
#include "runtime/interp816.h"
#include "runtime/opcode_table.h"

struct Snes;
struct Cart;

// ---------------------------------------------------------------- [SECTION] resume ring

enum ResumeSite : uint8_t {
  kResumeIrqPending = 0,
  kResumeDeadline = 1,
  kResumeD9Irq = 2,
  kResumeD9Deadline = 3,
  kResumeQuiescent = 4,
  kResumeStablePoll = 5,
  kResumeJoypadWait = 6,
  kResumeNestedHandoff = 7,
  kResumeYieldFlag = 8,
  kResumeWai = 9,
  kResumeDeadlineUnwind = 10,
  kResumeYieldUnwind = 11,
  kResumeYieldPrimitive = 12,
  kResumeStepCap = 13,
  kResumeExternal = 14,
  kResumeRollback = 15,
};
enum ResumeKind : uint8_t { kResumeSet = 0, kResumeUnwindArm = 1, kResumeUnwindConsume = 2, kResumeRestore = 3 };

extern const char* const k_resume_site_names[16];
extern const char* const k_resume_kind_names[4];

// Appends a record with the current frame and depths.
void resume_ring_note(uint8_t site, uint8_t kind, uint32_t previous, uint32_t next, uint16_t s);
uint64_t interp_bridge_resume_total();
uint32_t interp_bridge_resume_capacity();
// Record number `index` counted from the first ever written; false when it
// has been overwritten, not written yet, or out is null.
bool interp_bridge_resume_get(uint64_t index, ResumeRingEntry* out);
const char* interp_bridge_resume_site_name(int site);
const char* interp_bridge_resume_kind_name(int kind);

// ---------------------------------------------------------------- [SECTION] for the frame drivers

void interp_bridge_set_master_deadline(uint64_t deadline);  // 0 clears
uint32_t interp_bridge_lle_resume_pc();
void interp_bridge_set_lle_resume_pc(uint32_t pc24);
int interp_bridge_lle_took_wai();         // returns the flag and clears it
int interp_bridge_lle_took_quiescent();   // the same
int interp_bridge_set_native_handoff(int enabled);
// Where a deadline may stop interpreted code. Native code polls the
// deadline at its block starts only, so a program whose native code and
// interpreter must stop at the same places hands in a test that is false at
// the addresses inside its native blocks: interpreted code that reaches the
// deadline there runs on to the next address where the test holds, as the
// native block would have run to its end. Null (the default): at any
// instruction.
using InterpDeadlineStop = bool (*)(uint32_t pc24);
void interp_bridge_set_deadline_stop(InterpDeadlineStop stop);
bool interp_bridge_deadline_may_stop(uint32_t pc24);
bool interp_bridge_in_lle_scheduler();
int interp_bridge_depth();
int interp_bridge_set_scheduler_aot_policy(int policy);

// ---------------------------------------------------------------- [SECTION] for native code

// g_hot_path.deadline_diag (hot_path.h) is set while VELKOR_DEADLINE_DIAG
// is unread or on: the deadline test then takes its reporting path.
bool interp_bridge_deadline_reached_diag(CpuState* cpu);

// True only while a scheduler run is in progress, a bridge run owns the
// current native chain, a deadline is set and the master clock has reached
// it; then the coming unwind is marked as a deadline unwind.
inline bool interp_bridge_lle_master_deadline_reached(CpuState* cpu) {
  if (__builtin_expect(g_hot_path.deadline_diag, 0)) return interp_bridge_deadline_reached_diag(cpu);
  if (g_bridge->lle_sched_depth <= 0 || g_bridge->interp_bounce_owner_depth <= 0) return false;
  if (!cpu || !g_bridge->lle_master_deadline || cpu->master_cycles < g_bridge->lle_master_deadline) return false;
  g_bridge->lle_next_unwind_is_deadline = 1;
  return true;
}

// Arms a yield unwind that continues the guest at resume24; returns
// kRecompYieldUnwind.
RoutineResult interp_bridge_lle_yield_unwind(CpuState* cpu, uint32_t resume24);
// True while a scheduler run is active and native hand-off is off.
bool interp_bridge_poll_yields_to_lle();
bool interp_bridge_has_direct_paired_bounce();
bool interp_bridge_return_targets_owner(uint16_t ret_s, uint16_t s_after);

// ---------------------------------------------------------------- [SECTION] rollback block

constexpr size_t kInterpBridgeRbStateSize = 584;
size_t interp_bridge_rb_state_size();
void interp_bridge_rb_state_save(uint8_t* block);
void interp_bridge_rb_state_load(const uint8_t* block);

// Forgets every run in progress: depths, owners, the scheduler's yield
// address, the deadline, an armed unwind and the hand-off marks.
void interp_bridge_clear_runs();
// Back to the power-on state of the scheduler (tests).
void interp_bridge_sched_reset();

// ---------------------------------------------------------------- [SECTION] interpreter fallbacks

// Called by native code where it meets code it cannot run itself; each runs
// the interpreter from the right address with the right exit S and turns
// the run's result into a RoutineResult for its native caller: 0 to go on,
// n to pass a skip of n up, kRecompYieldUnwind while a yield unwind travels
// to its owner. Defined with the bridge's runs (interp_fallback.cpp, library
// runtime_run), not in this library.
//
// interp_tier_dispatch            an entry with no variant for the live m/x
// interp_tier_dispatch_interrupt  a tail jump or stretch met in an interrupt handler
// interp_tier_run_call_frame      JSR/JSL to a target without a usable variant
//                                 (the return address already pushed; frame 2 or 3)
// interp_tier_dispatch_popped_return     a return to an address without an entry
// interp_tier_dispatch_rewritten_return  a return to an address the guest rewrote
// interp_tier_dispatch_tail       a tail jump into an address without a usable variant
// interp_tier_dispatch_balanced   a stretch left to the interpreter
RoutineResult interp_tier_dispatch(CpuState* cpu, uint32_t pc24);
RoutineResult interp_tier_dispatch_interrupt(CpuState* cpu, uint32_t pc24);
RoutineResult interp_tier_run_call_frame(CpuState* cpu, uint32_t target24, uint32_t site24, uint8_t frame_size,
                                         uint32_t* out_exit);
RoutineResult interp_tier_run_call(CpuState* cpu, uint32_t target24, uint32_t site24);
RoutineResult interp_tier_dispatch_tail(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t entry_s,
                                        uint8_t hrv);
RoutineResult interp_tier_dispatch_balanced(CpuState* cpu, uint32_t start24, uint32_t site24, uint16_t entry_s,
                                            uint8_t hrv, int kind);
RoutineResult interp_tier_dispatch_rewritten_return(CpuState* cpu, uint32_t target24, uint32_t site24);
RoutineResult interp_tier_dispatch_popped_return(CpuState* cpu, uint32_t target24, uint32_t site24,
                                                 uint16_t s_after);
// Not called by this game's code: a tail jump that picks its way by context,
// and a site whose bank has no native code.
RoutineResult interp_tier_dispatch_tail_ex(CpuState* cpu, uint32_t start24, uint32_t site24, uint16_t entry_s,
                                           uint8_t hrv, int kind);
RoutineResult interp_tier_dispatch_bank_miss(CpuState* cpu, uint32_t site24, uint16_t entry_s, uint8_t hrv);

// ---------------------------------------------------------------- [SECTION] bridge runs

// The entry points (cpu is g_cpu in this game). Each keeps the bridge depth,
// the owner's exit S, the scheduler state and a shadow-stack frame named
// "interp@$BBAAAA" around one run of the core, and restores all of it.
//
// Scheduler form: counts as a scheduler run (the deadline test of native
// code can fire inside it) and clears an unwind still armed at its end.
uint32_t interp_bridge_run_until_quiescent(CpuState* cpu, uint32_t pc24);  // exit S = S, the frame drivers' run
uint32_t interp_bridge_run_loop(CpuState* cpu, uint32_t pc24, uint32_t yield_pc, uint16_t flag_addr,
                                uint8_t flag_value);
uint32_t interp_bridge_run_scheduler(CpuState* cpu, uint32_t pc24, uint32_t yield_pc, uint16_t flag_addr);
// Plain form: the run ends when a return leaves S above the exit S.
uint32_t interp_bridge_run_interrupt(CpuState* cpu, uint32_t pc24);  // an interrupt handler, until its RTI
uint32_t interp_bridge_run(CpuState* cpu, uint32_t pc24);
// A plain run that counts its steps from each successful bounce and ends
// (after handing a native entry there to native code) at any of stop_pcs,
// compared in the low 23 bits.
uint32_t interp_bridge_resume_task(CpuState* cpu, uint32_t pc24, uint16_t exit_s, const uint32_t* stop_pcs,
                                   int stop_count);

// The plain form with the extras the fallbacks use: the address reached
// after the first instruction and the return target of a return that ended
// the run (each optional), and the interrupt-run switch.
uint32_t interp_bridge_run_plain(CpuState* cpu, uint32_t pc24, uint16_t exit_s, uint32_t* out_first,
                                 uint32_t* out_exit, int is_irq);
// Whether the machine's IRQ line is raised: its timer IRQ flag, or a
// coprocessor that can interrupt the CPU asks for one. False without a
// machine.
bool interp_bridge_irq_pending(const Snes* machine);

// The run core itself: yield_mode 0 is a plain run, -2 an until-quiescent
// run, anything else a scheduler run whose yield address it is. The entry
// points above are its only callers outside tests.
constexpr int32_t kInterpYieldQuiescent = -2;
uint32_t _interp_run_core(CpuState* cpu, uint32_t entry_pc24, uint16_t exit_s, uint32_t* out_first_pc,
                          uint32_t* out_exit_pc, int32_t yield_mode, uint16_t yield_flag_addr,
                          uint8_t yield_flag_value, int resume_task, const uint32_t* stop_pcs, int stop_count,
                          int is_irq);

// The shadow-stack name of a run at pc24: "interp@$%06X", made once per
// address and kept for the whole process; "interp@(table full)" once 4096
// addresses have names.
const char* interp_bridge_scope_name(uint32_t pc24);
// The step cap: VELKOR_INTERP_STEP_CAP (base 10, read once; below 1000 gives
// 1000), 2000000 when unset.
int64_t interp_bridge_step_cap();
// Tests: forget the scope names, the step cap, the spin detectors' switches
// and the once-per-process reports, so they are made and read again.
void interp_bridge_run_reset();

// ---------------------------------------------------------------- [SECTION] the interpreter's bus

struct InterpRun;

// What the interpreter's bus shares with the run core and the spin
// detectors: one record (interp_bridge_bus.cpp) behind a constant pointer.
struct BridgeBusShared {
  // Reads of addresses that are neither work RAM nor ROM (the other epochs
  // and the value cache are declared in cpu_state.h).
  uint64_t interp_volatile_read_epoch = 0;
  // The general DMA watch (`bridge_dma_watch_begin` below).
  int8_t bridge_dma_watch = -1;
  // The run whose window is open, or null, and the run core's entries the
  // bus calls for it (`bridge_quick_level` below).
  InterpRun* bridge_quick_run = nullptr;
  void (*bridge_quick_close)(InterpRun& run) = nullptr;
  uint64_t (*bridge_quick_read_level)(InterpRun& run, bool apu_port, uint32_t address24, bool word) = nullptr;
};
extern BridgeBusShared g_bridge_bus_state;
inline constexpr BridgeBusShared* g_bridge_bus = &g_bridge_bus_state;

// A run's interpreter record: user = cpu, the bridge's bus callbacks, the
// registers and flags from CpuState (the flag bytes, never P), pc and pb
// from entry_pc24, interrupt lines, WAI and STP clear, the BRK report on.
void interp_bridge_build_state(Interp816State* state, CpuState* cpu, uint32_t entry_pc24);
// Interpreter registers into CpuState (P rebuilt from the flags); open bus,
// the clocks and host_return_valid are left alone. Every whole step of a run
// makes it, so the flags go across as one word: the interpreter's c z v n i
// d xf mf lie in eight bytes in a row, each 0 or 1; one multiply gathers
// them into a byte (bit k: byte k), and two tables give P and the record's
// m x e n v z c i bytes from that (e joined after). A flag byte that is
// neither 0 nor 1 takes the byte-by-byte way.
namespace interp_sync_detail {
struct Tables {
  uint8_t p[256];
  uint64_t record[256];  // byte k: the record's byte at &m + k, e left 0
  constexpr Tables() : p(), record() {
    for (int g = 0; g < 256; g++) {
      const uint64_t c = g & 1, z = g >> 1 & 1, v = g >> 2 & 1, n = g >> 3 & 1, i = g >> 4 & 1, d = g >> 5 & 1,
                     xf = g >> 6 & 1, mf = g >> 7 & 1;
      p[g] = uint8_t(c | z << 1 | i << 2 | d << 3 | xf << 4 | mf << 5 | v << 6 | n << 7);
      record[g] = mf | xf << 8 | n << 24 | v << 32 | z << 40 | c << 48 | i << 56;
    }
  }
};
inline constexpr Tables kTables{};
static_assert(offsetof(Interp816State, z) == offsetof(Interp816State, c) + 1 &&
                  offsetof(Interp816State, v) == offsetof(Interp816State, c) + 2 &&
                  offsetof(Interp816State, n) == offsetof(Interp816State, c) + 3 &&
                  offsetof(Interp816State, i) == offsetof(Interp816State, c) + 4 &&
                  offsetof(Interp816State, d) == offsetof(Interp816State, c) + 5 &&
                  offsetof(Interp816State, xf) == offsetof(Interp816State, c) + 6 &&
                  offsetof(Interp816State, mf) == offsetof(Interp816State, c) + 7,
              "the interpreter's flags c z v n i d xf mf lie in eight bytes in a row");
static_assert(offsetof(CpuState, flag_d) == offsetof(CpuState, m) + 8, "flag_d follows the eight bytes cpu_p reads");

__attribute__((noinline, cold)) inline void flags_by_byte(const Interp816State* st, CpuState* cpu) {
  cpu->flag_n = st->n;
  cpu->flag_v = st->v;
  cpu->flag_z = st->z;
  cpu->flag_c = st->c;
  cpu->flag_i = st->i;
  cpu->flag_d = st->d;
  cpu->m = st->mf;
  cpu->x = st->xf;
  cpu->e = st->e;
  cpu->P = uint8_t(st->c | st->z << 1 | st->i << 2 | st->d << 3 | st->xf << 4 | st->mf << 5 | st->v << 6 |
                   st->n << 7);
}
}  // namespace interp_sync_detail

inline void sync_interp_to_cpu(const Interp816State* st, CpuState* cpu) {
  cpu->A = st->a;
  cpu->X = st->x;
  cpu->Y = st->y;
  cpu->S = st->sp;
  cpu->D = st->dp;
  cpu->DB = st->db;
  cpu->PB = st->pb;
  uint64_t w;
  std::memcpy(&w, &st->c, sizeof w);
  const uint8_t e = st->e;
  if (__builtin_expect(((w | e) & 0xFEFEFEFEFEFEFEFEull) != 0, 0)) return interp_sync_detail::flags_by_byte(st, cpu);
  const uint8_t gathered = uint8_t(w * 0x0102040810204080ull >> 56);
  const uint64_t record = interp_sync_detail::kTables.record[gathered] | uint64_t(e) << 16;
  std::memcpy(&cpu->m, &record, sizeof record);
  cpu->flag_d = st->d;
  cpu->P = interp_sync_detail::kTables.p[gathered];
}
// CpuState's registers and flag bytes (as 0 or 1) into the interpreter; pc
// is left alone.
void sync_cpu_to_interp(const CpuState* cpu, Interp816State* state);

// The bus callbacks (user = the run's CpuState). The word callbacks take a
// consecutive pair inside one page of work RAM or plain ROM as its two byte
// accesses in one call (the same time, open bus, epochs and value cache),
// and a register pair of a system bank ($2000-$5FFE, not read-modify-write)
// as one 16-bit bus access; elsewhere they answer false and the interpreter
// makes the two byte accesses itself. `bridge_bus_fetch_word` is the page
// part alone, for operand words of the instruction stream.
uint8_t bridge_bus_read(void* cpu, uint32_t address24);
void bridge_bus_write(void* cpu, uint32_t address24, uint8_t value);
bool bridge_bus_read_word(void* cpu, uint32_t address_lo, uint32_t address_hi, uint16_t* out);
bool bridge_bus_write_word(void* cpu, uint32_t address_lo, uint32_t address_hi, uint16_t value,
                           bool read_modify_write);
bool bridge_bus_fetch_word(void* cpu, uint32_t address_lo, uint32_t address_hi, uint16_t* out);

// General DMA inside one instruction: `bridge_dma_watch_begin` before the
// instruction, `bridge_dma_watch_end` after it: -1 when it started no DMA
// (no nonzero MDMAEN write), 0 when its MDMAEN write was its last write, 1
// when another write followed (the high byte of a 16-bit store). Inline:
// both run around every interpreted instruction; the bus writes the state.
inline void bridge_dma_watch_begin() { g_bridge_bus->bridge_dma_watch = -1; }
inline int bridge_dma_watch_end() { return g_bridge_bus->bridge_dma_watch; }

// The APU debt (g_bridge->apu_pending_master, master clocks). Paying it brings the
// APU up to CpuState's master clock under the audio lock; with
// VELKOR_INTERP_NOAPU it is simply dropped.
void bridge_apu_flush(CpuState* cpu);
// Flush threshold in master clocks (VELKOR_LLE_APU_FLUSH_THRESH, read once:
// unset or empty 16384, negative 0).
uint64_t bridge_apu_flush_threshold();
// Pays the debt once it has reached the threshold.
void bridge_apu_pay_if_due(CpuState* cpu);
// Adds an interpreted instruction's master clocks to the debt (not on an
// SA-1 board whose chip clocks the APU along the frame timeline) and pays
// it when due.
void bridge_apu_debt_add(CpuState* cpu, uint64_t master_clocks);

// Clears the value cache and the four epochs.
void interp_bridge_reset_dynamic_cache();

// Ends a run at a polling loop: with a yield mode, pc24 becomes the resume
// address; in a plain run a (non-deadline) yield unwind to the bridge depth
// below is armed. Syncs the registers, pays the debt and returns 1.
uint32_t bridge_cooperative_yield(CpuState* cpu, Interp816State* state, uint32_t pc24, int32_t mode,
                                  uint8_t site);

// Forgets every bridge run, scheduler pass, bounce owner and armed unwind
// (the frame watchdog calls it when it abandons a frame): depths 0, no
// owner, no unwind, no hand-off, no deadline, the interpreter no longer
// driving the APU. The resume address, the WAI flag, the debt, the epochs
// and the switches stay.
void interp_bridge_abandon_runs();

// Reads the bus's switches again on next use (tests).
void interp_bridge_bus_reset_switches();

// ---------------------------------------------------------------- [SECTION] exclusion lists

// True when the interpreter must keep pc24 (no bounce, no hand-off): the
// single target VELKOR_LLE_INTERP_TARGET (compared in its low 23 bits, so
// $00:xxxx and $80:xxxx are the same), the set list (likewise), or the file
// list of VELKOR_LLE_INTERP_TARGET_FILE (exact address).
bool lle_bounce_target_excluded(uint32_t pc24);
// Whether pc24 is in the file list (loaded on first use).
bool rtl_aot_node_denied(uint32_t pc24);
// Keeps the first min(count, 16) addresses, each masked to 24 bits.
void interp_bridge_set_lle_bounce_exclusions(const uint32_t* list, int count);
// Forgets the lists and reads the switches again on next use (tests).
void interp_bridge_exclusions_reset();

// ---------------------------------------------------------------- [SECTION] pre-opcode hooks

// Called before the interpreter executes the instruction at a hooked
// address; may redirect the run with interp_bridge_pre_opcode_redirect.
using InterpPreOpcodeHook = void (*)(CpuState* cpu, uint32_t pc24);
constexpr int kPreOpcodeHookMax = 192;
// The table's length is `g_interp_trace->pre_opcode_hook_count` (below).

// Adds (pc & $7FFFFF, hook): false for a null hook or a full table; true
// when the pair is already there.
bool interp_bridge_add_pre_opcode_hook(uint32_t pc, InterpPreOpcodeHook hook);
// Null empties the table; else replaces the hook of the first entry at that
// address, or appends (a full table drops the request with a message).
void interp_bridge_set_pre_opcode_hook(uint32_t pc, InterpPreOpcodeHook hook);
// From inside a hook: continue at pc24 instead of executing the instruction.
void interp_bridge_pre_opcode_redirect(uint32_t pc24);
// Runs the hooks of pc24 in table order around the run's registers (synced
// to CpuState before each, loaded back after); true with *out_redirect set
// when one of them redirected the run.
bool interp_bridge_run_pre_opcode_hooks(Interp816State* state, CpuState* cpu, uint32_t pc24,
                                        uint32_t* out_redirect);
int interp816_opcode_hook();

// ---------------------------------------------------------------- [SECTION] edge ring and recent steps

enum InterpEdgeKind : uint8_t {
  kEdgeBranch = 1,
  kEdgeJump = 2,
  kEdgeCall = 3,
  kEdgeReturn = 4,
  kEdgeVector = 5,
  kEdgeExternal = 6,
  kEdgeAotCall = 7,
  kEdgeEntry = 8,
};

struct InterpEdge {
  uint32_t from;
  uint32_t to;
  uint32_t first_frame;
  uint32_t last_frame;
  uint32_t count;
  uint16_t s;
  uint8_t kind;
  uint8_t opcode;
};
constexpr uint32_t kInterpEdgeCapacity = 16384;

constexpr uint64_t kInterpEdgeMergeWindow = 8;

// Notes a control transfer; a repeat of one of the newest
// kInterpEdgeMergeWindow records (same to, from and kind) only counts up.
// Returns the record's index (counted from the ring's start).
uint64_t interp_edge_note(uint32_t from, uint32_t to, uint8_t kind, uint8_t opcode, uint16_t s);
uint64_t interp_bridge_edge_total();
uint32_t interp_bridge_edge_capacity();
bool interp_bridge_edge_get(uint64_t index, InterpEdge* out);
const char* interp_bridge_edge_kind_name(int kind);
// The edge kind a transfer after `opcode` is noted as.
uint8_t interp_edge_kind_for_opcode(uint8_t opcode);
// Where the instruction at pc24 falls through to at the given widths (kept
// within the bank).
// The shared opcode table's lengths: 8-bit immediates, BRK, COP and WDM
// two bytes; one more for an accumulator or index immediate at 16 bits.
inline uint32_t interp_fallthrough_pc(uint32_t pc24, uint8_t opcode, uint8_t mf, uint8_t xf) {
  const uint16_t next = uint16_t(pc24 + op65816_length(opcode, mf != 0, xf != 0));
  return (pc24 & 0xFF0000) | next;
}

struct InterpRecentStep {
  uint32_t address;
  uint32_t frame;
  uint16_t s;
  uint8_t opcode;
  uint8_t zero;
};
constexpr uint32_t kInterpRecentCapacity = 8192;

// The edge ring, the recent steps and the pre-opcode hook count, which the
// run core reads at every step: one record (interp_bridge_trace.cpp) behind
// a constant pointer.
struct InterpTraceRecord {
  InterpEdge interp_edges[kInterpEdgeCapacity];
  uint64_t interp_edges_n;
  InterpRecentStep itrace_recent[kInterpRecentCapacity];
  uint64_t itrace_recent_n;
  int pre_opcode_hook_count;
};
extern InterpTraceRecord g_interp_trace_state;
inline constexpr InterpTraceRecord* g_interp_trace = &g_interp_trace_state;

// interp_edge_note for a caller that keeps the index its edge was last
// noted at (*at): a repeat the record there still holds, among the newest
// kInterpEdgeMergeWindow, counts up there, as the search would (a record is
// made only where none of the window before it holds the same edge, so no
// two of the window hold one); else the note is made whole and *at follows.
inline void interp_edge_note_kept(uint64_t* at, uint32_t from, uint32_t to, uint8_t kind, uint8_t opcode, uint16_t s) {
  const uint64_t n = g_interp_trace->interp_edges_n, i = *at;
  if (i < n && n - i <= kInterpEdgeMergeWindow) {
    InterpEdge& e = g_interp_trace->interp_edges[i % kInterpEdgeCapacity];
    if (e.to == (to & 0xFFFFFF) && e.from == from && e.kind == kind) {
      e.last_frame = snes_frame_counter;
      e.count++;
      return;
    }
  }
  *at = interp_edge_note(from, to, kind, opcode, s);
}

inline void interp_itrace_note(uint32_t address24, uint8_t opcode, uint16_t s) {
  g_interp_trace->itrace_recent[g_interp_trace->itrace_recent_n % kInterpRecentCapacity] =
      InterpRecentStep{address24, snes_frame_counter, s, opcode, 0};
  g_interp_trace->itrace_recent_n++;
}

// Empties the edge ring, the recent steps and the hook table, and reads the
// trace switches again on next use (tests).
void interp_bridge_trace_reset();

// ---------------------------------------------------------------- [SECTION] dumps

// All print to `stream` (standard error when null); n > 0 limits the count.
void interp_bridge_dump_recent_steps(int n, FILE* stream);
void interp_bridge_dump_recent_edges(int n, FILE* stream);
void interp_bridge_dump_resume_ring(int n, FILE* stream);
// The steps with n, the edges with n / 4 (n when n < 4), the resume ring
// with 64 (g_bridge->interp_recent_dump_hook).
void interp_bridge_dump_recent(int n, FILE* stream);
// The step-cap report: the entry path pairs and the last min(steps, 48)
// addresses of a 256-entry trace ring (index = step mod 256), to standard
// error.
struct InterpTracePair {
  uint32_t address;
  uint8_t opcode;
};
void itrace_dump(uint32_t entry, const InterpTracePair* path, int path_count, const InterpTracePair* trace_ring,
                 long steps);

// ---------------------------------------------------------------- [SECTION] run-core trace switches

// The run core's diagnostic switches, read once on first use (a variable is
// on when present, even empty, unless noted).
struct InterpTraceSwitches {
  bool trace;        // VELKOR_INTERP_TRACE
  bool dtrace;       // VELKOR_INTERP_DTRACE
  long pctrace;      // VELKOR_INTERP_PCTRACE, base 10; -1 off
  bool ibrwatch;     // VELKOR_IBRWATCH "%lx-%lx"
  unsigned long ibrwatch_lo, ibrwatch_hi;
  long ibrwatch_frame;  // VELKOR_IBRWATCH_FRAME, any base; -1 every frame
  bool handoff_diag;    // VELKOR_HANDOFF_DIAG
  bool xce_trace;       // VELKOR_XCE_TRACE
  bool c2watch;         // VELKOR_C2WATCH
  bool cyc_watch;       // VELKOR_CYC_WATCH "%lx-%lx"
  unsigned long cyc_watch_lo, cyc_watch_hi;
  bool trap_badpb;      // VELKOR_TRAP_BADPB
  bool yield_diag;      // VELKOR_YIELD_DIAG
  bool recent;          // VELKOR_INTERP_RECENT: the per-step rings without the other traces
};
const InterpTraceSwitches& interp_trace_switches();
// Whether any of the diagnostics that send the run core its watched way
// is on.
inline bool interp_trace_diag_any(const InterpTraceSwitches& t) {
  return t.trace || t.dtrace || t.pctrace >= 0 || t.ibrwatch || t.handoff_diag || t.xce_trace || t.c2watch ||
         t.cyc_watch || t.trap_badpb;
}
// Whether step `step` gets a VELKOR_INTERP_PCTRACE line.
bool interp_pctrace_due(long step);
// Looked up in the runtime's switch record at every use.
bool interp_yield_stack_diag();  // VELKOR_YIELD_STACK_DIAG
bool interp_wlog_state();        // VELKOR_WLOG_STATE

// ---------------------------------------------------------------- [SECTION] run core internals (spin detectors)

// What the run core shares with the spin detectors (interp_spin.cpp); the
// rest of the runtime has no use for it.

// A state record as the spin detectors compare it: the address, registers
// and flags, and two progress epochs (quiescence: write and continuous-read;
// poll gate: write and volatile-read), packed into six words.
struct InterpSpinKey {
  uint64_t w[6];  // pc a x | y sp dp db pb | c z v n i d mf xf | e | epoch a | epoch b
  bool operator==(const InterpSpinKey& o) const {
    return ((w[0] ^ o.w[0]) | (w[1] ^ o.w[1]) | (w[2] ^ o.w[2]) | (w[3] ^ o.w[3]) | (w[4] ^ o.w[4]) |
            (w[5] ^ o.w[5])) == 0;
  }
};

// The quiescence check's record of one state: the interpreter record's
// registers and flags as they lie in it (`a` through `e`, 23 bytes, the
// byte after them masked off) and the write and continuous-read epochs.
// Two records are equal exactly when the six-word key would be.
struct InterpStateWords {
  uint64_t w[5];
  bool operator==(const InterpStateWords& o) const {
    return ((w[0] ^ o.w[0]) | (w[1] ^ o.w[1]) | (w[2] ^ o.w[2]) | (w[3] ^ o.w[3]) | (w[4] ^ o.w[4])) == 0;
  }
};

// The quiescence ring, column-wise: the states' hashes are scanned first
// (a tag of 0 marks an empty slot), the states themselves only where the
// hash matches.
//
//
// States enter the ring lazily. A stretch is a row of checked steps with
// the same two epochs (no state of another stretch can match: the epochs
// only grow). A state whose address has not come up in its stretch yet
// cannot equal another, so it waits in `held` (by slot, the registers
// alone); the held states go into the ring together, each as it would have
// gone in at its own step, before the first state whose address may have
// come up (`seen_pcs`, one bit per address hash), which is then entered and
// compared as it comes. The answers are those of entering every state at
// once.
struct InterpQuiescenceRing {
  alignas(16) uint16_t tag[64];
  InterpStateWords key[64];
  int64_t step[64];
  uint32_t repeat[64];
  // Held states are kept by their step less `held_moved` (the steps of the
  // polling passes taken at once since the first of them was held), so a
  // take moves them all on by adding to it: a held state's step is
  // `held_step` + `held_moved`, its slot in the ring that step's.
  uint64_t held[64][4];        // the first kInterpHeldBytes of each as `interp_spin_hold` copied them
  int64_t held_step[64];
  uint64_t held_mask;         // entries of `held` in use
  int64_t held_moved;         // 0 whenever held_mask is
  uint64_t seen_pcs;          // addresses of the stretch's states, hashed
  uint64_t epoch_a, epoch_b;  // the stretch's epochs; epoch_a kInterpNoStretch: none begun
};

// A held state: the interpreter record's 24 bytes from `a` (the three state
// words, the byte after `e` not masked off yet).
constexpr size_t kInterpHeldBytes = 24;

// No stretch has begun: no write epoch comes this far.
constexpr uint64_t kInterpNoStretch = ~uint64_t(0);

struct InterpPollSlot {
  InterpSpinKey key;
  int64_t step;  // 0 = empty
};

constexpr int kInterpQuiescenceRing = 64;
constexpr int kInterpPollSlots = 4;
constexpr int kInterpEntryPath = 8;
constexpr int kInterpTraceRing = 256;

// The bus's table of 8 KiB pages (interp_bridge_bus.cpp): each page's first
// byte and what the page answers without the full path (learnt the first
// time the page is touched: kBridgePageLearnt; reads, kBridgePageRead;
// stores, kBridgePageWrite; low RAM, whose reads move the epochs and the
// value cache, kBridgePageWatched; FastROM, 6 master clocks while MEMSEL
// asks for it, kBridgePageFastRom; else 8).
// The interpreter takes the same table for its accesses in line
// (`Interp816Direct`).
using BridgeBusPage = Interp816Page;
constexpr int kBridgePageShift = kInterp816PageShift;
enum : uint8_t {
  kBridgePageLearnt = 1,
  kBridgePageFastRom = kInterp816PageFast,
  kBridgePageWatched = kInterp816PageWatched,
  kBridgePageRead = kInterp816PageRead,
  kBridgePageWrite = kInterp816PageWrite,
};
// The table while it belongs to this record's machine, cartridge mapping
// and work RAM (it stays so while a window is open), else null.
const BridgeBusPage* bridge_bus_pages(const CpuState* cpu);
// The interpreter's accesses in line for an open window: the table's work
// RAM and plain ROM, with the time, the bus detail's address, the open bus,
// the write epoch and for watched low RAM the continuous read epoch and the
// value cache (a slot taken from another address sets `*evicted`, the
// window's polling-loop note) as the bus's own page accesses leave them;
// stores in line only while the bus would take them by page
// (no bus switch, no register-write diagnostic). Pages null when the table
// is not current or a bus switch is on. Whatever shuts the window takes the
// pages back (`pages` null) before the bus's next access: an access after a
// register store of the same instruction (a DMA start, which the DMA watch
// sees) takes the callbacks.
void bridge_bus_direct_open(CpuState* cpu, Interp816Direct* direct, bool* evicted);

// A register read's answer inside a window and the clock until which the
// register keeps it; `until` 0: an empty slot.
struct InterpSteadyRead {
  uint32_t address;
  uint8_t bus;  // the open bus before the read (HVBJOY's unused bits show it)
  uint8_t value;
  uint64_t until;
};
constexpr int kInterpSteadyReads = 4;

// A polling loop inside a window: the pass from a backward branch's target
// back to it, as it stood at the pass's start. When a pass ends where it
// began with the same registers, having stored nothing and read only work
// RAM, ROM and registers that answer the same a while longer, the passes
// that would follow it alike are taken at once (`poll_loop_take`,
// interp_bridge_run.cpp): their time, steps and counts added, the window
// and the reads' steadiness permitting.
struct InterpPollLoop {
  uint32_t head;  // 0xFFFFFFFF: no pass under way
  // The pass is measured in full (the one before it at this head stored
  // nothing and made no comparison, or the head is new); else only the
  // head, the comparisons and the epochs are kept.
  bool armed;
  bool one_page;  // every step so far in the head's 256-byte page
  // A watched read of the pass put its address in the value cache in place
  // of another's: the next pass may find the other's missing and count
  // progress again, so it cannot be taken as this one.
  bool evicted;
  // The least time a register read of the pass had before its answer could
  // change (0: a read that may change or has effects).
  uint64_t slack;
  // The refresh pause charged inside the pass, and the bridge's step count
  // at the step that charged it.
  uint64_t pause, pause_steps;
  InterpStateWords regs;
  uint32_t compares;
  uint64_t master, cycles, bridge_steps, write_epoch, read_epoch, volatile_epoch, estimate, apu_estimate;
};

// One run of the core: its parameters and its run-local state. It lives on
// the run core's stack frame.
struct InterpRun {
  CpuState* cpu;
  Interp816State st;
  // Parameters.
  uint32_t entry_pc24;
  uint16_t exit_s;
  int32_t yield_mode;
  uint16_t yield_flag_addr;
  uint8_t yield_flag_value;
  bool is_irq;
  bool resume_task;
  bool quiescent_run;  // yield mode -2
  bool scheduler_run;  // a yield address: neither 0 nor -2
  uint32_t* out_first_pc;
  uint32_t* out_exit_pc;
  const uint32_t* stop_pcs;
  int stop_count;
  // Run-local state.
  int64_t step;
  uint32_t prev_pc;           // address of the previous instruction
  uint8_t prev_op;
  bool have_prev;
  uint32_t prev_fallthrough;  // where the previous instruction would fall through to
  uint32_t last_handoff_pc;   // 0xFFFFFFFF = none
  uint64_t seen_write_epoch;
  uint64_t seen_progress_epoch;
  InterpQuiescenceRing quiescence;
  InterpPollSlot poll[kInterpPollSlots];
  uint32_t poll_counter;
  InterpTracePair path[kInterpEntryPath];
  int path_count;
  InterpTracePair* trace;  // the 256-entry trace ring, with VELKOR_INTERP_TRACE
  // After a general DMA: instructions still to run before an interrupt that
  // fell in it (or the deadline it passed) is seen (0 = none); with 2 the
  // first one counts only when it takes at least 3 cycles. `irq_hold_one`:
  // the instruction that saw it cleared I (CLI, PLP, REP, RTI), which the
  // IRQ sees one instruction later.
  uint8_t dma_hold;
  bool irq_hold_one;
  // The short way. While a window is open (`quick_until` not 0) a step runs
  // the instruction and charges its cycles, and nothing else: the CpuState
  // registers, the refresh charge, the beam and the APU debt are left
  // behind and brought level at once when the window shuts. It shuts at
  // `quick_until` (the first of the deadline, the beam's next stop and the
  // debt's payment; the refresh charge falling due inside it is charged at
  // the step that reaches it, and the window goes on), at any bus access outside work
  // RAM and plain ROM, before an instruction that needs the whole step
  // (RTI, WAI, STP), after a call that hands over to native code or a
  // return that leaves the run, at an address a detector watches, native
  // hand-off may take (`quick_entries`) or the run stops at (`stop_pcs`),
  // and when the run ends.
  // `quick_after`: windows may open once the bridge's step count reaches
  // it: 0 from the start, kInterpNoWindows never (the run's kind, switches
  // or board keep them shut).
  uint64_t quick_until;
  uint64_t quick_limit;    // the first of the deadline and the beam's stop
  uint64_t quick_refresh;  // the next refresh charge, paid inside the window
  uint64_t quick_base;     // master clock up to which the window's debt is owed
  uint64_t quick_after;
  // A read inside the window brought the machine level without shutting
  // it: after the instruction the payment clock is worked out again (an APU
  // port read owed the window's debt and paid it).
  bool quick_levelled;
  bool quick_nested_pc;  // a nested run's hand-off address is watched
  bool quick_sa1;        // an SA-1 board: the SA-1 runs after every step
  // With native hand-off at this run's steps: the dispatch's entry map
  // (`cpu_dispatch_entry_map`); a marked address shuts the window. Null
  // when the run hands nothing off.
  const uint64_t* quick_entries;
  // The bus's page table, current when the window opened (null: every
  // opcode read takes the bus's callback).
  const BridgeBusPage* quick_pages;
  // The recent-step ring and the branch edges are kept for this run (a
  // run-core diagnostic, VELKOR_INTERP_RECENT or a write log is on).
  bool rings;
  // Quiescence comparisons made so far (a polling loop's pass made none).
  uint32_t compares;
  InterpPollLoop loop;
  int64_t cap;  // the step cap
  uint64_t apu_flush_at;  // the APU debt's flush threshold, read as the run starts
  // Register reads of the open window whose answer stays the same until a
  // clock (`snes_read_steady_until`), by address; emptied when a window
  // opens. A read of the same address with the same open bus before then
  // takes the answer from here and leaves the beam for the window's end.
  InterpSteadyRead steady_reads[kInterpSteadyReads];
};

// The run whose window is open (`g_bridge_bus->bridge_quick_run`), or null;
// the bus shuts it (`interp_run_quick_close`, through `bridge_quick_close`:
// the bus lies a layer below the run core) before any access the short way
// does not cover.
void interp_run_quick_close(InterpRun& run);
// Polling loops' passes taken at once since interp_bridge_run_reset.
uint64_t interp_bridge_poll_passes_taken();
// The read's level (below); returns the clock until which the register
// answers the same (0: no such clock).
uint64_t interp_run_quick_read_level(InterpRun& run, bool apu_port, uint32_t address24, bool word);
// A read of the pass under way answers the same until `steady`: the least
// time left before a read's answer can change, for a polling loop.
inline void interp_run_quick_read_slack(InterpRun& run, uint64_t steady) {
  const uint64_t now = run.cpu->master_cycles;
  const uint64_t slack = steady > now ? steady - now : 0;
  if (slack < run.loop.slack) run.loop.slack = slack;
}
inline void bridge_quick_level() {
  if (__builtin_expect(g_bridge_bus->bridge_quick_run != nullptr, 0))
    g_bridge_bus->bridge_quick_close(*g_bridge_bus->bridge_quick_run);
}
// Before a read outside work RAM and plain ROM: the beam is brought level
// with the instruction's start as the window's end would bring it, and the
// window stays open. A read moves none of the window's limits (the
// deadline, the beam's stops, the refresh charge; no IRQ can be raised
// before the beam's next stop); an APU port read pays the debt, so the
// window's debt is owed first and its payment clock worked out again. The
// address (a byte, or a word from there) tells a polling loop whether the
// read would answer the same a while longer.
inline void bridge_quick_level_for_read(bool apu_port, uint32_t address24, bool word = false) {
  if (__builtin_expect(g_bridge_bus->bridge_quick_run != nullptr, 0))
    g_bridge_bus->bridge_quick_read_level(*g_bridge_bus->bridge_quick_run, apu_port, address24, word);
}

// What a detector did with the step.
enum class SpinVerdict : uint8_t {
  kGoOn,      // nothing: the step goes on
  kStepDone,  // the detector ran the step itself: on to the step count
  kEnded,     // the run ended; *result holds the run's result
};

// The until-quiescent checks, in order: the wait at $C0:84B2, the
// vertical-blank fast-forward, the quiescence check.
SpinVerdict interp_spin_until_quiescent(InterpRun& run, uint32_t pc24, uint32_t* result);
// The poll gate of scheduler runs: a stable polling loop or a joypad wait.
SpinVerdict interp_spin_poll_gate(InterpRun& run, uint32_t pc24, uint32_t* result);
// A plain run nested in a scheduler run with a yield address: at the
// active scheduler's yield address with its flag raised, hand the guest
// back to the scheduler.
SpinVerdict interp_spin_nested_handoff(InterpRun& run, uint32_t pc24, uint32_t* result);
// A scheduler run at its own yield address: its yield flag.
SpinVerdict interp_spin_yield_flag(InterpRun& run, uint32_t pc24, uint32_t* result);
// Whether the poll gate is on (VELKOR_NO_POLLGATE, read once).
bool interp_spin_poll_gate_on();
// The addresses where the until-quiescent checks do more than the
// quiescence check (the wait at $C0:84B2 and the fast-forward sites). All
// of them lie in banks $C0-$CC; the test of the bank stays in line.
bool interp_spin_site_in_banks(uint32_t pc24);
inline bool interp_spin_site(uint32_t pc24) {
  return pc24 - 0xC00000u < 0x0D0000u && interp_spin_site_in_banks(pc24);
}
// The quiescence check alone, for a step at no such address; kEnded when
// the run became quiescent.
SpinVerdict interp_spin_quiescence(InterpRun& run, uint32_t pc24, uint32_t* result);
void interp_spin_reset();

// The run core's ends that the detectors use: a resume point at pc24 with a
// resume-ring site (the resume address becomes pc24), and the plain end.
uint32_t interp_run_end_resume_point(InterpRun& run, uint32_t pc24, uint8_t site);
uint32_t interp_run_end_plain(InterpRun& run);
// A code byte as the detectors and diagnostics peek at it: work RAM or ROM,
// 0 elsewhere; no epoch, cache or bus state changes.
uint8_t interp_peek_code(uint32_t address24);
// The ROM byte behind a cartridge-space address, or null (the plain boards'
// page table answers without asking the cartridge).
const uint8_t* bridge_rom_ptr(const Cart* cart, uint32_t address24);
