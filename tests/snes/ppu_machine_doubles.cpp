// The runtime pieces the machine core calls, for tests and benchmarks that
// run the real machine with the real PPU and DMA units but no runtime: the
// APU port layer answers plainly and the shared runtime state is local.
#include <cstdint>

#include "runtime/common_rtl.h"

uint8_t g_velkor_last_hdmaen = 0;
uint32_t g_interp_apu_driving = 0;
uint32_t snes_frame_counter = 0;

void RtlApuWrite(uint16_t, uint8_t) {}
void rtl_sync_apu_to_cpu_locked() {}
uint8_t rtl_apu_port_observers_read(uint16_t, uint8_t value) { return value; }
