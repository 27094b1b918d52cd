// APU port scheduling: the frame timeline, port writes in APU time, syncs,
// the estimate-based pacing, the port observers and the sound-program
// upload, on the real APU.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "runtime/common_rtl.h"
#include "snes/spc.h"
#include "tests/runtime/rtl_fixture.h"
#include "tests/support/rom_fixture.h"

namespace {

constexpr uint64_t kFrameMaster = 357368;
constexpr uint64_t kFrameApu = 17088;

class ApuPortTest : public RtlMachineTest {
 protected:
  // The APU-side entry of the newest queued write.
  const ApuPortWrite& newest() { return apu()->port_queue[(apu()->queue_write - 1) & (kApuPortQueueSize - 1)]; }
  // Steps the APU until its clock reads `clock`.
  void step_to(uint64_t clock) {
    while (apu()->apu_clock < clock) apu_cycle(apu());
  }
  // Marks one S-DSP frame as consumed, as an audio device draining the ring
  // would (the wall-clock pacing then stays out of the way).
  void drain_one_frame() {
    dsp()->ring_write++;
    dsp()->ring_read++;
  }
};

// ---------------------------------------------------------------- frame timeline

TEST_F(ApuPortTest, FrameSyncsBringTheApuToEveryFrameEnd) {
  begin_frame(0, 5000);
  RtlApuWrite(0x2140, 0x11);  // pairs guest APU time 0 with APU clock 0
  for (uint32_t n = 1; n <= 6; n++) {
    // Frames of any length end at n x 17088 without extended timing.
    g_cpu.master_cycles += n % 2 ? kFrameMaster : kFrameMaster / 3;
    snes_frame_counter = n;
    ASSERT_TRUE(rtl_apu_frame_boundary_sync());
    EXPECT_EQ(apu()->apu_clock, n * kFrameApu);
    EXPECT_DOUBLE_EQ(RtlLastFramePeriods(), 1.0);
    rtl_apu_frame_timeline_begin();
  }
  EXPECT_EQ(apu()->in_ports[0], 0x11);
}

// A sound unit whose ports nobody has written yet runs all the same: the
// frame's start pairs its clock with the guest's, and each frame end brings
// it a frame further, with and without extended timing.
TEST_F(ApuPortTest, ASoundUnitNeverWrittenToRunsAFrameEveryFrame) {
  for (const uint8_t extended : {0, 1}) {
    SCOPED_TRACE(extended ? "extended timing" : "plain timing");
    g_extended_frame_timing = extended;
    g_bridge->apu_frame_clock = ApuFrameClock{};
    apu_reset(apu());
    step_to(1000);  // already running before the first frame
    begin_frame(0, 5000);
    for (uint32_t n = 1; n <= 4; n++) {
      g_cpu.master_cycles += kFrameMaster;
      snes_frame_counter = n;
      ASSERT_TRUE(rtl_apu_frame_boundary_sync());
      EXPECT_EQ(apu()->apu_clock, 1000 + n * kFrameApu);
      rtl_apu_frame_timeline_begin();
    }
    // The first write keeps that pairing: it lands at its time on it.
    g_cpu.master_cycles += kFrameMaster / 2;
    RtlApuWrite(0x2140, 0x42);
    EXPECT_EQ(newest().due, 1000 + 4 * kFrameApu + kFrameApu / 2);
  }
}

TEST_F(ApuPortTest, GuestTimeMapsOntoTheFramesApuClocks) {
  struct Case {
    uint32_t frame;
    uint64_t elapsed;  // master clocks since the frame start (may be "negative")
    bool behind;
    uint64_t apu;
  };
  const Case cases[] = {
      {3, 178684, false, 3 * kFrameApu + 8544},    // half a frame
      {3, 0, false, 3 * kFrameApu},                // the frame start
      {3, kFrameMaster, false, 4 * kFrameApu - 1}, // capped within the frame
      {3, 10 * kFrameMaster, false, 4 * kFrameApu - 1},
      {3, 1000, true, 3 * kFrameApu},              // behind the frame start: the start
      {0, 21, false, 1},                           // 21 x 17088 / 357368 = 1.004
  };
  for (const Case& c : cases) {
    const uint64_t start = 1000000;
    begin_frame(c.frame, start);
    const uint64_t m = c.behind ? start - c.elapsed : start + c.elapsed;
    EXPECT_EQ(rtl_apu_guest_time(m), c.apu) << c.frame << " " << c.elapsed;
  }
}

TEST_F(ApuPortTest, PortWritesLandAtTheApuTimeOfTheirGuestTime) {
  begin_frame(0, 0);
  RtlApuWrite(0x2141, 0x01);  // anchors guest 0 <-> APU 0
  begin_frame(3, 2000000);
  g_cpu.master_cycles += 178684;  // half-way through frame 3
  RtlApuWrite(0x2141, 0x77);
  EXPECT_EQ(newest().due, 3 * kFrameApu + 8544);
  EXPECT_EQ(newest().port, 1);

  // The write is not visible to the SPC700 one clock early, and is at its time.
  step_to(3 * kFrameApu + 8544);
  EXPECT_EQ(apu()->in_ports[1], 0x01);
  apu_cycle(apu());
  EXPECT_EQ(apu()->in_ports[1], 0x77);

  // Later writes keep the CPU's spacing: 3573.68 master clocks = 170.88 APU clocks.
  g_cpu.master_cycles += 35737;  // 1708 APU clocks later
  RtlApuWrite(0x217F, 0x99);     // a mirror of port 3
  EXPECT_EQ(newest().due, 3 * kFrameApu + 8544 + 1708);
  EXPECT_EQ(newest().port, 3);
}

TEST_F(ApuPortTest, PortReadSyncRunsTheApuToTheGuestClock) {
  begin_frame(0, 0);
  RtlApuWrite(0x2140, 0x01);
  g_cpu.master_cycles = kFrameMaster / 4;
  RtlApuLock();
  rtl_sync_apu_to_cpu_locked();
  RtlApuUnlock();
  EXPECT_EQ(apu()->apu_clock, kFrameApu / 4);
  // The machine's port read goes through the same sync.
  g_cpu.master_cycles = kFrameMaster / 2;
  snes_read(snes, 0x2140);
  EXPECT_EQ(apu()->apu_clock, kFrameApu / 2);
}

TEST_F(ApuPortTest, ExtendedTimingFollowsTheFramesRealLength) {
  g_extended_frame_timing = 1;
  begin_frame(0, 0);
  RtlApuWrite(0x2140, 0x01);
  struct Frame {
    uint64_t master;
    uint64_t apu_length;
    double periods;
  };
  const Frame frames[] = {
      {kFrameMaster, kFrameApu, 1.0},
      {100000, kFrameApu, 1.0},            // a short frame still takes one period
      {2 * kFrameMaster, 2 * kFrameApu, 2.0},
      {kFrameMaster + kFrameMaster / 2, kFrameApu + kFrameApu / 2, 1.5},
  };
  uint64_t end = 0;
  for (size_t i = 0; i < std::size(frames); i++) {
    g_cpu.master_cycles += frames[i].master;
    snes_frame_counter = uint32_t(i + 1);
    ASSERT_TRUE(rtl_apu_frame_boundary_sync());
    end += frames[i].apu_length;
    EXPECT_EQ(apu()->apu_clock, end) << i;
    EXPECT_EQ(g_bridge->apu_frame_clock.target, end);
    EXPECT_DOUBLE_EQ(RtlLastFramePeriods(), frames[i].periods) << i;
    rtl_apu_frame_timeline_begin();
    EXPECT_EQ(g_bridge->apu_frame_clock.prev_target, end);
  }
  // A write made behind the frame start lands at the frame's start.
  g_cpu.master_cycles -= 5000;
  RtlApuWrite(0x2140, 0x02);
  EXPECT_EQ(newest().due, end);
}

TEST_F(ApuPortTest, FrameSyncThatRunsOutOfBudgetSaysSo) {
  begin_frame(0, 0);
  RtlApuWrite(0x2140, 0x01);
  snes_frame_counter = 1000;  // 17 million clocks behind
  testing::internal::CaptureStderr();
  EXPECT_FALSE(rtl_apu_frame_boundary_sync());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[apu] frame-boundary guest-clock sync timed out\n");
  EXPECT_EQ(apu()->apu_clock, 1048576u);
}

TEST_F(ApuPortTest, FullQueueIsDrainedByRunningTheApuNeverByDropping) {
  begin_frame(0, 0);
  for (int i = 0; i < 1024; i++) RtlApuWrite(0x2142, uint8_t(i));
  EXPECT_EQ(apu_portQueueDepth(apu()), 1024u);
  EXPECT_EQ(apu()->apu_clock, 0u);
  RtlApuWrite(0x2142, 0xEE);  // the 1025th
  EXPECT_EQ(apu()->apu_clock, 1u);
  EXPECT_EQ(apu_portQueueDepth(apu()), 1u);
  EXPECT_EQ(newest().value, 0xEE);
  EXPECT_EQ(apu()->in_ports[2], 0xFF);  // the 1024th landed first
}

TEST_F(ApuPortTest, PacingResetClearsTheTimeline) {
  begin_frame(7, 123456);
  g_bridge->apu_pace_cycles_estimate = 99;
  g_main_cpu_cycles_estimate = 98;
  g_bridge->apu_frame_clock = ApuFrameClock{1, 2, 3, 4};
  g_cpu.master_cycles = 777;
  rtl_apu_reset_pacing();
  EXPECT_EQ(snes_frame_counter, 0u);
  EXPECT_EQ(g_bridge->apu_frame_time_valid, 0);
  EXPECT_EQ(g_bridge->apu_pace_cycles_estimate, 0u);
  EXPECT_EQ(g_main_cpu_cycles_estimate, 0u);
  EXPECT_EQ(g_bridge->apu_frame_clock.target, 0u);
  EXPECT_EQ(g_bridge->apu_frame_clock.last_length, 0u);
  EXPECT_EQ(g_bridge->apu_last_sync_master, 777u);
  EXPECT_EQ(g_bridge->apu_frame_start_master, 777u);
  uint64_t start;
  uint8_t valid;
  rtl_apu_restore_pacing(55, 1);
  rtl_apu_snapshot_pacing(&start, &valid);
  EXPECT_EQ(start, 55u);
  EXPECT_EQ(valid, 1);
}

// ---------------------------------------------------------------- without a timeline

TEST_F(ApuPortTest, WithoutTimelineWritesLandAtOnceAndPortTrafficPacesTheApu) {
  ASSERT_EQ(g_bridge->apu_frame_time_valid, 0);
  drain_one_frame();
  RtlApuWrite(0x2140, 0x42);
  EXPECT_EQ(apu()->in_ports[0], 0x42);
  EXPECT_EQ(apu_portQueueDepth(apu()), 0u);
  const uint64_t clock = apu()->apu_clock;

  // Seven port accesses (256 units each) owe 7 x 256 x 2 / 7 = 512 clocks.
  g_bridge->apu_pace_cycles_estimate += 7 * 256;
  drain_one_frame();
  RtlApuWrite(0x2141, 0x43);
  EXPECT_EQ(apu()->apu_clock, clock + 512);
  EXPECT_EQ(g_bridge->apu_last_sync_cycles, g_bridge->apu_pace_cycles_estimate);

  // While the interpreter keeps the APU in step, the estimate stays out.
  g_interp_apu_driving = 1;
  g_bridge->apu_pace_cycles_estimate += 7 * 256;
  RtlApuWrite(0x2141, 0x44);
  EXPECT_EQ(apu()->apu_clock, clock + 512);
}

TEST_F(ApuPortTest, WallClockPacesTheApuOnlyWhileTheAudioDeviceDrainsNothing) {
  using namespace std::chrono_literals;
  rtl_accumulate_apu_catchup();
  snes->apu_owed = 0;
  std::this_thread::sleep_for(260ms);  // the ring has not moved for 250 ms
  rtl_accumulate_apu_catchup();
  EXPECT_EQ(snes->apu_owed, 32 * 1024.0);  // at most 32 ms are owed per call

  snes->apu_owed = 0;
  std::this_thread::sleep_for(10ms);
  rtl_accumulate_apu_catchup();
  const double owed = snes->apu_owed;
  EXPECT_GE(owed, 10 * 1024.0);
  EXPECT_LE(owed, 32 * 1024.0);
  EXPECT_EQ(std::fmod(owed, 1024.0), 0.0);

  // The device drains the ring: the wall clock adds nothing for 250 ms.
  snes->apu_owed = 0;
  drain_one_frame();
  rtl_accumulate_apu_catchup();
  std::this_thread::sleep_for(5ms);
  rtl_accumulate_apu_catchup();
  EXPECT_EQ(snes->apu_owed, 0.0);
}

// The touch scale is read once per process: each case runs in a fresh one.
TEST_F(ApuPortTest, TouchCyclesScaleThePortTrafficEstimate) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* value;
    double owed;  // for one access of 256 units
  };
  for (const Case c : {Case{"512", 146}, Case{"256", 73}, Case{"0", 73}, Case{"-1", 73}, Case{"", 73}}) {
    EXPECT_EXIT(
        {
          setenv("VELKOR_APU_TOUCH_CYCLES", c.value, 1);
          drain_one_frame();  // keeps the wall clock out
          g_bridge->apu_pace_cycles_estimate = 256;
          rtl_accumulate_apu_catchup();
          std::exit(snes->apu_owed == c.owed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << c.value;
  }
}

TEST_F(ApuPortTest, PaceCheckSyncsOnlyAfterTheFirstFrameAndAMove) {
  rtl_apu_reset_pacing();
  g_cpu.master_cycles = 5000;
  rtl_apu_pace_check();
  EXPECT_EQ(g_bridge->apu_last_sync_master, 0u);  // no frame has run
  snes_frame_counter = 1;
  g_cpu.master_cycles = 1023;
  g_bridge->apu_last_sync_master = 0;
  rtl_apu_pace_check();
  EXPECT_EQ(g_bridge->apu_last_sync_master, 0u);  // moved less than 1024
  g_cpu.master_cycles = 1024;
  rtl_apu_pace_check();
  EXPECT_EQ(g_bridge->apu_last_sync_master, 1024u);
}

// ---------------------------------------------------------------- observers

std::vector<std::pair<int, uint16_t>> g_seen;
bool observe_a(uint16_t address, uint8_t) { return g_seen.push_back({1, address}), false; }
bool observe_b(uint16_t address, uint8_t value) { return g_seen.push_back({2, address}), value == 0xCC; }
bool observe_c(uint16_t address, uint8_t) { return g_seen.push_back({3, address}), false; }
bool read_replace(uint16_t, uint8_t* value) { return *value = 0x5A, true; }
bool read_never(uint16_t, uint8_t* value) { return *value = 0xFF, false; }

TEST_F(ApuPortTest, WriteObserversSeeEveryWriteAndMayConsumeIt) {
  g_seen.clear();
  EXPECT_FALSE(RtlAddApuPortObserver(nullptr));
  ASSERT_TRUE(RtlAddApuPortObserver(observe_a));
  ASSERT_TRUE(RtlAddApuPortObserver(observe_b));
  ASSERT_TRUE(RtlAddApuPortObserver(observe_c));
  EXPECT_TRUE(RtlAddApuPortObserver(observe_b));  // already there: no second entry

  RtlApuWrite(0x2140, 0xCC);  // consumed by b, yet c still sees it
  EXPECT_EQ(apu()->in_ports[0], 0x00);
  RtlApuWrite(0x2140, 0x12);
  EXPECT_EQ(apu()->in_ports[0], 0x12);
  const std::vector<std::pair<int, uint16_t>> order = {{1, 0x2140}, {2, 0x2140}, {3, 0x2140},
                                                       {1, 0x2140}, {2, 0x2140}, {3, 0x2140}};
  EXPECT_EQ(g_seen, order);

  // Removing closes the gap and keeps the order.
  g_seen.clear();
  EXPECT_TRUE(RtlRemoveApuPortObserver(observe_b));
  EXPECT_FALSE(RtlRemoveApuPortObserver(observe_b));
  EXPECT_FALSE(rtl_apu_port_observers_filter(0x2141, 0xCC));
  EXPECT_EQ(g_seen, (std::vector<std::pair<int, uint16_t>>{{1, 0x2141}, {3, 0x2141}}));
  RtlRemoveApuPortObserver(observe_a);
  RtlRemoveApuPortObserver(observe_c);
}

template <int N>
bool add_n(uint16_t, uint8_t* value) {
  *value = uint8_t(*value + N);
  return false;
}

// Read observers stay registered for the process: these cases run in
// processes of their own.
TEST_F(ApuPortTest, ReadObserversRunInOrderUntilOneAnswers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RtlAddApuPortReadObserver(read_replace);
        RtlAddApuPortReadObserver(read_never);
        std::exit(rtl_apu_port_observers_read(0x2143, 0x10) == 0x5A ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        const bool added = RtlAddApuPortReadObserver(add_n<1>) && RtlAddApuPortReadObserver(add_n<2>) &&
                           RtlAddApuPortReadObserver(add_n<3>) && RtlAddApuPortReadObserver(add_n<4>) &&
                           RtlAddApuPortReadObserver(add_n<5>) && RtlAddApuPortReadObserver(add_n<6>) &&
                           RtlAddApuPortReadObserver(add_n<7>) && RtlAddApuPortReadObserver(add_n<8>);
        const bool ninth = RtlAddApuPortReadObserver(read_replace);
        // Snes port reads pass through them too.
        std::exit(added && !ninth && rtl_apu_port_observers_read(0x2140, 0) == 36 && snes_read(snes, 0x2140) == 36
                      ? 0
                      : 1);
      },
      testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- sound-program upload

class SpcUploadTest : public ApuPortTest {
 protected:
  // Places the stream at $01:8000 and its pointer in direct page $0040.
  void place(const std::vector<uint8_t>& stream, uint32_t at = 0x018000) {
    RomBuilder rom(RomBuilder::LoROM, 0x40000);
    if (!stream.empty()) rom.put(at, stream);
    load_rom(rom.build());
    g_cpu.D = 0x0040;
    g_ram[0x40] = uint8_t(at);
    g_ram[0x41] = uint8_t(at >> 8);
    g_ram[0x42] = uint8_t(at >> 16);
  }
  static std::vector<uint8_t> block(uint16_t address, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b(4 + bytes.size());
    b[0] = uint8_t(bytes.size());
    b[1] = uint8_t(bytes.size() >> 8);
    b[2] = uint8_t(address);
    b[3] = uint8_t(address >> 8);
    std::copy(bytes.begin(), bytes.end(), b.begin() + 4);
    return b;
  }
  static std::vector<uint8_t> end_block(uint16_t start) { return {0, 0, uint8_t(start), uint8_t(start >> 8)}; }
  static std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

// SPC700: MOV $F4,#$AA; MOV $F5,#$BB; loop: MOV A,$F4; MOV $F4,A; BRA loop
// (says "ready" like the boot loader, then echoes port 0).
const std::vector<uint8_t> kEchoLoader = {0x8F, 0xAA, 0xF4, 0x8F, 0xBB, 0xF5, 0xE4, 0xF4, 0xC4, 0xF4, 0x2F, 0xFA};

TEST_F(SpcUploadTest, UploadReplacesTheBootLoaderAndStartsTheProgram) {
  // MOV $F4,#$5A; BRA $ (the program announces itself on port 0).
  place(join({block(0x0300, {0x8F, 0x5A, 0xF4, 0x2F, 0xFE}), block(0xFFFE, {1, 2, 3, 4}), end_block(0x0300)}));
  snes->apu_owed = 55;
  apu()->in_ports[1] = 0x33;
  g_cpu.A = 0x1234;
  g_cpu.X = g_cpu.Y = 7;
  g_cpu.master_cycles = 4242;
  g_bridge->apu_pace_cycles_estimate = 512;
  ASSERT_TRUE(RtlHandleSpcUpload(&g_cpu));

  EXPECT_EQ(apu()->ram[0x0300], 0x8F);
  EXPECT_EQ(apu()->ram[0x0304], 0xFE);
  EXPECT_EQ(apu()->ram[0xFFFE], 1);  // a block wraps at 64 KB
  EXPECT_EQ(apu()->ram[0x0001], 4);
  EXPECT_EQ(apu()->rom_readable, 0);
  EXPECT_EQ(apu()->in_ports[1], 0);
  EXPECT_EQ(snes->apu_owed, 0.0);
  EXPECT_EQ(apu()->spc->pc, 0x0300);
  EXPECT_EQ(apu()->spc->sp, 0xEF);
  EXPECT_EQ(g_bridge->apu_last_sync_cycles, 512u);
  EXPECT_EQ(g_bridge->apu_last_sync_master, 4242u);
  // The CPU side of the game's upload routine is complete.
  EXPECT_EQ(g_cpu.A, 0x1200);
  EXPECT_EQ(g_cpu.X, 0);
  EXPECT_EQ(g_cpu.Y, 0);
  EXPECT_EQ(g_cpu.flag_z, 1);
  EXPECT_EQ(g_cpu.flag_n, 0);
  EXPECT_EQ(g_cpu.P & 0x82, 0x02);

  for (int i = 0; i < 64; i++) apu_cycle(apu());
  EXPECT_EQ(apu()->out_ports[0], 0x5A);
}

TEST_F(SpcUploadTest, AnEndBlockFirstUploadsNothingAndStartsThere) {
  place(end_block(0x0456));
  g_cpu.X = 0x55;
  ASSERT_TRUE(RtlUploadSpcImageFromDp(&g_cpu));
  EXPECT_EQ(apu()->spc->pc, 0x0456);
  for (int i = 0; i < 0x10000; i++) ASSERT_EQ(apu()->ram[i], 0) << i;
  EXPECT_EQ(g_cpu.X, 0x55);  // without the hand-back the registers stay
}

TEST_F(SpcUploadTest, MalformedStreamsAreRefusedBeforeAnythingChanges) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    uint32_t at;
  };
  // n one-byte blocks at $1000, $1001, ...
  const auto blocks = [](int n) {
    std::vector<uint8_t> all;
    for (int i = 0; i < n; i++)
      for (uint8_t byte : {uint8_t(1), uint8_t(0), uint8_t(i), uint8_t(0x10 + (i >> 8)), uint8_t(i)})
        all.push_back(byte);
    return all;
  };
  const std::vector<uint8_t> endless = blocks(513);
  const Case cases[] = {
      {"no end within 513 blocks", endless, 0x018000},
      {"block runs past the ROM", join({{200, 0, 0x00, 0x20}, std::vector<uint8_t>(124, 0xAB)}), 0x07FF80},
      {"header runs past the ROM", {0x01, 0x00}, 0x07FFFE},
  };
  for (const Case& c : cases) {
    place(c.stream, c.at);
    const uint8_t before = apu()->ram[0x1000];
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RtlUploadSpcImageFromDp(&g_cpu)) << c.what;
    char expect[64];
    std::snprintf(expect, sizeof expect, "[apu] bad SPC upload stream at %02X:%04X\n", c.at >> 16, c.at & 0xFFFF);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expect) << c.what;
    EXPECT_EQ(apu()->ram[0x1000], before) << c.what;
    EXPECT_EQ(apu()->rom_readable, 1) << c.what;
  }
  // 512 blocks and an end is still a valid stream.
  place(join({blocks(512), end_block(0x1000)}));
  EXPECT_TRUE(RtlUploadSpcImageFromDp(&g_cpu));
  EXPECT_EQ(apu()->ram[0x11FF], 0xFF);
}

TEST_F(SpcUploadTest, LiveUploadKeepsTheLoadersHandshake) {
  place(join({block(0x0200, kEchoLoader), end_block(0x0200)}));
  ASSERT_TRUE(RtlUploadSpcImageFromDp(&g_cpu));  // the loader takes over from the IPL
  ASSERT_EQ(apu()->rom_readable, 0);

  place(join({block(0x0800, {0xDE, 0xAD}), end_block(0x0800)}));
  ASSERT_TRUE(RtlUploadSpcImageFromDpLive(&g_cpu));
  EXPECT_EQ(apu()->ram[0x0800], 0xDE);
  EXPECT_EQ(apu()->ram[0x0801], 0xAD);
  EXPECT_EQ(apu()->out_ports[0], 0xCC);  // the loader echoed the jump command
  EXPECT_EQ(apu()->in_ports[0], 0);
}

TEST_F(SpcUploadTest, LiveUploadToADeafProgramTimesOut) {
  place(join({block(0x0200, {0x2F, 0xFE}), end_block(0x0200)}));  // BRA $: never answers
  ASSERT_TRUE(RtlUploadSpcImageFromDp(&g_cpu));
  place(join({block(0x0800, {0x01}), end_block(0x0800)}));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RtlUploadSpcImageFromDpLive(&g_cpu));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("[apu] SPC transfer-ready timeout pc=020", 0), 0u) << err;
  EXPECT_NE(apu()->ram[0x0800], 0x01);
}

}  // namespace
