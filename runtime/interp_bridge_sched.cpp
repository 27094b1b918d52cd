// The scanline-deadline scheduler of the interpreter bridge: deadline test,
// yield unwind, resume address, resume ring and rollback block.
//
// Index:
//   [SECTION] resume ring
//   [SECTION] frame-driver interface
//   [SECTION] deadline and yield unwind
//   [SECTION] return-site tests
//   [SECTION] rollback block
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/common_cpu_infra.h"
#include "runtime/interp_bridge.h"
#include "runtime/runtime_switches.h"

using namespace runtime_kit;

// ---------------------------------------------------------------- [SECTION] resume ring

const char* const k_resume_site_names[16] = {
    "irq_pending", "deadline",        "d9_irq",       "d9_deadline",     "quiescent",  "stable_poll",
    "joypad_wait", "nested_handoff",  "yield_flag",   "wai",             "deadline_unwind", "yield_unwind",
    "yield_primitive", "step_cap",    "external",     "rollback"};
// Indexed by the kind number stored in a ring entry. The order must match the kResume kind values,
// and the length must match the bound of 4 in interp_bridge_resume_kind_name.
const char* const k_resume_kind_names[4] = {"set", "unwind_arm", "unwind_consume", "restore"};

// Writes the slot chosen by the running count modulo the ring size, so once the ring is full the
// newest entry replaces the oldest. Callers must run this before they overwrite the resume or
// unwind address, because `previous` is read from the field they are about to change.
void resume_ring_note(uint8_t site, uint8_t kind, uint32_t previous, uint32_t next, uint16_t s) {
  ResumeRingEntry& e = g_bridge->resume_ring[g_bridge->resume_ring_n % kResumeRingSize];
  e = ResumeRingEntry{previous,
                      next & 0xFFFFFF,
                      snes_frame_counter,
                      s,
                      site,
                      kind,
                      int8_t(g_bridge->interp_bridge_depth),
                      int8_t(g_bridge->lle_sched_depth)};
  // The count is never wrapped. It serves both as the total and as the index one past the newest
  // entry.
  g_bridge->resume_ring_n++;
}

uint64_t interp_bridge_resume_total() { return g_bridge->resume_ring_n; }
uint32_t interp_bridge_resume_capacity() { return kResumeRingSize; }

// `index` counts from the first note ever made, not from a slot. An entry is readable while it
// lies within the last kResumeRingSize notes: with a total of kResumeRingSize + 3, indexes 0 to 2
// have been overwritten and are refused, and index 3 is the oldest left.
bool interp_bridge_resume_get(uint64_t index, ResumeRingEntry* out) {
  if (!out || index >= g_bridge->resume_ring_n || g_bridge->resume_ring_n - index > kResumeRingSize) return false;
  *out = g_bridge->resume_ring[index % kResumeRingSize];
  return true;
}

const char* interp_bridge_resume_site_name(int site) {
  return site >= 0 && site < 16 ? k_resume_site_names[site] : "?";
}
const char* interp_bridge_resume_kind_name(int kind) {
  return kind >= 0 && kind < 4 ? k_resume_kind_names[kind] : "?";
}

// ---------------------------------------------------------------- [SECTION] frame-driver interface

// The block headers' next event covers the deadline: armed again at the
// next header.
void interp_bridge_set_master_deadline(uint64_t deadline) {
  g_bridge->lle_master_deadline = deadline;
  kit_next_event_reset();
}
uint32_t interp_bridge_lle_resume_pc() { return g_bridge->lle_resume_pc24; }

// The write is noted first so that the ring gets the address being replaced. The stack pointer is
// not known here, so the entry carries 0.
void interp_bridge_set_lle_resume_pc(uint32_t pc24) {
  resume_ring_note(kResumeExternal, kResumeSet, g_bridge->lle_resume_pc24, pc24 & 0xFFFFFF, 0);
  g_bridge->lle_resume_pc24 = pc24;
}

// Reads and clears in one step: a second call gives 0 until another yield sets the flag, so one
// caller must act on the answer. interp_bridge_lle_took_quiescent works the same way.
int interp_bridge_lle_took_wai() {
  const int v = g_bridge->lle_wai_yield ? 1 : 0;
  g_bridge->lle_wai_yield = 0;
  return v;
}

int interp_bridge_lle_took_quiescent() {
  const int v = g_bridge->lle_quiescent_yield ? 1 : 0;
  g_bridge->lle_quiescent_yield = 0;
  return v;
}

int interp_bridge_set_native_handoff(int enabled) { return g_bridge->native_handoff_enabled = enabled != 0; }

namespace {
// This file's part of the kit's record (kit_state.h).
constexpr SchedDiag& s_sched = g_kit.sched;
}  // namespace
void interp_bridge_set_deadline_stop(InterpDeadlineStop stop) { s_sched.deadline_stop = stop; }
// With no callback installed every address may stop, so a null `stop` passed to the setter lifts
// the restriction.
bool interp_bridge_deadline_may_stop(uint32_t pc24) { return !s_sched.deadline_stop || s_sched.deadline_stop(pc24); }
bool interp_bridge_in_lle_scheduler() { return g_bridge->lle_sched_depth > 0; }
int interp_bridge_depth() { return g_bridge->interp_bridge_depth; }

// Folds the argument to three values and returns the one stored: -7 becomes -1, 0 stays 0 and 5
// becomes 1. The reset puts back -1.
int interp_bridge_set_scheduler_aot_policy(int policy) {
  return g_bridge->scheduler_aot_policy = policy < 0 ? -1 : policy != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- [SECTION] deadline and yield unwind

namespace {

// A switch that is set but empty counts as unset, so callers need only a null test.
const char* env_value(RuntimeSwitch which) {
  const char* v = runtime_switch(which);
  return v && *v ? v : nullptr;
}
}  // namespace

// The deadline test with reports on stderr. The reset leaves g_hot_path.deadline_diag at 1, so the
// first call afterwards looks up the switch; if it is off, the flag drops to 0 and the plain test
// gives the answer.
bool interp_bridge_deadline_reached_diag(CpuState* cpu) {
  if (g_hot_path.deadline_diag) {
    s_sched.diag_on = env_value(RuntimeSwitch::kDeadlineDiag) != nullptr;
    g_hot_path.deadline_diag = s_sched.diag_on ? 1 : 0;
    if (!s_sched.diag_on) return interp_bridge_lle_master_deadline_reached(cpu);
  }
  if (!cpu) return false;
  // A deadline of 0 means none is armed; without that check any cycle count would be past it.
  const bool passed = g_bridge->lle_master_deadline && cpu->master_cycles >= g_bridge->lle_master_deadline;
  // A stop needs both a running scheduler and a bounce owner to unwind to. If either is absent the
  // answer is false even past the deadline, and up to 8 such cases are reported.
  if (g_bridge->lle_sched_depth <= 0 || g_bridge->interp_bounce_owner_depth <= 0) {
    if (passed && s_sched.diag_suppressed_lines < 8) {
      s_sched.diag_suppressed_lines++;
      std::fprintf(stderr,
                   "[deadline_diag] past deadline but suppressed: sched_depth=%d bounce_owner_depth=%d master=%llu "
                   "deadline=%llu\n",
                   g_bridge->lle_sched_depth, g_bridge->interp_bounce_owner_depth,
                   static_cast<unsigned long long>(cpu->master_cycles),
                   static_cast<unsigned long long>(g_bridge->lle_master_deadline));
    }
    return false;
  }
  if (!passed) return false;
  // Only the report is limited, to 4 lines; later deadlines still fire and return true.
  if (s_sched.diag_fired_lines < 4) {
    s_sched.diag_fired_lines++;
    std::fprintf(stderr,
                 "[deadline_diag] FIRED master=%llu deadline=%llu sched=%d bounce=%d S=%04X X=%04X Y=%04X DB=%02X "
                 "D=%04X PB=%02X m=%u x=%u\n",
                 static_cast<unsigned long long>(cpu->master_cycles),
                 static_cast<unsigned long long>(g_bridge->lle_master_deadline), g_bridge->lle_sched_depth,
                 g_bridge->interp_bounce_owner_depth, cpu->S, cpu->X, cpu->Y, cpu->DB, cpu->D, cpu->PB,
                 unsigned(cpu->m), unsigned(cpu->x));
  }
  // Labels the unwind that should follow this true result. interp_bridge_lle_yield_unwind moves
  // the label into lle_unwind_is_deadline and clears it.
  g_bridge->lle_next_unwind_is_deadline = 1;
  return true;
}

// Arms an unwind: it stores the resume address, the current owner depth and whether a deadline
// caused it, then returns the result code the caller has to pass on. `cpu` may be null; it only
// supplies the stack pointer for the records.
RoutineResult interp_bridge_lle_yield_unwind(CpuState* cpu, uint32_t resume24) {
  resume24 &= 0xFFFFFF;
  // The range is parsed once and kept until interp_bridge_sched_reset. Both hexadecimal ends must
  // parse, and both are included: "8000-80FF" reports resume addresses $008000 to $0080FF.
  if (!s_sched.trap_yield.read) {
    s_sched.trap_yield.read = true;
    if (const char* r = env_value(RuntimeSwitch::kTrapYield))
      s_sched.trap_yield.on = std::sscanf(r, "%lx-%lx", &s_sched.trap_yield.lo, &s_sched.trap_yield.hi) == 2;
  }
  if (s_sched.trap_yield.on && resume24 >= s_sched.trap_yield.lo && resume24 <= s_sched.trap_yield.hi) {
    std::fprintf(stderr, "[trap-yield] f%d resume=$%06X S=$%04X func=%s deadline=%d depth=%d\n",
                 int(snes_frame_counter), resume24, cpu ? cpu->S : 0, g_last_recomp_func ? g_last_recomp_func : "?",
                 int(g_bridge->lle_next_unwind_is_deadline), g_bridge->interp_bounce_owner_depth);
    std::fflush(stderr);
  }
  cpu_take_tailcall_return_context(nullptr, nullptr);
  // Must come before the assignments below: the previous address is the one of an unwind still
  // active, or 0 if there was none.
  resume_ring_note(kResumeYieldPrimitive, kResumeUnwindArm, g_bridge->lle_unwind_active ? g_bridge->lle_unwind_pc24 : 0,
                   resume24, cpu ? cpu->S : 0);
  g_bridge->lle_unwind_active = 1;
  g_bridge->lle_unwind_pc24 = resume24;
  g_bridge->lle_unwind_owner_depth = g_bridge->interp_bounce_owner_depth;
  g_bridge->lle_unwind_is_deadline = g_bridge->lle_next_unwind_is_deadline;
  // Cleared once copied, so that a later yield with another cause is not taken for a deadline.
  g_bridge->lle_next_unwind_is_deadline = 0;
  return kRecompYieldUnwind;
}

// Polling code gives way only under a running scheduler with native handoff off; enabling the
// handoff turns this off at once.
bool interp_bridge_poll_yields_to_lle() { return g_bridge->lle_sched_depth > 0 && !g_bridge->native_handoff_enabled; }

// ---------------------------------------------------------------- [SECTION] return-site tests

bool interp_bridge_has_direct_paired_bounce() {
  if (g_bridge->interp_bounce_owner_depth <= 0) return false;
  const int32_t base = g_bridge->interp_bounce_recomp_base;
  if (base < 0) return true;
  const int32_t top = g_recomp_stack_top;
  if (base + 1 >= top) return true;  // nothing above the base frame
  const uint16_t base_s = g_cpu_entry_s[base];
  for (int32_t i = base + 1; i < top; i++)
    if (g_cpu_entry_s[i] != base_s) return false;
  return true;
}

// Decides whether a return reaches past the recompiled base frame to the interpreter run that owns
// it. It needs an owner, a recorded base still on the recompiled stack and a valid exit stack
// pointer.
bool interp_bridge_return_targets_owner(uint16_t ret_s, uint16_t s_after) {
  if (g_bridge->interp_bounce_owner_depth <= 0 || g_bridge->interp_bounce_recomp_base < 0 ||
      !g_bridge->interp_owner_exit_valid)
    return false;
  const int32_t base = g_bridge->interp_bounce_recomp_base;
  if (base >= g_recomp_stack_top || base >= kRecompStackMax) return false;
  // The signed 16-bit difference keeps the order right across a wrap of S: with a base entry of
  // $FFFF and ret_s of $0001 the difference is 2, so the return lies above the base.
  if (int16_t(uint16_t(ret_s - g_cpu_entry_s[base])) <= 0) return false;
  // A scheduler owner accepts any such return. Another owner accepts it only while S afterwards is
  // not above its exit value.
  return g_bridge->interp_owner_is_scheduler || int16_t(uint16_t(s_after - g_bridge->interp_owner_exit_s)) <= 0;
}

// ---------------------------------------------------------------- [SECTION] rollback block

namespace {
// Stored at offset 0; the load ignores a block that does not begin with it.
constexpr uint32_t kRbMagic = 0x49425253;  // "SRBI"
// memcpy lets fields sit at any offset of a byte block without breaking alignment or aliasing
// rules. The type given at the call fixes the width, so save and load must name the same type for
// each offset.
template <typename T>
void put(uint8_t* block, size_t offset, T v) {
  std::memcpy(block + offset, &v, sizeof v);
}
template <typename T>
T get(const uint8_t* block, size_t offset) {
  T v;
  std::memcpy(&v, block + offset, sizeof v);
  return v;
}
}  // namespace

size_t interp_bridge_rb_state_size() { return kInterpBridgeRbStateSize; }

// The offsets are the format shared with interp_bridge_rb_state_load; change both together. The
// block must hold kInterpBridgeRbStateSize bytes.
void interp_bridge_rb_state_save(uint8_t* block) {
  if (!block) return;
  // Bytes 4 to 7 and the last two of each 8-byte table entry are never written below. Zeroing them
  // makes equal states give equal blocks.
  std::memset(block, 0, kInterpBridgeRbStateSize);
  put<uint32_t>(block, 0, kRbMagic);
  put<uint64_t>(block, 8, g_bridge->apu_pending_master);
  put<uint64_t>(block, 16, g_bridge->interp_bridge_write_epoch);
  put<uint64_t>(block, 24, g_bridge->interp_continuous_read_epoch);
  put<uint64_t>(block, 32, g_bridge->interp_dynamic_progress_epoch);
  put<uint64_t>(block, 40, g_bridge->interp_bus_master);
  put<uint32_t>(block, 48, g_bridge->interp_bus_cycles);
  put<uint32_t>(block, 52, g_bridge->interp_bus_timing_active);
  put<uint32_t>(block, 56, g_bridge->lle_resume_pc24);
  put<uint32_t>(block, 60, g_bridge->lle_wai_yield);
  put<uint64_t>(block, 64, g_bridge->lle_master_deadline);
  // Entry i starts at 72 + 8 * i, with the address in four bytes, then value and valid. The last
  // starts at 576.
  for (int i = 0; i < 64; i++) {
    put<uint32_t>(block, 72 + 8 * i, g_bridge->bridge_dynamic_values[i].address);
    block[72 + 8 * i + 4] = g_bridge->bridge_dynamic_values[i].value;
    block[72 + 8 * i + 5] = g_bridge->bridge_dynamic_values[i].valid;
  }
}

// A null block or a wrong magic leaves the whole state as it was.
void interp_bridge_rb_state_load(const uint8_t* block) {
  if (!block || get<uint32_t>(block, 0) != kRbMagic) return;
  g_bridge->apu_pending_master = get<uint64_t>(block, 8);
  g_bridge->interp_bridge_write_epoch = get<uint64_t>(block, 16);
  g_bridge->interp_continuous_read_epoch = get<uint64_t>(block, 24);
  g_bridge->interp_dynamic_progress_epoch = get<uint64_t>(block, 32);
  g_bridge->interp_bus_master = get<uint64_t>(block, 40);
  g_bridge->interp_bus_cycles = get<uint32_t>(block, 48);
  g_bridge->interp_bus_timing_active = get<uint32_t>(block, 52);
  const uint32_t resume = get<uint32_t>(block, 56);
  // Noted only when the address really changes, and before it is overwritten, so that repeated
  // rollbacks to the same point do not fill the ring.
  if (resume != g_bridge->lle_resume_pc24)
    resume_ring_note(kResumeRollback, kResumeRestore, g_bridge->lle_resume_pc24, resume & 0xFFFFFF, 0);
  g_bridge->lle_resume_pc24 = resume;
  g_bridge->lle_wai_yield = get<uint32_t>(block, 60);
  g_bridge->lle_master_deadline = get<uint64_t>(block, 64);
  // Needed after the deadline is replaced, since the armed event still belongs to the old one.
  kit_next_event_reset();
  for (int i = 0; i < 64; i++) {
    g_bridge->bridge_dynamic_values[i] =
        BridgeDynamicValue{get<uint32_t>(block, 72 + 8 * i), block[72 + 8 * i + 4], block[72 + 8 * i + 5], {0, 0}};
  }
}

// Drops every run, unwind and handoff in progress, while the resume address, the yield flags and
// the ring stay. Calling it while a run is still on the host stack would zero depths that run
// relies on.
void interp_bridge_clear_runs() {
  g_bridge->lle_master_deadline = 0;
  kit_next_event_reset();
  g_bridge->interp_bridge_depth = 0;
  g_bridge->lle_sched_depth = 0;
  g_bridge->interp_bounce_owner_depth = 0;
  // -1 stands for no base frame; 0 would be a real index into the recompiled stack.
  g_bridge->interp_bounce_recomp_base = -1;
  g_bridge->interp_owner_exit_valid = 0;
  g_bridge->interp_owner_is_scheduler = 0;
  g_bridge->interp_owner_exit_s = 0;
  g_bridge->sched_yield_pc = 0;
  g_bridge->sched_yield_flag_addr = 0;
  g_bridge->sched_yield_flag_value = 0;
  g_bridge->lle_unwind_active = 0;
  g_bridge->lle_unwind_pc24 = 0;
  g_bridge->lle_unwind_owner_depth = 0;
  g_bridge->lle_unwind_is_deadline = 0;
  g_bridge->lle_next_unwind_is_deadline = 0;
  g_bridge->dispatch_handoff_depth = 0;
  g_bridge->dispatch_handoff_missed = 0;
  g_bridge->dispatch_handoff_miss_pc24 = 0;
}

void interp_bridge_sched_reset() {
  runtime_switches_mark_unread();
  interp_bridge_clear_runs();
  g_bridge->native_handoff_enabled = 0;
  g_bridge->scheduler_aot_policy = -1;
  g_bridge->lle_resume_pc24 = 0;
  g_bridge->lle_wai_yield = 0;
  g_bridge->lle_quiescent_yield = 0;
  // The old entries stay in memory, but interp_bridge_resume_get refuses any index at or above the
  // count.
  g_bridge->resume_ring_n = 0;
  // Makes the next diagnostic test look up its switch again.
  g_hot_path.deadline_diag = 1;
  kit_next_event_reset();  // the event was armed without the diagnostics
  s_sched.diag_suppressed_lines = s_sched.diag_fired_lines = 0;
  s_sched.trap_yield = TrapYield{};
}
