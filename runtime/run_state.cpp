// The run library's process-wide record (run_state.h).
#include "runtime/run_state.h"

constinit RunRecord g_run{};
