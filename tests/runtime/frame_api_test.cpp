// The frame API: input word, multitap switch, the frame's closing steps (APU
// at the frame's end, speculative frames, watchdog aborts, frame dumps,
// change traces) and reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/host_services.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "base/crc32.h"
#include "runtime/snes_setup.h"
#include "snes/apu.h"
#include "snes/joypad.h"
#include "snes/snes.h"
#include "tests/runtime/frame_fixture.h"

namespace {

// A frame hook that only lets guest time pass: `s_length` master clocks,
// with one APU port write at the very start of the first frame so that
// guest time 0 and APU time 0 are paired.
uint64_t s_length = kSnesClocksPerFrame;
int s_calls;
void timed_frame() {
  if (s_calls++ == 0) RtlApuWrite(0x2140, 0x01);
  g_cpu.master_cycles += s_length;
  snes_sync_master_clock(g_snes, g_cpu.master_cycles);
}

class FrameApi : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    s_length = kSnesClocksPerFrame;
    s_calls = 0;
  }
  void use_timed_frames() { game_.run_one_frame = timed_frame; }
  static uint64_t apu_clock() { return g_snes->apu->apu_clock; }
};

// ---------------------------------------------------------------- input

TEST_F(FrameApi, InputWordReachesBothPadsWithoutOppositeDirections) {
  use_timed_frames();
  struct Case {
    uint32_t input;
    uint16_t pad1, pad2;
  };
  const Case cases[] = {
      {0x000010, 0x010, 0x000},      // Up alone stays
      {0x000030, 0x000, 0x000},      // Up + Down
      {0x0000C0, 0x000, 0x000},      // Left + Right
      {0x0000F0, 0x000, 0x000},      // all four
      {0x0000B1, 0x081, 0x000},      // B, Right kept; Up + Down dropped
      {0x030000, 0x000, 0x000},      // player 2's Up + Down
      {0x081901, 0x901, 0x081},      // both players, nothing opposite
      {0xFFFFFF, 0xF0F, 0xF0F},      // everything: only the directions go
      {0xC0000001, 0x001, 0x000},    // host flags above bit 23 are not buttons
  };
  for (const Case& c : cases) {
    RtlRunFrame(c.input);
    SCOPED_TRACE(testing::Message() << std::hex << "input $" << c.input);
    EXPECT_EQ(joypad_get_pad(0), c.pad1);
    EXPECT_EQ(joypad_get_pad(1), c.pad2);
    EXPECT_EQ(g_snes->pad1_buttons, c.pad1);
    EXPECT_EQ(g_snes->pad2_buttons, c.pad2);
  }
}

TEST_F(FrameApi, PadFunctionsApplyTheSameRule) {
  RtlSetPadState(0, 0x0F31);
  EXPECT_EQ(RtlGetPadState(0), 0x0F01);
  EXPECT_EQ(g_snes->pad1_buttons, 0x0F01);
  RtlSetPadState(1, 0x00C2);
  EXPECT_EQ(g_snes->pad2_buttons, 0x0002);
  RtlSetMultitap(0, true);
  RtlSetPadState(3, 0x0040);  // a multitap seat: the joypad only
  EXPECT_EQ(RtlGetPadState(3), 0x0040);
  EXPECT_EQ(g_snes->pad2_buttons, 0x0002);
  EXPECT_TRUE(RtlGetMultitap(0));
  EXPECT_EQ(RtlPlayerCount(), 5);
  RtlSetPadConnected(3, false);
  EXPECT_FALSE(RtlGetPadConnected(3));
  RtlSetMultitap(0, false);
}

// SNES_MULTITAP is read on the first frame of a process only, so each case
// runs in a process of its own.
class FrameApiProcess : public FrameApi {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FrameApi::SetUp();
  }
};

// In the child: the switch on the first frame (both multitaps plugged in
// before, so "off" shows too), then a later change that must not count.
[[noreturn]] void multitap_child(const char* value, bool port1, bool port2) {
  joypad_set_multitap(0, true);
  joypad_set_multitap(1, true);
  setenv("SNES_MULTITAP", value, 1);
  RtlRunFrame(0);
  const bool first = joypad_get_multitap(0) == port1 && joypad_get_multitap(1) == port2;
  setenv("SNES_MULTITAP", port1 ? "off" : "both", 1);  // too late: read once
  RtlRunFrame(0);
  const bool later = joypad_get_multitap(0) == port1 && joypad_get_multitap(1) == port2;
  std::exit(first && later ? 0 : 1);
}

TEST_F(FrameApiProcess, MultitapSwitchOnTheFirstFrame) {
  use_timed_frames();
  struct Case {
    const char* value;
    bool port1, port2;
    const char* report;
  };
  const Case cases[] = {
      {"off", false, false, "port1=0 port2=0 \\(2 seats\\)"},
      {"none", false, false, "port1=0 port2=0"},
      {"0", false, false, "port1=0 port2=0"},
      {"port1", true, false, "port1=1 port2=0 \\(5 seats\\)"},
      {"1", true, false, "port1=1 port2=0"},
      {"port2", false, true, "port1=0 port2=1 \\(5 seats\\)"},
      {"2", false, true, "port1=0 port2=1"},
      {"both", true, true, "port1=1 port2=1 \\(8 seats\\)"},
      {"8", true, true, "port1=1 port2=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EXIT(multitap_child(c.value, c.port1, c.port2), testing::ExitedWithCode(0),
                std::string("velkor: multitap ") + c.report);
  }
}

TEST_F(FrameApiProcess, UnknownMultitapValueIsReportedAndIgnored) {
  use_timed_frames();
  EXPECT_EXIT(
      {
        setenv("SNES_MULTITAP", "port3", 1);
        RtlRunFrame(0);
        std::exit(!joypad_get_multitap(0) && !joypad_get_multitap(1) && joypad_player_count() == 2 ? 0 : 1);
      },
      testing::ExitedWithCode(0),
      "SNES_MULTITAP=port3 not understood \\(expected port1, port2, both, or off\\) \xE2\x80\x94 ignoring");
}

// ---------------------------------------------------------------- closing the frame

TEST_F(FrameApi, ApuStandsAtTheEndOfEveryFrame) {
  use_timed_frames();
  for (uint32_t n = 1; n <= 6; n++) {
    RtlRunFrame(0);
    EXPECT_EQ(snes_frame_counter, n);
    EXPECT_EQ(apu_clock(), n * uint64_t(kApuStepsPerFrame));
  }
  EXPECT_EQ(s_calls, 6);
}

TEST_F(FrameApi, ExtendedTimingNeverGivesAFrameLessThanAFramePeriod) {
  use_timed_frames();
  RtlEnableExtendedFrameTiming();
  RtlRunFrame(0);
  ASSERT_EQ(apu_clock(), uint64_t(kApuStepsPerFrame));
  s_length = 100000;  // a short frame still takes one period of APU time
  RtlRunFrame(0);
  EXPECT_EQ(g_bridge->apu_frame_clock.target - g_bridge->apu_frame_clock.prev_target, uint64_t(kApuStepsPerFrame));
  EXPECT_EQ(apu_clock(), 2 * uint64_t(kApuStepsPerFrame));
  s_length = 2 * uint64_t(kSnesClocksPerFrame);  // a long one takes what it took
  RtlRunFrame(0);
  EXPECT_EQ(apu_clock(), 4 * uint64_t(kApuStepsPerFrame));
  EXPECT_DOUBLE_EQ(RtlLastFramePeriods(), 2.0);
}

TEST_F(FrameApi, SpeculativeFramesAreCountedButLeaveTheApu) {
  use_timed_frames();
  RtlRunFrame(0);
  RtlSetSpeculativeFrame(1);
  EXPECT_EQ(RtlSpeculativeFrame(), 1);
  RtlRunFrame(0);
  RtlRunFrame(0);
  EXPECT_EQ(snes_frame_counter, 3u);
  EXPECT_EQ(apu_clock(), uint64_t(kApuStepsPerFrame));
  RtlSetSpeculativeFrame(0);
  RtlRunFrame(0);  // the next real frame catches up to its own end
  EXPECT_EQ(apu_clock(), 4 * uint64_t(kApuStepsPerFrame));
}

std::clock_t s_fake_clock;
std::clock_t fake_clock() { return s_fake_clock += CLOCKS_PER_SEC; }
bool s_after_loop;
void runaway_frame() {
  g_cpu.master_cycles += kSnesClocksPerFrame;
  for (;;) WatchdogCheck();  // the watchdog ends this
  s_after_loop = true;
}

TEST_F(FrameApi, FrameCutShortByTheWatchdogIsStillClosed) {
  use_timed_frames();
  RtlRunFrame(0);  // the watchdog watches from the second frame on
  game_.run_one_frame = runaway_frame;
  s_fake_clock = 0;
  s_after_loop = false;
  watchdog_set_clock(fake_clock);
  testing::internal::CaptureStderr();
  RtlRunFrame(0);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("WATCHDOG"), std::string::npos);
  EXPECT_FALSE(s_after_loop);
  EXPECT_TRUE(WatchdogTripped());
  EXPECT_EQ(snes_frame_counter, 2u);
  EXPECT_EQ(apu_clock(), 2 * uint64_t(kApuStepsPerFrame));
}

uint32_t s_dumped_frame;
const uint8_t* s_dumped_wram;
void frame_dump(uint32_t frame, const uint8_t* wram) {
  s_dumped_frame = frame;
  s_dumped_wram = wram;
}

TEST_F(FrameApi, FrameDumpSeesTheFrameBeforeItIsCounted) {
  use_timed_frames();
  RtlRunFrame(0);
  g_framedump_callback = frame_dump;
  RtlRunFrame(0);
  EXPECT_EQ(s_dumped_frame, 1u);
  EXPECT_EQ(s_dumped_wram, g_ram);
  EXPECT_EQ(snes_frame_counter, 2u);
}

// Runs in the child: 32 frames with WRAM changes, then checks the file.
[[noreturn]] void trace_child(const std::string& dir) {
  const std::string path = dir + "/wram.jsonl";
  setenv("VELKOR_WRAM_TRACE_FILE", path.c_str(), 1);
  g_ram[0x0005] = 0x42;
  RtlRunFrame(0);
  g_ram[0x0005] = 0x43;
  g_ram[0x1FFF] = 0x01;
  g_ram[0x2000] = 0x01;  // outside the watched 8 KB
  RtlRunFrame(0);
  for (int i = 0; i < 30; i++) RtlRunFrame(0);  // the 30th traced frame flushes
  std::ifstream in(path);
  std::string line;
  int lines = 0;
  bool first_ok = false;
  bool change_ok = false;
  bool last_ok = false;
  while (std::getline(in, line)) {
    lines++;
    if (line == R"({"f":1,"adr":"0x00005","old":"0x00","val":"0x42"})") first_ok = true;
    if (line == R"({"f":2,"adr":"0x00005","old":"0x42","val":"0x43"})") change_ok = true;
    if (line == R"({"f":2,"adr":"0x01fff","old":"0x00","val":"0x01"})") last_ok = true;
  }
  const bool ok = lines == 0x2000 + 2 && first_ok && change_ok && last_ok;
  std::filesystem::remove_all(dir);
  std::exit(ok ? 0 : 1);
}

TEST_F(FrameApiProcess, WramChangeTraceWritesEveryByteThenTheChanges) {
  use_timed_frames();
  EXPECT_EXIT(trace_child(temp_dir()), testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- reset

int s_after_reset_calls;
void after_reset() { s_after_reset_calls++; }

TEST_F(FrameApi, ResetStartsTheGuestAgainFromItsResetVector) {
  game_.after_reset = after_reset;
  s_after_reset_calls = 0;
  run_frames(10);
  const uint32_t fresh_wram = crc32_compute(g_ram, kWorkRamSize);
  ASSERT_EQ(g_ram[kGuestNmis], 9);
  run_frames(7, 10);
  ASSERT_NE(frame_driver_double::resume_pc(), 0u);

  g_sram[0] = 0x5A;
  const uint64_t generation = RtlStateGeneration();
  const uint64_t master = g_cpu.master_cycles;
  RtlReset(1);
  EXPECT_EQ(RtlStateGeneration(), generation + 1);
  EXPECT_EQ(s_after_reset_calls, 1);
  EXPECT_EQ(snes_frame_counter, 0u);
  EXPECT_EQ(g_sram[0], 0x5A);
  EXPECT_EQ(g_ram[kGuestNmis], 0);
  EXPECT_EQ(frame_driver_double::resume_pc(), 0u);
  EXPECT_EQ(g_cpu.S, 0x01FF);
  EXPECT_EQ(g_cpu.P, 0x34);
  EXPECT_EQ(g_cpu.e, 1);
  EXPECT_EQ(g_cpu.master_cycles, master);  // guest time runs on
  EXPECT_EQ(g_snes->master_clock, master);

  run_frames(10);  // the same ten frames as after power-on
  EXPECT_EQ(crc32_compute(g_ram, kWorkRamSize), fresh_wram);

  RtlReset(0);
  EXPECT_EQ(g_sram[0], 0);
  EXPECT_EQ(RtlStateGeneration(), generation + 2);
}

}  // namespace
