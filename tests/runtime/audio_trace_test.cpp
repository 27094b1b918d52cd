// The audio trace: drop runs, audible drops, port bookkeeping, the WAV dump
// and the once-a-second statistics lines.
#include "base/audio_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/full_disk.h"

namespace {

// Feeds the audio trace hand-made samples, port accesses and register writes, then compares its
// counters, event rings, snapshots and files with values worked out by hand. The trace is global
// state, so the fixture resets it around each test and replaces its clock with TestClock, which
// returns g_now; time moves when a test assigns g_now. The statistics tests set their environment
// variable after that reset and before the first sample. The last test replays the same frames
// singly and in batches and expects equal records.
uint64_t g_now = 0;
uint64_t TestClock() { return g_now; }

class AudioTraceTest : public ::testing::Test {
 protected:
  // The variable goes away before the reset, so a value inherited from the shell can't switch
  // statistics on. The test clock is installed after the reset, the same order that play() uses
  // below.
  void SetUp() override {
    unsetenv("VELKOR_AUDIO_STATS");
    audio_trace_reset_for_test();
    g_now = 0;
    audio_trace_set_clock_for_test(TestClock);
  }
  void TearDown() override {
    audio_trace_reset_for_test();
    audio_trace_set_clock_for_test(nullptr);
    unsetenv("VELKOR_AUDIO_STATS");
  }
  // Asks for up to 16384 events from index 0 and trims the vector to the number copied. An empty
  // trace therefore gives an empty vector.
  static std::vector<AudioTraceEvent> Events() {
    std::vector<AudioTraceEvent> out(16384);
    uint64_t first = 0;
    out.resize(audio_trace_copy_events(0, uint32_t(out.size()), out.data(), &first));
    return out;
  }
  // 65536 is the number of port events the ring keeps, as PortRingKeepsTheNewest shows, so one
  // call fetches the whole ring.
  static std::vector<AudioPortEvent> PortEvents() {
    std::vector<AudioPortEvent> out(65536);
    uint64_t first = 0, total = 0;
    out.resize(audio_trace_copy_port_events(0, uint32_t(out.size()), out.data(), &first, &total));
    return out;
  }
  static AudioTraceStats Stats() {
    AudioTraceStats s{};
    audio_trace_get_stats(&s);
    return s;
  }
  // The running test's name is part of the file name, so tests that use the same short name don't
  // share a file. Call it from a running test: outside one, current_test_info() is null.
  std::filesystem::path TempPath(const char* name) {
    return std::filesystem::path(::testing::TempDir()) /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name);
  }
};

TEST_F(AudioTraceTest, DroppedFramesFormRunsSplitByRegisterWrites) {
  for (int i = 0; i < 5; i++) audio_trace_on_sample(1000, 0, true, 10);
  audio_trace_on_sample(0, 0, false, 10);  // closes the run
  for (int i = 0; i < 3; i++) audio_trace_on_sample(0, 0, true, 10);
  audio_trace_on_reg_write(0x4C, 0x01);  // key-on; splits the run
  for (int i = 0; i < 2; i++) audio_trace_on_sample(0, 0, true, 10);

  std::vector<uint32_t> runs;
  for (const AudioTraceEvent& e : Events()) {
    // For a drop run, detail holds the run's length in frames.
    if (e.kind == kAudioEvDropRun) runs.push_back(e.detail);
  }
  EXPECT_EQ(runs, (std::vector<uint32_t>{5, 3, 2}));
  const AudioTraceStats s = Stats();
  EXPECT_EQ(s.drop_runs, 3u);
  EXPECT_EQ(s.dropped, 10u);
  // Produced counts dropped and played frames alike: 5 + 1 + 3 + 2 = 11, of which 10 were dropped.
  EXPECT_EQ(s.produced, 11u);
  EXPECT_EQ(s.reg_writes, 1u);
  EXPECT_EQ(s.key_on_writes, 1u);
}

// A dropped frame is audible when either channel's magnitude exceeds 256. The limit itself doesn't
// count: 256 and -256 stay inaudible, while -257 or 257 on one side is enough.
TEST_F(AudioTraceTest, AudibleDropThreshold) {
  struct Case {
    int16_t left, right;
    bool audible;
  } cases[] = {{200, -300, true}, {256, -256, false}, {-257, 0, true}, {0, 257, true}, {0, 0, false}};
  uint64_t audible = 0;
  for (const Case& c : cases) {
    audio_trace_on_sample(c.left, c.right, true, 0);
    audible += c.audible;
    // The running total is checked after each case (1, 1, 2, 3, 3), so a failure points at the
    // pair that caused it.
    EXPECT_EQ(Stats().dropped_audible, audible) << c.left << "," << c.right;
  }
}

// Each callback uses its own numbers, so a value stored in the wrong counter shows up.
TEST_F(AudioTraceTest, ProducerOccupancyAndConsumption) {
  audio_trace_set_producer(true);
  audio_trace_on_sample(0, 0, false, 700);
  audio_trace_set_producer(false);
  audio_trace_on_sample(0, 0, false, 300);
  audio_trace_on_consume(0, 900, 100);
  audio_trace_on_output_underflow(0, 40);
  audio_trace_on_output_priming(5);
  audio_trace_on_fast_forward_discard(8, 6);
  const AudioTraceStats s = Stats();
  EXPECT_EQ(s.produced_cpu, 1u);
  // The high-water mark keeps the peak of 700 although the next sample reports 300.
  EXPECT_EQ(s.hiwater, 700u);
  EXPECT_EQ(s.consumed, 900u);
  EXPECT_EQ(s.consume_calls, 1u);
  EXPECT_EQ(s.underflows, 1u);
  EXPECT_EQ(s.missing_frames, 40u);
  EXPECT_EQ(s.primings, 1u);
  EXPECT_EQ(s.ff_discarded, 8u);
  // Occupancy follows the latest report: the discard call gives 8 frames thrown away and 6 left.
  EXPECT_EQ(s.occupancy, 6u);
  EXPECT_EQ(audio_trace_consume_quantum(), 900u);
}

TEST_F(AudioTraceTest, PortOverwriteAndRepeatedReads) {
  // The trace is given this variable's address. Static storage keeps the address valid even if a
  // failed ASSERT leaves the test before the source is set back to null.
  static uint32_t frame = 77;
  audio_trace_set_frame_source(&frame);
  audio_trace_set_beam_probe([](int* line, int* h) {
    *line = 12;
    *h = 340;
  });
  // The CPU writes 5 to port 0 twice before the SPC700 reads it.
  audio_trace_on_cpu_port_write(0, 5);
  audio_trace_on_cpu_port_apply(0, 5);
  audio_trace_on_cpu_port_write(0, 5);
  audio_trace_on_cpu_port_apply(0, 5);
  // The second 5 arrives while the first is still unread. That is one overwrite, even though the
  // two values are equal.
  EXPECT_EQ(Stats().port_overwrites[0], 1u);
  audio_trace_on_spc_port_read(0, 5);
  audio_trace_on_cpu_port_apply(0, 6);
  EXPECT_EQ(Stats().port_overwrites[0], 1u) << "a read clears the pending value";

  // Port 1 (given as 5: ports wrap modulo 4) read three times with one value.
  audio_trace_set_beam_probe(nullptr);
  audio_trace_on_cpu_port_apply(5, 9);
  for (int i = 0; i < 3; i++) audio_trace_on_spc_port_read(1, 9);
  const AudioTraceStats s = Stats();
  EXPECT_EQ(s.spc_port_reads, 4u);
  // The counter takes in repeats, one read of port 0 plus three of port 1, but a repeated value is
  // recorded once per port: 4 reads, 2 recorded.
  EXPECT_EQ(s.spc_port_reads_recorded, 2u);
  int port1_reads = 0;
  for (const AudioPortEvent& e : PortEvents()) {
    EXPECT_EQ(e.frame, 77u);
    if (e.kind == kAudioEvSpcRead && e.port == 1) port1_reads++;
  }
  EXPECT_EQ(port1_reads, 1);
  const std::vector<AudioPortEvent> ev = PortEvents();
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev[0].kind, kAudioEvCpuWrite);
  EXPECT_EQ(ev[0].scanline, 12u);
  EXPECT_EQ(ev[0].hpos, 340u);
  EXPECT_STREQ(audio_trace_port_kind_name(ev[0].kind), "cpu_wr");
  EXPECT_STREQ(audio_trace_port_kind_name(3), "?");

  // SPC700 writes and CPU reads: only changes (or fresh values) are kept.
  audio_trace_on_spc_port_write(2, 0);  // same as the last written value: no event
  audio_trace_on_cpu_port_read(2, 0);   // fresh: recorded
  audio_trace_on_cpu_port_read(2, 0);   // repeat: not recorded
  // The write is counted although its unchanged value left no event; the counter and the ring
  // answer different questions.
  EXPECT_EQ(Stats().spc_port_writes, 1u);
  EXPECT_EQ(Stats().cpu_port_reads_recorded, 1u);
  audio_trace_set_frame_source(nullptr);
}

TEST_F(AudioTraceTest, PortRingKeepsTheNewest) {
  // Ten writes more than the ring holds push out events 0 to 9. Each value is the low byte of its
  // index, which lets an event be recognised by its value.
  for (uint32_t i = 0; i < 65536 + 10; i++) audio_trace_on_cpu_port_write(0, uint8_t(i));
  AudioPortEvent one[2];
  uint64_t first = 0, total = 0;
  ASSERT_EQ(audio_trace_copy_port_events(0, 2, one, &first, &total), 2u);
  EXPECT_EQ(total, 65546u);
  // Index 0 is gone, so the copy starts at the oldest event kept, and first reports where that
  // was.
  EXPECT_EQ(first, 10u);
  EXPECT_EQ(one[0].value, 10);
  EXPECT_EQ(audio_trace_copy_port_events(65545, 5, one, &first, &total), 1u);
  // 65545 is the last index, so a single event comes back. Its value is 65545 - 65536 = 9.
  EXPECT_EQ(one[0].value, uint8_t(65545));
}

// Binary mode keeps the bytes as they are on disk, which the size checks rely on. A file that
// can't be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(AudioTraceTest, WavDumpOfTheNewestFrames) {
  for (int i = 0; i < 150; i++) audio_trace_on_sample(int16_t(i), int16_t(-i), false, 0);
  const auto path = TempPath("t.wav");
  uint64_t first = 0;
  uint32_t written = 0;
  ASSERT_EQ(audio_trace_dump_wav(path.string().c_str(), 50, 100, &first, &written), 0);
  EXPECT_EQ(first, 50u);
  EXPECT_EQ(written, 100u);
  const std::string wav = ReadFile(path);
  // A 44-byte header plus 100 frames of two 16-bit samples: 44 + 100 * 4 = 444.
  ASSERT_EQ(wav.size(), 444u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(uint8_t(wav[44]), 50);  // frame 50's left sample
  // The low half of the little-endian sample rate: 0x28 and 0x7D make 0x7D28, or 32040. The casts
  // keep a byte of 0x80 or more from being sign-extended.
  EXPECT_EQ(uint8_t(wav[24]) | uint8_t(wav[25]) << 8, 32040);

  // A count past what was produced gives the rest; from beyond gives none.
  ASSERT_EQ(audio_trace_dump_wav(path.string().c_str(), 140, 100, &first, &written), 0);
  EXPECT_EQ(written, 10u);
  ASSERT_EQ(audio_trace_dump_wav(path.string().c_str(), 1000, 0, &first, &written), 0);
  EXPECT_EQ(written, 0u);
  // A start beyond the last frame is not an error: the dump succeeds and replaces the earlier file
  // with a bare header.
  EXPECT_EQ(ReadFile(path).size(), 44u);
  std::filesystem::remove(path);
}

TEST_F(AudioTraceTest, WavDumpFailuresLeaveNoFile) {
  audio_trace_on_sample(1, 1, false, 0);
  // The 7s are markers: finding 0 afterwards proves that the failed call set both outputs.
  uint64_t first = 7;
  uint32_t written = 7;
  EXPECT_EQ(audio_trace_dump_wav("/nonexistent-dir/x.wav", -1, 0, &first, &written), -1);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(first, 0u);
  // A full disk (a file-size limit in a child stands in for it): the short
  // write removes what was written.
  const auto full = TempPath("full.wav");
  std::filesystem::remove(full);
  std::string said;
  // Turns the expected -1 into 0, the result checked below, and any other outcome into 1.
  const auto dump = [&] { return audio_trace_dump_wav(full.string().c_str(), -1, 0, &first, &written) == -1 ? 0 : 1; };
  EXPECT_EQ(RunOnAFullDisk(16, dump, &said), 0) << "the dump fails";
  EXPECT_NE(said.find("write failed for"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(full));

  // A link at the name is not written through: the device it leads to is
  // never opened.
  const auto link = TempPath("link.wav");
  // create_symlink throws if the name already exists, so a link left by an earlier run must go
  // first. remove deletes the link itself, not its target.
  std::filesystem::remove(link);
  std::filesystem::create_symlink("/dev/full", link);
  testing::internal::CaptureStderr();
  EXPECT_EQ(audio_trace_dump_wav(link.string().c_str(), -1, 0, &first, &written), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(link.string() + " is a symbolic link: not written through"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::filesystem::remove(link);
}

TEST_F(AudioTraceTest, StatisticsLineOncePerSecondToAFile) {
  const auto path = TempPath("stats.txt");
  std::filesystem::remove(path);
  setenv("VELKOR_AUDIO_STATS", path.string().c_str(), 1);
  g_now = 500;
  audio_trace_on_sample(0, 0, false, 3);  // under a second: no snapshot yet
  g_now = 1000;
  audio_trace_on_sample(0, 0, false, 3);  // first snapshot: header and a line
  g_now = 1999;
  audio_trace_on_sample(0, 0, false, 3);
  g_now = 2000;
  audio_trace_on_sample(500, 0, true, 4);
  // The file is read before the trace is reset, so each line must reach the disk when it is
  // written, not when the trace ends.
  std::istringstream lines(ReadFile(path));
  std::vector<std::string> got;
  for (std::string l; std::getline(lines, l);) got.push_back(l);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0],
            "# ms produced consumed dropped dropped_audible drop_runs underflows consume_calls occupancy hiwater "
            "prod_cpu prod_audio missing_frames priming");
  EXPECT_EQ(got[1], "1000 2 0 0 0 0 0 0 3 3 0 0 0 0");
  // The dropped frame's run is still open, yet it already counts in drop_runs. The frame is
  // audible too, since 500 exceeds 256.
  EXPECT_EQ(got[2], "2000 4 0 1 1 1 0 0 4 4 0 0 0 0");
  AudioTraceSnapshot snaps[4];
  uint64_t first = 0;
  EXPECT_EQ(audio_trace_copy_snaps(0, 4, snaps, &first), 2u);
  EXPECT_EQ(snaps[1].dropped, 1u);
  audio_trace_reset_for_test();
  std::filesystem::remove(path);
}

TEST_F(AudioTraceTest, StatisticsToStandardErrorOrOff) {
  setenv("VELKOR_AUDIO_STATS", "1", 1);
  testing::internal::CaptureStderr();
  g_now = 1000;
  audio_trace_on_sample(0, 0, false, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  // rfind with position 0 tests for a prefix: the header must be the very first output.
  EXPECT_EQ(err.rfind("# ms produced", 0), 0u);
  EXPECT_NE(err.find("\n1000 1 0"), std::string::npos);

  // The reset comes before the new value is set, so the setting is looked up afresh and "0" takes
  // effect in place of "1".
  audio_trace_reset_for_test();
  setenv("VELKOR_AUDIO_STATS", "0", 1);
  testing::internal::CaptureStderr();
  g_now = 1000;
  audio_trace_on_sample(0, 0, false, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(AudioTraceTest, DivergenceGroupsKeepTheFirstBrrMismatch) {
  audio_trace_on_shadow_div(3, -4);
  audio_trace_on_brr_compare(10, 1, 2, 5, 5, 0, 0);
  audio_trace_on_brr_compare(11, 3, 4, 32768, 0, 7, 8);
  audio_trace_on_brr_compare(12, 5, 6, 1, 0, 0, 0);
  const AudioTraceStats s = Stats();
  EXPECT_EQ(s.shadow.count, 1u);
  // The squares of both channels are averaged: (9 + 16) / 2 = 12.5. The largest difference is
  // taken by magnitude, so -4 gives 4.
  EXPECT_DOUBLE_EQ(s.shadow.sum_squares, 12.5);
  EXPECT_DOUBLE_EQ(s.shadow.largest, 4.0);
  EXPECT_EQ(s.brr.count, 3u);
  EXPECT_EQ(s.brr_first_mismatch.found, 1);
  // The last four arguments are compared in pairs. Call 10 matches (5 with 5, 0 with 0), call 11
  // is the first to differ, and call 12 differs too but must not replace it.
  EXPECT_EQ(s.brr_first_mismatch.position, 11);
  EXPECT_EQ(s.brr_first_mismatch.value4, 8);
}

// A batch of dropped frames records what as many single dropped frames do:
// the drop runs (opened by the batch, carried on from an open one, opened
// again after the event ring moved on), the counts, the PCM ring and the
// wall clock looked at every 16th frame, with the test clock and without.
TEST_F(AudioTraceTest, DroppedBatchesRecordWhatSingleDroppedFramesDo) {
  // Holds copies of what a replay left, because the next replay resets the trace.
  struct Record {
    AudioTraceStats stats;
    std::vector<AudioTraceEvent> events;
    std::vector<AudioTraceSnapshot> snaps;
    std::string wav;
  };
  std::vector<int16_t> frames;
  // Interleaved left and right samples that cross the audible limit: frames 75 to 88 stay within
  // 256 on both sides, and the rest exceed it.
  for (int i = 0; i < 200; i++) frames.insert(frames.end(), {int16_t(i * 37 - 3000), int16_t(260 - i * 3)});
  const auto play = [&](bool batched, bool test_clock, bool open_run, uint32_t before, uint32_t count) {
    audio_trace_reset_for_test();
    audio_trace_set_clock_for_test(test_clock ? TestClock : nullptr);
    audio_trace_set_producer(true);
    for (uint32_t i = 0; i < before; i++) audio_trace_on_sample(1, -1, open_run, 7);
    if (open_run && before == 0) {
      // A run opened so long ago that the event ring moved on past it.
      audio_trace_on_sample(1, -1, true, 7);
      for (int i = 0; i < 16400; i++) audio_trace_on_reg_write(0x2C, 0);
      // The register writes ended the first run, so this frame opens a new one for the frames
      // below to carry on. These two extra drops are the 2 in the expected total further down.
      audio_trace_on_sample(1, -1, true, 7);
    }
    if (batched) {
      // Batches hold at most 64 frames, the last one the remainder: 130 frames go as 64, 64 and 2.
      for (uint32_t i = 0; i < count; i += 64)
        audio_trace_on_dropped_samples(frames.data() + 2 * i, std::min<uint32_t>(64, count - i), 9);
    } else {
      for (uint32_t i = 0; i < count; i++) audio_trace_on_sample(frames[2 * i], frames[2 * i + 1], true, 9);
    }
    Record r{Stats(), Events(), std::vector<AudioTraceSnapshot>(16), {}};
    uint64_t first = 0;
    r.snaps.resize(audio_trace_copy_snaps(0, 16, r.snaps.data(), &first));
    const auto path = TempPath("pcm.wav");
    uint32_t written = 0;
    EXPECT_EQ(audio_trace_dump_wav(path.string().c_str(), -1, 400, &first, &written), 0);
    r.wav = ReadFile(path);
    std::filesystem::remove(path);
    audio_trace_set_clock_for_test(TestClock);
    return r;
  };
  struct Case {
    bool open_run;
    // The starts and lengths place the 16-frame clock check at different points of a batch: 3 + 13
    // ends exactly on it, and after 15 frames it falls on the batch's first frame.
    uint32_t before, count;
  } cases[] = {{false, 0, 1}, {false, 3, 13}, {false, 5, 16}, {true, 2, 17}, {true, 0, 40}, {false, 15, 130},
               {true, 16, 200}};
  for (bool test_clock : {true, false}) {
    for (const Case& c : cases) {
      const Record one = play(false, test_clock, c.open_run, c.before, c.count);
      const Record many = play(true, test_clock, c.open_run, c.before, c.count);
      SCOPED_TRACE(testing::Message() << "clock " << test_clock << " open " << c.open_run << " before " << c.before
                                      << " count " << c.count);
      const AudioTraceStats &a = one.stats, &b = many.stats;
      EXPECT_EQ(a.produced, b.produced);
      EXPECT_EQ(a.produced_cpu, b.produced_cpu);
      EXPECT_EQ(a.produced_audio, b.produced_audio);
      EXPECT_EQ(a.dropped, b.dropped);
      EXPECT_EQ(a.drop_runs, b.drop_runs);
      EXPECT_EQ(a.dropped_audible, b.dropped_audible);
      EXPECT_EQ(a.hiwater, b.hiwater);
      EXPECT_EQ(a.occupancy, b.occupancy);
      EXPECT_EQ(a.events, b.events);
      EXPECT_EQ(a.snapshots, b.snapshots);
      // Checks the total against the inputs, since two equally wrong replays would still agree: 2
      // + 17 = 19 for an open run of two, 2 + 40 = 42 for the run reopened after the ring moved
      // on.
      EXPECT_EQ(many.stats.dropped, (c.open_run ? c.before + (c.before ? 0 : 2) : 0) + c.count);
      // Must stop the test on a mismatch, because the loop indexes both vectors by the first one's
      // size.
      ASSERT_EQ(one.events.size(), many.events.size());
      for (size_t i = 0; i < one.events.size(); i++)
        EXPECT_EQ(std::memcmp(&one.events[i], &many.events[i], sizeof one.events[i]), 0) << "event " << i;
      ASSERT_EQ(one.snaps.size(), many.snaps.size());
      for (size_t i = 0; i < one.snaps.size(); i++) {
        EXPECT_EQ(one.snaps[i].produced, many.snaps[i].produced);
        EXPECT_EQ(one.snaps[i].dropped, many.snaps[i].dropped);
      }
      EXPECT_EQ(one.wav, many.wav);
    }
  }
}

}  // namespace
