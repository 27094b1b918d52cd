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
// the resume ring, the rollback block) and the interpreter fallbacks that
// native code calls; the runs themselves are the rest of the bridge.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/cpu_state.h"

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
bool interp_bridge_in_lle_scheduler();
int interp_bridge_depth();
int interp_bridge_set_scheduler_aot_policy(int policy);

// ---------------------------------------------------------------- [SECTION] for native code

// Set while VELKOR_DEADLINE_DIAG is unread or on: the deadline test then
// takes its reporting path.
extern uint8_t g_deadline_diag;
bool interp_bridge_deadline_reached_diag(CpuState* cpu);

// True only while a scheduler run is in progress, a bridge run owns the
// current native chain, a deadline is set and the master clock has reached
// it; then the coming unwind is marked as a deadline unwind.
inline bool interp_bridge_lle_master_deadline_reached(CpuState* cpu) {
  if (__builtin_expect(g_deadline_diag, 0)) return interp_bridge_deadline_reached_diag(cpu);
  if (s_lle_sched_depth <= 0 || s_interp_bounce_owner_depth <= 0) return false;
  if (!cpu || !s_lle_master_deadline || cpu->master_cycles < s_lle_master_deadline) return false;
  s_lle_next_unwind_is_deadline = 1;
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

// Back to the power-on state of the scheduler (tests).
void interp_bridge_sched_reset();

// ---------------------------------------------------------------- [SECTION] interpreter fallbacks

// Called by native code where it meets code it cannot run itself; each runs
// the interpreter and turns its outcome into a RoutineResult. Defined with
// the bridge's runs, not in this library.
RoutineResult interp_tier_dispatch(CpuState* cpu, uint32_t pc24);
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
