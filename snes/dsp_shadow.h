// The audio shadow mixer: a smoother second mix of the S-DSP's voices that
// takes over only while a verifier vouches for it.
//
// For every sample the shadow mixer mixes the eight voices again in floating
// point, with cubic instead of Gaussian interpolation, and feeds both the
// exact and the shadow main mix to the verifier. The verifier follows the
// loudness envelopes of the two and judges them every 65536 samples (about
// two seconds): by correlation (over small time lags) and by level ratio.
// Enough agreeing windows in a row engage the shadow mix in place of the
// S-DSP's dry main mix; three disagreeing windows while engaged step back to
// the exact mix, report the divergence once and double the agreeing windows
// needed next time (up to 16). Echo, mute and the output ring stay with the
// S-DSP, which adds its echo to whichever main mix is in use.
//
// It exists only when the machine switches ask for it (`audio_shadow`, from
// `VELKOR_AUDIO_SHADOW`) when the S-DSP record is created; it runs inside
// `dsp_cycle`.
#pragma once
#include <cstdint>

struct Dsp;

constexpr uint32_t kShadowWindowPoints = 1024;
constexpr uint32_t kShadowDecimation = 64;

struct DspShadow {
  float level_avg[4];  // exact L, exact R, shadow L, shadow R (|sample|, -1..1)
  float hw_hist[kShadowWindowPoints][2];
  float shadow_hist[kShadowWindowPoints][2];
  uint32_t hist_count;
  uint32_t decimate;
  uint32_t strikes;
  float level_scale;
  uint8_t calibrated;
  float ratio_samples[3];
  uint32_t ratio_sample_count;
  uint8_t engaged;
  uint32_t passes_required;
  uint32_t passes;
  uint64_t degrade_count;
  char message[160];
  float last_correlation;
  float last_level_ratio;
  uint8_t last_low_correlation;
  uint32_t armed;
};

// Null unless the machine switches' `audio_shadow` is on.
DspShadow* dsp_shadow_create();
void dsp_shadow_free(DspShadow* shadow);
// One sample: `left`/`right` are the exact main mix (after main volume,
// before echo); the outputs are the mix to use.
void dsp_shadow_process(DspShadow* shadow, const Dsp* dsp, int left, int right, int* out_left,
                        int* out_right);
// Feeds one sample pair (scaled to -1..1): 0 no verdict, 1 an agreeing
// window, 2 a disagreeing one.
int shadow_verifier_judge(DspShadow* shadow, float exact_left, float exact_right, float shadow_left,
                          float shadow_right);
