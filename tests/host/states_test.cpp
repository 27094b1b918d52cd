// Rewind, run-ahead and the save-state browser on the real runtime: real
// snapshots and rollback blobs of a synthetic ROM's machine (the frame and
// snapshot fixture of the runtime's tests, tests/runtime/frame_fixture.h).
//
// [SECTION] Helpers
// [SECTION] Rewind
// [SECTION] Run-ahead
// [SECTION] Save-state browser
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/host_services.h"
#include "host/snes_osd.h"
#include "host/snes_overlay_draw.h"
#include "host/snes_rewind.h"
#include "host/snes_runahead.h"
#include "host/snes_savestate_menu.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/save_ram.h"
#include "runtime/snapshot.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/runtime/frame_fixture.h"

namespace {

// ===========================================================================
// [SECTION] Helpers
// ===========================================================================

// What must come back with a restored point: work RAM, the register record
// and the save RAM.
struct Machine {
  uint32_t wram, regs, sram;
  bool operator==(const Machine&) const = default;
};
Machine Now() {
  CpuState c = g_cpu;
  c.ram = nullptr;
  return {crc32_compute(g_ram, kWorkRamSize), crc32_compute(&c, sizeof c),
          g_sram && g_sram_size ? crc32_compute(g_sram, g_sram_size) : 0u};
}

// Drains the S-DSP ring as the audio device would; a hash of the samples.
uint32_t DrainSamples() {
  Dsp* dsp = g_snes->apu->dsp;
  const uint32_t n = dsp_available(dsp);
  uint32_t h = crc32_update(0, &n, sizeof n);
  for (uint32_t i = 0; i < n; i++) {
    int16_t lr[2];
    dsp_peek(dsp, i, &lr[0], &lr[1]);
    h = crc32_update(h, lr, sizeof lr);
  }
  dsp_advance(dsp, n);
  return h;
}

// A uniform picture whose colour tells the frame it came from.
std::vector<uint32_t> Picture(uint32_t frame, int w = 256, int h = 224) {
  return std::vector<uint32_t>(size_t(w) * h, 0x00010203u * (frame & 0x3F) + 0x00100000u);
}
uint32_t ThumbColour(uint32_t frame) { return Picture(frame, 1, 1)[0] | 0xFF000000u; }

void ClearRewindSwitches() { snes_rewind_set_switches({}); }

class States : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ClearRewindSwitches();
    snes_rewind_shutdown();
    snes_rewind_set_defaults(1, 60, 6);  // the built-in values
  }
  void TearDown() override {
    snes_rewind_shutdown();
    ClearRewindSwitches();
    FrameTest::TearDown();
  }
  // One frame as the main loop runs it: the frame, its thumbnail, the snapshot.
  void Frame(int index) {
    RtlRunFrame(input_for(index));
    DrainSamples();
    const auto pic = Picture(snes_frame_counter);
    snes_rewind_note_framebuffer(pic.data(), 256, 224);
    snes_rewind_note_frame();
  }
  static SnesRewindStats Stats() {
    SnesRewindStats st{};
    snes_rewind_stats(&st);
    return st;
  }
};

// ===========================================================================
// [SECTION] Rewind
// ===========================================================================

TEST_F(States, RewindTakesASnapshotEverySixthFrameUntilTheRingIsFull) {
  testing::internal::CaptureStderr();
  snes_rewind_configure();
  std::vector<int> counts;
  for (int i = 1; i <= 366; i++) {
    Frame(i);
    counts.push_back(Stats().count);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[snes_rewind] 60 snapshots every 6 frames (6.0s of history)\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[snes_rewind] snapshot is "), std::string::npos);
  for (int f = 1; f <= 366; f++) EXPECT_EQ(counts[size_t(f - 1)], f / 6 < 60 ? f / 6 : 60) << f;
  EXPECT_EQ(Stats().head, 1);  // frame 366's point overwrote the oldest
  EXPECT_GT(Stats().snapshot_bytes, 0u);
  EXPECT_EQ(snes_rewind_enabled(), 1);
}

TEST_F(States, RewindSwitchesAndHostDefaults) {
  struct Case {
    const char* name;
    const char* value;
    int enabled, depth, interval;
  };
  const Case cases[] = {
      {"VELKOR_REWIND_DEPTH", "2", 1, 4, 6},      {"VELKOR_REWIND_DEPTH", "1000", 1, 240, 6},
      {"VELKOR_REWIND_DEPTH", "abc", 1, 4, 6},    {"VELKOR_REWIND_DEPTH", "", 1, 60, 6},
      {"VELKOR_REWIND_INTERVAL", "0", 1, 60, 1},  {"VELKOR_REWIND_INTERVAL", "100", 1, 60, 60},
      {"VELKOR_REWIND", "0", 0, 60, 6},           {"VELKOR_REWIND", "0yes", 0, 60, 6},
      {"VELKOR_REWIND", "false", 1, 60, 6},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    snes_rewind_shutdown();
    ClearRewindSwitches();
    SnesRewindSwitches switches;
    const std::string name = c.name;
    (name == "VELKOR_REWIND" ? switches.rewind : name == "VELKOR_REWIND_DEPTH" ? switches.depth : switches.interval) =
        c.value;
    snes_rewind_set_switches(switches);
    snes_rewind_configure();
    const SnesRewindStats st = Stats();
    EXPECT_EQ(st.enabled, c.enabled) << c.name << "=" << c.value;
    if (c.enabled) {
      EXPECT_EQ(st.depth, c.depth) << c.name << "=" << c.value;
      EXPECT_EQ(st.interval, c.interval) << c.name << "=" << c.value;
    } else {
      EXPECT_EQ(snes_rewind_enabled(), 0);
    }
  }
  ClearRewindSwitches();
  // The host's values are taken as they are (no clamp); 0 keeps the last one.
  snes_rewind_shutdown();
  snes_rewind_set_defaults(1, 2, 0);
  snes_rewind_configure();
  EXPECT_EQ(Stats().depth, 2);
  EXPECT_EQ(Stats().interval, 6);
  snes_rewind_shutdown();
  snes_rewind_set_defaults(0, 0, 0);
  snes_rewind_configure();
  EXPECT_EQ(Stats().enabled, 0);
  snes_rewind_configure();  // configured already: stays disabled until shutdown
  EXPECT_EQ(Stats().enabled, 0);
  EXPECT_EQ(snes_rewind_open(), 0);
  testing::internal::GetCapturedStderr();
}

TEST_F(States, CommittingAge3Of10RestoresThatPointAndDropsNewerOnes) {
  testing::internal::CaptureStderr();
  snes_rewind_configure();
  std::vector<Machine> at_point;  // machine when each point was taken
  for (int i = 1; i <= 60; i++) {
    Frame(i);
    if (i % 6 == 0) at_point.push_back(Now());
  }
  ASSERT_EQ(Stats().count, 10);
  EXPECT_EQ(snes_rewind_overlay_image(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(snes_rewind_open(), 1);
  // Newer than the newest and older than the oldest stay put.
  snes_rewind_step(1);
  EXPECT_EQ(Stats().selected, 0);
  for (int i = 0; i < 12; i++) snes_rewind_step(-1);
  EXPECT_EQ(Stats().selected, 9);
  for (int i = 0; i < 6; i++) snes_rewind_step(1);
  EXPECT_EQ(Stats().selected, 3);
  EXPECT_FLOAT_EQ(snes_rewind_selected_seconds(), 0.3f);
  const uint64_t generation = RtlStateGeneration();
  snes_rewind_commit();
  EXPECT_EQ(snes_rewind_is_open(), 0);
  EXPECT_EQ(Stats().count, 7);
  EXPECT_EQ(Stats().selected, 0);
  EXPECT_EQ(Now(), at_point[6]);  // age 3 of 10 is the seventh point
  EXPECT_NE(RtlStateGeneration(), generation);
  // The restored point is the newest; the next one comes 6 frames later.
  for (int i = 0; i < 5; i++) Frame(100 + i);
  EXPECT_EQ(Stats().count, 7);
  Frame(105);
  EXPECT_EQ(Stats().count, 8);
  testing::internal::GetCapturedStderr();
}

TEST_F(States, ARefusedLoadKeepsTheRingAndTheMachine) {
  testing::internal::CaptureStderr();
  snes_rewind_configure();
  for (int i = 1; i <= 30; i++) Frame(i);
  ASSERT_EQ(Stats().count, 5);
  // A game identity now: the plain images of the ring no longer load.
  game_.snapshot_identity = [] { return "othergame"; };
  const Machine before = Now();
  ASSERT_EQ(snes_rewind_open(), 1);
  snes_rewind_step(-1);
  snes_rewind_step(-1);
  snes_rewind_commit();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[snes_rewind] snapshot 2 refused; staying put\n"), std::string::npos) << err;
  EXPECT_EQ(snes_rewind_is_open(), 0);
  EXPECT_EQ(Stats().count, 5);
  EXPECT_EQ(Now(), before);
  game_.snapshot_identity = nullptr;
  // Commit while closed, and opening with fewer than two points, do nothing.
  snes_rewind_commit();
  EXPECT_EQ(Stats().count, 5);
  snes_rewind_shutdown();
  snes_rewind_configure();
  testing::internal::CaptureStderr();
  for (int i = 1; i <= 6; i++) Frame(i);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Stats().count, 1);
  EXPECT_EQ(snes_rewind_open(), 0);
  const uint32_t* px = reinterpret_cast<const uint32_t*>(1);
  int w = -1, h = -1;
  EXPECT_EQ(snes_rewind_overlay_image(&px, &w, &h), 0);
  EXPECT_EQ(px, nullptr);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(States, FilmstripCellsTrackAndLabel) {
  testing::internal::CaptureStderr();
  snes_rewind_set_defaults(1, 61, 1);  // a point every frame
  snes_rewind_configure();
  for (int i = 1; i <= 4; i++) Frame(i);
  ASSERT_EQ(snes_rewind_open(), 1);
  const uint32_t* strip;
  int w, h;
  ASSERT_EQ(snes_rewind_overlay_image(&strip, &w, &h), 1);
  ASSERT_EQ(w, 512);
  ASSERT_EQ(h, 176);
  // Ages are counted back from the newest (frame 4's point): age a is frame 4 - a.
  auto ages = [&](int newest) {
    std::vector<int> out;
    for (int c = 0; c < 6; c++) {
      const uint32_t p = strip[size_t(70) * 512 + 11 + 78 * c + 36];
      int age = -1;
      for (int a = 0; a < 64; a++)
        if (p == ThumbColour(uint32_t(newest - a))) age = a;
      out.push_back(p == 0xE0101014u ? -2 : age);
    }
    return out;
  };
  EXPECT_EQ(ages(4), (std::vector<int>{-2, -2, 3, 2, 1, 0}));
  // The selected cell (age 0, the rightmost) has a white frame of two pixels.
  const int x0 = 11 + 78 * 5;
  EXPECT_EQ(strip[size_t(41) * 512 + x0 + 30], 0xFFFFFFFFu);
  EXPECT_EQ(strip[size_t(42) * 512 + x0 + 30], 0xFFFFFFFFu);
  EXPECT_EQ(strip[size_t(43) * 512 + x0 + 30], ThumbColour(4));
  EXPECT_EQ(strip[size_t(41) * 512 + 11 + 78 * 4 + 30], 0xFF404048u);
  EXPECT_EQ(strip[size_t(42) * 512 + 11 + 78 * 4 + 30], ThumbColour(3));
  snes_rewind_close();

  for (int i = 5; i <= 61; i++) Frame(i);
  ASSERT_EQ(Stats().count, 61);
  ASSERT_EQ(snes_rewind_open(), 1);
  for (int i = 0; i < 40; i++) snes_rewind_step(-1);
  snes_rewind_overlay_image(&strip, &w, &h);
  EXPECT_EQ(ages(61), (std::vector<int>{42, 41, 40, 39, 38, 37}));
  // Track fill of the middle point (age 30 of 61) ends at column 255.
  for (int i = 0; i < 10; i++) snes_rewind_step(1);
  snes_rewind_overlay_image(&strip, &w, &h);
  EXPECT_EQ(strip[size_t(31) * 512 + 255], 0xFFE0E0E0u);
  EXPECT_EQ(strip[size_t(31) * 512 + 256], 0xFF303030u);
  EXPECT_EQ(strip[size_t(31) * 512 + 12], 0xFFE0E0E0u);
  snes_rewind_close();
  testing::internal::GetCapturedStderr();
}

// A point taken with no picture since the one before shows that picture
// again, also once the ring has come round and its slots' pictures have
// been traded for newer ones.
TEST_F(States, PointsWithoutANewPictureShowTheLastOne) {
  testing::internal::CaptureStderr();
  snes_rewind_set_defaults(1, 4, 1);
  snes_rewind_configure();
  auto colour_now = [&](int index) {
    Frame(index);
    return ThumbColour(snes_frame_counter);
  };
  const uint32_t a = colour_now(1);
  snes_rewind_note_frame();
  snes_rewind_note_frame();
  const uint32_t b = colour_now(2);
  snes_rewind_note_frame();
  const uint32_t c = colour_now(3);
  snes_rewind_note_frame();
  snes_rewind_note_frame();  // the ring, oldest first: b c c c
  testing::internal::GetCapturedStderr();
  ASSERT_NE(a, b);
  ASSERT_NE(b, c);
  ASSERT_EQ(Stats().count, 4);
  ASSERT_EQ(snes_rewind_open(), 1);
  const uint32_t* strip;
  int w, h;
  ASSERT_EQ(snes_rewind_overlay_image(&strip, &w, &h), 1);
  std::vector<uint32_t> cells;
  for (int cell = 0; cell < 6; cell++) cells.push_back(strip[size_t(70) * 512 + 11 + 78 * cell + 36]);
  EXPECT_EQ(cells, (std::vector<uint32_t>{0xE0101014u, 0xE0101014u, b, c, c, c}));
  snes_rewind_close();
}

TEST_F(States, FilmstripOfSixtyPointsPinned) {
  testing::internal::CaptureStderr();
  snes_rewind_configure();
  for (int i = 1; i <= 360; i++) Frame(i);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Stats().count, 60);
  ASSERT_EQ(snes_rewind_open(), 1);
  const uint32_t* strip;
  int w, h;
  // The oldest point: the fill covers columns 12 and 13 only.
  for (int i = 0; i < 59; i++) snes_rewind_step(-1);
  snes_rewind_overlay_image(&strip, &w, &h);
  EXPECT_EQ(strip[size_t(32) * 512 + 13], 0xFFE0E0E0u);
  EXPECT_EQ(strip[size_t(32) * 512 + 14], 0xFF303030u);
  // Age 35 at interval 6 reads -3.5S, right-aligned to column 500.
  for (int i = 0; i < 24; i++) snes_rewind_step(1);
  ASSERT_EQ(Stats().selected, 35);
  snes_rewind_overlay_image(&strip, &w, &h);
  std::vector<uint32_t> label(512 * 30, 0xE0101014u);
  snes_ovl_draw_text(label.data(), 512, 30, 500 - 16 * 5, 10, "-3.5S", 0xFFE2E5EBu, 2);
  for (int y = 10; y < 26; y++)
    for (int x = 420; x < 500; x++) EXPECT_EQ(strip[size_t(y) * 512 + x], label[size_t(y) * 512 + x]) << x << "," << y;
  // The whole strip, pinned (the thumbnails are the uniform test pictures).
  EXPECT_EQ(crc32_compute(strip, size_t(w) * h * 4), 0xCCCA1FFBu);
  snes_rewind_close();
}

// ===========================================================================
// [SECTION] Run-ahead
// ===========================================================================

// The host's side of run-ahead in these tests: phase 1 records the
// "picture" (work RAM and VRAM as they stand when it is shown).
struct CaptureLog {
  int phase0 = 0, phase1 = 0;
  std::vector<uint32_t> pictures;
};
CaptureLog g_capture;
void TestCapture(void* context, int phase) {
  auto* log = static_cast<CaptureLog*>(context);
  if (phase == 0) {
    log->phase0++;
    return;
  }
  log->phase1++;
  log->pictures.push_back(crc32_update(crc32_compute(g_ram, kWorkRamSize), g_ppu->vram, sizeof g_ppu->vram));
}

int g_driver_runs;
uint32_t g_driver_pad;
bool g_driver_same_pad = true;
void CountingDriver() {
  if (g_driver_runs > 0 && g_snes->pad1_buttons != g_driver_pad) g_driver_same_pad = false;
  g_driver_pad = g_snes->pad1_buttons;
  g_driver_runs++;
  frame_driver_double::run_frame();
}
size_t NoRollbackBound() { return 0; }

class RunAhead : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    HostServiceHandlers handlers{};
    handlers.runahead_active = snes_runahead_is_active;
    host_services_install(handlers);
    snes_runahead_set_switch(nullptr);
    g_capture = CaptureLog{};
    snes_runahead_set_capture(TestCapture, &g_capture);
    Quiet([] { snes_runahead_set_frames(0); });
  }
  void TearDown() override {
    Quiet([] { snes_runahead_set_frames(0); });
    snes_runahead_shutdown();
    snes_runahead_set_switch(nullptr);
    host_services_install(HostServiceHandlers{});
    FrameTest::TearDown();
  }
  template <typename F>
  static std::string Quiet(F f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }
  // One frame as the main loop runs it.
  static void Frame(uint32_t input) {
    if (!snes_runahead_run_frame(input)) RtlRunFrame(input);
  }
  // Per real frame: work RAM, the registers and the samples it left.
  std::vector<uint32_t> Timeline(int ahead, int frames, bool constant) {
    boot_machine();
    Quiet([&] { snes_runahead_set_frames(ahead); });
    g_capture = CaptureLog{};
    std::vector<uint32_t> out;
    for (int i = 0; i < frames; i++) {
      const uint32_t input = constant ? 0x0080u : input_for(i);
      Quiet([&] { Frame(input); });
      CpuState c = g_cpu;
      c.ram = nullptr;
      uint32_t h = crc32_update(crc32_compute(g_ram, kWorkRamSize), &c, sizeof c);
      const uint32_t samples = DrainSamples();
      h = crc32_update(h, &samples, sizeof samples);
      h = crc32_update(h, &snes_frame_counter, sizeof snes_frame_counter);
      out.push_back(h);
    }
    return out;
  }
};

TEST_F(RunAhead, RealFramesAreTheSameWhateverTheFramesRunAhead) {
  const std::vector<uint32_t> plain = Timeline(0, 600, false);
  EXPECT_EQ(g_capture.phase1, 0);
  for (int ahead : {1, 2, 4}) {
    const std::vector<uint32_t> with = Timeline(ahead, 600, false);
    EXPECT_EQ(g_capture.phase1, 600) << ahead;
    EXPECT_EQ(g_capture.phase0, 600) << ahead;
    int first_difference = -1;
    for (size_t i = 0; i < plain.size() && first_difference < 0; i++)
      if (plain[i] != with[i]) first_difference = int(i);
    EXPECT_EQ(first_difference, -1) << "run-ahead " << ahead;
  }
}

TEST_F(RunAhead, ThePictureShownIsTheOneNFramesLater) {
  // The plain timeline's pictures, taken as phase 1 would see them.
  boot_machine();
  std::vector<uint32_t> plain;
  for (int i = 0; i < 80; i++) {
    RtlRunFrame(0x0080u);
    DrainSamples();
    plain.push_back(crc32_update(crc32_compute(g_ram, kWorkRamSize), g_ppu->vram, sizeof g_ppu->vram));
  }
  for (int ahead : {1, 2, 4}) {
    Timeline(ahead, 60, true);
    ASSERT_EQ(g_capture.pictures.size(), 60u);
    for (int f = 0; f < 60; f++) EXPECT_EQ(g_capture.pictures[size_t(f)], plain[size_t(f + ahead)]) << ahead << " " << f;
  }
}

TEST_F(RunAhead, TwoFramesAheadRunThreeFramesAndAdvanceTheCounterByOne) {
  game_.run_one_frame = CountingDriver;
  Quiet([] { snes_runahead_set_frames(2); });
  for (int i = 0; i < 5; i++) Quiet([] { Frame(0x0100u); });
  const uint32_t counter = snes_frame_counter;
  g_driver_runs = 0;
  g_driver_same_pad = true;
  EXPECT_EQ(snes_runahead_run_frame(0x0201u), 1);
  EXPECT_EQ(g_driver_runs, 3);
  EXPECT_TRUE(g_driver_same_pad);
  EXPECT_EQ(snes_frame_counter, counter + 1);
  EXPECT_EQ(RtlSpeculativeFrame(), 0);
  EXPECT_TRUE(snes_runahead_is_active());
}

TEST_F(RunAhead, Messages) {
  EXPECT_EQ(Quiet([] { snes_runahead_set_frames(7); }), "[runahead] 4 frame(s)\n");
  EXPECT_EQ(snes_runahead_frames(), 4);
  EXPECT_EQ(Quiet([] { snes_runahead_set_frames(4); }), "");  // same value: silent
  EXPECT_EQ(Quiet([] { snes_runahead_set_frames(-1); }), "[runahead] 0 frame(s) (off)\n");
  EXPECT_FALSE(snes_runahead_is_active());
  // The environment wins over the file at start-up; a later live change wins.
  Quiet([] { snes_runahead_set_frames(1); });
  snes_runahead_set_switch("2");
  EXPECT_EQ(Quiet([] { snes_runahead_configure(); }), "[runahead] 2 frame(s)\n");
  EXPECT_EQ(snes_runahead_frames(), 2);
  EXPECT_EQ(Quiet([] { snes_runahead_set_frames(3); }), "[runahead] 3 frame(s)\n");
  snes_runahead_set_switch("lots");
  EXPECT_EQ(Quiet([] { snes_runahead_configure(); }), "[runahead] 0 frame(s) (off)\n");
  snes_runahead_set_switch(nullptr);

  // A game that cannot roll back: frames are shown normally; the 120th in a
  // row switches run-ahead off with one message.
  game_.rollback_extra_bound = NoRollbackBound;
  Quiet([] { snes_runahead_set_frames(1); });
  g_capture = CaptureLog{};
  for (int i = 1; i <= 119; i++) EXPECT_EQ(Quiet([] { EXPECT_EQ(snes_runahead_run_frame(0), 1); }), "") << i;
  EXPECT_EQ(Quiet([] { EXPECT_EQ(snes_runahead_run_frame(0), 1); }),
            "[runahead] this build cannot rewind the game's execution position; disabling run-ahead\n");
  EXPECT_EQ(snes_runahead_frames(), 0);
  EXPECT_EQ(g_capture.phase1, 120);
  EXPECT_EQ(g_capture.phase0, 0);
  game_.rollback_extra_bound = nullptr;

  // No capture from the host: said once, and run-ahead goes off.
  snes_runahead_set_capture(nullptr, nullptr);
  Quiet([] { snes_runahead_set_frames(1); });
  EXPECT_EQ(Quiet([] { EXPECT_EQ(snes_runahead_run_frame(0), 0); }),
            "[runahead] host provided no frame capture; disabling run-ahead\n");
  EXPECT_EQ(snes_runahead_frames(), 0);
  Quiet([] { snes_runahead_set_frames(1); });
  EXPECT_EQ(Quiet([] { EXPECT_EQ(snes_runahead_run_frame(0), 0); }), "");
}

// ===========================================================================
// [SECTION] Save-state browser
// ===========================================================================

constexpr uint32_t kPadB = 1u << 0, kPadSelect = 1u << 2, kPadUp = 1u << 4, kPadDown = 1u << 5, kPadA = 1u << 8,
                   kPadX = 1u << 9, kPadR = 1u << 11;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Browser : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_EQ(getcwd(old_cwd_, sizeof old_cwd_), old_cwd_);
    ASSERT_EQ(chdir(temp_dir().c_str()), 0);
    RtlSetSaveRoot("saves");
    const SnesOsdClock clock{[]() -> uint64_t { return 5000; }, nullptr, nullptr};
    snes_osd_set_clock(&clock);
    snes_osd_reset();
    CloseIfOpen();
    snes_savestate_menu_filter_guest_input(0);
    Select(1);
  }
  void TearDown() override {
    CloseIfOpen();
    snes_savestate_menu_poll_open(0);
    snes_savestate_menu_filter_guest_input(0);
    snes_osd_reset();
    snes_osd_set_clock(nullptr);
    EXPECT_EQ(chdir(old_cwd_), 0);
    FrameTest::TearDown();
  }
  static void CloseIfOpen() {
    if (snes_savestate_menu_is_open()) snes_savestate_menu_close();
  }
  static void Open() {
    snes_savestate_menu_poll_open(0);
    ASSERT_EQ(snes_savestate_menu_poll_open(kPadSelect | kPadR), 1);
    snes_savestate_menu_poll_nav(0, 0);
  }
  // Selects slot n (1-12) through the keyboard and closes again.
  static void Select(int n) {
    Open();
    const int keys[12] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '='};
    snes_savestate_menu_handle_key(keys[n - 1], 0);
    snes_savestate_menu_close();
    snes_savestate_menu_filter_guest_input(0);
  }
  static SnesSaveStateMenuStats Stats() {
    SnesSaveStateMenuStats st{};
    snes_savestate_menu_stats(&st);
    return st;
  }
  // Presses and releases buttons in the open browser.
  static void Press(uint32_t buttons, uint64_t now = 0) {
    snes_savestate_menu_poll_nav(buttons, now);
    snes_savestate_menu_poll_nav(0, now);
  }
  static std::vector<uint32_t> OsdImage() {
    const uint32_t* px;
    int w, h;
    if (!snes_osd_image(&px, &w, &h)) return {};
    return std::vector<uint32_t>(px, px + size_t(w) * h);
  }
  static std::vector<uint32_t> OsdImageOf(const char* text) {
    const auto saved = OsdImage();
    snes_osd_reset();
    snes_osd_push(text, 2000);
    return OsdImage();
  }
  char old_cwd_[1024];
};

TEST_F(Browser, ThumbnailFilesRoundTripAndRefuseForeignOnes) {
  std::vector<uint32_t> thumb(kOvlThumbPixels);
  for (size_t i = 0; i < thumb.size(); i++) thumb[i] = 0xFF000000u | uint32_t(i * 7919);
  ASSERT_TRUE(snes_slot_thumbnail_write("t.thumb", thumb.data()));
  const auto bytes = ReadBytes("t.thumb");
  ASSERT_EQ(bytes.size(), 57356u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "STHB");
  EXPECT_EQ(bytes[4], 128);
  EXPECT_EQ(bytes[8], 112);
  EXPECT_EQ(bytes[12], uint8_t(thumb[0]));
  EXPECT_EQ(bytes[15], 0xFF);
  std::vector<uint32_t> back(kOvlThumbPixels, 0);
  ASSERT_TRUE(snes_slot_thumbnail_read("t.thumb", back.data()));
  EXPECT_EQ(back, thumb);

  auto write = [](const char* path, std::vector<uint8_t> b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  };
  auto tall = bytes;
  tall[8] = 111;
  write("tall.thumb", tall);
  write("short.thumb", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
  auto longer = bytes;
  longer.push_back(0x55);  // bytes after the pixels are ignored
  write("long.thumb", longer);
  std::vector<uint32_t> untouched(kOvlThumbPixels, 0x12345678u);
  EXPECT_FALSE(snes_slot_thumbnail_read("tall.thumb", untouched.data()));
  EXPECT_FALSE(snes_slot_thumbnail_read("short.thumb", untouched.data()));
  EXPECT_FALSE(snes_slot_thumbnail_read("missing.thumb", untouched.data()));
  EXPECT_EQ(untouched[0], 0x12345678u);
  EXPECT_TRUE(snes_slot_thumbnail_read("long.thumb", untouched.data()));
}

TEST_F(Browser, OpensOnTheSelectREdgeOnly) {
  EXPECT_EQ(snes_savestate_menu_poll_open(kPadSelect), 0);
  EXPECT_EQ(snes_savestate_menu_poll_open(kPadSelect | kPadR), 1);
  EXPECT_EQ(snes_savestate_menu_is_open(), 1);
  EXPECT_EQ(snes_savestate_menu_poll_open(kPadSelect | kPadR), 0);
  // B closes; the buttons held then are withheld until released.
  snes_savestate_menu_poll_nav(kPadSelect | kPadR, 0);
  snes_savestate_menu_poll_nav(kPadSelect | kPadR | kPadB, 0);
  EXPECT_EQ(snes_savestate_menu_is_open(), 0);
  EXPECT_EQ(snes_savestate_menu_filter_guest_input(kPadSelect | kPadR | kPadB | kPadA), kPadA);
  EXPECT_EQ(snes_savestate_menu_filter_guest_input(kPadSelect | kPadR), 0u);  // B released
  EXPECT_EQ(snes_savestate_menu_filter_guest_input(kPadSelect | kPadR | kPadB), kPadB);
  // Holding both does not reopen until the pair is formed again.
  EXPECT_EQ(snes_savestate_menu_poll_open(kPadSelect | kPadR), 0);
  EXPECT_EQ(snes_savestate_menu_poll_open(kPadR), 0);
  EXPECT_EQ(snes_savestate_menu_poll_open(kPadSelect | kPadR), 1);
  // The pair formed again inside closes it too.
  snes_savestate_menu_poll_nav(kPadR, 0);
  snes_savestate_menu_poll_nav(kPadR | kPadSelect, 0);
  EXPECT_EQ(snes_savestate_menu_is_open(), 0);
}

TEST_F(Browser, HeldDirectionsRepeatAndWrap) {
  Open();
  // Down held from t = 1000: steps at 1000, 1350, 1440, 1530.
  std::vector<int> seen;
  for (uint64_t t = 1000; t <= 1600; t += 10) {
    snes_savestate_menu_poll_nav(kPadDown, t);
    seen.push_back(Stats().selected);
  }
  EXPECT_EQ(seen[0], 1);       // at once
  EXPECT_EQ(seen[34], 1);      // 1340
  EXPECT_EQ(seen[35], 2);      // 1350
  EXPECT_EQ(seen[43], 2);      // 1430
  EXPECT_EQ(seen[44], 3);      // 1440
  EXPECT_EQ(seen[53], 4);      // 1530
  EXPECT_EQ(seen[60], 4);      // 1600
  snes_savestate_menu_poll_nav(0, 1610);
  snes_savestate_menu_handle_key('1', 0);
  Press(kPadUp, 2000);
  EXPECT_EQ(Stats().selected, 11);  // Up from slot 1: slot 12
  Press(kPadDown, 3000);
  EXPECT_EQ(Stats().selected, 0);  // Down from slot 12: slot 1
  // Keys: 0 is slot 10, "=" slot 12, "-" slot 11; repeats and other keys do nothing.
  snes_savestate_menu_handle_key('0', 0);
  EXPECT_EQ(Stats().selected, 9);
  snes_savestate_menu_handle_key('=', 0);
  EXPECT_EQ(Stats().selected, 11);
  snes_savestate_menu_handle_key('-', 1);
  EXPECT_EQ(Stats().selected, 11);
  snes_savestate_menu_handle_key('-', 0);
  EXPECT_EQ(Stats().selected, 10);
  snes_savestate_menu_handle_key('q', 0);
  EXPECT_EQ(Stats().selected, 10);
  snes_savestate_menu_handle_key(8, 0);  // Backspace closes
  EXPECT_EQ(snes_savestate_menu_is_open(), 0);
  snes_savestate_menu_handle_key('3', 0);  // ignored while closed
  EXPECT_EQ(Stats().selected, 10);
}

TEST_F(Browser, LoadingAnEmptySlotSaysSoAndStaysOpen) {
  Select(3);
  Open();
  Press(kPadA);
  EXPECT_STREQ(Stats().status, "SLOT 03 IS EMPTY");
  EXPECT_EQ(snes_savestate_menu_is_open(), 1);
  EXPECT_EQ(OsdImage(), OsdImageOf("Slot 3 empty"));
}

TEST_F(Browser, SavingWritesTheSnapshotAndThumbnailAndLoadingGoesBack) {
  for (int i = 0; i < 20; i++) RtlRunFrame(input_for(i));
  std::vector<uint32_t> frame(256 * 224);
  for (size_t i = 0; i < frame.size(); i++) frame[i] = uint32_t(i);
  snes_savestate_menu_note_frame(frame.data(), 256, 224);
  const Machine saved = Now();
  Select(12);
  Open();
  Press(kPadX);
  EXPECT_STREQ(Stats().status, "SAVED SLOT 12");
  EXPECT_EQ(snes_savestate_menu_is_open(), 1);
  EXPECT_GT(ReadBytes("saves/save11.sav").size(), 0u);
  std::vector<uint32_t> thumb(kOvlThumbPixels), expected(kOvlThumbPixels);
  ASSERT_TRUE(snes_slot_thumbnail_read("saves/save11.sav.thumb", thumb.data()));
  snes_ovl_sample_thumbnail(expected.data(), frame.data(), 256, 224);
  EXPECT_EQ(thumb, expected);
  EXPECT_EQ(OsdImage(), OsdImageOf("Slot 12 saved"));
  // The panel shows the thumbnail in the selected (middle) card.
  const uint32_t* panel;
  int w, h;
  ASSERT_EQ(snes_savestate_menu_overlay_image(&panel, &w, &h), 1);
  EXPECT_EQ(panel[size_t(279 + 50) * 512 + 108 + 58], expected[size_t(56) * 128 + 64]);
  snes_savestate_menu_close();

  for (int i = 0; i < 20; i++) RtlRunFrame(input_for(100 + i));
  ASSERT_NE(Now(), saved);
  Open();
  snes_savestate_menu_poll_nav(kPadA, 0);
  EXPECT_EQ(snes_savestate_menu_is_open(), 0);
  EXPECT_EQ(Now(), saved);
  EXPECT_EQ(OsdImage(), OsdImageOf("Slot 12 loaded"));
  EXPECT_EQ(snes_savestate_menu_filter_guest_input(kPadA), 0u);  // A stays with the browser until released
}

TEST_F(Browser, AFailedLoadIsReported) {
  mkdir("saves", 0755);
  std::ofstream("saves/save4.sav") << "not a snapshot";
  Select(5);
  Open();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  Press(kPadA);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_STREQ(Stats().status, "LOAD FAILED: SLOT 05");
  EXPECT_EQ(snes_savestate_menu_is_open(), 1);
}

// Files that are no loadable snapshot show as damaged, with what is wrong
// with them; loading one says so and leaves it as it was.
TEST_F(Browser, DamagedSlotsShowAsDamagedAndAreLeftAlone) {
  mkdir("saves", 0755);
  ASSERT_TRUE(RtlSaveSnapshot("saves/save3.sav"));
  const std::vector<uint8_t> good = ReadBytes("saves/save3.sav");
  std::string noise(3000, '\0');
  for (size_t i = 0; i < noise.size(); i++) noise[i] = char(i * 37 + 11);
  std::ofstream("saves/save0.sav", std::ios::binary) << noise;
  std::ofstream("saves/save1.sav", std::ios::binary).flush();
  std::ofstream("saves/save2.sav", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), 1000);
  const struct {
    int slot;
    int state;
    const char* why;
  } cases[] = {
      {0, kSlotDamaged, "not a save state"},
      {1, kSlotDamaged, "empty"},
      {2, kSlotDamaged, "cut short at byte 1000"},
      {3, kSlotSaved, ""},
      {4, kSlotNew, ""},
  };
  for (const auto& c : cases) {
    char why[96];
    EXPECT_EQ(snes_savestate_menu_slot_state(c.slot, why, sizeof why), c.state) << c.slot;
    EXPECT_STREQ(why, c.why) << c.slot;
  }
  // The first card (slot 1, saves/save0.sav) is drawn as damaged, not as a saved slot with a date.
  Select(1);
  Open();
  const uint32_t* panel;
  int w, h;
  ASSERT_EQ(snes_savestate_menu_overlay_image(&panel, &w, &h), 1);
  EXPECT_EQ(panel[size_t(55 + 2) * 512 + 110], 0xFF2A1C20u);
  std::vector<uint32_t> reason(512 * 448, panel[size_t(55 + 33) * 512 + 241]);
  snes_ovl_draw_text(reason.data(), 512, 448, 242, 55 + 33, "not a save state", 0xFFFF9A9Au, 1);
  for (int y = 88; y < 96; y++)
    for (int x = 242; x < 242 + 16 * 8; x++) EXPECT_EQ(panel[size_t(y) * 512 + x], reason[size_t(y) * 512 + x]);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Press(kPadA);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Save file saves/save0.sav: not a save state\n[osd] Slot 1 did not load: not a save state\n");
  EXPECT_STREQ(Stats().status, "LOAD FAILED: SLOT 01");
  EXPECT_EQ(OsdImage(), OsdImageOf("Slot 1 did not load: not a save state"));
  snes_savestate_menu_close();
  std::ifstream in("saves/save0.sav", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), noise);
  EXPECT_EQ(ReadBytes("saves/save1.sav").size(), 0u);
  EXPECT_EQ(ReadBytes("saves/save2.sav").size(), 1000u);
}

TEST_F(Browser, PanelPinned) {
  struct Case {
    int slot;
    const char* range;
    uint32_t crc;  // every slot new, nothing to report
  };
  for (const Case& c : {Case{1, "01-03 / 12", 0x16825A1Bu}, Case{12, "10-12 / 12", 0x2532DEEEu}}) {
    Select(c.slot);
    Open();
    const uint32_t* panel;
    int w, h;
    ASSERT_EQ(snes_savestate_menu_overlay_image(&panel, &w, &h), 1);
    ASSERT_EQ(w, 512);
    ASSERT_EQ(h, 448);
    std::vector<uint32_t> range(512 * 60, 0xFF0F1118u);
    snes_ovl_draw_text(range.data(), 512, 60, 20, 42, c.range, 0xFF7F8796u, 1);
    for (int y = 42; y < 50; y++)
      for (int x = 20; x < 100; x++) EXPECT_EQ(panel[size_t(y) * 512 + x], range[size_t(y) * 512 + x]) << c.slot;
    // The selected card (gold outline) is the middle one except at the ends.
    const int selected_top = c.slot == 1 ? 55 : 279;
    EXPECT_EQ(panel[size_t(selected_top - 3) * 512 + 200], 0xFFFFD24Du);
    EXPECT_EQ(crc32_compute(panel, size_t(w) * h * 4), c.crc) << c.slot;
    snes_savestate_menu_close();
  }
}

}  // namespace
