// The guest register record and the process-wide state of the native-code
// runtime.
//
// Everything a native game routine touches revolves around one record,
// `CpuState` (the process-wide `g_cpu`): the 65816 registers, the status in
// two forms (the packed byte `P` and one byte per flag), the open-bus byte,
// a pointer to the 128 KB work RAM and the clocks. The master clock in it is
// the guest time: the bus charges every data access to it, every basic block
// its instruction fetches and internal cycles.
//
// Whoever changes a flag updates both forms; the three flag helpers below
// convert between them when a whole status byte changes at once (a pulled P,
// REP/SEP applied as a mask) and store an accumulator result at the live
// width. There is no accessor layer: frame drivers, snapshots and crash
// reports read the record directly.
//
// This header also declares, in one place, every process-wide variable that
// the bus, the call protocol, the dispatch table and the deadline scheduler
// share (defined in cpu_state.cpp). Functions live in recomp_hw.h (bus),
// common_cpu_infra.h (call protocol, shadow stack), program_module.h
// (dispatch) and interp_bridge.h (scheduler); recomp_kit.h builds the
// routine-writing kit on top of them.
#pragma once
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------- [SECTION] register record

struct CpuState {
  uint16_t A;  // with m = 1 an 8-bit result replaces the low byte only
  uint16_t X;
  uint16_t Y;
  uint16_t S;
  uint16_t D;
  uint8_t DB;
  uint8_t PB;
  // Return-frame kind the running routine was entered with: 0 none, 2 a
  // two-byte return address on the guest stack (JSR), 3 a three-byte one
  // (JSL); 1 is a legacy "size unknown" still accepted.
  uint8_t host_return_valid;
  uint8_t P;  // bit 0 C, 1 Z, 2 I, 3 D, 4 x, 5 m, 6 V, 7 N
  uint8_t m;  // 1 = 8-bit accumulator
  uint8_t x;  // 1 = 8-bit index registers
  uint8_t e;  // emulation mode
  uint8_t flag_n, flag_v, flag_z, flag_c, flag_i, flag_d;  // 0 or 1, in step with P
  uint8_t open_bus;  // last byte that crossed the data bus
  uint8_t* ram;      // the 128 KB work RAM
  uint64_t cycles;              // CPU cycles executed
  uint64_t master_cycles;       // master clocks elapsed: the guest time
  uint64_t block_start_master;  // master_cycles when the current block began
};

// Reset values: A = X = Y = D = 0, S = $01FF, DB = PB = 0, P = $34 (m, x,
// I set; e set), clocks 0, `ram` = the given buffer.
void cpu_state_init(CpuState* state, uint8_t* ram);

// ---------------------------------------------------------------- [SECTION] results of routines

// Result of every native routine, entry wrapper, dispatcher and interpreter
// fallback: 0 normal return; n > 0 a return that leaves n caller frames
// behind (each caller pops its shadow frame and returns n - 1); while a yield
// unwinds to the interpreter, kRecompYieldUnwind (which cannot run out on the
// way: the bridge recognises the unwind by its own flag, not by the value).
using RoutineResult = uint32_t;
constexpr RoutineResult kRecompYieldUnwind = 0x40000000u;

// An entry of a native routine for one m/x combination.
using RecompFunc = RoutineResult (*)(CpuState* state);

// ---------------------------------------------------------------- [SECTION] flag helpers

// Unpacks P into the flag bytes and m, x (e is left alone).
inline void cpu_p_to_mirrors(CpuState* s) {
  const uint8_t p = s->P;
  s->flag_c = p & 1;
  s->flag_z = (p >> 1) & 1;
  s->flag_i = (p >> 2) & 1;
  s->flag_d = (p >> 3) & 1;
  s->x = (p >> 4) & 1;
  s->m = (p >> 5) & 1;
  s->flag_v = (p >> 6) & 1;
  s->flag_n = p >> 7;
}

// Packs the flag bytes and m, x into P; any nonzero byte counts as set.
inline void cpu_mirrors_to_p(CpuState* s) {
  s->P = uint8_t((s->flag_c != 0) | (s->flag_z != 0) << 1 | (s->flag_i != 0) << 2 |
                 (s->flag_d != 0) << 3 | (s->x != 0) << 4 | (s->m != 0) << 5 |
                 (s->flag_v != 0) << 6 | (s->flag_n != 0) << 7);
}

// Stores an accumulator result at the live width: with m = 1 the low byte
// only (B stays), with m = 0 all 16 bits.
inline void cpu_write_a_m(CpuState* s, uint16_t value) {
  s->A = s->m ? uint16_t((s->A & 0xFF00) | (value & 0xFF)) : value;
}

// ---------------------------------------------------------------- [SECTION] process-wide state: machine and bus

constexpr uint32_t kWorkRamSize = 0x20000;

extern CpuState g_cpu;
extern uint8_t g_ram[kWorkRamSize];  // $7E:0000-$7F:FFFF
extern uint8_t* g_sram;              // cartridge save RAM (published by the machine set-up)
extern uint32_t g_sram_size;
extern uint8_t g_memsel;             // bit 0 of the last MEMSEL ($420D) write: FastROM timing
// Rough work counters: 256 per register access through the bus; the second
// only for the APU ports $2140-$217F (the APU pacing uses them).
extern uint64_t g_main_cpu_cycles_estimate;
extern uint64_t g_apu_pace_cycles_estimate;

// ---------------------------------------------------------------- [SECTION] process-wide state: APU pacing and frame timeline

// Guest time is placed on the APU's time line frame by frame: a frame starts
// at a master clock and at an APU target (where the previous frame ended),
// and the master clocks elapsed in it map linearly onto its APU clocks. The
// frame API opens each frame and closes it with the frame-boundary sync; the
// APU port layer (common_rtl.h) places port writes and reads with it.
struct ApuFrameClock {
  uint64_t frame_start_master;  // master clock at which the current frame began
  uint64_t prev_target;         // APU target of the previous frame: this frame's start
  uint64_t target;              // APU target of the current frame
  uint64_t last_length;         // APU clocks of the last frame
};
extern uint8_t g_apu_frame_time_valid;     // 1 while port writes can be placed on the frame's time line
extern uint64_t g_apu_frame_start_master;  // master clock at which the current frame began
extern ApuFrameClock g_apu_frame_clock;    // the extended frame clock
extern uint64_t g_apu_last_sync_cycles;    // g_apu_pace_cycles_estimate already turned into APU clocks
extern uint64_t g_apu_last_sync_master;    // master clock of the last estimate-based APU sync

// ---------------------------------------------------------------- [SECTION] process-wide state: shadow call stack

constexpr int kRecompStackMax = 64;

extern const char* g_recomp_stack[kRecompStackMax];  // routine name of each frame
extern int32_t g_recomp_stack_top;                    // frames recorded (0..64)
extern uint16_t g_cpu_entry_s[kRecompStackMax];       // guest S at the routine's entry
extern uint8_t g_cpu_entry_s_valid[kRecompStackMax];  // entry S may be matched by the skip resolvers
extern uint8_t g_cpu_entry_tailcall[kRecompStackMax]; // entered by a tail jump
extern uint8_t g_cpu_entry_return_frame[kRecompStackMax];  // 2 (JSR), 3 (JSL) or 0
// Native frames entered while all 64 slots were taken: they are counted, not
// recorded, and their pops consume the count instead of a recorded frame.
extern uint32_t g_recomp_stack_overflow;
extern const char* g_last_recomp_func;  // routine most recently entered or returned to
extern int32_t g_wlog_scope_depth;  // shadow depth whose pop closes the write-log scope; 0 = none
extern uint8_t g_wlog_push_watch;   // pushes must ask the write log (1 until its switches are read)

// The tail-call context: armed by a tail jump, taken by the target's prologue.
extern uint16_t g_tailcall_entry_s;
extern uint8_t g_tailcall_hrv;
extern uint8_t g_tailcall_context_valid;

extern uint32_t g_interrupt_context_depth;  // interrupt handlers being run

// ---------------------------------------------------------------- [SECTION] process-wide state: interpreter bridge and scheduler

extern uint64_t s_lle_master_deadline;      // master-clock deadline; 0 = none
extern int32_t s_interp_bridge_depth;       // bridge runs in progress
extern int32_t s_lle_sched_depth;           // scheduler-form runs in progress
extern int32_t s_interp_bounce_owner_depth; // bridge depth owning the innermost bounce; 0 = none
extern int32_t s_interp_bounce_recomp_base; // shadow depth at that bounce; -1 = none
extern int32_t s_interp_owner_exit_valid;
extern int32_t s_interp_owner_is_scheduler;
extern uint16_t s_interp_owner_exit_s;
extern uint32_t s_sched_yield_pc;
extern uint16_t s_sched_yield_flag_addr;
extern uint8_t s_sched_yield_flag_value;
extern int32_t s_native_handoff_enabled;
extern int32_t s_scheduler_aot_policy;      // -1 unset
extern uint32_t s_lle_resume_pc24;          // where the guest continues next pass
extern uint32_t s_lle_wai_yield;
extern uint32_t s_lle_quiescent_yield;
extern uint32_t s_lle_unwind_active;
extern uint32_t s_lle_unwind_pc24;
extern int32_t s_lle_unwind_owner_depth;
extern uint32_t s_lle_unwind_is_deadline;
extern uint32_t s_lle_next_unwind_is_deadline;

// The resume ring: every change of the resume address or of the unwind state.
struct ResumeRingEntry {
  uint32_t previous;  // address before the change
  uint32_t next;      // the new address (24-bit)
  uint32_t frame;     // snes_frame_counter
  uint16_t s;         // guest S at the change (0 where none is known)
  uint8_t site;       // ResumeSite
  uint8_t kind;       // ResumeKind
  int8_t bridge_depth;
  int8_t sched_depth;
};
constexpr uint32_t kResumeRingSize = 1024;
extern ResumeRingEntry g_resume_ring[kResumeRingSize];
extern uint64_t g_resume_ring_n;  // records ever written

// Native hand-off bookkeeping shared by the dispatch code and the fallbacks.
extern int32_t g_dispatch_handoff_depth;
extern uint32_t g_dispatch_handoff_missed;
extern uint32_t g_dispatch_handoff_miss_pc24;
// Address of the instruction being interpreted; 0 while native code runs.
extern uint32_t g_interp_wlog_pc24;
// The bridge's run counters: bounces and hand-offs into native code,
// interpreted instructions, interpreter fallbacks entered by native code.
extern uint64_t g_interp_bridge_bounces;
extern uint64_t g_interp_bridge_steps;
extern uint64_t s_tier_hits;
// Optional observers of the run core (nothing sets them in this game): one
// before every interpreted instruction (address, m, x), one before every
// bounce into native code (target, m, x, shadow depth, the APU-driving flag).
using InterpBridgePcHook = void (*)(uint32_t pc24, uint8_t m, uint8_t x);
using InterpBridgeBounceHook = void (*)(uint32_t target24, uint8_t m, uint8_t x, int32_t shadow_depth,
                                        uint32_t* apu_driving);
extern InterpBridgePcHook g_interp_bridge_pc_hook;
extern InterpBridgeBounceHook g_interp_bridge_bounce_hook;

// The interpreter bus's bookkeeping that the bridge's rollback block carries.
struct BridgeDynamicValue {
  uint32_t address;
  uint8_t value;
  uint8_t valid;
  uint8_t pad[2];
};
extern uint64_t s_apu_pending_master;
extern uint64_t g_interp_bridge_write_epoch;
extern uint64_t s_interp_continuous_read_epoch;
extern uint64_t s_interp_dynamic_progress_epoch;
extern uint64_t s_interp_bus_master;
extern uint32_t s_interp_bus_cycles;
extern uint32_t s_interp_bus_timing_active;
extern BridgeDynamicValue s_bridge_dynamic_values[64];

// Frames completed since the last reset: `snes_frame_counter`, kept by the
// frame API and defined with the machine (snes/snes.h).
extern uint32_t snes_frame_counter;
// 1 while run-ahead runs frames it will throw away (they skip the APU's
// frame-boundary sync and the mod tick); kept by the frame API (defined
// there, not in this library).
extern uint8_t g_rtl_speculative_frame;

// Called by the write log's halt path before the process exits (count, stream).
extern void (*g_interp_recent_dump_hook)(int count, FILE* stream);
