// The built-in dispatch table of a program without native code: empty, so
// every guest address runs in the interpreter. The runtime kit leaves these
// four symbols to the native program; the ROM runner has none.
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"

const DispatchEntry g_dispatch_table[1] = {{0xFFFFFFFF, {nullptr, nullptr, nullptr, nullptr}, 0}};
const uint32_t g_dispatch_table_count = 0;
const RamRoutineGuard g_ram_routine_guards[1] = {{0xFFFFFFFF, 0, 0}};
const uint32_t g_ram_routine_guard_count = 0;

// The kit's dispatch calls the interpreter fallbacks (cyc_runtime_run), a
// library that comes before it in the link; a native program references
// them from its own code, this program from here.
extern RoutineResult (*const g_romrun_interp_fallback)(CpuState*, uint32_t, uint32_t);
RoutineResult (*const g_romrun_interp_fallback)(CpuState*, uint32_t, uint32_t) = interp_tier_run_call;
