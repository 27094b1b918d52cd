// Frame blending (host/recomp_frame_blend.h): every pixel is the byte-wise
// average of the frame and the previous unblended frame, four channels at
// once on whole 32-bit words.
#include "host/recomp_frame_blend.h"

#include <cstdlib>
#include <new>

struct RecompFrameBlend {
  // The last remembered frame before blending, with rows packed at `width` pixels whatever the
  // caller's pitch.
  uint32_t* previous;
  // May exceed width * height, because a smaller frame reuses the larger buffer.
  uint64_t capacity;  // pixels
  int32_t width, height;
  // Zero means the stored pixels must not be mixed in, even though the buffer exists.
  int32_t has_previous;
};

namespace {

// Shared bits count in full and differing bits half, so no channel can overflow. The mask drops
// the bit that the shift moves in from the channel above. Results round down: bytes FF and 00 give
// 0 + 7F = 7F.
inline uint32_t Blend(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu); }

bool Refused(const RecompFrameBlend* blend, const uint32_t* pixels, int width, int height, int pitch_bytes) {
  return !blend || !pixels || width <= 0 || height <= 0 || (long long)pitch_bytes < (long long)width * 4;
}

// Makes the buffer hold a frame of this size; a new size restarts blending.
bool Prepare(RecompFrameBlend* blend, int width, int height) {
  if (blend->previous && blend->width == width && blend->height == height) return true;
  const uint64_t need = uint64_t(width) * uint64_t(height);
  if (!blend->previous || blend->capacity < need) {
    // When realloc fails, the old buffer, size and capacity stay as they were, so the blender
    // remains usable.
    auto* grown = static_cast<uint32_t*>(realloc(blend->previous, size_t(need) * sizeof(uint32_t)));
    if (!grown) return false;
    blend->previous = grown;
    blend->capacity = need;
  }
  blend->width = width;
  blend->height = height;
  // Whatever the buffer holds was laid out for another size or never written, so the next frame
  // must not be mixed with it.
  blend->has_previous = 0;
  return true;
}

inline uint32_t* Row(uint32_t* pixels, int pitch_bytes, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch_bytes));
}

}  // namespace

RecompFrameBlend* recomp_frame_blend_create() {
  return static_cast<RecompFrameBlend*>(calloc(1, sizeof(RecompFrameBlend)));
}

void recomp_frame_blend_destroy(RecompFrameBlend* blend) {
  if (!blend) return;
  free(blend->previous);
  free(blend);
}

void recomp_frame_blend_reset(RecompFrameBlend* blend) {
  if (blend) blend->has_previous = 0;
}

int recomp_frame_blend_apply(RecompFrameBlend* blend, uint32_t* pixels, int width, int height, int pitch_bytes) {
  if (Refused(blend, pixels, width, height, pitch_bytes) || !Prepare(blend, width, height)) return 0;
  const bool blending = blend->has_previous != 0;
  for (int y = 0; y < height; y++) {
    uint32_t* row = Row(pixels, pitch_bytes, y);
    uint32_t* prev = blend->previous + size_t(y) * size_t(width);
    if (blending) {
      for (int x = 0; x < width; x++) {
        // The unblended pixel is kept before the row is overwritten; storing the blend instead
        // would let old frames trail on through later ones.
        const uint32_t p = row[x];
        row[x] = Blend(p, prev[x]);
        prev[x] = p;
      }
    } else {
      for (int x = 0; x < width; x++) prev[x] = row[x];
    }
  }
  blend->has_previous = 1;
  return blending ? 1 : 0;
}

int recomp_frame_blend_apply_holding(RecompFrameBlend* blend, uint32_t* pixels, int width, int height,
                                     int pitch_bytes) {
  if (Refused(blend, pixels, width, height, pitch_bytes)) return 0;
  if (!blend->previous || blend->width != width || blend->height != height) {
    // Only makes room: has_previous stays 0, so the next apply call passes its frame unchanged and
    // stores it.
    Prepare(blend, width, height);
    return 0;
  }
  if (!blend->has_previous) return 0;
  for (int y = 0; y < height; y++) {
    uint32_t* row = Row(pixels, pitch_bytes, y);
    const uint32_t* prev = blend->previous + size_t(y) * size_t(width);
    for (int x = 0; x < width; x++) row[x] = Blend(row[x], prev[x]);
  }
  return 1;
}
