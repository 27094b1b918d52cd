// The audio output: priming, resampling to the device rate, speed control
// around the fill target, underflow with fade-out, fast-forward recovery,
// and that rendering never allocates.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/mod_hooks.h"
#include "runtime/audio_output.h"
#include "runtime/rtl_state.h"
#include "snes/msu1.h"
#include "snes/snes_switches.h"
#include "tests/runtime/rtl_fixture.h"

// Counts heap allocations while `g_count_allocations` is set. (GCC cannot
// see that these replacements pair up and would warn at every inlined
// delete.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<bool> g_count_allocations{false};
static std::atomic<int> g_allocations{0};
void* operator new(size_t size) {
  if (g_count_allocations) g_allocations++;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

class AudioOutputTest : public RtlMachineTest {
 protected:
  void SetUp() override {
    RtlMachineTest::SetUp();
    // Let the fade-out of whatever played before run out: a clean start.
    std::vector<int16_t> scratch(2 * 128);
    RtlRenderAudio(scratch.data(), 128, 2);
    ASSERT_EQ(rtl_audio_render_state().fade_out, 0u);
  }

  void push(int n, const std::function<std::pair<int16_t, int16_t>(uint32_t)>& sample) {
    for (int i = 0; i < n; i++) {
      const auto [l, r] = sample(dsp()->ring_write);
      dsp()->ring[dsp()->ring_write & kDspRingMask] = DspFrame{l, r};
      dsp()->ring_write++;
    }
  }
  void push_constant(int n, int16_t value) {
    push(n, [value](uint32_t) { return std::pair<int16_t, int16_t>{value, int16_t(-value)}; });
  }
  std::vector<int16_t> render(int frames) {
    std::vector<int16_t> out(size_t(2 * frames), 0x5555);
    RtlRenderAudio(out.data(), frames, 2);
    return out;
  }
  uint32_t queued() { return dsp_available(dsp()); }
  // A fresh machine and output state (for tests that loop over cases).
  void restart() {
    TearDown();
    SetUp();
  }
};

TEST_F(AudioOutputTest, PrimingAnswersSilenceUntilTheRingReachesTheTarget) {
  push_constant(1000, 1234);
  for (int call = 0; call < 2; call++) {
    const auto out = render(512);
    for (int16_t s : out) ASSERT_EQ(s, 0);
    EXPECT_EQ(rtl_audio_render_state().priming, 1);
    EXPECT_EQ(queued(), 1000u);  // nothing consumed while priming
  }
  push_constant(kAudioFillTarget - 1000, 1234);
  const auto out = render(512);
  EXPECT_EQ(rtl_audio_render_state().priming, 0);
  EXPECT_EQ(out[2 * 511], 1234);
  EXPECT_EQ(out[2 * 511 + 1], -1234);
}

TEST_F(AudioOutputTest, AtTheDspRateAFullRingPlaysFrameForFrameAndFadesIn) {
  push(kAudioFillTarget, [](uint32_t i) { return std::pair<int16_t, int16_t>{int16_t(4 * i), int16_t(-4 * int(i))}; });
  const auto out = render(512);
  for (int i = 0; i < 512; i++) {
    // The first 64 frames after a gap carry gains 0/64 .. 63/64.
    const int expect = i < 64 ? 4 * i * i / 64 : 4 * i;
    ASSERT_EQ(out[2 * i], expect) << i;
    ASSERT_EQ(out[2 * i + 1], -expect) << i;
  }
  EXPECT_EQ(queued(), kAudioFillTarget - 512);
  EXPECT_EQ(rtl_audio_render_state().phase, 0.0);
  EXPECT_EQ(rtl_audio_render_state().starved, 0u);
}

// A ramp resampled by linear interpolation stays a ramp: frame i of the
// output lies at source position phase + i x step.
TEST_F(AudioOutputTest, ResamplesToTheDeviceRate) {
  for (double rate : {48000.0, 44100.0}) {
    SCOPED_TRACE(rate);
    restart();
    RtlSetAudioOutputRate(rate);
    const int slope = 8;
    push(kAudioFillTarget, [&](uint32_t i) { return std::pair<int16_t, int16_t>{int16_t(slope * i), 0}; });
    const double step = kAudioDspRate / rate;  // the ring sits at the target: speed 1.0
    auto out = render(1024);
    for (int i = 64; i < 1024; i++) ASSERT_NEAR(out[2 * i], slope * i * step, 1.0) << i;
    const uint32_t consumed = uint32_t(step * 1024);
    EXPECT_EQ(queued(), kAudioFillTarget - consumed);
    EXPECT_NEAR(rtl_audio_render_state().phase, step * 1024 - consumed, 1e-9);

    // The next block carries on where this one stopped, at the steered speed.
    const double first = consumed + rtl_audio_render_state().phase;
    out = render(512);
    EXPECT_NEAR(out[0], slope * first, 1.0);
    for (int i = 1; i < 512; i++) {
      const double spacing = out[2 * i] - out[2 * i - 2];
      ASSERT_GE(spacing, std::floor(slope * step * 0.995) - 1) << i;
      ASSERT_LE(spacing, std::ceil(slope * step * 1.005) + 1) << i;
    }
  }
}

// A producer a little faster or slower than the device: the speed control
// keeps the ring near the target instead of letting it run full or dry.
TEST_F(AudioOutputTest, SpeedControlHoldsTheRingNearTheTarget) {
  struct Case {
    double producer_rate;  // S-DSP frames per second of host time
    double settled;        // where the occupancy average settles
  };
  for (const Case c : {Case{32136.0, 2136 * (1 + 0.003 / 0.05)}, Case{31944.0, 2136 * (1 - 0.003 / 0.05)}}) {
    SCOPED_TRACE(c.producer_rate);
    restart();
    RtlSetAudioOutputRate(48000);
    double produced = 0, consumed_time = 0;
    uint32_t low = UINT32_MAX, high = 0;
    bool started = false;
    std::vector<int16_t> block(2 * 1024);
    for (double t = 0; t < 120.0; t += 0.001) {
      produced += c.producer_rate * 0.001;
      const int whole = int(produced);
      push_constant(whole, 100);
      produced -= whole;
      if (t >= consumed_time) {
        RtlRenderAudio(block.data(), 1024, 2);
        consumed_time += 1024 / 48000.0;
        const AudioRenderState st = rtl_audio_render_state();
        if (!st.priming) started = true;
        ASSERT_FALSE(started && st.priming) << "underflow at " << t;
        if (t > 10) {
          low = std::min(low, queued());
          high = std::max(high, queued());
        }
      }
    }
    EXPECT_GT(low, 1000u);
    EXPECT_LT(high, 3200u);
    EXPECT_NEAR(rtl_audio_render_state().occupancy_average, c.settled, 150);
  }
}

TEST_F(AudioOutputTest, ARingThatRunsDryMidRequestFadesOutAndPrimesAgain) {
  push_constant(kAudioFillTarget, 6400);
  render(kAudioFillTarget - 100);  // speed 1.0 on this first block: 100 frames stay
  ASSERT_EQ(queued(), 100u);

  const auto out = render(512);
  // Just under speed 1.0 now: 99 frames fit (the last interpolates ring
  // frames 98 and 99), then the 99th fades out over 64 frames.
  int i = 0;
  for (; i < 99; i++) ASSERT_EQ(out[2 * i], 6400) << i;
  for (int k = 63; k >= 0; k--, i++) {
    ASSERT_EQ(out[2 * i], 6400 * k / 64) << i;
    ASSERT_EQ(out[2 * i + 1], -6400 * k / 64) << i;
  }
  for (; i < 512; i++) ASSERT_EQ(out[2 * i], 0) << i;
  EXPECT_EQ(rtl_audio_render_state().priming, 1);
  EXPECT_LE(queued(), 2u);

  // Filled again: playback restarts with a fade-in.
  push_constant(kAudioFillTarget, 6400);
  const auto again = render(128);
  for (int j = 0; j < 64; j++) ASSERT_EQ(again[2 * j], 6400 * j / 64) << j;
  EXPECT_EQ(again[2 * 64], 6400);
}

TEST_F(AudioOutputTest, AnEmptyRingWhilePlayingIsAWholeRequestUnderflow) {
  push_constant(kAudioFillTarget, 640);
  render(kAudioFillTarget - 1);  // leaves one frame
  ASSERT_EQ(queued(), 1u);
  const auto out = render(100);
  for (int i = 0; i < 64; i++) ASSERT_EQ(out[2 * i], 640 * (63 - i) / 64) << i;
  for (int i = 64; i < 100; i++) ASSERT_EQ(out[2 * i], 0) << i;
  EXPECT_EQ(queued(), 1u);
  EXPECT_EQ(rtl_audio_render_state().priming, 1);
}

TEST_F(AudioOutputTest, LeavingFastForwardTrimsTheRingAndBlendsBackFromTheLastFrame) {
  push_constant(kAudioFillTarget, 1000);
  render(256);
  ASSERT_EQ(g_audio_output->audio_last_output_l, 1000);

  RtlAudioSetFastForward(true);
  push_constant(6000, 0);  // fast-forward ran far ahead
  RtlAudioSetFastForward(false);
  EXPECT_EQ(queued(), kAudioFillTarget);  // the oldest frames were dropped
  EXPECT_EQ(g_audio_output->audio_recovery_frames, 30u);
  EXPECT_EQ(g_audio_output->audio_recovery_remaining, kAudioRecoveryBlendFrames);

  const auto out = render(200);
  for (int i = 0; i < 128; i++) {
    const int r = 128 - i;
    ASSERT_EQ(out[2 * i], 1000 * (r - 1) / 128) << i;
    ASSERT_EQ(out[2 * i + 1], -1000 * (r - 1) / 128) << i;
  }
  for (int i = 128; i < 200; i++) ASSERT_EQ(out[2 * i], 0) << i;

  // Nothing to trim the next time: one recovery frame is used up.
  RtlAudioSetFastForward(false);
  EXPECT_EQ(g_audio_output->audio_recovery_frames, 29u);
  EXPECT_EQ(g_audio_output->audio_recovery_remaining, 0u);
}

TEST_F(AudioOutputTest, OutputRateOutsideTheDeviceRangeIsIgnored) {
  RtlSetAudioOutputRate(48000);
  RtlSetAudioOutputRate(7999);
  RtlSetAudioOutputRate(192001);
  EXPECT_EQ(RtlAudioOutputRate(), 48000.0);
  RtlSetAudioOutputRate(8000);
  EXPECT_EQ(RtlAudioOutputRate(), 8000.0);
  RtlSetAudioOutputRate(192000);
  EXPECT_EQ(RtlAudioOutputRate(), 192000.0);
}

TEST_F(AudioOutputTest, RewindingTheProducerDropsSpeculativeAudio) {
  push_constant(300, 7);
  const uint32_t cursor = RtlAudioProducerCursor();
  EXPECT_EQ(cursor, 300u);
  push_constant(534, 9);  // a speculative frame's worth
  RtlAudioRewindProducer(cursor);
  EXPECT_EQ(queued(), 300u);
  EXPECT_EQ(RtlAudioProducerCursor(), 300u);
}

TEST_F(AudioOutputTest, ReprimingRestartsFromSilence) {
  push_constant(kAudioFillTarget + 700, 3200);
  render(512);
  RtlApuLock();
  rtl_audio_output_reprime(false);
  RtlApuUnlock();
  const uint32_t before = queued();
  ASSERT_GE(before, kAudioFillTarget);
  const auto out = render(100);  // the last frame fades out; the ring waits
  EXPECT_EQ(out[0], 3200 * 63 / 64);
  EXPECT_EQ(out[2 * 70], 0);
  EXPECT_EQ(rtl_audio_render_state().priming, 1);
  EXPECT_EQ(queued(), before);
  // With the fade-out spent, the full ring plays again, fading in.
  const auto again = render(100);
  EXPECT_EQ(rtl_audio_render_state().priming, 0);
  EXPECT_EQ(again[2 * 1], 3200 / 64);
}

TEST_F(AudioOutputTest, RenderingNeverAllocates) {
  RtlSetAudioOutputRate(44100);
  std::vector<int16_t> block(2 * 1024);
  g_allocations = 0;
  g_count_allocations = true;
  RtlRenderAudio(block.data(), 1024, 2);  // priming
  push_constant(3000, 50);
  RtlRenderAudio(block.data(), 1024, 2);  // playing
  RtlRenderAudio(block.data(), 1024, 2);  // running dry mid-request
  RtlRenderAudio(block.data(), 1024, 2);  // empty
  RtlRenderAudio(block.data(), 0, 2);     // mixers only
  g_count_allocations = false;
  EXPECT_EQ(g_allocations, 0);
}

// A mod's mixer is handed the buffer after the game's sound and the MSU-1
// track are in it, and what it adds is what the host gets.
std::vector<int16_t> g_seen_by_mod;
TEST_F(AudioOutputTest, AModsMixerComesAfterTheGameAndTheMsu1Track) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cyclovane_mix_order_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::FILE* f = std::fopen((dir / "game-1.pcm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int k = 0; k < 8192; k++) {
      const int16_t frame[2] = {20000, -20000};
      std::fwrite(frame, sizeof frame, 1, f);
    }
    std::fclose(f);
  }
  g_snes_switches.msu1 = (dir / "game").string();
  msu1_init();
  g_snes_switches = SnesSwitches{};
  ASSERT_TRUE(msu1_enabled());
  msu1_write(0x2004, 1);
  msu1_write(0x2005, 0);
  msu1_write(0x2006, 255);
  msu1_write(0x2007, 1);

  const ModHooks saved = g_mod_hooks;
  g_mod_hooks.audio_mix = [](int16_t* buffer, int frames, int, int channels) {
    g_seen_by_mod.assign(buffer, buffer + frames * channels);
    for (int i = 0; i < frames * channels; i++) buffer[i] = int16_t(buffer[i] + 7);
  };
  push_constant(kAudioFillTarget, 1000);
  const auto out = render(256);
  g_mod_hooks = saved;
  g_snes_switches.msu1.clear();
  msu1_init();
  std::filesystem::remove_all(dir);

  ASSERT_EQ(g_seen_by_mod.size(), out.size());
  for (int i = 64; i < 256; i++) {  // past the fade-in
    ASSERT_EQ(g_seen_by_mod[2 * i], 1000 + 20000) << i;
    ASSERT_EQ(g_seen_by_mod[2 * i + 1], -1000 - 20000) << i;
    ASSERT_EQ(out[2 * i], 1000 + 20000 + 7) << i;
    ASSERT_EQ(out[2 * i + 1], -1000 - 20000 + 7) << i;
  }
}

TEST_F(AudioOutputTest, WithoutAMachineTheOutputIsSilent) {
  snes_free(snes);
  snes = nullptr;
  g_snes = nullptr;
  const auto out = render(256);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  EXPECT_EQ(RtlAudioProducerCursor(), 0u);
  RtlAudioRewindProducer(5);
  snes = snes_init(g_ram);  // for TearDown
  g_snes = snes;
}

}  // namespace
