// The audio trace: counters and rings of the newest audio-path events.
//
// [SECTION] state
// [SECTION] recording
// [SECTION] statistics output
// [SECTION] reading
#include "base/audio_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/audio_lock.h"
#include "base/util.h"

// ---------------------------------------------------------------- [SECTION] state

namespace {

// Ring sizes in entries. Entry i sits in slot i % size, so a running total alone tells which
// entries are still held. At 32040 Hz the PCM ring spans about two seconds.
constexpr uint32_t kPcmFrames = 65536;
constexpr uint32_t kEvents = 16384;
constexpr uint32_t kPortEvents = 65536;
constexpr uint32_t kSnaps = 512;

struct PcmFrame {
  int16_t left, right;
};

// Tells new port traffic from polling. A fresh flag means the other side has written since this
// side last read; pending marks a nonzero value that the SPC700 has not read yet.
struct PortState {
  bool pending[4];
  bool spc_fresh[4];
  uint8_t spc_last[4];
  bool cpu_fresh[4];
  uint8_t cpu_last[4];
  uint8_t spc_written[4];
};

// Zero must stay a valid start value for each field, because audio_trace_reset_for_test clears the
// whole struct with memset.
struct Trace {
  PcmFrame pcm[kPcmFrames];
  AudioTraceEvent events[kEvents];
  AudioPortEvent ports[kPortEvents];
  AudioTraceSnapshot snaps[kSnaps];
  AudioTraceStats stats;
  PortState port;
  uint64_t port_total;
  uint8_t producer;
  // While set, further dropped frames add to the event at drop_event. A kept frame, a register
  // write or a consume call ends the run; port traffic does not.
  bool drop_open;
  uint64_t drop_event;  // index of the open drop run's event
  uint32_t largest_chunk;
  void (*beam)(int*, int*);
  const uint32_t* frame;
  uint64_t last_snap_ms;
  int stats_decided;  // 0 undecided, 1 decided
  FILE* stats_out;
};

Trace g_trace;  // zero at start; about 2.1 MB of fixed arrays
// Lives outside Trace, so audio_trace_reset_for_test leaves it installed.
uint64_t (*g_test_clock)() = nullptr;

// The stamp is the number of frames produced so far, which is also the index of the next PCM
// frame, so events and sound share one time axis. With 16390 events already counted, the new one
// goes to slot 6.
void AddEvent(uint8_t kind, uint8_t port, uint8_t value, uint32_t detail) {
  Trace& t = g_trace;
  AudioTraceEvent& e = t.events[t.stats.events % kEvents];
  e = {t.stats.produced, detail, kind, port, value, t.producer};
  t.stats.events++;
}

// Enters port traffic in both rings: the port ring keeps the beam position, the general ring only
// the frame number as detail. The port ring has its own total, so register writes cannot push port
// history out. Stamps are 0 while no probe or frame source is set.
void AddPortEvent(uint8_t kind, uint32_t port, uint8_t value) {
  Trace& t = g_trace;
  int line = 0, hpos = 0;
  if (t.beam) t.beam(&line, &hpos);
  const uint32_t frame = t.frame ? *t.frame : 0;
  t.ports[t.port_total % kPortEvents] = {t.stats.produced, frame, uint16_t(line), uint16_t(hpos),
                                         kind, uint8_t(port & 3), value, 0};
  t.port_total++;
  AddEvent(kind, uint8_t(port & 3), value, frame);
}

// Keeps enough for a root mean square, sqrt(sum_squares / count), and a peak without storing
// values. Square and magnitude come separately because callers scale or average them differently.
void AddDivergence(AudioTraceDivergence& d, double square, double magnitude) {
  d.count++;
  d.sum_squares += square;
  if (magnitude > d.largest) d.largest = magnitude;
}

void Snapshot(uint64_t now);

}  // namespace

// ---------------------------------------------------------------- [SECTION] recording

void audio_trace_set_producer(bool producer) { g_trace.producer = producer ? 1 : 0; }
void audio_trace_set_beam_probe(void (*probe)(int*, int*)) { g_trace.beam = probe; }
void audio_trace_set_frame_source(const uint32_t* frame_counter) { g_trace.frame = frame_counter; }

void audio_trace_on_guest_sync(int kind, uint64_t clocks) {
  if (kind) {
    g_trace.stats.apu_cycles_frame += clocks;
  } else {
    g_trace.stats.apu_cycles_access += clocks;
  }
}

void audio_trace_on_pace(bool skipped, uint64_t clocks) {
  AudioTraceStats& s = g_trace.stats;
  // Holds the latest call's outcome only, while the sum and the sample count give a mean over the
  // calls.
  s.pace_throttled = skipped ? 1 : 0;
  s.pace_sum += clocks;
  s.pace_samples++;
}

// A dropped frame takes the batch path with a count of 1, so both forms share the run bookkeeping.
// Dropped frames also enter the PCM ring and raise produced, which keeps the time axis free of
// gaps.
void audio_trace_on_sample(int16_t left, int16_t right, bool dropped, uint32_t occupancy) {
  if (dropped) {
    const int16_t frame[2] = {left, right};
    return audio_trace_on_dropped_samples(frame, 1, occupancy);
  }
  Trace& t = g_trace;
  AudioTraceStats& s = t.stats;
  t.pcm[s.produced % kPcmFrames] = {left, right};
  t.drop_open = false;
  s.produced++;
  if (t.producer == 1) s.produced_cpu++;
  if (t.producer == 2) s.produced_audio++;
  if (occupancy > s.hiwater) s.hiwater = occupancy;
  s.occupancy = occupancy;
  // The wall clock is read every 16th frame (half a millisecond of sound):
  // reading it for every frame costs more than the rest of the recording.
  if (g_test_clock || (s.produced & 15) == 0) {
    const uint64_t now = audio_trace_wall_ms();
    // last_snap_ms starts at 0, so the first look at a clock that already reads 1000 or more takes
    // a snapshot at once.
    if (now - t.last_snap_ms >= 1000) Snapshot(now);
  }
}

void audio_trace_on_samples(const int16_t* frames, uint32_t count, uint32_t occupancy) {
  if (!count) return;
  Trace& t = g_trace;
  AudioTraceStats& s = t.stats;
  for (uint32_t i = 0; i < count; i++) t.pcm[(s.produced + i) % kPcmFrames] = {frames[2 * i], frames[2 * i + 1]};
  t.drop_open = false;
  const uint64_t before = s.produced;
  s.produced += count;
  if (t.producer == 1) s.produced_cpu += count;
  if (t.producer == 2) s.produced_audio += count;
  // The fill level rises through a batch of kept frames, so the value after the last one is also
  // the batch's peak.
  if (occupancy > s.hiwater) s.hiwater = occupancy;
  s.occupancy = occupancy;
  // Compares groups of 16: going from 14 to 17 frames changes the group from 0 to 1 and reads the
  // clock, while 17 to 30 stays in group 1 and does not.
  if (g_test_clock || (before >> 4) != (s.produced >> 4)) {  // a 16th frame among them
    const uint64_t now = audio_trace_wall_ms();
    if (now - t.last_snap_ms >= 1000) Snapshot(now);
  }
}

void audio_trace_on_dropped_samples(const int16_t* frames, uint32_t count, uint32_t occupancy) {
  Trace& t = g_trace;
  AudioTraceStats& s = t.stats;
  for (uint32_t i = 0; i < count;) {
    // The frames up to the next 16th (each frame alone under a test clock),
    // after which the wall clock is looked at as for single frames.
    const uint32_t to_16th = 16 - uint32_t(s.produced & 15);
    // With produced at 30 and 20 frames to drop, the steps are 2, 16 and 2, so the clock is looked
    // at when produced reaches 32 and 48.
    const uint32_t n = g_test_clock ? 1 : (count - i < to_16th ? count - i : to_16th);
    // The first frame opens a run or adds to the open one; the rest add to
    // the run it left open.
    if (!t.drop_open || s.events - t.drop_event > kEvents) {
      // A new event is also needed once the ring has overwritten the open one, or the count would
      // be added to an unrelated entry. A run at index 5 is lost when event 16389 is written: the
      // total is then 16390 and the difference 16385, just above kEvents.
      t.drop_open = true;
      t.drop_event = s.events;
      AddEvent(kAudioEvDropRun, 0, 0, 1);
      s.drop_runs++;
      // AddEvent entered the run with a detail of 1 for its first frame, so only the other n - 1
      // are added.
      t.events[t.drop_event % kEvents].detail += n - 1;
    } else {
      t.events[t.drop_event % kEvents].detail += n;
    }
    uint64_t audible = 0;
    for (uint32_t k = 0; k < n; k++) {
      const int16_t left = frames[2 * (i + k)], right = frames[2 * (i + k) + 1];
      t.pcm[(s.produced + k) % kPcmFrames] = {left, right};
      // A frame counts once, whichever channel is loud: 256 on both sides is not audible, 257 on
      // either one is.
      audible += left < -256 || left > 256 || right < -256 || right > 256;
    }
    s.dropped += n;
    s.dropped_audible += audible;
    s.produced += n;
    if (t.producer == 1) s.produced_cpu += n;
    if (t.producer == 2) s.produced_audio += n;
    if (occupancy > s.hiwater) s.hiwater = occupancy;
    s.occupancy = occupancy;
    i += n;
    if (g_test_clock || (s.produced & 15) == 0) {
      const uint64_t now = audio_trace_wall_ms();
      if (now - t.last_snap_ms >= 1000) Snapshot(now);
    }
  }
}

void audio_trace_on_reg_write(uint32_t address, uint8_t value) {
  AudioTraceStats& s = g_trace.stats;
  s.reg_writes++;
  // 0x4C is the S-DSP's key-on register with one bit per voice. Writing 0 starts no voice, so it
  // is left out of this count but still recorded as an event.
  if (address == 0x4C && value != 0) s.key_on_writes++;
  AddEvent(kAudioEvRegWrite, uint8_t(address), value, 0);
  g_trace.drop_open = false;
}

void audio_trace_on_consume(uint32_t, uint32_t count, uint32_t remaining) {
  Trace& t = g_trace;
  t.stats.consumed += count;
  t.stats.consume_calls++;
  t.stats.occupancy = remaining;
  // The detail is the number of frames left, not the number taken; the latter goes to the consumed
  // total and, if it is a new maximum, to largest_chunk.
  AddEvent(kAudioEvConsume, 0, 0, remaining);
  if (count > t.largest_chunk) t.largest_chunk = count;
  t.drop_open = false;
}

void audio_trace_on_output_underflow(uint32_t available, uint32_t missing) {
  AudioTraceStats& s = g_trace.stats;
  s.underflows++;
  s.missing_frames += missing;
  s.occupancy = available;
}

void audio_trace_on_output_priming(uint32_t available) {
  g_trace.stats.primings++;
  g_trace.stats.occupancy = available;
}

void audio_trace_on_fast_forward_discard(uint32_t dropped, uint32_t left) {
  g_trace.stats.ff_discarded += dropped;
  g_trace.stats.occupancy = left;
}

void audio_trace_on_cpu_port_write(uint32_t port, uint8_t value) {
  g_trace.stats.cpu_port_writes++;
  AddPortEvent(kAudioEvCpuWrite, port, value);
}

void audio_trace_on_cpu_port_apply(uint32_t port, uint8_t value) {
  PortState& p = g_trace.port;
  port &= 3;
  // A value still pending is replaced before the SPC700 read it. Applying 5 and then 7 with no
  // read between adds one; applying 0 clears pending, so the value after it counts no loss.
  if (p.pending[port]) g_trace.stats.port_overwrites[port]++;
  p.pending[port] = value != 0;
  // Set even for an unchanged value, so the SPC700's next read is recorded although it equals the
  // last one.
  p.spc_fresh[port] = true;
  AddPortEvent(kAudioEvCpuApply, port, value);
}

namespace {

// A read is recorded when the value is fresh or differs from the last one
// that side read; repeated polling of one value is recorded once.
void RecordRead(bool& fresh, uint8_t& last, uint64_t& recorded, uint8_t kind, uint32_t port, uint8_t value) {
  // After an apply of 5, three reads of 5 record the first and return here for the other two.
  if (!fresh && value == last) return;
  fresh = false;
  last = value;
  recorded++;
  AddPortEvent(kind, port, value);
}

}  // namespace

void audio_trace_on_spc_port_read(uint32_t port, uint8_t value) {
  PortState& p = g_trace.port;
  port &= 3;
  g_trace.stats.spc_port_reads++;
  p.pending[port] = false;
  RecordRead(p.spc_fresh[port], p.spc_last[port], g_trace.stats.spc_port_reads_recorded, kAudioEvSpcRead, port,
             value);
}

void audio_trace_on_spc_port_write(uint32_t port, uint8_t value) {
  PortState& p = g_trace.port;
  port &= 3;
  g_trace.stats.spc_port_writes++;
  // Each write makes the port fresh for the CPU, but only a changed value adds a write event. A
  // repeated byte can therefore show up as a new CPU read with no new SPC700 write before it.
  p.cpu_fresh[port] = true;
  if (value != p.spc_written[port]) {
    p.spc_written[port] = value;
    AddPortEvent(kAudioEvSpcWrite, port, value);
  }
}

void audio_trace_on_spc_port_repeats(uint64_t reads, uint64_t writes) {
  g_trace.stats.spc_port_reads += reads;
  g_trace.stats.spc_port_writes += writes;
}

void audio_trace_on_cpu_port_read(uint32_t port, uint8_t value) {
  PortState& p = g_trace.port;
  port &= 3;
  RecordRead(p.cpu_fresh[port], p.cpu_last[port], g_trace.stats.cpu_port_reads_recorded, kAudioEvCpuRead, port,
             value);
}

void audio_trace_on_shadow_div(int32_t left, int32_t right) {
  const double l = left, r = right;
  const double m = std::abs(l) > std::abs(r) ? std::abs(l) : std::abs(r);
  // Passes the mean of the two channels' squares and the larger magnitude: 3 and -4 give 12.5 and
  // 4.
  AddDivergence(g_trace.stats.shadow, (l * l + r * r) / 2, m);
}

void audio_trace_on_faithful_div(int32_t x) { AddDivergence(g_trace.stats.faithful, double(x) * x, std::abs(double(x))); }
void audio_trace_on_echo_div(int32_t x) { AddDivergence(g_trace.stats.echo, double(x) * x, std::abs(double(x))); }

void audio_trace_on_brr_compare(uint16_t position, uint8_t a, uint8_t b, int32_t value1, int32_t value2,
                                int32_t value3, int32_t value4) {
  AudioTraceStats& s = g_trace.stats;
  // The square is scaled so that 32768 becomes 1.0, while the largest difference stays in raw
  // units: 16384 against 0 adds 0.25 and offers 16384 as the peak.
  const double d = (double(value1) - double(value2)) / 32768.0;
  AddDivergence(s.brr, d * d, std::abs(double(value1) - double(value2)));
  if (value1 != value2 && !s.brr_first_mismatch.found) {
    s.brr_first_mismatch = {1, position, a, b, value1, value2, value3, value4};
  }
}

uint64_t audio_trace_wall_ns() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

uint64_t audio_trace_wall_ms() {
  if (g_test_clock) return g_test_clock();
  return audio_trace_wall_ns() / 1000000u;
}

// ---------------------------------------------------------------- [SECTION] statistics output

namespace {

void DecideStatsOutput() {
  Trace& t = g_trace;
  // Set before the variable is looked at, so an unset variable or a file that cannot be opened is
  // not tried again at each snapshot.
  t.stats_decided = 1;
  const char* v = getenv("VELKOR_AUDIO_STATS");
  if (!v || !*v || strcmp(v, "0") == 0) return;
  if (strcmp(v, "1") == 0) {
    t.stats_out = stderr;
  } else {
    t.stats_out = OpenFileForWriting(v, "a");  // off for the run when it cannot be opened
  }
  if (t.stats_out) {
    // The column names must keep the order of the values that Snapshot prints.
    fputs("# ms produced consumed dropped dropped_audible drop_runs underflows consume_calls occupancy hiwater "
          "prod_cpu prod_audio missing_frames priming\n",
          t.stats_out);
  }
}

void Snapshot(uint64_t now) {
  Trace& t = g_trace;
  AudioTraceStats& s = t.stats;
  t.snaps[s.snapshots % kSnaps] = {now, s.produced, s.dropped, s.consumed, s.occupancy};
  s.snapshots++;
  // Set before the early return, so the interval also holds with output off. Taking now rather
  // than adding 1000 means a long pause yields one snapshot instead of a burst.
  t.last_snap_ms = now;
  if (!t.stats_decided) DecideStatsOutput();
  if (!t.stats_out) return;
  fprintf(t.stats_out, "%llu %llu %llu %llu %llu %llu %llu %llu %u %u %llu %llu %llu %llu\n",
          (unsigned long long)now, (unsigned long long)s.produced, (unsigned long long)s.consumed,
          (unsigned long long)s.dropped, (unsigned long long)s.dropped_audible, (unsigned long long)s.drop_runs,
          (unsigned long long)s.underflows, (unsigned long long)s.consume_calls, s.occupancy, s.hiwater,
          (unsigned long long)s.produced_cpu, (unsigned long long)s.produced_audio,
          (unsigned long long)s.missing_frames, (unsigned long long)s.primings);
  fflush(t.stats_out);
}

// Copies ring entries [max(from, first), total) oldest first, at most max.
template <typename T>
uint32_t CopyRing(const T* ring, uint32_t size, uint64_t total, uint64_t from, uint32_t max, T* out,
                  uint64_t* first) {
  // With 600 snapshots in 512 slots the oldest held is 88: a from of 0 starts there, and a from of
  // 600 or more copies nothing.
  const uint64_t oldest = total > size ? total - size : 0;
  if (first) *first = oldest;
  uint32_t n = 0;
  for (uint64_t i = from > oldest ? from : oldest; i < total && n < max; i++) out[n++] = ring[i % size];
  return n;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] reading

const char* audio_trace_port_kind_name(uint8_t kind) {
  static const char* const kNames[] = {"cpu_wr", "spc_rd", "spc_wr", "cpu_rd", "cpu_ap"};
  return kind >= 4 && kind <= 8 ? kNames[kind - 4] : "?";
}

uint32_t audio_trace_copy_port_events(uint64_t from, uint32_t max, AudioPortEvent* out, uint64_t* first,
                                      uint64_t* total) {
  ApuLockGuard lock;
  if (total) *total = g_trace.port_total;
  // A null out turns max into 0, so a caller can ask for the indexes alone. Total and entries are
  // read under one hold of the lock and so agree with each other.
  return CopyRing(g_trace.ports, kPortEvents, g_trace.port_total, from, out ? max : 0, out, first);
}

uint32_t audio_trace_copy_events(uint64_t from, uint32_t max, AudioTraceEvent* out, uint64_t* first) {
  ApuLockGuard lock;
  return CopyRing(g_trace.events, kEvents, g_trace.stats.events, from, out ? max : 0, out, first);
}

uint32_t audio_trace_copy_snaps(uint64_t from, uint32_t max, AudioTraceSnapshot* out, uint64_t* first) {
  ApuLockGuard lock;
  return CopyRing(g_trace.snaps, kSnaps, g_trace.stats.snapshots, from, out ? max : 0, out, first);
}

void audio_trace_get_stats(AudioTraceStats* copy) {
  ApuLockGuard lock;
  if (copy) *copy = g_trace.stats;
}

void audio_trace_sample_clocks(uint64_t* produced, uint64_t* consumed) {
  if (produced) *produced = g_trace.stats.produced;
  if (consumed) *consumed = g_trace.stats.consumed;
}

uint32_t audio_trace_consume_quantum() { return g_trace.largest_chunk > 534 ? g_trace.largest_chunk : 534; }

namespace {

// Shifts give the little-endian order WAV needs on any host: 0x12345678 is stored as 78 56 34 12.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

// Copies the frames under the lock but writes the file after releasing it, so slow disk access
// does not hold up the audio thread. The two outputs stay 0 unless the whole file was written.
int audio_trace_dump_wav(const char* path, int64_t from, uint32_t count, uint64_t* first, uint32_t* written) {
  if (first) *first = 0;
  if (written) *written = 0;
  if (!path) return -1;
  std::vector<uint8_t> file;
  uint64_t start = 0;
  uint32_t n = 0;
  {
    ApuLockGuard lock;
    const uint64_t produced = g_trace.stats.produced;
    start = produced > kPcmFrames ? produced - kPcmFrames : 0;
    // With 100000 frames produced the oldest held is 34464. A from of 99000 and a count of 2000
    // give 1000 frames; a from beyond 100000 is lowered to it and gives a WAV file with no
    // samples.
    if (from >= 0 && uint64_t(from) > start) start = uint64_t(from) < produced ? uint64_t(from) : produced;
    const uint64_t avail = produced - start;  // at most 65536 by construction
    const uint32_t want = count == 0 || count > kPcmFrames ? kPcmFrames : count;
    n = uint32_t(avail < want ? avail : want);
    try {
      file.resize(44 + size_t(n) * 4);
    } catch (...) {
      fprintf(stderr, "audio_trace_dump_wav: out of memory for %llu samples\n", (unsigned long long)n);
      return -1;
    }
    for (uint32_t i = 0; i < n; i++) {
      const PcmFrame& f = g_trace.pcm[(start + i) % kPcmFrames];
      Put16(&file[44 + i * 4], uint16_t(f.left));
      Put16(&file[46 + i * 4], uint16_t(f.right));
    }
  }
  uint8_t* h = file.data();
  memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 + 4 * n - 8.
  Put32(h + 4, 36 + 4 * n);
  memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);
  Put16(h + 22, 2);
  Put32(h + 24, 32040);
  // Bytes per second, 32040 frames of 4 bytes; it must change together with the rate above.
  Put32(h + 28, 128160);
  Put16(h + 32, 4);
  Put16(h + 34, 16);
  memcpy(h + 36, "data", 4);
  Put32(h + 40, 4 * n);
  FILE* f = OpenFileForWriting(path, "wb");
  if (!f) {
    fprintf(stderr, "audio_trace_dump_wav: cannot open %s\n", path);
    return -1;
  }
  const bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
  // Buffered data may reach the disk only here, so a failed close counts as a failed write and the
  // partial file is removed.
  const bool closed = fclose(f) == 0;
  if (!ok || !closed) {
    fprintf(stderr, "audio_trace_dump_wav: write failed for %s\n", path);
    remove(path);
    return -1;
  }
  if (first) *first = start;
  if (written) *written = n;
  return 0;
}

void audio_trace_set_clock_for_test(uint64_t (*now_ms)()) { g_test_clock = now_ms; }

void audio_trace_reset_for_test() {
  Trace& t = g_trace;
  // Standard error is not the trace's own stream and must stay open.
  if (t.stats_out && t.stats_out != stderr) fclose(t.stats_out);
  // This also drops the beam probe, the frame source and the producer mark, so a test has to set
  // them again, and the statistics variable is read anew.
  memset(static_cast<void*>(&t), 0, sizeof t);
}
