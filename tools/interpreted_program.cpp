// A program without native code: it registers no program module, so the
// dispatch table is empty and every guest address runs in the interpreter.
#include "runtime/interp_bridge.h"

// The kit's dispatch calls the interpreter fallbacks (cyc_runtime_run), a
// library that comes before it in the link; a native program references
// them from its own code, this program from here.
extern RoutineResult (*const g_romrun_interp_fallback)(CpuState*, uint32_t, uint32_t);
RoutineResult (*const g_romrun_interp_fallback)(CpuState*, uint32_t, uint32_t) = interp_tier_run_call;
