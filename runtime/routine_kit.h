// The routine kit: what a native game routine is written with.
//
// All game code revolves around the routine body: one C++ function per ROM
// routine, `RoutineResult Body(Routine& k, uint16_t at)`, shared by every
// entry that runs its code (the main entry, the FastROM copy in bank $80+,
// resume points inside it). `at` is the guest offset where the entry starts,
// the bank is the live PB. A body reads like its listing: labelled blocks,
// one guest operation per instruction, calls and returns. Every other fact
// about a routine is written once, elsewhere:
// - its bytes in the family's listing (game/<feature>/<family>.asm), from
//   which the build derives each block's charge (KIT_BLOCK(addr) takes its
//   figures from there) and the bytes the tests and benchmarks assemble;
// - its entries in the family's table, one line per dispatch row
//   (KIT_FAMILY, game/entries.h), from which come the entry wrappers, the
//   dispatchers, the variants constants callers name, and the rows of the
//   program module.
//
//   // listing (fades.asm)            // body (fades.cpp)
//   Video_FadeIn:                     KIT_BLOCK(0x9869);
//             stz $00                 k.stz(kLevel);
//             ldy #$0006              k.ldy(imm(6));
//   L986E:    jsr $FAC9               KIT_BLOCK(0x986E);
//                                     KIT_JSR(0x986E, kWaitVBlank);
//
// What each element does:
// - KIT_OWN_RECORD(kit_entry_): the prologue of a generated body with a
//   loop; its `k` keeps the registers it changes all the time in a record of
//   its own (guest_ops.h), published to the register record around
//   everything out of line. Other bodies take `Routine k = kit_entry_.body_copy();`
//   and run on the record.
// - KIT_BLOCK(addr) / KIT_BLOCK(addr, end): a block header and the label
//   branches jump to: the watchdog and refresh step (in line while no
//   refresh line falls due, kit_block_watch; on the body's own clock where
//   nothing else is due, kit_event_quick), deadline poll (a yield resumes
//   at this block), then the block's CPU cycles and master clocks - the bytes from
//   addr to the listing's next label (or to `end`), SlowROM figures, or
//   FastROM when MEMSEL is set and PB >= $80 - and the D-low-byte penalty per
//   direct-page instruction when D's low byte is nonzero.
// - KIT_RESUME(at, addr): starts the body at another entry's block.
// - KIT_BNE(addr) and the other branches charge a taken branch and jump;
//   KIT_BRA/KIT_JMP jump (their cost is in the block).
// - KIT_JSR(site, callee) / KIT_JSL(site, callee): pushes the real return
//   address (site = the call instruction's own address), calls the callee's
//   variant for the live m/x, or the interpreter at the callee's own
//   address; a nonzero result pops this frame and returns one less. A callee
//   that is not native yet is named the same way (kThroughTable,
//   game/entries.h). KIT_JSR_NATIVE(site, callee, Body): the same JSR to a
//   row of the body's own family, which enters the row's body directly.
// - return k.jump(site, callee) / k.jml(site, callee): a tail jump; the
//   target inherits this routine's return context.
// - k.call_pushed / k.jump_table / k.interpret_until / k.interrupt_to_interpreter:
//   calls and jumps through addresses the guest computes, a stretch of ROM
//   left to the interpreter, an interrupt handler left to it.
// - return k.rts(site) / k.rtl(site) / k.rti(): the full return ladder.
// - KIT_MEND("why"): marks a deliberate departure from the ROM's behaviour.
// Guest operations (guest_ops.h) take addressing modes or the memory map's
// typed names: k.lda(dp(0x08)), k.sta(INIDISP), k.inc(kLevel).
//
// Rules of the form: the body names its Routine `k`; block
// addresses are literals (they become labels L_0x8100) and labels of the
// family's listing; locals are declared before the first
// KIT_RESUME/KIT_BLOCK (a goto may not skip their initialisation).
//
// This header shows the kit, the register record and the bus; of the bridge
// it declares only the entry points the kit's own inline code calls (bodies
// never call them). runtime/recomp_kit.h adds the whole bridge for the
// runtime's own code and tests.
//
// Index:
//   [SECTION] variants
//   [SECTION] the routine
//   [SECTION] entries and dispatchers
//   [SECTION] block figures and listings
//   [SECTION] families
//   [SECTION] macros
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "runtime/common_cpu_infra.h"
#include "runtime/cpu_state.h"
#include "runtime/forced_inline.h"
#include "runtime/guest_ops.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/rom_guard.h"

// ---------------------------------------------------------------- [SECTION] variants

// The variants of one entry, by (m << 1) | x; null where none exists.
// `high` names the same entry's copy in banks $80-$FF (the FastROM copy):
// a body shared by both copies calls the copy of the bank it runs in.
// `addr24` is the entry's own address: calls name the callee, never its
// address a second time. `name` is the entry's, for the shadow frame of a
// call that enters the body itself (Routine::jsr_native).
// What a native call hands the callee's prologue (Routine::Called): the
// return address it pushed in line into low work RAM (so the stack's slots
// hold it), its kind (2 JSR, 3 JSL), whether the caller runs in the usual
// modes; no tail-call context is armed.
// The facts travel in two host registers, the address in one and the two
// bytes in the other (`usual` aligned to a word of its own): packed into one
// word, every entry spent five instructions taking them apart and every call
// site three putting them together.
struct KitCalled {
  uint32_t expect;
  // Nonzero: the caller runs in the usual modes. kKitCalledStepped where the
  // in-line entry itself has taken the refresh line due at the body's first
  // clock (kit_enter_called_stepped), which a call never hands over.
  alignas(8) uint8_t usual;
  uint8_t kind = 2;
  // Zero, so that the call builds the facts as one word (with padding left
  // as it stood it would mask them into a word on the stack).
  uint16_t unused = 0;
};
static_assert(sizeof(KitCalled) == 16, "the facts go in two registers");
inline constexpr uint8_t kKitCalledStepped = 2;
// A call row's entry for such a call: the entry wrapper's work without
// reading back what the call knows (RoutineVariants::called).
using KitCalledEntry = RoutineResult (*)(CpuState* state, KitCalled called);
// What a row's entry hands the row's body, the prologue's facts, in one
// register (Routine::enter): the guest S at entry (inherited over a tail
// jump), the return-frame kind (2 JSR, 3 JSL, else none), the expected
// return address (kNoReturnAddress where none), and whether a native caller
// in the usual modes entered it (Routine::caller_usual), whether the
// entry found no event due at its clock (Routine::entry_polled), and
// which shadow frame of the body it deferred, if any (KitEntry::Deferred).
struct KitEntry {
  // kNone: the frame is pushed; kHandedOver: the one at
  // kit::g_kit_deferred_frame; kCalledFrame: kit::g_kit_called_frame (a
  // call row's in-line entry, which then stores no pointer).
  enum Deferred : uint8_t { kNone, kHandedOver, kCalledFrame };
  uint32_t expect;
  uint16_t entry_s;
  uint8_t kind;
  bool caller_usual;
  bool polled = false;
  Deferred deferred = kNone;
};

struct KitKeptEntries;
struct RoutineVariants {
  RecompFunc fn[4];
  const RoutineVariants* high = nullptr;
  uint32_t addr24 = 0;
  const char* name = nullptr;
  // A call row's entry for a native call that pushed its return address in
  // line (null for other kinds of row and for the dispatch table's callees).
  KitCalledEntry called = nullptr;
  // For a callee reached through the dispatch table (`called` is then the
  // lookup of the entries it keeps): those entries, which a native call
  // looks up in line (Routine::call_row), calling the kept row's in-line
  // entry itself; null for a family's row.
  KitKeptEntries* kept = nullptr;
  // The copy of the bank the guest runs in, and its variant for the live m/x
  // (in line: GCC left them out of line in the long bodies, a call and the
  // caller's registers saved around it at every call).
  RT_ALWAYS_INLINE const RoutineVariants& copy_for(const CpuState* s) const {
    return high && (s->PB & 0x80) ? *high : *this;
  }
  RT_ALWAYS_INLINE RecompFunc pick(const CpuState* s) const { return copy_for(s).fn[(s->m & 1) << 1 | (s->x & 1)]; }
};
// For a call target that only the interpreter runs.
inline constexpr RoutineVariants kInterpreterOnly{};

// The m/x combinations of a family table's rows, as bits by (m << 1) | x.
inline constexpr uint8_t kM0X0 = 1 << 0, kM0X1 = 1 << 1, kM1X0 = 1 << 2, kM1X1 = 1 << 3, kAnyMX = 0xF;

constexpr RoutineVariants kit_variants(uint32_t addr24, uint8_t mx, RecompFunc fn,
                                       const RoutineVariants* high = nullptr, const char* name = nullptr,
                                       KitCalledEntry called = nullptr) {
  RoutineVariants v{};
  for (int i = 0; i < 4; i++) v.fn[i] = mx >> i & 1 ? fn : nullptr;
  v.high = high;
  v.addr24 = addr24;
  v.name = name;
  v.called = called;
  return v;
}

constexpr uint32_t kNoReturnAddress = 0xFFFFFFFFu;

// A byte of memory read on its own: the compiler joins neighbouring byte
// loads into one wide load, which, right after separate stores to those
// bytes, waits for all of them to reach the cache instead of taking each
// from its store.
RT_ALWAYS_INLINE inline uint8_t kit_byte_apart(const uint8_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }

// ---------------------------------------------------------------- [SECTION] the routine

// What the kit takes from the bridge: its entry points for the interpreter
// (declared here as runtime/interp_bridge.h declares them; the kit's inline
// code below calls them, bodies never do).
RoutineResult interp_bridge_lle_yield_unwind(CpuState* cpu, uint32_t resume24);
bool interp_bridge_poll_yields_to_lle();
bool interp_bridge_deadline_reached_diag(CpuState* cpu);
bool interp_bridge_has_direct_paired_bounce();
bool interp_bridge_return_targets_owner(uint16_t ret_s, uint16_t s_after);
uint32_t interp_bridge_resume_task(CpuState* cpu, uint32_t pc24, uint16_t exit_s, const uint32_t* stop_pcs,
                                   int stop_count);
RoutineResult interp_tier_dispatch(CpuState* cpu, uint32_t pc24);
RoutineResult interp_tier_dispatch_interrupt(CpuState* cpu, uint32_t pc24);
RoutineResult interp_tier_run_call_frame(CpuState* cpu, uint32_t target24, uint32_t site24, uint8_t frame_size,
                                         uint32_t* out_exit);
RoutineResult interp_tier_dispatch_tail(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t entry_s,
                                        uint8_t hrv);
RoutineResult interp_tier_dispatch_balanced(CpuState* cpu, uint32_t start24, uint32_t site24, uint16_t entry_s,
                                            uint8_t hrv, int kind);
RoutineResult interp_tier_dispatch_rewritten_return(CpuState* cpu, uint32_t target24, uint32_t site24);
RoutineResult interp_tier_dispatch_popped_return(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t s_after);
int interp_bridge_set_native_handoff(int enabled);

// The checking build (KIT_CHECK_WIDTHS): a return that the recompiler
// found could not see its stack slots changed (Routine::rts_held) found
// them changed: message and abort.
[[noreturn]] void kit_held_return_changed(const CpuState* s, uint16_t site, uint32_t expect);

// Brings the machine to the guest's clock (its HDMA charged to the clock on
// the way): recomp_hw.cpp.
void kit_catch_up_machine(CpuState* s);

// Pops the frame and arms the yield. A refresh line that fell due since the
// last header (a routine's entry polls the deadline before any header of its
// own) is charged first: the interpreter charged it after the instruction it
// fell due in, before it stopped at the deadline, so a frame ends at the
// same clock either way.
inline RoutineResult kit_yield_at(CpuState* s, uint32_t resume24) {
  if (s == &g_cpu) kit_block_watch();
  cpu_mirrors_to_p(s);
  RecompStackPopYield();
  return interp_bridge_lle_yield_unwind(s, resume24);
}
inline bool kit_poll_yields() { return interp_bridge_poll_yields_to_lle(); }
inline RoutineResult kit_call_interp(CpuState* s, uint32_t target24, uint32_t site24, uint8_t kind) {
  return interp_tier_run_call_frame(s, target24, site24, kind, nullptr);
}
inline RoutineResult kit_tail_interp(CpuState* s, uint32_t target24, uint32_t site24, uint16_t entry_s, uint8_t kind) {
  return interp_tier_dispatch_tail(s, target24, site24, entry_s, kind);
}
inline RoutineResult kit_balanced_interp(CpuState* s, uint32_t start24, uint32_t site24, uint16_t entry_s,
                                         uint8_t kind) {
  return interp_tier_dispatch_balanced(s, start24, site24, entry_s, kind, 1);
}
inline RoutineResult kit_dispatch_interp(CpuState* s, uint32_t entry24) { return interp_tier_dispatch(s, entry24); }
// The dispatch table's routine at target24 for the live m/x, or null.
inline RecompFunc kit_table_variant(const CpuState* s, uint32_t target24) {
  const DispatchEntry* row = cpu_dispatch_find_row(target24 & 0xFFFFFF);
  return row ? row->variant[(s->m & 1) << 1 | (s->x & 1)] : nullptr;
}
// A call whose return address (of `kind` bytes) is on the stack, to the
// dispatch table's entry at target24 for the live m/x, else the interpreter.
inline RoutineResult kit_call_table(CpuState* s, uint32_t target24, uint32_t site24, uint8_t kind) {
  return cpu_dispatch_call_pc_pushed(s, target24, site24, kind, nullptr);
}
// A call whose return address is on the stack (or a tail jump, whose return
// context is armed) to target24 through the dispatch table: the table's
// entry for the live m/x, else the interpreter there.
RoutineResult kit_call_through_table(CpuState* s, uint32_t target24);
// The entries a call through the table at one address keeps: the active
// table's own row's entry for each m/x, as the lookup finds it outside the
// work-RAM banks (cpu_dispatch_plain_entry), while the selection and the
// bank the call runs in stand (`key`: g_hot_path.dispatch_generation |
// the bank, the generation kept in steps of 256 so that the key takes no
// shift at each call). A stand-in, a mod's or a patched table, a withdrawn row: each
// comes with its own selection, and the next call looks again.
// With each entry, the row's entry for a native call that pushed its return
// address in line (RoutineVariants::called), where the table's row is a
// family's call row whose variant it is; else null. A row's entries are
// kept for every width it has at once (the lookup finds the same row at
// every width), and `called_any` is its in-line entry where that is the
// same at all four widths (most rows: one body for any m/x), so that the
// call tests no width; else `by_width`, the address's own call that picks
// the entry for the live m/x (kit_kept_called_by_width). So while the key
// stands `called_any` is never null, and the call makes no test of it.
struct KitKeptEntries {
  uint32_t key;
  KitCalledEntry called_any;
  RecompFunc entry[4];
  KitCalledEntry called[4];
  KitCalledEntry by_width = nullptr;
};
template <uint32_t kAddr24> RoutineResult kit_kept_called_by_width(CpuState* s, KitCalled called);
template <uint32_t kAddr24>
inline constinit KitKeptEntries kit_kept_entries{0, nullptr, {}, {}, &kit_kept_called_by_width<kAddr24>};
// The same call as kit_call_through_table, keeping what the lookup found.
RoutineResult kit_call_through_table_keeping(CpuState* s, uint32_t target24, KitKeptEntries& kept);
// A call through the table at PB:offset (the offset of kAddr24) whose
// return address is on the stack, or a tail jump with its context armed:
// the entry kept for the live m/x where one is (one compare of a word),
// else the table's lookup.
template <uint32_t kAddr24> RoutineResult kit_call_through_table_at(CpuState* s) {
  KitKeptEntries& kept = kit_kept_entries<kAddr24>;
  if (__builtin_expect(kept.key == (g_hot_path.dispatch_generation | s->PB), 1) &&
      __builtin_expect(!g_bridge->tailcall_context_valid, 1))
    if (const RecompFunc f = kept.entry[(s->m & 1) << 1 | (s->x & 1)]) {
      g_hot_path.dispatch_kept_hits++;
      return f(s);
    }
  return kit_call_through_table_keeping(s, uint32_t(s->PB) << 16 | uint16_t(kAddr24), kept);
}
// The same call made by a native JSR or JSL that pushed the return address
// in line, with no row withdrawn and no tail-call context armed
// (Routine::call_row; kThroughTable's `called`): the kept row's entry for
// such a call, handed the call's facts as the row's own callers hand them
// (no return address read back, no tail-call context to take), where one
// is kept; else the call as above.
// Whether the entries kept stand for a call in the bank `pb` (the record's
// PB: a long call knows it as a constant); the hit is counted with the
// test. Then `called_any` is the call: the kept row's in-line entry, or
// `by_width`, which makes the count right where the width has none.
RT_ALWAYS_INLINE inline bool kit_kept_stands(const KitKeptEntries& kept, uint8_t pb) {
  if (__builtin_expect(kept.key == (g_hot_path.dispatch_generation | pb), 1)) {
    g_hot_path.dispatch_kept_hits++;
    return true;
  }
  return false;
}
template <uint32_t kAddr24> RoutineResult kit_call_through_table_called_at(CpuState* s, KitCalled called) {
  const KitKeptEntries& kept = kit_kept_entries<kAddr24>;
  if (kit_kept_stands(kept, s->PB)) return kept.called_any(s, called);
  return kit_call_through_table_at<kAddr24>(s);
}
// The kept row's in-line entry for the live m/x; where it has none at this
// width, the call as above (the hit counted for it given back: the lookup
// counts its own).
template <uint32_t kAddr24> RoutineResult kit_kept_called_by_width(CpuState* s, KitCalled called) {
  if (const KitCalledEntry f = kit_kept_entries<kAddr24>.called[(s->m & 1) << 1 | (s->x & 1)]) return f(s, called);
  g_hot_path.dispatch_kept_hits--;
  return kit_call_through_table_at<kAddr24>(s);
}
// Whether the bridge's runs hand over to native code wherever the dispatch
// table has an entry (the game turns it on once, at start).
inline void kit_native_handoff(bool on) { interp_bridge_set_native_handoff(on ? 1 : 0); }

// ---------------------------------------------------------------- [SECTION] mend guards

// A program that mends blocks of its listings (runs other code than the
// ROM's where a block's bytes and the guest's state call for it) keeps the
// mend in the interpreter too: it lays a guard at the mended block's first
// instruction, which the interpreter calls before it runs that instruction,
// and the guard may send the run on elsewhere. Native code polls the
// scheduler's deadline only at its block starts; the program hands in
// where interpreted code may stop for it, so both stop at the same places.
// The bridge keeps the table and the test (declared here as
// runtime/interp_bridge.h declares them: a program reaches them through the
// kit only).
using KitMendGuard = void (*)(CpuState* cpu, uint32_t pc24);
using KitDeadlineStop = bool (*)(uint32_t pc24);
bool interp_bridge_add_pre_opcode_hook(uint32_t pc, KitMendGuard hook);
void interp_bridge_pre_opcode_redirect(uint32_t pc24);
void interp_bridge_set_deadline_stop(KitDeadlineStop stop);
// Lays `guard` at pc24 (a bank and its FastROM mirror are one address):
// false for a full table; true when the pair is laid already.
inline bool kit_lay_mend_guard(uint32_t pc24, KitMendGuard guard) {
  return interp_bridge_add_pre_opcode_hook(pc24, guard);
}
// From inside a guard: the interpreter continues at pc24 instead of running
// the guarded instruction.
inline void kit_mend_redirect(uint32_t pc24) { interp_bridge_pre_opcode_redirect(pc24); }
// The test of where a deadline may stop interpreted code (null: anywhere).
inline void kit_set_deadline_stops(KitDeadlineStop may_stop) { interp_bridge_set_deadline_stop(may_stop); }

// The scheduler's deadline, as the bridge keeps it: true only while a
// scheduler run owns the native chain and the master clock has reached the
// deadline (the coming unwind is then marked as a deadline unwind).
// Its diagnostics run out of line, through `out` (recomp_hw.h).
template <class Out = recomp_bus_detail::Direct>
RT_ALWAYS_INLINE inline bool kit_deadline_reached(CpuState* s, Out out = {}) {
  if (__builtin_expect(g_hot_path.deadline_diag, 0))
    return out(s, [](CpuState* r) KIT_LAMBDA { return interp_bridge_deadline_reached_diag(r); });
  // The clock first: without a deadline due nothing else is read.
  const uint64_t deadline = g_bridge->lle_master_deadline;
  if (__builtin_expect(!deadline || s->master_cycles < deadline, 1)) return false;
  if (g_bridge->lle_sched_depth <= 0 || g_bridge->interp_bounce_owner_depth <= 0) return false;
  g_bridge->lle_next_unwind_is_deadline = 1;
  return true;
}

// The next event of the block headers (common_cpu_infra.h), armed from the
// refresh state and the scheduler's deadline: the clocks until the next
// refresh line falls due or the deadline (0: none) is reached, whichever
// comes first; none while refresh has not started or the deadline's
// diagnostics look at every block. Whoever sets the deadline arms it again
// at the next header (kit_next_event_reset in
// interp_bridge_set_master_deadline).
// It is armed from a refresh state charged up to `upto` at `phase`, the
// deadline diagnostics' switch and the deadline: kit_next_event_arm from
// the live ones, the quick step below from the state it leaves.
// The quick step's end comes from the same state and the line credit: a
// header past the line's clock whose clock after the pause stays short of
// the next line's (two lines due go through the charge), while the credit
// lasts and the clock after the pause stays short of the deadline.
// The machine's HDMA takes the CPU's time, which an interpreted run pays
// after the instruction it falls due in (the machine follows it after every
// instruction). A native body pays it where the machine is brought to its
// clock: at its register accesses, and, while HDMA runs (kit_hdma_on), at
// the event step (kit_event_step) - every refresh line then takes the full
// step, not the quick one - and within kKitDeadlineMargin of the deadline,
// where every header takes the step, so that a frame ends at the clock it
// ends at in the interpreter.
inline constexpr uint64_t kKitDeadlineMargin = 512;
// The HDMAEN the game last wrote (the machine's copy, recomp_hw.cpp), read
// through the runtime's pointer to it: game code names no symbol of the
// machine.
extern const uint8_t* const g_kit_hdmaen;
RT_ALWAYS_INLINE inline bool kit_hdma_on() { return *g_kit_hdmaen != 0; }  // nonzero: HDMA runs
RT_ALWAYS_INLINE inline void kit_next_event_arm_from(uint64_t upto, uint64_t phase, bool deadline_diag,
                                                           uint64_t deadline) {
  uint64_t span = upto != 0 && phase < kRefreshLineClocks && !deadline_diag ? kRefreshLineClocks - phase : 0;
  const uint64_t line = span ? upto + span : 0;
  const bool hdma = kit_hdma_on();
  const uint64_t margin = hdma ? kKitDeadlineMargin : 0;
  if (deadline) span = deadline > upto + margin ? std::min(span, deadline - margin - upto) : 0;
  const uint64_t end = span ? upto + span : 0;
  uint64_t line_end = line && end == line && g_refresh_line_credit != 0 && !hdma
                          ? line + kRefreshLineClocks - kRefreshPauseClocks
                          : 0;
  if (deadline)
    line_end =
        std::min(line_end, deadline > margin + kRefreshPauseClocks ? deadline - margin - kRefreshPauseClocks : 0);
  g_kit_next_event.base = upto;
  g_kit_next_event.end = end;
  g_kit_next_event.line_end = line_end;
}
inline void kit_next_event_arm() {
  kit_next_event_arm_from(g_refresh_charged_upto, g_hot_path.refresh_phase, g_hot_path.deadline_diag,
                          g_bridge->lle_master_deadline);
}
// Whether a block header at `clock` takes the event step: the clock has
// reached the next event's end.
RT_ALWAYS_INLINE inline bool kit_next_event_due_at(uint64_t clock) { return clock >= g_kit_next_event.end; }
RT_ALWAYS_INLINE inline bool kit_next_event_due(const CpuState* s) {
  return kit_next_event_due_at(s->master_cycles);
}

// The event step of a block header (and of a block move between two
// bytes): the watchdog and refresh step, the deadline poll, the next event
// armed again. True when the scheduler's deadline is reached (the coming
// unwind marked as a deadline unwind): the caller yields there. Out of line,
// one copy for every header: a header calls it once a refresh line.
[[gnu::noinline]] inline bool kit_event_step(CpuState* s) {
  kit_block_watch();
  if (s == &g_cpu && kit_hdma_on()) kit_catch_up_machine(s);
  const bool deadline = kit_deadline_reached(s);
  kit_next_event_arm();
  return deadline;
}
// A general DMA's start holds the frame's deadline off the instruction after
// the store that starts it (MDMAEN written nonzero), and off the one after
// that too when the first takes fewer than 3 cycles and the MDMAEN byte was
// the store's last write: the interpreter stops at neither. Native code
// polls at block headers, so the header right after such a store, and the
// header of the instruction after a 2-cycle one that follows it, does not
// stop for the deadline where the hold covers it. A native MDMAEN write lays
// the hold at the clock it leaves (g_kit_dma_hold, recomp_hw.cpp); a header
// sees it when the clock has not moved since but by the fetches of the
// instructions in between, so a hold from an older DMA never matches.
// The event step of a header that may lie under the hold: `second` for the
// header after a 2-cycle instruction `gap` clocks long that follows the
// store, else the header right after the store.
[[gnu::noinline]] inline bool kit_event_step_after_dma(CpuState* s, bool second, uint64_t gap) {
  const KitDmaHold& h = g_kit_dma_hold;
  const uint64_t now = s->master_cycles;
  const bool held =
      h.clock != 0 && (second ? !h.followed && (now == h.clock || now == h.clock + gap) : now == h.clock);
  if (__builtin_expect(!held, 1)) return kit_event_step(s);
  kit_block_watch();
  if (s == &g_cpu && kit_hdma_on()) kit_catch_up_machine(s);
  kit_next_event_arm();
  return false;
}
// The same on a body's clock alone, at a header that has reached the next
// event (`now` >= its end), where the event was armed for the quick step
// (KitNextEvent::line_end): the line's pause, the phase carried over, a
// line of the credit taken and the next event armed again, as the full
// step leaves them. The clock after it, or 0 with nothing changed where
// the full step must run (kit_event_step, on the record with the body's
// fields published). Taking and giving the clock by value, it leaves the
// body's registers where they are.
// Mostly no HDMA runs and the deadline lies past the next line's own quick
// step: then the next event is the next line's clock, and its quick step
// stands while the credit lasts, as kit_next_event_arm_from arms them,
// without its tests. The other case arms out of line.
// The step itself (kit_event_quick_line) calls nothing and has this file's
// own copy in every source (internal linkage), so that the compiler sees
// which few registers it uses and the body around a header keeps the rest
// where they are across the call. It reads the HDMA byte as kit_hdma_on
// does. Where the next event must be armed the full way it gives the clock
// with kKitQuickArmApart set, and the header arms it (kit_event_quick_arm).
inline constexpr uint64_t kKitQuickArmApart = uint64_t(1) << 63;
[[gnu::noinline]] inline uint64_t kit_event_quick_arm(uint64_t after) {
  kit_next_event_arm_from(after, g_hot_path.refresh_phase, false, g_bridge->lle_master_deadline);
  return after;
}
// What the step leaves on its common way, from a header at `now` that
// has reached the line: the line's pause, the phase carried over, a line of
// the credit taken and the next line's clock armed; the clock after the
// pause. A kit loop that has made the common way's tests itself
// (kit_quick_step_sure, runtime/kit_bit_loop.h) takes the step by this
// alone.
RT_ALWAYS_INLINE inline uint64_t kit_quick_line_made(uint64_t now) {
  KitNextEvent& ev = g_kit_next_event;
  // Written so that few values are live at once: the clock after the
  // pause, the line's clock and one more.
  const uint64_t end = ev.end;
  now += kRefreshPauseClocks;  // the clock after the pause
  g_refresh_charged_upto = now;
  ev.base = now;
  g_hot_path.refresh_phase = now - end;  // past the line's clock, the pause in it
  const uint64_t line = end + kRefreshLineClocks;  // the next line's clock
  ev.end = line;
  ev.line_end = --g_refresh_line_credit != 0 ? line + kRefreshLineClocks - kRefreshPauseClocks : 0;
  return now;
}
[[gnu::noinline]] static inline uint64_t kit_event_quick_line(uint64_t now) {
  if (now >= g_kit_next_event.line_end) return 0;
  now = kit_quick_line_made(now);
  const uint64_t line = g_kit_next_event.end;
  const uint64_t deadline = g_bridge->lle_master_deadline;
  if (__builtin_expect(kit_hdma_on() || (deadline != 0 && deadline < line + kRefreshLineClocks), 0))
    return now | kKitQuickArmApart;  // the arming overwrites the event
  return now;
}
// One test of the sign on the common way: the clock after the step is
// positive, the full step's 0 and the arming's flag are not.
RT_ALWAYS_INLINE inline uint64_t kit_event_quick(uint64_t now) {
  const uint64_t after = kit_event_quick_line(now);
  if (__builtin_expect(int64_t(after) > 0, 1)) return after;
  if (after == 0) return 0;
  return kit_event_quick_arm(after & ~kKitQuickArmApart);
}

// MVN (up: X and Y count up) or MVP (down) with the banks dst and src, at
// PB:site, as the interpreter runs it: A + 1 bytes, each one step of its
// own - the byte read from src:X and stored at dst:Y, the instruction's
// three bytes fetched again and two internal cycles (7 cycles), X and Y
// moved on (8-bit indexes wrap at $FF), A counted down; DB becomes dst.
// Between two bytes the block header's event step runs where the next
// event falls due; a deadline reached there stops the move with the
// registers as the bytes moved so far leave them, PC on the instruction:
// false, and the caller yields at PB:site (kit_yield_at), from where the
// rest runs. Runs of bytes from work RAM or plain ROM into work RAM are
// copied at once, their time added per byte as the bus would (the bus
// address and open bus left as the last byte's accesses leave them); any
// other byte, and every byte while a bus diagnostic watches, goes through
// the paced bus. True after the last byte (A = $FFFF).
bool kit_block_move(CpuState* s, uint8_t dst, uint8_t src, bool up, uint16_t site);

// A block's charge, as KIT_BLOCK books it.
struct KitFigures {
  uint32_t cycles;
  uint32_t slow;
  uint32_t fast;
  uint32_t dp_ops;
  // Where the block starts after a store that may start a general DMA (1)
  // or after a 2-cycle instruction that follows one (2, that instruction's
  // fetches in dma_gap_slow/fast): its header may lie under the DMA's hold
  // (kit_event_step_after_dma).
  uint32_t dma_hold = 0;
  uint32_t dma_gap_slow = 0;
  uint32_t dma_gap_fast = 0;
};
// The charges of a block whose flow falls into the next one and of that
// one (Routine::block_fell).
struct KitFell {
  KitFigures a;
  KitFigures b;
};

// A pushed call whose callee may, instead of returning, jump to a label of
// the caller's body and leave the pushed return address on the stack (a
// back-out: a menu's action that the player cancels shows the menu again).
// While such a call runs, the caller's native activation notes itself in
// the family's point for the label (KitBackOutScope); the callee's jump to
// the label, made from the activation the call entered, ends that
// activation and the caller goes on at the label: no native level and no
// shadow frame is added however often the player backs out. A jump to the
// label from anywhere else is an ordinary tail jump.
struct KitBackOut {
  int32_t depth = -1;  // shadow depth of the waiting caller; -1: none waits
  uint16_t s = 0;      // guest S its callee is entered with
  uint8_t pb = 0;
  bool taken = false;  // the callee backed out
};
class KitBackOutScope {
 public:
  KitBackOutScope(KitBackOut& point, const CpuState* s) : point_(point), outer_(point) {
    point = KitBackOut{g_recomp_stack_top, s->S, s->PB, false};
  }
  ~KitBackOutScope() { point_ = outer_; }
  KitBackOutScope(const KitBackOutScope&) = delete;
  KitBackOutScope& operator=(const KitBackOutScope&) = delete;
  bool taken() const { return point_.taken; }

 private:
  KitBackOut& point_;
  KitBackOut outer_;
};

// g_kit_came_back_to (cpu_state.h): the return address a routine that a
// native call entered (KitCalled) last came back to by its common return in
// the usual modes, at a ROM speed its caller still has (Routine::ret);
// kNoReturnAddress where none since the last such caller took it. The
// caller then skips its check of the modes after the call
// (Routine::modes_held). Only a routine so entered writes it, and every
// call that enters one takes the answer as the call comes back, whatever it
// returns: so none stands at a call, and the call clears nothing before it.
static_assert(KitState{}.came_back_to == kNoReturnAddress);
// Whether the callee came back so to `back`, the call's return address;
// the answer is taken, so a caller further out never finds the address a
// call inside its callee left (a routine that calls itself through the same
// site comes back to the same address at every depth).
RT_ALWAYS_INLINE inline bool kit_came_back(uint32_t back) {
  const bool held = g_kit_came_back_to == back;
  g_kit_came_back_to = kNoReturnAddress;
  return held;
}

// n byte pulls from S = f made in one step, where every one of them would
// read low work RAM the short way (`slot` the work RAM at f): their clocks
// (8 master clocks a byte), S past them, the bus address where a bus flag
// may read it (`note_bus`) and the open bus the last byte. The slots are
// the caller's to read.
RT_ALWAYS_INLINE inline void kit_pulls_in_line(CpuState* s, const uint8_t* slot, uint16_t f, int n, bool note_bus,
                                               const char* what) {
  KIT_ACCESS_PLAIN(pulls(s, f, n));
  s->S = uint16_t(f + n);
  s->master_cycles += 8 * uint32_t(n);
  if (note_bus) recomp_bus_detail::note(0, uint16_t(f + n));
  s->open_bus = slot[n];
  KIT_ACCESS_SAME(what, 0, uint16_t(f + 1), kit_access_check::peek(s, 0, uint16_t(f + 1), n));
}

class Routine : public kit::GuestOps {
 public:
  uint16_t entry_s;  // guest S at entry (inherited over a tail jump)
  uint8_t kind;      // return-frame kind: 2 JSR, 3 JSL, else none
  uint32_t expect;   // expected return address (24-bit) or kNoReturnAddress
  // (`fused`, GuestOps: set in a callee taken into its caller's body, which
  // works on the caller's fields and leaves them there when it returns the
  // common way.)
  // Set by a call whose callee was taken in and came back the common way,
  // or came back so to this call's return address (g_kit_came_back_to): the
  // modes are the ones the body found (the callee checked them after
  // whatever could change them), so the check after the call is not made.
  bool modes_held = false;
  // Set where a native caller in the usual modes entered the body
  // (jsr_native): the caller's check stands for the body's own
  // (KIT_USUAL_MODES).
  bool caller_usual = false;
  // Set where the entry found no event due at the clock the body starts at
  // (kit_enter_called) and no header has run since: the first header charges
  // its block without the test.
  bool entry_polled = false;
  // Set in a callee taken into its caller (jsr_fused): its `fused` is the
  // call's frame, never an entered one, and its common return needs no
  // test of the frame's name. Only such a routine holds a frame that is not
  // an entered one (jsr_fused is the one place that names such a frame).
  bool taken_in = false;

  // The routine of a body entered with the entry's facts (Routine::enter).
  RT_ALWAYS_INLINE Routine(CpuState* state, KitEntry e)
      : GuestOps(state),
        entry_s(e.entry_s),
        kind(e.kind),
        expect(e.expect),
        caller_usual(e.caller_usual),
        entry_polled(e.polled) {
    if (e.deferred == KitEntry::kCalledFrame) fused = &kit::g_kit_called_frame;
    else if (e.deferred == KitEntry::kHandedOver) fused = kit::g_kit_deferred_frame;
  }
  // The body prologue: tail-call context, expected return address, the top
  // frame's entry S.
  RT_ALWAYS_INLINE explicit Routine(CpuState* state) : Routine(state, enter(state)) {}
  // The prologue's facts, for a body that takes them as they are and builds
  // its routine itself (no routine built here for it to copy).
  // The return address is taken from the stack's work-RAM slots as they
  // stand (no bus access: the call's own pushes were the last to touch the
  // bus); a stack outside low work RAM is read through the bus.
  RT_ALWAYS_INLINE static KitEntry enter(CpuState* state) {
    uint16_t entry_s = state->S;
    uint8_t kind = state->host_return_valid;
    const bool tail_entered = cpu_take_tailcall_return_context(&entry_s, &kind);
    if (tail_entered) state->host_return_valid = kind;
    uint32_t expect = kNoReturnAddress;
    if (kind == 2 || kind == 3) {
      if (__builtin_expect(uint32_t(entry_s) + kind < 0x2000, 1)) {
        // Byte by byte: the call has just pushed them, a long call in two
        // stores, and one load across two stores waits for both to reach
        // the cache.
        const uint8_t* slot = state->ram + entry_s;
        const uint32_t bank = kind == 3 ? kit_byte_apart(slot + 3) : state->PB;
        expect = bank << 16 | uint16_t((kit_byte_apart(slot + 2) << 8 | kit_byte_apart(slot + 1)) + 1);
      } else {
        const uint8_t lo = cpu_read8(state, 0, uint16_t(entry_s + 1));
        const uint8_t hi = cpu_read8(state, 0, uint16_t(entry_s + 2));
        const uint32_t bank = kind == 3 ? cpu_read8(state, 0, uint16_t(entry_s + 3)) : state->PB;
        expect = bank << 16 | uint16_t((hi << 8 | lo) + 1);
      }
    }
    // The shadow push recorded g_cpu's S; a tail entry inherits another.
    if (tail_entered || state != &g_cpu) note_entry_s(entry_s);
    return KitEntry{expect, entry_s, kind, false};
  }
  // The prologue of a body that a native JSR enters itself
  // (Routine::jsr_native): no tail-call context armed, the return address
  // `expect` as the call pushed it in line (so the stack's slots hold it).
  using Called = KitCalled;
  RT_ALWAYS_INLINE Routine(CpuState* state, Called called) : Routine(state, enter(state, called)) {}
  RT_ALWAYS_INLINE static KitEntry enter(CpuState* state, Called called) {
    if (state != &g_cpu) note_entry_s(state->S);
    return entered(state, called);
  }
  // The same facts where the frame was pushed with `state`'s S
  // (RecompStackPushEntered).
  RT_ALWAYS_INLINE static KitEntry entered(const CpuState* state, Called called) {
    return KitEntry{called.expect, state->S, called.kind, called.usual != 0};
  }
  // The top shadow frame's entry S, where it is not g_cpu's S at the push.
  RT_ALWAYS_INLINE static void note_entry_s(uint16_t entry_s) {
    if (g_recomp_stack_top > 0 && !g_hot_path.recomp_stack_overflow) g_cpu_entry_s[g_recomp_stack_top - 1] = entry_s;
  }

  // The routine's own object never has its address taken, nor has its copy
  // of the record (guest_ops.h): what runs out of line runs on a copy of the
  // routine that works on the record (copy().block_event(...)), with the body's
  // copy published first, and everything a body calls on k is in line. So
  // the compiler keeps k's fields and the body's registers in host registers
  // instead of loading them again after every store of a byte (which may
  // alias any object whose address got out).
  RT_ALWAYS_INLINE Routine copy() const {
    Routine r = *this;
    r.s = rec;
    r.usual_modes = false;  // code out of line reads the modes from the record
    r.db_held = false;  // and DB
    r.fetch_speed = kKitFetchAsRead;  // and the ROM speed
    r.fused = nullptr;  // and publishes as it returns
    r.taken_in = false;
    r.caller_usual = false;
    r.entry_polled = false;
    return r;
  }
  // The copy a body without a loop works on (on the record, as copy()),
  // keeping what its entry knew of the caller's modes (KIT_USUAL_MODES).
  // A frame its entry deferred stays the body's (a body taken into its
  // caller never comes here).
  RT_ALWAYS_INLINE Routine body_copy() const {
    Routine r = copy();
    r.caller_usual = caller_usual;
    r.entry_polled = entry_polled;
    r.fused = fused;
    return r;
  }
  // The routine working on `own`, a copy of the record the body keeps
  // (KIT_OWN_RECORD).
  RT_ALWAYS_INLINE Routine runs_on(CpuState* own) const {
    Routine r = *this;
    r.s = own;
    r.usual_modes = false;  // until the body finds them (KIT_USUAL_MODES)
    r.db_held = false;
    r.fetch_speed = kKitFetchAsRead;  // until KIT_FETCH_SPEED
    // A body with a loop pushes a frame its entry deferred here: its loops
    // then see no frame to push at their ways out of line.
    kit::kit_entry_frames_out(fused, rec);
    r.fused = nullptr;
    r.taken_in = false;
    return r;
  }
  // The record as the body leaves it, for code out of line that only reads
  // it (a mend's test).
  RT_ALWAYS_INLINE const CpuState* record() const {
    publish();
    return rec;
  }

  // -------- blocks
  // One compare against the next event (kit_next_event_due): outside it the
  // event step (refresh and watchdog, deadline poll); then the block's
  // charge. Nonzero: the routine yields (its frame already popped); return
  // the value.
  RT_ALWAYS_INLINE RoutineResult block(uint16_t addr, uint32_t cycles, uint32_t slow, uint32_t fast,
                                             uint32_t dp_ops = 0) {
    const bool polled = entry_polled;
    entry_polled = false;
    if (__builtin_expect(!polled && kit_next_event_due(s), 0)) {
      // The refresh charge keeps the machine's record's clock (g_cpu); where
      // the body's record is that one, the body's own clock stands for it.
      const uint64_t after = rec == &g_cpu ? kit_event_quick(s->master_cycles) : 0;
      if (after) s->master_cycles = after;
      else if (RoutineResult r = outside([&](CpuState*) KIT_LAMBDA { return copy().block_event(addr); }))
        return r;
      else db_again();
    }
    charge(s->master_cycles, cycles, slow, fast, dp_ops);
    return 0;
  }
  // A block's charge from the clock it starts at.
  // Whether code is fetched at the FastROM speed: MEMSEL set and PB >= $80,
  // as they stand (kKitFetchAsRead) or as the body found them at its entry
  // (KIT_FETCH_SPEED: a body written for either speed, checked again where
  // they may have changed, KIT_USUAL_MODES_AFTER).
  RT_ALWAYS_INLINE static bool fast_fetch_now(const CpuState* r) { return g_memsel && r->PB >= 0x80; }
  RT_ALWAYS_INLINE bool fast_fetch() const {
    return fetch_speed != kKitFetchAsRead ? fetch_speed == kKitFetchFast : fast_fetch_now(rec);
  }
  // The copy of a routine for the bank this body runs in (RoutineVariants::
  // copy_for): known where the body was written for FastROM (PB >= $80).
  RT_ALWAYS_INLINE const RoutineVariants& copy_of(const RoutineVariants& v) const {
    if (fetch_speed == kKitFetchFast) return v.high ? *v.high : v;
    return v.copy_for(rec);
  }
  // The usual modes left (GuestOps::left_usual_modes), or the ROM speed no
  // longer the one the body was written for.
  RT_ALWAYS_INLINE bool left_usual_state() const {
    return left_usual_modes() || (fetch_speed != kKitFetchAsRead && fast_fetch_now(rec) != (fetch_speed == kKitFetchFast));
  }
  RT_ALWAYS_INLINE void charge(uint64_t start, uint32_t cycles, uint32_t slow, uint32_t fast, uint32_t dp_ops) {
    s->block_start_master = start;
    s->cycles += cycles;
    s->master_cycles = start + (fast_fetch() ? fast : slow);
    if (dp_ops && (direct_page() & 0xFF)) {
      s->cycles += dp_ops;
      s->master_cycles += 6 * dp_ops;
    }
  }
  template <KitFigures F> RT_ALWAYS_INLINE RoutineResult block(uint16_t addr) {
    if constexpr (F.dma_hold != 0) return block_after_dma<F>(addr);
    else return block(addr, F.cycles, F.slow, F.fast, F.dp_ops);
  }
  // The header of a block that may lie under a general DMA's hold: the same
  // as block(), the event step the one that knows the hold.
  template <KitFigures F> RT_ALWAYS_INLINE RoutineResult block_after_dma(uint16_t addr) {
    const bool polled = entry_polled;
    entry_polled = false;
    if (__builtin_expect(!polled && kit_next_event_due(s), 0)) {
      const uint64_t after = rec == &g_cpu ? kit_event_quick(s->master_cycles) : 0;
      if (after) {
        s->master_cycles = after;
      } else {
        const uint64_t gap = fast_fetch() ? F.dma_gap_fast : F.dma_gap_slow;
        if (RoutineResult r = outside([&](CpuState*) KIT_LAMBDA {
              return copy().block_event_after_dma(addr, F.dma_hold == 2, gap);
            }))
          return r;
        db_again();
      }
    }
    charge(s->master_cycles, F.cycles, F.slow, F.fast, F.dp_ops);
    return 0;
  }
  // A taken conditional branch.
  RT_ALWAYS_INLINE void taken() {
    s->cycles += 1;
    s->master_cycles += 6;
  }
  // The header of a block that a taken conditional branch of the body comes
  // to (KIT_BRANCH): the branch's cycle booked with the block's charge, as
  // taken() and then block() leave it, in one store of each clock.
  RT_ALWAYS_INLINE RoutineResult block_taken(uint16_t addr, uint32_t cycles, uint32_t slow, uint32_t fast,
                                                   uint32_t dp_ops = 0) {
    entry_polled = false;  // a later clock than the entry's
    if (__builtin_expect(kit_next_event_due_at(s->master_cycles + 6), 0)) {
      taken();
      return block(addr, cycles, slow, fast, dp_ops);
    }
    charge(s->master_cycles + 6, cycles + 1, slow, fast, dp_ops);
    return 0;
  }
  template <KitFigures F> RT_ALWAYS_INLINE RoutineResult block_taken(uint16_t addr) {
    return block_taken(addr, F.cycles, F.slow, F.fast, F.dp_ops);
  }
  // The header of a block A whose instructions touch no memory and leave
  // nothing (no access, no call, no check of the modes) and whose flow
  // falls into the block B: nothing in A sees the clock, and B starts at
  // A's start plus A's fetches. Where the next event is not due at B's
  // start either, both are charged here at once and B's header is skipped
  // (`fell` set: the flow from A goes on past it, KIT_FELL); the clocks
  // after it are the ones the two headers leave. Else A's own header, and
  // B's runs where the flow comes there.
  template <KitFell F> RT_ALWAYS_INLINE RoutineResult block_fell(uint16_t addr, bool& fell) {
    static_assert(F.a.dp_ops == 0, "a block that falls through with the next one's charge makes no access");
    return block_fell_from<F.a, F.b>(addr, fell, s->master_cycles, 0);
  }
  template <KitFell F> RT_ALWAYS_INLINE RoutineResult block_taken_fell(uint16_t addr, bool& fell) {
    static_assert(F.a.dp_ops == 0, "a block that falls through with the next one's charge makes no access");
    return block_fell_from<F.a, F.b>(addr, fell, s->master_cycles + 6, 1);
  }
  template <KitFigures A, KitFigures B>
  RT_ALWAYS_INLINE RoutineResult block_fell_from(uint16_t addr, bool& fell, uint64_t start, uint32_t extra) {
    const uint64_t b_start = start + (fast_fetch() ? A.fast : A.slow);
    if (__builtin_expect(kit_next_event_due_at(b_start), 0)) {
      fell = false;
      return extra ? block_taken<A>(addr) : block<A>(addr);
    }
    fell = true;
    entry_polled = false;
    s->cycles += A.cycles + extra;
    charge(b_start, B.cycles, B.slow, B.fast, B.dp_ops);
    return 0;
  }
  // A copy loop of the listing's own shape at 16-bit widths, its block
  // being the whole loop: LDA (s),Y (or LDA [s],Y); STA (d),Y; INY; INY;
  // DEX; BNE back to its start. Called at the block's start, its header
  // just charged: where the usual modes hold, the loop's words lie in work
  // RAM (the source also in a ROM page), no store reaches the pointers, Y
  // does not wrap and no header falls due, it runs the iterations that go
  // back to the start in one run, leaving everything as the block's
  // operations and the taken branch's headers leave it (flags `LdaFlags`
  // and `DexFlags` as the two operations compute them). The body then runs
  // the iteration after them (at least the last, which falls out of the
  // loop) the ordinary way. The checking builds leave it out: their
  // operations check each access and width.
  template <KitFigures F, bool Long, unsigned LdaFlags, unsigned DexFlags>
  RT_ALWAYS_INLINE void copy_loop(uint8_t src, uint8_t dst) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
    if constexpr (F.dma_hold == 0) {
      if (!usual_modes) return;
      const uint32_t back = uint16_t(s->X - 1);  // the iterations that branch back
      const uint32_t y = s->Y;
      if (back == 0) return;
      uint8_t* const ram = s->ram;
      // A long pointer at [src] or a bank-0 one at (src), its bank DB; D = 0.
      const uint32_t sbank = Long ? ram[src + 2] : rec->DB;
      const uint32_t sa = ((sbank << 16 | recomp_bus_detail::le16(ram + src)) + y) & 0xFFFFFF;
      const uint32_t da = ((uint32_t(rec->DB) << 16 | recomp_bus_detail::le16(ram + dst)) + y) & 0xFFFFFF;
      // The source's words from work RAM or a ROM page (16 or 12 master
      // clocks, as the paced reads time them).
      const uint8_t* from = nullptr;
      uint32_t read = 16;
      uint32_t room = 0;  // bytes the source may run on for
      if (const int32_t i = copy_run_index(sa); i >= 0) {
        from = ram + i;
        room = copy_run_room(sa);
      } else {
        if (const uint8_t* p = recomp_bus_detail::rom_page(uint8_t(sa >> 16), uint16_t(sa))) {
          from = p;
          room = 0x1000 - (sa & 0xFFF);
          if ((sa & 0x800000) && (fetch_speed == kKitFetchFast || g_memsel)) read = 12;
        }
      }
      const int32_t to = copy_run_index(da);
      if (!from || to < 0) return;
      const uint32_t access = (Long ? 24 : 16) + read + 16 + 16;
      const uint32_t fetch = fast_fetch() ? F.fast : F.slow;
      const uint64_t per = access + 6 + fetch;
      // The header after the j-th iteration stands at m0 + j * per + access
      // + 6: each short of the next event.
      const uint64_t m0 = s->master_cycles, end = g_kit_next_event.end;
      if (end <= m0 + access + 6) return;
      uint64_t n = std::min<uint64_t>(back, (end - m0 - access - 7) / per + 1);
      n = std::min<uint64_t>(n, (0xFFFF - y) / 2);
      n = std::min<uint64_t>(n, std::min(room, copy_run_room(da)) / 2);
      if (n == 0) return;
      // No store into the pointers' bytes.
      const uint32_t lo = std::min<uint32_t>(src, dst), hi = std::max<uint32_t>(src + (Long ? 3 : 2), dst + 2u);
      if (uint32_t(to) < hi && uint32_t(to) + 2 * n > lo) return;
      // Each word marks its first byte's page (wram_written_at; the run
      // stays inside work RAM, so the page needs no mask).
      uint16_t v = 0;
      uint8_t* const t = ram + to;
      const uint32_t bytes = 2 * uint32_t(n);
      uint32_t i = 0;
      do {
        v = recomp_bus_detail::le16(from + i);
        recomp_bus_detail::put16(t + i, v);
        written_mark_inside(&g_wram_written, uint32_t(to) + i, kWramPageShift);
        i += 2;
      } while (i != bytes);
      s->A = v;
      set_nz16<LdaFlags>(v);
      s->Y = uint16_t(y + 2 * n);
      s->X = uint16_t(s->X - n);
      set_nz16<DexFlags>(s->X);
      s->open_bus = uint8_t(v >> 8);
      s->cycles += uint32_t(n) * (F.cycles + 1);
      s->master_cycles = m0 + n * per;
      s->block_start_master = s->master_cycles - fetch;
    }
#else
    (void)src;
    (void)dst;
#endif
  }
  // The work-RAM index of a copy loop's word run from the 24-bit address a:
  // banks $7E/$7F, or the low-RAM mirror below $2000 in banks $00-$3F and
  // $80-$BF; else -1. copy_run_room: the bytes from a on that stay in that
  // stretch with no word across its end (a bank's $FFFF, the mirror's
  // $1FFF), as the paced word accesses take them one by one.
  RT_ALWAYS_INLINE static int32_t copy_run_index(uint32_t a) {
    if (a - 0x7E0000u < 0x20000u) return int32_t(a - 0x7E0000u);
    if (!(a & 0x400000) && (a & 0xFFFF) < 0x2000) return int32_t(a & 0xFFFF);
    return -1;
  }
  RT_ALWAYS_INLINE static uint32_t copy_run_room(uint32_t a) {
    return a - 0x7E0000u < 0x20000u ? 0x10000 - (a & 0xFFFF) : 0x2000 - (a & 0xFFFF);
  }

  // A header's event step: what every header did before the next event
  // stood in front of it, then the next event armed again. In line, so that
  // the header's copy of the routine is only made where it yields.
  RT_ALWAYS_INLINE RoutineResult block_event(uint16_t addr) {
    if (__builtin_expect(!kit_event_step(s), 1)) return 0;
    return yield(addr);
  }
  RT_ALWAYS_INLINE RoutineResult block_event_after_dma(uint16_t addr, bool second, uint64_t gap) {
    if (__builtin_expect(!kit_event_step_after_dma(s, second, gap), 1)) return 0;
    return yield(addr);
  }
  [[gnu::noinline, gnu::cold]] RoutineResult yield(uint16_t addr) {
    return kit_yield_at(s, uint32_t(rec->PB) << 16 | addr);
  }
  // A hand-over inside the body: the guest goes on at PB:target as the
  // row entered there (another copy of the same code, which the body
  // holds). No native level and no frame are added: the top frame takes the
  // row's name, and the deadline is polled at the target (a yield resumes
  // there). Entry S, return kind and expected return stay the body's.
  // Nonzero: the routine yields (its frame already popped).
  RT_ALWAYS_INLINE RoutineResult hand_over(uint16_t target, const char* name) {
    kit::kit_fused_frames_out(fused, rec);  // the top frame is this body's own
    g_last_recomp_func = name;
    if (g_recomp_stack_top > 0 && !g_hot_path.recomp_stack_overflow) g_recomp_stack[g_recomp_stack_top - 1] = name;
    cpu_dbg_funcname(name);
    if (kit_deadline_reached(s, out())) {
      publish();
      return copy().yield(target);
    }
    return 0;
  }

  // -------- calls
  // In line at the call site (GCC left them out of line in the long
  // bodies, a call per call); the interpreter's way stays out of line.
  RT_ALWAYS_INLINE RoutineResult jsr(uint16_t site, const RoutineVariants& callee) {
    return jsr(site, uint16_t(callee.addr24), callee);
  }
  RT_ALWAYS_INLINE RoutineResult jsr(uint16_t site, uint16_t target, const RoutineVariants& callee) {
    const bool in_line = push_return(uint16_t(site + 2), 2);
    if (in_line && callee.called) {
      rec->host_return_valid = 2;
      const uint32_t back = uint32_t(rec->PB) << 16 | uint16_t(site + 3);
      if (RoutineResult r; call_row(callee, Called{back, usual_modes, 2}, uint8_t(back >> 16), r)) {
        modes_held = kit_came_back(back);
        return r;
      }
    }
    return jsr_pushed(site, target, callee);
  }
  // A call to a call row of a family (`called`), its return address pushed
  // in line: the row's entry for such a call, which takes the frame's facts
  // from the call (no return address read back, no tail-call context to
  // take, the deadline polled by the body's first block), where the row
  // has the live widths, no row is withdrawn and no tail-call context is
  // armed; false otherwise, and the call goes the usual way.
  // Where the callee (a constant at the call) has an in-line entry at every
  // width in both its copies, the live widths need no test.
  RT_ALWAYS_INLINE static bool called_at_every_width(const RoutineVariants& v) {
    return v.called && v.fn[0] && v.fn[1] && v.fn[2] && v.fn[3];
  }
  // `pb` is the bank the callee runs in (the record's PB as the call leaves
  // it: a constant for a long call).
  RT_ALWAYS_INLINE bool call_row(const RoutineVariants& callee, Called called, uint8_t pb, RoutineResult& r) {
    const RoutineVariants& copy = callee.high && (pb & 0x80) ? *callee.high : callee;
    const bool every = called_at_every_width(callee) && (!callee.high || called_at_every_width(*callee.high));
    if (__builtin_expect(g_hot_path.kit_calls_usual_way != 0, 0) ||
        (!every && (!copy.called || !copy.fn[(rec->m & 1) << 1 | (rec->x & 1)])))
      return false;
    if (copy.kept) {
      // Through the dispatch table: the kept entry called from here, the
      // lookup's own call (which looks again and else goes the table's
      // way) where none is kept.
      r = outside([&](CpuState* c) KIT_LAMBDA {
        if (kit_kept_stands(*copy.kept, pb)) return copy.kept->called_any(c, called);
        return copy.called(c, called);
      });
      return true;
    }
    r = outside([&](CpuState* c) KIT_LAMBDA { return copy.called(c, called); });
    return true;
  }
  // The rest of a JSR once its return address is pushed.
  RT_ALWAYS_INLINE RoutineResult jsr_pushed(uint16_t site, uint16_t target, const RoutineVariants& callee) {
    rec->host_return_valid = 2;
    if (RecompFunc f = callee.pick(rec)) return outside(f);
    const uint32_t bank = uint32_t(rec->PB) << 16;
    return outside([&](CpuState* r) KIT_LAMBDA { return kit_call_interp(r, bank | target, bank | site, 2); });
  }
  // The same call to an entry of a call row whose body this source holds,
  // at widths the row has: the body entered as the row's entry wrapper
  // enters it (kit_enter_body: shadow frame, deadline poll, prologue),
  // with no variant to pick, no wrapper to pass through and the return
  // address known. Where the ROM guard has withdrawn a row, a tail-call
  // context is armed or the return address goes through the bus, the call
  // takes the usual way.
  // With `live`, the call is made at widths the caller does not know: the
  // row must have them, else the call takes the usual way too.
  template <class Body>
  RT_ALWAYS_INLINE RoutineResult jsr_native(uint16_t site, const RoutineVariants& callee, Body body,
                                                  bool live = false);
  // The same call with the callee's body taken into this one (the body's
  // copy for this body's ROM speed, written to share its caller's fields):
  // the return address pushed and the shadow frame named as jsr_native
  // does, then the callee runs on this body's fields, with nothing
  // published before it nor taken back after it where it returns the
  // common way. Every other way out of it publishes as a body does, and
  // the fields are taken back then. Its first steps are jsr_native's,
  // written again: the two in one routine with a step passed in cost the
  // decompressor half a per cent to one per cent more instructions.
  template <class Body>
  RT_ALWAYS_INLINE RoutineResult jsr_fused(uint16_t site, const RoutineVariants& callee, Body body);
  RT_ALWAYS_INLINE RoutineResult jsl(uint16_t site, const RoutineVariants& callee) {
    return jsl(site, callee.addr24, callee);
  }
  RT_ALWAYS_INLINE RoutineResult jsl(uint16_t site, uint32_t target24, const RoutineVariants& callee) {
    const uint8_t pb = rec->PB;
    const bool in_line = push_return(uint32_t(pb) << 16 | uint16_t(site + 3), 3);
    rec->host_return_valid = 3;
    rec->PB = uint8_t(target24 >> 16);
    RoutineResult r;
    const uint32_t back = uint32_t(pb) << 16 | uint16_t(site + 4);
    bool called = false;
    if (in_line && callee.called) {
      called = call_row(callee, Called{back, usual_modes, 3}, uint8_t(target24 >> 16), r);
      if (called) modes_held = kit_came_back(back);
    }
    if (called) {
    } else if (RecompFunc f = callee.pick(rec)) r = outside(f);
    else
      r = outside([&](CpuState* c) KIT_LAMBDA {
        return kit_call_interp(c, target24 & 0xFFFFFF, uint32_t(pb) << 16 | site, 3);
      });
    rec->PB = pb;
    return r;
  }
  // A call whose return address the guest has already pushed (PEA, or a
  // table call's own push) to the routine at PB:target: the first of
  // `known` with that address natively, else through the dispatch table
  // (natively where it has an entry, else the interpreter). `site` is the
  // address of the call's last instruction, for the runtime's records.
  RT_ALWAYS_INLINE RoutineResult call_pushed(uint16_t site, uint16_t target,
                                                   std::initializer_list<const RoutineVariants*> known = {}) {
    return outside([&](CpuState*) KIT_LAMBDA { return copy().call_pushed_here(site, target, known); });
  }
  RoutineResult call_pushed_here(uint16_t site, uint16_t target, std::initializer_list<const RoutineVariants*> known);
  // Leaves the routine with a result: pops its frame.
  RT_ALWAYS_INLINE RoutineResult leave(RoutineResult r) {
    publish();
    RecompStackPop();
    return r;
  }

  // -------- back-outs (KitBackOut)
  // Whether this activation is the callee a caller waits for at `point`.
  RT_ALWAYS_INLINE bool backs_into(const KitBackOut& point) const {
    kit::kit_fused_frames_out(fused, rec);  // the depth counts this body's frame
    return point.depth >= 0 && !g_hot_path.recomp_stack_overflow && g_recomp_stack_top == point.depth + 1 &&
           kind == 2 && entry_s == point.s && rec->PB == point.pb;
  }
  // Ends this activation for the caller to go on at the back-out label.
  RT_ALWAYS_INLINE RoutineResult back_out(KitBackOut& point) {
    point.taken = true;
    publish();
    RecompStackPop();
    return 0;
  }
  // An RTS that takes a return address pushed inside this activation (S
  // below its entry S) leading to PB:target: pops it, true; the body goes
  // on at target. Else nothing is taken and the return ladder runs.
  RT_ALWAYS_INLINE bool return_inside(uint16_t target) {
    return outside([&](CpuState*) KIT_LAMBDA { return copy().return_inside_here(target); });
  }
  bool return_inside_here(uint16_t target) {
    if (int16_t(uint16_t(s->S - entry_s)) >= 0) return false;
    const uint8_t lo = cpu_read8(s, 0, uint16_t(s->S + 1));
    const uint8_t hi = cpu_read8(s, 0, uint16_t(s->S + 2));
    if (uint16_t((hi << 8 | lo) + 1) != target) return false;
    pull8();
    pull8();
    return true;
  }

  // -------- tail jumps
  // A jump (JMP, BRA, a branch or falling through) into another routine's
  // code in the same bank.
  RT_ALWAYS_INLINE RoutineResult jump(uint16_t site, const RoutineVariants& callee) {
    return jump(site, uint16_t(callee.addr24), callee);
  }
  RT_ALWAYS_INLINE RoutineResult jump(uint16_t site, uint16_t target, const RoutineVariants& callee) {
    return outside([&](CpuState*) KIT_LAMBDA {
      return copy().tail(uint32_t(rec->PB) << 16 | site, uint32_t(rec->PB) << 16 | target, callee, false);
    });
  }
  // JML into another bank.
  RT_ALWAYS_INLINE RoutineResult jml(uint16_t site, const RoutineVariants& callee) {
    return jml(site, callee.addr24, callee);
  }
  RT_ALWAYS_INLINE RoutineResult jml(uint16_t site, uint32_t target24, const RoutineVariants& callee) {
    return outside([&](CpuState*) KIT_LAMBDA {
      return copy().tail(uint32_t(rec->PB) << 16 | site, target24 & 0xFFFFFF, callee, true);
    });
  }
  // A jump to an address the guest computed (JMP (abs,X), JML [dp], an
  // address pushed and then RTS/RTL): the dispatch table's variant there for
  // the live m/x, else the interpreter continues there.
  RT_ALWAYS_INLINE RoutineResult jump_table(uint16_t site, uint32_t target24) {
    return outside([&](CpuState*) KIT_LAMBDA { return copy().jump_table_here(site, target24); });
  }
  RoutineResult jump_table_here(uint16_t site, uint32_t target24);
  // An indirect jump whose target matches none of its known targets.
  RT_ALWAYS_INLINE RoutineResult jump_interp(uint16_t site, uint32_t target24) {
    publish();
    RecompStackPop();
    return kit_tail_interp(rec, target24 & 0xFFFFFF, uint32_t(rec->PB) << 16 | site, entry_s, kind);
  }
  // The same from inside a block whose charge the body paid at its start:
  // the figures of the block's rest (F), which the interpreter charges again
  // as it runs those instructions, given back first. The block started in
  // the usual modes, so no direct-page extra was charged for them.
  template <KitFigures F> RT_ALWAYS_INLINE RoutineResult jump_interp_inside(uint16_t site, uint16_t next) {
    s->cycles -= F.cycles;
    s->master_cycles -= fast_fetch() ? F.fast : F.slow;
    return jump_interp(site, uint32_t(rec->PB) << 16 | next);
  }
  // A stretch of code left to the interpreter, entered at start24.
  RT_ALWAYS_INLINE RoutineResult balanced(uint16_t site, uint32_t start24) {
    publish();
    RecompStackPop();
    return kit_balanced_interp(rec, start24 & 0xFFFFFF, uint32_t(rec->PB) << 16 | site, entry_s, kind);
  }
  // Bytes of this routine that the interpreter runs in place, from PB:start
  // until it reaches PB:stop (they charge their own time); the body goes on
  // at stop.
  RT_ALWAYS_INLINE void interpret_until(uint16_t start, uint16_t stop);
  // An interrupt handler left to the interpreter from PB:start until its
  // return from interrupt (the entry's frame is dropped).
  RT_ALWAYS_INLINE RoutineResult interrupt_to_interpreter(uint32_t start24);

  // -------- returns
  RT_ALWAYS_INLINE RoutineResult rts(uint16_t site) { return ret(site, 2); }
  RT_ALWAYS_INLINE RoutineResult rtl(uint16_t site) { return ret(site, 3); }
  // The same in a body that stores nothing, pushes and pulls nothing, leaves
  // S alone and calls nothing (the recompiler sees it): from its own frame
  // the stack's slots still hold the return address its entry found there,
  // so the common way does not read them to compare.
  RT_ALWAYS_INLINE RoutineResult rts_held(uint16_t site) { return ret<true>(site, 2); }
  RT_ALWAYS_INLINE RoutineResult rtl_held(uint16_t site) { return ret<true>(site, 3); }
  // The return from interrupt pulls P, PC and (in native mode) PB through
  // the bus, as the interpreter does: their time, bus address and open bus.
  // The frame driver resumes the interrupted guest at its own address, so
  // the pulled PC goes nowhere; PB takes the pulled bank.
  // In native mode with the four slots in low work RAM (and no bus flag set:
  // then nothing reads the bus address) they are read in one step, booked as
  // the four byte pulls book them: 8 master clocks a byte, the open bus the
  // bank, S past them. No refresh pause can fall between the bytes: the
  // block's header charged the instruction, and the next header charges
  // whatever line came due meanwhile, as it does after the byte pulls.
  RT_ALWAYS_INLINE RoutineResult rti() {
    const uint16_t f = s->S;
    if (__builtin_expect(!emulation_mode() && uint32_t(f) + 3 < read_low16(), 1)) {
      const uint8_t* slot = s->ram + f;
      const uint8_t p = slot[1];
      const uint8_t bank = slot[4];
      kit_pulls_in_line(s, slot, f, 4, false, "interrupt return pull");
      set_p(p);
      rec->PB = bank;
      publish();
      RecompStackPop();
      return 0;
    }
    return outside([&](CpuState*) KIT_LAMBDA { return copy().rti_here(); });
  }
  RoutineResult rti_here() {
    set_p(pull8());
    pull8();
    pull8();
    if (!rec->e) rec->PB = pull8();
    RecompStackPop();
    return 0;
  }

 private:
  // A call's return address (n bytes, the highest first) pushed as the bus
  // would: in one step where the slots allow (push_in_line, only while no
  // bus flag is set: then nothing reads the bus address, which work RAM's
  // short ways leave alone), else byte by byte through the bus. True where
  // it went in line (the stack's work-RAM slots hold it).
  RT_ALWAYS_INLINE bool push_return(uint32_t v, int n) {
    if (__builtin_expect(push_in_line(v, n), 1)) return true;
    if (n == 3) push8(uint8_t(v >> 16));
    push8(uint8_t(v >> 8));
    push8(uint8_t(v));
    return false;
  }

  RoutineResult tail(uint32_t site24, uint32_t target24, const RoutineVariants& callee, bool long_jump) {
    rec->host_return_valid = kind;
    if (long_jump) rec->PB = uint8_t(target24 >> 16);
    RoutineResult r;
    if (RecompFunc f = callee.pick(rec)) {
      cpu_tailcall_inherit_return_context(entry_s, kind);
      r = f(s);
    } else {
      // The context is handed over as arguments; left armed, the next native
      // prologue anywhere would take it.
      r = kit_tail_interp(s, target24, site24, entry_s, kind);
    }
    RecompStackPop();
    return r;
  }

  // The return ladder of RTS (n = 2) and RTL (n = 3): the common case (this
  // routine's own frame, back to where it was called from) in line at the
  // return, the rest out of line.
  // The common case reads the slots directly while the stack is low work
  // RAM in native mode and no bus diagnostics watch, booking the pulls as
  // the bus would (clocks, bus address, open bus).
  // A callee taken into its caller pushed its return address in line
  // (jsr_fused), so its slots lie in low work RAM where S is its entry S.
  // `held`: the slots cannot have changed since the entry (rts_held).
  template <bool held = false> RT_ALWAYS_INLINE RoutineResult ret(uint16_t site, int n) {
    const uint16_t f = s->S;
    if (__builtin_expect(
            kind == n && f == entry_s && !emulation_mode() && (fused || f + n < 0x2000) &&
                (usual_modes || !(g_hot_path.bus_flags & kBusSlowRead)),
            1)) {
      const uint8_t* slot = s->ram + f;
      const uint32_t bank = n == 3 ? slot[3] : rec->PB;
      // The two parts apart: the expected address's low word is often known
      // where the body is written (a callee taken in).
      const bool same = uint16_t(recomp_bus_detail::le16(slot + 1) + 1) == uint16_t(expect) && bank == expect >> 16;
#ifdef KIT_CHECK_WIDTHS
      if (held && !same) kit_held_return_changed(rec, site, expect);  // the recompiler's proof was wrong
#endif
      if (__builtin_expect(held || same, 1)) {
        kit_pulls_in_line(s, slot, f, n, !usual_modes, "return pull");  // on a plain bus nothing reads the address
        // (Only a callee taken in holds a frame that is not an entered
        // one: every other routine's `fused` is the frame its entry
        // deferred, so the frame's name is not read here.)
        if (fused && taken_in) {
          fused->in_line = true;  // the caller goes on with these fields
          if (fused->pushed) RecompStackPop();
          return 0;
        }
        // Back in the usual modes to a native caller that called this body
        // in them, at its speed: its own bank's (a JSR), or FastROM still on
        // (MEMSEL set at the entry and since).
        if (caller_usual && usual_modes && (n == 2 ? fetch_speed != kKitFetchAsRead : fetch_speed == kKitFetchFast))
          g_kit_came_back_to = expect;
        // A frame the entry deferred is popped only where it was pushed;
        // one it still holds unpushed is marked pushed as it returns, for
        // the caller whose frame it held before (pushed at the call), so
        // that the entry has nothing left to do after the body.
        kit::kit_publish(s, rec);
        if (!fused || fused->pushed) RecompStackPop();
        else fused->pushed = true;
        return 0;
      }
    }
    // The routine's facts go out as values: nothing of the routine is put in
    // memory on the way out (a copy of it would take a store a field).
    // A body working on the machine's record pushes its deferred frames in
    // the same call, so that the way out is one call with nothing kept
    // across it (a short body then saves no registers at its entry).
    if (__builtin_constant_p(s == &g_cpu) && s == &g_cpu && __builtin_constant_p(rec == &g_cpu) && rec == &g_cpu)
      return n == 3 ? ret_pulled_on_machine_pushing<3>(fused, expect, entry_s, kind, site, f)
                    : ret_pulled_on_machine_pushing<2>(fused, expect, entry_s, kind, site, f);
    return outside([&](CpuState* r) KIT_LAMBDA {
      // On the machine's record (known where the body is compiled) the
      // record is not an argument: the entry's test of it would otherwise
      // keep its address in a saved register down to here.
      if (__builtin_constant_p(r == &g_cpu) && r == &g_cpu)
        return n == 3 ? ret_pulled_on_machine<3>(expect, entry_s, kind, site, f)
                      : ret_pulled_on_machine<2>(expect, entry_s, kind, site, f);
      return n == 3 ? ret_pulled<3>(r, expect, entry_s, kind, site, f)
                    : ret_pulled<2>(r, expect, entry_s, kind, site, f);
    });
  }
  // The return address pulled (S = f on the record) by n byte pulls, with
  // the routine's facts as arguments. The pulls read the slots directly
  // where every one of them would go so through the bus (native mode, low
  // work RAM, no bus flag sending reads the full way), booked as n byte
  // pulls leave them; else they go through the bus byte by byte.
  // ret_pulled_on_machine: the same on the machine's record.
  template <int n>
  [[gnu::noinline]] static RoutineResult ret_pulled(CpuState* rec, uint32_t expect, uint16_t entry_s, uint8_t kind,
                                                    uint16_t site, uint16_t f) {
    return ret_pulled_from<n>(rec, expect, entry_s, kind, site, f);
  }
  template <int n>
  [[gnu::noinline]] static RoutineResult ret_pulled_on_machine(uint32_t expect, uint16_t entry_s, uint8_t kind,
                                                               uint16_t site, uint16_t f) {
    return ret_pulled_from<n>(&g_cpu, expect, entry_s, kind, site, f);
  }
  // The same with the frames `fused` names pushed first (a body on the
  // machine's record).
  template <int n> [[gnu::noinline]] static RoutineResult ret_pulled_on_machine_pushing(kit::KitFusedFrame* fused,
                                                                                        uint32_t expect,
                                                                                        uint16_t entry_s, uint8_t kind,
                                                                                        uint16_t site, uint16_t f) {
    kit::kit_fused_frames_out(fused, &g_cpu);
    return ret_pulled_from<n>(&g_cpu, expect, entry_s, kind, site, f);
  }
  template <int n>
  RT_ALWAYS_INLINE static RoutineResult ret_pulled_from(CpuState* rec, uint32_t expect, uint16_t entry_s, uint8_t kind,
                                                        uint16_t site, uint16_t f) {
    if (__builtin_expect(rec->e || uint32_t(f) + uint32_t(n) >= g_bus_bounds.read_low8, 0))
      return ret_pulled_bus<n>(rec, expect, entry_s, kind, site, f);
    const uint8_t* slot = rec->ram + f;
    const uint32_t bank = n == 3 ? slot[3] : rec->PB;
    const uint32_t r = bank << 16 | uint16_t((slot[2] << 8 | slot[1]) + 1);
    kit_pulls_in_line(rec, slot, f, n, false, "return pull");
    if (__builtin_expect(kind == n && f == entry_s && r == expect, 1)) {
      RecompStackPop();
      return 0;
    }
    // A return from the caller, this routine's own return address dropped:
    // the common case of the skip resolution ret_slow makes first there.
    if (f != entry_s) {
      if (const int skip = cpu_resolve_ancestor_skip_quick(f)) {
        RecompStackPop();
        return RoutineResult(skip);
      }
    }
    return ret_slow<n>(rec, expect, ret_frame(entry_s, kind), site, f, r);
  }
  // The same pulls byte by byte through the bus. Apart, so that the way
  // above saves no registers for the calls of this one.
  template <int n>
  [[gnu::noinline, gnu::cold]] static RoutineResult ret_pulled_bus(CpuState* rec, uint32_t expect, uint16_t entry_s,
                                                                  uint8_t kind, uint16_t site, uint16_t f) {
    Routine k(rec, KitEntry{expect, entry_s, kind, false});
    const uint8_t lo = k.pull8();
    const uint8_t hi = k.pull8();
    const uint32_t bank = n == 3 ? k.pull8() : rec->PB;
    const uint32_t r = bank << 16 | uint16_t((hi << 8 | lo) + 1);
    if (__builtin_expect(kind == n && f == entry_s && r == expect, 1)) {
      RecompStackPop();
      return 0;
    }
    return ret_slow<n>(rec, expect, ret_frame(entry_s, kind), site, f, r);
  }
  // The routine's entry S and return kind in one argument, so that every
  // argument of ret_slow goes in a register and the ways above jump to it.
  static constexpr uint32_t ret_frame(uint16_t entry_s, uint8_t kind) {
    return uint32_t(entry_s) | uint32_t(kind) << 16;
  }
  // Every other return (below).
  template <int n>
  static RoutineResult ret_slow(CpuState* rec, uint32_t expect, uint32_t frame, uint16_t site, uint16_t f, uint32_t r);
};

// The routine's members for the uncommon ways: calls and jumps through
// computed addresses, stretches left to the interpreter, and the return
// ladder's other cases (a rewritten return address, a return that pops
// another frame, a return into the run that owns the native chain).
inline RoutineResult Routine::call_pushed_here(uint16_t site, uint16_t target,
                                          std::initializer_list<const RoutineVariants*> known) {
  rec->host_return_valid = 2;
  const uint32_t bank = uint32_t(rec->PB) << 16;
  for (const RoutineVariants* v : known) {
    if (uint16_t(v->addr24) != target) continue;
    if (RecompFunc f = v->pick(rec)) return f(s);
    return kit_call_interp(s, bank | target, bank | site, 2);
  }
  return kit_call_table(s, bank | target, bank | site, 2);
}

inline RoutineResult Routine::jump_table_here(uint16_t site, uint32_t target24) {
  const RecompFunc f = kit_table_variant(rec, target24);
  if (!f) return jump_interp(site, target24);
  const RoutineVariants only{{f, f, f, f}};
  return jml(site, target24, only);
}

RT_ALWAYS_INLINE inline void Routine::interpret_until(uint16_t start, uint16_t stop) {
  const uint32_t bank = uint32_t(rec->PB) << 16;
  const uint32_t stop24 = bank | stop;
  outside([&](CpuState* r) KIT_LAMBDA { interp_bridge_resume_task(r, bank | start, r->S, &stop24, 1); });
  db_again();
}

RT_ALWAYS_INLINE inline RoutineResult Routine::interrupt_to_interpreter(uint32_t start24) {
  publish();
  RecompStackPop();
  return interp_tier_dispatch_interrupt(rec, start24 & 0xFFFFFF);
}

// Every return but the common one (this routine's own frame, back to where
// it was called from): a rewritten return address, a return that pops
// another frame, a return into the run that owns the native chain. S is past
// the pulls on the record `s`, which the routine worked on.
template <int n>
[[gnu::noinline]] inline RoutineResult Routine::ret_slow(CpuState* s, uint32_t expect, uint32_t frame, uint16_t site,
                                                         uint16_t f, uint32_t r) {
  const uint16_t entry_s = uint16_t(frame);
  const uint8_t kind = uint8_t(frame >> 16);
  const uint32_t site24 = uint32_t(s->PB) << 16 | site;
  const uint16_t s_after = s->S;
  const uint16_t restore = uint16_t(entry_s + n);

  auto rewritten = [&] {
    RecompStackPop();
    return interp_tier_dispatch_rewritten_return(s, r, site24);
  };
  auto continue_at = [&] {
    RecompStackPop();
    return cpu_dispatch_pc_from(s, r, restore, site24);
  };
  auto has_entry_test = [&] {
    if (cpu_dispatch_has_entry(s, r)) return continue_at();
    RecompStackPop();
    return interp_tier_dispatch_popped_return(s, r, site24, restore);
  };

  if (kind == n && f == entry_s) {
    if (r == expect) {
      RecompStackPop();
      return 0;
    }
    return cpu_dispatch_has_entry(s, r) ? continue_at() : rewritten();
  }
  if (f == entry_s) return continue_at();

  // The return pops a frame other than this routine's own.
  const int skip = cpu_resolve_ancestor_skip(f);
  if (skip >= 0) {
    RecompStackPop();
    return RoutineResult(skip);
  }
  if (interp_bridge_return_targets_owner(f, s_after)) {
    RecompStackPopYield();
    return interp_bridge_lle_yield_unwind(s, r);
  }
  const bool f_below = int16_t(uint16_t(f - entry_s)) < 0;
  const bool after_below = int16_t(uint16_t(s_after - entry_s)) < 0;
  if (!f_below && interp_bridge_has_direct_paired_bounce()) return rewritten();
  if (s_after == entry_s) {
    if (interp_bridge_has_direct_paired_bounce()) return rewritten();
    return f_below ? has_entry_test() : continue_at();
  }
  if (f_below) return after_below ? has_entry_test() : rewritten();
  return continue_at();
}

// ---------------------------------------------------------------- [SECTION] entries and dispatchers

using RoutineBody = RoutineResult (*)(Routine& k, uint16_t at);

// A body keeps the flag bytes alone; P is packed from them where it is
// read. Every reader of CpuState::P (a snapshot, the interrupt push, the
// diagnostics, the tests) reads it once the outermost native routine has
// returned or the chain has yielded (kit_yield_at packs), and the
// interpreter and native callers read the flag bytes: so a routine packs P
// as it leaves only where no native frame lies below its own.
RT_ALWAYS_INLINE inline void kit_pack_p_outermost(CpuState* s) {
  if (__builtin_expect(g_recomp_stack_top == 0, 0)) cpu_mirrors_to_p(s);
}
// A body by its name, which the dispatcher of its main entry shares: the
// generated body's, or the one written by hand.
using KitEntryBody = RoutineResult (*)(CpuState* s, KitEntry e, uint16_t at);
constexpr KitEntryBody kit_body_of(KitEntryBody body) { return body; }
constexpr RoutineBody kit_body_of(RoutineBody body) { return body; }
// A body run with its entry's facts: a generated body takes them as they
// are (`RoutineResult Body(CpuState*, KitEntry, uint16_t at)`, and builds its
// routine in its own frame); a body written by hand takes the routine.
template <class Body>
RT_ALWAYS_INLINE inline RoutineResult kit_run_body(Body body, CpuState* s, KitEntry e, uint16_t at) {
  if constexpr (std::is_invocable_v<Body, CpuState*, KitEntry, uint16_t>) {
    return body(s, e, at);
  } else {
    Routine k(s, e);
    k.entry_polled = false;  // code written by hand polls at its own headers
    return body(k, at);
  }
}
// The entry of a row's body: shadow frame, deadline poll (and the polling
// scheduler's, for a POLL row), the prologue (`how`: none, or
// Routine::Called for a native JSR that enters the body itself), the body.
template <class Body, class... How>
RT_ALWAYS_INLINE inline RoutineResult kit_enter_body(CpuState* s, const char* name, uint16_t entry, Body body,
                                                          bool poll, How... how) {
  // Names the last routine too; a native call's frame takes its entry S
  // from the call's record.
  if constexpr (sizeof...(How) == 0) RecompStackPush(name);
  else RecompStackPushEntered(name, s);
  cpu_dbg_funcname(name);
  // A body a native call enters polls the deadline at its first block, at
  // the entry, as its wrapper would have here.
  if ((sizeof...(How) == 0 && kit_deadline_reached(s)) || (poll && kit_poll_yields()))
    return kit_yield_at(s, uint32_t(s->PB) << 16 | entry);
  KitEntry facts;
  if constexpr (sizeof...(How) == 0) facts = Routine::enter(s);
  else facts = Routine::entered(s, how...);
  const RoutineResult r = kit_run_body(body, s, facts, entry);
  kit_pack_p_outermost(s);
  return r;
}
// The same for a native call's entry of a generated body (Routine::
// jsr_native) where the frame is pushed in line: the frame deferred
// (KitFusedFrame, with `outer` the caller's where it is deferred too), as
// RecompStackPushEntered would push it.
template <class Body>
RT_ALWAYS_INLINE inline RoutineResult kit_enter_deferred(CpuState* s, const char* name, uint16_t entry, Body body,
                                                         KitCalled called, kit::KitFusedFrame* outer) {
  cpu_dbg_funcname(name);
  kit::KitFusedFrame frame = kit::entered_frame(name, s->S, g_cpu.host_return_valid, outer);
  kit::g_kit_deferred_frame = &frame;
  KitEntry facts = Routine::entered(s, called);
  facts.deferred = KitEntry::kHandedOver;
  const RoutineResult r = body(s, facts, entry);
  kit_pack_p_outermost(s);
  return r;
}
template <class Body>
inline RoutineResult kit_enter(CpuState* s, const char* name, uint16_t entry, Body body, bool poll = false) {
  return kit_enter_body(s, name, entry, body, poll);
}
// An event due at a generated body's first clock: the first header's quick
// step taken at that clock (the push and the prologue before the header
// neither read nor move what it moves), then the in-line entry again
// (`self`), whose first header has nothing left to do (kKitCalledStepped:
// it charges without the test, as the header does after the step); where
// the full step must run, the entry apart, whose first header takes it.
// Apart and with internal linkage, so that the entry's common way keeps no
// value across a call and saves no register; one for each entry, whose
// two ways are constants there, so that the call's facts are the one value
// it keeps across the step (the entry has found the record the machine's).
// (The entry is entered again through its address, not compiled in here a
// second time.)
template <KitCalledEntry self, KitCalledEntry slow>
[[gnu::noinline]] static RoutineResult kit_enter_called_stepped(KitCalled called) {
  const uint64_t after = kit_event_quick(g_cpu.master_cycles);
  if (!after) return slow(&g_cpu, called);
  g_cpu.master_cycles = after;
  called.usual = kKitCalledStepped;
  KitCalledEntry again = self;
  asm("" : "+r"(again));
  return again(&g_cpu, called);
}
// The in-line entry of a call row (name_Called): kit_enter_body's entry for
// a native call, with every way out of line that the entry itself may take
// known before anything changes - the frame pushed the slow way, an event
// due at the first header that its quick step does not take, a caller
// outside the usual modes, a record other than the machine's, no native
// frame below (P packed as the routine leaves) - and taken by `slow`, the
// same entry compiled apart (kit_enter_body), as the entry's last step; a
// refresh line the quick step takes is taken apart too, before the entry
// comes back in (kit_enter_called_stepped). So nothing at the entry calls
// out and comes back, and a short body taken into it keeps no value across
// a call. A frame below stays below while the routine runs (its returns pop
// their own frames), so the routine leaves with P unpacked, as
// kit_pack_p_outermost leaves it there; the return kind is the call's (the
// caller has just stored it in the record).
template <KitCalledEntry slow, KitCalledEntry self, class Body>
RT_ALWAYS_INLINE inline RoutineResult kit_enter_called(CpuState* s, const char* name, uint16_t entry, Body body,
                                                       KitCalled called) {
  const int32_t top = g_recomp_stack_top;
  if (__builtin_expect(s != &g_cpu || top == 0 || !recomp_stack_detail::push_in_line_allowed() || !called.usual,
                       0))
    return slow(s, called);
  // (Once stepped, the event is not due again: the step armed the next one.
  // Should its arming leave it due, the body goes on as the header goes on
  // after its step, charging the block without the test.)
  if (__builtin_expect(kit_next_event_due(&g_cpu), 0) && called.usual != kKitCalledStepped) {
    if constexpr (std::is_invocable_v<Body, CpuState*, KitEntry, uint16_t>)
      return kit_enter_called_stepped<self, slow>(called);
    return slow(s, called);
  }
  cpu_dbg_funcname(name);
  KitEntry facts = Routine::entered(&g_cpu, called);
  facts.polled = true;
  RoutineResult r;
  if constexpr (std::is_invocable_v<Body, CpuState*, KitEntry, uint16_t>) {
    // A generated body: its frame is pushed where it goes out of line
    // (KitFusedFrame), as the push here would have left it. The one frame
    // such entries defer (g_kit_called_frame) takes the body's facts.
    kit::KitFusedFrame& frame = kit::g_kit_called_frame;
    frame.entry_s = g_cpu.S;
    frame.kind = called.kind;
    frame.name = name;
    frame.pushed = false;
    facts.deferred = KitEntry::kCalledFrame;
    // Whoever held the frame before this call had it pushed at the call:
    // the body leaves it marked so (its common return marks it, every
    // other way out pushes it first), and the body's call is the entry's
    // last step.
    r = body(&g_cpu, facts, entry);
  } else {
    recomp_stack_detail::push_word(name, recomp_frame_word(g_cpu.S, 1, called.kind));
    r = kit_run_body(body, &g_cpu, facts, entry);
  }
#ifdef KIT_CHECK_WIDTHS
  kit_pack_p_outermost(&g_cpu);  // the checking build packs wherever the entry would
#endif
  return r;
}

// Whether the entry's poll may find the run's deadline reached (or the
// deadline's diagnostics are on).
RT_ALWAYS_INLINE inline bool kit_deadline_may_be_reached(const CpuState* s) {
  const uint64_t deadline = g_bridge->lle_master_deadline;
  return g_hot_path.deadline_diag || (deadline && s->master_cycles >= deadline);
}
// The return address a JSR or a JSL (`kind` 2 or 3) at `entry_s` pushed,
// in low work RAM's slots: byte by byte, as Routine::enter reads them (the
// call has just pushed them).
RT_ALWAYS_INLINE inline uint32_t kit_expect_in_slots(uint16_t entry_s, uint8_t kind) {
  const uint8_t* slot = g_cpu.ram + entry_s;
  const uint32_t bank = kind == 3 ? kit_byte_apart(slot + 3) : g_cpu.PB;
  return bank << 16 | uint16_t((kit_byte_apart(slot + 2) << 8 | kit_byte_apart(slot + 1)) + 1);
}
// A native frame's facts but its entry S, by the return kind it records
// (2 or 3, else 0): one load where the push would test the kind and shift
// it into place.
inline constexpr struct KitEntryFrameFacts {
  uint64_t w[256];
  constexpr KitEntryFrameFacts() : w() {
    for (int kind = 0; kind < 256; kind++)
      w[kind] = recomp_frame_word(0, 1, recomp_stack_detail::return_frame_of(uint8_t(kind)));
  }
} kit_entry_frame_facts;
// The in-line entry wrapper of a call row (name_Native): kit_enter's entry
// with every way out of line it may take known before anything changes -
// a record other than the machine's, the frame pushed the slow way, a
// return address of a JSR or a JSL outside low work RAM's slots (the
// prologue reads it through the bus), a deadline the entry's poll may find
// reached (or its diagnostics on) - and taken by `apart`, the same entry
// compiled apart (kit_enter), as the entry's last step. An entry with no
// return address (a hand-off's: a resume point, an interrupt's handler)
// and a tail jump's entry (the context its caller armed) go in line too.
// The body runs on `g_cpu` as a constant, its first header charging
// without the test where the entry found no event due at its clock (a
// deadline reached, or its diagnostics, make the event due, so the poll is
// only made then). P is packed as the routine leaves where no frame lies
// below, as kit_enter packs it.
// A tail jump's entry (kit_enter_native): its caller's entry S and kind,
// from the context it armed (taken as Routine::enter takes it), and a frame
// that says so. Apart, so that the common way's registers stay its own.
template <class Body>
[[gnu::noinline]] inline RoutineResult kit_enter_native_tail(CpuState* s, const char* name, uint16_t entry, Body body,
                                                            RecompFunc apart) {
  const uint8_t kind = g_cpu.host_return_valid;
  const bool due = kit_next_event_due(&g_cpu);
  if (__builtin_expect(
          s != &g_cpu || !recomp_stack_detail::push_in_line_allowed() || (due && kit_deadline_may_be_reached(&g_cpu)),
          0))
    return apart(s);
  const uint16_t tail_s = g_bridge->tailcall_entry_s;
  const uint8_t tail_kind = g_bridge->tailcall_hrv;
  if (uint32_t(tail_s) + tail_kind >= 0x2000) return apart(s);
  cpu_tailcall_disarm();
  g_cpu.host_return_valid = tail_kind;
  recomp_stack_detail::push_word(name, recomp_frame_word(tail_s, 1, recomp_stack_detail::return_frame_of(kind)) |
                                           uint64_t(1) << 8 * offsetof(RecompFrameFacts, tailcall));
  cpu_dbg_funcname(name);
  const uint32_t expect = uint8_t(tail_kind - 2) <= 1 ? kit_expect_in_slots(tail_s, tail_kind) : kNoReturnAddress;
  const RoutineResult r = kit_run_body(body, &g_cpu, KitEntry{expect, tail_s, tail_kind, false, !due}, entry);
  kit_pack_p_outermost(&g_cpu);
  return r;
}
// A row the ROM guard withdrew (`addr24`, the row's address) is called
// through the table. That and a tail jump's context are one byte's test on
// the common way (HotPath::kit_calls_usual_way).
template <class Body>
RT_ALWAYS_INLINE inline RoutineResult kit_enter_native(CpuState* s, const char* name, uint32_t addr24, Body body,
                                                       RecompFunc apart) {
  const uint16_t entry = uint16_t(addr24);
  if (const uint8_t usual_way = g_hot_path.kit_calls_usual_way; __builtin_expect(usual_way != 0, 0)) {
    if ((usual_way & kCallsRowsWithdrawn) && kit_row_withdrawn(addr24)) return kit_call_through_table(s, addr24);
    if ((usual_way & kCallsTailArmed) && g_bridge->tailcall_context_valid)
      return kit_enter_native_tail(s, name, entry, body, apart);
  }
  const uint8_t kind = g_cpu.host_return_valid;
  const uint16_t entry_s = g_cpu.S;
  const bool due = kit_next_event_due(&g_cpu);
  if (__builtin_expect(s != &g_cpu || !recomp_stack_detail::push_in_line_allowed() ||
                           (due && kit_deadline_may_be_reached(&g_cpu)) || uint32_t(entry_s) + kind >= 0x2000,
                       0))
    return apart(s);
  // A hand-off's entry (a resume point, an interrupt's handler) has no
  // return address to expect, and its frame records none.
  recomp_stack_detail::push_word(name, kit_entry_frame_facts.w[kind] | entry_s);
  const uint32_t expect =
      __builtin_expect(uint8_t(kind - 2) <= 1, 1) ? kit_expect_in_slots(entry_s, kind) : kNoReturnAddress;
  cpu_dbg_funcname(name);
  const RoutineResult r = kit_run_body(body, &g_cpu, KitEntry{expect, entry_s, kind, false, !due}, entry);
  kit_pack_p_outermost(&g_cpu);
  return r;
}

// The checking build (KIT_CHECK_WIDTHS): a call into a row's body made at
// widths the row lacks, where the listing said it has them: message and abort.
[[noreturn]] void kit_native_call_mismatch(const CpuState* s, uint32_t callee24);

template <class Body>
RT_ALWAYS_INLINE inline RoutineResult Routine::jsr_native(uint16_t site, const RoutineVariants& callee,
                                                               Body body, bool live) {
  if (__builtin_expect(g_hot_path.kit_calls_usual_way != 0, 0) || (live && !callee.pick(rec))) return jsr(site, callee);
#ifdef KIT_CHECK_WIDTHS
  if (!callee.pick(rec)) kit_native_call_mismatch(rec, callee.addr24);  // the generator knew the widths wrong
#endif
  const uint16_t ret = uint16_t(site + 2);
  if (__builtin_expect(!push_return(ret, 2), 0)) return jsr_pushed(site, uint16_t(callee.addr24), callee);
  rec->host_return_valid = 2;
  const char* name = copy_of(callee).name;
  const Called called{uint32_t(rec->PB) << 16 | uint16_t(ret + 1), usual_modes};
  if constexpr (std::is_invocable_v<Body, CpuState*, KitEntry, uint16_t>) {
    if (__builtin_expect(usual_modes && recomp_stack_detail::push_in_line_allowed(), 1)) {
      // A generated body: its frame and this body's (`fused`, where it is
      // deferred too) are pushed where it goes out of line. The caller runs
      // in the usual modes: the callee's check of them stands on its
      // caller's, as a body with a frame deferred does not make it
      // (KIT_USUAL_MODES).
      kit::kit_publish(s, rec);
      const RoutineResult r = kit_enter_deferred(rec, name, uint16_t(callee.addr24), body, called, fused);
      kit::kit_take_back(s, rec);
      modes_held = kit_came_back(called.expect);
      return r;
    }
  }
  const RoutineResult r = outside([&](CpuState* r) KIT_LAMBDA {
    return kit_enter_body(r, name, uint16_t(callee.addr24), body, false, called);
  });
  modes_held = kit_came_back(called.expect);
  return r;
}

template <class Body>
RT_ALWAYS_INLINE inline RoutineResult Routine::jsr_fused(uint16_t site, const RoutineVariants& callee,
                                                              Body body) {
  // A write log that opens its scope with a routine's frame sees the call
  // through the entry.
  if (__builtin_expect(g_hot_path.kit_calls_usual_way != 0 || g_bridge->wlog_push_watch || !usual_modes, 0))
    return jsr(site, callee);
#ifdef KIT_CHECK_WIDTHS
  if (!callee.pick(rec)) kit_native_call_mismatch(rec, callee.addr24);
#endif
  const uint16_t ret = uint16_t(site + 2);
  if (__builtin_expect(!push_return(ret, 2), 0)) return jsr_pushed(site, uint16_t(callee.addr24), callee);
  rec->host_return_valid = 2;
  // The frame is pushed where the callee goes out of line (KitFusedFrame),
  // as RecompStackPush leaves it, from this body's S (the record's is not
  // published). The deadline is polled by the callee's first block, at its
  // entry, as jsr_native's entry polls it.
  kit::KitFusedFrame frame{&callee, fused, s->S};
  Routine c = *this;
  c.modes_held = false;
  c.entry_polled = false;
  c.entry_s = s->S;
  c.kind = 2;
  c.expect = uint32_t(rec->PB) << 16 | uint16_t(ret + 1);
  c.fused = &frame;
  c.taken_in = true;
  const RoutineResult r = body(c, uint16_t(callee.addr24));
  if (!frame.in_line) kit::kit_take_back(s, rec);
  modes_held = frame.in_line;
  return r;
}

// An entry whose routine is one native step and its return (a work-RAM
// stub that stands for an instruction and an RTL): shadow frame, the
// tail-call context dropped (the step inherits nothing), the watchdog, the
// step on the routine's frame as the caller left it. No deadline poll. The
// step leaves as a body does (k.rtl, k.leave).
inline RoutineResult kit_enter_step(CpuState* s, const char* name, RoutineResult (*step)(Routine& k)) {
  g_last_recomp_func = name;
  RecompStackPush(name);
  cpu_dbg_funcname(name);
  cpu_take_tailcall_return_context(nullptr, nullptr);
  WatchdogCheck();
  Routine k(s);
  const RoutineResult r = step(k);
  kit_pack_p_outermost(s);
  return r;
}

// An interrupt entry: the body runs in interrupt context, with the
// interrupted routine's return kind put aside and restored afterwards.
template <class Body>
inline RoutineResult kit_enter_interrupt(CpuState* s, const char* name, uint16_t entry, Body body) {
  const uint8_t interrupted_kind = s->host_return_valid;
  s->host_return_valid = 0;
  cpu_interrupt_context_enter();
  const RoutineResult r = kit_enter(s, name, entry, body);
  cpu_interrupt_context_leave();
  s->host_return_valid = interrupted_kind;
  return r;
}

// A dispatcher saw a nonzero result: message and abort.
[[noreturn]] void kit_dispatch_leak(RoutineResult r, const char* name);

inline RoutineResult kit_dispatch(CpuState* s, const char* name, uint32_t entry24, const RoutineVariants& v,
                                  bool nmi = false) {
  uint8_t saved_hrv = 0;
  if (nmi) {
    saved_hrv = s->host_return_valid;
    s->host_return_valid = 0;
    cpu_interrupt_context_enter();
  }
  RecompFunc f = v.pick(s);
  const RoutineResult r = f ? f(s) : kit_dispatch_interp(s, entry24 & 0xFFFFFF);
  if (nmi) {
    cpu_interrupt_context_leave();
    s->host_return_valid = saved_hrv;
  }
  if (r) kit_dispatch_leak(r, name);
  return r;
}

// ---------------------------------------------------------------- [SECTION] block figures and listings

// A block's charge as native code books it: CPU cycles at the widths in
// force, and master clocks for SlowROM (8 per code byte) and FastROM (6 per
// code byte) fetches plus 6 per internal cycle. Data accesses are not in it
// (the bus charges them); the D-low-byte penalty neither (the block header
// adds it per direct-page instruction, counted in dp_ops).
struct KitBlockCost {
  uint32_t cycles;
  uint32_t slow;
  uint32_t fast;
  uint32_t bytes;
  uint32_t dp_ops;
  bool ok;  // false when the bytes end inside an instruction
};
// From the instruction bytes of one block, starting with the given widths
// (REP/SEP inside the block change them for the instructions after).
KitBlockCost kit_block_cost(const uint8_t* code, size_t size, bool m, bool x);

// One instruction's share of a block: cycles, bytes, internal cycles (the
// cycles that are neither a fetch nor a data access: what the interpreter
// counts for it) and whether it addresses the direct page, at the given
// widths.
struct KitOpCost {
  int cycles;
  int bytes;
  int internal;
  bool dp;
};
KitOpCost kit_op_cost(const uint8_t* code, bool m, bool x);

// A family's listing as the build turns it into C++ (game/listing/listing_gen.cpp):
// its bytes by segment, every instruction's share of a block, and the
// labels, each of which starts a block.
struct KitListingSegment {
  uint32_t origin;
  const uint8_t* bytes;
  uint32_t size;
};
struct KitListingOp {
  uint16_t addr;
  uint8_t segment;
  uint8_t bytes;
  uint8_t cycles;
  int8_t internal;
  uint8_t dp;
};
struct KitListingLabel {
  uint32_t addr24;
  const char* name;
};
struct KitListing {
  const char* name;  // the listing's file, for messages
  const KitListingSegment* segments;
  uint32_t segment_count;
  const KitListingOp* ops;
  uint32_t op_count;
  const KitListingLabel* labels;
  uint32_t label_count;
  const char* text;  // the listing as written
};

// A block whose charge a routine's description gives apart from what its
// bytes say: the description holds, and the reason stands beside it.
struct KitBlockOverride {
  uint16_t addr;
  KitFigures figures;
  const char* why;
};

// Whether the listing's instruction `i` may start a general DMA: a store or
// read-modify-write at an absolute or long address whose byte $420B (MDMAEN)
// it may write. Whether it did is known as it runs (KitDmaHold).
consteval bool kit_listing_dma_store(const KitListing& l, uint32_t i) {
  const KitListingOp& op = l.ops[i];
  const KitListingSegment& seg = l.segments[op.segment];
  const uint32_t at = op.addr - (seg.origin & 0xFFFF);
  if (op.bytes < 3 || at + op.bytes > seg.size) return false;
  const uint8_t code = seg.bytes[at];
  const uint16_t addr = uint16_t(seg.bytes[at + 1] | seg.bytes[at + 2] << 8);
  if (addr != 0x420B && addr != 0x420A) return false;
  if (code == 0x8F) {  // sta long: a system bank
    const uint8_t bank = seg.bytes[at + 3];
    return (bank & 0x40) == 0;
  }
  for (uint8_t c : {0x8D, 0x8E, 0x8C, 0x9C, 0x0C, 0x1C, 0xEE, 0xCE, 0x0E, 0x4E, 0x2E, 0x6E})
    if (code == c) return true;
  return false;
}
// The block at ops[first]'s place after a store that may start a general
// DMA (KitFigures::dma_hold): the instruction before it in the listing is
// such a store, or a 2-cycle one after such a store.
consteval void kit_listing_dma_hold(const KitListing& l, uint32_t first, KitFigures& f) {
  auto before = [&](uint32_t i) {
    return i > 0 && l.ops[i - 1].segment == l.ops[i].segment && l.ops[i - 1].addr + l.ops[i - 1].bytes == l.ops[i].addr;
  };
  if (!before(first)) return;
  if (kit_listing_dma_store(l, first - 1)) {
    f.dma_hold = 1;
    return;
  }
  const KitListingOp& p = l.ops[first - 1];
  if (p.cycles != 2 || !before(first - 1) || !kit_listing_dma_store(l, first - 2)) return;
  const int internal = p.internal < 0 ? 0 : p.internal;
  f.dma_hold = 2;
  f.dma_gap_slow = uint32_t(8 * p.bytes + 6 * internal);
  f.dma_gap_fast = uint32_t(6 * p.bytes + 6 * internal);
}

// The charge of the block at `start` (a label of the listing) up to the
// next label, or up to `end` when given; a compile error when the listing
// has no such block.
consteval KitFigures kit_listing_block(const KitListing& l, const KitBlockOverride* overrides, size_t override_count,
                                       uint16_t start, uint32_t end = 0x10000) {
  for (size_t i = 0; i < override_count; i++)
    if (overrides[i].addr == start) return overrides[i].figures;
  uint32_t first = l.op_count;
  for (uint32_t i = 0; i < l.op_count; i++)
    if (l.ops[i].addr == start) {
      first = i;
      break;
    }
  if (first == l.op_count) throw "KIT_BLOCK: no instruction of the listing starts at this address";
  const uint8_t seg = l.ops[first].segment;
  if (end == 0x10000) {
    bool labelled = false;
    for (uint32_t i = 0; i < l.label_count; i++) {
      const uint32_t a = l.labels[i].addr24;
      if ((a & 0xFFFF) == start) labelled = true;
      if ((a & 0xFFFF) > start && (a & 0xFFFF) < end && a >> 16 == l.segments[seg].origin >> 16) end = a & 0xFFFF;
    }
    if (!labelled) throw "KIT_BLOCK(addr): the listing has no label at addr (give the end: KIT_BLOCK(addr, end))";
  }
  KitFigures f{};
  int bytes = 0, internal = 0;
  uint32_t i = first;
  for (; i < l.op_count && l.ops[i].segment == seg && l.ops[i].addr < end; i++) {
    f.cycles += l.ops[i].cycles;
    bytes += l.ops[i].bytes;
    internal += l.ops[i].internal;
    f.dp_ops += l.ops[i].dp;
  }
  // The block may end where the listing holds data (a label on a byte the
  // interpreter runs), but never inside an instruction.
  if (end != 0x10000 && (i == first || l.ops[i - 1].addr + l.ops[i - 1].bytes > end))
    throw "KIT_BLOCK(addr, end): end lies inside an instruction";
  if (internal < 0) internal = 0;
  f.slow = uint32_t(8 * bytes + 6 * internal);
  f.fast = uint32_t(6 * bytes + 6 * internal);
  kit_listing_dma_hold(l, first, f);
  return f;
}

// The charges of a block that falls into the next (KIT_BLOCK_FELL): its own
// and the next block's, from their labels.
consteval KitFell kit_listing_fell(const KitListing& l, const KitBlockOverride* overrides, size_t override_count,
                                   uint16_t start, uint16_t next) {
  return {kit_listing_block(l, overrides, override_count, start),
          kit_listing_block(l, overrides, override_count, next)};
}

// The rest from `next` of the block at `start` (up to the next label, or up
// to `end`): the block's charge less that of its instructions before `next`.
consteval KitFigures kit_listing_rest(const KitListing& l, const KitBlockOverride* overrides, size_t override_count,
                                      uint16_t next, uint16_t start, uint32_t end = 0x10000) {
  const KitFigures whole = kit_listing_block(l, overrides, override_count, start, end);
  const KitFigures head = kit_listing_block(l, overrides, override_count, start, next);
  return {whole.cycles - head.cycles, whole.slow - head.slow, whole.fast - head.fast, whole.dp_ops - head.dp_ops};
}

// ---------------------------------------------------------------- [SECTION] families

// One guest address at which native code is entered, with its variants by
// (m << 1) | x.
struct GameEntry {
  uint32_t pc24;
  const RoutineVariants* variants;
};

// A routine family's entries, as the program module collects them.
struct GameFamily {
  const char* name;
  const GameEntry* entries;
  uint32_t count;
  const RomGuardFamily* guard;  // the bytes its routines are made from; null: not guarded
  // Whether guard is set, for tests at compile time: GCC does not fold
  // `&object != nullptr` there once null checks are kept (sanitizer builds).
  bool guarded;
};

template <size_t N> constexpr GameFamily game_family(const char* name, const GameEntry (&entries)[N]) {
  return GameFamily{name, entries, uint32_t(N), nullptr, false};
}
template <size_t N>
constexpr GameFamily game_family(const char* name, const GameEntry (&entries)[N], const RomGuardFamily& guard) {
  return GameFamily{name, entries, uint32_t(N), &guard, true};
}

// The family row at a 24-bit address, for calls that name their callee by
// address (generated code): every family table declares its rows here, so a
// call compiled after the table's header reaches the row directly.
// kit_has_row is declared beside each row rather than read from the pointer:
// GCC will not fold `&object != nullptr` in a constant expression once null
// pointer checks are kept (-fsanitize=null, -fno-delete-null-pointer-checks),
// so a test on the pointer would break the sanitizer build.
template <uint32_t kAddr24> inline constexpr const RoutineVariants* kit_row_at = nullptr;
template <uint32_t kAddr24> inline constexpr bool kit_has_row = false;

// ---------------------------------------------------------------- [SECTION] macros

// ---- a family's table
//
// A family's header lists its dispatch rows, one line each (each line of
// the #define ending in a backslash):
//
//   #define SCREEN_FADES(ROW)
//     ROW(Video_FadeIn, 0x009869, Video_FadeIn, kM1X0, FASTROM, CALL)
//     ROW(Video_FadeIn_9871, 0x009871, Video_FadeIn, kM1X0, ONE, CALL)
//   KIT_FAMILY(ScreenFades, "brightness fades", SCREEN_FADES)
//
// A row: the entry's name, its address, the body it enters, its m/x
// combinations (kM1X0, kM0X0 | kM1X0, kAnyMX), its copies (ONE: this
// address; FASTROM: also the same offset in bank $80, named <name>_FastRom,
// which a body running there calls) and its kind (CALL; POLL: an entry of a
// routine that waits on hardware, which also yields to a polling scheduler
// run; INTERRUPT: an interrupt entry, run in interrupt context; NMI: a
// handler whose dispatcher runs in interrupt context).
//
// KIT_FAMILY declares, per row, the variants constant k<name> (what callers
// name), the entry wrapper <name>_Native, and the dispatcher
// <name>; and the family's rows for the program module. The family's source
// defines them all with KIT_FAMILY_DEFINE(SCREEN_FADES) below its bodies.

// One entry wrapper serves every m/x combination of its row (the body reads
// the live widths); the combinations the row lacks stay null.
// A call row has a second entry, for native calls that pushed the return
// address in line (name_Called, RoutineVariants::called); a row of another
// kind has none.
#define KIT_DECL_ENTRY_(name) RoutineResult name##_Native(CpuState* state);
#define KIT_DECL_CALLED_CALL(name) RoutineResult name##_Called(CpuState* state, KitCalled called);
#define KIT_DECL_CALLED_POLL(name)
#define KIT_DECL_CALLED_INTERRUPT(name)
#define KIT_DECL_CALLED_NMI(name)
#define KIT_CALLED_CALL(name) &name##_Called
#define KIT_CALLED_POLL(name) nullptr
#define KIT_CALLED_INTERRUPT(name) nullptr
#define KIT_CALLED_NMI(name) nullptr
#define KIT_DECL_ONE_(name, addr, mx, kind)                                                             \
  RoutineResult name(CpuState* state);                                                                  \
  KIT_DECL_ENTRY_(name)                                                                                 \
  KIT_DECL_CALLED_##kind(name)                                                                          \
  inline constexpr RoutineVariants k##name =                                                            \
      kit_variants(addr, mx, name##_Native, nullptr, #name, KIT_CALLED_##kind(name));                   \
  template <> inline constexpr const RoutineVariants* kit_row_at<(addr)> = &k##name;                    \
  template <> inline constexpr bool kit_has_row<(addr)> = true;
#define KIT_DECL_COPIES_ONE(name, addr, mx, kind) KIT_DECL_ONE_(name, addr, mx, kind)
#define KIT_DECL_COPIES_FASTROM(name, addr, mx, kind)                                                              \
  RoutineResult name(CpuState* state);                                                                             \
  RoutineResult name##_FastRom(CpuState* state);                                                                   \
  KIT_DECL_ENTRY_(name)                                                                                            \
  KIT_DECL_ENTRY_(name##_FastRom)                                                                                  \
  KIT_DECL_CALLED_##kind(name)                                                                                     \
  KIT_DECL_CALLED_##kind(name##_FastRom)                                                                           \
  inline constexpr RoutineVariants k##name##_FastRom = kit_variants(                                               \
      (addr) | 0x800000, mx, name##_FastRom_Native, nullptr, #name "_FastRom", KIT_CALLED_##kind(name##_FastRom));  \
  inline constexpr RoutineVariants k##name =                                                                       \
      kit_variants(addr, mx, name##_Native, &k##name##_FastRom, #name, KIT_CALLED_##kind(name));                   \
  template <> inline constexpr const RoutineVariants* kit_row_at<(addr)> = &k##name;                               \
  template <> inline constexpr const RoutineVariants* kit_row_at<((addr) | 0x800000)> = &k##name##_FastRom;        \
  template <> inline constexpr bool kit_has_row<(addr)> = true;                                                    \
  template <> inline constexpr bool kit_has_row<((addr) | 0x800000)> = true;
#define KIT_DECL_ROW_(name, addr, body, mx, copies, kind) KIT_DECL_COPIES_##copies(name, addr, mx, kind)

#define KIT_ROWS_COPIES_ONE(name, addr) {addr, &k##name},
#define KIT_ROWS_COPIES_FASTROM(name, addr) {addr, &k##name}, {(addr) | 0x800000, &k##name##_FastRom},
#define KIT_ROWS_ROW_(name, addr, body, mx, copies, kind) KIT_ROWS_COPIES_##copies(name, addr)

#define KIT_FAMILY(id, title, TABLE)                                    \
  TABLE(KIT_DECL_ROW_)                                                  \
  inline constexpr GameEntry k##id##Entries[] = {TABLE(KIT_ROWS_ROW_)}; \
  inline constexpr GameFamily k##id##Family = game_family(title, k##id##Entries);
// A family whose generated source defines its ROM guard (k<id>Guard).
#define KIT_FAMILY_GUARDED(id, title, TABLE)                            \
  TABLE(KIT_DECL_ROW_)                                                  \
  extern const RomGuardFamily k##id##Guard;                             \
  inline constexpr GameEntry k##id##Entries[] = {TABLE(KIT_ROWS_ROW_)}; \
  inline constexpr GameFamily k##id##Family = game_family(title, k##id##Entries, k##id##Guard);

#define KIT_ENTER_CALL(s, name, entry, body) kit_enter(s, name, entry, kit_body_of(body))
#define KIT_ENTER_POLL(s, name, entry, body) kit_enter(s, name, entry, kit_body_of(body), true)
#define KIT_ENTER_INTERRUPT(s, name, entry, body) kit_enter_interrupt(s, name, entry, kit_body_of(body))
#define KIT_ENTER_NMI(s, name, entry, body) kit_enter(s, name, entry, kit_body_of(body))
#define KIT_DISPATCH_NMI_CALL false
#define KIT_DISPATCH_NMI_POLL false
#define KIT_DISPATCH_NMI_INTERRUPT false
#define KIT_DISPATCH_NMI_NMI true
// A row the ROM guard withdrew goes to the interpreter at its address.
// (The callers of name_Called have found no row withdrawn.)
#define KIT_DEF_CALLED_CALL(name, addr, body)                                                   \
  [[gnu::noinline]] RoutineResult name##_CalledApart(CpuState* s, KitCalled called) {           \
    return kit_enter_body(s, #name, uint16_t(addr), kit_body_of(body), false, called);          \
  }                                                                                             \
  RoutineResult name##_Called(CpuState* s, KitCalled called) {                                  \
    return kit_enter_called<&name##_CalledApart, &name##_Called>(s, #name, uint16_t(addr),      \
                                                                  kit_body_of(body), called);   \
  }
#define KIT_DEF_CALLED_POLL(name, addr, body)
#define KIT_DEF_CALLED_INTERRUPT(name, addr, body)
#define KIT_DEF_CALLED_NMI(name, addr, body)
// A call row's entry wrapper goes in line where nothing sends it apart
// (kit_enter_native); the others enter as they are.
// A withdrawn row (its bytes differ on this cartridge) is called through the table.
#define KIT_NATIVE_WITHDRAWN_(s, addr)                                                                 \
  if (__builtin_expect(g_hot_path.kit_withdrawn_count != 0, 0) && kit_row_withdrawn(addr))             \
  return kit_call_through_table(s, addr)
#define KIT_DEF_NATIVE_CALL(name, addr, body)                                                          \
  [[gnu::noinline]] RoutineResult name##_NativeApart(CpuState* s) {                                    \
    return KIT_ENTER_CALL(s, #name, uint16_t(addr), body);                                             \
  }                                                                                                    \
  RoutineResult name##_Native(CpuState* s) {                                                           \
    return kit_enter_native(s, #name, uint32_t(addr), kit_body_of(body), &name##_NativeApart);         \
  }
#define KIT_DEF_NATIVE_AS_ENTERED_(name, addr, body, kind)                                             \
  RoutineResult name##_Native(CpuState* s) {                                                           \
    KIT_NATIVE_WITHDRAWN_(s, addr);                                                                    \
    return KIT_ENTER_##kind(s, #name, uint16_t(addr), body);                                           \
  }
#define KIT_DEF_NATIVE_POLL(name, addr, body) KIT_DEF_NATIVE_AS_ENTERED_(name, addr, body, POLL)
#define KIT_DEF_NATIVE_INTERRUPT(name, addr, body) KIT_DEF_NATIVE_AS_ENTERED_(name, addr, body, INTERRUPT)
#define KIT_DEF_NATIVE_NMI(name, addr, body) KIT_DEF_NATIVE_AS_ENTERED_(name, addr, body, NMI)
#define KIT_DEF_ONE_(name, addr, body, kind)                                                            \
  KIT_DEF_NATIVE_##kind(name, addr, body)                                                               \
  KIT_DEF_CALLED_##kind(name, addr, body)                                                               \
  RoutineResult name(CpuState* s) { return kit_dispatch(s, #name, addr, k##name, KIT_DISPATCH_NMI_##kind); }
#define KIT_DEF_COPIES_ONE(name, addr, body, kind) KIT_DEF_ONE_(name, addr, body, kind)
#define KIT_DEF_COPIES_FASTROM(name, addr, body, kind) \
  KIT_DEF_ONE_(name, addr, body, kind)                 \
  KIT_DEF_ONE_(name##_FastRom, (addr) | 0x800000, body, kind)
#define KIT_DEF_ROW_(name, addr, body, mx, copies, kind) KIT_DEF_COPIES_##copies(name, addr, body, kind)
#define KIT_FAMILY_DEFINE(TABLE) TABLE(KIT_DEF_ROW_)

// ---- a family's listing
//
// The family's source names its listing once, with the blocks whose charge
// the routine's description gives apart from the bytes (none, usually; the
// family's header lists them, where the figures test sees them too):
//
//   KIT_LISTING(listing::screen_fades);
//   // header: inline constexpr KitBlockOverride kBootResetOverrides[] = {
//   //   {0x886D, {0, 0, 0, 0}, "the interpreter charges these bytes itself"}};
//   KIT_LISTING(listing::boot_reset, kBootResetOverrides);
#define KIT_LISTING(ns, ...)                                                           \
  namespace {                                                                          \
  constexpr const KitListing& kit_listing_ = ns::kListing;                             \
  constexpr std::span<const KitBlockOverride> kit_overrides_{__VA_OPT__(__VA_ARGS__)}; \
  }                                                                                    \
  static_assert(true)

// ---- single entries, written out (code outside the game's families)
#define KIT_ENTRY(name, entry, body) \
  RoutineResult name(CpuState* kit_state) { return kit_enter(kit_state, #name, entry, kit_body_of(body)); }
#define KIT_ENTRY_POLL(name, entry, body) \
  RoutineResult name(CpuState* kit_state) { return kit_enter(kit_state, #name, entry, kit_body_of(body), true); }
#define KIT_DISPATCHER(name, entry24, variants) \
  RoutineResult name(CpuState* kit_state) { return kit_dispatch(kit_state, #name, entry24, variants); }
#define KIT_DISPATCHER_NMI(name, entry24, variants) \
  RoutineResult name(CpuState* kit_state) { return kit_dispatch(kit_state, #name, entry24, variants, true); }

// ---- bodies

// The prologue of a generated body with a loop: the routine `k` keeping the
// fields its operations change all the time in a copy of the body's own (guest_ops.h),
// which every way out publishes. The checking build and the sanitizer build
// run the body on the record itself: the checking build's comparisons of
// each short way with the plain paced way see the whole record there, and
// under the sanitizers' checks the copies' field moves made the game's code
// five times as long to build (the operations are the same code either way;
// the optimised build's tests run the bodies on their own records). There
// nothing of the copies is built (KIT_OWN_RECORDS, guest_ops.h).
#if !KIT_OWN_RECORDS
#define KIT_OWN_RECORD(entry) Routine k = (entry)
#else
#define KIT_OWN_RECORD(entry)                  \
  CpuState kit_own_ = kit_own_record((entry).s); \
  Routine k = (entry).runs_on(&kit_own_)
#endif
// The same in a body written to be taken into its caller too (`fused`, a
// constant of its copy): there it works on the caller's fields.
#if !KIT_OWN_RECORDS
#define KIT_OWN_RECORD_OR_FUSED(entry, fused) Routine k = (entry)
#else
#define KIT_OWN_RECORD_OR_FUSED(entry, fused)                  \
  CpuState kit_own_;                                           \
  if constexpr (!(fused)) kit_own_ = kit_own_record((entry).s); \
  Routine k = (fused) ? Routine(entry) : (entry).runs_on(&kit_own_)
#endif
// A body without a loop works on the record (Routine::copy), or on its
// caller's fields where it is taken into its caller.
#define KIT_RECORD_OR_FUSED(entry, fused) Routine k = (fused) ? Routine(entry) : (entry).body_copy()

// The body's own record: the fields it keeps from `from`, the others filled
// with a pattern that no read of them would take for a value of the record
// (they live on the record; the compiler drops the stores when nothing reads
// them, as nothing should).
template <class T> RT_ALWAYS_INLINE inline void kit_value_apart(T& v) { asm("" : "+r"(v)); }
template <class... T> RT_ALWAYS_INLINE inline void kit_values_apart(T&... v) { (kit_value_apart(v), ...); }
RT_ALWAYS_INLINE inline CpuState kit_own_record(const CpuState* from) {
  CpuState own;
  own.ram = from->ram;
  kit::kit_hot_copy(&own, from);
  // Each value is its own load's: where the body stores them back as they
  // came (a way out before any changes them), the compiler would read the
  // registers and the flags in one wide load each, which right after the
  // caller's separate stores of them waits for those to reach the cache.
  kit_values_apart(own.A, own.X, own.Y, own.S, own.flag_n, own.flag_v, own.flag_z, own.flag_c);
  own.D = 0x5A5A;
  own.DB = own.PB = own.host_return_valid = own.P = 0x5A;
  own.m = own.x = own.e = own.flag_i = own.flag_d = 0x5A;
  return own;
}

// A generated body's second step (after KIT_OWN_RECORD or the copy): the
// body runs in the usual modes on a plain bus (GuestOps::usual_modes) from
// here, or the interpreter runs the routine from `at` where the guest
// entered it in others or a diagnostic or the board watches the bus.
// A body taken into its caller (Routine::fused) goes on in the caller's
// modes, which the caller has checked; so does a body whose frame its entry
// deferred (a caller in the usual modes entered it).
// A body a native caller in the usual modes entered (Routine::caller_usual)
// finds them as that caller left them.
#define KIT_USUAL_MODES(at)                                                                                 \
  if (__builtin_expect(!k.fused && !k.caller_usual && k.left_usual_state(), 0))                            \
    return k.jump_interp(at, uint32_t(k.rec->PB) << 16 | (at));                                            \
  k.usual_modes = true;                                                                                     \
  k.hold_db()
// After an instruction at `site` that may have changed the modes (a call,
// PLD, TCD, PLP, XCE, SEP #$08, SED): the body runs in the usual modes from
// here, or where they are not the usual ones any more the interpreter goes
// on at `next` (as it does where the bus is no longer plain; nothing the
// body does itself changes that). _INSIDE where `next` lies inside the
// block that starts at `start` (KIT_BLOCK(start) or KIT_BLOCK(start, end)):
// the figures of the block's rest from `next` given back first (the
// interpreter charges those instructions as it runs them).
// Not where the call before took its callee in and it came back the common
// way (Routine::modes_held).
#define KIT_USUAL_MODES_AFTER(site, next)                                                     \
  if (__builtin_expect(!k.modes_held && k.left_usual_state(), 0))                             \
    return k.jump_interp(site, uint32_t(k.rec->PB) << 16 | (next));                          \
  k.modes_held = false;                                                                       \
  k.usual_modes = true;                                                                       \
  k.hold_db()
// The same after PLP, SEP #$08 or SED, which may change only D's flag of
// the usual modes (_D), and after PLD or TCD, which may change only D (_DP).
#define KIT_USUAL_MODES_AFTER_D(site, next)                                                    \
  if (__builtin_expect(k.rec->flag_d != 0, 0)) return k.jump_interp(site, uint32_t(k.rec->PB) << 16 | (next))
#define KIT_USUAL_MODES_AFTER_DP(site, next)                                                   \
  if (__builtin_expect(k.rec->D != 0, 0)) return k.jump_interp(site, uint32_t(k.rec->PB) << 16 | (next))
#define KIT_USUAL_MODES_AFTER_INSIDE_D(site, next, ...)                                                        \
  if (__builtin_expect(k.rec->flag_d != 0, 0))                                                                \
    return k.jump_interp_inside<kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), \
                                                 next, __VA_ARGS__)>(site, next)
#define KIT_USUAL_MODES_AFTER_INSIDE_DP(site, next, ...)                                                       \
  if (__builtin_expect(k.rec->D != 0, 0))                                                                     \
    return k.jump_interp_inside<kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), \
                                                 next, __VA_ARGS__)>(site, next)
#define KIT_USUAL_MODES_AFTER_INSIDE(site, next, ...)                                                         \
  if (__builtin_expect(!k.modes_held && k.left_usual_state(), 0))                                            \
    return k.jump_interp_inside<kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), \
                                                 next, __VA_ARGS__)>(site, next);                             \
  k.modes_held = false;                                                                                       \
  k.usual_modes = true;                                                                                       \
  k.hold_db()

// An instruction inside the block at `start` (up to the next label, or up
// to `end`) that reaches a hardware register. The block's charge was paid
// at its start, so the machine would see the access later than the
// interpreter, whose accesses all see the clock at their instruction's
// start: the block-start clock is moved to this instruction's start (the
// clock less the rest of the block's charge from `next` on), and the paced
// bus makes register accesses at it (runtime/recomp_hw.h).
#define KIT_AT_INSTRUCTION(next, stmt, ...)                                                              \
  do {                                                                                                   \
    constexpr KitFigures kit_rest_ =                                                                     \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), next, __VA_ARGS__); \
    k.s->block_start_master = k.s->master_cycles - (k.fast_fetch() ? kit_rest_.fast : kit_rest_.slow);   \
    stmt;                                                                                                \
  } while (0)

// Two register stores of one block, `first` and the one right after it,
// `second`, made by one operation `stmt` (GuestOps::vmadd_vram_word): the
// first's start set as KIT_AT_INSTRUCTION sets it, and `stmt` handed the
// first's value, the second's rest of the block's charge and the first's
// rest less it (kit_store_pair_).
#define KIT_STORE_PAIR(first, second, value, stmt, ...)                                                             \
  do {                                                                                                              \
    constexpr KitFigures kit_rest_first_ =                                                                          \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), first, __VA_ARGS__);           \
    constexpr KitFigures kit_rest_second_ =                                                                         \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), second, __VA_ARGS__);          \
    const bool kit_pair_fast_ = k.fast_fetch();                                                                     \
    k.s->block_start_master = k.s->master_cycles - (kit_pair_fast_ ? kit_rest_first_.fast : kit_rest_first_.slow);  \
    const KitStorePair kit_store_pair_{                                                                             \
        uint16_t(value), kit_pair_fast_ ? kit_rest_second_.fast : kit_rest_second_.slow,                            \
        kit_pair_fast_ ? kit_rest_first_.fast - kit_rest_second_.fast : kit_rest_first_.slow - kit_rest_second_.slow}; \
    stmt;                                                                                                           \
  } while (0)

// The same where `first` starts the block (its start the block's, as the
// block's header set it): `stmt` handed the first's value and the second's
// rest of the block's charge (the first's rest less it is not known here).
#define KIT_STORE_PAIR_AT_START(second, value, stmt, ...)                                                  \
  do {                                                                                                     \
    constexpr KitFigures kit_rest_second_ =                                                                \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), second, __VA_ARGS__); \
    const KitStorePair kit_store_pair_{uint16_t(value),                                                    \
                                       k.fast_fetch() ? kit_rest_second_.fast : kit_rest_second_.slow, 0}; \
    stmt;                                                                                                  \
  } while (0)

// Two register reads of one block, `first` and the one right after it,
// `second` (the mode-7 product's two bytes, GuestOps::m7_product_pair): `pair`
// makes both where it can, handed the first's rest of the block's charge
// and the second's (kit_rest_first_, kit_rest_second_), and answers their
// bytes with bit 16 set (kit_read_pair_), which `made1` and `made2` load as
// the two instructions would; where it answers 0, `apart1` and `apart2`
// make the two reads one by one, each at its instruction (KIT_AT_INSTRUCTION).
#define KIT_READ_PAIR(first, second, pair, made1, made2, apart1, apart2, ...)                                       \
  do {                                                                                                             \
    constexpr KitFigures kit_rest_first_f_ =                                                                       \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), first, __VA_ARGS__);          \
    constexpr KitFigures kit_rest_second_f_ =                                                                      \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), second, __VA_ARGS__);         \
    const bool kit_pair_fast_ = k.fast_fetch();                                                                    \
    const uint32_t kit_rest_first_ = kit_pair_fast_ ? kit_rest_first_f_.fast : kit_rest_first_f_.slow;            \
    const uint32_t kit_rest_second_ = kit_pair_fast_ ? kit_rest_second_f_.fast : kit_rest_second_f_.slow;          \
    if (const uint32_t kit_read_pair_ = (pair)) {                                                                  \
      made1;                                                                                                       \
      made2;                                                                                                       \
    } else {                                                                                                       \
      k.s->block_start_master = k.s->master_cycles - kit_rest_first_;                                              \
      apart1;                                                                                                      \
      k.s->block_start_master = k.s->master_cycles - kit_rest_second_;                                             \
      apart2;                                                                                                      \
    }                                                                                                              \
  } while (0)

// A body written for one ROM speed (kKitFetchSlow or kKitFetchFast, the
// one its entry found: MEMSEL and PB >= $80, as Routine::fast_fetch): its
// blocks are charged at that speed with no test, and where the speed may
// have changed (after a call, where the modes are checked again) the
// interpreter goes on if it did. Written only for bodies that store to no
// MEMSEL themselves; kKitFetchAsRead reads the speed at every block.
#define KIT_FETCH_SPEED(speed) k.fetch_speed = (speed)

#define KIT_RESUME(at, addr) \
  if ((at) == (addr)) goto L_##addr

#define KIT_SELECT2_(a, b, c, d, e, NAME, ...) NAME
#define KIT_BLOCK(...) \
  KIT_SELECT2_(__VA_ARGS__, KIT_BLOCK_DP, KIT_BLOCK_FIGURES_, KIT_BLOCK_BAD_, KIT_BLOCK_TO_, KIT_BLOCK_AT_)(__VA_ARGS__)
// Every block has two headers: L_addr, where the flow comes on or jumps,
// and L_T_addr, where a taken conditional branch of the body comes
// (k.block_taken); both go on at L_B_addr.
#define KIT_BLOCK_HEADERS_(addr, plain, taken)         \
  if (false) {                                         \
    L_T_##addr : __attribute__((unused));              \
    if (RoutineResult kit_r_ = k.taken) return kit_r_; \
    goto L_B_##addr;                                   \
  }                                                    \
  L_##addr : __attribute__((unused));                  \
  if (RoutineResult kit_r_ = k.plain) return kit_r_;   \
  L_B_##addr : __attribute__((unused))
// KIT_BLOCK(addr): the block from addr to the listing's next label.
#define KIT_BLOCK_AT_(addr)                                                                                 \
  KIT_BLOCK_HEADERS_(                                                                                       \
      addr, block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), addr)>(addr), \
      block_taken<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), addr)>(addr))
// KIT_BLOCK(addr, end): the block from addr up to end.
#define KIT_BLOCK_TO_(addr, end)                                                                                    \
  KIT_BLOCK_HEADERS_(                                                                                               \
      addr, block<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), addr, end)>(addr), \
      block_taken<kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), addr, end)>(addr))
// KIT_BLOCK_FELL(addr, next): the block from addr to the listing's next
// label, whose flow falls into the block at `next` without touching memory
// (Routine::block_fell): where both were charged here, KIT_FELL(next) at
// the end of the block goes on past next's header, at KIT_FELL_HERE(next).
// The body declares `bool kit_fell_` before its first block.
#define KIT_BLOCK_FELL(addr, next)                                                                          \
  KIT_BLOCK_HEADERS_(                                                                                       \
      addr,                                                                                                 \
      block_fell<kit_listing_fell(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), addr, next)>( \
          addr, kit_fell_),                                                                                 \
      block_taken_fell<kit_listing_fell(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), addr,   \
                                        next)>(addr, kit_fell_))
#define KIT_FELL(next) \
  if (kit_fell_) goto L_F_##next
#define KIT_FELL_HERE(next) \
  L_F_##next : __attribute__((unused))
// With figures written out (code outside the game, whose bytes have no listing).
#define KIT_BLOCK_FIGURES_(addr, cycles, slow, fast) \
  KIT_BLOCK_HEADERS_(addr, block(addr, cycles, slow, fast), block_taken(addr, cycles, slow, fast))
#define KIT_BLOCK_DP(addr, cycles, slow, fast, dp_ops) \
  KIT_BLOCK_HEADERS_(addr, block(addr, cycles, slow, fast, dp_ops), block_taken(addr, cycles, slow, fast, dp_ops))

// The taken-branch header of a block whose header is written apart (the
// recompiler's divided, laid-out and mended blocks): the branch's cycle,
// then the block's own header.
#define KIT_TAKEN_TO(addr)                   \
  if (false) {                               \
    L_T_##addr : __attribute__((unused));    \
    k.taken();                               \
    goto L_##addr;                           \
  }                                          \
  static_assert(true)

#define KIT_BRANCH(cond, addr) \
  do {                         \
    if (cond) goto L_T_##addr; \
  } while (0)
#define KIT_BEQ(addr) KIT_BRANCH(k.s->flag_z, addr)
#define KIT_BNE(addr) KIT_BRANCH(!k.s->flag_z, addr)
#define KIT_BCS(addr) KIT_BRANCH(k.s->flag_c, addr)
#define KIT_BCC(addr) KIT_BRANCH(!k.s->flag_c, addr)
#define KIT_BMI(addr) KIT_BRANCH(k.s->flag_n, addr)
#define KIT_BPL(addr) KIT_BRANCH(!k.s->flag_n, addr)
#define KIT_BVS(addr) KIT_BRANCH(k.s->flag_v, addr)
#define KIT_BVC(addr) KIT_BRANCH(!k.s->flag_v, addr)
// The same on the flag the operation before holds for them (its flags
// name it with kFlagsHeld): one test of a host value.
#define KIT_BEQ_HELD(addr) KIT_BRANCH(k.flag_held, addr)
#define KIT_BNE_HELD(addr) KIT_BRANCH(!k.flag_held, addr)
#define KIT_BCS_HELD(addr) KIT_BRANCH(k.flag_held, addr)
#define KIT_BCC_HELD(addr) KIT_BRANCH(!k.flag_held, addr)
#define KIT_BMI_HELD(addr) KIT_BRANCH(k.flag_held, addr)
#define KIT_BPL_HELD(addr) KIT_BRANCH(!k.flag_held, addr)
#define KIT_BVS_HELD(addr) KIT_BRANCH(k.flag_held, addr)
#define KIT_BVC_HELD(addr) KIT_BRANCH(!k.flag_held, addr)
#define KIT_BRA(addr) goto L_##addr
#define KIT_JMP(addr) goto L_##addr

// KIT_JSR(site, callee); KIT_JSR(site, target, callee) for code outside the
// game whose callees carry no address.
#define KIT_SELECT1_(a, b, c, NAME, ...) NAME
#define KIT_JSR(...) KIT_SELECT1_(__VA_ARGS__, KIT_JSR_AT_, KIT_JSR_, unused)(__VA_ARGS__)
#define KIT_JSL(...) KIT_SELECT1_(__VA_ARGS__, KIT_JSL_AT_, KIT_JSL_, unused)(__VA_ARGS__)
// A JSR to a call row of this source whose body is `body` (k.jsr_native),
// made at widths the row has, or (_LIVE) at the live widths.
#define KIT_JSR_NATIVE(site, callee, body) KIT_JSR_NATIVE_(site, callee, body, false)
#define KIT_JSR_NATIVE_LIVE(site, callee, body) KIT_JSR_NATIVE_(site, callee, body, true)
#define KIT_JSR_NATIVE_(site, callee, body, live)                                                            \
  static_assert((callee).addr24 != 0 && (callee).name, "KIT_JSR_NATIVE: the callee is a row of a family"); \
  if (RoutineResult kit_r_ = k.jsr_native(                                                                   \
          site, callee,                                                                                       \
          [](CpuState* kit_s_, KitEntry kit_e_, uint16_t kit_at_)                                             \
              KIT_LAMBDA { return kit_run_body(kit_body_of(body), kit_s_, kit_e_, kit_at_); },                \
          live))                                                                                             \
  return k.leave(kit_r_ - 1)
// The same call, with the callee's body taken into this one where this body
// is written for one ROM speed (Name_fused, which the generator writes for
// each body that calls of the source enter: k.jsr_fused where the body is
// small enough to be taken in, else k.jsr_native).
#define KIT_JSR_FUSED(site, name, callee24)                                     \
  if (RoutineResult kit_r_ = k.fetch_speed == kKitFetchFast   ? name##_fused<kKitFetchFast, callee24>(k, site) \
                             : k.fetch_speed == kKitFetchSlow ? name##_fused<kKitFetchSlow, callee24>(k, site) \
                                                              : name##_fused<kKitFetchAsRead, callee24>(k, site)) \
  return k.leave(kit_r_ - 1)
#define KIT_JSR_(site, callee)                                                            \
  static_assert((callee).addr24 != 0, "KIT_JSR: the callee's variants carry no address"); \
  if (RoutineResult kit_r_ = k.jsr(site, callee)) return k.leave(kit_r_ - 1)
#define KIT_JSR_AT_(site, target, callee) \
  if (RoutineResult kit_r_ = k.jsr(site, target, callee)) return k.leave(kit_r_ - 1)
#define KIT_JSL_(site, callee)                                                            \
  static_assert((callee).addr24 != 0, "KIT_JSL: the callee's variants carry no address"); \
  if (RoutineResult kit_r_ = k.jsl(site, callee)) return k.leave(kit_r_ - 1)
#define KIT_JSL_AT_(site, target24, callee) \
  if (RoutineResult kit_r_ = k.jsl(site, target24, callee)) return k.leave(kit_r_ - 1)
// A call whose return address the guest pushed itself (k.call_pushed).
#define KIT_CALL_PUSHED(site, target, ...) \
  if (RoutineResult kit_r_ = k.call_pushed(site, target, {__VA_ARGS__})) return k.leave(kit_r_ - 1)

// A deliberate departure from the ROM's behaviour: the reason stands in the
// code, and a search for KIT_MEND finds every one.
#define KIT_MEND(why) static_assert(sizeof(why) > 1, "a mend says why")
