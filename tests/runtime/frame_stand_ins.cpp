// Stand-ins for what the runtime's libraries leave to the native program and
// the bridge's run core: an empty dispatch table (every address runs in the
// interpreter) and interpreter fallbacks that return at once. The frame API
// and snapshot tests and benchmarks run guest code in the interpreter only.
#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"

const DispatchEntry g_dispatch_table[1] = {{0xFFFFFFFF, {nullptr, nullptr, nullptr, nullptr}, 0}};
const uint32_t g_dispatch_table_count = 0;
const RamRoutineGuard g_ram_routine_guards[1] = {{0xFFFFFFFF, 0, 0}};
const uint32_t g_ram_routine_guard_count = 0;

RoutineResult interp_tier_dispatch(CpuState*, uint32_t) { return 0; }
RoutineResult interp_tier_run_call_frame(CpuState*, uint32_t, uint32_t, uint8_t, uint32_t*) { return 0; }
RoutineResult interp_tier_run_call(CpuState*, uint32_t, uint32_t) { return 0; }
RoutineResult interp_tier_dispatch_tail(CpuState*, uint32_t, uint32_t, uint16_t, uint8_t) { return 0; }
RoutineResult interp_tier_dispatch_balanced(CpuState*, uint32_t, uint32_t, uint16_t, uint8_t, int) { return 0; }
RoutineResult interp_tier_dispatch_rewritten_return(CpuState*, uint32_t, uint32_t) { return 0; }
RoutineResult interp_tier_dispatch_popped_return(CpuState*, uint32_t, uint32_t, uint16_t) { return 0; }

