// Frame blending while it is not built in: frames pass unchanged. The
// blender proper replaces this file.
#include "host/recomp_frame_blend.h"

struct RecompFrameBlend {
  int unused;
};

namespace {
RecompFrameBlend s_blend;
}

RecompFrameBlend* recomp_frame_blend_create() { return &s_blend; }
void recomp_frame_blend_destroy(RecompFrameBlend*) {}
void recomp_frame_blend_reset(RecompFrameBlend*) {}
int recomp_frame_blend_apply(RecompFrameBlend*, uint32_t*, int, int, int) { return 0; }
int recomp_frame_blend_apply_holding(RecompFrameBlend*, uint32_t*, int, int, int) { return 0; }
