// Rewind (host/snes_rewind.h).
//
// [SECTION] State
// [SECTION] Configuration
// [SECTION] Capture
// [SECTION] Filmstrip and commit
// [SECTION] Filmstrip image
#include "host/snes_rewind.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/snes_overlay_draw.h"
#include "runtime/snapshot.h"

// ===========================================================================
// [SECTION] State
// ===========================================================================

namespace {

struct RewindSlot {
  uint8_t* buffer;
  uint64_t used;
  uint64_t capacity;
  uint32_t thumb[kOvlThumbPixels];
  int32_t has_thumb;
  int32_t valid;
};

constexpr int kStripW = 512, kStripH = 176;
constexpr uint64_t kMeasureBytes = 2097152;

int s_host_enabled = 1, s_host_depth, s_host_interval;
int s_configured;
int s_enabled = 1, s_depth = 60, s_interval = 6;
RewindSlot* s_ring;
int s_head, s_count, s_frame_tick;
uint64_t s_blob_size;
uint32_t s_live_thumb[kOvlThumbPixels];
int s_have_live_thumb;
int s_open, s_sel;
uint32_t s_strip[kStripW * kStripH];

// The slot holding the point of this age (0 = newest).
RewindSlot& SlotOfAge(int age) {
  int i = s_head - 1 - age;
  while (i < 0) i += s_depth;
  return s_ring[i];
}

// A decimal switch: text that is no number reads as 0.
int EnvNumber(const char* text) { return int(strtol(text, nullptr, 10)); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// ===========================================================================
// [SECTION] Configuration
// ===========================================================================

void snes_rewind_set_defaults(int enabled, int depth, int interval) {
  s_host_enabled = enabled != 0;
  if (depth > 0) s_host_depth = depth;
  if (interval > 0) s_host_interval = interval;
}

void snes_rewind_configure() {
  int depth = s_host_depth > 0 ? s_host_depth : 60;
  int interval = s_host_interval > 0 ? s_host_interval : 6;
  if (s_configured) return;
  s_configured = 1;
  const char* on = getenv("VELKOR_REWIND");
  if (!s_host_enabled || (on && on[0] == '0')) {
    s_enabled = 0;
    return;
  }
  const char* d = getenv("VELKOR_REWIND_DEPTH");
  if (d && *d) depth = Clamp(EnvNumber(d), 4, 240);
  const char* iv = getenv("VELKOR_REWIND_INTERVAL");
  if (iv && *iv) interval = Clamp(EnvNumber(iv), 1, 60);
  s_depth = depth;
  s_interval = interval;
  s_ring = static_cast<RewindSlot*>(calloc(size_t(s_depth), sizeof(RewindSlot)));
  if (!s_ring) {
    fprintf(stderr, "[snes_rewind] could not allocate %d slots; disabled\n", depth);
    s_enabled = 0;
    return;
  }
  fprintf(stderr, "[snes_rewind] %d snapshots every %d frames (%.1fs of history)\n", depth, interval,
          double(depth) * interval / 60.0);
}

void snes_rewind_shutdown() {
  if (s_ring) {
    for (int i = 0; i < s_depth; i++) free(s_ring[i].buffer);
    free(s_ring);
  }
  s_ring = nullptr;
  s_configured = 0;
  s_sel = s_head = s_count = s_frame_tick = 0;
  s_blob_size = 0;
  s_have_live_thumb = 0;
  s_open = 0;
  s_enabled = 1;
}

int snes_rewind_enabled() { return s_enabled && s_ring ? 1 : 0; }

void snes_rewind_stats(SnesRewindStats* out) {
  if (!out) return;
  out->enabled = s_enabled;
  out->configured = s_configured;
  out->depth = s_depth;
  out->interval = s_interval;
  out->count = s_count;
  out->head = s_head;
  out->selected = s_sel;
  out->snapshot_bytes = s_blob_size;
}

// ===========================================================================
// [SECTION] Capture
// ===========================================================================

void snes_rewind_note_framebuffer(const uint32_t* pixels, int width, int height) {
  if (!s_enabled || !s_ring || s_open) return;
  if (snes_ovl_sample_thumbnail(s_live_thumb, pixels, width, height)) s_have_live_thumb = 1;
}

void snes_rewind_note_frame() {
  if (!s_enabled || !s_ring || s_open) return;
  if (s_frame_tick + 1 < s_interval) {
    s_frame_tick++;
    return;
  }
  s_frame_tick = 0;
  if (s_blob_size == 0) {
    auto* scratch = static_cast<uint8_t*>(malloc(size_t(kMeasureBytes)));
    if (!scratch) return;
    const uint64_t size = RtlSaveSnapshotToMemory(scratch, kMeasureBytes);
    free(scratch);
    if (size == 0) return;
    s_blob_size = size;
    fprintf(stderr, "[snes_rewind] snapshot is %zu bytes; ring is %.1f MB\n", size_t(size),
            double(s_depth) * double(size) / 1048576.0);
  }
  RewindSlot& slot = s_ring[s_head];
  if (!slot.buffer) {
    slot.capacity = s_blob_size + s_blob_size / 8 + 4096;
    slot.buffer = static_cast<uint8_t*>(malloc(size_t(slot.capacity)));
    if (!slot.buffer) {
      slot.capacity = 0;
      return;
    }
  }
  const uint64_t written = RtlSaveSnapshotToMemory(slot.buffer, slot.capacity);
  if (written == 0) {
    slot.valid = 0;
    return;
  }
  slot.used = written;
  slot.has_thumb = s_have_live_thumb;
  slot.valid = 1;
  if (s_have_live_thumb) memcpy(slot.thumb, s_live_thumb, sizeof slot.thumb);
  s_head = (s_head + 1) % s_depth;
  if (s_count < s_depth) s_count++;
}

// ===========================================================================
// [SECTION] Filmstrip and commit
// ===========================================================================

int snes_rewind_open() {
  if (!s_enabled || !s_ring || s_count < 2) return 0;
  s_sel = 0;
  s_open = 1;
  return 1;
}

int snes_rewind_is_open() { return s_open; }

void snes_rewind_step(int direction) {
  if (!s_open) return;
  s_sel = Clamp(direction >= 0 ? s_sel - 1 : s_sel + 1, 0, s_count > 0 ? s_count - 1 : 0);
}

float snes_rewind_selected_seconds() { return float(s_sel) * float(s_interval) / 60.0f; }

void snes_rewind_commit() {
  if (s_sel < 0 || s_sel >= s_count) {
    s_open = 0;
    return;
  }
  if (!s_open) return;
  s_open = 0;
  RewindSlot& slot = SlotOfAge(s_sel);
  if (!slot.valid) return;
  if (!RtlLoadSnapshotFromMemory(slot.buffer, slot.used)) {
    fprintf(stderr, "[snes_rewind] snapshot %d refused; staying put\n", s_sel);
    return;
  }
  s_count -= s_sel;
  s_head -= s_sel;
  while (s_head < 0) s_head += s_depth;
  s_sel = 0;
  s_frame_tick = 0;
}

void snes_rewind_close() {
  s_sel = 0;
  s_open = 0;
}

// ===========================================================================
// [SECTION] Filmstrip image
// ===========================================================================

namespace {

void Fill(int x, int y, int w, int h, uint32_t colour) { snes_ovl_fill_rect(s_strip, kStripW, kStripH, x, y, w, h, colour); }

void Text(int x, int y, const char* text, uint32_t colour, int scale) {
  snes_ovl_draw_text(s_strip, kStripW, kStripH, x, y, text, colour, scale);
}

void DrawCell(int c, int age) {
  const int x0 = 11 + 78 * c;
  const RewindSlot& slot = SlotOfAge(age);
  if (slot.has_thumb)
    snes_ovl_draw_picture(s_strip, kStripW, kStripH, x0 + 1, 42, 72, 63, slot.thumb, kOvlThumbWidth, kOvlThumbHeight);
  else
    Fill(x0 + 1, 42, 72, 63, 0xFF202028u);
  const bool selected = age == s_sel;
  const int t = selected ? 2 : 1;
  const uint32_t colour = selected ? 0xFFFFFFFFu : 0xFF404048u;
  Fill(x0, 41, 74, t, colour);
  Fill(x0, 106 - t, 74, t, colour);
  Fill(x0, 41, t, 65, colour);
  Fill(x0 + 74 - t, 41, t, 65, colour);
}

void DrawStrip() {
  for (uint32_t& p : s_strip) p = 0xE0101014u;
  Text(12, 10, "REWIND", 0xFFFFD24Du, 2);
  const float t = float(s_sel) * float(s_interval) / 60.0f;
  int whole = int(t);
  int tenth = int((t - float(whole)) * 10.0f + 0.5f);
  if (tenth >= 10) {
    whole++;
    tenth = 0;
  }
  char label[32];
  const int n = snprintf(label, sizeof label, "-%d.%dS", whole, tenth);
  Text(500 - 16 * n, 10, label, 0xFFE2E5EBu, 2);
  Fill(12, 30, 488, 4, 0xFF303030u);
  if (s_count >= 2) {
    const int p = 488 - (s_sel * 488) / (s_count - 1);
    int e = (p > 2 ? p : 2) + 11;
    if (e > 511) e = 511;
    Fill(12, 30, e - 11, 4, 0xFFE0E0E0u);
  }
  Fill(0, 132, 512, 44, kOvlButtonInner);
  snes_ovl_draw_button(s_strip, kStripW, kStripH, 12, 145, 'A', 0xFF6BE06Bu);
  Text(36, 150, "SELECT", 0xFFE2E5EBu, 1);
  snes_ovl_draw_button(s_strip, kStripW, kStripH, 120, 145, 'B', 0xFFFF6B6Bu);
  Text(144, 150, "BACK", 0xFFE2E5EBu, 1);
  int first = s_sel - 3 > 0 ? s_sel - 3 : 0;
  if (first + 6 > s_count) first = s_count - 6;
  if (first < 0) first = 0;
  for (int c = 0; c < 6; c++) {
    const int age = first + 5 - c;
    if (age < s_count) DrawCell(c, age);
  }
}

}  // namespace

int snes_rewind_overlay_image(const uint32_t** pixels, int* width, int* height) {
  const bool open = s_open != 0;
  if (open) DrawStrip();
  if (pixels) *pixels = open ? s_strip : nullptr;
  if (width) *width = open ? kStripW : 0;
  if (height) *height = open ? kStripH : 0;
  return open ? 1 : 0;
}
