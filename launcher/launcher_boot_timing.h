// Start-up timing marks, printed on standard error when PSX_LAUNCHER_BOOT_TIMING
// (or, when that is unset or empty, LNG_BOOT_TIMING) is set and does not
// begin with "0".
#pragma once

void launcher_boot_timing_mark(const char* label);
