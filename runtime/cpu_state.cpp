// The register record's reset and the definitions of the runtime's
// process-wide state (declared and described in cpu_state.h).
#include "runtime/cpu_state.h"

void cpu_state_init(CpuState* state, uint8_t* ram) {
  *state = CpuState{};
  state->ram = ram;
  state->S = 0x01FF;
  state->P = 0x34;
  cpu_p_to_mirrors(state);
  state->e = 1;
}

// Machine and bus.
CpuState g_cpu;
alignas(64) uint8_t g_ram[kWorkRamSize];
uint8_t* g_sram;
uint32_t g_sram_size;
uint8_t g_memsel;
uint64_t g_main_cpu_cycles_estimate;
uint64_t g_apu_pace_cycles_estimate;

// APU pacing and frame timeline.
uint8_t g_apu_frame_time_valid;
uint64_t g_apu_frame_start_master;
ApuFrameClock g_apu_frame_clock;
uint64_t g_apu_last_sync_cycles;
uint64_t g_apu_last_sync_master;

// Shadow call stack.
const char* g_recomp_stack[kRecompStackMax];
int32_t g_recomp_stack_top;
uint16_t g_cpu_entry_s[kRecompStackMax];
uint8_t g_cpu_entry_s_valid[kRecompStackMax];
uint8_t g_cpu_entry_tailcall[kRecompStackMax];
uint8_t g_cpu_entry_return_frame[kRecompStackMax];
uint32_t g_recomp_stack_overflow;
const char* g_last_recomp_func = "(none)";
int32_t g_wlog_scope_depth;
uint8_t g_wlog_push_watch = 1;
uint16_t g_tailcall_entry_s;
uint8_t g_tailcall_hrv;
uint8_t g_tailcall_context_valid;
uint32_t g_interrupt_context_depth;

// Interpreter bridge and scheduler.
uint64_t s_lle_master_deadline;
int32_t s_interp_bridge_depth;
int32_t s_lle_sched_depth;
int32_t s_interp_bounce_owner_depth;
int32_t s_interp_bounce_recomp_base = -1;
int32_t s_interp_owner_exit_valid;
int32_t s_interp_owner_is_scheduler;
uint16_t s_interp_owner_exit_s;
uint32_t s_sched_yield_pc;
uint16_t s_sched_yield_flag_addr;
uint8_t s_sched_yield_flag_value;
int32_t s_native_handoff_enabled;
int32_t s_scheduler_aot_policy = -1;
uint32_t s_lle_resume_pc24;
uint32_t s_lle_wai_yield;
uint32_t s_lle_quiescent_yield;
uint32_t s_lle_unwind_active;
uint32_t s_lle_unwind_pc24;
int32_t s_lle_unwind_owner_depth;
uint32_t s_lle_unwind_is_deadline;
uint32_t s_lle_next_unwind_is_deadline;
ResumeRingEntry g_resume_ring[kResumeRingSize];
uint64_t g_resume_ring_n;
int32_t g_dispatch_handoff_depth;
uint32_t g_dispatch_handoff_missed;
uint32_t g_dispatch_handoff_miss_pc24;
uint32_t g_interp_wlog_pc24;
uint64_t g_interp_bridge_bounces;
uint64_t g_interp_bridge_steps;
uint64_t s_tier_hits;
InterpBridgePcHook g_interp_bridge_pc_hook;
InterpBridgeBounceHook g_interp_bridge_bounce_hook;
uint64_t s_apu_pending_master;
uint64_t g_interp_bridge_write_epoch;
uint64_t s_interp_continuous_read_epoch;
uint64_t s_interp_dynamic_progress_epoch;
uint64_t s_interp_bus_master;
uint32_t s_interp_bus_cycles;
uint32_t s_interp_bus_timing_active;
BridgeDynamicValue s_bridge_dynamic_values[64];
void (*g_interp_recent_dump_hook)(int count, FILE* stream);
