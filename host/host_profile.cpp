// The host's stage profile and timing log (host/host_profile.h).
#include "host/host_profile.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/host_services.h"
#include "base/util.h"
#include "host/host_clock.h"
#include "host/host_switches.h"

namespace {

// Indexed by HostStage, so the order must follow that enum. The column titles in HostProfileFinish
// rely on the same order.
const char* const kStageNames[kStageCount] = {"guest",         "raster-capture", "surface-acquire",
                                              "compose",       "upload-present", "state-trace",
                                              "game-hook",     "event-pump",     "deadline-wait"};
// Reserved in full at start-up, so adding a row never reallocates during play. Presentations past
// this count are not logged.
constexpr size_t kMaxRows = 36000;

struct Stage {
  double total, longest;
  uint32_t count, longest_frame;
};

struct Row {
  uint32_t frame;
  double seconds, periods;
  double stage[kStageCount];
};

// `enabled` means a profile was asked for; `active` means its start frame has been reached. Times
// are collected only while active.
struct Profile {
  bool enabled, active;
  uint32_t start_frame = 1, frame, last_frame;
  double started;
  Stage stages[kStageCount];
  const char* timing_path;
  std::vector<Row> rows;
  // Stage totals as they stood at the previous row, which turns running totals into per-row times.
  double at_last_row[kStageCount];
};
Profile g_timings;

}  // namespace

void HostProfileStart(const HostSwitches& switches) {
  g_timings = Profile{};
  g_timings.timing_path = switches.frame_timing;
  // Asking for a timing file turns the profile on by itself, whatever the host_profile switch
  // says.
  if (g_timings.timing_path) {
    g_timings.enabled = true;
    g_timings.rows.reserve(kMaxRows);
  } else {
    g_timings.enabled = switches.host_profile;
  }
  if (switches.host_profile_start_frame > 0) g_timings.start_frame = switches.host_profile_start_frame;
}

void HostProfileIteration(uint32_t profile_frame) {
  g_timings.frame = profile_frame;
  // Start is checked with "at or after" and happens once, so a skipped frame number cannot keep
  // the profile from starting.
  if (g_timings.enabled && !g_timings.active && profile_frame >= g_timings.start_frame) {
    g_timings.active = true;
    g_timings.started = snes_host_now();
  }
}

bool HostProfileActive() { return g_timings.active; }

void HostProfileAdd(HostStage stage, double seconds) {
  if (!g_timings.active) return;
  if (stage == kStageGuest) g_timings.last_frame = g_timings.frame;  // the last frame that ran
  Stage& s = g_timings.stages[stage];
  s.total += seconds;
  s.count++;
  // Strictly greater, so of several equal maxima the first frame is reported.
  if (seconds > s.longest) {
    s.longest = seconds;
    s.longest_frame = g_timings.frame;
  }
}

void HostProfileRow(uint32_t presented_frame, double periods) {
  if (!g_timings.active || !g_timings.timing_path || g_timings.rows.size() >= kMaxRows) return;
  Row row{presented_frame, snes_host_now() - g_timings.started, periods, {}};
  for (int i = 0; i < kStageCount; i++) {
    // Time since the last row, not since the start: a total of 0.050 s after 0.034 s gives 0.016
    // s. Work between two presentations is therefore charged to the later one.
    row.stage[i] = g_timings.stages[i].total - g_timings.at_last_row[i];
    g_timings.at_last_row[i] = g_timings.stages[i].total;
  }
  g_timings.rows.push_back(row);
}

void HostProfileFinish() {
  if (!g_timings.enabled) return;
  if (g_timings.timing_path) {
    if (FILE* f = OpenFileForWriting(g_timings.timing_path, "w")) {
      fprintf(f,
              "frame,present_seconds,guest_periods,guest_ms,raster_ms,acquire_ms,compose_ms,present_ms,trace_ms,"
              "hook_ms,events_ms,wait_ms\n");
      for (const Row& r : g_timings.rows) {
        fprintf(f, "%u,%.9f,%.6f", r.frame, r.seconds, r.periods);
        for (double s : r.stage) fprintf(f, ",%.6f", s * 1000.0);
        fputc('\n', f);
      }
      fclose(f);
    } else {
      host_report_breadcrumb("could not write frame timing file: %s", g_timings.timing_path);
    }
  }
  // If the start frame was never reached, the timing file holds only its header and no summary is
  // reported.
  if (!g_timings.active) return;
  host_report_breadcrumb("video profile window: first=%u last=%u seconds=%.6f presentations=%u",
                         g_timings.start_frame, g_timings.last_frame, snes_host_now() - g_timings.started,
                         g_timings.stages[kStagePresent].count);
  for (int i = 0; i < kStageCount; i++) {
    const Stage& s = g_timings.stages[i];
    host_report_breadcrumb("video profile: stage=%s count=%u total_ms=%.3f mean_ms=%.3f max_ms=%.3f max_frame=%u",
                           kStageNames[i], s.count, s.total * 1000.0, s.count ? s.total * 1000.0 / s.count : 0.0,
                           s.longest * 1000.0, s.longest_frame);
  }
}

// The clock is read only while the profile is active. A timer begun earlier keeps a start of 0,
// and the destructor then drops it instead of adding the whole clock value to the stage.
HostStageTimer::HostStageTimer(HostStage stage) : stage_(stage), start_(g_timings.active ? snes_host_now() : 0.0) {}

HostStageTimer::~HostStageTimer() {
  if (g_timings.active && start_ > 0.0) HostProfileAdd(stage_, snes_host_now() - start_);
}
