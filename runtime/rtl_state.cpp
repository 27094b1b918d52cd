// Process-wide variables of the frame API and the APU port layer, in a unit
// of their own: the machine and the bridge read them, and a program (or a
// test) that stands in for the port layer's functions still finds them here
// without pulling those functions in as well.
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"

uint32_t snes_frame_counter;
uint8_t g_velkor_last_hdmaen;
uint32_t g_interp_apu_driving;
uint8_t g_extended_frame_timing;
