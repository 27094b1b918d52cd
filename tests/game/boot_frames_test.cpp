// The game as the program runs it: kGameInfo registered, frames run by the
// beam frame driver from the reset vector. The boot goes through I_RESET and
// its call list into the main loop, frame after frame, the NMI running the
// installed handler once NMI is on; and a snapshot taken mid-boot goes on,
// once loaded, exactly as the boot did.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/game_rtl.h"
#include "game/memory_map.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/common_rtl.h"
#include "base/crc32.h"
#include "runtime/game_info.h"
#include "runtime/program_module.h"
#include "runtime/snapshot.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/boot_cartridge.h"

namespace {

using namespace boot_cart;

class BootFramesTest : public BootCartridgeTest {
 protected:
  void TearDown() override {
    RtlRegisterGame(nullptr);
    snes_beam_frame_driver_reset();
    BootCartridgeTest::TearDown();
  }
  // Power on: the game registered, the frame driver at the reset vector,
  // the CPU as reset leaves it.
  void power_on() {
    GameTest::power_on(kGameInfo);
    cpu_dispatch_reset_stats();
  }
  static size_t count(const std::vector<uint8_t>& v, uint8_t m) { return size_t(std::count(v.begin(), v.end(), m)); }

  struct Frame {
    uint32_t wram, vram, sram;
    uint16_t a, x, y, s, d;
    uint8_t db, pb, p;
    uint64_t cycles;
    uint32_t resume;
    bool operator==(const Frame&) const = default;
  };
  Frame frame_state() const {
    const CpuState& c = g_cpu;
    return Frame{crc32_compute(g_ram, 0x20000), crc32_compute(g_ppu->vram, sizeof g_ppu->vram),
                 crc32_compute(g_sram, g_sram_size), c.A, c.X, c.Y, c.S, c.D, c.DB, c.PB, c.P, c.cycles,
                 snes_beam_frame_driver_resume_pc()};
  }
};

TEST_F(BootFramesTest, TheResetVectorBootsNativelyIntoTheMainLoopFrameByFrame) {
  power_on();
  std::vector<uint32_t> resumes;
  for (int f = 0; f < 400 && count(markers(), kMarkMenuRun) < 3; f++) {
    RtlRunFrame(0);
    resumes.push_back(snes_beam_frame_driver_resume_pc());
  }
  const std::vector<uint8_t> m = markers();
  ASSERT_GE(count(m, kMarkMenuRun), 3u) << "the main loop was not reached";

  // The call list in order (the menu NMI handler's marker aside).
  std::vector<uint8_t> calls;
  for (uint8_t b : m)
    if (b != kMarkMenuNmi) calls.push_back(b);
  const std::vector<uint8_t> start = {kMarkInitVideo, kMarkBgPalettes, kMarkCursorInit, kMarkLoadCgram, kMarkLoadVram,
                                      kMarkLoadVram,  kMarkLoadCgram,  kMarkLoadVram,   kMarkLoadVram};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), calls.begin()));
  EXPECT_EQ(count(calls, kMarkReadPads), 111u);
  const size_t screen = size_t(std::find(calls.begin(), calls.end(), kMarkInitScreen) - calls.begin());
  ASSERT_LT(screen + 10, calls.size());
  std::vector<uint8_t> after_screen(calls.begin() + long(screen), calls.begin() + long(screen) + 10);
  std::vector<uint8_t> expected = {kMarkInitScreen, kMarkClearRegions, kMarkSetTrack};
  expected.insert(expected.end(), 6, kMarkSortStandings);  // the rest of the rebuild and the session words are native
  expected.push_back(kMarkMenuDraw);
  EXPECT_EQ(after_screen, expected);

  // NMI is off until the legal screen turns it on; from then on the menu
  // handler (installed by Sys_InitVars) runs in every frame.
  const size_t first_nmi = size_t(std::find(m.begin(), m.end(), kMarkMenuNmi) - m.begin());
  ASSERT_LT(first_nmi, m.size());
  EXPECT_GT(first_nmi, size_t(std::find(m.begin(), m.end(), kMarkLoadCgram) - m.begin()) + 3)
      << "not before the legal screen's loads";
  EXPECT_GT(count(m, kMarkMenuNmi), 100u);

  // The boot ran natively, from I_RESET on: frames ended inside the
  // interpreted frame wait the native code called (it keeps the deadline),
  // and the boot went on natively from the return points after it.
  uint64_t native_entries = 0;
  cpu_dispatch_found_totals(&native_entries, nullptr);
  EXPECT_GT(native_entries, 250u);
  size_t in_wait = 0;
  for (uint32_t pc : resumes) in_wait += in_frame_wait(pc);
  EXPECT_GT(in_wait, resumes.size() / 2) << "most frames end in the frame wait";
  EXPECT_EQ(cpu().e, 0);
  EXPECT_EQ(cpu().D, 0);
  EXPECT_EQ(cpu().DB, 0x80);
  EXPECT_EQ(wram16(kMenuRunS) + 3, 0x01FE);
  EXPECT_TRUE(save_sums_hold());
  EXPECT_EQ(wram(ResDirectory + 2), 0x82);
}

TEST_F(BootFramesTest, ASnapshotTakenMidBootGoesOnAsTheBootDid) {
  power_on();
  for (int f = 0; f < 200; f++) RtlRunFrame(0);  // in the legal screen's hold
  std::vector<uint8_t> image(RtlSaveSnapshotToMemory(nullptr, 0));
  ASSERT_FALSE(image.empty());
  ASSERT_EQ(RtlSaveSnapshotToMemory(image.data(), image.size()), image.size());
  std::vector<Frame> straight;
  for (int f = 0; f < 160; f++) {
    RtlRunFrame(0);
    straight.push_back(frame_state());
  }
  ASSERT_GE(count(markers(), kMarkMenuRun), 1u) << "the boot reached the main loop";

  // Elsewhere meanwhile: a fresh power-on, some frames in.
  power_on();
  for (int f = 0; f < 20; f++) RtlRunFrame(0);
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(image.data(), image.size()));
  for (int f = 0; f < 160; f++) {
    RtlRunFrame(0);
    const Frame now = frame_state();
    ASSERT_TRUE(now == straight[size_t(f)]) << "frame " << f << " after the load";
  }
}

}  // namespace
