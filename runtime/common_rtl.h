// The runtime functions and state that the emulated machine calls.
//
// The machine sits below the runtime, yet a few of its accesses belong to
// the runtime: CPU writes to the APU ports are scheduled in APU time, CPU
// reads of them first bring the APU up to the guest clock, and the runtime
// keeps the last HDMA-enable value and whether the interpreter is driving
// the APU. The runtime defines these; the machine only calls them.
#pragma once
#include <cstdint>

// (The work-RAM write hook, debug_on_wram_write_byte, lives with the bus in
// runtime/recomp_hw.h.)

// A CPU write to an APU port ($2140-$217F; the port is address & 3).
void RtlApuWrite(uint16_t address, uint8_t value);
// Runs the APU up to the guest time of the register record's master clock.
// The caller holds the audio lock.
void rtl_sync_apu_to_cpu_locked();
// Passes a CPU read of an APU port (address $2140-$217F) through the port
// read observers; answers the value, possibly replaced.
uint8_t rtl_apu_port_observers_read(uint16_t address, uint8_t value);

// The last value written to HDMAEN ($420C).
extern uint8_t g_velkor_last_hdmaen;
// Nonzero while an interpreter bridge run keeps the APU in step itself.
extern uint32_t g_interp_apu_driving;
