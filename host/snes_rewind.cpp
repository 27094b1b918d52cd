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

// One captured point. The snapshot buffer belongs to the slot, is allocated at its first capture
// and reused when the ring wraps. The thumbnail belongs to the shared `thumbs` block and must not
// be freed through the slot.
struct RewindSlot {
  uint8_t* buffer;
  uint64_t used;
  uint64_t capacity;
  uint32_t* thumb;  // one of the ring's thumbnail buffers
  int32_t has_thumb;
  int32_t valid;
};

constexpr int kStripW = 512, kStripH = 176;
constexpr uint64_t kMeasureBytes = 2097152;

// The rewind ring, its settings and the filmstrip, in one record.
struct RewindState {
  // A host depth or interval of 0 means none was given, and snes_rewind_configure puts in 60 or 6.
  int host_enabled = 1, host_depth, host_interval;
  SnesRewindSwitches switches;
  int configured;
  int enabled = 1, depth = 60, interval = 6;
  RewindSlot* ring;
  // `head` is the slot written next, so the newest point lies just before it; `count` never passes
  // the depth.
  int head, count, frame_tick;
  // Size of the first snapshot taken; 0 until it is measured.
  uint64_t blob_size;
  // depth + 1 thumbnail buffers: one per slot and the live one. A capture
  // trades the freshly sampled live buffer for its slot's, so no picture is
  // copied; `last_thumb` is the buffer holding the last picture sampled.
  uint32_t* thumbs;
  uint32_t* live_thumb;
  const uint32_t* last_thumb;
  // The first says that a picture exists at all, the second that one arrived since the last
  // capture.
  int have_live_thumb, live_fresh;
  // `sel` is an age, not a ring index: 0 is the newest point.
  int open, sel;
  uint32_t strip[kStripW * kStripH];
};
RewindState s_rw_state;
constexpr RewindState* s_rw = &s_rw_state;

// The slot holding the point of this age (0 = newest).
RewindSlot& SlotOfAge(int age) {
  // With head = 2, age = 4 and depth = 60 the index is -3, which wraps to 57. The ring must exist,
  // and the age should be below `count`.
  int i = s_rw->head - 1 - age;
  while (i < 0) i += s_rw->depth;
  return s_rw->ring[i];
}

// A decimal switch: text that is no number reads as 0.
int EnvNumber(const char* text) { return int(strtol(text, nullptr, 10)); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// ===========================================================================
// [SECTION] Configuration
// ===========================================================================

void snes_rewind_set_defaults(int enabled, int depth, int interval) {
  s_rw->host_enabled = enabled != 0;
  if (depth > 0) s_rw->host_depth = depth;
  if (interval > 0) s_rw->host_interval = interval;
}

void snes_rewind_set_switches(const SnesRewindSwitches& switches) { s_rw->switches = switches; }

void snes_rewind_configure() {
  int depth = s_rw->host_depth > 0 ? s_rw->host_depth : 60;
  int interval = s_rw->host_interval > 0 ? s_rw->host_interval : 6;
  // Repeated calls change nothing until snes_rewind_shutdown clears the flag. It is set before the
  // work, so a disabled or failed setup is not tried again either.
  if (s_rw->configured) return;
  s_rw->configured = 1;
  const char* on = s_rw->switches.rewind;
  if (!s_rw->host_enabled || (on && on[0] == '0')) {
    s_rw->enabled = 0;
    return;
  }
  const char* d = s_rw->switches.depth;
  // Text that is no number reads as 0 and so becomes 4, while "999" becomes 240. The limits apply
  // to the switch only, not to the host's own value.
  if (d && *d) depth = Clamp(EnvNumber(d), 4, 240);
  const char* iv = s_rw->switches.interval;
  if (iv && *iv) interval = Clamp(EnvNumber(iv), 1, 60);
  s_rw->depth = depth;
  s_rw->interval = interval;
  // Zeroed memory matters: a null buffer tells the capture to allocate, and free accepts it at
  // shutdown.
  s_rw->ring = static_cast<RewindSlot*>(calloc(size_t(s_rw->depth), sizeof(RewindSlot)));
  s_rw->thumbs = static_cast<uint32_t*>(calloc(size_t(s_rw->depth) + 1, sizeof(uint32_t) * kOvlThumbPixels));
  if (!s_rw->ring || !s_rw->thumbs) {
    free(s_rw->ring);
    free(s_rw->thumbs);
    s_rw->ring = nullptr;
    s_rw->thumbs = nullptr;
    fprintf(stderr, "[snes_rewind] could not allocate %d slots; disabled\n", depth);
    s_rw->enabled = 0;
    return;
  }
  // All thumbnails share one block. At depth 60 that is 61 pictures of 57344 bytes, with the last
  // as the live buffer.
  for (int i = 0; i < s_rw->depth; i++) s_rw->ring[i].thumb = s_rw->thumbs + size_t(i) * kOvlThumbPixels;
  s_rw->live_thumb = s_rw->thumbs + size_t(s_rw->depth) * kOvlThumbPixels;
  s_rw->last_thumb = s_rw->live_thumb;
  fprintf(stderr, "[snes_rewind] %d snapshots every %d frames (%.1fs of history)\n", depth, interval,
          double(depth) * interval / 60.0);
}

void snes_rewind_shutdown() {
  if (s_rw->ring) {
    // Only the snapshot buffers are freed one by one. Captures swap thumbnail pointers between
    // slots, but all of them still point into the one block freed below.
    for (int i = 0; i < s_rw->depth; i++) free(s_rw->ring[i].buffer);
    free(s_rw->ring);
  }
  free(s_rw->thumbs);
  s_rw->ring = nullptr;
  s_rw->thumbs = s_rw->live_thumb = nullptr;
  s_rw->last_thumb = nullptr;
  s_rw->live_fresh = 0;
  s_rw->configured = 0;
  s_rw->sel = s_rw->head = s_rw->count = s_rw->frame_tick = 0;
  s_rw->blob_size = 0;
  s_rw->have_live_thumb = 0;
  s_rw->open = 0;
  // Back to the starting value so that a later configure can switch rewind on again. The host's
  // defaults and the switches are kept.
  s_rw->enabled = 1;
}

// `enabled` is already 1 before configuration, so the ring has to be checked too.
int snes_rewind_enabled() { return s_rw->enabled && s_rw->ring ? 1 : 0; }

void snes_rewind_stats(SnesRewindStats* out) {
  if (!out) return;
  out->enabled = s_rw->enabled;
  out->configured = s_rw->configured;
  out->depth = s_rw->depth;
  out->interval = s_rw->interval;
  out->count = s_rw->count;
  out->head = s_rw->head;
  out->selected = s_rw->sel;
  out->snapshot_bytes = s_rw->blob_size;
}

// ===========================================================================
// [SECTION] Capture
// ===========================================================================

void snes_rewind_note_framebuffer(const uint32_t* pixels, int width, int height) {
  // Pictures and captures both pause while the filmstrip is open, so the ages it shows stay fixed.
  if (!s_rw->enabled || !s_rw->ring || s_rw->open) return;
  if (!snes_ovl_sample_thumbnail(s_rw->live_thumb, pixels, width, height)) return;
  s_rw->have_live_thumb = s_rw->live_fresh = 1;
  s_rw->last_thumb = s_rw->live_thumb;
}

void snes_rewind_note_frame() {
  if (!s_rw->enabled || !s_rw->ring || s_rw->open) return;
  // At an interval of 6, five calls only count and the sixth captures; at 1 every call does.
  if (s_rw->frame_tick + 1 < s_rw->interval) {
    s_rw->frame_tick++;
    return;
  }
  s_rw->frame_tick = 0;
  if (s_rw->blob_size == 0) {
    auto* scratch = static_cast<uint8_t*>(malloc(size_t(kMeasureBytes)));
    if (!scratch) return;
    const uint64_t size = RtlSaveSnapshotToMemory(scratch, kMeasureBytes);
    free(scratch);
    if (size == 0) return;
    s_rw->blob_size = size;
    fprintf(stderr, "[snes_rewind] snapshot is %zu bytes; ring is %.1f MB\n", size_t(size),
            double(s_rw->depth) * double(size) / 1048576.0);
  }
  RewindSlot& slot = s_rw->ring[s_rw->head];
  if (!slot.buffer) {
    // Leaves an eighth plus 4096 bytes for later snapshots that come out larger: 300000 bytes
    // measured gives 341596.
    slot.capacity = s_rw->blob_size + s_rw->blob_size / 8 + 4096;
    slot.buffer = static_cast<uint8_t*>(malloc(size_t(slot.capacity)));
    if (!slot.buffer) {
      slot.capacity = 0;
      return;
    }
  }
  const uint64_t written = RtlSaveSnapshotToColdMemory(slot.buffer, slot.capacity);
  // The head stays put, so the next attempt reuses this slot. In a full ring it still counts as
  // the oldest point, which is why the commit checks `valid`.
  if (written == 0) {
    slot.valid = 0;
    return;
  }
  slot.used = written;
  slot.has_thumb = s_rw->have_live_thumb;
  slot.valid = 1;
  if (s_rw->have_live_thumb) {
    if (s_rw->live_fresh) {
      uint32_t* const taken = slot.thumb;
      slot.thumb = s_rw->live_thumb;
      s_rw->live_thumb = taken;
      s_rw->live_fresh = 0;
    } else if (slot.thumb != s_rw->last_thumb) {
      // No picture since the last capture: this point shows that one too.
      memcpy(slot.thumb, s_rw->last_thumb, sizeof(uint32_t) * kOvlThumbPixels);
    }
    // After a swap the live buffer holds the slot's old picture, so this pointer has to follow the
    // new one into the slot.
    s_rw->last_thumb = slot.thumb;
  }
  s_rw->head = (s_rw->head + 1) % s_rw->depth;
  if (s_rw->count < s_rw->depth) s_rw->count++;
}

// ===========================================================================
// [SECTION] Filmstrip and commit
// ===========================================================================

int snes_rewind_open() {
  if (!s_rw->enabled || !s_rw->ring || s_rw->count < 2) return 0;
  s_rw->sel = 0;
  s_rw->open = 1;
  return 1;
}

int snes_rewind_is_open() { return s_rw->open; }

void snes_rewind_step(int direction) {
  if (!s_rw->open) return;
  // A direction of 0 or more moves towards the present, that is to a smaller age; both ends stop
  // without wrapping.
  s_rw->sel = Clamp(direction >= 0 ? s_rw->sel - 1 : s_rw->sel + 1, 0, s_rw->count > 0 ? s_rw->count - 1 : 0);
}

float snes_rewind_selected_seconds() { return float(s_rw->sel) * float(s_rw->interval) / 60.0f; }

void snes_rewind_commit() {
  if (s_rw->sel < 0 || s_rw->sel >= s_rw->count) {
    s_rw->open = 0;
    return;
  }
  if (!s_rw->open) return;
  // Closed before loading, so the filmstrip goes away even when the slot is invalid or the
  // snapshot is refused. The ring is then left as it was.
  s_rw->open = 0;
  RewindSlot& slot = SlotOfAge(s_rw->sel);
  if (!slot.valid) return;
  if (!RtlLoadSnapshotFromMemory(slot.buffer, slot.used)) {
    fprintf(stderr, "[snes_rewind] snapshot %d refused; staying put\n", s_rw->sel);
    return;
  }
  // Drops the points newer than the one loaded. With count 60, head 5 and age 10, slot 54 is
  // loaded; count becomes 50 and head -5, wrapped to 55, so slot 54 is now the newest.
  s_rw->count -= s_rw->sel;
  s_rw->head -= s_rw->sel;
  while (s_rw->head < 0) s_rw->head += s_rw->depth;
  s_rw->sel = 0;
  s_rw->frame_tick = 0;
}

void snes_rewind_close() {
  s_rw->sel = 0;
  s_rw->open = 0;
}

// ===========================================================================
// [SECTION] Filmstrip image
// ===========================================================================

namespace {

void Fill(int x, int y, int w, int h, uint32_t colour) { snes_ovl_fill_rect(s_rw->strip, kStripW, kStripH, x, y, w, h, colour); }

void Text(int x, int y, const char* text, uint32_t colour, int scale) {
  snes_ovl_draw_text(s_rw->strip, kStripW, kStripH, x, y, text, colour, scale);
}

void DrawCell(int c, int age) {
  // Six cells of 74 pixels with gaps of 4; the last spans 401 to 474.
  const int x0 = 11 + 78 * c;
  const RewindSlot& slot = SlotOfAge(age);
  if (slot.has_thumb)
    snes_ovl_draw_picture(s_rw->strip, kStripW, kStripH, x0 + 1, 42, 72, 63, slot.thumb, kOvlThumbWidth, kOvlThumbHeight);
  else
    Fill(x0 + 1, 42, 72, 63, 0xFF202028u);
  const bool selected = age == s_rw->sel;
  const int t = selected ? 2 : 1;
  const uint32_t colour = selected ? 0xFFFFFFFFu : 0xFF404048u;
  // The border goes on after the picture, so the two-pixel frame of the selected cell covers the
  // picture's outermost pixels.
  Fill(x0, 41, 74, t, colour);
  Fill(x0, 106 - t, 74, t, colour);
  Fill(x0, 41, t, 65, colour);
  Fill(x0 + 74 - t, 41, t, 65, colour);
}

void DrawStrip() {
  for (uint32_t& p : s_rw->strip) p = 0xE0101014u;
  Text(12, 10, "REWIND", 0xFFFFD24Du, 2);
  const float t = float(s_rw->sel) * float(s_rw->interval) / 60.0f;
  int whole = int(t);
  // Rounds to the nearest tenth, which can reach 10: 118 frames are 1.967 seconds, giving 10
  // tenths, and the carry below makes that 2.0.
  int tenth = int((t - float(whole)) * 10.0f + 0.5f);
  if (tenth >= 10) {
    whole++;
    tenth = 0;
  }
  char label[32];
  const int n = snprintf(label, sizeof label, "-%d.%dS", whole, tenth);
  // Ends the label at x = 500, as each character is 16 pixels wide at scale 2: the five of "-1.0S"
  // start at 420.
  Text(500 - 16 * n, 10, label, 0xFFE2E5EBu, 2);
  Fill(12, 30, 488, 4, 0xFF303030u);
  // A single point would make the divisor below 0. The bar is full, 488 pixels, at the newest
  // point and shrinks to 2 at the oldest.
  if (s_rw->count >= 2) {
    const int p = 488 - (s_rw->sel * 488) / (s_rw->count - 1);
    int e = (p > 2 ? p : 2) + 11;
    if (e > 511) e = 511;
    Fill(12, 30, e - 11, 4, 0xFFE0E0E0u);
  }
  Fill(0, 132, 512, 44, kOvlButtonInner);
  snes_ovl_draw_button(s_rw->strip, kStripW, kStripH, 12, 145, 'A', 0xFF6BE06Bu);
  Text(36, 150, "SELECT", 0xFFE2E5EBu, 1);
  snes_ovl_draw_button(s_rw->strip, kStripW, kStripH, 120, 145, 'B', 0xFFFF6B6Bu);
  Text(144, 150, "BACK", 0xFFE2E5EBu, 1);
  int first = s_rw->sel - 3 > 0 ? s_rw->sel - 3 : 0;
  // Keeps six cells filled near the oldest end; the next line undoes a negative result when there
  // are fewer than six points. With 60 points, age 10 shows ages 7 to 12, and age 59 shows 54 to
  // 59.
  if (first + 6 > s_rw->count) first = s_rw->count - 6;
  if (first < 0) first = 0;
  for (int c = 0; c < 6; c++) {
    // Older points go to the left. With three points the ages 5, 4 and 3 are skipped, so the left
    // cells stay empty.
    const int age = first + 5 - c;
    if (age < s_rw->count) DrawCell(c, age);
  }
}

}  // namespace

int snes_rewind_overlay_image(const uint32_t** pixels, int* width, int* height) {
  const bool open = s_rw->open != 0;
  // Redrawn on each call while open. The caller receives a pointer to the module's own buffer,
  // whose contents change at the next call.
  if (open) DrawStrip();
  if (pixels) *pixels = open ? s_rw->strip : nullptr;
  if (width) *width = open ? kStripW : 0;
  if (height) *height = open ? kStripH : 0;
  return open ? 1 : 0;
}
