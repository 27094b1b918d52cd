// Process-wide variables of the frame API and the APU port layer, in a unit
// of their own: the bridge reads them, and a program (or a test) that stands
// in for the port layer's functions still finds them here without pulling
// those functions in as well. The frame counter, the HDMAEN copy and the
// interpreter's APU flag are the machine's (snes/snes.h). The rtl library's
// record (rtl_state.h) is defined here too.
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/rtl_state.h"

uint8_t g_extended_frame_timing;
constinit RtlRecord g_rtl{};
