// The shadow mixer: switching on, the verifier's state machine (agreement,
// calibration, strikes and stepping back) and the mix it stands in with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "snes/dsp.h"
#include "snes/dsp_shadow.h"
#include "snes/snes_switches.h"

namespace {

constexpr int kWindow = 65536;  // samples per judged window

// Envelope shapes over one window (slow enough that no lag of the verifier
// can turn an inverted shape into a matching one).
double rising(int k) { return 0.3 + 0.2 * std::sin(2 * M_PI * k / kWindow); }
double falling(int k) { return 0.6 - rising(k); }

class ShadowVerifier : public ::testing::Test {
 protected:
  void SetUp() override {
    g_snes_switches.audio_shadow = true;
    testing::internal::CaptureStderr();
    s = dsp_shadow_create();
    testing::internal::GetCapturedStderr();
    g_snes_switches = SnesSwitches{};
    ASSERT_NE(s, nullptr);
  }
  void TearDown() override { dsp_shadow_free(s); }

  // Feeds one window; returns the verdict of its last sample.
  int window(double (*exact)(int), double (*shadow)(int), double shadow_gain = 1.0) {
    int verdict = 0;
    for (int k = 0; k < kWindow; k++) {
      float e = float(exact(k)), t = float(shadow(k) * shadow_gain);
      verdict = shadow_verifier_judge(s, e, e, t, t);
      if (k < kWindow - 1) {
        EXPECT_EQ(verdict, 0);
      }
    }
    return verdict;
  }
  int good() { return window(rising, rising); }
  int bad() { return window(rising, falling); }

  DspShadow* s = nullptr;
};

TEST(ShadowCreate, SwitchedByTheMachineSwitches) {
  g_snes_switches = SnesSwitches{};
  EXPECT_EQ(dsp_shadow_create(), nullptr);
  g_snes_switches.audio_shadow = true;
  testing::internal::CaptureStderr();
  DspShadow* s = dsp_shadow_create();
  std::string err = testing::internal::GetCapturedStderr();
  g_snes_switches = SnesSwitches{};
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(err,
            "[audio] SNES S-DSP shadow mixer ARMED (verified-enhancement; reverts to hardware mix on "
            "divergence)\n");
  EXPECT_EQ(s->armed, 1u);
  EXPECT_EQ(s->passes_required, 1u);
  EXPECT_EQ(s->level_scale, 1.0f);
  dsp_shadow_free(s);
  dsp_shadow_free(nullptr);
}

TEST_F(ShadowVerifier, SilenceGivesNoVerdict) {
  auto quiet = [](int) { return 0.001; };
  for (int w = 0; w < 3; w++) EXPECT_EQ(window(quiet, quiet), 0);
  EXPECT_EQ(s->engaged, 0);
  EXPECT_EQ(s->passes, 0u);
  EXPECT_EQ(s->hist_count, 0u);
}

TEST_F(ShadowVerifier, AgreementEngages) {
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(s->engaged, 1);
  EXPECT_NEAR(s->last_correlation, 1.0f, 1e-4);
  EXPECT_NEAR(s->last_level_ratio, 1.0f, 1e-4);
}

TEST_F(ShadowVerifier, LouderShadowIsCalibratedBeforeAnyDecision) {
  EXPECT_EQ(window(rising, rising, 2.0), 0);
  EXPECT_EQ(window(rising, rising, 2.0), 0);
  EXPECT_EQ(s->calibrated, 0);
  EXPECT_EQ(window(rising, rising, 2.0), 0);
  EXPECT_EQ(s->calibrated, 1);
  EXPECT_NEAR(s->level_scale, 0.5f, 0.01f);
  EXPECT_EQ(s->engaged, 0);
  EXPECT_EQ(s->passes, 0u);
}

TEST_F(ShadowVerifier, FarTooLoudIsNeverCalibrated) {
  for (int w = 0; w < 4; w++) EXPECT_EQ(window(rising, rising, 6.0), 2);
  EXPECT_EQ(s->calibrated, 0);
  EXPECT_EQ(s->ratio_sample_count, 0u);
  EXPECT_EQ(s->last_low_correlation, 0);
  EXPECT_EQ(s->engaged, 0);
}

TEST_F(ShadowVerifier, StrikesStepBackAndDoubleTheWindowsNeeded) {
  ASSERT_EQ(good(), 1);
  ASSERT_EQ(s->engaged, 1);
  EXPECT_EQ(bad(), 2);
  EXPECT_EQ(s->last_low_correlation, 1);
  EXPECT_EQ(bad(), 2);
  EXPECT_EQ(s->strikes, 2u);
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(s->strikes, 1u);  // two bad and a good leave one strike
  EXPECT_EQ(s->engaged, 1);
  EXPECT_EQ(bad(), 2);
  EXPECT_EQ(s->message[0], 0);
  EXPECT_EQ(bad(), 2);  // the third strike
  EXPECT_EQ(s->engaged, 0);
  EXPECT_EQ(s->strikes, 0u);
  EXPECT_EQ(s->passes_required, 2u);
  EXPECT_EQ(s->degrade_count, 1u);
  EXPECT_STREQ(s->message,
               "shadow/canon correlation -0.95, level ratio 1.00 (driver variant or unsupported feature)");

  EXPECT_EQ(good(), 1);
  EXPECT_EQ(s->engaged, 0);  // now two agreeing windows are needed
  EXPECT_EQ(bad(), 2);
  EXPECT_EQ(s->passes, 0u);  // in a row
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(s->engaged, 1);

  // The mixer reports the message once, with the next sample it processes.
  std::vector<uint8_t> ram(65536);
  Dsp* dsp = dsp_init(ram.data());
  dsp_reset(dsp);
  int l, r;
  testing::internal::CaptureStderr();
  dsp_shadow_process(s, dsp, 0, 0, &l, &r);
  dsp_shadow_process(s, dsp, 0, 0, &l, &r);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[audio] SNES S-DSP shadow DEGRADED: shadow/canon correlation -0.95, level ratio 1.00 (driver "
            "variant or unsupported feature)\n");
  dsp_free(dsp);
}

// A voice whose volume swells and fades: the shadow mix follows the exact
// one at half its level (its interpolation sits at half the S-DSP's sample
// scale), is calibrated within three windows, then engages and is heard at
// the exact mix's loudness; mute still silences it.
TEST(ShadowMix, EngagesOnARealVoiceAndStaysClose) {
  std::vector<uint8_t> ram(65536, 0);
  // Directory at $0100: sample 0 at $0200, looping to itself.
  ram[0x100] = 0x00;
  ram[0x101] = 0x02;
  ram[0x102] = 0x00;
  ram[0x103] = 0x02;
  const uint8_t wave[9] = {0xC3, 0x03, 0x67, 0x76, 0x30, 0xDA, 0x99, 0xAD, 0x00};  // one period
  for (int i = 0; i < 9; i++) ram[0x200 + i] = wave[i];

  g_snes_switches.audio_shadow = true;
  testing::internal::CaptureStderr();
  Dsp* shadowed = dsp_init(ram.data());
  testing::internal::GetCapturedStderr();
  g_snes_switches = SnesSwitches{};
  Dsp* exact = dsp_init(ram.data());
  ASSERT_NE(shadowed->shadow, nullptr);
  ASSERT_EQ(exact->shadow, nullptr);
  for (Dsp* d : {shadowed, exact}) {
    dsp_reset(d);
    dsp_write(d, 0x5D, 0x01);
    dsp_write(d, 0x6C, 0x20);
    dsp_write(d, 0x0C, 0x7F);
    dsp_write(d, 0x1C, 0x7F);
    dsp_write(d, 0x03, 0x04);  // pitch $0400
    dsp_write(d, 0x05, 0x00);
    dsp_write(d, 0x07, 0x7F);
    dsp_write(d, 0x4C, 0x01);
  }
  double diff = 0, power_shadow = 0, power_exact = 0;
  int engaged_at = -1;
  for (int n = 0; n < 6 * kWindow && (engaged_at < 0 || n < engaged_at + kWindow); n++) {
    if (n % 256 == 0) {
      uint8_t vol = uint8_t(10 + 110 * (0.5 + 0.5 * std::sin(2 * M_PI * n / kWindow)));
      for (Dsp* d : {shadowed, exact}) {
        dsp_write(d, 0x00, vol);
        dsp_write(d, 0x01, vol);
      }
    }
    dsp_cycle(shadowed);
    dsp_cycle(exact);
    if (engaged_at < 0 && shadowed->shadow->engaged) engaged_at = n;
    if (engaged_at >= 0) {
      DspFrame a = shadowed->ring[(shadowed->ring_write - 1) & kDspRingMask];
      DspFrame b = exact->ring[(exact->ring_write - 1) & kDspRingMask];
      diff += std::abs(a.left - b.left);
      power_shadow += double(a.left) * a.left;
      power_exact += double(b.left) * b.left;
    }
    dsp_advance(shadowed, 1);
    dsp_advance(exact, 1);
  }
  ASSERT_EQ(engaged_at, 4 * kWindow - 1);  // three windows calibrate, the fourth agrees
  EXPECT_EQ(shadowed->shadow->calibrated, 1);
  EXPECT_NEAR(shadowed->shadow->level_scale, 2.0f, 0.1f);
  EXPECT_EQ(shadowed->shadow->engaged, 1);
  EXPECT_GT(diff, 0);  // the shadow mix is what is heard...
  EXPECT_NEAR(std::sqrt(power_shadow / power_exact), 1.0, 0.05);  // ...as loud as the exact one
  dsp_write(shadowed, 0x6C, 0x60);  // mute
  for (int n = 0; n < 64; n++) dsp_cycle(shadowed);
  EXPECT_EQ(shadowed->ring[(shadowed->ring_write - 1) & kDspRingMask].left, 0);
  dsp_free(shadowed);
  dsp_free(exact);
}

}  // namespace
