// The shadow mixer and its verifier.
#include "snes/dsp_shadow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "snes/dsp.h"
#include "snes/snes_switches.h"

namespace {

// Clears the whole record, so counters, history and message start empty, then sets the two fields
// that must not be zero: a `level_scale` of 0 would silence the shadow, and a `passes_required` of
// 0 would stay 0 when doubled.
void shadow_verifier_init(DspShadow* s) {
  memset(s, 0, sizeof(*s));
  s->passes_required = 1;
  s->level_scale = 1.0f;
}

// Pearson correlation of the exact points 56..1023 against the shadow points
// lag..lag+967 of one channel; false when either side is flat.
constexpr int kMaxLag = 56;
constexpr int kCorrPoints = int(kShadowWindowPoints) - kMaxLag;  // 968

// `lag` must lie in 0..kMaxLag. At 56 the two series line up; at 0 each exact point meets the
// shadow point 56 places before it.
bool channel_correlation(const DspShadow* s, int ch, int lag, double* out) {
  double mx = 0, my = 0;
  for (int k = 0; k < kCorrPoints; k++) {
    mx += s->hw_hist[kMaxLag + k][ch];
    my += s->shadow_hist[lag + k][ch];
  }
  mx /= kCorrPoints;
  my /= kCorrPoints;
  double sxx = 0, syy = 0, sxy = 0;
  for (int k = 0; k < kCorrPoints; k++) {
    const double dx = s->hw_hist[kMaxLag + k][ch] - mx;
    const double dy = s->shadow_hist[lag + k][ch] - my;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // Also keeps the division below from a zero denominator; `*out` is left unset, so callers must
  // test the result.
  if (sxx <= 1e-12 || syy <= 1e-12) return false;
  *out = sxy / std::sqrt(sxx * syy);
  return true;
}

}  // namespace

DspShadow* dsp_shadow_create() {
  // Null, from the switch or a failed allocation, is a valid state: dsp_shadow_process then passes
  // the exact mix through.
  if (!snes_switches().audio_shadow) return nullptr;
  DspShadow* s = static_cast<DspShadow*>(malloc(sizeof(DspShadow)));
  if (!s) return nullptr;
  shadow_verifier_init(s);
  s->armed = 1;
  fprintf(stderr,
          "[audio] SNES S-DSP shadow mixer ARMED (verified-enhancement; reverts to hardware mix on divergence)\n");
  return s;
}

void dsp_shadow_free(DspShadow* shadow) { free(shadow); }

// Runs once per sample but mostly just smooths. Every 64th call stores an envelope point, and the
// 1024th point triggers a judgement that updates `engaged`, `strikes`, `passes` and perhaps
// `level_scale` and `message`.
int shadow_verifier_judge(DspShadow* s, float el, float er, float sl, float sr) {
  const float in[4] = {el, er, sl, sr};
  for (int k = 0; k < 4; k++) s->level_avg[k] += (std::fabs(in[k]) - s->level_avg[k]) * 0.0075f;

  if (++s->decimate < kShadowDecimation) return 0;
  s->decimate = 0;
  s->hw_hist[s->hist_count][0] = s->level_avg[0];
  s->hw_hist[s->hist_count][1] = s->level_avg[1];
  s->shadow_hist[s->hist_count][0] = s->level_avg[2];
  s->shadow_hist[s->hist_count][1] = s->level_avg[3];
  // Each path past this point sets `hist_count` back to 0, which keeps the index above within the
  // arrays.
  if (++s->hist_count < kShadowWindowPoints) return 0;

  // A whole window: levels.
  double SL = 0, SR = 0, TL = 0, TR = 0;
  for (uint32_t k = 0; k < kShadowWindowPoints; k++) {
    SL += s->hw_hist[k][0];
    SR += s->hw_hist[k][1];
    TL += s->shadow_hist[k][0];
    TR += s->shadow_hist[k][1];
  }
  const double n = kShadowWindowPoints;
  const double m = (SL / n + SR / n) / 2;
  // This also keeps `m` away from zero for the division below. Passes and strikes stand as they
  // were.
  if (m < 0.002) {  // quiet: no verdict
    s->hist_count = 0;
    return 0;
  }
  const double q = ((TL / n + TR / n) / 2) / m;

  // Correlation of the envelopes, the shadow up to 56 points earlier.
  double spread = 0;
  for (uint32_t k = 0; k < kShadowWindowPoints; k++) {
    const double dl = s->hw_hist[k][0] - SL / n;
    const double dr = s->hw_hist[k][1] - SR / n;
    spread += dl * dl + dr * dr;
  }
  spread /= n;
  double r = 0;
  // A steady exact envelope has no shape to correlate, so the level ratio alone decides.
  if (spread <= 1e-10) {
    r = 1.0;
  } else {
    bool any = false;
    // Starts aligned and moves the shadow window back two points at a time, keeping the best mean
    // over the channels that are not flat.
    for (int lag = kMaxLag; lag >= 0; lag -= 2) {
      double sum = 0;
      int count = 0;
      for (int ch = 0; ch < 2; ch++) {
        double c;
        if (channel_correlation(s, ch, lag, &c)) {
          sum += c;
          count++;
        }
      }
      if (!count) continue;
      const double value = sum / count;
      if (!any || value > r) r = value;
      any = true;
    }
    // The exact envelope moved but no channel could be compared, as when the shadow is flat:
    // counts as disagreement.
    if (!any) r = 0;
  }
  s->hist_count = 0;
  s->last_correlation = float(r);
  s->last_level_ratio = float(q);

  // Level calibration, once, while the shapes agree but the levels do not.
  if (!s->calibrated && r >= 0.7 && (q < 0.85 || q > 1.15) && q >= 0.2 && q <= 5.0 &&
      s->ratio_sample_count <= 5) {
    // The last three ratios are kept in a ring, and at most six windows are spent on this. Each
    // returns 0, so it counts neither as a pass nor as a strike.
    s->ratio_samples[s->ratio_sample_count % 3] = float(q);
    s->ratio_sample_count++;
    if (s->ratio_sample_count < 3) return 0;
    const double mean = (double(s->ratio_samples[0]) + s->ratio_samples[1] + s->ratio_samples[2]) / 3;
    bool consistent = true;
    for (float ratio : s->ratio_samples) consistent = consistent && std::fabs(ratio / mean - 1) < 0.1;
    if (consistent) {
      // The measured ratio already includes the current scale, hence the division: ratios 1.9, 2.0
      // and 2.1 average 2.0 and turn a scale of 1.0 into 0.5.
      double scale = s->level_scale / mean;
      scale = scale < 0.25 ? 0.25 : (scale > 4.0 ? 4.0 : scale);
      s->level_scale = float(scale);
      s->calibrated = 1;
      s->strikes = 0;
    }
    return 0;
  }

  // Decision.
  const bool level_bad = q < 0.55 || q > 1.6;
  const bool corr_bad = !level_bad && r < 0.5;
  s->last_low_correlation = corr_bad;
  if (level_bad || corr_bad) {
    if (s->engaged) {
      // An agreeing window takes one strike back, so bad, bad, good, bad, bad counts 1, 2, 1, 2, 3
      // and disengages.
      if (++s->strikes >= 3) {
        snprintf(s->message, sizeof(s->message),
                 "shadow/canon correlation %.2f, level ratio %.2f (driver variant or unsupported feature)", r, q);
        s->strikes = 0;
        s->engaged = 0;
        s->passes_required = s->passes_required * 2 > 16 ? 16 : s->passes_required * 2;
        s->passes = 0;
        s->degrade_count++;
      }
    } else {
      // While disengaged, passes must be consecutive.
      s->passes = 0;
    }
    return 2;
  }
  if (!s->engaged) {
    if (++s->passes >= s->passes_required) {
      s->engaged = 1;
      s->strikes = 0;
    }
  } else if (s->strikes) {
    s->strikes--;
  }
  return 1;
}

void dsp_shadow_process(DspShadow* s, const Dsp* dsp, int left, int right, int* out_left, int* out_right) {
  *out_left = left;
  *out_right = right;
  if (!s || !s->armed) return;

  // The voices again, as the S-DSP left them for this sample.
  float sum_l = 0, sum_r = 0;
  for (const DspVoice& vc : dsp->voices) {
    float x;
    if (vc.use_noise) {
      x = float(dsp->noise_sample);
    } else {
      // The counter's bits from 12 up pick the sample, and bits 4-11 give the fraction in 256ths.
      const int pos = vc.pitch_counter >> 12;
      const float t = float((vc.pitch_counter >> 4) & 0xFF) / 256.0f;
      const float a = vc.decode_buf[pos + 1];
      const float b = vc.decode_buf[pos + 2];
      const float c = vc.decode_buf[pos + 3];
      // Catmull-Rom from b to c with the fourth point repeating c, at the
      // S-DSP's 15-bit sample scale.
      x = 0.25f * (2 * b + (c - a) * t + (2 * a - 5 * b + 3 * c) * t * t + (3 * b - a - 2 * c) * t * t * t);
    }
    const float v = x * float(vc.gain) / 2048.0f;
    sum_l += v * (float(vc.vol_l) / 64.0f);
    sum_r += v * (float(vc.vol_r) / 64.0f);
  }
  const float shadow_l = float(dsp->master_vol_l) / 128.0f * s->level_scale * sum_l;
  const float shadow_r = float(dsp->master_vol_r) / 128.0f * s->level_scale * sum_r;

  // Judged even while engaged, since that is how a divergence is noticed. The result is not needed
  // here: `message` and `engaged` carry it, and a change applies to this very sample.
  shadow_verifier_judge(s, float(left) / 32768.0f, float(right) / 32768.0f, shadow_l / 32768.0f,
                        shadow_r / 32768.0f);
  if (s->message[0]) {
    fprintf(stderr, "[audio] SNES S-DSP shadow DEGRADED: %s\n", s->message);
    s->message[0] = 0;
  }
  if (s->engaged) {
    auto to_sample = [](float f) {
      // Clamped while still a float, because converting an out-of-range float to int is undefined.
      const float t = std::trunc(f);
      return t < -32768.0f ? -32768 : (t > 32767.0f ? 32767 : int(t));
    };
    *out_left = to_sample(shadow_l);
    *out_right = to_sample(shadow_r);
  }
}
