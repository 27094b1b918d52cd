// The S-DSP: BRR decoding, keys, envelopes, pitch modulation, noise, echo,
// the output ring and snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "snes/dsp.h"

namespace {

class DspTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ram.assign(65536, 0);
    dsp = dsp_init(ram.data());
    ASSERT_NE(dsp, nullptr);
    dsp_reset(dsp);
    w(0x6C, 0x20);  // play: no soft reset, no mute, no echo writes
    w(0x7C, 0);     // ENDX clear
  }
  void TearDown() override { dsp_free(dsp); }

  void w(uint8_t reg, uint8_t v) { dsp_write(dsp, reg, v); }
  void samples(int n) {
    for (int i = 0; i < n; i++) dsp_cycle(dsp);
  }
  void put16(uint16_t addr, uint16_t v) {
    ram[addr] = uint8_t(v);
    ram[uint16_t(addr + 1)] = uint8_t(v >> 8);
  }
  // Directory at $0100: entry n starts at `start`, loops to `loop`.
  void directory(int n, uint16_t start, uint16_t loop) {
    w(0x5D, 0x01);
    put16(uint16_t(0x100 + n * 4), start);
    put16(uint16_t(0x100 + n * 4 + 2), loop);
  }
  // A BRR block: header, then 8 bytes of nibbles.
  void block(uint16_t at, uint8_t header, std::vector<uint8_t> data = {}) {
    ram[at] = header;
    for (int i = 0; i < 8; i++) ram[at + 1 + i] = i < int(data.size()) ? data[i] : 0;
  }
  // Random BRR samples: `count` of `blocks` blocks each, sample n at
  // $0400 + n * $90 and looping back to its block `loop`; a block's data
  // bytes come from `next`, then its header from header(b).
  template <class Next, class Header>
  void random_samples(Next& next, int count, int blocks, int loop, Header header) {
    for (int n = 0; n < count; n++) {
      const uint16_t start = uint16_t(0x0400 + n * 0x90);
      directory(n, start, uint16_t(start + 9 * loop));
      for (int b = 0; b < blocks; b++) {
        std::vector<uint8_t> data(8);
        for (uint8_t& d : data) d = next();
        block(uint16_t(start + b * 9), header(b), data);
      }
    }
  }
  // Last frame written to the ring.
  DspFrame last() const { return dsp->ring[(dsp->ring_write - 1) & kDspRingMask]; }

  std::vector<uint8_t> ram;
  Dsp* dsp = nullptr;
};

// ---------------------------------------------------------------- BRR

TEST_F(DspTest, BrrFiltersShiftsAndWrap) {
  struct Case {
    const char* what;
    uint8_t shift, filter, nibble;
    int16_t p1, p2;
    int expect;
  } cases[] = {
      {"shift 12, +7", 12, 0, 0x7, 0, 0, 14336},
      {"shift 12, -8", 12, 0, 0x8, 0, 0, -16384},
      {"shift 0, -1", 0, 0, 0xF, 0, 0, -1},
      {"shift 13, negative", 13, 0, 0xD, 0, 0, -2048},
      {"shift 15, positive", 15, 0, 0x5, 0, 0, 0},
      {"filter 1", 0, 1, 0, 1000, 0, 937},
      {"filter 2", 0, 2, 0, 1000, 500, 1437},
      {"filter 3", 0, 3, 0, 1000, 500, 1389},
      {"clamp +32767 stored as -1", 12, 2, 0x7, 16383, 0, -1},
      {"clamp -32768 stored as 0", 12, 2, 0x8, -16384, 0, 0},
  };
  for (const Case& c : cases) {
    block(0x0200, uint8_t(c.shift << 4 | c.filter << 2), {uint8_t(c.nibble << 4)});
    DspVoice& vc = dsp->voices[0];
    vc.brr_addr = 0x0200;
    vc.block_flags = 0;
    vc.prev1 = c.p1;
    vc.prev2 = c.p2;
    vc.pitch = 0x1000;
    vc.pitch_counter = 0xF000;  // passes $FFFF on the next sample
    samples(1);
    EXPECT_EQ(vc.decode_buf[3], c.expect) << c.what;
    EXPECT_EQ(vc.brr_addr, 0x0209) << c.what;
  }
  // Each sample feeds the filter of the next: with nibbles 0 and filter 1,
  // 937 decays by 1/16 per sample.
  DspVoice& vc = dsp->voices[0];
  block(0x0200, 0x04);
  vc.brr_addr = 0x0200;
  vc.prev1 = 1000;
  vc.prev2 = 0;
  vc.pitch_counter = 0xF000;
  samples(1);
  EXPECT_EQ(vc.decode_buf[3], 937);
  EXPECT_EQ(vc.decode_buf[4], 878);
  EXPECT_EQ(vc.prev1, vc.decode_buf[18]);
  EXPECT_EQ(vc.prev2, vc.decode_buf[17]);
}

TEST_F(DspTest, GaussianInterpolation) {
  DspVoice& vc = dsp->voices[0];
  for (int16_t& s : vc.decode_buf) s = 10000;
  for (int i = 0; i < 256; i++) EXPECT_NEAR(dsp_getSample(dsp, 0, 0, i), 10000, 8) << i;

  memset(vc.decode_buf, 0, sizeof(vc.decode_buf));
  vc.decode_buf[1] = 10000;  // b[pos + 1]
  EXPECT_EQ(dsp_getSample(dsp, 0, 0, 0), 6372);
  EXPECT_EQ(dsp_getSample(dsp, 0, 0, 255), 1826);
  vc.decode_buf[1] = 0;
  vc.decode_buf[2] = 10000;  // b[pos + 2]
  EXPECT_EQ(dsp_getSample(dsp, 0, 0, 255), 6372);

  // The first three taps wrap at 16 bits before the last one is added and
  // the sum is clamped.
  for (int16_t& s : vc.decode_buf) s = 16383;
  EXPECT_EQ(dsp_getSample(dsp, 0, 0, 0), -16378);
}

// ---------------------------------------------------------------- keys, loop and end

// Every interpolation index at every block position, over samples that
// reach both ends of the 16-bit range (a snapshot may hold any history),
// against the sum written out term by term.
TEST_F(DspTest, GaussianInterpolationMatchesTheTermByTermSum) {
  DspVoice& vc = dsp->voices[0];
  uint32_t seed = 99;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return int16_t(seed >> 8);
  };
  const int16_t edges[] = {32767, -32768, 16383, -16384, 1, -1, 0};
  for (int round = 0; round < 24; round++) {
    for (int k = 0; k < 19; k++)
      vc.decode_buf[k] = round < 7 ? edges[(k + round) % 7] : round < 14 ? edges[round - 7] : next();
    for (int pos = 0; pos < 16; pos++)
      for (int i = 0; i < 256; i++) {
        const int16_t* b = vc.decode_buf + pos;
        int r = ((gaussValues[255 - i] * b[0]) >> 10) + ((gaussValues[511 - i] * b[1]) >> 10) +
                ((gaussValues[256 + i] * b[2]) >> 10);
        r = int16_t(r) + ((gaussValues[i] * b[3]) >> 10);
        r = (r < -32768 ? -32768 : r > 32767 ? 32767 : r) >> 1;
        ASSERT_EQ(dsp_getSample(dsp, 0, pos, i), r) << "round " << round << " pos " << pos << " index " << i;
      }
  }
}

// Three loud voices whose sums run past the 16-bit range part way: the dry
// mix and the echo input clamp after every voice, each side on its own,
// so the last voice pulls a clamped sum back (and a voice with its echo off
// adds nothing to the echo input).
TEST_F(DspTest, VoiceMixesClampAfterEveryVoice) {
  const int8_t vol_l[3] = {127, 127, -128}, vol_r[3] = {-128, -100, 90};
  for (int v = 0; v < 3; v++) {
    const uint8_t base = uint8_t(v << 4);
    w(base | 0x00, uint8_t(vol_l[v]));
    w(base | 0x01, uint8_t(vol_r[v]));
    w(base | 0x05, 0x00);
    w(base | 0x07, 0x7F);  // direct gain
  }
  w(0x0C, 0x7F);
  w(0x1C, 0x7F);
  w(0x6D, 0x20);  // echo buffer at $2000, one sample long
  w(0x7D, 0x00);
  w(0x4D, 0x05);  // echo from voices 0 and 2
  w(0x6C, 0x00);  // echo writes on
  auto clamp = [](int x) { return x < -32768 ? -32768 : x > 32767 ? 32767 : x; };
  // Outputs near the top and near the bottom of their 15 bits (as far as
  // the interpolation's 16-bit wrap lets a block go): with the volume -128
  // the negative ones make about the largest term there is.
  for (const int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    for (int v = 0; v < 3; v++)  // pitch 0: the block stays
      for (int16_t& b : dsp->voices[v].decode_buf) b = int16_t(sign > 0 ? 16000 - v * 700 : -16368 + v * 700);
    samples(1);
    int dry[2] = {0, 0}, echo[2] = {0, 0}, unclamped = 0;
    for (int v = 0; v < 3; v++) {
      const int o = dsp->voices[v].sample_out;
      ASSERT_GT(sign * o, 14000);
      for (int side = 0; side < 2; side++) {
        const int term = ((side ? vol_r[v] : vol_l[v]) * o) >> 6;
        dry[side] = clamp(dry[side] + term);
        if (v != 1) echo[side] = clamp(echo[side] + term);
      }
      unclamped += (vol_l[v] * o) >> 6;
    }
    ASSERT_NE(dry[0], unclamped);  // the clamp took part
    EXPECT_EQ(last().left, clamp((127 * dry[0]) >> 7));
    EXPECT_EQ(last().right, clamp((127 * dry[1]) >> 7));
    EXPECT_EQ(int16_t(ram[0x2000] | ram[0x2001] << 8), echo[0] & ~1);
    EXPECT_EQ(int16_t(ram[0x2002] | ram[0x2003] << 8), echo[1] & ~1);
  }
}

TEST_F(DspTest, KeyOnPlaysFromTheDirectoryAfterTheCounterWraps) {
  directory(0, 0x0200, 0x0300);
  block(0x0200, 0xC0 | 1, {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77});  // end, no loop
  block(0x0300, 0xC0, {0x11});
  w(0x02, 0x00);
  w(0x03, 0x10);   // pitch $1000
  w(0x05, 0x00);   // GAIN in charge
  w(0x07, 0x7F);   // direct gain $7F0
  w(0x00, 0x40);   // VOL(L) 64
  w(0x0C, 0x7F);   // MVOL(L)
  w(0x4C, 0x01);   // KON voice 0
  samples(1);
  EXPECT_EQ(dsp->voices[0].key_on, 1);  // not taken on an odd sample
  samples(1);
  EXPECT_EQ(dsp->voices[0].key_on, 0);
  EXPECT_EQ(dsp->voices[0].brr_addr, 0x0200);
  // Silence until the pitch counter passes $FFFF (16 samples from 0 at $1000).
  samples(13);
  EXPECT_EQ(dsp->regs[0x09], 0);
  EXPECT_EQ(last().left, 0);
  samples(1);
  EXPECT_EQ(dsp->voices[0].block_flags, 1);  // decoded; the first new sample enters next time
  samples(1);
  EXPECT_NE(last().left, 0);
  EXPECT_EQ(dsp->regs[0x7C], 0);
  // The end block ends: ENDX set, loop address taken, voice silenced at once.
  samples(15);
  EXPECT_EQ(dsp->regs[0x7C] & 1, 1);
  EXPECT_EQ(dsp->voices[0].brr_addr, 0x0309);
  EXPECT_EQ(dsp->voices[0].env_state, kEnvRelease);
  EXPECT_EQ(dsp->voices[0].gain, 0);
  EXPECT_EQ(last().left, 0);
  w(0x7C, 0x55);  // any write clears ENDX
  EXPECT_EQ(dsp_read(dsp, 0x7C), 0);
}

TEST_F(DspTest, LoopingBlockKeepsPlaying) {
  directory(2, 0x0200, 0x0200);
  block(0x0200, 0xC0 | 3, {0x70});  // end + loop
  w(0x24, 2);  // voice 2 SRCN
  w(0x23, 0x10);
  w(0x25, 0x00);
  w(0x27, 0x7F);
  w(0x4C, 0x04);
  samples(2 + 16 * 5);
  EXPECT_EQ(dsp->regs[0x7C], 0x04);
  EXPECT_EQ(dsp->voices[2].gain, 0x7F0);
  EXPECT_NE(dsp->voices[2].env_state, kEnvRelease);
  EXPECT_EQ(dsp->voices[2].brr_addr, 0x0209);
}

TEST_F(DspTest, KeyOnTakesTheLastWriteOnly) {
  w(0x4C, 0x01);
  w(0x4C, 0x02);
  EXPECT_EQ(dsp->voices[0].key_on, 0);
  EXPECT_EQ(dsp->voices[1].key_on, 1);
}

TEST_F(DspTest, KeyOffReleasesAndSoftResetSilences) {
  DspVoice& vc = dsp->voices[0];
  vc.gain = 20;
  vc.env_state = kEnvSustain;
  w(0x5C, 0x01);
  dsp->even_cycle = 1;
  samples(1);
  EXPECT_EQ(vc.env_state, kEnvRelease);
  EXPECT_EQ(vc.gain, 12);
  samples(1);
  EXPECT_EQ(vc.gain, 4);
  w(0x4C, 0x01);  // KON is ignored while KOF holds
  samples(2);
  EXPECT_EQ(vc.gain, 0);
  EXPECT_EQ(vc.key_on, 1);

  // Soft reset: every voice silent and in release whatever KON says.
  w(0x5C, 0x00);
  w(0x05, 0x00);
  w(0x07, 0x7F);
  w(0x6C, 0xA0);
  w(0x4C, 0xFF);
  samples(4);
  for (const DspVoice& v : dsp->voices) {
    EXPECT_EQ(v.gain, 0);
    EXPECT_EQ(v.env_state, kEnvRelease);
  }
  EXPECT_EQ(dsp->reset, 1);
}

// ---------------------------------------------------------------- envelopes

TEST_F(DspTest, AdsrAttackDecaySustain) {
  directory(0, 0x0200, 0x0200);
  block(0x0200, 0x03);
  w(0x05, 0x8F | 0x70);  // ADSR, attack 15 (period 1), decay 7 (period 2)
  w(0x06, 0x60);         // sustain level 3 -> 1024, sustain rate 0 (never)
  w(0x4C, 0x01);
  samples(2);  // key taken on the second sample, attack steps at once
  DspVoice& vc = dsp->voices[0];
  EXPECT_EQ(vc.gain, 1024);
  EXPECT_EQ(vc.env_state, kEnvAttack);
  samples(1);
  EXPECT_EQ(vc.gain, 0x7FF);
  EXPECT_EQ(vc.env_state, kEnvDecay);
  int prev = vc.gain;
  int steps = 0;
  while (vc.env_state == kEnvDecay && steps < 4000) {
    samples(1);
    if (vc.gain != prev) {
      EXPECT_EQ(vc.gain, prev - 1 - ((prev - 1) >> 8));
      prev = vc.gain;
    }
    steps++;
  }
  EXPECT_EQ(vc.env_state, kEnvSustain);
  EXPECT_LT(vc.gain, 1024);
  EXPECT_GE(vc.gain, 1024 - 4);
  uint16_t held = vc.gain;
  samples(100);  // sustain rate 0: never steps
  EXPECT_EQ(vc.gain, held);
  EXPECT_EQ(dsp->regs[0x08], held >> 4);  // ENVX
}

TEST_F(DspTest, SlowAttackStepsByPeriod) {
  w(0x05, 0x80 | 0x0E);  // attack 14: rate[29] = period 3 -> +32 every third sample
  DspVoice& vc = dsp->voices[0];
  vc.env_state = kEnvAttack;
  vc.gain = 0;
  vc.rate_counter = 0;
  samples(9);
  EXPECT_EQ(vc.gain, 96);
}

TEST_F(DspTest, GainModes) {
  struct Case {
    const char* what;
    uint8_t gain_reg;
    uint16_t from, to;
  } cases[] = {
      {"direct", 0x40, 123, 0x400},
      {"linear down", 0x9F, 100, 68},
      {"linear down floor", 0x9F, 20, 0},
      {"exponential down", 0xBF, 1000, 996},
      {"linear up", 0xDF, 0x100, 0x120},
      {"linear up ceiling", 0xDF, 0x7F0, 0x7FF},
      {"bent up below $600", 0xFF, 0x5F0, 0x610},
      {"bent up from $600", 0xFF, 0x600, 0x608},
  };
  w(0x05, 0x00);  // GAIN in charge
  DspVoice& vc = dsp->voices[0];
  for (const Case& c : cases) {
    w(0x07, c.gain_reg);
    vc.env_state = kEnvSustain;
    vc.gain = c.from;
    samples(1);
    EXPECT_EQ(vc.gain, c.to) << c.what;
  }
  // A GAIN step above $7DF still moves an attack on to decay.
  w(0x07, 0xDF);
  vc.env_state = kEnvAttack;
  vc.gain = 0x7D0;
  samples(1);
  EXPECT_EQ(vc.env_state, kEnvDecay);
}

// ---------------------------------------------------------------- pitch modulation and noise

TEST_F(DspTest, PitchModulationFollowsThePreviousVoice) {
  // Voice 0 plays the (constant) noise value at full gain: output -16256.
  w(0x3D, 0x01);
  w(0x05, 0x00);
  w(0x07, 0x7F);
  w(0x03, 0x10);
  w(0x13, 0x10);  // voice 1 pitch $1000
  w(0x2D, 0x03);  // PMON on voices 0 (ignored) and 1
  samples(1);
  EXPECT_EQ(dsp->voices[0].sample_out, -16256);
  EXPECT_EQ(dsp->voices[0].pitch_counter, 0x1000);
  // ((-16256 >> 4) + $400) x $1000 >> 10 = 32
  EXPECT_EQ(dsp->voices[1].pitch_counter, 32);
  w(0x2D, 0x00);
  samples(1);
  EXPECT_EQ(dsp->voices[1].pitch_counter, 32 + 0x1000);
}

TEST_F(DspTest, NoiseIsA15BitSequenceOfFullPeriod) {
  w(0x6C, 0x20 | 31);  // noise every sample
  const int16_t start = dsp->noise_sample;
  EXPECT_EQ(start, -16384);
  int period = 0;
  bool in_range = true;
  do {
    samples(1);
    period++;
    in_range = in_range && dsp->noise_sample >= -16384 && dsp->noise_sample <= 16383;
  } while (dsp->noise_sample != start && period < 70000);
  EXPECT_EQ(period, 32767);
  EXPECT_TRUE(in_range);

  w(0x6C, 0x20 | 30);  // period 2
  int16_t before = dsp->noise_sample;
  samples(1);
  EXPECT_EQ(dsp->noise_sample, before);
  samples(1);
  EXPECT_NE(dsp->noise_sample, before);
}

// ---------------------------------------------------------------- echo

TEST_F(DspTest, EchoReadFirAndVolume) {
  w(0x6D, 0x80);  // ESA $8000
  w(0x7D, 0x00);  // EDL 0: a single sample
  w(0x7F, 64);    // C7 = unity
  w(0x2C, 64);
  w(0x3C, 64);
  put16(0x8000, 0x2000);
  put16(0x8002, 0x1000);
  samples(1);
  EXPECT_EQ(last().left, 2048);  // (8192 >> 1) x 64/64, x 64/128
  EXPECT_EQ(last().right, 1024);
  EXPECT_EQ(dsp->echo_length, 1);
  EXPECT_EQ(ram[0x8000], 0x00);  // FLG bit 5 set: read, never written
  EXPECT_EQ(ram[0x8001], 0x20);

  w(0x6C, 0x60);  // muted: nothing comes out
  samples(1);
  EXPECT_EQ(last().left, 0);
}

TEST_F(DspTest, FirTapsRunOldestFirst) {
  w(0x6D, 0x80);
  w(0x7D, 0x01);  // 512 samples
  w(0x2C, 64);
  put16(0x8000, 0x2000);  // an impulse at the first echo sample
  for (int tap : {0, 7}) {
    for (int k = 0; k < 8; k++) w(uint8_t(k << 4 | 0x0F), k == tap ? 64 : 0);
    dsp->echo_index = 0;
    dsp->echo_remain = dsp->echo_length;
    dsp->fir_index = 0;
    memset(dsp->fir_hist_l, 0, sizeof(dsp->fir_hist_l));
    std::vector<int> out;
    for (int n = 0; n < 10; n++) {
      samples(1);
      out.push_back(last().left);
    }
    const int at = tap == 7 ? 0 : 7;  // C7 weighs the newest sample, C0 the oldest
    for (int n = 0; n < 10; n++) EXPECT_EQ(out[n], n == at ? 2048 : 0) << "tap " << tap << " sample " << n;
  }
  EXPECT_EQ(dsp->echo_length, 512);
  w(0x7D, 0x0F);
  EXPECT_EQ(dsp->echo_length, 7680);
}

TEST_F(DspTest, EchoFeedbackAndVoiceInput) {
  w(0x6C, 0x00);  // echo writes on
  w(0x6D, 0x80);
  w(0x7D, 0x00);
  w(0x7F, 64);
  w(0x0D, 64);  // EFB 0.5
  put16(0x8000, 0x4000);
  samples(1);
  EXPECT_EQ(ram[0x8000] | ram[0x8001] << 8, 4096);  // (16384 >> 1) x 64 >> 7
  samples(1);
  EXPECT_EQ(ram[0x8000] | ram[0x8001] << 8, 1024);
  w(0x0D, 0xC0);  // EFB -0.5
  put16(0x8000, 0x4000);
  samples(1);
  EXPECT_EQ(ram[0x8000] | ram[0x8001] << 8, 0xF000);

  // An echo-enabled voice feeds the buffer with its volume; bit 0 is cleared.
  w(0x0D, 0);
  w(0x7F, 0);
  w(0x3D, 0x01);  // voice 0 plays the noise value -16384 x $7F0 >> 11 = -16256
  w(0x05, 0x00);
  w(0x07, 0x7F);
  w(0x00, 0x20);  // VOL(L) 32: -8128
  w(0x01, 0x41);  // VOL(R) 65: -16510 -> written $BF82
  w(0x4D, 0x01);
  samples(1);
  EXPECT_EQ(ram[0x8000] | ram[0x8001] << 8, uint16_t(-8128));
  EXPECT_EQ(ram[0x8002] | ram[0x8003] << 8, uint16_t(-16510 & ~1));
}

// EDL counts from the buffer's first sample: a length written while EDL 0
// keeps rewriting the four bytes at ESA starts with that sample and goes on
// through the longer buffer from there, not back at ESA once more.
TEST_F(DspTest, EchoLengthIsTakenAsTheBufferStartsOver) {
  w(0x6C, 0x00);  // echo writes on; nothing to write but zeros
  w(0x6D, 0x80);  // ESA $8000
  w(0x7D, 0x00);
  auto fill = [&] { std::memset(&ram[0x8000], 0xFF, 16); };
  auto written = [&](uint16_t at) { return ram[at] == 0 && ram[at + 3] == 0; };
  fill();
  samples(2);
  EXPECT_TRUE(written(0x8000));
  EXPECT_FALSE(written(0x8004)) << "EDL 0: four bytes at ESA";

  w(0x7D, 0x01);  // 512 samples from the next start
  fill();
  samples(1);
  EXPECT_TRUE(written(0x8000)) << "the buffer's first sample";
  fill();
  samples(3);
  EXPECT_FALSE(written(0x8000)) << "the first sample once only";
  EXPECT_TRUE(written(0x8004));
  EXPECT_TRUE(written(0x8008));
  EXPECT_TRUE(written(0x800C));

  // And back: the long buffer runs out before EDL 0 takes over.
  w(0x7D, 0x00);
  dsp->echo_index = 510;
  dsp->echo_remain = 2;
  fill();
  samples(2);  // samples 510 and 511 of the old length
  EXPECT_FALSE(written(0x8000));
  samples(2);
  EXPECT_TRUE(written(0x8000));
  EXPECT_EQ(dsp->echo_index, 0);
}

// ---------------------------------------------------------------- output ring

TEST_F(DspTest, RingDropsWhenFullAndDrains) {
  samples(kDspRingFrames + 10);
  EXPECT_EQ(dsp_available(dsp), kDspRingFrames);
  EXPECT_EQ(dsp->ring_write, kDspRingFrames);
  dsp_advance(dsp, 100);
  EXPECT_EQ(dsp_available(dsp), kDspRingFrames - 100);
  dsp_advance(dsp, 1u << 20);  // never more than available
  EXPECT_EQ(dsp_available(dsp), 0u);
  dsp_advance(dsp, 5);
  EXPECT_EQ(dsp->ring_read, dsp->ring_write);

  samples(50);
  int16_t buf[2 * 64];
  EXPECT_EQ(dsp_getSamples(dsp, buf, 64), 50);
  EXPECT_EQ(dsp_getSamples(dsp, buf, 0), 0);
  samples(30);
  EXPECT_EQ(dsp_trimSamples(dsp, 10), 20u);
  EXPECT_EQ(dsp_available(dsp), 10u);
  EXPECT_EQ(dsp_trimSamples(dsp, 10), 0u);
}

TEST_F(DspTest, RingCountersWrapAround) {
  // Distinct frames from the echo path: a ramp in a 512-sample buffer.
  w(0x6D, 0x80);
  w(0x7D, 0x01);
  w(0x7F, 64);
  w(0x2C, 127);
  for (int i = 0; i < 512; i++) put16(uint16_t(0x8000 + i * 4), uint16_t(i * 8));
  dsp->echo_remain = dsp->echo_length;
  dsp->ring_write = dsp->ring_read = 0xFFFFFFF0u;
  samples(40);
  EXPECT_EQ(dsp_available(dsp), 40u);
  EXPECT_EQ(dsp->ring_write, 40u - 16u);
  int16_t l, r, prev = -1;
  for (uint32_t i = 0; i < 40; i++) {
    dsp_peek(dsp, i, &l, &r);
    EXPECT_GT(l, prev) << i;  // in production order across the wrap
    prev = l;
  }
  // Run-ahead rewinds: never behind the read counter.
  dsp_output_ring_set_write(dsp, 0xFFFFFFF8u);
  EXPECT_EQ(dsp_available(dsp), 8u);
  dsp_output_ring_set_write(dsp, 0xFFFFFF00u);
  EXPECT_EQ(dsp->ring_write, dsp->ring_read);
  EXPECT_EQ(dsp_output_ring_write(nullptr), 0u);
}

TEST_F(DspTest, RingSaveAndRestore) {
  samples(77);
  dsp_advance(dsp, 7);
  std::vector<uint8_t> buf(kDspRingSaveBytes);
  dsp_output_ring_save(dsp, buf.data());
  uint32_t w_at, r_at;
  memcpy(&w_at, &buf[32768], 4);
  memcpy(&r_at, &buf[32772], 4);
  EXPECT_EQ(w_at, 77u);
  EXPECT_EQ(r_at, 7u);
  samples(100);
  dsp_advance(dsp, 50);
  dsp_output_ring_restore(dsp, buf.data());
  EXPECT_EQ(dsp_available(dsp), 70u);
  dsp_output_ring_restore(dsp, nullptr);
  dsp_output_ring_save(nullptr, buf.data());
}

// ---------------------------------------------------------------- snapshots

TEST_F(DspTest, SnapshotLayout) {
  w(0x4C, 0x01);
  w(0x12, 0x34);  // voice 1 P(L)
  samples(3);
  StateStream measure = StateStreamMemory(nullptr, 0, true);
  dsp_saveload(dsp, &measure);
  ASSERT_EQ(measure.pos, kDspSaveBytes);
  std::vector<uint8_t> buf(kDspSaveBytes);
  StateStream ss = StateStreamMemory(buf.data(), buf.size(), true);
  dsp_saveload(dsp, &ss);
  EXPECT_EQ(buf[0x12], 0x34);                 // registers first
  EXPECT_EQ(buf[128 + 86 + 0], 0x34);         // voice 1 pitch
  EXPECT_EQ(buf[820], 0);                     // reset flag cleared by FLG $20
  EXPECT_EQ(buf[884 + 32768], 3);             // ring_write
  EXPECT_EQ(buf[842], dsp->fir_index);

  std::vector<uint8_t> ram2(65536);
  Dsp* other = dsp_init(ram2.data());
  StateStream rs = StateStreamMemory(buf.data(), buf.size(), false);
  dsp_saveload(other, &rs);
  ASSERT_FALSE(rs.error);
  EXPECT_EQ(memcmp(other->regs, dsp->regs, 128), 0);
  EXPECT_EQ(memcmp(other->voices, dsp->voices, sizeof(dsp->voices)), 0);
  EXPECT_EQ(other->ring_write, 3u);
  EXPECT_EQ(other->fir_index, dsp->fir_index);
  dsp_free(other);
}

// A key-on or key-off written just before the snapshot is still waiting in
// it: the loaded unit takes it at the same sample as the one it came from.
TEST_F(DspTest, KeysWaitingInASnapshotAreTakenAfterTheLoad) {
  directory(0, 0x0400, 0x0400);
  block(0x0400, 0xB3, {0x17, 0x7F, 0x30, 0xC1, 0x52, 0xE4, 0x08, 0x99});
  w(0x00, 0x7F);
  w(0x01, 0x7F);
  w(0x02, 0x00);
  w(0x03, 0x10);
  w(0x05, 0xFF);  // ADSR, the fastest attack
  w(0x06, 0xE0);
  w(0x0C, 0x7F);
  w(0x1C, 0x7F);
  struct Case {
    const char* what;
    uint8_t reg, value;
  };
  for (const Case& c : {Case{"key-on", 0x4C, 0x01}, Case{"key-off", 0x5C, 0x01}}) {
    SCOPED_TRACE(c.what);
    w(0x5C, 0x00);
    w(0x4C, 0x01);
    samples(40);  // playing
    w(c.reg, c.value);
    std::vector<uint8_t> buf(kDspSaveBytes);
    StateStream ss = StateStreamMemory(buf.data(), buf.size(), true);
    dsp_saveload(dsp, &ss);
    std::vector<uint8_t> ram2 = ram;
    Dsp* other = dsp_init(ram2.data());
    StateStream rs = StateStreamMemory(buf.data(), buf.size(), false);
    dsp_saveload(other, &rs);
    ASSERT_FALSE(rs.error);
    for (int i = 0; i < 60; i++) {
      dsp_cycle(dsp);
      dsp_cycle(other);
      ASSERT_EQ(other->voices[0].env_state, dsp->voices[0].env_state) << "sample " << i;
      ASSERT_EQ(other->voices[0].gain, dsp->voices[0].gain) << "sample " << i;
      ASSERT_EQ(memcmp(other->regs, dsp->regs, 128), 0) << "sample " << i;
    }
    dsp_free(other);
  }
}

// ---------------------------------------------------------------- a whole scene

// Eight voices keyed on and off at odd moments (direct gain, ADSR, gain
// ramps, noise, pitch modulation, a re-key while playing) over BRR data
// that loops: every sample's output, OUTX and ENVX folded into one value,
// pinned. Voices that are silent for a while and voices that come back
// with a gain at once are where a shortcut in the per-sample work would
// show.
TEST_F(DspTest, ABusySceneSoundsAsItAlwaysHas) {
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  random_samples(next, 8, 16, 4,
                 [&](int b) { return uint8_t((next() & 0xF0 & 0xB0) | (b & 3) << 2 | (b == 15 ? 3 : 0)); });
  w(0x0C, 0x7F);
  w(0x1C, 0x60);
  w(0x3D, 0x20);  // noise on voice 5
  w(0x2D, 0x0C);  // pitch modulation on voices 2 and 3
  w(0x6C, 0x1A);  // noise clock
  for (int v = 0; v < 8; v++) {
    const uint8_t base = uint8_t(v << 4);
    w(base | 0x00, uint8_t(0x20 + v * 9));
    w(base | 0x01, uint8_t(0x70 - v * 7));
    w(base | 0x02, next());
    w(base | 0x03, uint8_t(0x04 + (v & 3) * 4));
    w(base | 0x04, uint8_t(v));
    if (v & 1) {
      w(base | 0x05, uint8_t(0x80 | (next() & 0x7F)));  // ADSR
      w(base | 0x06, next());
    } else {
      w(base | 0x05, 0x00);
      w(base | 0x07, v == 4 ? uint8_t(0xC0 | 0x1C) : uint8_t(0x20 + v * 8));  // direct gain, or a ramp
    }
  }
  uint64_t fold = 0;
  int audible = 0, silent_voices = 0;
  // Worked out by hand beside the fold: a voice on direct gain (voices 0, 2
  // and 6) shows ENVX = GAIN & $7F once its key-on has run its course, for
  // as long as it is not keyed off (its samples loop, so it never ends).
  int keyed_at[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  bool off[8] = {};
  int envx_checked = 0;
  auto key = [&](uint8_t bits, bool on, int i) {
    for (int v = 0; v < 8; v++)
      if (bits >> v & 1) {
        if (on) keyed_at[v] = i;
        off[v] = !on;
      }
  };
  for (int i = 0; i < 24000; i++) {
    if (i % 700 == 0) {  // key some voices on
      const uint8_t kon = next();
      w(0x4C, kon);
      key(kon, true, i);
    }
    if (i % 1100 == 350) {  // and some off
      const uint8_t koff = next();
      w(0x5C, koff);
      key(koff, false, i);
    }
    if (i % 1100 == 351) w(0x5C, 0);
    if (i % 2300 == 1000) {  // again while playing
      w(0x4C, 0x41);
      key(0x41, true, i);
    }
    dsp_cycle(dsp);
    const DspFrame f = last();
    fold = fold * 1099511628211ull ^ uint16_t(f.left) ^ uint64_t(uint16_t(f.right)) << 16;
    for (int v = 0; v < 8; v++) fold = fold * 31 + (dsp->regs[v << 4 | 8] | dsp->regs[v << 4 | 9] << 8);
    audible += f.left != 0;
    for (const DspVoice& vc : dsp->voices) silent_voices += vc.gain == 0;
    for (int v : {0, 2, 6}) {
      if (keyed_at[v] < 0 || off[v] || i - keyed_at[v] < 32) continue;
      EXPECT_EQ(dsp->regs[v << 4 | 8], 0x20 + v * 8) << "ENVX of voice " << v << " at sample " << i;
      envx_checked++;
    }
  }
  EXPECT_GT(envx_checked, 10000);
  EXPECT_GT(audible, 12000);
  EXPECT_GT(silent_voices, 8 * 24000 / 10);
  EXPECT_EQ(fold, 9090795741851823770ull);
}

// Echo through every mix of echo writes, mute, feedback and echo volume,
// each held for a while and then changed: every sample's output and the
// echo buffer at the end folded into one value, pinned. The FIR's history
// must stay current while nothing hears the filter, and be heard at once
// when something does again.
TEST_F(DspTest, AnEchoSceneSoundsAsItAlwaysHas) {
  uint32_t seed = 777;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  random_samples(next, 2, 8, 2, [](int b) { return uint8_t(0xA0 | (b & 3) << 2 | (b == 7 ? 3 : 0)); });
  for (int v = 0; v < 2; v++) {
    const uint8_t base = uint8_t(v << 4);
    w(base | 0x00, uint8_t(0x50 - v * 0x20));
    w(base | 0x01, uint8_t(0x30 + v * 0x20));
    w(base | 0x02, uint8_t(0x80 + v * 0x31));
    w(base | 0x03, 0x08);
    w(base | 0x04, uint8_t(v));
    w(base | 0x05, 0x00);
    w(base | 0x07, 0x60);  // direct gain
  }
  const int8_t fir[8] = {0x40, 0x20, -0x10, 0x08, 0x00, -0x08, 0x10, 0x18};
  for (int k = 0; k < 8; k++) w(uint8_t(k << 4 | 0x0F), uint8_t(fir[k]));
  w(0x0C, 0x70);
  w(0x1C, 0x70);
  w(0x6D, 0x20);  // echo buffer at $2000
  w(0x7D, 0x02);  // 1024 samples
  w(0x4D, 0x03);
  w(0x4C, 0x03);
  uint64_t fold = 0;
  // Worked out by hand beside the fold: while FLG mutes (mixes 2, 3, 6, 7,
  // ...) every sample is silence, echo included; the others are heard.
  int muted_heard = 0, open_heard = 0;
  for (int i = 0; i < 16 * 700; i++) {
    const int mix = i / 700;
    if (i % 700 == 0) {
      w(0x6C, uint8_t((mix & 1 ? 0x00 : 0x20) | (mix & 2 ? 0x40 : 0x00)));  // echo writes, mute
      w(0x0D, mix & 4 ? 0x50 : 0x00);                                        // feedback
      w(0x2C, mix & 8 ? 0x40 : 0x00);                                        // echo volume left
      w(0x3C, mix % 3 == 1 ? 0xD0 : 0x00);                                   // right, apart
    }
    dsp_cycle(dsp);
    const DspFrame f = last();
    fold = fold * 1099511628211ull ^ uint16_t(f.left) ^ uint64_t(uint16_t(f.right)) << 16;
    if (i % 700 >= 2) (mix & 2 ? muted_heard : open_heard) += f.left != 0 || f.right != 0;
  }
  EXPECT_EQ(muted_heard, 0);
  EXPECT_GT(open_heard, 8 * 698 / 2);  // most of the 8 open stretches
  for (uint32_t a = 0x2000; a < 0x3000; a++) fold = fold * 31 + ram[a];
  EXPECT_EQ(fold, 4383843795327050675ull);
}

}  // namespace
