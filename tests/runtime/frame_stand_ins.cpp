// Stand-ins for what the runtime's libraries leave to the native program and
// the bridge's run core: interpreter fallbacks that return at once (no
// program module is registered, so every address runs in the interpreter). The frame API
// and snapshot tests and benchmarks run guest code in the interpreter only.
#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"

RoutineResult interp_tier_dispatch(CpuState*, uint32_t) { return 0; }
RoutineResult interp_tier_run_call_frame(CpuState*, uint32_t, uint32_t, uint8_t, uint32_t*) { return 0; }
RoutineResult interp_tier_run_call(CpuState*, uint32_t, uint32_t) { return 0; }
RoutineResult interp_tier_dispatch_tail(CpuState*, uint32_t, uint32_t, uint16_t, uint8_t) { return 0; }
RoutineResult interp_tier_dispatch_balanced(CpuState*, uint32_t, uint32_t, uint16_t, uint8_t, int) { return 0; }
RoutineResult interp_tier_dispatch_rewritten_return(CpuState*, uint32_t, uint32_t) { return 0; }
RoutineResult interp_tier_dispatch_popped_return(CpuState*, uint32_t, uint32_t, uint16_t) { return 0; }

