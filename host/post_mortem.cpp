/*
 * Writes a JSON snapshot of the emulated machine and the host's diagnostics. A machine probe and
 * an optional game section are registered beforehand in one static record; the dump reads them
 * under a lock, formats everything into a memory stream and then puts the file in place. The
 * reason string decides whether the run counts as crashed, which adds a minidump at the start and
 * a preserved copy at the end.
 */
#include "host/post_mortem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/ppu_dma_trace.h"
#include "base/util.h"
#include "host/host_report.h"
#include "host/report_lock.h"

namespace {

constexpr const char* kReportFile = "last_run_report.json";

using GameSectionFn = void (*)(FILE*);

// What the post-mortem report is written from, in one record.
struct PostMortemState {
  // Held by value, but its pointers are followed only during a dump, so what they point to must
  // outlive the last one.
  PostMortemMachine machine{};
  GameSectionFn game_section_fn;
  ReportLock dump_mutex;
};
PostMortemState s_pm_state;
constexpr PostMortemState* s_pm = &s_pm_state;

// The flag last closes the enclosing wram object as well as the array, so only the final call
// passes true. A null wram prints zeros; otherwise offset + count must stay inside the work RAM.
void WriteBytes(FILE* f, const char* name, const uint8_t* wram, uint32_t offset, int count, bool last) {
  fprintf(f, "    \"%s\": [", name);
  for (int i = 0; i < count; i++) fprintf(f, "%s%u", i ? "," : "", wram ? wram[offset + uint32_t(i)] : 0u);
  fprintf(f, "]%s", last ? "\n  },\n" : ",\n");
}

}  // namespace

void recomp_post_mortem_set_machine(const PostMortemMachine& machine) { s_pm->machine = machine; }
void recomp_post_mortem_set_game_section(void (*writer)(FILE*)) { s_pm->game_section_fn = writer; }

void recomp_post_mortem_dump(const char* reason, void* context) {
  bool crashed = reason && (!strcmp(reason, "seh") || !strcmp(reason, "signal"));
  // A crash can strike while a dump is already running, so only a crash dump asks for re-entry.
  ReportLockGuard guard(s_pm->dump_mutex, /*reentrant_ok=*/crashed);
  if (crashed) host_report_write_minidump(context);
  // Formatted in memory and put in place whole (WriteFileAtomically), so a
  // full disk never leaves an empty or cut report behind.
  char* report = nullptr;
  size_t report_size = 0;
  FILE* f = open_memstream(&report, &report_size);
  if (!f) {
    fprintf(stderr, "[post_mortem] cannot write %s: %s\n", kReportFile, strerror(errno));
    return;
  }
  char text[1024];
  fprintf(f, "{\n");
  host_report_json_escape(reason ? reason : "unknown", text, 128);
  fprintf(f, "  \"reason\": \"%s\",\n", text);
  char stamp[32] = "?";
  time_t now = time(nullptr);
  tm utc;
  if (gmtime_r(&now, &utc)) strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &utc);
  fprintf(f, "  \"timestamp\": \"%s\",\n", stamp);
  host_report_dump_json(f);
  fprintf(f, "  \"seh\": null,\n");

  const PostMortemMachine& m = s_pm->machine;
  fprintf(f, "  \"status\": {\n    \"frame\": %d,\n    \"main_cycles\": %llu,\n    \"trace_write_idx\": %llu,\n"
             "    \"dbpb_write_idx\": %llu\n  },\n",
          m.frame_counter ? int(*m.frame_counter) : 0,
          static_cast<unsigned long long>(m.main_cycles ? *m.main_cycles : 0), 0ull, 0ull);

  PostMortemCpu cpu{};
  if (m.read_cpu) m.read_cpu(&cpu);
  fprintf(f,
          "  \"cpu\": {\n    \"A\": %u, \"X\": %u, \"Y\": %u, \"S\": %u, \"D\": %u,\n    \"DB\": %u, \"PB\": %u, "
          "\"P\": %u,\n    \"m_flag\": %u, \"x_flag\": %u, \"emulation\": %u\n  },\n",
          cpu.a, cpu.x, cpu.y, cpu.s, cpu.d, cpu.db, cpu.pb, cpu.p, cpu.m_flag, cpu.x_flag, cpu.emulation);

  fprintf(f, "  \"wram\": {\n");
  WriteBytes(f, "GameMode_0100", m.wram, 0x0100, 16, false);
  WriteBytes(f, "DP_0080", m.wram, 0x0080, 32, false);
  WriteBytes(f, "DP_low_0000", m.wram, 0x0000, 32, false);
  WriteBytes(f, "sprite_type_009E", m.wram, 0x009E, 12, false);
  WriteBytes(f, "sprite_status_14C8", m.wram, 0x14C8, 12, false);
  WriteBytes(f, "player_state_1925", m.wram, 0x1925, 32, false);
  // Bank 7F is the second 64 KB of work RAM, so 7F8000 lies at 0x10000 + 0x8000 = 0x18000.
  WriteBytes(f, "init_sig_7F8000", m.wram, 0x18000, 4, true);

  // Clamped to the 64 names the stack holds: a depth of 70 is reported as 64 and lists entries 63
  // down to 0.
  int top = m.stack_top ? *m.stack_top : 0;
  if (top < 0) top = 0;
  if (top > 64) top = 64;
  const char* last = m.last_func && *m.last_func ? *m.last_func : "(none)";
  host_report_json_escape(last, text, 256);
  fprintf(f, "  \"recomp_stack\": {\n    \"top\": %d,\n    \"last_func\": \"%s\",\n    \"frames\": [", top, text);
  for (int i = top - 1; i >= 0; i--) {
    const char* name = m.stack_names && m.stack_names[i] ? m.stack_names[i] : "?";
    host_report_json_escape(name, text, 256);
    fprintf(f, "%s\"%s\"", i == top - 1 ? "" : ",", text);
  }
  fprintf(f, "]\n  },\n");

  // Whatever a section writes has to end with a comma, since the fixed keys below follow directly.
  if (s_pm->game_section_fn) s_pm->game_section_fn(f);
  RecompStackBalDumpJson(f);
  CpuUnresolvedAbandonDumpJson(f);
  CpuDispatchLogDumpJson(f);
  ppudma_dump_json(f);
  if (const char* n = getenv("VELKOR_POSTMORTEM_TRACE_N")) (void)strtol(n, nullptr, 0);  // accepted, no effect
  fprintf(f, "  \"trace_recent\": {\"disabled\": true},\n");
  fprintf(f, "  \"dbpb_recent\": {\"disabled\": true},\n");
  fprintf(f, "  \"scoped_tripwire\": {\"disabled\": true},\n");
  fprintf(f, "  \"px_tripwire\": {\"disabled\": true},\n");
  fprintf(f, "  \"threads\": []\n}\n");
  // Closing the stream makes report and report_size final, so it must come before the write. The
  // buffer is then ours to free, written or not.
  const bool formatted = fclose(f) == 0;
  const bool written = formatted && WriteFileAtomically(kReportFile, report, report_size);
  const int error = errno;
  free(report);
  if (!written) {
    fprintf(stderr, "[post_mortem] cannot write %s: %s\n", kReportFile, strerror(error));
    return;
  }

  // Reached only after a successful write, so the copy is of this report and not of an older file.
  if (crashed || host_report_has_fatal()) {
    if (const char* copy = host_report_preserve_crash_copy(kReportFile))
      fprintf(stderr, "[post_mortem] crash report preserved: %s\n", copy);
  }
}
