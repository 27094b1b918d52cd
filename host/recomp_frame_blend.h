// Frame blending: each presented frame mixed with the previous one, for
// games that flicker sprites on alternate frames.
#pragma once
#include <cstdint>

struct RecompFrameBlend;

// A new blender, or null when memory is short.
RecompFrameBlend* recomp_frame_blend_create();
void recomp_frame_blend_destroy(RecompFrameBlend* blend);
// The next frame passes unchanged.
void recomp_frame_blend_reset(RecompFrameBlend* blend);
// Blends a new frame in place and remembers it; 1 when pixels changed.
int recomp_frame_blend_apply(RecompFrameBlend* blend, uint32_t* pixels, int width, int height, int pitch_bytes);
// Blends in place without remembering (the same frame presented again).
int recomp_frame_blend_apply_holding(RecompFrameBlend* blend, uint32_t* pixels, int width, int height,
                                     int pitch_bytes);
