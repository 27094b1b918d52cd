// Flash guard: limits how fast the picture's overall brightness may change.
//
// The guard follows a stream of presented 32-bit ARGB frames and measures
// the mean of each colour channel on one pixel in eight. When the means jump
// by more than the limit, the frame is mixed with the last output frame so
// that the output moves only by about the limit: a single scene change
// passes after at most two softened frames, while a picture that keeps
// swinging (a flashing effect) is softened for 45 frames after each
// reversal. It works in place and keeps the last output frame.
#pragma once
#include <cstdint>

struct RecompFlashGuard;

struct RecompFlashGuardStats {
  uint64_t frames_processed;
  uint64_t frames_softened;
  uint64_t reversals;
  int32_t largest_step;
  int32_t hold_active;
};

// A guard with limit 12, or null when memory is short.
RecompFlashGuard* recomp_flash_guard_create();
void recomp_flash_guard_destroy(RecompFlashGuard* guard);
// Clamped to 0..255; 0 switches the guard off.
void recomp_flash_guard_set_limit(RecompFlashGuard* guard, int limit);
int recomp_flash_guard_get_limit(const RecompFlashGuard* guard);
// A new stream (after a jump such as a state load); statistics stay.
void recomp_flash_guard_reset(RecompFlashGuard* guard);
// 1 when the frame was softened in place, else 0.
int recomp_flash_guard_apply(RecompFlashGuard* guard, uint32_t* pixels, int width, int height, int pitch_bytes);
// Zeroes out (when given) and fills it from the guard.
void recomp_flash_guard_get_stats(const RecompFlashGuard* guard, RecompFlashGuardStats* out);
