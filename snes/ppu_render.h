// The layered scanline renderer: one PPU line at a time into 32-bit pixels.
//
// Everything revolves around the line entry. A line buffer holds 800 16-bit
// entries, screen column x at entry x + 272 (`kPpuLineOrigin`), so up to 272
// widescreen columns fit on each side of the 256-column view. An entry is
// depth << 8 | CGRAM index: the high nibble of the high byte is the depth,
// the low nibble the layer code that picks the colour-math bit (0-3 BG1-BG4,
// 4 sprite that takes colour math, 5 backdrop, 6 sprite that never does),
// and the larger entry is in front. Every layer of every BG mode has its own
// depths, chosen so that comparing whole entries yields the hardware's
// front-to-back order; composing a screen is therefore "keep the larger".
//
// Per line, `ppu_runLine` evaluates and fetches the sprites into `obj_line`,
// then either
// - the layered path draws the main screen (and, when colour math needs it,
//   the sub screen) into `screen_line` with the background drawers and the
//   sprite merge, and turns the result into pixels span by span (colour
//   window, clip to black, colour math, brightness are table look-ups), or
// - hands the line to the legacy per-pixel renderer (snes/ppu_legacy.h), the
//   reference path, which also draws what the layered path cannot: BG modes
//   4-6, EXTBG, direct colour, and mosaic in modes 2 and 3.
//
// Windows are worked span by span: `WindowSpans` cuts a layer's drawn range
// into at most seven column spans, each inside or outside the layer's window,
// and every drawer visits the spans that are outside.
//
//   PpuBeginDrawing(ppu, pixels, 1024, kPpuRenderLayered);
//   for (int line = 0; line <= 224; line++) ppu_runLine(ppu, line);
//   // rows 0-223 of `pixels` now hold the picture (line 0 draws nothing)
#pragma once
#include <cstdint>

#include "snes/ppu.h"
#include "snes/ws_shadow.h"

// ---------------------------------------------------------------- spans
// Column spans of one layer on one line: span k covers [edges[k], edges[k+1]).
struct WindowSpans {
  int16_t edges[8];
  uint8_t count;   // 1-7
  uint8_t inside;  // bit k: span k lies inside the layer's window
};

// ---------------------------------------------------------------- the line
// Draws scanline `line` (1-224 into output row line - 1; line 0 does only the
// frame-start work).
void ppu_runLine(Ppu* ppu, int line);

// Whether the layered path can draw the current register state itself;
// when not, `ppu_runLine` hands the line to the legacy renderer.
bool PpuLayeredCanDrawLine(const Ppu* ppu);

// ---------------------------------------------------------------- windows and bands
// Layers: 0-3 BG1-BG4, 4 sprites, 5 colour window.
// Whether a background layer is held to the 256 core columns on `line`.
bool PpuLayerConfinedToCore(const Ppu* ppu, int layer, int line);
// The window spans of `layer` over [-left, 256 + right) (core only when the
// layer is confined).
void PpuWindows_CalcWithExtra(WindowSpans* spans, const Ppu* ppu, int layer, int line, int left,
                              int right);
// One span over the layer's drawn range, no window.
void PpuWindows_Clear(WindowSpans* spans, const Ppu* ppu, int layer, int line);
// Splits the span that strictly contains x; the new span inherits offset and
// inside bit.
void PpuWindowsSplit(WindowSpans* spans, uint16_t* offsets, int x);
void PpuApplyMarginGap(const Ppu* ppu, int layer, WindowSpans* spans, uint16_t* offsets);
// 1 when an anchor band rewrote the spans.
int PpuApplyLayerAnchorBand(const Ppu* ppu, int layer, int line, WindowSpans* spans,
                            uint16_t* offsets);
// Merge a layer line `src` into `dst` keeping the larger entry per column.
void PpuMergePaddedBackground(const Ppu* ppu, uint16_t* dst, const uint16_t* src, int wrap,
                              int use_max);
void PpuMergeWorldMirroredBackground(const Ppu* ppu, uint16_t* dst, const uint16_t* src, int x0,
                                     int x1, int scroll);
void PpuMergeElasticBackground(const Ppu* ppu, uint16_t* dst, const uint16_t* src,
                               const PpuWsSegment* segments, int count);
// Copies overlay `overlay`'s capture line (0-3 BG, 4 sprites) into its
// bound surface, row line - 1.
void PpuWriteOverlayRenderLine(Ppu* ppu, int overlay, int line);

// ---------------------------------------------------------------- backgrounds
// All background layers of `line` into screen_line[sub], sprites merged in.
void PpuDrawBackgrounds(Ppu* ppu, int line, int sub);
void PpuDrawBackground_4bpp(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, uint16_t z_high,
                            uint16_t z_low);
void PpuDrawBackground_2bpp(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, uint16_t z_high,
                            uint16_t z_low);
void PpuDrawBackground_4bpp_mosaic(Ppu* ppu, uint16_t* dst, int line, int sub, int layer,
                                   uint16_t z_high, uint16_t z_low);
void PpuDrawBackground_2bpp_mosaic(Ppu* ppu, uint16_t* dst, int line, int sub, int layer,
                                   uint16_t z_high, uint16_t z_low);
// 16x16 tiles, 2 or 4 bits per pixel.
void PpuDrawBackgroundBig(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, int bits_per_pixel,
                          uint16_t z_high, uint16_t z_low, int mosaic);
// Mode 2 (offset-per-tile); always into screen_line[sub].
void PpuDrawBackground_4bpp_opt(Ppu* ppu, int line, int sub, int layer, uint16_t z_high,
                                uint16_t z_low);
// Widescreen policy: direct drawing or a merge of the centre into the edges.
void PpuDrawBackground_4bpp_policy(Ppu* ppu, uint16_t* dst, int line, int sub, int layer,
                                   uint16_t z_high, uint16_t z_low, int mosaic);
void PpuDrawBackground_2bpp_policy(Ppu* ppu, uint16_t* dst, int line, int sub, int layer,
                                   uint16_t z_high, uint16_t z_low, int mosaic);
// Fills the layer-capture rows (draws nothing).
void PpuCaptureBackground_4bpp(Ppu* ppu, int line, int sub, int layer);

// ---------------------------------------------------------------- sprites and mode 7
// Merges obj_line into screen_line[sub]: `copy` replaces, else larger wins.
void PpuDrawSprites(Ppu* ppu, int line, int sub, int copy);
// The mode-7 BG1 line into `dst` (screen line or overlay scratch line).
void PpuDrawMode7Line(Ppu* ppu, uint16_t* dst, int line, int sub);
// Renders (or copies) one line into the bound HD mode-7 surface.
void PpuDrawMode7HdLine(Ppu* ppu, int line);

// ---------------------------------------------------------------- widescreen shadow tilemap
// The background drawers consult WsShadowLayerActive, WsShadowTile,
// WsShadowWorldX, WsShadowPresentWorldY and WsShadowScrollY
// (snes/ws_shadow.h) for columns outside the view; inactive unless a game's
// glue arms a layer.
