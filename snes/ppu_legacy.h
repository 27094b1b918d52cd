// The legacy per-pixel renderer: the reference path of the picture.
//
// It walks a line column by column: for every column it looks for the
// front-most visible pixel of the main screen (and, when colour math needs
// it, of the sub screen) by walking the BG mode's fixed front-to-back list
// of (layer, priority) pairs, then applies the colour window, colour math
// and brightness. It draws every BG mode 0-7 with offset-per-tile, hires,
// interlace, mosaic, direct colour and mode 7 with its extended background,
// and the widescreen extra columns with anchor bands. Sprites come from the
// sprite line that `ppu_runLine` (snes/ppu_render.h) has filled.
#pragma once
#include <cstdint>

#include "snes/ppu.h"

// Writes output row line - 1, columns -extra_left to 255 + extra_right at
// buffer column (column + extra_max).
void ppu_draw_whole_line_legacy(Ppu* ppu, int line);

// The front-most pixel of column x on `line` for screen 0 (main: TM, TMW) or
// 1 (sub: TS, TSW): its layer code (0-3 BG1-BG4, 4 sprite, 5 backdrop, 6
// sprite without colour math) and 5-bit components. In mode 7 it reads the
// line start that `ppu_draw_whole_line_legacy` computed for the line.
int ppu_resolve_pixel(Ppu* ppu, int x, int line, int screen, int* r, int* g, int* b);

// The hi-res output's left half-pixels of the line being drawn (256
// output pixels, the sub screen's), for the renderer to fill on a line with
// both half-pixels; null while no hi-res output is bound. `ppu_runLine`
// takes them after the line (snes/ppu_render.cpp).
uint32_t* ppu_hires_half_row(Ppu* ppu);

// Whether column x lies inside the window of `layer` (0-3 BG, 4 sprites,
// 5 colour window); no window enabled → outside.
bool ppu_window_contains(const Ppu* ppu, int layer, int x);

// The BG3 tilemap entry that offset-per-tile uses for tile column `column`
// and row `row` (0 horizontal, 1 vertical).
uint16_t ppu_read_offset(const Ppu* ppu, int column, int row);
