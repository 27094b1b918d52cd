// The call protocol of native routines and the shadow call stack.
//
// Native routines call each other directly, on the host stack, while the
// guest stack in work RAM carries the real return addresses. The shadow call
// stack `RecompStack` (64 frames) mirrors the native call chain: every entry
// pushes its name and the guest S at entry, every way out of a routine pops
// exactly its own frame. A return that pops an older routine's return
// address is resolved against these frames into a skip count that each
// native caller passes up less one (cpu_resolve_ancestor_skip); a tail jump
// hands its return context to the target through the tail-call context.
//
// The hot operations (push, pop, taking the tail-call context) are inline;
// the routine kit (recomp_kit.h) strings them together into entries, blocks,
// calls and returns.
//
// Deeper than 64 frames the stack keeps counting without recording: the
// pops of unrecorded frames consume the count, so the recorded frames stay
// those of their routines.
#pragma once
#include <cstdint>
#include <cstdio>

#include "runtime/cpu_state.h"
#include "runtime/forced_inline.h"
#include "runtime/recomp_hw.h"

// ---------------------------------------------------------------- [SECTION] provided elsewhere

// Memory-refresh charge and the frame watchdog (defined with the machine
// wiring, not in this library; the kit calls it through g_kit_machine). May
// leave by a non-local jump back into the frame driver.
void WatchdogCheck();

// The refresh charge's state (snes_setup.h, defined here so that block
// headers can read it): the master clock up to which refresh is charged (0:
// not started); the clocks since the last line's refresh are
// g_hot_path.refresh_phase (hot_path.h). Once a line, kRefreshDot master
// clocks into it, the CPU pauses kRefreshPauseClocks for the line's
// refresh: every kRefreshLineClocks of the clock, the pauses themselves
// counted, so the refresh keeps its place in the line.
extern uint64_t g_refresh_charged_upto;
inline constexpr uint64_t kRefreshLineClocks = 1364;
inline constexpr uint64_t kRefreshPauseClocks = 40;
inline constexpr uint64_t kRefreshDot = 538;

// Refresh steps the block headers may take on their own, without
// WatchdogCheck (each pays one line or a few that fell due together): each
// one counts down, and at 0 the next line goes through WatchdogCheck, which
// counts the steps taken meanwhile towards the
// watchdog's clock reading and sets the count again. 0 while the cartridge
// has a refresh hook (a coprocessor that runs through the pause), so that
// every line reaches the charge. A field of the kit's record (cpu_state.h).

// The block headers' next event: g_kit_next_event, a field of the kit's
// record (struct KitNextEvent, cpu_state.h).

inline void kit_next_event_reset() { g_kit_next_event.end = g_kit_next_event.line_end = 0; }
// The clocks from base to end (0: none).
inline uint64_t kit_next_event_span() { return g_kit_next_event.end ? g_kit_next_event.end - g_kit_next_event.base : 0; }

// The refresh state as block headers inside the span would have left it,
// moved on to the last header's clock (block_start_master): the phase grows
// by the clocks since, the charge reaches that clock.
inline void kit_refresh_sync() {
  const uint64_t upto = g_refresh_charged_upto;
  const uint64_t ran = g_cpu.block_start_master - upto;
  if (upto == 0 || upto != g_kit_next_event.base || ran == 0 || ran >= kit_next_event_span()) return;
  g_hot_path.refresh_phase += ran;
  g_refresh_charged_upto = upto + ran;
  g_kit_next_event.base = upto + ran;
}

// The watchdog and refresh step of a block header's event step. While
// refresh runs the charge would, at lines due, pause the CPU for each line
// and carry the phase over, the pauses in it (a pause may bring the next
// line due), and with no line due only move its phase on: both are done in
// line (lines only while the line credit lasts, and only a few lines late),
// leaving the clock and the charge's state as the call would. A step that
// pays lines takes one line of the credit however many it pays, as the call
// counts one check for them. Every other case (refresh not started, the
// clock moved back or far on, the credit used up) calls WatchdogCheck,
// which also counts towards the watchdog's clock reading.
// The in-line cases of that step at `now`, computed without changing
// anything: the clock after it and the phase and charge it leaves (`line`:
// a line's pause taken from the credit). False where WatchdogCheck must run.
// The clocks since the charge that a step pays in line: below this many
// lines.
inline constexpr uint64_t kRefreshLinesInLine = 16;
struct KitRefreshStep {
  uint64_t clock, phase, upto;
  bool line;
};
RT_ALWAYS_INLINE inline bool kit_refresh_in_line(uint64_t now, KitRefreshStep* step) {
  const uint64_t upto = g_refresh_charged_upto;
  const uint64_t since = now - upto;
  const uint64_t phase = g_hot_path.refresh_phase;
  if (__builtin_expect(upto != 0 && since < kRefreshLinesInLine * kRefreshLineClocks && phase < kRefreshLineClocks,
                       1)) {
    uint64_t reached = phase + since;
    if (reached < kRefreshLineClocks) {
      *step = {now, reached, now, false};
      return true;
    }
    if (__builtin_expect(g_refresh_line_credit != 0, 1)) {
      uint64_t pause = 0;
      do {  // the pause is time of the line too
        reached -= kRefreshLineClocks - kRefreshPauseClocks;
        pause += kRefreshPauseClocks;
      } while (reached >= kRefreshLineClocks);
      *step = {now + pause, reached, now + pause, true};
      return true;
    }
  }
  return false;
}
RT_ALWAYS_INLINE inline void kit_refresh_commit(const KitRefreshStep& step) {
  if (step.line) g_refresh_line_credit--;
  g_hot_path.refresh_phase = step.phase;
  g_refresh_charged_upto = step.upto;
}
RT_ALWAYS_INLINE inline void kit_block_watch() {
  KitRefreshStep step;
  if (__builtin_expect(kit_refresh_in_line(g_cpu.master_cycles, &step), 1)) {
    g_cpu.master_cycles = step.clock;
    kit_refresh_commit(step);
    return;
  }
  g_kit_machine.watchdog_check();
}

// Empty hook called at every routine entry with the routine's name.
inline void cpu_dbg_funcname(const char* name, ...) {}

// ---------------------------------------------------------------- [SECTION] shadow call stack

void recomp_stack_push_slow(const char* name, uint8_t entry_s_valid);
void recomp_stack_pop_slow();

namespace recomp_stack_detail {
// Whether a push goes in line: room on the stack and no write log watching
// (one compare: recomp_push_cap).
inline bool push_in_line_allowed() { return g_recomp_stack_top < g_bridge->recomp_push_cap; }
// A frame where push_in_line_allowed, its facts packed (recomp_frame_word):
// its name and its facts stored one word each.
RT_ALWAYS_INLINE inline void push_word(const char* name, uint64_t facts) {
  const int32_t top = g_recomp_stack_top;
  g_recomp_shadow.names_from_none[top + 1] = name;
  __builtin_memcpy(&g_recomp_shadow.facts[top], &facts, sizeof facts);
  g_recomp_stack_top = top + 1;
  g_last_recomp_func = name;
}
// The return-frame size a frame records for a return kind: 2 or 3, else 0.
constexpr uint8_t return_frame_of(uint8_t hrv) { return hrv == 2 || hrv == 3 ? hrv : 0; }
// A frame where push_in_line_allowed: its entry S (`entry_s_valid`: a
// native routine's) and return-frame size (2 or 3, else 0).
inline void push_frame(const char* name, uint8_t entry_s_valid, uint16_t entry_s, uint8_t hrv) {
  push_word(name, recomp_frame_word(entry_s, entry_s_valid, return_frame_of(hrv)));
}
inline void push(const char* name, uint8_t entry_s_valid) {
  if (__builtin_expect(!push_in_line_allowed(), 0)) return recomp_stack_push_slow(name, entry_s_valid);
  push_frame(name, entry_s_valid, g_cpu.S, g_cpu.host_return_valid);
}
// The name below the bottom frame is "(none)" (RecompShadowStack). In line
// where a recorded frame above the write log's scope is on top (one
// compare: recomp_pop_floor); else no frame, an unrecorded one or the
// scope's own frame, which the slow way handles.
inline const char* pop() {
  const int32_t top = g_recomp_stack_top;
  if (__builtin_expect(top <= g_bridge->recomp_pop_floor, 0)) {
    recomp_stack_pop_slow();
    return g_last_recomp_func;
  }
  g_recomp_stack_top = top - 1;
  return g_last_recomp_func = g_recomp_shadow.names_from_none[top - 1];
}
}  // namespace recomp_stack_detail

// Pushes a frame for a native routine: entry S = S of g_cpu (valid), the
// return-frame size from host_return_valid (2 or 3, else 0). Sets
// g_last_recomp_func.
inline void RecompStackPush(const char* name) { recomp_stack_detail::push(name, 1); }
// The same with the entry S of `state`, the record a native call enters
// its callee on (the frame as RecompStackPush and the prologue's note of
// that S leave it).
RT_ALWAYS_INLINE inline void RecompStackPushEntered(const char* name, const CpuState* state) {
  if (__builtin_expect(!recomp_stack_detail::push_in_line_allowed(), 0)) {
    recomp_stack_push_slow(name, 1);
    if (state != &g_cpu && g_recomp_stack_top > 0 && !g_hot_path.recomp_stack_overflow)
      g_cpu_entry_s[g_recomp_stack_top - 1] = state->S;
    return;
  }
  recomp_stack_detail::push_frame(name, 1, state->S, g_cpu.host_return_valid);
}
// The same for a frame the interpreter bridge runs (entry S not valid).
inline void RecompStackPushInterpreter(const char* name) { recomp_stack_detail::push(name, 0); }
// Removes the top frame; returns (and stores in g_last_recomp_func) the new
// top's name or "(none)".
inline const char* RecompStackPop() { return recomp_stack_detail::pop(); }
// The same, on the way into a yield unwind.
inline const char* RecompStackPopYield() { return recomp_stack_detail::pop(); }

// Empties the stack and disarms the tail-call and interrupt state (the
// frame watchdog calls it at the start of every frame).
void recomp_protocol_frame_start();

// ---------------------------------------------------------------- [SECTION] tail-call context and interrupts

bool recomp_take_tailcall_slow(uint16_t* out_s, uint8_t* out_kind);

// With out_s: when a context is armed, hands out its entry S and kind,
// disarms it, marks the top frame as tail-entered and returns 1; else 0.
// Without out_s: marks the top frame's entry S not valid and, when a context
// is armed, hands out only the kind (through out_kind when given) and
// disarms it.
// A body's prologue asks with out_s: that way, every tail entry's, is in line.
// Drops an armed context (HotPath::kit_calls_usual_way follows it).
inline void cpu_tailcall_disarm() {
  g_bridge->tailcall_context_valid = 0;
  g_hot_path.kit_calls_usual_way &= uint8_t(~kCallsTailArmed);
}
inline int cpu_take_tailcall_return_context(uint16_t* out_s, uint8_t* out_kind) {
  if (!out_s) return recomp_take_tailcall_slow(out_s, out_kind) ? 1 : 0;
  if (!g_bridge->tailcall_context_valid) return 0;
  *out_s = g_bridge->tailcall_entry_s;
  if (out_kind) *out_kind = g_bridge->tailcall_hrv;
  cpu_tailcall_disarm();
  // While unrecorded frames are on top, the recorded top frame belongs to an
  // older routine and is left alone.
  const int32_t top = g_hot_path.recomp_stack_overflow ? 0 : g_recomp_stack_top;
  if (top > 0) g_cpu_entry_tailcall[top - 1] = 1;
  return 1;
}
inline void cpu_tailcall_inherit_return_context(uint16_t entry_s, uint8_t kind) {
  g_bridge->tailcall_entry_s = entry_s;
  g_bridge->tailcall_hrv = kind;
  g_bridge->tailcall_context_valid = 1;
  g_hot_path.kit_calls_usual_way |= kCallsTailArmed;
}

struct CpuTailcallContext {
  uint8_t valid;
  uint16_t entry_s;
  uint8_t kind;
};
void cpu_tailcall_context_save(CpuTailcallContext* record);
void cpu_tailcall_context_restore(const CpuTailcallContext* record);

void cpu_interrupt_context_enter();
void cpu_interrupt_context_leave();
bool cpu_interrupt_context_active();

// ---------------------------------------------------------------- [SECTION] skip resolution and abandoned sites

// Skip count for a return whose pulls start at ret_s and so pop the return
// address of an older routine; -1 when no frame matches.
int cpu_resolve_ancestor_skip(uint16_t ret_s);
// Its common case in line: the frame below the top one matches (a routine
// that drops its return address and returns from its caller) and no trap
// watches (its switches read and naming no routine); 0 where
// cpu_resolve_ancestor_skip must answer.
RT_ALWAYS_INLINE inline int cpu_resolve_ancestor_skip_quick(uint16_t ret_s) {
  const int32_t top = g_recomp_stack_top;
  const runtime_kit::TrapAncestor& trap = g_kit.infra.trap;
  if (!trap.read || trap.count != 0 || top < 2 || top > kRecompStackMax) return 0;
  const RecompFrameFacts& below = g_recomp_shadow.facts[top - 2];
  return below.entry_s_valid && below.entry_s == ret_s ? 1 + int(g_hot_path.recomp_stack_overflow) : 0;
}
// The same, matching entry S + frame size against the S after a return.
int cpu_resolve_post_return_skip(uint16_t s_after);

// Gives up a call or jump that can run nowhere: S as if it had returned, the
// site recorded. Returns 0.
RoutineResult cpu_unresolved_abandon_balanced(CpuState* state, uint32_t site, uint16_t entry_s, uint8_t hrv);

// ---------------------------------------------------------------- [SECTION] diagnostics

void RecompStackDump();
void recomp_dump_frame_array(FILE* stream, uint16_t ret_s);
void CpuUnresolvedAbandonDumpJson(FILE* stream);
void RecompStackBalDumpStderr();
void RecompStackBalDumpJson(FILE* stream);
int recomp_snap_lookup();

// Totals of the abandoned-site table (diagnostics and tests).
struct CpuUnresolvedAbandonStats {
  uint64_t total_hits;
  int32_t distinct_sites;
  uint64_t overflowed_hits;
};
CpuUnresolvedAbandonStats cpu_unresolved_abandon_stats();
// Hits recorded for a site, 0 when it is not recorded.
uint64_t cpu_unresolved_abandon_hits(uint32_t site);
void cpu_unresolved_abandon_reset();
