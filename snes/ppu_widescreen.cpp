// Widescreen, overlay and HD mode-7 configuration: checks and stores.
//
// Index of this file:
// [SECTION] Column geometry
// [SECTION] HUD
// [SECTION] Layers and bands
// [SECTION] Overlays
// [SECTION] HD mode 7 and the line enhancer

#include "snes/ppu_widescreen.h"
#include "snes/snes_switches.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
inline bool byte_range(int v) { return v >= 0 && v <= 255; }
inline bool valid_layer(int layer) { return layer >= 0 && layer <= 3; }

// The per-layer settings that last one frame.
void clear_bands(Ppu* ppu) {
  // The layer mask, the BG3 widen line, the HUD fields and the overlays are not touched here and
  // outlive this reset.
  ppu->ws_clamp_mask = ppu->ws_mirror_mask = ppu->ws_repeat_mask = 0;
  memset(ppu->ws_clamp_band, 0, sizeof(ppu->ws_clamp_band));
  memset(ppu->ws_repeat_band, 0, sizeof(ppu->ws_repeat_band));
  memset(ppu->ws_stretch_band, 0, sizeof(ppu->ws_stretch_band));
  memset(ppu->ws_anchor_band, 0, sizeof(ppu->ws_anchor_band));
  memset(ppu->ws_margin_gap, 0, sizeof(ppu->ws_margin_gap));
  memset(ppu->ws_world_mirror_band, 0, sizeof(ppu->ws_world_mirror_band));
  memset(ppu->ws_elastic_band, 0, sizeof(ppu->ws_elastic_band));
  memset(ppu->ws_inset_left, 0, sizeof(ppu->ws_inset_left));
  memset(ppu->ws_inset_right, 0, sizeof(ppu->ws_inset_right));
  ppu->ws_window_expansion = PpuWsWindowExpansion{};
}

inline uint16_t cap_extra(int extra) { return uint16_t(clampi(extra, 0, kPpuMaxExtra)); }

void set_band(Ppu* ppu, PpuWsBand* bands, int layer, int y0, int y1) {
  if (!ppu || !valid_layer(layer)) return;
  // Out-of-range lines are clamped, not refused: 300 is stored as 255. A reversed pair is stored
  // as given.
  bands[layer] = PpuWsBand{uint8_t(clampi(y0, 0, 255)), uint8_t(clampi(y1, 0, 255))};
}

void set_hud_range(uint8_t* first_out, uint8_t* count_out, int first, int count) {
  // An unusable start or count empties the range. Otherwise the count is cut at the 128 OAM
  // entries: first 120 with count 20 keeps 8.
  if (first < 0 || first >= 128 || count <= 0) {
    *first_out = *count_out = 0;
    return;
  }
  *first_out = uint8_t(first);
  *count_out = uint8_t(std::min(count, 128 - first));
}

void set_hints(PpuWsObjHints* h, const uint8_t* mask) {
  // Null switches the hints off and wipes the mask. Otherwise the caller must supply as many bytes
  // as h->mask holds.
  if (!mask) {
    *h = PpuWsObjHints{};
    return;
  }
  h->on = 1;
  memcpy(h->mask, mask, sizeof(h->mask));
}

inline bool rect_empty(const PpuOverlayRect& r) { return !(r.x0 < r.x1 && r.y0 < r.y1); }

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Column geometry
//-----------------------------------------------------------------------------

void PpuSetExtraSpace(Ppu* ppu, int extra) {
  if (!ppu) return;
  // The count is a 16-bit quantity; a negative one asks for none.
  uint16_t e = cap_extra(extra < 0 ? 0 : int(uint16_t(extra)));
  // Opens both sides at once to the full amount. Bands set earlier are dropped by the reset that
  // follows, so they must be set again after this call.
  ppu->extra_left = ppu->extra_right = ppu->extra_max = e;
  clear_bands(ppu);
}

void PpuSetExtraSpaceCentered(Ppu* ppu, int extra) {
  if (!ppu) return;
  ppu->extra_max = cap_extra(extra < 0 ? 0 : int(uint16_t(extra)));
  // Reserves the maximum but leaves both sides closed. PpuSetExtraSideSpace can then open them as
  // far as extra_max.
  ppu->extra_left = ppu->extra_right = 0;
  clear_bands(ppu);
}

void PpuSetExtraSideSpace(Ppu* ppu, int left, int right, int margin) {
  if (!ppu) return;
  // The sides are limited by extra_max, so that must be set first. Unlike the two setters above,
  // this one keeps the bands.
  ppu->extra_left = uint16_t(clampi(left, 0, ppu->extra_max));
  ppu->extra_right = uint16_t(clampi(right, 0, ppu->extra_max));
  ppu->ws_edge_margin = uint8_t(clampi(margin, 0, 16));
}

int PpuWsExtraOverride() {
  const int value = snes_switches().ws_extra;
  // Any negative switch value is reported as -1, so 0 remains a real override meaning no extra
  // columns.
  return value < 0 ? -1 : std::min(value, int(kPpuMaxExtra));
}

//-----------------------------------------------------------------------------
// [SECTION] HUD
//-----------------------------------------------------------------------------

void PpuSetWidescreenHudSplit(Ppu* ppu, int split, int band_start, int band_end) {
  if (!ppu) return;
  ppu->hud_split_left = uint8_t(clampi(band_start, 0, 255));
  ppu->hud_split_right = uint8_t(clampi(band_end, 0, 255));
  // Bit 7 belongs to PpuSetWidescreenHudAlwaysVisible and survives here; the split line has the
  // lower seven bits.
  uint8_t keep = ppu->hud_split & 0x80;
  // A band starting at 0, or one that is empty or reversed, turns the split off, although its
  // clamped edges have already been stored.
  if (band_start != 0 && band_start < band_end) {
    ppu->hud_split = uint8_t(keep | (split & 0x7F));
    ppu->hud_obj_lines = uint8_t(split & 0x7F);
  } else {
    ppu->hud_split = keep;
    ppu->hud_obj_lines = 0;
  }
}

void PpuSetWidescreenHudAlwaysVisible(Ppu* ppu, int on) {
  if (!ppu) return;
  // Only the lowest bit of `on` counts, and the split line in the other seven bits is kept.
  ppu->hud_split = uint8_t((ppu->hud_split & 0x7F) | (on & 1) << 7);
}

void PpuSetWsHudOamBand(Ppu* ppu, int line, int band_start, int band_end) {
  if (!ppu) return;
  ppu->hud_split_left = uint8_t(clampi(band_start, 0, 255));
  ppu->hud_split_right = uint8_t(clampi(band_end, 0, 255));
  // Shares its band edges and hud_obj_lines with PpuSetWidescreenHudSplit, so the later call wins.
  // hud_split is left alone, and the line may go up to 255 instead of 127.
  ppu->hud_obj_lines =
      band_start != 0 && band_start < band_end ? uint8_t(clampi(line, 0, 255)) : uint8_t(0);
}

void PpuSetWsHudOamShift(Ppu* ppu, int count) {
  if (!ppu) return;
  set_hud_range(&ppu->hud_oam_first, &ppu->hud_oam_count, 0, std::min(count, 128));
}

void PpuSetWsHudOamShiftRange(Ppu* ppu, int first, int count) {
  // Writes the same range as PpuSetWsHudOamShift and replaces it. PpuSetWsHudOamShiftRange2 keeps
  // a second, independent one.
  if (ppu) set_hud_range(&ppu->hud_oam_first, &ppu->hud_oam_count, first, count);
}

void PpuSetWsHudOamShiftRange2(Ppu* ppu, int first, int count) {
  if (ppu) set_hud_range(&ppu->hud_oam_first2, &ppu->hud_oam_count2, first, count);
}

//-----------------------------------------------------------------------------
// [SECTION] Layers and bands
//-----------------------------------------------------------------------------

void PpuSetWidescreenBg3Widen(Ppu* ppu, int line) {
  // Zero does not mean widening from the top: PpuLayerConfinedToCore then holds layer 2 to the
  // core on all lines.
  if (ppu) ppu->ws_bg3_widen_line = uint8_t(clampi(line, 0, 255));
}
void PpuSetWidescreenLayerMask(Ppu* ppu, int mask) {
  // An empty mask lifts the restriction, so masking out all four layers cannot be expressed this
  // way.
  if (ppu) ppu->ws_layer_mask = uint8_t(mask & 15);
}

void PpuSetMode2LayerCapture(Ppu* ppu, int layer) {
  // Stored as the layer plus one, so that 0 can mean no capture; layers other than 0 and 1 turn it
  // off.
  if (ppu) ppu->layer_capture = layer == 0 ? 1 : layer == 1 ? 2 : 0;
}
const uint8_t* PpuGetMode2LayerCapture(const Ppu* ppu) {
  // The pointer leads to the PPU's own rows, not a copy, and is null while capture is off.
  return ppu && ppu->layer_capture ? &ppu->capture_rows[0][0] : nullptr;
}
// The palette sits in row 224, behind rows 0-223, and is handed out whether or not capture is on.
const uint8_t* PpuGetMode2Bg1Palette(const Ppu* ppu) { return ppu ? &ppu->capture_rows[224][0] : nullptr; }

void PpuSetWidescreenLayerClamp(Ppu* ppu, int mask) {
  if (ppu) ppu->ws_clamp_mask = uint8_t(mask & 15);
}
void PpuSetWidescreenLayerMirror(Ppu* ppu, int mask) {
  if (ppu) ppu->ws_mirror_mask = uint8_t(mask & 15);
}
void PpuSetWidescreenLayerRepeat(Ppu* ppu, int mask) {
  if (ppu) ppu->ws_repeat_mask = uint8_t(mask & 15);
}
void PpuSetWidescreenLayerClampBand(Ppu* ppu, int layer, int y0, int y1) {
  // The null test has to come before the band array is reached through ppu, so set_band's own test
  // would be too late.
  if (ppu) set_band(ppu, ppu->ws_clamp_band, layer, y0, y1);
}
void PpuSetWidescreenLayerRepeatBand(Ppu* ppu, int layer, int y0, int y1) {
  if (ppu) set_band(ppu, ppu->ws_repeat_band, layer, y0, y1);
}
void PpuSetWidescreenLayerStretchBand(Ppu* ppu, int layer, int y0, int y1) {
  if (ppu) set_band(ppu, ppu->ws_stretch_band, layer, y0, y1);
}

int PpuSetWidescreenLayerAnchorBandSlot(Ppu* ppu, int slot, int layer, int y0, int y1, int x0, int x1) {
  // Returns 0 when stored and 1 when refused, the reverse of the overlay functions. A bad layer or
  // slot changes nothing.
  if (!ppu || !valid_layer(layer) || slot < 0 || slot > 1) return 1;
  PpuWsAnchorBand& b = ppu->ws_anchor_band[layer][slot];
  // The band is stored in bytes: values that do not fit are refused rather
  // than wrapped into another band.
  bool ok = x0 != 0 && x0 < x1 && y0 < y1 && byte_range(x0) && byte_range(x1) && byte_range(y0) &&
            byte_range(y1);
  // Refused values also clear the slot, so an older band does not stay in force. When both slots
  // cover a line, PpuApplyLayerAnchorBand takes slot 0.
  b = ok ? PpuWsAnchorBand{uint8_t(y0), uint8_t(y1), uint8_t(x0), uint8_t(x1)} : PpuWsAnchorBand{};
  return ok ? 0 : 1;
}
int PpuSetWidescreenLayerAnchorBand(Ppu* ppu, int layer, int y0, int y1, int x0, int x1) {
  return PpuSetWidescreenLayerAnchorBandSlot(ppu, 0, layer, y0, y1, x0, x1);
}

void PpuSetWidescreenLayerMarginGap(Ppu* ppu, int layer, int left, int right) {
  if (!ppu || !valid_layer(layer)) return;
  // PpuApplyMarginGap reads entry 0 for the left margin and entry 1 for the right.
  ppu->ws_margin_gap[layer][0] = uint8_t(clampi(left, 0, 255));
  ppu->ws_margin_gap[layer][1] = uint8_t(clampi(right, 0, 255));
}

void PpuSetWidescreenLayerViewportInset(Ppu* ppu, int layer, int left, int right) {
  if (!ppu || !valid_layer(layer)) return;
  ppu->ws_inset_left[layer] = uint8_t(clampi(left, 0, 255));
  ppu->ws_inset_right[layer] = uint8_t(clampi(right, 0, 255));
}

int PpuSetWidescreenLayerWorldMirrorBandSlot(Ppu* ppu, int slot, int layer, int y0, int y1, int x0,
                                             int x1) {
  if (!ppu || !valid_layer(layer) || slot < 0 || slot > 1) return 1;
  PpuWsWorldMirrorBand& b = ppu->ws_world_mirror_band[layer][slot];
  // The x bounds are world positions of up to 16 bits, so they may pass 255.
  // PpuMergeWorldMirroredBackground subtracts the scroll from them.
  bool ok = y0 < y1 && x0 < x1 && byte_range(y0) && byte_range(y1) && x0 >= 0 && x1 <= 0xFFFF;
  b = ok ? PpuWsWorldMirrorBand{uint8_t(y0), uint8_t(y1), uint16_t(x0), uint16_t(x1)} : PpuWsWorldMirrorBand{};
  return ok ? 0 : 1;
}
int PpuSetWidescreenLayerWorldMirrorBand(Ppu* ppu, int layer, int y0, int y1, int x0, int x1) {
  return PpuSetWidescreenLayerWorldMirrorBandSlot(ppu, 0, layer, y0, y1, x0, x1);
}

int PpuSetWidescreenLayerElasticBandSlot(Ppu* ppu, int slot, int layer, int y0, int y1,
                                         const PpuWsSegment* segments, int count) {
  if (!ppu || !valid_layer(layer) || slot < 0 || slot > 5) return 1;
  PpuWsElasticBand& band = ppu->ws_elastic_band[layer][slot];
  bool ok = segments && count >= 1 && count <= 8 && y0 < y1 && byte_range(y0) && byte_range(y1);
  for (int k = 0; ok && k < count; k++) {
    const PpuWsSegment& s = segments[k];
    // Sources must lie within the 256 core columns. Destinations must run left to right without
    // overlap, though gaps between them are allowed and they may reach into the extra columns.
    ok = s.src_x0 < s.src_x1 && s.src_x0 >= 0 && s.src_x1 <= 256 && s.dst_x0 < s.dst_x1 &&
         (k == 0 || s.dst_x0 >= segments[k - 1].dst_x1);
  }
  // The slot is emptied before the verdict is acted on, so a refused call removes the earlier
  // band.
  band = PpuWsElasticBand{};
  if (!ok) return 1;
  band.y0 = uint8_t(y0);
  band.y1 = uint8_t(y1);
  band.count = uint8_t(count);
  memcpy(band.seg, segments, sizeof(PpuWsSegment) * size_t(count));
  return 0;
}
int PpuSetWidescreenLayerElasticBand(Ppu* ppu, int layer, int y0, int y1, const PpuWsSegment* segments,
                                     int count) {
  return PpuSetWidescreenLayerElasticBandSlot(ppu, 0, layer, y0, y1, segments, count);
}

// Builds an elastic band in which a..b and c..d stretch to fill the sides while the parts outside
// them slide outward unscaled. Returns 1 on success, unlike the elastic setters it calls.
int PpuSetWidescreenLayerElasticSplitBandSlot(Ppu* ppu, int slot, int layer, int y0, int y1, int a,
                                              int b, int c, int d) {
  if (!ppu) return 0;
  // The current side columns are baked into the segments. After they change, the band has to be
  // built again to match.
  const int el = ppu->extra_left, er = ppu->extra_right;
  PpuWsSegment seg[8];
  int n = 0;
  auto add = [&](int s0, int s1, int d0, int d1) {
    seg[n++] = PpuWsSegment{int16_t(s0), int16_t(s1), int16_t(d0), int16_t(d1)};
  };
  const bool ordered = 0 <= a && b <= c && d <= 256;
  if (ordered && a < b && c < d) {
    // With 48 columns on both sides and a, b, c, d = 64, 100, 156, 192: 0..64 goes to -48..16,
    // 64..100 to 16..100, 100..156 stays, 156..192 goes to 156..240 and 192..256 to 240..304.
    // Empty pieces are left out because the setter refuses them.
    if (a > 0) add(0, a, -el, a - el);
    add(a, b, a - el, b);
    if (b < c) add(b, c, b, c);
    add(c, d, c, d + er);
    if (d < 256) add(d, 256, d + er, 256 + er);
  } else if (!(a < b) && !(c < d)) {
    // With neither side to stretch, the core maps onto itself and this band puts nothing in the
    // extra columns.
    add(0, 256, 0, 256);
  } else {
    // One stretch without the other, or bounds out of order, has no mapping. Passing null segments
    // clears the slot.
    PpuSetWidescreenLayerElasticBandSlot(ppu, slot, layer, y0, y1, nullptr, 0);
    return 0;
  }
  PpuSetWidescreenLayerElasticBandSlot(ppu, slot, layer, y0, y1, seg, n);
  // The setter's refusal shows as a count other than n. Layer and slot are tested first so that
  // the lookup stays within the array.
  return valid_layer(layer) && slot >= 0 && slot <= 5 && ppu->ws_elastic_band[layer][slot].count == n;
}

void PpuSetWidescreenWindowExpansion(Ppu* ppu, int layers, int windows) {
  // Six layer bits, since the window calculation also handles layers 4 and 5, and one bit for each
  // of the two windows.
  if (ppu) ppu->ws_window_expansion = PpuWsWindowExpansion{uint8_t(layers & 0x3F), uint8_t(windows & 3)};
}

void PpuWsSetOamLeftHints(Ppu* ppu, const uint8_t* hints) {
  if (ppu) set_hints(&ppu->ws_left_hints, hints);
}
void PpuWsSetOamRightHints(Ppu* ppu, const uint8_t* hints) {
  if (ppu) set_hints(&ppu->ws_right_hints, hints);
}

//-----------------------------------------------------------------------------
// [SECTION] Overlays
//-----------------------------------------------------------------------------

int PpuBindOverlaySurface(Ppu* ppu, int slot, uint32_t* pixels, uint32_t pitch) {
  if (!ppu || slot < 0 || slot > 4) return 0;
  if (!pixels) {
    // Unbinding also drops the capture rectangle, so a later bind needs PpuSetOverlayCapture
    // again. Binding a new surface over an old one keeps the rectangle.
    ppu->overlay_surface[slot] = nullptr;
    ppu->overlay_pitch[slot] = 0;
    ppu->overlay_rect[slot] = PpuOverlayRect{};
    return 1;
  }
  // The pitch is in bytes: 1024 is 256 pixels, and the largest multiple of 4 let through is 3200,
  // or 800 pixels. No height is passed, so the caller must provide rows down to the bottom of the
  // rectangle it captures.
  if (pitch < 1024 || pitch > 3203 || pitch % 4) return 0;
  ppu->overlay_surface[slot] = pixels;
  ppu->overlay_pitch[slot] = pitch;
  return 1;
}

int PpuSetOverlayCapture(Ppu* ppu, int slot, int x, int y, int width, int height, int exclusive) {
  if (!ppu || slot < 0 || slot > 4 || width <= 0 || height <= 0) return 0;
  // The sums are made in 64 bits so a huge width cannot overflow, then cut: x 500 with width 100
  // ends at 528.
  int64_t x1 = std::min<int64_t>(int64_t(x) + width, 528), y1 = std::min<int64_t>(int64_t(y) + height, 240);
  int64_t x0 = std::max(x, -kPpuMaxExtra), y0 = std::max(y, 0);
  if (x0 >= x1 || y0 >= y1) return 0;
  PpuOverlayRect r{};
  r.x0 = int16_t(x0);
  r.x1 = int16_t(x1);
  r.y0 = int16_t(y0);
  r.y1 = int16_t(y1);
  r.flags = uint8_t(exclusive & 1);
  r.oam_first = 0;
  // Slot 4 takes its pixels from the objects and starts with all 128. Setting the capture resets
  // any narrower range, so PpuSetOverlayOamRange must come after it.
  r.oam_count = slot == 4 ? 128 : 0;
  ppu->overlay_rect[slot] = r;
  return 1;
}

int PpuSetOverlayOamRange(Ppu* ppu, int first, int count) {
  if (!ppu || first < 0 || first >= 128 || count <= 0) return 0;
  PpuOverlayRect& r = ppu->overlay_rect[4];
  // A range running past entry 128 is refused here, not shortened, and slot 4 must already have a
  // rectangle.
  if (first + count > 128 || rect_empty(r)) return 0;
  r.oam_first = uint8_t(first);
  r.oam_count = uint8_t(count);
  return 1;
}

void PpuClearOverlayCaptures(Ppu* ppu) {
  // Surfaces and pitches stay bound, so a new rectangle is enough to resume.
  if (ppu) memset(ppu->overlay_rect, 0, sizeof(ppu->overlay_rect));
}

void PpuClearOverlayBindings(Ppu* ppu) {
  if (!ppu) return;
  // Forgets the surfaces without freeing them; the pixels remain the caller's.
  memset(ppu->overlay_surface, 0, sizeof(ppu->overlay_surface));
  memset(ppu->overlay_pitch, 0, sizeof(ppu->overlay_pitch));
  memset(ppu->overlay_rect, 0, sizeof(ppu->overlay_rect));
}

//-----------------------------------------------------------------------------
// [SECTION] HD mode 7 and the line enhancer
//-----------------------------------------------------------------------------

int PpuBindMode7HdSurface(Ppu* ppu, uint32_t* pixels, size_t bytes, uint32_t pitch, uint32_t width,
                          uint32_t height, uint32_t scale) {
  if (!ppu) return 0;
  if (!pixels) {
    ppu->m7hd_surface = nullptr;
    ppu->m7hd_pitch = ppu->m7hd_width = ppu->m7hd_height = ppu->m7hd_scale = 0;
    return 1;
  }
  // A refused binding leaves the previous one in place, here and in the checks below.
  if (width % 2 || width < 256 || width > 800 || height < 1 || height > 240 || scale < 1 || scale > 4)
    return 0;
  if (reinterpret_cast<uintptr_t>(pixels) % 4 || pitch % 4) return 0;
  // A row must hold the scaled width at four bytes a pixel: width 256 at scale 2 needs 2048 bytes.
  if (uint64_t(pitch) < uint64_t(width) * scale * 4) return 0;
  // pitch * height * scale fits in 64 bits for any 32-bit pitch and the
  // limits above; it must also fit the size type.
  uint64_t need = uint64_t(pitch) * scale * height;
  // Rows are scaled as well: pitch 2048, scale 2 and height 224 need 917504 bytes.
  if (need > SIZE_MAX || bytes < need) return 0;
  ppu->m7hd_surface = pixels;
  ppu->m7hd_pitch = pitch;
  ppu->m7hd_width = width;
  ppu->m7hd_height = height;
  ppu->m7hd_scale = scale;
  return 1;
}

void PpuSetWidescreenLineEnhancer(Ppu* ppu, PpuLineEnhancer callback, void* user) {
  if (!ppu) return;
  ppu->line_enhancer = callback;
  // Clearing the callback drops its user pointer too, so no stale one is kept.
  ppu->line_enhancer_user = callback ? user : nullptr;
}
