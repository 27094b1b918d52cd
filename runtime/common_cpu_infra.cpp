// The slow paths of the shadow call stack, the tail-call and interrupt
// context, skip resolution, abandoned sites and the stack dumps.
//
// Index:
//   [SECTION] shadow stack slow paths
//   [SECTION] tail-call and interrupt context
//   [SECTION] skip resolution
//   [SECTION] abandoned sites
//   [SECTION] dumps
#include "runtime/common_cpu_infra.h"

#include <cstdlib>
#include <cstring>

#include "runtime/runtime_switches.h"

using namespace runtime_kit;

// The refresh charge's state (the charge itself lives with the frame API).
uint64_t g_refresh_charged_upto;

namespace {
const char* env_value(RuntimeSwitch which) {
  const char* v = runtime_switch(which);
  return v && *v ? v : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- [SECTION] shadow stack slow paths

void recomp_stack_push_slow(const char* name, uint8_t entry_s_valid) {
  const int32_t top = g_recomp_stack_top;
  if (top >= kRecompStackMax) {
    if (env_value(RuntimeSwitch::kStackCapAbort)) {
      std::fprintf(stderr, "\n[recomp-stack-cap] next=%s depth=%d\n", name ? name : "(null)", top);
      RecompStackDump();
      std::abort();
    }
    g_hot_path.recomp_stack_overflow++;  // counted so that its pop does not take a recorded frame
    recomp_stack_bounds_update();
    g_last_recomp_func = name;
    return;
  }
  recomp_stack_detail::push_frame(name, entry_s_valid, g_cpu.S, g_cpu.host_return_valid);
  // The write log: its switches are read on first use, then pushes only ask
  // it while it is configured.
  g_bridge->wlog_push_watch = wlog_scope_available() ? 1 : 0;
  if (g_bridge->wlog_push_watch && recomp_wlog_name_matches(name)) {
    wlog_scope_enter(name);
    g_bridge->wlog_scope_depth = top + 1;
  }
  recomp_stack_bounds_update();
}

void recomp_stack_pop_slow() {
  if (g_hot_path.recomp_stack_overflow) {  // an unrecorded frame returns
    g_hot_path.recomp_stack_overflow--;
    recomp_stack_bounds_update();
    g_last_recomp_func = g_recomp_stack[g_recomp_stack_top - 1];
    return;
  }
  int32_t top = g_recomp_stack_top;
  if (top <= 0) {
    g_last_recomp_func = "(none)";
    return;
  }
  if (g_bridge->wlog_scope_depth == top) {
    wlog_scope_exit();
    g_bridge->wlog_scope_depth = 0;
    g_bridge->wlog_push_watch = wlog_scope_available() ? 1 : 0;
    recomp_stack_bounds_update();
  }
  g_recomp_stack_top = --top;
  g_last_recomp_func = top > 0 ? g_recomp_stack[top - 1] : "(none)";
}

void recomp_protocol_frame_start() {
  g_recomp_stack_top = 0;
  g_hot_path.recomp_stack_overflow = 0;
  cpu_tailcall_disarm();
  g_bridge->interrupt_context_depth = 0;
  if (g_bridge->wlog_scope_depth) {
    wlog_scope_exit();
    g_bridge->wlog_scope_depth = 0;
  }
  recomp_stack_bounds_update();
}

// ---------------------------------------------------------------- [SECTION] tail-call and interrupt context

bool recomp_take_tailcall_slow(uint16_t* out_s, uint8_t* out_kind) {
  if (out_s) return cpu_take_tailcall_return_context(out_s, out_kind) != 0;
  // While unrecorded frames are on top, the recorded top frame belongs to an
  // older routine and is left alone.
  const int32_t top = g_hot_path.recomp_stack_overflow ? 0 : g_recomp_stack_top;
  if (top > 0) g_cpu_entry_s_valid[top - 1] = 0;
  if (!g_bridge->tailcall_context_valid) return false;
  if (out_kind) *out_kind = g_bridge->tailcall_hrv;
  cpu_tailcall_disarm();
  return true;
}

void cpu_tailcall_context_save(CpuTailcallContext* record) {
  if (record)
    *record = CpuTailcallContext{g_bridge->tailcall_context_valid, g_bridge->tailcall_entry_s, g_bridge->tailcall_hrv};
}

void cpu_tailcall_context_restore(const CpuTailcallContext* record) {
  if (!record) return;
  g_bridge->tailcall_context_valid = record->valid;
  g_hot_path.kit_calls_usual_way =
      uint8_t((g_hot_path.kit_calls_usual_way & ~kCallsTailArmed) | (record->valid ? kCallsTailArmed : 0));
  g_bridge->tailcall_entry_s = record->entry_s;
  g_bridge->tailcall_hrv = record->kind;
}

void cpu_interrupt_context_enter() { g_bridge->interrupt_context_depth++; }
void cpu_interrupt_context_leave() {
  if (g_bridge->interrupt_context_depth) g_bridge->interrupt_context_depth--;
}
bool cpu_interrupt_context_active() { return g_bridge->interrupt_context_depth > 0; }

// ---------------------------------------------------------------- [SECTION] skip resolution

namespace {

// This file's part of the kit's record (kit_state.h).
constexpr CpuInfraState& s_infra = g_kit.infra;

void trap_read() {
  s_infra.trap.read = true;
  const char* list = env_value(RuntimeSwitch::kTrapAncestor);
  if (!list) return;
  const char* p = list;
  while (*p && s_infra.trap.count < 16) {
    const char* comma = std::strchr(p, ',');
    size_t n = comma ? size_t(comma - p) : std::strlen(p);
    if (n > 63) n = 63;
    if (n) {
      std::memcpy(s_infra.trap.parts[s_infra.trap.count], p, n);
      s_infra.trap.parts[s_infra.trap.count][n] = 0;
      s_infra.trap.count++;
    }
    if (!comma) break;
    p = comma + 1;
  }
  if (const char* frames = env_value(RuntimeSwitch::kTrapAncestorFrames))
    s_infra.trap.ranged = std::sscanf(frames, "%ld-%ld", &s_infra.trap.lo, &s_infra.trap.hi) == 2;
}

void trap_check(uint16_t ret_s, int skip) {
  if (!s_infra.trap.read) trap_read();
  if (!s_infra.trap.count) return;
  const long f = long(snes_frame_counter);
  if (s_infra.trap.ranged && (f < s_infra.trap.lo || f > s_infra.trap.hi)) return;
  bool hit = false;
  for (int i = 0; i < g_recomp_stack_top && !hit; i++)
    for (int k = 0; k < s_infra.trap.count && !hit; k++)
      hit = g_recomp_stack[i] && std::strstr(g_recomp_stack[i], s_infra.trap.parts[k]);
  if (!hit) return;
  std::fprintf(stderr, "[trap-anc] f%d ret_s=$%04X top=%d -> skip=%d\n", int(snes_frame_counter), ret_s,
               g_recomp_stack_top, skip);
  recomp_dump_frame_array(stderr, ret_s);
}

// The newest frame below the caller's whose entry S (plus its frame size, for
// the post-return form) matches; then one return level for every native
// frame from two above it to the top that was entered by a call.
int resolve(uint16_t s, bool add_frame_size) {
  const int32_t top = g_recomp_stack_top;
  if (top < 2 || top > kRecompStackMax) return -1;
  for (int32_t i = top - 2; i >= 0; i--) {
    if (!g_cpu_entry_s_valid[i]) continue;
    const uint16_t key = add_frame_size ? uint16_t(g_cpu_entry_s[i] + g_cpu_entry_return_frame[i]) : g_cpu_entry_s[i];
    if (key != s) continue;
    int skip = 1 + int(g_hot_path.recomp_stack_overflow);  // unrecorded frames count as called
    for (int32_t j = i + 2; j < top; j++) skip += g_cpu_entry_tailcall[j] ? 0 : 1;
    return skip;
  }
  return -1;
}

}  // namespace

namespace {
[[gnu::noinline]] int resolve_ancestor_skip(uint16_t ret_s) {
  const int skip = resolve(ret_s, false);
  if (g_recomp_stack_top >= 2 && (s_infra.trap.count || !s_infra.trap.read)) trap_check(ret_s, skip);
  return skip;
}
}  // namespace

// The common case first, before anything is saved: the frame below the
// top one matches (a routine that drops its return address and returns
// from its caller), and no trap is set.
int cpu_resolve_ancestor_skip(uint16_t ret_s) {
  if (const int skip = cpu_resolve_ancestor_skip_quick(ret_s)) return skip;
  return resolve_ancestor_skip(ret_s);
}

int cpu_resolve_post_return_skip(uint16_t s_after) { return resolve(s_after, true); }

// ---------------------------------------------------------------- [SECTION] abandoned sites

namespace {
}  // namespace

RoutineResult cpu_unresolved_abandon_balanced(CpuState* state, uint32_t site, uint16_t entry_s, uint8_t hrv) {
  uint8_t frame_size = hrv;
  if (hrv == 1) {
    if (!s_infra.abandon_legacy_seen) {
      s_infra.abandon_legacy_seen = true;
      std::fprintf(stderr,
                   "[abandon_balanced] LEGACY hrv==1 seen at $%06X (S=$%04X entry_s=$%04X) — a host_return_valid "
                   "setter still writes boolean 1; frame size unknown, restoring entry baseline only\n",
                   site, state->S, entry_s);
    }
    frame_size = 0;
  }
  s_infra.abandon_total++;
  AbandonSite* rec = nullptr;
  for (int32_t i = 0; i < s_infra.abandon_count; i++)
    if (s_infra.abandon[i].site == site) rec = &s_infra.abandon[i];
  if (!rec) {
    if (s_infra.abandon_count >= kAbandonSites) {
      state->S = uint16_t(entry_s + frame_size);
      s_infra.abandon_overflowed++;
      return 0;
    }
    rec = &s_infra.abandon[s_infra.abandon_count++];
    *rec = AbandonSite{site, 0, int32_t(snes_frame_counter), 0, 0};
    std::fprintf(stderr,
                 "[unresolved-abandon] first hit site=$%06X frame=%d entry_s=$%04X hrv=%u (handler side effects "
                 "SKIPPED — authorize this dispatch)\n",
                 site, int(snes_frame_counter), entry_s, hrv);
  }
  rec->hits++;
  rec->last_frame = int32_t(snes_frame_counter);
  rec->last_hrv = hrv;
  state->S = uint16_t(entry_s + frame_size);
  return 0;
}

CpuUnresolvedAbandonStats cpu_unresolved_abandon_stats() {
  return CpuUnresolvedAbandonStats{s_infra.abandon_total, s_infra.abandon_count, s_infra.abandon_overflowed};
}

uint64_t cpu_unresolved_abandon_hits(uint32_t site) {
  for (int32_t i = 0; i < s_infra.abandon_count; i++)
    if (s_infra.abandon[i].site == site) return s_infra.abandon[i].hits;
  return 0;
}

void cpu_unresolved_abandon_reset() {
  s_infra.abandon_count = 0;
  s_infra.abandon_total = 0;
  s_infra.abandon_overflowed = 0;
}

// ---------------------------------------------------------------- [SECTION] dumps

void RecompStackDump() {
  std::fprintf(stderr, "Recomp call stack (%d deep):\n", g_recomp_stack_top);
  for (int32_t i = 0; i < g_recomp_stack_top; i++)
    std::fprintf(stderr, "  [%d] %s\n", i, g_recomp_stack[g_recomp_stack_top - 1 - i]);
}

void recomp_dump_frame_array(FILE* stream, uint16_t ret_s) {
  if (!stream) stream = stderr;
  for (int32_t i = g_recomp_stack_top - 1; i >= 0; i--) {
    const char* name = g_recomp_stack[i];
    std::fprintf(stream, "    [%2d] entry_s=$%04X hrv=%u %s%s%s%s\n", i, g_cpu_entry_s[i],
                 unsigned(g_cpu_entry_return_frame[i]), name ? name : "?", g_cpu_entry_tailcall[i] ? " (tail)" : "",
                 i == g_recomp_stack_top - 1 ? "   <- innermost" : "",
                 ret_s && g_cpu_entry_s[i] == ret_s ? "   <== MATCH" : "");
  }
}

void CpuUnresolvedAbandonDumpJson(FILE* stream) {
  std::fprintf(stream,
               "  \"unresolved_abandons\": {\n    \"total_hits\": %llu,\n    \"distinct_sites\": %d,\n    "
               "\"overflowed_hits\": %llu,\n    \"sites\": [",
               static_cast<unsigned long long>(s_infra.abandon_total), s_infra.abandon_count,
               static_cast<unsigned long long>(s_infra.abandon_overflowed));
  for (int32_t i = 0; i < s_infra.abandon_count; i++) {
    const AbandonSite& a = s_infra.abandon[i];
    std::fprintf(stream,
                 "%s\n      {\"site\": \"0x%06X\", \"hits\": %llu, \"first_frame\": %d, \"last_frame\": %d, "
                 "\"last_hrv\": %u}",
                 i ? "," : "", a.site, static_cast<unsigned long long>(a.hits), a.first_frame, a.last_frame,
                 unsigned(a.last_hrv));
  }
  std::fprintf(stream, "\n    ]\n  },\n");
}

void RecompStackBalDumpStderr() { std::fprintf(stderr, "=== stack-balance auditor: disabled ===\n"); }

void RecompStackBalDumpJson(FILE* stream) {
  std::fprintf(stream, "  \"stack_balance\": [],\n");
  std::fprintf(stream, "  \"stack_balance_disabled\": true,\n");
}

int recomp_snap_lookup() { return 0; }
