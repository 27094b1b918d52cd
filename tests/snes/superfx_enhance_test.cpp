// Super FX enhancements a host may switch on: the widescreen re-render (a
// plotting job re-run wider into linear buffers), the presentation replay
// and replay copies, with their settings and guards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snes/superfx.h"
#include "tests/snes/gsu_asm.h"
#include "tests/snes/superfx_fixture.h"

namespace {

using SuperFxEnhance = SuperFxTest;

TEST_F(SuperFxEnhance, ModeAndWidescreenSettings) {
  superfx_set_enhancement_mode(sfx_, 7);
  EXPECT_EQ(superfx_get_enhancement_mode(sfx_), 0u);
  superfx_set_widescreen(sfx_, 40, 0, 0x8000, 0x1000, 0x1002, 100);
  EXPECT_EQ(sfx_->wide.extra, 0) << "mode 1 only";
  EXPECT_EQ(sfx_->wide.colour, nullptr);
  superfx_set_enhancement_mode(sfx_, 1);
  superfx_set_widescreen(sfx_, 400, 0, 0x8000, 0x1000, 0x1002, 250);
  EXPECT_EQ(sfx_->wide.extra, 288);
  EXPECT_EQ(sfx_->wide.height, 192);
  EXPECT_NE(sfx_->wide.colour, nullptr);
  const uint16_t zero[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  superfx_set_widescreen_replay_zero_words(sfx_, zero, 10);
  EXPECT_EQ(sfx_->wide.zero_count, 8);
  superfx_set_widescreen(sfx_, 0, 0, 0x8000, 0x1000, 0x1002, 100);
  EXPECT_EQ(sfx_->wide.extra, 0);
  EXPECT_EQ(superfx_get_widescreen_frame(sfx_, nullptr, nullptr, nullptr, nullptr), 0);
  superfx_set_enhancement_mode(sfx_, 2);
  EXPECT_EQ(sfx_->wide.zero_count, 0) << "a change of mode clears the zero words";
  EXPECT_EQ(superfx_set_presentation_replay(sfx_, 0, 0x8000, nullptr, nullptr, nullptr), 1);
  superfx_set_enhancement_mode(sfx_, 0);
  EXPECT_EQ(superfx_set_presentation_replay(sfx_, 0, 0x8000, nullptr, nullptr, nullptr), 0) << "mode 2 only";
}

// The drawing job: colour 7 from x = (first bound + 2) to the second bound
// on row 0; the bounds are words in RAM at $1000 and $1002.
GsuAsm BoundedRowJob() {
  GsuAsm a;
  a.lm(3, 0x1000).lm(4, 0x1002).ibt(2, 0).ibt(0, 7).color();
  a.from(3).to(1).add_i(2);             // R1 = first + 2
  a.from(4).to(12).sub(3).dec(12);      // R12 = second - first - 1 pixels
  a.iwt(13, uint16_t(0x8000 + a.here() + 3));
  a.plot().loop().nop();
  a.stop().nop();
  return a;
}

TEST_F(SuperFxEnhance, PlottingJobReRendersWideIntoTheWorkingBuffer) {
  // The picture before the job: colour 3 on x = 0..9 of row 0.
  GsuAsm before;
  before.ibt(0, 3).color().ibt(1, 0).ibt(2, 0).ibt(12, 10).iwt(13, 0x900C).plot().loop().nop().rpix().stop().nop();
  Load(before, 0x9000);
  Write(0x303A, 0x01);
  RunJob(0x9000);
  Load(BoundedRowJob());
  ram_[0x1000] = 0, ram_[0x1001] = 0;  // first bound w = 0
  ram_[0x1002] = 9, ram_[0x1003] = 0;  // second bound c = 9
  superfx_set_enhancement_mode(sfx_, 1);
  const int extra = 4;
  superfx_set_widescreen(sfx_, extra, 0x00, 0x8000, 0x1000, 0x1002, 1);
  RunJob(0x8000);
  ASSERT_EQ(sfx_->wide.ready, 1) << "the re-render ran";
  superfx_latch_widescreen_frame(sfx_);
  const uint8_t* colour = nullptr;
  const uint8_t* coverage = nullptr;
  int width = 0, height = 0;
  ASSERT_EQ(superfx_get_widescreen_frame(sfx_, &colour, &coverage, &width, &height), 1);
  EXPECT_EQ(width, 9 + 2 * extra + 1);
  EXPECT_EQ(height, 1);
  // Columns 0-3: the new margin, empty; 4-5: the old picture's x = 0, 1
  // shifted by the margin; 6-17: the job re-run with bounds 4 and 17.
  const std::vector<uint8_t> want_colour = {0, 0, 0, 0, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  const std::vector<uint8_t> want_coverage = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(std::vector<uint8_t>(colour, colour + width), want_colour);
  EXPECT_EQ(std::vector<uint8_t>(coverage, coverage + width), want_coverage);
  // The live job ran as it stands: RAM keeps its own bounds.
  EXPECT_EQ(ram_[0x1000], 0);
  EXPECT_EQ(ram_[0x1002], 9);
}

TEST_F(SuperFxEnhance, TriggerNeedsRoomAndBoundsInsideRam) {
  Load(BoundedRowJob());
  superfx_set_enhancement_mode(sfx_, 1);
  // c + 2 * extra = 800: no room.
  ram_[0x1002] = uint8_t(800 - 2 * 100), ram_[0x1003] = uint8_t((800 - 2 * 100) >> 8);
  superfx_set_widescreen(sfx_, 100, 0x00, 0x8000, 0x1000, 0x1002, 1);
  Start(0x8000);
  EXPECT_EQ(sfx_->wide.armed, 0);
  Write(0x3030, 0);
  // A bound word on the last RAM byte would read past RAM: no trigger.
  superfx_set_widescreen(sfx_, 4, 0x00, 0x8000, 0x1000, 0xFFFF, 1);
  Start(0x8000);
  EXPECT_EQ(sfx_->wide.armed, 0);
  Write(0x3030, 0);
  superfx_set_widescreen(sfx_, 4, 0x00, 0x8000, 0x1000, 0x1002, 1);
  ram_[0x1002] = 9, ram_[0x1003] = 0;
  Start(0x8000);
  EXPECT_EQ(sfx_->wide.armed, 1);
  EXPECT_EQ(sfx_->wide.width, 9 + 8 + 1);
}

TEST_F(SuperFxEnhance, RunawayReRenderIsReportedAndLeavesNoFrame) {
  // Stops while the first bound is 0; spins for ever otherwise (as the
  // re-render's copy sees it, with the margin added).
  GsuAsm a;
  a.lm(3, 0x1000).moves(3, 3).branch(0x09, 4).nop().branch(0x05, -2).nop().nop().stop().nop();
  Load(a);
  ram_[0x1002] = 9;
  superfx_set_enhancement_mode(sfx_, 1);
  superfx_set_widescreen(sfx_, 4, 0x00, 0x8000, 0x1000, 0x1002, 1);
  ::testing::internal::CaptureStderr();
  RunJob(0x8000);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[superfx] widescreen replay exceeded guard\n");
  EXPECT_EQ(sfx_->wide.ready, 0);
  superfx_latch_widescreen_frame(sfx_);
  EXPECT_EQ(superfx_get_widescreen_frame(sfx_, nullptr, nullptr, nullptr, nullptr), 0);
}

struct ReplayLog {
  int starts = 0, dones = 0;
  int start_result = 1;
  uint16_t r0 = 0;
  uint8_t ram20 = 0;
  bool null_copy = false;
};
int OnStart(void* user, SuperFx* live, uint8_t* ram_copy) {
  auto* log = static_cast<ReplayLog*>(user);
  log->starts++;
  EXPECT_TRUE(superfx_is_running(live));
  EXPECT_NE(ram_copy, live->ram);
  return log->start_result;
}
void OnDone(void* user, SuperFx* copy) {
  auto* log = static_cast<ReplayLog*>(user);
  log->dones++;
  log->null_copy = copy == nullptr;
  if (copy) {
    log->r0 = copy->s.r[0].value;
    log->ram20 = copy->ram[0x20];
  }
}

TEST_F(SuperFxEnhance, PresentationReplayRunsTheCopyAtStop) {
  Load(GsuAsm().iwt(0, 0x1234).sm(0, 0x0020).stop().nop());
  superfx_set_enhancement_mode(sfx_, 2);
  ReplayLog log;
  ASSERT_EQ(superfx_set_presentation_replay(sfx_, 0x00, 0x8000, OnStart, &log, OnDone), 1);
  RunJob(0x8000);
  EXPECT_EQ(log.starts, 1);
  EXPECT_EQ(log.dones, 1);
  EXPECT_FALSE(log.null_copy);
  EXPECT_EQ(log.r0, 0x1234);
  EXPECT_EQ(log.ram20, 0x34);
  EXPECT_EQ(ram_[0x20], 0x34) << "the live job ran as well";
  // A start that declines leaves the replay unarmed.
  log.start_result = 0;
  RunJob(0x8000);
  EXPECT_EQ(log.starts, 2);
  EXPECT_EQ(log.dones, 1);
  // Another trigger address: no start.
  ASSERT_EQ(superfx_set_presentation_replay(sfx_, 0x00, 0x8100, OnStart, &log, OnDone), 1);
  RunJob(0x8000);
  EXPECT_EQ(log.starts, 2);
}

TEST_F(SuperFxEnhance, ReplaySnapshotRunsACopyToItsStop) {
  Load(GsuAsm().iwt(12, 1000).iwt(13, 0x8006).inc(1).loop().nop().iwt(0, 0x00AB).sm(0, 0x0030).stop().nop());
  Start(0x8000);
  Give(200);
  ASSERT_TRUE(superfx_is_running(sfx_));
  std::vector<uint8_t> ram(ram_.size());
  SuperFx* out = superfx_create(rom_.data(), uint32_t(rom_.size()), nullptr, 0);
  EXPECT_EQ(superfx_replay_snapshot(sfx_, ram.data(), out), 0) << "mode 2 only";
  superfx_set_enhancement_mode(sfx_, 2);
  EXPECT_EQ(superfx_replay_snapshot(sfx_, ram_.data(), out), 0) << "not the live RAM";
  const uint16_t live_r1 = R(1);
  EXPECT_EQ(superfx_replay_snapshot(sfx_, ram.data(), out), 1);
  EXPECT_FALSE(superfx_is_running(out));
  EXPECT_EQ(out->s.r[1].value, 1000);
  EXPECT_EQ(ram[0x30], 0xAB);
  EXPECT_EQ(ram_[0x30], 0x00) << "the live RAM is untouched";
  EXPECT_EQ(R(1), live_r1);
  EXPECT_TRUE(superfx_is_running(sfx_));
  superfx_destroy(out);
}

}  // namespace
