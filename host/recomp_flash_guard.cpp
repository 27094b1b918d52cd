// Flash guard (host/recomp_flash_guard.h).
#include "host/recomp_flash_guard.h"

#include <cstdlib>
#include <cstring>

// last_input follows the raw input and detects swings; reference and previous follow what was
// shown and decide the softening. The record is created zeroed, so zero must be a valid start for
// every field but limit.
struct RecompFlashGuard {
  uint32_t* previous;  // last output frame, stored tightly
  uint64_t capacity;   // pixels
  int32_t width, height;
  int32_t has_previous;
  int32_t limit;
  int32_t reference[3];   // channel means (blue, green, red) of the last output frame
  int32_t last_input[3];  // channel means of the last input frame
  int32_t consecutive;    // frames softened in a row
  int32_t direction;      // last swing: +1 brighter, -1 darker, 0 none
  int32_t hold;           // frames left in which every big change is softened
  uint64_t processed, softened, reversals;
  int32_t largest_step;
};

namespace {

constexpr int kHoldFrames = 45;

inline uint32_t* Row(uint32_t* pixels, int pitch_bytes, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch_bytes));
}

// Means of blue, green and red over every second row and every fourth column.
void Means(uint32_t* pixels, int width, int height, int pitch_bytes, int32_t out[3]) {
  // Row 0 and column 0 are always sampled, so n is at least 1 for a non-empty frame; 256 x 224
  // gives 112 x 64 = 7168 samples.
  uint64_t sum[3] = {0, 0, 0};
  uint64_t n = 0;
  for (int y = 0; y < height; y += 2) {
    const uint32_t* row = Row(pixels, pitch_bytes, y);
    for (int x = 0; x < width; x += 4, n++) {
      const uint32_t p = row[x];
      sum[0] += p & 0xFF;
      sum[1] += p >> 8 & 0xFF;
      sum[2] += p >> 16 & 0xFF;
    }
  }
  for (int c = 0; c < 3; c++) out[c] = int32_t(sum[c] / n);
}

void CopyIn(RecompFlashGuard* g, uint32_t* pixels, int width, int height, int pitch_bytes) {
  for (int y = 0; y < height; y++)
    memcpy(g->previous + size_t(y) * size_t(width), Row(pixels, pitch_bytes, y), size_t(width) * 4);
}

// Rounds down where plain division rounds toward zero: -1 gives -1, not 0. A channel that has to
// get darker therefore moves by at least 1 in each softened frame.
inline int32_t FloorDiv256(int32_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// Forgets the picture history but keeps the limit, the buffer and the statistics; the next frame
// then passes unchanged as the new starting point.
void NewStream(RecompFlashGuard* g) {
  g->has_previous = 0;
  g->consecutive = 0;
  g->direction = 0;
  g->hold = 0;
}

}  // namespace

RecompFlashGuard* recomp_flash_guard_create() {
  auto* g = static_cast<RecompFlashGuard*>(calloc(1, sizeof(RecompFlashGuard)));
  if (g) g->limit = 12;
  return g;
}

void recomp_flash_guard_destroy(RecompFlashGuard* guard) {
  if (!guard) return;
  free(guard->previous);
  free(guard);
}

void recomp_flash_guard_set_limit(RecompFlashGuard* guard, int limit) {
  if (guard) guard->limit = limit < 0 ? 0 : limit > 255 ? 255 : limit;
}

int recomp_flash_guard_get_limit(const RecompFlashGuard* guard) { return guard ? guard->limit : 0; }

void recomp_flash_guard_reset(RecompFlashGuard* guard) {
  if (guard) NewStream(guard);
}

int recomp_flash_guard_apply(RecompFlashGuard* g, uint32_t* pixels, int width, int height, int pitch_bytes) {
  if (!g || !pixels || width <= 0 || height <= 0 || (long long)pitch_bytes < (long long)width * 4 || g->limit <= 0)
    return 0;
  if (!g->previous || g->width != width || g->height != height) {
    const uint64_t need = uint64_t(width) * uint64_t(height);
    if (!g->previous || g->capacity < need) {
      auto* grown = static_cast<uint32_t*>(realloc(g->previous, size_t(need) * sizeof(uint32_t)));
      // A failed realloc leaves the old buffer and size valid, so this frame passes unchanged and
      // the next call tries again.
      if (!grown) return 0;
      g->previous = grown;
      g->capacity = need;
    }
    g->width = width;
    g->height = height;
    NewStream(g);
  }
  g->processed++;
  int32_t m[3];
  Means(pixels, width, height, pitch_bytes, m);

  if (!g->has_previous) {
    memcpy(g->last_input, m, sizeof m);
    if (g->hold > 0) g->hold--;
    CopyIn(g, pixels, width, height, pitch_bytes);
    memcpy(g->reference, m, sizeof m);
    g->has_previous = 1;
    g->consecutive = 0;
    return 0;
  }

  // Swings of the input: a change of direction starts (or restarts) the hold.
  int32_t step = 0, net = 0;
  // step is the largest single channel change, net the signed sum that gives the direction: +30,
  // -10 and -5 give step 30 and net 15, a swing to brighter.
  for (int c = 0; c < 3; c++) {
    const int32_t d = m[c] - g->last_input[c];
    if (Abs(d) > step) step = Abs(d);
    net += d;
  }
  if (step > g->largest_step) g->largest_step = step;
  if (net != 0 && step >= g->limit) {
    const int32_t dir = net > 0 ? 1 : -1;
    if (g->direction == 0 || g->direction == dir) {
      g->direction = dir;
    } else {
      // Only a reversal outside a hold is counted; one inside it just starts the 45 frames again.
      if (g->hold == 0) g->reversals++;
      g->hold = kHoldFrames;
      g->direction = dir;
    }
  }
  memcpy(g->last_input, m, sizeof m);
  // Runs in the reversal's own frame too, so a fresh 45 is 44 at the test below and stays above 0
  // for 44 frames in all.
  if (g->hold > 0) g->hold--;

  int32_t delta = 0;
  for (int c = 0; c < 3; c++)
    if (Abs(m[c] - g->reference[c]) > delta) delta = Abs(m[c] - g->reference[c]);
  // Outside a hold at most two frames in a row are softened, so a lasting cut gets through. With
  // limit 12, a uniform jump from 0 to 100 shows 11, then 22, then 100.
  if (!(delta > g->limit && (g->consecutive < 2 || g->hold > 0))) {
    g->consecutive = 0;
    CopyIn(g, pixels, width, height, pitch_bytes);
    memcpy(g->reference, m, sizeof m);
    return 0;
  }

  // The blend weight in 256ths: limit 12 and delta 100 give 30, and a channel going from 0 to 100
  // becomes 3000 / 256 = 11.
  int32_t a = g->limit * 256 / delta;
  if (a < 1) a = 1;
  if (a > 255) a = 255;
  for (int y = 0; y < height; y++) {
    uint32_t* row = Row(pixels, pitch_bytes, y);
    uint32_t* prev = g->previous + size_t(y) * size_t(width);
    for (int x = 0; x < width; x++) {
      const uint32_t cur = row[x], old = prev[x];
      uint32_t out = cur & 0xFF000000u;
      for (int s = 0; s < 24; s += 8) {
        const int32_t pc = int32_t(old >> s & 0xFF), cc = int32_t(cur >> s & 0xFF);
        // With a below 256 the result stays between old and new, so no channel spills into its
        // neighbour.
        out |= uint32_t(pc + FloorDiv256((cc - pc) * a)) << s;
      }
      // The softened pixel is stored too, so the next frame blends from what was shown.
      row[x] = prev[x] = out;
    }
  }
  Means(pixels, width, height, pitch_bytes, g->reference);
  g->consecutive++;
  g->softened++;
  return 1;
}

void recomp_flash_guard_get_stats(const RecompFlashGuard* guard, RecompFlashGuardStats* out) {
  if (!out) return;
  *out = RecompFlashGuardStats{};
  if (!guard) return;
  out->frames_processed = guard->processed;
  out->frames_softened = guard->softened;
  out->reversals = guard->reversals;
  out->largest_step = guard->largest_step;
  out->hold_active = guard->hold > 0 ? 1 : 0;
}
