// Start-up timing marks, printed on standard error when PSX_LAUNCHER_BOOT_TIMING
// (or, when that is unset or empty, LNG_BOOT_TIMING) is set and does not
// begin with "0". The switch is decided at the first mark; each line gives
// the milliseconds since the previous mark and since the first:
//   "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n"
#pragma once

void launcher_boot_timing_mark(const char* label);
// Forgets the switch and the clock, so that a test process can decide again.
void launcher_boot_timing_reset(void);
