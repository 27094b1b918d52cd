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
// The flag bytes (with m, x) are the status: the interpreter's bridge takes
// them, and P is their packed form. Outside native code both forms are in
// step. A native routine's guest operations write only the flag bytes; P is
// built from them where it is read (PHP, REP/SEP, XCE: cpu_p) and brought in
// step when the routine leaves (its entry's return, a yield, a call into the
// interpreter, the block headers' event step). The flag helpers below
// convert between the forms when a whole status byte changes at once (a
// pulled P) and store an accumulator result at the live width. There is no
// accessor layer: frame drivers, snapshots and crash reports read the record
// directly, outside native code.
//
// This header also declares, in one place, the process-wide state that the
// bus, the call protocol, the dispatch table and the deadline scheduler
// share (defined in cpu_state.cpp): the machine and bus variables, the shadow
// call stack, and one record, `BridgeState` behind `g_bridge`, for the rest.
// Functions live in recomp_hw.h (bus), common_cpu_infra.h (call protocol,
// shadow stack), program_module.h (dispatch) and interp_bridge.h
// (scheduler); recomp_kit.h builds the routine-writing kit on top of them.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/state_stream.h"
#include "runtime/forced_inline.h"
#include "runtime/hot_path.h"
#include "runtime/kit_state.h"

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
  uint8_t flag_n, flag_v, flag_z, flag_c, flag_i, flag_d;  // 0 or 1; P packs them (see above)
  uint8_t open_bus;  // last byte that crossed the data bus
  uint8_t* ram;      // the 128 KB work RAM
  uint64_t cycles;              // CPU cycles executed
  uint64_t master_cycles;       // master clocks elapsed: the guest time
  uint64_t block_start_master;  // master_cycles when the current block began
};

// The compiler tells a store into the record from the hot path's globals by
// their sizes (a record cannot lie inside a smaller object): were either as
// large, every byte stored into the record would have the fast paths load
// the globals' fields again.
static_assert(sizeof(HotPath) < sizeof(CpuState) && sizeof(BusBounds) < sizeof(CpuState),
              "the hot path's globals stay smaller than the register record");

// Reset values: A = X = Y = D = 0, S = $01FF, DB = PB = 0, P = $34 (m, x,
// I set; e set), clocks 0, `ram` = the given buffer. The block headers'
// next event is armed again (common_cpu_infra.h).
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

// P from the flag bytes as the interrupt run's hand-off holds them: m, x,
// e, n, v, z, c and i lie in eight bytes in a row (one word), each 0 or 1;
// one multiply gathers the eight into a byte in record order, and a table
// puts that in P's order without e. D's flag is the ninth byte.
namespace cpu_p_detail {
constexpr uint8_t kRecordOrderToP[8] = {0x20, 0x10, 0x00, 0x80, 0x40, 0x02, 0x01, 0x04};  // m x e n v z c i
struct Table {
  uint8_t p[256];
  constexpr Table() : p() {
    for (int g = 0; g < 256; g++) {
      uint8_t v = 0;
      for (int k = 0; k < 8; k++)
        if (g >> k & 1) v = uint8_t(v | kRecordOrderToP[k]);
      p[g] = v;
    }
  }
};
inline constexpr Table kTable{};
}  // namespace cpu_p_detail
static_assert(offsetof(CpuState, x) == offsetof(CpuState, m) + 1 &&
                  offsetof(CpuState, e) == offsetof(CpuState, m) + 2 &&
                  offsetof(CpuState, flag_n) == offsetof(CpuState, m) + 3 &&
                  offsetof(CpuState, flag_v) == offsetof(CpuState, m) + 4 &&
                  offsetof(CpuState, flag_z) == offsetof(CpuState, m) + 5 &&
                  offsetof(CpuState, flag_c) == offsetof(CpuState, m) + 6 &&
                  offsetof(CpuState, flag_i) == offsetof(CpuState, m) + 7,
              "the gather reads m, x, e, n, v, z, c, i as eight bytes in a row");
namespace cpu_p_detail {
// P from the flag bytes m x e n v z c i (byte k at bits 8k), each 0 or 1,
// and D.
inline uint8_t p_of_flag_bits(uint64_t bits, uint8_t flag_d) {
  const uint8_t gathered = uint8_t(bits * 0x0102040810204080ull >> 56);  // bit k: byte k
  return uint8_t(kTable.p[gathered] | (flag_d != 0) << 3);
}
}  // namespace cpu_p_detail
// P packed from the flag bytes and m, x; any nonzero byte counts as set.
// Every routine's exit packs it where no native frame lies below. Each
// byte is tested on its own, with no branch: P is mostly packed right after
// single flag bytes are stored (a routine's exit, PHP), and one load across
// several recent stores waits until they all reach the cache. On x86-64
// each byte is compared with 1 in memory (a carry where it is 0) and the
// carry shifted in from N down to C, two host instructions a bit where
// the tests with their shifts took about four; the bits come out inverted.
// Elsewhere the eight bits are joined four at a time by address arithmetic
// (scales 2, 4, 8).
#define CPU_P_GATHER_STEP_(f) "cmpb $1, %[" #f "]\n\tadcl %[acc], %[acc]\n\t"
#define CPU_P_GATHER_ASM_                                                                                    \
  CPU_P_GATHER_STEP_(n) CPU_P_GATHER_STEP_(v) CPU_P_GATHER_STEP_(m) CPU_P_GATHER_STEP_(x)                  \
  CPU_P_GATHER_STEP_(d) CPU_P_GATHER_STEP_(i) CPU_P_GATHER_STEP_(z) CPU_P_GATHER_STEP_(c)
inline uint8_t cpu_p(const CpuState* s) {
#if defined(__x86_64__) && defined(__GNUC__)
  uint32_t acc = 0;
  asm(CPU_P_GATHER_ASM_
      : [acc] "+r"(acc)
      : [n] "m"(s->flag_n), [v] "m"(s->flag_v), [m] "m"(s->m), [x] "m"(s->x), [d] "m"(s->flag_d),
        [i] "m"(s->flag_i), [z] "m"(s->flag_z), [c] "m"(s->flag_c)
      : "cc");
  return uint8_t(~acc);
#else
  const uint32_t low = uint32_t(s->flag_c != 0) + 2 * uint32_t(s->flag_z != 0) + 4 * uint32_t(s->flag_i != 0) +
                       8 * uint32_t(s->flag_d != 0);
  const uint32_t high =
      uint32_t(s->x != 0) + 2 * uint32_t(s->m != 0) + 4 * uint32_t(s->flag_v != 0) + 8 * uint32_t(s->flag_n != 0);
  return uint8_t(low | high << 4);
#endif
}

// Packs the flag bytes and m, x into P.
inline void cpu_mirrors_to_p(CpuState* s) { s->P = cpu_p(s); }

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
// Names another save RAM (or none: null, 0). Every change of g_sram or
// g_sram_size goes through here: it forgets the save-RAM pages learnt for
// the old buffer, so that native code's save-RAM accesses test the mapping
// generation alone.
void set_save_ram(uint8_t* sram, uint32_t size);
extern uint8_t g_memsel;             // bit 0 of the last MEMSEL ($420D) write: FastROM timing
// Rough work counter: 256 per register access through the bus (its twin for
// the APU ports alone, which the APU pacing uses, is in the bridge state).
extern uint64_t g_main_cpu_cycles_estimate;

// ---------------------------------------------------------------- [SECTION] process-wide state: shadow call stack

constexpr int kRecompStackMax = 64;

// One frame's facts in one word, so that a push stores them at once.
struct RecompFrameFacts {
  uint16_t entry_s;       // guest S at the routine's entry
  uint8_t entry_s_valid;  // entry S may be matched by the skip resolvers
  uint8_t tailcall;       // entered by a tail jump
  uint8_t return_frame;   // 2 (JSR), 3 (JSL) or 0
  uint8_t unused[3];
};
static_assert(sizeof(RecompFrameFacts) == 8);
// A frame's facts as the one word a push stores, put together in a
// register: built as the struct, GCC stores its fields one by one on the
// host stack and loads them back as one word, which waits for all of
// those stores to reach the cache (on every push). The asserts hold the
// word to the struct's layout.
constexpr uint64_t recomp_frame_word(uint16_t entry_s, uint8_t entry_s_valid, uint8_t return_frame) {
  return uint64_t(entry_s) << 8 * offsetof(RecompFrameFacts, entry_s) |
         uint64_t(entry_s_valid) << 8 * offsetof(RecompFrameFacts, entry_s_valid) |
         uint64_t(return_frame) << 8 * offsetof(RecompFrameFacts, return_frame);
}
static_assert(recomp_frame_word(0xA1B2, 1, 3) ==
              std::bit_cast<uint64_t>(RecompFrameFacts{0xA1B2, 1, 0, 3, {0, 0, 0}}));
static_assert(recomp_frame_word(0xFFFF, 0xFF, 0xFF) ==
              std::bit_cast<uint64_t>(RecompFrameFacts{0xFFFF, 0xFF, 0, 0xFF, {0, 0, 0}}));
// The frames lie in one object, so that a push or a pop finds them from one
// address: each frame's name, and its facts in one word. Before the first
// name stands the name of no frame, "(none)", which a pop of the bottom
// frame reads as the new top's.
struct RecompShadowStack {
  const char* names_from_none[kRecompStackMax + 1] = {"(none)"};
  RecompFrameFacts facts[kRecompStackMax];
};
// The frames' columns by frame index, as arrays read them (g_recomp_stack[i]
// and so on, below): each a view of one field of the frames.
template <auto Field> struct RecompShadowColumn {
  RecompShadowStack* stack;
  constexpr auto& operator[](int32_t i) const { return stack->facts[i].*Field; }
};
struct RecompShadowNames {
  RecompShadowStack* stack;
  constexpr const char*& operator[](int32_t i) const { return stack->names_from_none[i + 1]; }
  // The names as one array (the crash report's copy).
  constexpr operator const char* const*() const { return stack->names_from_none + 1; }
};
// The one instance is g_kit.recomp_shadow (below); g_recomp_shadow and the
// names of its columns (views, indexed as the arrays they were) are spelt as
// before.
extern int32_t g_recomp_stack_top;  // frames recorded (0..64)
// Native frames entered while all 64 slots were taken are counted in
// g_hot_path.recomp_stack_overflow (hot_path.h).
extern const char* g_last_recomp_func;  // routine most recently entered or returned to

// ---------------------------------------------------------------- [SECTION] records kept in the bridge state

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

// Optional observers of the run core (nothing sets them in this game): one
// before every interpreted instruction (address, m, x), one before every
// bounce into native code (target, m, x, shadow depth, the APU-driving flag).
using InterpBridgePcHook = void (*)(uint32_t pc24, uint8_t m, uint8_t x);
using InterpBridgeBounceHook = void (*)(uint32_t target24, uint8_t m, uint8_t x, int32_t shadow_depth,
                                        uint32_t* apu_driving);

// The interpreter bus's bookkeeping that the bridge's rollback block carries.
struct BridgeDynamicValue {
  uint32_t address;
  uint8_t value;
  uint8_t valid;
  uint8_t pad[2];
};
constexpr int kBridgeDynamicValues = 64;

// ---------------------------------------------------------------- [SECTION] process-wide state: the bridge state

// Everything the call protocol, the APU pacing, the interpreter bridge and
// the deadline scheduler keep from one call to the next, in one record: a
// step touches exactly what it reaches through `g_bridge`. Fields are zero
// at start-up except where an initialiser says otherwise; the ones polled in
// every block come first.
struct BridgeState {
  // The deadline scheduler.
  uint64_t lle_master_deadline = 0;       // master-clock deadline; 0 = none
  int32_t lle_sched_depth = 0;            // scheduler-form runs in progress
  int32_t interp_bounce_owner_depth = 0;  // bridge depth owning the innermost bounce; 0 = none
  uint32_t lle_next_unwind_is_deadline = 0;
  int32_t interp_bridge_depth = 0;         // bridge runs in progress
  int32_t interp_bounce_recomp_base = -1;  // shadow depth at that bounce; -1 = none
  int32_t interp_owner_exit_valid = 0;
  int32_t interp_owner_is_scheduler = 0;
  uint16_t interp_owner_exit_s = 0;
  uint16_t sched_yield_flag_addr = 0;
  uint32_t sched_yield_pc = 0;
  uint8_t sched_yield_flag_value = 0;
  int32_t native_handoff_enabled = 0;
  int32_t scheduler_aot_policy = -1;  // -1 unset
  uint32_t lle_resume_pc24 = 0;       // where the guest continues next pass
  uint32_t lle_wai_yield = 0;
  uint32_t lle_quiescent_yield = 0;
  uint32_t lle_unwind_active = 0;
  uint32_t lle_unwind_pc24 = 0;
  int32_t lle_unwind_owner_depth = 0;
  uint32_t lle_unwind_is_deadline = 0;

  // The call protocol beside the shadow stack (common_cpu_infra.h).
  int32_t wlog_scope_depth = 0;  // shadow depth whose pop closes the write-log scope; 0 = none
  uint8_t wlog_push_watch = 1;   // pushes must ask the write log (1 until its switches are read)
  // The shadow stack's in-line bounds, kept with what they stand for
  // (recomp_stack_bounds_update): a push goes in line while the top is below
  // `recomp_push_cap` (kRecompStackMax; 0 while pushes must ask the write
  // log), a pop while the top is above `recomp_pop_floor` (the write log
  // scope's depth, 0 for none; past every top while unrecorded frames are
  // on top).
  int32_t recomp_push_cap = 0;
  int32_t recomp_pop_floor = 0;
  // The tail-call context: armed by a tail jump, taken by the target's prologue.
  uint8_t tailcall_hrv = 0;
  uint8_t tailcall_context_valid = 0;
  uint16_t tailcall_entry_s = 0;
  uint32_t interrupt_context_depth = 0;  // interrupt handlers being run

  // Native hand-off bookkeeping shared by the dispatch code and the fallbacks.
  int32_t dispatch_handoff_depth = 0;
  uint32_t dispatch_handoff_missed = 0;
  uint32_t dispatch_handoff_miss_pc24 = 0;
  // Address of the instruction being interpreted; 0 while native code runs.
  uint32_t interp_wlog_pc24 = 0;
  // The bridge's run counters: bounces and hand-offs into native code,
  // interpreted instructions, interpreter fallbacks entered by native code.
  uint64_t interp_bridge_bounces = 0;
  uint64_t interp_bridge_steps = 0;
  uint64_t tier_hits = 0;
  InterpBridgePcHook interp_bridge_pc_hook = nullptr;
  InterpBridgeBounceHook interp_bridge_bounce_hook = nullptr;
  // Called by the write log's halt path before the process exits (count, stream).
  void (*interp_recent_dump_hook)(int count, FILE* stream) = nullptr;

  // The interpreter bus's bookkeeping (the rollback block carries it).
  uint64_t apu_pending_master = 0;
  uint64_t interp_bridge_write_epoch = 0;
  uint64_t interp_continuous_read_epoch = 0;
  uint64_t interp_dynamic_progress_epoch = 0;
  uint64_t interp_bus_master = 0;
  uint32_t interp_bus_cycles = 0;
  uint32_t interp_bus_timing_active = 0;
  BridgeDynamicValue bridge_dynamic_values[kBridgeDynamicValues] = {};

  // APU pacing and the frame's time line (see ApuFrameClock).
  uint64_t apu_pace_cycles_estimate = 0;  // 256 per access to the APU ports $2140-$217F
  uint64_t apu_last_sync_cycles = 0;      // apu_pace_cycles_estimate already turned into APU clocks
  uint64_t apu_last_sync_master = 0;      // master clock of the last estimate-based APU sync
  uint64_t apu_frame_start_master = 0;    // master clock at which the current frame began
  ApuFrameClock apu_frame_clock = {};     // the extended frame clock
  uint8_t apu_frame_time_valid = 0;       // 1 while port writes can be placed on the frame's time line

  ResumeRingEntry resume_ring[kResumeRingSize] = {};
  uint64_t resume_ring_n = 0;  // records ever written
};

// The block headers' next event: the span of master clocks from `base` up
// to `end` in which a header has nothing to do but book its block (no
// refresh line falls due, so neither the charge nor the watchdog has
// anything to do); a header whose clock has reached `end` takes the event
// step, and end 0 has every header take it. A header compares its clock
// with `end` alone: whoever moves the clock back (a state loaded, the
// machine reset) or changes the refresh state sets end to 0
// (kit_next_event_reset) so that the next header arms it again. The refresh
// state is not moved on inside the span: whoever reads it brings it up to
// the last header first (kit_refresh_sync).
// Where `end` is the line's own clock, a header that reaches it before
// `line_end` takes the line's pause without looking at anything else (the
// quick step, routine_kit.h): one line due, the watchdog's line credit
// left and no deadline reached by the clock after the pause, all as they
// stood when the event was armed; 0 where the header must look (the full
// step).
struct KitNextEvent {
  uint64_t base;
  uint64_t end;
  uint64_t line_end;
};
// A general DMA's hold on the frame's deadline, as a native MDMAEN write
// lays it (routine_kit.h, kit_event_step_after_dma).
struct KitDmaHold {
  uint64_t clock;  // the clock the store left, DMA included; 0: none
  bool followed;   // another byte was written after the MDMAEN byte
};
// What the kit calls but other libraries define, handed over by them: the
// register layer and ROM pointers (recomp_regs.h) and the refresh charge
// with the watchdog (WatchdogCheck) by the machine wiring at machine set-up
// (SnesInit, runtime/kit_machine_links.cpp); the interpreter fallbacks of
// the dispatch table (interp_bridge.h) by the bridge's runs as the program
// starts (runtime/interp_bridge_run.cpp). Until a library has handed its
// part over, the kit's stand-ins answer as no machine and no interpreter
// would: the open bus for every register, writes lost, ROM a bank of zeros,
// no refresh charge or watchdog, and a fallback that runs nothing and
// returns 0. kit_link_machine and kit_link_interpreter (recomp_hw.h) hand
// them over; a null field keeps the stand-in. The kit calls them through
// g_kit_machine and g_kit_interpreter.
struct KitMachineLinks {
  uint8_t (*read_reg_open_bus)(uint16_t address, uint8_t open_bus);
  void (*write_reg)(uint16_t address, uint8_t value);
  uint16_t (*read_reg_word)(uint16_t address);
  void (*write_reg_word)(uint16_t address, uint16_t value);
  const uint8_t* (*rom_ptr)(uint32_t address24);
  void (*watchdog_check)();
};
// The register layer's stores by unit: a native store to a register of the
// PPU ($2100-$213F), of the CPU ($4200-$421F) or of a DMA channel
// ($4300-$437F) is what WriteReg or WriteRegWord does there, without the
// walk through the other regions. Each takes WriteReg's (or
// WriteRegWord's) arguments: until the machine wiring hands its own over
// (kit_link_register_units, recomp_hw.h), and again after every
// kit_link_machine, each calls the write_reg or write_reg_word handed over.
struct KitRegisterUnits {
  void (*ppu)(uint16_t address, uint8_t value);  // $2100-$213F
  void (*cpu)(uint16_t address, uint8_t value);  // $4200-$421F
  void (*dma)(uint16_t address, uint8_t value);  // $4300-$437F
  void (*ppu_word)(uint16_t address, uint16_t value);  // a word at $2100-$213E
  void (*cpu_word)(uint16_t address, uint16_t value);  // a word at $4200-$421E
  void (*dma_word)(uint16_t address, uint16_t value);  // a word at $4300-$437E
};
// The kit's stores on a body's clocks (recomp_hw.h): a known register
// store handed the master clock before the access and the instruction's
// start, returning the clock after it; one per unit and width, as
// KitRegisterUnits.
using KitUnitClockStore = uint64_t (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                       uint16_t offset, uint16_t value);
// Two word stores of one block on a body's clocks, VMADD ($2116) and then a
// VRAM data word ($2118): `words` the address (low half) and the data word
// (high half), `gap` the master clocks from the first instruction's start to
// the second's less the first's access. Returns the clock after both; 1
// where it made only the first (the second is the caller's, at the clock
// after the first), 0 where it made neither (both are the caller's).
using KitUnitClockStorePair = uint64_t (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                           uint32_t words, uint32_t gap);
// The same pair with a work-RAM word read between the two stores, which
// the body made before the call, `read` the master clocks the read took
// (`gap` leaves them out): made only where both stores take the in-line
// way with nothing run on the machine between their starts but a refresh
// line's quick step (no walk), so that work RAM stands as the read found
// it. Returns the clock after both (the read's time included); 0 where it
// made neither, with nothing changed (the body then makes the first store,
// the read and the second one by one).
using KitUnitClockStoreAcross = uint64_t (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                             uint32_t words, uint32_t gap, uint32_t read);
// Two other stores of one block made by one call (kit_block_stores.h), the
// second's clock `gap` master clocks after the first's end: `offsets` and
// `values` hold the first's (low half) and the second's (high half).
// Returns the clock after both; 0 where it made neither (both are the
// caller's).
using KitUnitClockStoreTwo = uint64_t (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                          uint32_t offsets, uint32_t values, uint32_t gap);
// `n` pairs of VMADD and a VRAM data word (what KitUnitClockStores::
// vmadd_vram_word makes of each), pair j at `clock` and `block_start`
// plus j * `per` master clocks, its address and data word in `words[j]`
// (low and high half), `gap` as the pair is handed it: made only where
// every pair takes the pair's in-line way, the beam crossing from the
// first's start to the last's data word in line or over quiet lines.
// Returns the clock after the last; 0 where it made none, with nothing
// changed.
using KitUnitClockStoreRow = uint64_t (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                          const uint32_t* words, uint32_t n, uint32_t per, uint32_t gap);
// `n` VRAM data words ($2118, what KitUnitClockStores::ppu_word makes of
// each), word j at `clock` and `block_start` plus j * `per` master clocks:
// the first ones made, as far as every store takes the data word's in-line
// way, the beam crossing from the first's start to the last's in the quiet
// rest of one line. Returns the clock after the last word made (the
// caller counts them from it); 0 where it made none, with nothing
// changed.
using KitUnitClockStoreWords = uint64_t (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                            const uint16_t* words, uint32_t n, uint32_t per);

struct KitUnitClockStores {
  KitUnitClockStore ppu, cpu, dma, ppu_word, cpu_word, dma_word;
  KitUnitClockStorePair vmadd_vram_word = nullptr;
  KitUnitClockStoreAcross vmadd_vram_word_across = nullptr;  // none of the kit's own
  // A DMA channel's bank byte and then its source word (A1Bn, A1TnL), and
  // VMADD's word and then MDMAEN's byte; none of the kit's own.
  KitUnitClockStoreTwo channel_source = nullptr, vmadd_mdmaen = nullptr;
  // VMADD's word, MDMAEN's byte and then a channel register's byte right
  // after MDMAEN's: `values` the word, MDMAEN's byte and the channel byte
  // (bits 24-31), `offsets` the channel register's offset, `gap` MDMAEN's
  // as vmadd_mdmaen is handed it; never 0. An `offsets` whose low byte is
  // 0 (no channel register lies at $43n0 after MDMAEN) asks instead for a
  // run of a tile list's whole slots (runtime/recomp_regs.cpp,
  // tile_slot_run). None of the kit's own.
  KitUnitClockStoreTwo vmadd_mdmaen_channel = nullptr;
  // Two mode-7 byte stores ($211B-$2120), the second right after the
  // first: `words` the two registers (the offsets' low bytes) and then the
  // two values, a byte each; `gap` the second's rest of the block's charge
  // (its instruction's start the clock after the first's access less it).
  // Returns as vmadd_vram_word does; none of the kit's own.
  KitUnitClockStorePair m7_pair = nullptr;
  // A colour word's two data bytes and then CGADD (kit_colour_stores.h):
  // `bytes` CGADD's value (bits 8-15) and then the word's two bytes,
  // `rest` the second store's rest of the block's charge and then the
  // third's (bits 16-31). Returns as vmadd_vram_word does; none of the
  // kit's own.
  KitUnitClockStorePair colour_word_address = nullptr;
  // A tile row's loop's VMADD and data word pairs (kit_tile_row.h); none
  // of the kit's own.
  KitUnitClockStoreRow vmadd_vram_row = nullptr;
  // A row of VRAM data words alone (kit_vram_word_row_loop,
  // kit_tile_row.h); none of the kit's own.
  KitUnitClockStoreWords vram_word_row = nullptr;
};
// The same for a known register read: handed the clocks and the byte the
// data bus carried before the access (the instruction's last fetched byte),
// returning the clock after the access and the value (in two registers).
struct KitClockRead {
  uint64_t clock;
  uint64_t value;
};
using KitUnitClockRead = KitClockRead (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                          uint16_t offset, uint8_t bus);
// Two byte reads of the mode-7 product ($2134-$2136), the second right
// after the first: `offsets` the first's offset and then the second's,
// `rest` the second's rest of the block's charge (its instruction's start
// the clock after the first's access less it). Where both take the common
// way in line, both are made: the clock after both and the two values (the
// first's the low byte); else nothing is made and the clock is 0.
using KitUnitClockReadPair = KitClockRead (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                              uint32_t offsets, uint32_t rest);
// A multiply's whole group on a body's clocks (kit_m7_multiply.h): two
// mode-7 byte stores, a third one right after them and the two product
// reads right after that, in one call.
// `regs` the stores' registers and values and the reads' registers (the
// offsets' low bytes), a byte each from the low end: the first store's
// register and the second's, their values, the first read's register and
// the second's, the third store's register and its value; `rests` the
// second store's rest of the block's charge, the third's, the first
// read's and the second's (16 bits each, from the low end); `block_start`
// the first store's start; `bank_gap` the bank (low byte) and the master
// clocks a work-RAM read between the second store and the third took
// (bits 8-15; the third's clock the second's end plus them). Where all
// five take their ways in line (the pair's as KitUnitClockStores::m7_pair,
// the third's and the reads' as KitUnitClockReads::m7_store_product), it
// makes them so: its clock, with bits 16 and 17 set, and the two bytes
// read. Where any of them would go another way it makes nothing and
// answers 0, so the frames the body defers stay deferred across it.
using KitM7GroupRead = KitClockRead (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint32_t bank_gap,
                                        uint64_t regs, uint64_t rests);

struct KitUnitClockReads {
  KitUnitClockRead ppu, cpu, dma, ppu_word, cpu_word, dma_word;
  KitUnitClockReadPair m7_product_pair = nullptr;  // none of the kit's own
  // A mode-7 store and the two product reads right after it (a multiply's
  // last factor and its result, kit_m7_multiply.h): `offsets` the reads'
  // registers, the store's and its value (a byte each, the registers as
  // the offsets' low bytes), `rest` the first read's rest of the block's
  // charge and then the second's, the block's start the store's. The
  // store is always made; the clock after all three and the two values
  // with bit 16 set where the reads take the pair's way too, else the clock
  // after the store and 0. None of the kit's own.
  KitUnitClockReadPair m7_store_product = nullptr;
  // The whole group (KitM7GroupRead), taken only while m7_pair's and
  // m7_store_product's links are set too. None of the kit's own.
  KitM7GroupRead m7_group = nullptr;
};
struct KitInterpreterLinks {
  RoutineResult (*run_call)(CpuState* cpu, uint32_t target24, uint32_t site24);
  RoutineResult (*run_call_frame)(CpuState* cpu, uint32_t target24, uint32_t site24, uint8_t frame_size,
                                  uint32_t* out_exit);
  RoutineResult (*dispatch_tail)(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t entry_s, uint8_t hrv);
  RoutineResult (*dispatch_popped_return)(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t s_after);
};

// The kit's process-wide records in one object, defined in cpu_state.cpp
// (constinit: its starting values are in place before any code runs): the hot path's
// switches and counts, the bus bounds, the shadow call stack and the bridge
// state, the block headers' next event and their refresh line credit
// (common_cpu_infra.h); after them the bus's backend and ROM pages
// (recomp_hw.h), the coverage rows (tier2_rows.h) and the kit files' own
// state (kit_state.h), each file's part reached through a reference of its
// own. Each keeps its old name as a constant reference to its field, so
// every access is the record's address plus an offset, never a load of a
// pointer.
struct KitState;
extern KitState g_kit;
struct KitState {
  HotPath hot_path;
  BusBounds bus_bounds;
  RecompShadowStack recomp_shadow;
  KitNextEvent next_event;
  uint32_t refresh_line_credit;
  KitDmaHold dma_hold;
  // The return address a routine a native call entered last came back to by
  // its common return in the usual modes (routine_kit.h, Routine::ret);
  // all ones for none.
  uint32_t came_back_to = 0xFFFFFFFFu;
  alignas(64) BridgeState bridge_state;
  // Before any connection there is no cartridge: accesses are noted in the
  // bus side's sink and the cartridge's parts answer nothing.
  RecompBusBackend recomp_bus = {nullptr, nullptr, kBoardNone, &g_kit.bus_side.addr_sink, kit_null_cart_read,
                                 kit_null_cart_write, kit_null_cart_rom_ptr, nullptr, 0, nullptr, nullptr, nullptr,
                                 nullptr, &kKitNoMappingGeneration};
  RecompRomPages recomp_rom_pages;
  RecompSramPages recomp_sram_pages;
  Tier2Rows tier2_rows_state;
  runtime_kit::CpuInfraState infra;
  runtime_kit::SchedDiag sched;
  runtime_kit::ModuleState mod;
  runtime_kit::BusSide bus_side;
  runtime_kit::RomPages rom_pages;
  std::vector<uint32_t> withdrawn;  // the ROM guard's withdrawn entries (rom_guard.cpp)
  KitMachineLinks machine_links;
  KitInterpreterLinks interpreter_links;
  KitRegisterUnits register_units;
  KitUnitClockStores unit_clock_stores;
  KitUnitClockReads unit_clock_reads;
  // The pages of `g_ram` (512 bytes each) stored to since the last rollback
  // blob; the machine marks its own stores here too (Snes::wram_written).
  WrittenPages wram_written;
};
inline constexpr HotPath& g_hot_path = g_kit.hot_path;
inline constexpr BusBounds& g_bus_bounds = g_kit.bus_bounds;
inline constexpr KitNextEvent& g_kit_next_event = g_kit.next_event;
inline constexpr KitDmaHold& g_kit_dma_hold = g_kit.dma_hold;
inline constexpr uint32_t& g_refresh_line_credit = g_kit.refresh_line_credit;
inline constexpr uint32_t& g_kit_came_back_to = g_kit.came_back_to;
inline constexpr WrittenPages& g_wram_written = g_kit.wram_written;
// A store to work RAM at index i (a word's or a three-byte push's first
// byte): one byte stored.
inline constexpr uint32_t kWramPageShift = 9;
// In line wherever it is used (one store): GCC left it out of line in the
// long bodies, a call at every push of a return address.
RT_ALWAYS_INLINE inline void wram_written_at(uint32_t i) { written_mark(&g_wram_written, i, kWramPageShift); }
inline constexpr RecompShadowStack& g_recomp_shadow = g_kit.recomp_shadow;
inline constexpr KitMachineLinks& g_kit_machine = g_kit.machine_links;
inline constexpr KitRegisterUnits& g_kit_register_units = g_kit.register_units;
inline constexpr KitUnitClockStores& g_kit_unit_clock_stores = g_kit.unit_clock_stores;
inline constexpr KitUnitClockReads& g_kit_unit_clock_reads = g_kit.unit_clock_reads;
inline constexpr KitInterpreterLinks& g_kit_interpreter = g_kit.interpreter_links;
inline constexpr RecompShadowNames g_recomp_stack{&g_kit.recomp_shadow};
inline constexpr RecompShadowColumn<&RecompFrameFacts::entry_s> g_cpu_entry_s{&g_kit.recomp_shadow};
inline constexpr RecompShadowColumn<&RecompFrameFacts::entry_s_valid> g_cpu_entry_s_valid{&g_kit.recomp_shadow};
inline constexpr RecompShadowColumn<&RecompFrameFacts::tailcall> g_cpu_entry_tailcall{&g_kit.recomp_shadow};
inline constexpr RecompShadowColumn<&RecompFrameFacts::return_frame> g_cpu_entry_return_frame{&g_kit.recomp_shadow};

// The bridge's record. Code reaches it through `g_bridge` (a constant: no
// load in the paths polled at every block).
inline constexpr BridgeState& g_bridge_state = g_kit.bridge_state;
// Sets the shadow stack's in-line bounds from the write log's watch and
// scope and the unrecorded frames' count: whoever changes one of them calls
// it.
inline void recomp_stack_bounds_update() {
  g_bridge_state.recomp_push_cap = g_bridge_state.wlog_push_watch ? 0 : kRecompStackMax;
  g_bridge_state.recomp_pop_floor =
      g_hot_path.recomp_stack_overflow ? INT32_MAX : g_bridge_state.wlog_scope_depth;
}
inline constexpr BridgeState* g_bridge = &g_kit.bridge_state;

// Frames completed since the last reset: `snes_frame_counter`, kept by the
// frame API and defined with the machine (snes/snes.h).
extern uint32_t snes_frame_counter;
// 1 while run-ahead runs frames it will throw away (they skip the APU's
// frame-boundary sync and the mod tick); kept by the frame API (defined
// there, not in this library).
extern uint8_t g_rtl_speculative_frame;
