// The interpreter bridge's exclusion lists, pre-opcode hooks and diagnostic
// records: the control-transfer (edge) ring, the ring of recent interpreted
// steps, their dumps, and the run core's trace switches.
//
// Index:
//   [SECTION] exclusion lists
//   [SECTION] pre-opcode hooks
//   [SECTION] edge ring and recent steps
//   [SECTION] dumps
//   [SECTION] trace switches
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/bridge_state.h"
#include "runtime/interp816.h"
#include "runtime/interp_bridge.h"
#include "runtime/opcode_table.h"
#include "runtime/runtime_switches.h"

using namespace runtime_bridge;

// ---------------------------------------------------------------- [SECTION] exclusion lists

namespace {

// Clears bit 23, the top bit of the bank, so that an address and its mirror $80 banks higher
// compare equal: $808000 and $008000 both give $008000.
constexpr uint32_t kLow23 = 0x7FFFFF;

// This file's part of the bridge library's record (bridge_state.h).
constexpr TraceState& s_state = g_interp_bridge.trace;
// The exclusion lists by their own names: the list a program hands in and
// the file list, each with its count.
constexpr auto& s_lle_bounce_exclusions = s_state.excl.lle_bounce_exclusions;
// These names are references into the shared record, so assigning through them changes the record
// itself.
constexpr int& s_lle_bounce_exclusion_count = s_state.excl.lle_bounce_exclusion_count;
constexpr uint32_t*& s_interp_file_targets = s_state.excl.interp_file_targets;
constexpr size_t& s_interp_file_count = s_state.excl.interp_file_count;

// VELKOR_LLE_INTERP_TARGET_FILE: one hexadecimal address per line; lines
// without digits are skipped. Loaded once per process, even when it fails;
// nothing is printed.
void load_file_targets() {
  // interp_bridge_exclusions_reset clears this flag along with the lists, which allows another
  // load.
  if (s_state.excl.file_loaded) return;
  s_state.excl.file_loaded = true;
  const char* path = runtime_switch(RuntimeSwitch::kLleInterpTargetFile);
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "r");
  if (!f) return;
  size_t capacity = 256, count = 0;
  uint32_t* targets = static_cast<uint32_t*>(std::malloc(capacity * sizeof(uint32_t)));
  char line[64];
  // The test of `targets` covers a failed first allocation: nothing is read, and the file is still
  // closed below.
  while (targets && std::fgets(line, sizeof line, f)) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(line, &end, 16);
    // strtoul leaves `end` at the start when it finds no digits. Text after the number is ignored,
    // so "80C1F3 ; note" gives $80C1F3.
    if (end == line) continue;
    if (count == capacity) {
      // The result goes to a second pointer because a failed realloc returns null and leaves the
      // old block valid; assigning it straight to `targets` would lose the addresses read so far.
      uint32_t* grown = static_cast<uint32_t*>(std::realloc(targets, capacity * 2 * sizeof(uint32_t)));
      if (!grown) break;  // keep what was read
      targets = grown;
      capacity *= 2;
    }
    targets[count++] = uint32_t(value) & 0xFFFFFF;
  }
  std::fclose(f);
  if (!targets || count == 0) {
    std::free(targets);
    return;
  }
  // in_file_list uses a binary search, which needs ascending order.
  std::sort(targets, targets + count);
  // The record owns the block from here on, until interp_bridge_exclusions_reset frees it.
  s_interp_file_targets = targets;
  s_interp_file_count = count;
  s_state.excl_epoch++;
}

// Runs on the first exclusion query, not at startup. It raises the epoch even if no switch is set
// or the file was already loaded through rtl_aot_node_denied.
void read_exclusion_switches() {
  s_state.excl.read = true;
  if (const char* v = runtime_switch(RuntimeSwitch::kLleInterpTarget); v && *v) {
    // A separate flag, because address 0 is a valid target and cannot stand for "none".
    s_state.excl.single_set = true;
    s_state.excl.single = uint32_t(std::strtoul(v, nullptr, 16)) & 0xFFFFFF;
  }
  load_file_targets();
  s_state.excl_epoch++;
}

bool in_file_list(uint32_t pc24) {
  return s_interp_file_count &&
         std::binary_search(s_interp_file_targets, s_interp_file_targets + s_interp_file_count, pc24);
}

}  // namespace

// The single target and the program's list compare without bit 23, while the file list compares
// all 24 bits. An entry of $808000 in the program's list therefore also excludes $008000, but the
// same address in the file excludes $808000 alone.
bool lle_bounce_target_excluded(uint32_t pc24) {
  if (__builtin_expect(!s_state.excl.read, 0)) read_exclusion_switches();
  pc24 &= 0xFFFFFF;
  if (s_state.excl.single_set && (s_state.excl.single & kLow23) == (pc24 & kLow23)) return true;
  for (int i = 0; i < s_lle_bounce_exclusion_count; i++)
    if ((s_lle_bounce_exclusions[i] & kLow23) == (pc24 & kLow23)) return true;
  return in_file_list(pc24);
}

// Consults the file list only. It loads the file itself, so it works before any call of
// lle_bounce_target_excluded.
bool rtl_aot_node_denied(uint32_t pc24) {
  load_file_targets();
  return in_file_list(pc24 & 0xFFFFFF);
}

// Replaces the previous list instead of adding to it. A null list or a negative count empties it,
// and entries past kBounceExclusionMax are dropped. The addresses are copied, so the caller may
// release its array.
void interp_bridge_set_lle_bounce_exclusions(const uint32_t* list, int count) {
  if (!list || count < 0) count = 0;
  s_lle_bounce_exclusion_count = std::min(count, kBounceExclusionMax);
  for (int i = 0; i < s_lle_bounce_exclusion_count; i++)
    s_lle_bounce_exclusions[i] = list[i] & 0xFFFFFF;
  s_state.excl_epoch++;
}

void interp_bridge_exclusions_reset() {
  runtime_switches_mark_unread();
  // Has to come before the record is replaced, which would lose the only pointer to the block.
  std::free(s_interp_file_targets);
  s_state.excl = Exclusions{};
  // The epoch lies outside `excl`, so it goes on rising across resets and never returns to an
  // earlier value here.
  s_state.excl_epoch++;
}

// ---------------------------------------------------------------- [SECTION] pre-opcode hooks

bool interp_bridge_add_pre_opcode_hook(uint32_t pc, InterpPreOpcodeHook hook) {
  if (!hook) return false;
  pc &= kLow23;
  // Adding the same pair twice succeeds without a second entry, so the hook does not run twice. A
  // different hook at the same address gets its own entry, and the two run in the order they were
  // added.
  for (int i = 0; i < g_interp_trace->pre_opcode_hook_count; i++)
    if (s_state.pre_opcode_hooks[i].address == pc && s_state.pre_opcode_hooks[i].hook == hook) return true;
  if (g_interp_trace->pre_opcode_hook_count >= kPreOpcodeHookMax) return false;
  s_state.pre_opcode_hooks[g_interp_trace->pre_opcode_hook_count++] = PreOpcodeHook{pc, hook};
  return true;
}

// Unlike the add function, this replaces the first hook found at the address. A null hook empties
// the whole table, whatever `pc` is.
void interp_bridge_set_pre_opcode_hook(uint32_t pc, InterpPreOpcodeHook hook) {
  if (!hook) {
    g_interp_trace->pre_opcode_hook_count = 0;
    return;
  }
  pc &= kLow23;
  for (int i = 0; i < g_interp_trace->pre_opcode_hook_count; i++) {
    if (s_state.pre_opcode_hooks[i].address == pc) {
      s_state.pre_opcode_hooks[i].hook = hook;
      return;
    }
  }
  if (g_interp_trace->pre_opcode_hook_count >= kPreOpcodeHookMax) {
    // Reported once until interp_bridge_trace_reset; later hooks that do not fit are dropped
    // silently.
    if (!s_state.hooks_full_reported) {
      s_state.hooks_full_reported = true;
      std::fprintf(stderr, "[interp_bridge] pre-opcode hook table full (%d); pc=$%06X ignored\n",
                   g_interp_trace->pre_opcode_hook_count, pc);
    }
    return;
  }
  s_state.pre_opcode_hooks[g_interp_trace->pre_opcode_hook_count++] = PreOpcodeHook{pc, hook};
}

// Meant to be called from inside a hook. A request made at another time is lost, because the flag
// is cleared just before each hook runs.
void interp_bridge_pre_opcode_redirect(uint32_t pc24) {
  s_state.pre_opcode_redirect_pc24 = pc24 & 0xFFFFFF;
  s_state.pre_opcode_redirect_valid = true;
}

// Runs the hooks registered for this address in table order and returns true as soon as one asks
// for a redirect; the remaining ones are then skipped. Matching ignores bit 23, but the hook is
// given the full address.
bool interp_bridge_run_pre_opcode_hooks(Interp816State* state, CpuState* cpu, uint32_t pc24,
                                        uint32_t* out_redirect) {
  const uint32_t key = pc24 & kLow23;
  // The count is read each time round: a hook may change the table.
  for (int i = 0; i < g_interp_trace->pre_opcode_hook_count; i++) {
    if (s_state.pre_opcode_hooks[i].address != key) continue;
    // The hook works on CpuState, so the interpreter's registers are copied there first and copied
    // back afterwards. The copy back precedes the redirect test, so register changes survive a
    // redirect as well.
    sync_interp_to_cpu(state, cpu);
    s_state.pre_opcode_redirect_valid = false;
    s_state.pre_opcode_hooks[i].hook(cpu, pc24);
    sync_cpu_to_interp(cpu, state);
    if (s_state.pre_opcode_redirect_valid) {
      s_state.pre_opcode_redirect_valid = false;
      if (out_redirect) *out_redirect = s_state.pre_opcode_redirect_pc24;
      return true;
    }
  }
  return false;
}

int interp816_opcode_hook() { return 0; }

// ---------------------------------------------------------------- [SECTION] edge ring and recent steps

InterpTraceRecord g_interp_trace_state;

namespace {
const char* const kEdgeKindNames[9] = {"?",      "branch",   "jump",     "call", "return",
                                       "vector", "external", "aot_call", "entry"};
}  // namespace

// Records a control transfer and returns its running index. If the same from, to and kind occur
// among the last kInterpEdgeMergeWindow edges, that edge's count and last frame are updated
// instead, which keeps a tight loop from flushing the ring. For A, B, A the third call finds A at
// k = 2, raises its count to 2 and returns 0.
uint64_t interp_edge_note(uint32_t from, uint32_t to, uint8_t kind, uint8_t opcode, uint16_t s) {
  to &= 0xFFFFFF;
  const uint64_t n = g_interp_trace->interp_edges_n;
  // Limited to the edges that exist, since n - k would underflow early on.
  const uint64_t window = n < kInterpEdgeMergeWindow ? n : kInterpEdgeMergeWindow;
  for (uint64_t k = 1; k <= window; k++) {
    InterpEdge& e = g_interp_trace->interp_edges[(n - k) % kInterpEdgeCapacity];
    if (e.to == to && e.from == from && e.kind == kind) {
      // A merged edge keeps its place, opcode and stack pointer from the first occurrence, so ring
      // order is the order of first sight.
      e.last_frame = snes_frame_counter;
      e.count++;
      return n - k;
    }
  }
  g_interp_trace->interp_edges[n % kInterpEdgeCapacity] =
      InterpEdge{from, to, snes_frame_counter, snes_frame_counter, 1, s, kind, opcode};
  g_interp_trace->interp_edges_n = n + 1;
  return n;
}

uint64_t interp_bridge_edge_total() { return g_interp_trace->interp_edges_n; }
uint32_t interp_bridge_edge_capacity() { return kInterpEdgeCapacity; }

// Takes the running index that interp_edge_note returns and fails once that edge has been
// overwritten.
bool interp_bridge_edge_get(uint64_t index, InterpEdge* out) {
  if (!out || index >= g_interp_trace->interp_edges_n || g_interp_trace->interp_edges_n - index > kInterpEdgeCapacity)
    return false;
  *out = g_interp_trace->interp_edges[index % kInterpEdgeCapacity];
  return true;
}

const char* interp_bridge_edge_kind_name(int kind) { return kind >= 1 && kind <= 8 ? kEdgeKindNames[kind] : "?"; }

// Sorts 65816 opcodes by how they change the program counter: 0x80 (BRA) is a branch, 0x22 (JSL) a
// call, 0x6B (RTL) a return and 0x00 (BRK) a vector.
uint8_t interp_edge_kind_for_opcode(uint8_t opcode) {
  switch (opcode) {
    case 0x10: case 0x30: case 0x50: case 0x70: case 0x80:
    case 0x82: case 0x90: case 0xB0: case 0xD0: case 0xF0: return kEdgeBranch;
    case 0x4C: case 0x5C: case 0x6C: case 0x7C: case 0xDC: return kEdgeJump;
    case 0x20: case 0x22: case 0xFC: return kEdgeCall;
    case 0x40: case 0x60: case 0x6B: return kEdgeReturn;
    case 0x00: case 0x02: return kEdgeVector;
    // The opcode at the source does not explain the transfer, as with NOP (0xEA).
    default: return kEdgeExternal;
  }
}


// ---------------------------------------------------------------- [SECTION] dumps

namespace {
// The number of newest records to print: all kept, or n when 0 < n <= kept.
uint64_t dump_count(uint64_t total, uint64_t capacity, int n) {
  // With 500 records in a ring of 256, n = 10 gives 10, while n = 0 or n = 300 gives 256.
  uint64_t count = total < capacity ? total : capacity;
  if (n > 0 && count >= uint64_t(n)) count = uint64_t(n);
  return count;
}
}  // namespace

void interp_bridge_dump_recent_steps(int n, FILE* stream) {
  if (!stream) stream = stderr;
  const uint64_t total = g_interp_trace->itrace_recent_n;
  const uint64_t count = dump_count(total, kInterpRecentCapacity, n);
  std::fprintf(stream, "[interp_recent] last %d interp steps (of %llu total):\n", int(count),
               static_cast<unsigned long long>(total));
  // Prints oldest first. The loop runs over running indexes, and the modulo turns each into its
  // slot.
  for (uint64_t i = total - count; i < total; i++) {
    const InterpRecentStep& r = g_interp_trace->itrace_recent[i % kInterpRecentCapacity];
    std::fprintf(stream, "  f%-6d $%06X op=%02X sp=%04X\n", int(r.frame), r.address, r.opcode, r.s);
  }
}

void interp_bridge_dump_recent_edges(int n, FILE* stream) {
  if (!stream) stream = stderr;
  const uint64_t total = g_interp_trace->interp_edges_n;
  const uint64_t count = dump_count(total, kInterpEdgeCapacity, n);
  std::fprintf(stream, "[interp_edges] last %d control transfers (of %llu recorded):\n", int(count),
               static_cast<unsigned long long>(total));
  for (uint64_t i = total - count; i < total; i++) {
    const InterpEdge& e = g_interp_trace->interp_edges[i % kInterpEdgeCapacity];
    std::fprintf(stream, "  f%-6d..%-6d %-8s $%06X -> $%06X op=%02X sp=%04X x%u\n", int(e.first_frame),
                 int(e.last_frame), interp_bridge_edge_kind_name(e.kind), e.from, e.to, e.opcode, e.s, e.count);
  }
}

void interp_bridge_dump_resume_ring(int n, FILE* stream) {
  if (!stream) stream = stderr;
  const uint64_t total = interp_bridge_resume_total();
  const uint64_t count = dump_count(total, interp_bridge_resume_capacity(), n);
  std::fprintf(stream, "[interp_resume] last %d resume-PC writes (of %llu total):\n", int(count),
               static_cast<unsigned long long>(total));
  for (uint64_t i = total - count; i < total; i++) {
    ResumeRingEntry r;
    if (!interp_bridge_resume_get(i, &r)) continue;
    std::fprintf(stream, "  f%-6d %-15s %-14s $%06X -> $%06X sp=%04X depth=%d sched=%d\n", int(r.frame),
                 interp_bridge_resume_site_name(r.site), interp_bridge_resume_kind_name(r.kind), r.previous, r.next,
                 r.s, int(r.bridge_depth), int(r.sched_depth));
  }
}

void interp_bridge_dump_recent(int n, FILE* stream) {
  interp_bridge_dump_recent_steps(n, stream);
  // Edges get a quarter of the step count. Values under 4 pass unchanged because 3 / 4 would be 0,
  // which dump_count takes as "all".
  interp_bridge_dump_recent_edges(n < 4 ? n : n / 4, stream);
  interp_bridge_dump_resume_ring(64, stream);
}

// `trace_ring` must have 256 slots filled at step % 256, with `steps` the number executed. Either
// pointer may be null, and its part is then left empty.
void itrace_dump(uint32_t entry, const InterpTracePair* path, int path_count, const InterpTracePair* trace_ring,
                 long steps) {
  std::fprintf(stderr, "[interp_trace] BAIL entry=$%06X total_steps=%ld\n", entry, steps);
  std::fprintf(stderr, "[interp_trace] entry path:\n");
  for (int i = 0; path && i < path_count; i++)
    std::fprintf(stderr, "    [%d] $%06X op=$%02X\n", i, path[i].address, path[i].opcode);
  // At most the newest 48 steps are shown. For 300 steps that is 252 to 299, read from slots 252
  // to 255 and then 0 to 43.
  const long shown = !trace_ring || steps <= 0 ? 0 : steps < 48 ? steps : 48;
  std::fprintf(stderr, "[interp_trace] last %ld steps (the spin):\n", shown);
  for (long step = steps - shown; step < steps; step++) {
    const InterpTracePair& p = trace_ring[step % 256];
    std::fprintf(stderr, "    $%06X op=$%02X\n", p.address, p.opcode);
  }
}

namespace {
// The write log's halt path prints the recent trace before it exits.
struct ItraceInstallDumpHook {
  // Runs during static initialisation, so g_bridge must already point to its record by then.
  ItraceInstallDumpHook() { g_bridge->interp_recent_dump_hook = interp_bridge_dump_recent; }
} itrace_install_dump_hook;
}  // namespace

// ---------------------------------------------------------------- [SECTION] trace switches

namespace {

// A switch set to an empty string counts as present.
bool present(RuntimeSwitch which) { return runtime_switch(which) != nullptr; }

// Both hexadecimal ends are required. With only the first given, `lo` is written but the result is
// false, so the bounds mean something only when the flag is true.
bool parse_range(RuntimeSwitch which, unsigned long* lo, unsigned long* hi) {
  const char* v = runtime_switch(which);
  return v && std::sscanf(v, "%lx-%lx", lo, hi) == 2;
}

void read_trace_switches() {
  s_state.trace_read = true;
  // Built in a local and stored whole, so a switch that is no longer set falls back to its
  // default.
  InterpTraceSwitches t{};
  t.trace = present(RuntimeSwitch::kInterpTrace);
  t.dtrace = present(RuntimeSwitch::kInterpDtrace);
  t.pctrace = -1;
  if (const char* v = runtime_switch(RuntimeSwitch::kInterpPctrace)) {
    const long n = std::strtol(v, nullptr, 10);
    // A negative number leaves tracing off at -1. Text without digits parses as 0, which
    // interp_pctrace_due takes as the first step only.
    if (n >= 0) t.pctrace = n;
  }
  t.ibrwatch = parse_range(RuntimeSwitch::kIbrwatch, &t.ibrwatch_lo, &t.ibrwatch_hi);
  t.ibrwatch_frame = -1;
  if (const char* v = runtime_switch(RuntimeSwitch::kIbrwatchFrame)) t.ibrwatch_frame = std::strtol(v, nullptr, 0);
  t.handoff_diag = present(RuntimeSwitch::kHandoffDiag);
  t.xce_trace = present(RuntimeSwitch::kXceTrace);
  t.c2watch = present(RuntimeSwitch::kC2watch);
  t.cyc_watch = parse_range(RuntimeSwitch::kCycWatch, &t.cyc_watch_lo, &t.cyc_watch_hi);
  t.trap_badpb = present(RuntimeSwitch::kTrapBadpb);
  t.yield_diag = present(RuntimeSwitch::kYieldDiag);
  t.recent = present(RuntimeSwitch::kInterpRecent);
  s_state.trace = t;
  // Sums up the switches in one flag for a quick test; it must be recomputed whenever `trace`
  // changes.
  s_state.trace_quiet = !interp_trace_diag_any(t);
}

}  // namespace

// The reference points into the shared record, so its contents change when the switches are read
// again after a reset.
const InterpTraceSwitches& interp_trace_switches() {
  if (__builtin_expect(!s_state.trace_read, 0)) read_trace_switches();
  return s_state.trace;
}

// With an interval of 100, steps 0, 100 and 200 are due; a negative interval means never.
bool interp_pctrace_due(long step) {
  const long every = interp_trace_switches().pctrace;
  if (every < 0) return false;
  return every == 0 ? step == 0 : step % every == 0;  // 0 has no other multiples
}

// Looked up on every call and not kept in the trace record, so interp_trace_switches has no part
// in it.
bool interp_yield_stack_diag() { return present(RuntimeSwitch::kYieldStackDiag); }
bool interp_wlog_state() { return present(RuntimeSwitch::kWlogState); }

// Returns rings, hooks and switches to their starting state. The hooks are forgotten too and have
// to be registered again.
void interp_bridge_trace_reset() {
  std::memset(g_interp_trace->interp_edges, 0, sizeof g_interp_trace->interp_edges);
  g_interp_trace->interp_edges_n = 0;
  std::memset(g_interp_trace->itrace_recent, 0, sizeof g_interp_trace->itrace_recent);
  g_interp_trace->itrace_recent_n = 0;
  g_interp_trace->pre_opcode_hook_count = 0;
  s_state.pre_opcode_redirect_valid = false;
  s_state.hooks_full_reported = false;
  s_state.trace_read = false;
  // Not quiet until the switches have been read again, so no diagnostic is ruled out early.
  s_state.trace_quiet = 0;
  runtime_switches_mark_unread();
}
