// The audio output (see audio_output.h).
//
// [SECTION] State
// [SECTION] Render
// [SECTION] Rate, producer cursor, fast-forward
#include "runtime/audio_output.h"
#include "runtime/rtl_state.h"

#include <algorithm>
#include <cmath>

#include "base/audio_lock.h"
#include "base/audio_trace.h"
#include "base/mod_hooks.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/msu1.h"
#include "snes/snes.h"

// ---------------------------------------------------------------- [SECTION] State
namespace {

// Serves twice: as the weight of each new reading in the occupancy average, taken once per render
// call, and as the gain from occupancy error to playback speed.
constexpr double kOccupancySmoothing = 0.05;
// With a gain of 0.05 these limits are reached once the average is 10 % off the target, about 214
// frames either way.
constexpr double kSpeedMin = 0.995;
constexpr double kSpeedMax = 1.005;

Dsp* machine_dsp() { return g_snes && g_snes->apu ? g_snes->apu->dsp : nullptr; }

}  // namespace

// The held frame is left alone, so the fade-out armed here still has a level to fall from while
// the ring refills.
void rtl_audio_output_reprime(bool clear_recovery) {
  g_audio_output->render_priming = 1;
  g_audio_output->render_starved = 1;
  g_audio_output->render_fade_pos = 0;
  g_audio_output->render_fade_out = kAudioFadeFrames;
  g_audio_output->render_phase = 0;
  g_audio_output->render_occ_ema = -1.0;
  if (clear_recovery) {
    g_audio_output->audio_fast_forward = 0;
    g_audio_output->audio_recovery_frames = 0;
    g_audio_output->audio_recovery_remaining = 0;
    g_audio_output->audio_recovery_anchor_l = g_audio_output->audio_recovery_anchor_r = 0;
    g_audio_output->audio_last_output_l = g_audio_output->audio_last_output_r = 0;
  }
}

AudioRenderState rtl_audio_render_state() {
  ApuLockGuard lock;
  const AudioOutputState& a = *g_audio_output;
  return AudioRenderState{a.render_output_rate, a.render_priming,  a.render_starved,
                          a.render_fade_pos,    a.render_fade_out, a.render_hold_l,
                          a.render_hold_r,      a.render_phase,    a.render_occ_ema};
}

// ---------------------------------------------------------------- [SECTION] Render
namespace {

// Fills frames [from, frames) with the fade-out of the hold frame: each frame
// takes the counter one lower and plays hold x counter / 64; once it is spent
// the frames are silent and the hold frame is forgotten.
void fill_fade_out(int16_t* out, int from, int frames) {
  // A held sample of 6400 plays as 6300, then 6200, and reaches 0 on the 64th frame. The counter
  // lives in the shared state, so a fade can run on into the next request.
  for (int i = from; i < frames; i++) {
    if (g_audio_output->render_fade_out > 0) {
      g_audio_output->render_fade_out--;
      const int32_t g = int32_t(g_audio_output->render_fade_out);
      out[2 * i] = int16_t(g_audio_output->render_hold_l * g / int32_t(kAudioFadeFrames));
      out[2 * i + 1] = int16_t(g_audio_output->render_hold_r * g / int32_t(kAudioFadeFrames));
      if (g_audio_output->render_fade_out == 0) g_audio_output->render_hold_l = g_audio_output->render_hold_r = 0;
    } else {
      out[2 * i] = out[2 * i + 1] = 0;
    }
  }
}

// After a gap: play again from priming, the next frames fading in.
void restart_after_gap() {
  // Must run before `fill_fade_out`, which needs the counter armed here. The occupancy average can
  // stay stale, as leaving priming sets it afresh.
  g_audio_output->render_priming = 1;
  g_audio_output->render_phase = 0;
  g_audio_output->render_starved = 1;
  g_audio_output->render_fade_pos = 0;
  g_audio_output->render_fade_out = kAudioFadeFrames;
}

// Resamples n frames from the ring at `step` source frames per output frame.
void play_from_ring(Dsp* dsp, int16_t* out, int n, double step) {
  for (int i = 0; i < n; i++) {
    // Computed from the start of the request, so rounding does not pile up from frame to frame.
    // With phase 0.5, step 1.5 and n = 2 the positions are 0.5 and 2.0; the end is 3.5, so 3
    // source frames are consumed and 0.5 is kept as the next phase.
    const double position = g_audio_output->render_phase + step * i;
    const uint32_t index = uint32_t(position);
    const double fraction = position - double(index);
    int16_t l0, r0, l1, r1;
    dsp_peek(dsp, index, &l0, &r0);
    dsp_peek(dsp, index + 1, &l1, &r1);
    int32_t l = int32_t(l0 + fraction * (l1 - l0));
    int32_t r = int32_t(r0 + fraction * (r1 - r0));
    if (g_audio_output->render_starved) {
      const int32_t g = int32_t(std::min(g_audio_output->render_fade_pos, kAudioFadeFrames));
      l = l * g / int32_t(kAudioFadeFrames);
      r = r * g / int32_t(kAudioFadeFrames);
      if (++g_audio_output->render_fade_pos >= kAudioFadeFrames) g_audio_output->render_starved = 0;
    }
    out[2 * i] = int16_t(l);
    out[2 * i + 1] = int16_t(r);
  }
  // The held frame is taken after the fade-in, so a gap during a fade-in falls from the level
  // actually reached. With n = 0 the earlier one stays.
  if (n > 0) {
    g_audio_output->render_hold_l = out[2 * (n - 1)];
    g_audio_output->render_hold_r = out[2 * (n - 1) + 1];
  }
  const double end = g_audio_output->render_phase + step * n;
  const uint32_t consumed = uint32_t(end);
  dsp_advance(dsp, consumed);
  g_audio_output->render_phase = end - double(consumed);
}

// Fills the request from the ring; answers nothing, every path fills all
// `frames` frames.
void render_ring(int16_t* out, int frames) {
  Dsp* dsp = machine_dsp();
  const uint32_t avail = dsp ? dsp_available(dsp) : 0;

  if (g_audio_output->render_priming) {
    // A full ring is not enough: the fade-out must be spent as well, or playback would cut into
    // it. The test is made once per request, so playback starts on a request boundary.
    if (avail < kAudioFillTarget || g_audio_output->render_fade_out > 0) {
      fill_fade_out(out, 0, frames);
      audio_trace_on_output_priming(avail);
      return;
    }
    g_audio_output->render_priming = 0;
    g_audio_output->render_starved = 1;
    g_audio_output->render_fade_pos = 0;
    g_audio_output->render_occ_ema = avail;
  } else if (g_audio_output->render_occ_ema < 0) {
    g_audio_output->render_occ_ema = avail;
  } else {
    g_audio_output->render_occ_ema += kOccupancySmoothing * (double(avail) - g_audio_output->render_occ_ema);
  }

  const double target = kAudioFillTarget;
  // A fuller ring plays faster and drains, an emptier one plays slower: an average of 2243 frames
  // gives about 1.0025.
  const double ratio =
      std::clamp(1.0 + kOccupancySmoothing * (g_audio_output->render_occ_ema - target) / target, kSpeedMin, kSpeedMax);
  const double step = kAudioDspRate / g_audio_output->render_output_rate * ratio;

  int n = frames;
  const double last = g_audio_output->render_phase + step * (frames - 1);
  // Interpolation reads the frame at the position and the one after it. A last position of 799.4
  // needs frames 799 and 800, so 801 must be available.
  if (double(avail) < std::trunc(last) + 2) {
    if (avail < 2) {
      restart_after_gap();
      audio_trace_on_output_underflow(avail, uint32_t(frames));
      fill_fade_out(out, 0, frames);
      return;
    }
    // Keeps the last position at or below `avail` - 2. With 10 frames, phase 0 and step 0.6675,
    // room is 8 and n is 12, the last position being 7.3425.
    const double room = double(avail) - 2 - g_audio_output->render_phase;
    n = room <= 0 ? 0 : std::min(frames, int(std::trunc(room / step)) + 1);
  }
  play_from_ring(dsp, out, n, step);
  // The order matters: playing sets the held frame, the restart arms the fade, and the rest of the
  // request then fades from that frame.
  if (n < frames) {
    restart_after_gap();
    audio_trace_on_output_underflow(avail, uint32_t(frames - n));
    fill_fade_out(out, n, frames);
  }
}

}  // namespace

void RtlRenderAudio(int16_t* out, int frames, int channels) {
  ApuLockGuard lock;
  if (frames > 0 && out) render_ring(out, frames);
  if (!out) return;
  msu1_mix(out, frames, g_audio_output->render_output_rate);
  g_mod_hooks.audio_mix(out, frames, int(std::lround(g_audio_output->render_output_rate)), channels);
  if (frames <= 0) return;

  // Back from fast-forward: slide from the anchor to the live signal.
  for (int i = 0; i < frames && g_audio_output->audio_recovery_remaining > 0; i++) {
    // r runs from 128 down to 1: the first frame is 127/128 anchor and 1/128 live, the last one
    // wholly live. The weights always add up to 128.
    const int32_t r = int32_t(g_audio_output->audio_recovery_remaining--);
    const int32_t blend = int32_t(kAudioRecoveryBlendFrames);
    const int32_t anchor_l = g_audio_output->audio_recovery_anchor_l;
    const int32_t anchor_r = g_audio_output->audio_recovery_anchor_r;
    out[2 * i] = int16_t((anchor_l * (r - 1) + out[2 * i] * (blend + 1 - r)) / blend);
    out[2 * i + 1] = int16_t((anchor_r * (r - 1) + out[2 * i + 1] * (blend + 1 - r)) / blend);
  }
  // Taken after mixing and blending, so a later recovery starts from what was really played.
  g_audio_output->audio_last_output_l = out[2 * (frames - 1)];
  g_audio_output->audio_last_output_r = out[2 * (frames - 1) + 1];
}

// ---------------------------------------------------------------- [SECTION] Rate, producer cursor, fast-forward

void RtlSetAudioOutputRate(double rate) {
  // Written as a negated range so that NaN is refused too.
  if (!(rate >= 8000.0 && rate <= 192000.0)) return;
  ApuLockGuard lock;
  g_audio_output->render_output_rate = rate;
}

double RtlAudioOutputRate() { return g_audio_output->render_output_rate; }

uint32_t RtlAudioProducerCursor() {
  ApuLockGuard lock;
  Dsp* dsp = machine_dsp();
  return dsp ? dsp_output_ring_write(dsp) : 0;
}

void RtlAudioRewindProducer(uint32_t cursor) {
  ApuLockGuard lock;
  if (Dsp* dsp = machine_dsp()) dsp_output_ring_set_write(dsp, cursor);
}

// Turning it off is meant to be repeated: each call trims the ring, and recovery ends after 30
// calls in a row that find nothing to drop. A call that drops frames starts the count and the
// blend over.
void RtlAudioSetFastForward(bool on) {
  AudioOutputState& a = *g_audio_output;
  if (on) {
    ApuLockGuard lock;
    if (!a.audio_fast_forward) a.audio_recovery_frames = a.audio_recovery_remaining = 0;
    a.audio_fast_forward = 1;
    return;
  }
  // Returns without the lock when nothing is pending. The count is tested again under the lock,
  // since a reprime may clear it in between.
  if (!a.audio_fast_forward && a.audio_recovery_frames == 0) return;
  ApuLockGuard lock;
  const auto arm_recovery = [&] {
    a.audio_recovery_frames = 30;
    a.audio_recovery_remaining = kAudioRecoveryBlendFrames;
    a.audio_recovery_anchor_l = a.audio_last_output_l;
    a.audio_recovery_anchor_r = a.audio_last_output_r;
  };
  if (a.audio_fast_forward) {
    arm_recovery();
  } else if (a.audio_recovery_frames == 0) {
    return;
  }
  if (Dsp* dsp = machine_dsp()) {
    // Dropping frames makes the signal jump, so the blend is armed again from the last frame
    // played, even midway through an earlier blend.
    const uint32_t dropped = dsp_trimSamples(dsp, kAudioFillTarget);
    if (dropped > 0) {
      audio_trace_on_fast_forward_discard(dropped, dsp_available(dsp));
      arm_recovery();
    } else {
      a.audio_recovery_frames--;
    }
  }
  a.audio_fast_forward = 0;
}
