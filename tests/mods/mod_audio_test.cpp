// Mod audio: clip registry, voices, handles and the mixer's arithmetic.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/audio_lock.h"
#include "mods/mod_audio.h"

namespace {

class ModAudio : public ::testing::Test {
 protected:
  void SetUp() override { Velkor::mod_audio_reset_for_tests(); }
  void TearDown() override { Velkor::mod_audio_reset_for_tests(); }

  static int32_t clip(const std::vector<int16_t>& samples, uint32_t rate = 48000, uint32_t channels = 1) {
    return snes_mod_audio_register_pcm_s16(samples.data(), uint32_t(samples.size() / channels), rate, channels);
  }
  // `frames` output frames mixed onto `base` (every sample), as the host does.
  static std::vector<int16_t> mix(int frames, int channels = 2, int16_t base = 0, int rate = 48000) {
    std::vector<int16_t> out(size_t(frames) * channels, base);
    ApuLockGuard lock;
    snes_mod_audio_mix(out.data(), frames, rate, channels);
    return out;
  }
  static std::vector<int16_t> left(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> out;
    for (size_t i = 0; i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
  }
  static std::vector<int16_t> ramp(uint32_t frames, int16_t per_frame) {
    std::vector<int16_t> out;
    for (uint32_t i = 0; i < frames; i++) out.push_back(int16_t(i * per_frame));
    return out;
  }
};

}  // namespace

TEST_F(ModAudio, MonoClipAtTheOutputRatePlaysOneSamplePerFrameThenEnds) {
  const int32_t c = clip({100, 200, 300});
  const int32_t h = snes_mod_audio_play_voice(c, 100);
  ASSERT_NE(h, 0);
  EXPECT_EQ(mix(5), (std::vector<int16_t>{100, 100, 200, 200, 300, 300, 0, 0, 0, 0}));
  EXPECT_EQ(snes_mod_audio_voice_active(h), 0);

  const int32_t one = clip({-7});
  ASSERT_EQ(snes_mod_audio_play(one, 100), 1);
  EXPECT_EQ(mix(2, 1, 10), (std::vector<int16_t>{3, 10}));
}

TEST_F(ModAudio, ResamplingInterpolatesInFixedPoint) {
  // 16 kHz into 48 kHz: step $55555555, a third of a frame per output frame.
  const int32_t c = clip({0, 3000, 6000, 6000}, 16000);
  ASSERT_EQ(snes_mod_audio_play(c, 100), 1);
  EXPECT_EQ(left(mix(7)), (std::vector<int16_t>{0, 999, 1999, 2999, 3999, 4999, 5999}));

  // A stereo clip into a mono output: (left + right) / 2 toward zero.
  Velkor::mod_audio_reset_for_tests();
  const int32_t s = clip({101, 0, -3, 0}, 48000, 2);
  ASSERT_EQ(snes_mod_audio_play(s, 100), 1);
  EXPECT_EQ(mix(2, 1), (std::vector<int16_t>{50, -1}));

  // Gain is a percentage toward zero; a stereo clip keeps its sides.
  Velkor::mod_audio_reset_for_tests();
  const int32_t g = clip({7, -7}, 48000, 2);
  ASSERT_EQ(snes_mod_audio_play(g, 50), 1);
  EXPECT_EQ(mix(1), (std::vector<int16_t>{3, -3}));
}

TEST_F(ModAudio, Saturation) {
  struct Case {
    int16_t sample, base;
    int32_t gain;
    int16_t expected;
  };
  const Case cases[] = {
      {20000, 0, 200, 32767}, {-20000, 0, 200, -32768}, {5000, 30000, 100, 32767}, {-5000, -30000, 100, -32768},
      {1000, 500, 100, 1500},
  };
  for (const Case& k : cases) {
    Velkor::mod_audio_reset_for_tests();
    ASSERT_EQ(snes_mod_audio_play(clip({k.sample}), k.gain), 1);
    EXPECT_EQ(mix(1, 2, k.base), (std::vector<int16_t>{k.expected, k.expected})) << k.sample << " on " << k.base;
  }
}

TEST_F(ModAudio, ReplacementCursor) {
  const int32_t c = clip(std::vector<int16_t>(1000, 1));
  std::vector<int32_t> handles;
  for (int i = 0; i < 8; i++) handles.push_back(snes_mod_audio_play_voice(c, 100));
  for (int i = 0; i < 8; i++) EXPECT_EQ(handles[i] & 0xF, i + 1);
  const int32_t ninth = snes_mod_audio_play_voice(c, 100);
  EXPECT_EQ(ninth & 0xF, 1);  // the cursor starts at 0
  EXPECT_EQ(snes_mod_audio_voice_active(handles[0]), 0);
  EXPECT_EQ(snes_mod_audio_play_voice(c, 100) & 0xF, 2);

  // Seven looping sounds and a one-shot in slot 3: the one-shot goes first,
  // then, all looping, the voice at the cursor.
  snes_mod_audio_stop_all();
  for (int i = 0; i < 8; i++) {
    const int32_t h = i == 3 ? snes_mod_audio_play_voice(c, 100) : snes_mod_audio_play_loop(c, 100, 0, 0);
    ASSERT_EQ(h & 0xF, i + 1);
  }
  EXPECT_EQ(snes_mod_audio_play_loop(c, 100, 0, 0) & 0xF, 4);
  EXPECT_EQ(snes_mod_audio_play_loop(c, 100, 0, 0) & 0xF, 5);  // the cursor moved past slot 3
  EXPECT_EQ(snes_mod_audio_play_loop(c, 100, 0, 0) & 0xF, 6);
}

TEST_F(ModAudio, StopAllMakesEveryHandleStale) {
  const int32_t c = clip(std::vector<int16_t>(100, 1));
  const int32_t a = snes_mod_audio_play_voice(c, 100), b = snes_mod_audio_play_loop(c, 100, 0, 0);
  EXPECT_EQ(snes_mod_audio_voice_active(a), 1);
  const uint32_t before = snes_mod_audio_reset_generation();
  snes_mod_audio_stop_all();
  EXPECT_EQ(snes_mod_audio_reset_generation(), before + 1);
  for (int32_t h : {a, b}) {
    EXPECT_EQ(snes_mod_audio_voice_active(h), 0);
    EXPECT_EQ(snes_mod_audio_set_voice_gain(h, 50), 0);
    EXPECT_EQ(snes_mod_audio_set_voice_pitch(h, 512), 0);
  }
  EXPECT_EQ(mix(1), (std::vector<int16_t>{0, 0}));
  // Malformed handles.
  for (int32_t h : {0, -1, 9, 0x10, int32_t(0x7FFFFFF0)}) EXPECT_EQ(snes_mod_audio_voice_active(h), 0) << h;
  // The clip stays registered.
  EXPECT_NE(snes_mod_audio_play_voice(c, 100), 0);
}

TEST_F(ModAudio, LoopBounds) {
  const std::vector<int16_t> samples = ramp(100, 10);
  struct Case {
    uint32_t start, end;
    bool accepted;
    int skip;                           // frames mixed before looking
    std::vector<int16_t> first_frames;  // left channel
  };
  const Case cases[] = {
      {10, 5, true, 0, {0, 10, 20, 30, 40, 0, 10}},  // start past end: from 0
      {0, 1, false, 0, {}},                          // one frame
      {99, 0, false, 0, {}},                         // end 0 is the clip's end: one frame
      {97, 0, true, 97, {970, 980, 990, 970, 980}},  // to the clip's end
      {98, 500, true, 98, {980, 990, 980, 990}},     // end clamped to the clip
  };
  for (const Case& k : cases) {
    Velkor::mod_audio_reset_for_tests();
    const int32_t c = clip(samples);
    const int32_t h = snes_mod_audio_play_loop(c, 100, k.start, k.end);
    EXPECT_EQ(h != 0, k.accepted) << k.start << ".." << k.end;
    if (!h) continue;
    if (k.skip) mix(k.skip);
    EXPECT_EQ(left(mix(int(k.first_frames.size()))), k.first_frames) << k.start << ".." << k.end;
  }
}

TEST_F(ModAudio, LoopStepLongerThanTheLoopRestartsAtItsStart) {
  const int32_t c = clip(ramp(20, 1));
  const int32_t h = snes_mod_audio_play_loop(c, 100, 10, 12);
  ASSERT_EQ(snes_mod_audio_set_voice_pitch(h, 10000), 1);  // clamped to 4096: four frames a step
  // 0, 4, 8; then 12 wraps to 10 (inside the loop); 14 wraps to 12, past
  // the loop's end, so the voice restarts exactly at 10.
  EXPECT_EQ(left(mix(5)), (std::vector<int16_t>{0, 4, 8, 10, 10}));
}

TEST_F(ModAudio, SetterClamps) {
  const int32_t c = clip({0, 4000, 8000});
  const int32_t h = snes_mod_audio_play_voice(c, 100);
  ASSERT_EQ(snes_mod_audio_set_voice_pitch(h, 100), 1);  // 256: a quarter frame per frame
  EXPECT_EQ(left(mix(3)), (std::vector<int16_t>{0, 1000, 2000}));
  ASSERT_EQ(snes_mod_audio_set_voice_gain(h, -5), 1);  // 0
  EXPECT_EQ(left(mix(1)), (std::vector<int16_t>{0}));
  ASSERT_EQ(snes_mod_audio_set_voice_gain(h, 1000), 1);  // 200
  EXPECT_EQ(left(mix(1)), (std::vector<int16_t>{8000}));  // frame 1 at gain 200
  const int32_t loud = snes_mod_audio_play_voice(clip({100}), 500);  // play clamps too
  ASSERT_NE(loud, 0);
  EXPECT_EQ(left(mix(1)), (std::vector<int16_t>{200 + 10000}));  // 100 at 200 %, frame 1.25 at 200 %
}

TEST_F(ModAudio, RegistryLimits) {
  const std::vector<int16_t> eight_mib(4194304, 0);  // 8 MiB of mono samples
  const int32_t a = clip(eight_mib), b = clip(eight_mib);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(clip({1}), 0);  // 2 bytes over the budget
  snes_mod_audio_unregister(a);
  EXPECT_EQ(clip({1}), 1);  // the lowest free slot

  const int16_t s[2] = {1, 2};
  EXPECT_EQ(snes_mod_audio_register_pcm_s16(nullptr, 1, 48000, 1), 0);
  EXPECT_EQ(snes_mod_audio_register_pcm_s16(s, 0, 48000, 1), 0);
  EXPECT_EQ(snes_mod_audio_register_pcm_s16(s, 1, 7999, 1), 0);
  EXPECT_EQ(snes_mod_audio_register_pcm_s16(s, 1, 192001, 1), 0);
  EXPECT_EQ(snes_mod_audio_register_pcm_s16(s, 1, 48000, 3), 0);
  EXPECT_EQ(snes_mod_audio_register_pcm_s16(s, 8388609, 48000, 1), 0);  // alone above 16 MiB
  EXPECT_EQ(snes_mod_audio_play(65, 100), 0);
  EXPECT_EQ(snes_mod_audio_play(0, 100), 0);
  EXPECT_EQ(snes_mod_audio_play(3, 100), 0);  // free slot

  Velkor::mod_audio_reset_for_tests();
  for (int i = 1; i <= 64; i++) ASSERT_EQ(clip({1}), i);
  EXPECT_EQ(clip({1}), 0);  // 64 slots
}

TEST_F(ModAudio, UnregisterSilencesItsVoicesAtOnce) {
  const int32_t c = clip(std::vector<int16_t>(100, 50)), other = clip(std::vector<int16_t>(100, 1));
  const int32_t a = snes_mod_audio_play_voice(c, 100), b = snes_mod_audio_play_loop(c, 100, 0, 0);
  const int32_t keep = snes_mod_audio_play_voice(other, 100);
  snes_mod_audio_unregister(c);
  EXPECT_EQ(snes_mod_audio_voice_active(a), 0);
  EXPECT_EQ(snes_mod_audio_voice_active(b), 0);
  EXPECT_EQ(snes_mod_audio_voice_active(keep), 1);
  EXPECT_EQ(mix(1), (std::vector<int16_t>{1, 1}));
  snes_mod_audio_unregister(c);   // twice: nothing
  snes_mod_audio_unregister(99);  // out of range: nothing
}

TEST_F(ModAudio, MixerRefusesBadArguments) {
  ASSERT_EQ(snes_mod_audio_play(clip({100}), 100), 1);
  struct Case {
    int frames, rate, channels;
  };
  for (const Case& k : {Case{0, 48000, 2}, Case{1, 7999, 2}, Case{1, 192001, 2}, Case{1, 48000, 3}, Case{1, 48000, 0}}) {
    std::vector<int16_t> out(6, 5);
    snes_mod_audio_mix(out.data(), k.frames, k.rate, k.channels);
    EXPECT_EQ(out, std::vector<int16_t>(6, 5));
  }
  snes_mod_audio_mix(nullptr, 1, 48000, 2);
  EXPECT_EQ(mix(1), (std::vector<int16_t>{100, 100}));  // the voice is still there
}

// The audio thread mixes under the lock while the main thread registers,
// plays, stops and reads the reset generation (run under ThreadSanitizer
// too).
TEST_F(ModAudio, AudioThreadMixesWhileTheMainThreadPlays) {
  audio_lock_set_shared(true);
  std::atomic<bool> done{false};
  std::atomic<uint64_t> blocks{0};
  std::thread audio([&] {
    std::vector<int16_t> out(512);
    while (!done.load()) {
      audio_lock_callback_begin();
      snes_mod_audio_mix(out.data(), 256, 48000, 2);
      audio_lock_callback_end();
      blocks.fetch_add(1);
    }
  });
  const std::vector<int16_t> samples = ramp(300, 3);
  uint32_t seen = 0;
  for (int round = 0; round < 400; round++) {
    // Interleave: every fourth round waits for the audio thread's next block.
    while (blocks.load() < uint64_t(round / 4)) std::this_thread::yield();
    const int32_t c = clip(samples, 22050);
    const int32_t h = snes_mod_audio_play_loop(c, 80, 0, 0);
    snes_mod_audio_play(c, 100);
    snes_mod_audio_set_voice_pitch(h, 512 + round);
    snes_mod_audio_voice_active(h);
    if (round % 7 == 0) snes_mod_audio_stop_all();
    seen = snes_mod_audio_reset_generation();
    snes_mod_audio_stop_voice(h);
    snes_mod_audio_unregister(c);
  }
  done.store(true);
  audio.join();
  audio_lock_set_shared(false);
  EXPECT_GE(seen, 1u);
  EXPECT_GE(blocks.load(), 99u);
}
