// The S-DSP: eight BRR voices, envelopes, noise, echo, and the output ring.
//
// All sound leaves the S-DSP through its output ring. `dsp_cycle` makes one
// stereo sample (the APU calls it every 32 SPC700 clocks, 32040 times an
// emulated second): each voice steps its pitch counter through a 16-sample
// BRR block decoded whole when the counter passes into it, interpolates with
// the Gaussian table, applies its ADSR or GAIN envelope and is mixed with its
// volumes; the main volumes, the echo unit (an 8-tap FIR over a delay line in
// audio RAM, with feedback) and the mute flag make the final pair, which goes
// into a ring of 8192 frames. The audio output drains the ring with
// `dsp_available`, `dsp_peek` and `dsp_advance`; run-ahead and rollback move
// its write counter and save it aside.
//
// The SPC700 reaches the registers through $F2/$F3 (snes/apu.h). Key-on and
// key-off are taken every second sample. An optional shadow mixer
// (snes/dsp_shadow.h) may replace the dry main mix.
//
// Threads: every function runs with the audio lock held by its caller
// (base/audio_lock.h).
#pragma once
#include <cstdint>

#include "base/state_stream.h"

struct DspShadow;

enum DspEnvState : uint8_t { kEnvAttack = 0, kEnvDecay = 1, kEnvSustain = 2, kEnvRelease = 4 };

struct DspVoice {
  uint16_t pitch;          // 14 bits; $1000 = one source sample per output sample
  uint16_t pitch_counter;  // bits 12-15 sample in the block, bits 4-11 interpolation index
  uint8_t pitch_mod;       // PMON bit
  int16_t decode_buf[19];  // 0-2: tail of the previous block; 3-18: current block
  uint8_t srcn;
  uint16_t brr_addr;    // next BRR byte
  uint8_t block_flags;  // end / loop bits of the block being played
  int16_t prev1, prev2;  // BRR filter history
  uint8_t use_noise;
  uint16_t attack_rate, decay_rate, sustain_rate, gain_rate;  // periods in samples
  uint16_t rate_counter;
  uint8_t env_state;  // DspEnvState
  uint16_t sustain_level;
  uint8_t use_gain;     // ADSR1 bit 7 clear
  uint8_t gain_mode;    // 0 lin down, 1 exp down, 2 lin up, 3 bent up
  uint8_t direct_gain;  // GAIN bit 7 clear
  uint16_t gain_value;
  uint16_t gain;  // envelope level 0-$7FF
  uint8_t key_on, key_off;
  int16_t sample_out;  // last output after the envelope
  int8_t vol_l, vol_r;
  uint8_t echo_enable;
  // Worked out from the fields above whenever they change (register writes,
  // snapshot loads), never saved: the envelope period of each of the states
  // attack, decay and sustain, whether GAIN sets the level directly, and the
  // voice's four mix volumes (left, right, echo left, echo right; the echo
  // pair 0 while the voice's echo is off).
  uint8_t env_direct;
  uint16_t env_period[3];
  int16_t mix_vol[4];
};

constexpr uint32_t kDspRingFrames = 8192;
constexpr uint32_t kDspRingMask = kDspRingFrames - 1;

struct DspFrame {
  int16_t left, right;
};

struct Dsp {
  uint8_t* aram;       // the APU's 64 KB audio RAM (not owned)
  WrittenPages* aram_written;  // its written pages (the APU's; null: none kept), marked by the echo
  DspShadow* shadow;   // owned; null unless switched on
  uint8_t regs[128];
  DspVoice voices[8];
  uint16_t dir_page;
  uint8_t even_cycle;
  uint8_t mute;
  uint8_t reset;
  int8_t master_vol_l, master_vol_r;
  int16_t noise_sample;  // signed 15-bit
  uint16_t noise_rate;   // samples per noise step (0: never)
  uint16_t noise_counter;
  uint8_t echo_writes;
  int8_t echo_vol_l, echo_vol_r;
  int8_t echo_feedback;
  uint16_t echo_base;
  uint16_t echo_length;  // samples
  uint16_t echo_remain;
  uint16_t echo_index;
  uint8_t fir_index;  // slot of the newest FIR sample, 0-7
  int8_t fir_coeff[8];
  int16_t fir_hist_l[8], fir_hist_r[8];
  // The coefficients turned to the history's slots for each newest slot:
  // fir_turned[f][slot] weighs fir_hist_*[slot] when slot f is the newest
  // (worked out on the coefficients' writes and on loads, never saved).
  int16_t fir_turned[8][8];
  // 1 while any voice's KON or KOFF bit is set (worked out on their writes,
  // when keys are taken and on loads, never saved): samples without it take
  // every voice the short way.
  uint8_t keys_waiting;
  DspFrame ring[kDspRingFrames];
  uint32_t ring_write;  // free-running
  uint32_t ring_read;   // free-running
};

// Envelope periods in samples (index 0 = never) and the Gaussian
// interpolation table (snes/data/sdsp_gauss_table.txt).
extern const uint16_t rateValues[32];
extern const int16_t gaussValues[512];

Dsp* dsp_init(uint8_t* aram);
void dsp_free(Dsp* dsp);
void dsp_reset(Dsp* dsp);
inline uint8_t dsp_read(const Dsp* dsp, uint8_t addr) { return dsp->regs[addr & 0x7F]; }
void dsp_write(Dsp* dsp, uint8_t addr, uint8_t value);
// One stereo sample into the ring.
void dsp_cycle(Dsp* dsp);
// n samples, as n calls of dsp_cycle leave the unit; while every voice is
// silent (released at gain 0, no key-on to take) the voices' mixing is left
// out and only their pitch counters move.
void dsp_run(Dsp* dsp, uint32_t n);
// Gaussian interpolation of voice `voice` at block position `pos` (0-15)
// and interpolation index `idx` (0-255).
int16_t dsp_getSample(Dsp* dsp, int voice, int pos, int idx);

// ---------------------------------------------------------------- output ring
uint32_t dsp_available(const Dsp* dsp);
// The frame `offset` frames past the read position, not consumed; the
// caller keeps offset below dsp_available.
void dsp_peek(const Dsp* dsp, uint32_t offset, int16_t* left, int16_t* right);
void dsp_advance(Dsp* dsp, uint32_t n);
// Copies and consumes up to n frames as interleaved pairs; returns the count.
int dsp_getSamples(Dsp* dsp, int16_t* buffer, int n);
// Drops the oldest frames so that at most `keep` remain; returns the number dropped.
uint32_t dsp_trimSamples(Dsp* dsp, uint32_t keep);
uint32_t dsp_output_ring_write(const Dsp* dsp);
// Moves the write counter (run-ahead drops speculative audio); never behind
// the read counter.
void dsp_output_ring_set_write(Dsp* dsp, uint32_t w);
// 32776 bytes: the 8192 frames, then u32 ring_write and u32 ring_read.
constexpr uint32_t kDspRingSaveBytes = 32776;
void dsp_output_ring_save(const Dsp* dsp, uint8_t* buffer);
void dsp_output_ring_restore(Dsp* dsp, const uint8_t* buffer);

// 33664 bytes: the record after its two pointers (a rollback stream leaves
// out the output ring and its two counters, 32776 of them).
constexpr uint32_t kDspSaveBytes = 33664;
void dsp_saveload(Dsp* dsp, StateStream* stream);
