// Audio trace: statistics about the audio path, for diagnosis only.
//
// The APU, the S-DSP and the audio output report their events here (port
// traffic with beam positions, samples, ring occupancy, underflows). Nothing
// reported changes emulation; with tracing off every call returns at once.
#pragma once
#include <cstdint>

void audio_trace_set_producer(bool producer);
// Stamps port events with the beam position (scanline, H position).
void audio_trace_set_beam_probe(void (*probe)(int* scanline, int* h_pos));
void audio_trace_on_guest_sync(int kind, uint64_t clocks);  // kind 1 frame boundary, 0 port sync
void audio_trace_on_pace(bool skipped, uint64_t clocks);
void audio_trace_on_cpu_port_read(uint32_t port, uint8_t value);
void audio_trace_on_cpu_port_write(uint32_t port, uint8_t value);
void audio_trace_on_cpu_port_apply(uint32_t port, uint8_t value);
void audio_trace_on_spc_port_read(uint32_t port, uint8_t value);
void audio_trace_on_spc_port_write(uint32_t port, uint8_t value);
void audio_trace_on_reg_write(uint32_t address, uint8_t value);
void audio_trace_on_sample(int16_t left, int16_t right, bool dropped, uint32_t occupancy);
void audio_trace_on_consume(uint32_t old_read, uint32_t count, uint32_t remaining);
void audio_trace_on_output_priming(uint32_t available);
void audio_trace_on_output_underflow(uint32_t available, uint32_t missing);
void audio_trace_on_fast_forward_discard(uint32_t dropped, uint32_t left);
uint64_t audio_trace_wall_ms();
