// Audio trace: an always-on recorder of the audio path, for diagnosis only.
//
// The APU, the S-DSP, the runtime and the audio output report their events
// here: every output frame (kept in a PCM ring), register writes, runs of
// dropped frames, consumption, underflows, pacing and the CPU/SPC700 port
// traffic stamped with the beam position. The trace keeps counters and
// bounded rings of the newest entries; nothing reported changes emulation.
// With VELKOR_AUDIO_STATS set ("1" = standard error, other text = a file
// appended to) a statistics line is written once a second of output.
//
// Recording runs on the emulation thread, or under the audio lock where the
// audio thread takes part; the copy functions take the audio lock themselves.
#pragma once
#include <cstdint>

// ---------------------------------------------------------------- recording

// true while the emulation side's APU catch-up produces frames (producer 1).
void audio_trace_set_producer(bool producer);
// Stamps port events with the beam position (scanline, H position).
void audio_trace_set_beam_probe(void (*probe)(int* scanline, int* h_pos));
// Stamps port events with the machine's frame counter (read, never written).
void audio_trace_set_frame_source(const uint32_t* frame_counter);
void audio_trace_on_guest_sync(int kind, uint64_t clocks);  // kind 1 frame boundary, 0 port sync
void audio_trace_on_pace(bool skipped, uint64_t clocks);
void audio_trace_on_cpu_port_read(uint32_t port, uint8_t value);
void audio_trace_on_cpu_port_write(uint32_t port, uint8_t value);
void audio_trace_on_cpu_port_apply(uint32_t port, uint8_t value);
void audio_trace_on_spc_port_read(uint32_t port, uint8_t value);
void audio_trace_on_spc_port_write(uint32_t port, uint8_t value);
// Port reads and writes of the SPC700 repeated with the values the last ones
// had (a spinning loop's passes taken at once): they only add to the counts.
void audio_trace_on_spc_port_repeats(uint64_t reads, uint64_t writes);
void audio_trace_on_reg_write(uint32_t address, uint8_t value);
void audio_trace_on_sample(int16_t left, int16_t right, bool dropped, uint32_t occupancy);
// `count` frames (interleaved left and right) that all found room, as
// `count` calls of audio_trace_on_sample would record them; `occupancy`:
// the frames held after the last.
void audio_trace_on_samples(const int16_t* frames, uint32_t count, uint32_t occupancy);
// `count` frames (interleaved left and right) that all found the ring full
// (`occupancy` frames held), as `count` calls of audio_trace_on_sample with
// `dropped` set would record them.
void audio_trace_on_dropped_samples(const int16_t* frames, uint32_t count, uint32_t occupancy);
void audio_trace_on_consume(uint32_t old_read, uint32_t count, uint32_t remaining);
void audio_trace_on_output_priming(uint32_t available);
void audio_trace_on_output_underflow(uint32_t available, uint32_t missing);
void audio_trace_on_fast_forward_discard(uint32_t dropped, uint32_t left);
// Divergence between emulation variants (nothing in this program reports).
void audio_trace_on_shadow_div(int32_t left, int32_t right);
void audio_trace_on_faithful_div(int32_t x);
void audio_trace_on_brr_compare(uint16_t position, uint8_t a, uint8_t b, int32_t value1, int32_t value2,
                                int32_t value3, int32_t value4);
void audio_trace_on_echo_div(int32_t x);
uint64_t audio_trace_wall_ms();
uint64_t audio_trace_wall_ns();

// ---------------------------------------------------------------- records

enum AudioTraceKind : uint8_t {
  kAudioEvRegWrite = 1,
  kAudioEvDropRun = 2,
  kAudioEvConsume = 3,
  kAudioEvCpuWrite = 4,  // "cpu_wr"
  kAudioEvSpcRead = 5,   // "spc_rd"
  kAudioEvSpcWrite = 6,  // "spc_wr"
  kAudioEvCpuRead = 7,   // "cpu_rd"
  kAudioEvCpuApply = 8,  // "cpu_ap"
};
// "cpu_wr", "spc_rd", ... for kinds 4 to 8; "?" otherwise.
const char* audio_trace_port_kind_name(uint8_t kind);

struct AudioTraceEvent {
  uint64_t sample;
  uint32_t detail;
  uint8_t kind;
  uint8_t port;  // port or register
  uint8_t value;
  uint8_t producer;
};

struct AudioPortEvent {
  uint64_t sample;
  uint32_t frame;
  uint16_t scanline;
  uint16_t hpos;
  uint8_t kind;
  uint8_t port;
  uint8_t value;
  uint8_t reserved;
};

struct AudioTraceSnapshot {
  uint64_t wall_ms, produced, dropped, consumed;
  uint32_t occupancy;
};

struct AudioTraceDivergence {
  uint64_t count;
  double sum_squares;
  double largest;
};

struct AudioTraceStats {
  uint64_t produced, produced_cpu, produced_audio;
  uint64_t dropped, drop_runs, dropped_audible;
  uint64_t consumed, ff_discarded, underflows, primings, missing_frames, consume_calls;
  uint64_t reg_writes, key_on_writes;
  uint32_t hiwater, occupancy;
  uint64_t events, snapshots;
  uint64_t pace_sum, pace_samples;
  uint8_t pace_throttled;
  uint64_t apu_cycles_frame, apu_cycles_access;
  uint64_t cpu_port_writes, spc_port_reads, spc_port_reads_recorded, spc_port_writes, cpu_port_reads_recorded;
  uint64_t port_overwrites[4];
  AudioTraceDivergence shadow, faithful, brr;
  struct {
    uint8_t found;
    uint16_t position;
    uint8_t a, b;
    int32_t value1, value2, value3, value4;
  } brr_first_mismatch;
  AudioTraceDivergence echo;
};

// ---------------------------------------------------------------- reading

// Each copies up to max entries from index `from` (raised to the oldest still
// held), oldest first; *first gets the oldest index still held.
uint32_t audio_trace_copy_port_events(uint64_t from, uint32_t max, AudioPortEvent* out, uint64_t* first,
                                      uint64_t* total);
uint32_t audio_trace_copy_events(uint64_t from, uint32_t max, AudioTraceEvent* out, uint64_t* first);
uint32_t audio_trace_copy_snaps(uint64_t from, uint32_t max, AudioTraceSnapshot* out, uint64_t* first);
void audio_trace_get_stats(AudioTraceStats* copy);
void audio_trace_sample_clocks(uint64_t* produced, uint64_t* consumed);
// The largest chunk the audio side took at once, at least 534 frames.
uint32_t audio_trace_consume_quantum();
// Writes frames of the PCM ring as a 32040 Hz stereo WAV file; from < 0 means
// the oldest held, count 0 means all. 0 on success, -1 otherwise.
int audio_trace_dump_wav(const char* path, int64_t from, uint32_t count, uint64_t* first, uint32_t* written);

// Tests only: a replacement monotonic clock in milliseconds (null restores
// the real one), and a return to the start-of-process state.
void audio_trace_set_clock_for_test(uint64_t (*now_ms)());
void audio_trace_reset_for_test();
