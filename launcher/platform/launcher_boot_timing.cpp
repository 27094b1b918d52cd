// Start-up timing marks (platform/launcher_boot_timing.h).
#include "launcher/platform/launcher_boot_timing.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Measures elapsed time between marks from state that the first mark sets up. That mark reads the
// environment and starts the clock; later marks reuse the cached decision until a reset, so when
// timing is off they only test s_on.
int s_on = -1;  // undecided (negative), off (0), on (1)
timespec s_t0, s_prev;

const char* Switch() {
  const char* v = getenv("PSX_LAUNCHER_BOOT_TIMING");
  if (!v || !*v) v = getenv("LNG_BOOT_TIMING");
  return v;
}

// The nanosecond part may be negative and still sum correctly: 1.9 s to 2.1 s gives 1000 - 800 =
// 200 ms.
double Ms(const timespec& from, const timespec& to) {
  return double(to.tv_sec - from.tv_sec) * 1000.0 + double(to.tv_nsec - from.tv_nsec) / 1e6;
}

}  // namespace

void launcher_boot_timing_mark(const char* label) {
  if (s_on < 0) {
    const char* v = Switch();
    s_on = v && *v && *v != '0';
    if (s_on && clock_gettime(CLOCK_MONOTONIC, &s_t0) != 0) s_on = 0;
    s_prev = s_t0;
  }
  if (!s_on) return;
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return;
  const double since_prev = Ms(s_prev, now), total = Ms(s_t0, now);
  s_prev = now;
  fprintf(stderr, "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n", since_prev, total,
          label && *label ? label : "?");
  fflush(stderr);
}

void launcher_boot_timing_reset(void) { s_on = -1; }
