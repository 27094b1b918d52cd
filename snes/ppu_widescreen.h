// Widescreen, overlay and HD mode-7 configuration of the PPU.
//
// All widening revolves around the extra columns: the host reserves up to
// 272 columns on each side of the 256-column view (`PpuSetExtraSpace`, once
// per frame) and every renderer draws screen columns [-extra_left,
// 256 + extra_right) into rows that are 256 + 2 * extra_max pixels wide.
// The other calls here steer how each layer fills those columns (edge fill,
// stretching, anchor, world-mirror and elastic bands, margin gaps), how HUD
// sprites and the BG3 HUD move to the widened edges, which layers are
// captured into overlay surfaces, and bind an HD mode-7 surface and a
// per-line enhancer. They only validate and store their arguments in the
// `Ppu` record; the renderers (snes/ppu_render.h, snes/ppu_legacy.h) read
// them. With everything at zero, nothing of it has any effect.
//
//   PpuSetExtraSpace(ppu, 64);                     // clears last frame's bands
//   PpuSetWidescreenLayerMirror(ppu, 1 << 2);      // BG3 edges mirror the view
//   PpuSetWidescreenLayerStretchBand(ppu, 0, 0, 40);  // BG1 lines 0-39 stretched
//
// Per-layer bands, masks, insets and the window expansion last one frame:
// `PpuSetExtraSpace` and `PpuSetExtraSpaceCentered` clear them. Layers are
// 0-3 for BG1-BG4; calls naming another layer or slot change nothing.
#pragma once
#include <cstdint>

#include "snes/ppu.h"

// ---------------------------------------------------------------- column geometry
// extra_left = extra_right = extra_max = min(extra, 272); clears the bands.
void PpuSetExtraSpace(Ppu* ppu, int extra);
// extra_max = min(extra, 272), nothing drawn on the sides yet; clears the bands.
void PpuSetExtraSpaceCentered(Ppu* ppu, int extra);
// Columns drawn on each side, each clamped to 0..extra_max; margin 0-16.
void PpuSetExtraSideSpace(Ppu* ppu, int left, int right, int margin);
// The machine switches' `ws_extra` capped at 272; -1 when none is set.
int PpuWsExtraOverride();

// ---------------------------------------------------------------- HUD
// HUD split line (below it the BG3 HUD and HUD sprites move to the edges)
// and the core band [band_start, band_end) that keeps its place; an empty
// band turns the split off.
void PpuSetWidescreenHudSplit(Ppu* ppu, int split, int band_start, int band_end);
void PpuSetWidescreenHudAlwaysVisible(Ppu* ppu, int on);
// HUD sprites are those with Y below `line` (or Y >= $E0) in a shift range.
void PpuSetWsHudOamBand(Ppu* ppu, int line, int band_start, int band_end);
// First shift range = sprites 0 .. min(count, 128) - 1.
void PpuSetWsHudOamShift(Ppu* ppu, int count);
// first >= 128 or count 0 clears the range; count is cut to 128 - first.
void PpuSetWsHudOamShiftRange(Ppu* ppu, int first, int count);
void PpuSetWsHudOamShiftRange2(Ppu* ppu, int first, int count);

// ---------------------------------------------------------------- layers
// BG3 may widen only from `line` down (0 = never).
void PpuSetWidescreenBg3Widen(Ppu* ppu, int line);
// Layers allowed into the extra columns (bit per BG; 0 = all).
void PpuSetWidescreenLayerMask(Ppu* ppu, int mask);
// Mode-1 layer capture: 0 BG1, 1 BG2, anything else off.
void PpuSetMode2LayerCapture(Ppu* ppu, int layer);
// Rows 0-223 of 256 bytes: the captured layer's colours; null when off.
const uint8_t* PpuGetMode2LayerCapture(const Ppu* ppu);
// Rows 0-223 of 256 bytes: BG1's palette numbers.
const uint8_t* PpuGetMode2Bg1Palette(const Ppu* ppu);

// Bit per BG: held to the core / edges mirrored / edges repeated.
void PpuSetWidescreenLayerClamp(Ppu* ppu, int mask);
void PpuSetWidescreenLayerMirror(Ppu* ppu, int mask);
void PpuSetWidescreenLayerRepeat(Ppu* ppu, int mask);
// Line bands [y0, y1) of one layer.
void PpuSetWidescreenLayerClampBand(Ppu* ppu, int layer, int y0, int y1);
void PpuSetWidescreenLayerRepeatBand(Ppu* ppu, int layer, int y0, int y1);
void PpuSetWidescreenLayerStretchBand(Ppu* ppu, int layer, int y0, int y1);
// Anchor band: core columns [x0, x1) keep their place on lines [y0, y1),
// the parts left and right of it move out by the extra columns. Accepted
// when x0 != 0, x0 < x1 <= 255 and y0 < y1 <= 255, else the slot is
// cleared. Result 1 = rejected.
int PpuSetWidescreenLayerAnchorBand(Ppu* ppu, int layer, int y0, int y1, int x0, int x1);
int PpuSetWidescreenLayerAnchorBandSlot(Ppu* ppu, int slot, int layer, int y0, int y1, int x0, int x1);
void PpuSetWidescreenLayerMarginGap(Ppu* ppu, int layer, int left, int right);
void PpuSetWidescreenLayerViewportInset(Ppu* ppu, int layer, int left, int right);
// World mirror: lines [y0, y1), world columns [x0, x1). Accepted when
// y0 < y1 and x0 < x1, else the slot is cleared. Result 1 = rejected.
int PpuSetWidescreenLayerWorldMirrorBand(Ppu* ppu, int layer, int y0, int y1, int x0, int x1);
int PpuSetWidescreenLayerWorldMirrorBandSlot(Ppu* ppu, int slot, int layer, int y0, int y1, int x0,
                                             int x1);
// Elastic band: 1-8 segments, each spreading source columns [src_x0,
// src_x1) (within 0-256) over screen columns [dst_x0, dst_x1), in screen
// order without overlap. A refused band clears the slot. Result 1 = rejected.
int PpuSetWidescreenLayerElasticBand(Ppu* ppu, int layer, int y0, int y1, const PpuWsSegment* segments,
                                     int count);
int PpuSetWidescreenLayerElasticBandSlot(Ppu* ppu, int slot, int layer, int y0, int y1,
                                         const PpuWsSegment* segments, int count);
// Elastic split for 0 <= a < b <= c < d <= 256 (core columns): [0, a) and
// [d, 256) move out by the extra columns, [a, b) and [c, d) stretch to
// meet them, [b, c) stays. With neither a < b nor c < d the slot holds the
// identity segment; any other combination clears it. Result 1 when the
// slot holds the built segments.
int PpuSetWidescreenLayerElasticSplitBandSlot(Ppu* ppu, int slot, int layer, int y0, int y1, int a,
                                              int b, int c, int d);
// Windows (bit 0 window 1, bit 1 window 2) whose screen-edge edges reach
// through the extra columns for the given layers (bits 0-5).
void PpuSetWidescreenWindowExpansion(Ppu* ppu, int layers, int windows);
// 16-byte sprite masks (bit n = sprite n) of the sprites allowed into the
// left / right extra columns; null turns the hints off.
void PpuWsSetOamLeftHints(Ppu* ppu, const uint8_t* hints);
void PpuWsSetOamRightHints(Ppu* ppu, const uint8_t* hints);

// ---------------------------------------------------------------- overlays
// Slots 0-3 BG1-BG4, 4 sprites. A bound surface receives 0xAARRGGBB pixels
// of its layer on the rows its capture rectangle covers: it must hold 224
// rows of `pitch` bytes (the call takes no height; row n is scanline n + 1),
// and screen column x of a row is pixel x + (pitch / 4 - 256) / 2. The
// layered renderer clears a bound surface's row on every line it draws;
// pixels outside the rectangle or with colour 0 stay 0, others are
// 0xFF000000 | the colour at the screen's brightness.
// Null pixels unbind the slot and clear its rectangle (-> 1); otherwise the
// pitch must be 1024-3203 bytes and a multiple of 4 (-> 1), else 0.
int PpuBindOverlaySurface(Ppu* ppu, int slot, uint32_t* pixels, uint32_t pitch);
// Capture rectangle in screen columns and rows, clipped to [-272, 528) x
// [0, 240); exclusive: the layer shows only on the overlay there. 0 when
// the slot or the size is invalid or nothing is left after clipping.
int PpuSetOverlayCapture(Ppu* ppu, int slot, int x, int y, int width, int height, int exclusive);
// The sprites the sprite overlay captures; needs a sprite capture rectangle.
int PpuSetOverlayOamRange(Ppu* ppu, int first, int count);
void PpuClearOverlayCaptures(Ppu* ppu);
void PpuClearOverlayBindings(Ppu* ppu);

// ---------------------------------------------------------------- HD mode 7
// Binds a surface of `height` * `scale` rows of `width` * `scale` pixels
// (pitch bytes per row, `bytes` in all). Null pixels unbind (-> 1). Refused
// (0, nothing changed) unless width is even and 256-800, height 1-240, scale
// 1-4, pixels and pitch are multiples of 4, pitch >= width * scale * 4 and
// bytes >= pitch * scale * height.
int PpuBindMode7HdSurface(Ppu* ppu, uint32_t* pixels, size_t bytes, uint32_t pitch, uint32_t width,
                          uint32_t height, uint32_t scale);
// Called after each screen of a line that has extra columns.
void PpuSetWidescreenLineEnhancer(Ppu* ppu, PpuLineEnhancer callback, void* user);
