// The audio output: the consumer side of the S-DSP's output ring.
//
// The S-DSP fills its ring with 32040 Hz stereo frames on the emulation
// thread; the host's audio device pulls signed 16-bit stereo frames at its
// own rate through `RtlRenderAudio` on the audio thread. Everything here
// revolves around keeping that pull smooth:
//
//   - the ring is resampled to the device rate by linear interpolation, at a
//     speed steered by up to +-0.5 % so that the ring stays near 2136 frames
//     (a smoothed occupancy drives the speed);
//   - playback starts only once the ring holds 2136 frames (priming), and
//     the first 64 frames after any gap fade in;
//   - when the ring runs dry the last frame fades out over 64 frames, then
//     silence follows and priming starts again;
//   - MSU-1 audio and the mods' voices are mixed on top, and a short blend
//     smooths the way back from fast-forward.
//
// The render never allocates and never waits for the emulation: it only
// reads the ring and a fixed set of state, all under the audio lock
// (base/audio_lock.h), which the emulation side also takes for every APU
// access.
#pragma once
#include <cstdint>

constexpr double kAudioDspRate = 32040.0;
constexpr uint32_t kAudioFillTarget = 2136;  // ring frames aimed for (four frames' worth)
constexpr uint32_t kAudioFadeFrames = 64;
constexpr uint32_t kAudioRecoveryBlendFrames = 128;

// Fills `frames` interleaved stereo frames at `out`; `channels` (2 here) is
// passed on to the mods' mixer. Audio thread; takes the audio lock itself.
void RtlRenderAudio(int16_t* out, int frames, int channels);

// The device rate in Hz; rates outside 8000..192000 are ignored. Initially
// 32040.
void RtlSetAudioOutputRate(double rate);
double RtlAudioOutputRate();

// The S-DSP ring's write position (0 without a machine). Run-ahead notes it
// before its speculative frames and rewinds to it afterwards so their audio
// is never played.
uint32_t RtlAudioProducerCursor();
void RtlAudioRewindProducer(uint32_t cursor);

// Fast-forward bookkeeping: leaving fast-forward trims the ring to the fill
// target and blends the output back from the last frame played.
void RtlAudioSetFastForward(bool on);

// Restarts playback from priming (after a reset or a loaded state): priming,
// fade-in from 0, a fade-out of the last frame, phase 0, no occupancy
// average. `clear_recovery` also ends fast-forward and its blend and forgets
// the last frames played (a reset). The caller holds the audio lock.
void rtl_audio_output_reprime(bool clear_recovery);

// Render state, for diagnostics and tests (written under the audio lock).
struct AudioRenderState {
  double output_rate;
  uint8_t priming;
  uint32_t starved;
  uint32_t fade_pos;
  uint32_t fade_out;
  int16_t hold_l, hold_r;
  double phase;
  double occupancy_average;  // -1: unset
};
AudioRenderState rtl_audio_render_state();

// Everything the output keeps between callbacks, in one record (written
// under the audio lock): the resampler (rate, priming, starvation fade, held
// samples, phase, occupancy average) and the fast-forward blend.
struct AudioOutputState {
  double render_output_rate = kAudioDspRate;
  uint8_t render_priming = 1;
  uint32_t render_starved = 0;
  uint32_t render_fade_pos = 0;
  uint32_t render_fade_out = 0;
  int16_t render_hold_l = 0, render_hold_r = 0;
  double render_phase = 0;
  double render_occ_ema = -1.0;  // -1: unset
  uint8_t audio_fast_forward = 0;
  uint32_t audio_recovery_frames = 0;     // trims of the ring still owed after fast-forward
  uint32_t audio_recovery_remaining = 0;  // output frames still blended from the anchor
  int16_t audio_recovery_anchor_l = 0, audio_recovery_anchor_r = 0;
  int16_t audio_last_output_l = 0, audio_last_output_r = 0;  // last frame played
};
// The one instance is the rtl library's (`g_audio_output_state`, rtl_state.h).
