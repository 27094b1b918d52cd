// Windows, widescreen bands and the overlay line writer.
//
// Index of this file:
// [SECTION] Drawn range
// [SECTION] Window spans
// [SECTION] Span edits (split, margin gap, anchor band)
// [SECTION] Widescreen merges
// [SECTION] Overlay line writer

#include <algorithm>

#include "snes/ppu_render.h"
#include "snes/ppu_render_internal.h"

using namespace ppu_render;

//-----------------------------------------------------------------------------
// [SECTION] Drawn range
//-----------------------------------------------------------------------------

bool PpuLayerConfinedToCore(const Ppu* ppu, int layer, int line) {
  // Layers 4 and up are never confined, so drawn_range gives them the full widened range.
  if (layer < 0 || layer > 3) return false;
  uint8_t bit = uint8_t(1 << layer);
  // A zero ws_layer_mask restricts nobody. A nonzero one lists the layers allowed to widen: 0b0010
  // confines layers 0, 2 and 3.
  if (ppu->ws_layer_mask && !(ppu->ws_layer_mask & bit)) return true;
  if ((ppu->ws_clamp_mask | ppu->ws_mirror_mask | ppu->ws_repeat_mask) & bit) return true;
  if (band_contains(ppu->ws_clamp_band[layer], line) || band_contains(ppu->ws_repeat_band[layer], line) ||
      band_contains(ppu->ws_stretch_band[layer], line))
    return true;
  if (layer == 2 && (ppu->ws_bg3_widen_line == 0 || line < ppu->ws_bg3_widen_line)) return true;
  return false;
}

// The drawn range [*lo, *hi) of a layer with `left` and `right` extra columns.
static inline void drawn_range(const Ppu* ppu, int layer, int line, int left, int right, int* lo,
                               int* hi) {
  if (layer < 4 && PpuLayerConfinedToCore(ppu, layer, line)) {
    *lo = 0;
    *hi = 256;
  } else {
    *lo = -left;
    *hi = 256 + right;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Window spans
//-----------------------------------------------------------------------------

void PpuWindows_Clear(WindowSpans* spans, const Ppu* ppu, int layer, int line) {
  int lo, hi;
  drawn_range(ppu, layer, line, ppu->extra_left, ppu->extra_right, &lo, &hi);
  // Span k covers columns edges[k] up to but not including edges[k + 1], so count spans need count
  // + 1 edges. Bit k of inside marks span k as covered by the window logic.
  spans->edges[0] = int16_t(lo);
  spans->edges[1] = int16_t(hi);
  spans->count = 1;
  spans->inside = 0;
}

// Cuts the drawn range wherever an enabled window starts or ends, then evaluates the window logic
// once per piece. With the range 0..256 and one plain window 10..19, the edges are 0, 10, 20, 256,
// count is 3 and inside is 0b010.
void PpuWindows_CalcWithExtra(WindowSpans* spans, const Ppu* ppu, int layer, int line, int left,
                              int right) {
  int lo, hi;
  drawn_range(ppu, layer, line, left, right, &lo, &hi);
  bool extra = lo < 0 || hi > 256;

  // The three select registers join into 24 bits, four per layer, so layer 4 reads the low nibble
  // of wobjsel and layer 5 the high one.
  uint32_t sel = uint32_t(ppu->w12sel) | uint32_t(ppu->w34sel) << 8 | uint32_t(ppu->wobjsel) << 16;
  unsigned nib = (sel >> (4 * layer)) & 15;
  bool en1 = nib & 2, inv1 = nib & 1, en2 = nib & 8, inv2 = nib & 4;
  if (!en1 && !en2) {
    spans->edges[0] = int16_t(lo);
    spans->edges[1] = int16_t(hi);
    spans->count = 1;
    spans->inside = 0;
    return;
  }

  int l1 = ppu->wh[0], r1 = ppu->wh[1], l2 = ppu->wh[2], r2 = ppu->wh[3];
  if (extra) {
    // A window edge at the screen edge reaches through the extra columns.
    if (l1 == 0) l1 = lo;
    // Right edges are inclusive while hi is not, hence hi - 1: with hi at 304, an edge of 255
    // becomes 303.
    if (r1 == 255) r1 = hi - 1;
    if (l2 == 0) l2 = lo;
    if (r2 == 255) r2 = hi - 1;
  }
  const PpuWsWindowExpansion& ex = ppu->ws_window_expansion;
  if (ex.layers >> layer & 1) {
    // An empty window (left past right) must stay empty, so it is tested before widening. With 48
    // columns on both sides, window 100..150 grows to 52..198, bounded by the layer's own drawn
    // range.
    if ((ex.windows & 1) && l1 <= r1) {
      l1 = std::max(l1 - left, lo);
      r1 = std::min(r1 + right, hi - 1);
    }
    if ((ex.windows & 2) && l2 <= r2) {
      l2 = std::max(l2 - left, lo);
      r2 = std::min(r2 + right, hi - 1);
    }
  }
  // An enabled window that is empty makes no cuts but still takes part in the logic below: it
  // covers nothing, or everything when inverted.
  bool act1 = en1 && l1 <= r1, act2 = en2 && l2 <= r2;

  // Cut the range at the active windows' edges.
  int cuts[6];
  int n = 0;
  cuts[n++] = lo;
  // Cuts on or outside the range's ends are dropped, which keeps zero-width spans from appearing
  // there.
  auto cut = [&](int c) {
    if (c > lo && c < hi) cuts[n++] = c;
  };
  if (act1) {
    cut(l1);
    cut(r1 + 1);
  }
  if (act2) {
    cut(l2);
    cut(r2 + 1);
  }
  // At most four cuts: sort them in place and drop repeats.
  for (int i = 2; i < n; i++)
    for (int j = i; j > 1 && cuts[j - 1] > cuts[j]; j--) std::swap(cuts[j - 1], cuts[j]);
  // Windows that touch or share an edge give the same cut twice: 10..19 and 20..30 both cut at 20.
  // Repeats must go, or a span would have no width.
  int m = 1;
  for (int i = 1; i < n; i++)
    if (cuts[i] != cuts[m - 1]) cuts[m++] = cuts[i];
  n = m;
  // The start and four cuts fill at most five entries, so this closing edge still fits in the
  // sixth.
  cuts[n] = hi;

  unsigned op = layer < 4 ? (ppu->wbglog >> (2 * layer)) & 3 : (ppu->wobjlog >> (2 * (layer - 4))) & 3;
  uint8_t inside = 0;
  for (int k = 0; k < n; k++) {
    // No window edge lies within a span, so its first column answers for all of it.
    int x = cuts[k];
    bool m1 = (act1 && x >= l1 && x <= r1) != inv1;
    bool m2 = (act2 && x >= l2 && x <= r2) != inv2;
    bool m;
    if (en1 && en2) {
      switch (op) {
        case 0: m = m1 || m2; break;
        case 1: m = m1 && m2; break;
        case 2: m = m1 != m2; break;
        default: m = m1 == m2; break;
      }
    } else {
      // With one window enabled, the combining operation is not consulted.
      m = en1 ? m1 : m2;
    }
    if (m) inside |= uint8_t(1 << k);
    spans->edges[k] = int16_t(x);
  }
  spans->edges[n] = int16_t(hi);
  spans->count = uint8_t(n);
  spans->inside = inside;
}

//-----------------------------------------------------------------------------
// [SECTION] Span edits (split, margin gap, anchor band)
//-----------------------------------------------------------------------------

void PpuWindowsSplit(WindowSpans* spans, uint16_t* offsets, int x) {
  // Only a span with x strictly inside is split. An x on an existing edge or outside the range
  // changes nothing, so repeated calls are harmless.
  int count = spans->count;
  for (int k = 0; k < count; k++) {
    if (!(spans->edges[k] < x && x < spans->edges[k + 1])) continue;
    // The window calculation yields at most five spans, which leaves room for the two splits
    // PpuApplyMarginGap makes.
    if (count >= 7) return;  // no room for another edge
    // Entries move from the top down so that none is overwritten before it is copied.
    for (int j = count; j > k; j--) spans->edges[j + 1] = spans->edges[j];
    spans->edges[k + 1] = int16_t(x);
    for (int j = count - 1; j > k; j--) offsets[j + 1] = offsets[j];
    offsets[k + 1] = offsets[k];
    unsigned in = spans->inside;
    // Both halves inherit the span's bit, and higher bits move up by one. Splitting span 1 of
    // inside 0b010 gives 0b110.
    unsigned low = in & ((1u << (k + 1)) - 1);
    unsigned high = in >> (k + 1);
    unsigned bit = (in >> k) & 1;
    spans->inside = uint8_t(low | bit << (k + 1) | high << (k + 2));
    spans->count = uint8_t(count + 1);
    return;
  }
}

void PpuApplyMarginGap(const Ppu* ppu, int layer, WindowSpans* spans, uint16_t* offsets) {
  if (layer < 0 || layer > 3) return;
  int g1 = ppu->ws_margin_gap[layer][0], g2 = ppu->ws_margin_gap[layer][1];
  if ((g1 == 0 && g2 == 0) || (ppu->extra_left == 0 && ppu->extra_right == 0)) return;
  // Splitting at both core borders first lets each span be treated below as wholly left margin,
  // core or right margin.
  PpuWindowsSplit(spans, offsets, 0);
  PpuWindowsSplit(spans, offsets, 256);
  for (int k = 0; k < spans->count; k++) {
    // Offsets are 16-bit and wrap, so a gap of 8 taken from 0 is stored as 0xFFF8, meaning -8.
    if (spans->edges[k + 1] <= 0) offsets[k] = uint16_t(offsets[k] - g1);
    else if (spans->edges[k] >= 256) offsets[k] = uint16_t(offsets[k] + g2);
  }
}

// Replaces a single span with three pieces and two gaps, returning 1 when it did. Any window split
// already present makes it give up, since the edges are rewritten from scratch.
int PpuApplyLayerAnchorBand(const Ppu* ppu, int layer, int line, WindowSpans* spans,
                            uint16_t* offsets) {
  if (layer < 0 || layer > 3 || spans->count != 1) return 0;
  if ((ppu->extra_left || ppu->extra_right) && !PpuLayerConfinedToCore(ppu, layer, line)) {
    // An elastic band on this line takes precedence over an anchor band, provided the layer may
    // widen at all.
    for (const PpuWsElasticBand& e : ppu->ws_elastic_band[layer])
      if (e.count && e.y0 < e.y1 && line >= e.y0 && line < e.y1) return 0;
  }
  const PpuWsAnchorBand* band = nullptr;
  for (const PpuWsAnchorBand& b : ppu->ws_anchor_band[layer]) {
    if (b.y0 < b.y1 && line >= b.y0 && line < b.y1) {
      band = &b;
      break;
    }
  }
  if (!band || band->x0 == 0 || band->x0 >= band->x1) return 0;
  int a, b;
  // With bit 7 of hud_split set, the pieces go out to extra_max, even while the current side
  // columns are fewer.
  if ((ppu->hud_split & 0x80) && ppu->extra_max) {
    a = b = ppu->extra_max;
  } else {
    a = ppu->extra_left;
    b = ppu->extra_right;
    if (a == 0 && b == 0) return 0;
  }
  int x0 = band->x0, x1 = band->x1;
  // For a = b = 48, x0 = 64 and x1 = 192 the edges are -48, 16, 64, 192, 240, 304. Adding offset
  // 48 to the left piece gives columns 0..64, and -48 on the right piece gives 192..256.
  const int edges[6] = {-a, x0 - a, x0, x1, x1 + b, 256 + b};
  for (int k = 0; k < 6; k++) spans->edges[k] = int16_t(edges[k]);
  offsets[0] = uint16_t(a);
  offsets[1] = offsets[2] = offsets[3] = 0;
  offsets[4] = uint16_t(-b);
  spans->count = 5;
  spans->inside = 0x0A;  // the two gaps
  return 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Widescreen merges
//-----------------------------------------------------------------------------

static inline void keep_larger(uint16_t* dst, int col, const uint16_t* src, int src_col) {
  // Adding kOrg lets negative columns index the line. On a tie the destination stays as it is.
  uint16_t v = src[src_col + kOrg];
  if (v > dst[col + kOrg]) dst[col + kOrg] = v;
}

void PpuMergePaddedBackground(const Ppu* ppu, uint16_t* dst, const uint16_t* src, int wrap,
                              int use_max) {
  for (int x = 0; x < 256; x++) keep_larger(dst, x, src, x);
  // extra_max can exceed the current sides, as after PpuSetExtraSpaceCentered, which zeroes both.
  int n = use_max ? ppu->extra_max : ppu->extra_left;
  int m = use_max ? ppu->extra_max : ppu->extra_right;
  n = std::min(n, kPpuMaxExtra);
  m = std::min(m, kPpuMaxExtra);
  if (wrap) {
    // Wrapping continues the line around: column -1 takes 255 and column 256 takes 0.
    for (int i = 0; i < n; i++) keep_larger(dst, -n + i, src, 256 - n + i);
    for (int i = 0; i < m; i++) keep_larger(dst, 256 + i, src, i);
  } else {
    // Mirroring leaves out the border column itself: -1 takes 1, -2 takes 2, and 256 takes 254.
    for (int i = 0; i < n; i++) keep_larger(dst, -1 - i, src, 1 + i);
    for (int i = 0; i < m; i++) keep_larger(dst, 256 + i, src, 254 - i);
  }
}

void PpuMergeWorldMirroredBackground(const Ppu* ppu, uint16_t* dst, const uint16_t* src, int x0,
                                     int x1, int scroll) {
  // The world bounds become screen columns by subtracting the scroll, and may lie far off either
  // side.
  int a = x0 - scroll, b = x1 - scroll;
  int lo = -int(ppu->extra_left), hi = 256 + int(ppu->extra_right);
  for (int c = lo; c < hi; c++) {
    // Here the border column is repeated: with a = 20, column 19 takes 20 and column 18 takes 21.
    int s = c < a ? 2 * a - 1 - c : c < b ? c : 2 * b - 1 - c;
    // There is one reflection only. A column whose mirror image falls past the other bound or
    // outside the drawn columns receives nothing.
    if (s < a || s >= b || s < lo || s >= hi) continue;
    keep_larger(dst, c, src, s);
  }
}

void PpuMergeElasticBackground(const Ppu* ppu, uint16_t* dst, const uint16_t* src,
                               const PpuWsSegment* segments, int count) {
  if (!segments) return;
  int lo = -int(ppu->extra_left), hi = 256 + int(ppu->extra_right);
  for (int k = 0; k < count; k++) {
    const PpuWsSegment& s = segments[k];
    if (!(s.src_x0 < s.src_x1 && s.dst_x0 < s.dst_x1)) continue;
    int c0 = std::max<int>(s.dst_x0, lo), c1 = std::min<int>(s.dst_x1, hi);
    int64_t num_step = int64_t(s.src_x1) - s.src_x0;
    int64_t den = (int64_t(s.dst_x1) - s.dst_x0) * 2;
    for (int c = c0; c < c1; c++) {
      // Samples at the column's centre, in doubled units to stay in integers. Stretching 0..128 to
      // 0..256, column 1 gives 3 * 128 / 512 = 0 and column 2 gives 5 * 128 / 512 = 1.
      int64_t src_col = s.src_x0 + ((int64_t(c) - s.dst_x0) * 2 + 1) * num_step / den;
      if (src_col < 0 || src_col > 255) continue;
      keep_larger(dst, c, src, int(src_col));
    }
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Overlay line writer
//-----------------------------------------------------------------------------

void PpuWriteOverlayRenderLine(Ppu* ppu, int overlay, int line) {
  if (overlay < 0 || overlay > 4) return;
  uint32_t* surface = ppu->overlay_surface[overlay];
  uint32_t pitch = ppu->overlay_pitch[overlay];
  const PpuOverlayRect& r = ppu->overlay_rect[overlay];
  if (!surface || !pitch || !(r.x0 < r.x1 && r.y0 < r.y1)) return;
  int row = line - 1;
  if (row < r.y0 || row >= r.y1) return;
  int w = int(pitch / 4);
  // The 256 core columns are centred in the surface: a pitch of 1424 bytes is 356 pixels, so m is
  // 50 and column 0 goes to pixel 50.
  int m = std::max((w - 256) / 2, 0);
  int xa = std::max<int>(r.x0, -m), xb = std::min<int>(r.x1, w - m);
  if (xa < -kPpuLineOrigin || xb > kPpuLineEntries - kPpuLineOrigin) return;
  const uint16_t* src = overlay < 4 ? ppu->layer_scratch[overlay] : ppu->obj_scratch;
  uint32_t* out = surface + size_t(row) * (pitch / 4);
  const uint8_t* lt = ppu->level_table;
  for (int x = xa; x < xb; x++) {
    uint8_t i = uint8_t(src[x + kOrg]);
    uint32_t px = 0;
    // The low byte is the palette index. Index 0 is transparent and writes 0, which also erases
    // what the surface held there.
    if (i) {
      uint16_t c = ppu->cgram[i];
      // CGRAM keeps red in the low five bits, while the output has red in bits 16-23 and blue
      // lowest, with full alpha.
      px = 0xFF000000u | uint32_t(lt[c & 31]) << 16 | uint32_t(lt[(c >> 5) & 31]) << 8 | lt[(c >> 10) & 31];
    }
    out[x + m] = px;
  }
}
