// The audio trace while it is not built in: every report is dropped. The
// trace proper replaces this file.
#include <chrono>

#include "base/audio_trace.h"

// The empty bodies let a caller report without testing whether the trace is built in. Arguments
// are still evaluated at the call, but nothing is kept, not even the probe pointer.
void audio_trace_set_producer(bool) {}
void audio_trace_set_beam_probe(void (*)(int*, int*)) {}
void audio_trace_on_guest_sync(int, uint64_t) {}
void audio_trace_on_pace(bool, uint64_t) {}
void audio_trace_on_cpu_port_read(uint32_t, uint8_t) {}
void audio_trace_on_cpu_port_write(uint32_t, uint8_t) {}
void audio_trace_on_cpu_port_apply(uint32_t, uint8_t) {}
void audio_trace_on_spc_port_read(uint32_t, uint8_t) {}
void audio_trace_on_spc_port_write(uint32_t, uint8_t) {}
void audio_trace_on_reg_write(uint32_t, uint8_t) {}
void audio_trace_on_sample(int16_t, int16_t, bool, uint32_t) {}
void audio_trace_on_consume(uint32_t, uint32_t, uint32_t) {}
void audio_trace_on_output_priming(uint32_t) {}
void audio_trace_on_output_underflow(uint32_t, uint32_t) {}
void audio_trace_on_fast_forward_discard(uint32_t, uint32_t) {}
// Unlike the reports, the clock really runs, so elapsed times stay correct in this build. Only
// differences between readings have a meaning, since steady_clock has no fixed epoch.
uint64_t audio_trace_wall_ms() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}
