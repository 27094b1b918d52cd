// The register record's reset and the definitions of the runtime's
// process-wide state (declared and described in cpu_state.h).
#include "runtime/cpu_state.h"

#include "runtime/common_cpu_infra.h"
#include "runtime/program_module.h"

void cpu_state_init(CpuState* state, uint8_t* ram) {
  *state = CpuState{};
  state->ram = ram;
  state->S = 0x01FF;
  state->P = 0x34;
  cpu_p_to_mirrors(state);
  state->e = 1;
  kit_next_event_reset();  // the clock went back to 0
}

// Machine and bus.
CpuState g_cpu;
alignas(64) uint8_t g_ram[kWorkRamSize];
uint8_t* g_sram;
uint32_t g_sram_size;
uint8_t g_memsel;
uint64_t g_main_cpu_cycles_estimate;

// Shadow call stack (its frames are in g_kit).
int32_t g_recomp_stack_top;
const char* g_last_recomp_func = "(none)";

// The hot path's switches, counts and pointers, the bus bounds, the shadow
// call stack, the block headers' next event and refresh line credit and
// everything else the bridge and the scheduler keep.
constinit KitState g_kit{};
