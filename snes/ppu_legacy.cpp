// The legacy per-pixel renderer.
//
// Index of this file:
// [SECTION] Mode tables
// [SECTION] Windows and the offset-per-tile read
// [SECTION] Background pixels
// [SECTION] Mode-7 pixels
// [SECTION] Resolving a pixel
// [SECTION] The line

#include "snes/ppu_legacy.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Mode tables
//-----------------------------------------------------------------------------

// Indexes 0-7 are BG modes 0-7, 8 is mode 1 with the BG3 priority bit, 9 is
// mode 7 with the extended background.
constexpr int kLayerCount[10] = {12, 10, 8, 8, 8, 8, 6, 5, 10, 7};

// Front to back: layer (0-3 BG1-BG4, 4 sprites) and priority.
struct LayerPrio {
  // For a background, `prio` is the tilemap entry's priority bit, or pixel bit 7 in the extended
  // background; for sprites it runs from 0 to 3.
  uint8_t layer, prio;
};
// Rows with fewer than 12 pairs are zero-filled, and {0, 0} is itself a valid pair (BG1, priority
// 0), so a walk has to stop at `kLayerCount`.
constexpr LayerPrio kOrder[10][12] = {
    {{4, 3}, {0, 1}, {1, 1}, {4, 2}, {0, 0}, {1, 0}, {4, 1}, {2, 1}, {3, 1}, {4, 0}, {2, 0}, {3, 0}},
    {{4, 3}, {0, 1}, {1, 1}, {4, 2}, {0, 0}, {1, 0}, {4, 1}, {2, 1}, {4, 0}, {2, 0}},
    {{4, 3}, {0, 1}, {4, 2}, {1, 1}, {4, 1}, {0, 0}, {4, 0}, {1, 0}},
    {{4, 3}, {0, 1}, {4, 2}, {1, 1}, {4, 1}, {0, 0}, {4, 0}, {1, 0}},
    {{4, 3}, {0, 1}, {4, 2}, {1, 1}, {4, 1}, {0, 0}, {4, 0}, {1, 0}},
    {{4, 3}, {0, 1}, {4, 2}, {1, 1}, {4, 1}, {0, 0}, {4, 0}, {1, 0}},
    {{4, 3}, {0, 1}, {4, 2}, {4, 1}, {0, 0}, {4, 0}},
    {{4, 3}, {4, 2}, {4, 1}, {0, 0}, {4, 0}},
    {{2, 1}, {4, 3}, {0, 1}, {1, 1}, {4, 2}, {0, 0}, {1, 0}, {4, 1}, {4, 0}, {2, 0}},
    {{4, 3}, {4, 2}, {1, 1}, {4, 1}, {0, 0}, {4, 0}, {1, 0}},
};

// Bits per pixel of BG1-BG4 (5: the mode has no such layer; 7: the 7-bit
// extended background).
constexpr uint8_t kDepth[10][4] = {{2, 2, 2, 2}, {4, 4, 2, 5}, {4, 4, 5, 5}, {8, 4, 5, 5}, {8, 2, 5, 5},
                                   {4, 2, 5, 5}, {4, 5, 5, 5}, {8, 5, 5, 5}, {4, 4, 2, 5}, {8, 7, 5, 5}};

// Bit 3 of BGMODE counts only in mode 1: $09 gives row 8, while $0A is still row 2.
inline int table_index(const Ppu* ppu) {
  int mode = ppu->bgmode & 7;
  if ((ppu->bgmode & 0x0F) == 9) return 8;
  if (mode == 7 && (ppu->setini & 0x40)) return 9;
  return mode;
}

// C++ `%` rounds toward zero, which would misplace mosaic blocks in the negative widescreen
// columns. With k = 4, column -3 gives 1, so its block starts at -4.
inline int floor_mod(int v, int k) {
  int m = v % k;
  return m < 0 ? m + k : m;
}

// Moves bit 12 up to the sign bit and back: $1FFF becomes $FFF8, or -8, and then -1.
inline int sext13(uint16_t v) { return int(int16_t(uint16_t(v << 3))) >> 3; }
// The difference of two 13-bit signed values fits 14 bits, so bit 13 is its sign. The magnitude
// wraps at 1024: 1024 gives 0 and -1025 gives -1.
inline int fold10(int d) { return (d & 0x2000) ? ((d & 0x3FF) - 1024) : (d & 0x3FF); }

inline const uint16_t* tile_vram(const Ppu* ppu) { return ppu->vram_override ? ppu->vram_override : ppu->vram; }

// Tilemap entry of layer L at layer pixel (hpos, vpos) with tiles tw x th.
uint16_t map_entry(const Ppu* ppu, int layer, int hpos, int vpos, int tw, int th) {
  uint8_t sc = ppu->bgsc[layer];
  // The divisions need positions that are not negative, since -1 / 8 is 0 and would repeat the
  // first tile; `bg_pixel` masks its positions beforehand.
  int col = (hpos / tw) & 63, row = (vpos / th) & 63;
  uint32_t a = uint32_t(sc & 0xFC) << 8;
  a += (row & 31) * 32 + (col & 31);
  if ((col & 32) && (sc & 1)) a += 0x400;
  // The lower screens follow all the upper ones, so they start 0x800 words on when the map is two
  // screens wide and 0x400 when it is one. With `sc` = 3, column 33 and row 34 give 65 + 0x400 +
  // 0x800 = 0xC41.
  if ((row & 32) && (sc & 2)) a += (sc & 1) ? 0x800 : 0x400;
  return tile_vram(ppu)[a & 0x7FFF];
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Windows and the offset-per-tile read
//-----------------------------------------------------------------------------

bool ppu_window_contains(const Ppu* ppu, int layer, int x) {
  // One nibble per layer, with the colour window in the top one. Bits 1 and 3 enable windows 1 and
  // 2; bits 0 and 2 invert them.
  uint32_t sel = uint32_t(ppu->w12sel) | uint32_t(ppu->w34sel) << 8 | uint32_t(ppu->wobjsel) << 16;
  unsigned nib = (sel >> (4 * layer)) & 15;
  bool en1 = nib & 2, en2 = nib & 8;
  if (!en1 && !en2) return false;
  // Both edges are inclusive. A left edge beyond the right one makes an empty window, which
  // inversion turns into the whole line.
  bool in1 = (x >= ppu->wh[0] && x <= ppu->wh[1]) != bool(nib & 1);
  bool in2 = (x >= ppu->wh[2] && x <= ppu->wh[3]) != bool(nib & 4);
  if (!(en1 && en2)) return en1 ? in1 : in2;
  unsigned op = layer < 4 ? (ppu->wbglog >> (2 * layer)) & 3 : (ppu->wobjlog >> (2 * (layer - 4))) & 3;
  switch (op) {
    case 0: return in1 || in2;
    case 1: return in1 && in2;
    case 2: return in1 != in2;
    default: return in1 == in2;
  }
}

// Columns and rows step by 8 pixels whatever BG3's tile size, so with 16-pixel tiles neighbouring
// columns can share an entry.
uint16_t ppu_read_offset(const Ppu* ppu, int column, int row) {
  int t = (ppu->bgmode & 0x40) ? 16 : 8;
  return map_entry(ppu, 2, ppu->bg_hofs[2] + 8 * column, ppu->bg_vofs[2] + 8 * row, t, t);
}

//-----------------------------------------------------------------------------
// [SECTION] Background pixels
//-----------------------------------------------------------------------------

namespace {

// One layer's pixel at a column: found or not, its priority and colour.
struct Pix {
  bool opaque;
  uint8_t prio;
  uint16_t colour;  // BGR555
};

// Works out which layer position the column shows, then reads the map entry, the tile's bit planes
// and the colour. The priority comes from the map entry, so one result serves both of the layer's
// places in `kOrder`.
Pix bg_pixel(const Ppu* ppu, int idx, int layer, int x, int y, int screen) {
  Pix none{false, 0, 0};
  int depth = kDepth[idx][layer];
  int mode = ppu->bgmode & 7;
  int el = ppu->extra_left, er = ppu->extra_right;

  // Widescreen anchor bands.
  int hx = x;
  uint8_t win = screen ? ppu->tsw : ppu->tmw;
  // Bands move a layer only while its window masking is off on this screen.
  if ((el || er) && !(win >> layer & 1)) {
    for (const PpuWsAnchorBand& b : ppu->ws_anchor_band[layer]) {
      if (!(b.y0 < b.y1 && y >= b.y0 && y < b.y1 && b.x0 < b.x1)) continue;
      // The parts beside the band move outward and leave gaps. With a band of 100-119 and 40 extra
      // columns each side, column 59 shows 99, 60-99 are empty, 100-119 stay, 120-159 are empty
      // and 160 shows 120.
      if (x < b.x0 - el) hx = x + el;
      else if (x < b.x0) return none;
      else if (x < b.x1) hx = x;
      else if (x < b.x1 + er) return none;
      else hx = x - er;
      // The first band that covers the line wins, even if later ones overlap it.
      break;
    }
  }

  // Mosaic takes the positions back to the start of their block; in modes
  // 5 and 6 a layer with its mosaic bit set also loses the main screen's
  // half-pixel (and the odd field's line), whatever the block's size.
  int k = (ppu->mosaic >> 4) + 1;
  bool mos_bit = ppu->mosaic >> layer & 1;
  bool mos = mos_bit && k > 1;
  int vy = y;
  if (mos) {
    hx -= floor_mod(hx, k);
    vy = y - floor_mod(y - ppu->mosaic_start, k);
  }
  int hofs = ppu->bg_hofs[layer], vofs = ppu->bg_vofs[layer];
  int hpos = hx + hofs, vpos = vy + vofs;

  // Offset-per-tile.
  bool opt = (mode == 2 || mode == 4 || mode == 6) && (layer == 0 || (layer == 1 && mode != 6));
  if (opt && hx >= 0) {
    // Counts tile columns as they appear after the fine scroll. With a fine scroll of 3, columns
    // 0-4 are tile column 0, which has no offset entry, and column 5 begins tile column 1, which
    // uses entry 0.
    int kcol = (hx + (hofs & 7)) >> 3;
    if (kcol >= 1) {
      uint16_t he = ppu_read_offset(ppu, kcol - 1, 0), ve = 0;
      if (mode == 4) {
        // Mode 4 has one entry per column, and its bit 15 says whether it replaces the vertical or
        // the horizontal scroll.
        if (he & 0x8000) {
          ve = he;
          he = 0;
        }
      } else {
        ve = ppu_read_offset(ppu, kcol - 1, 1);
      }
      // Bit 13 enables the entry for BG1, bit 14 for BG2.
      uint16_t bit = uint16_t(0x2000 << layer);
      // Only the coarse scroll is replaced; the layer's own fine scroll stays, so tile edges
      // remain where `kcol` assumed them.
      if (he & bit) hpos = (he & 0x3F8) + 8 * kcol + (hpos & 7);
      if (ve & bit) vpos = y + (ve & 0x3FF);
    }
  }

  bool hires = mode == 5 || mode == 6;
  if (hires) {
    // Each column covers two half-pixels: the sub screen takes the even one, the main screen the
    // odd one.
    hpos = hpos * 2 + ((screen == 0 && !mos_bit) ? 1 : 0);
    if (ppu->setini & 1) vpos = vpos * 2 + ((ppu->frame_odd == 0 && !mos_bit) ? 1 : 0);
  }

  bool big = ppu->bgmode >> (4 + layer) & 1;
  int tw = (big || hires) ? 16 : 8, th = big ? 16 : 8;
  // The mask wraps negative positions too: -1 becomes 0x3FFF, the last pixel of the map. This
  // works because the map's size divides 0x4000.
  hpos &= 0x3FFF;
  vpos &= 0x3FFF;
  uint16_t e = map_entry(ppu, layer, hpos, vpos, tw, th);
  int px = hpos & (tw - 1), py = vpos & (th - 1);
  // Flipping comes before the 8x8 part is chosen, so a 16-pixel tile also swaps its halves.
  if (e & 0x4000) px = tw - 1 - px;
  if (e & 0x8000) py = th - 1 - py;
  // A large tile's right half is the next tile number and its lower half is 16 further on.
  uint32_t tile = ((e & 0x3FF) + (px >> 3) + ((py >> 3) << 4)) & 0x3FF;
  uint8_t nba = layer < 2 ? ppu->bg12nba : ppu->bg34nba;
  uint32_t base = uint32_t((nba >> (4 * (layer & 1))) & 15) * 4096;
  uint32_t addr = base + tile * uint32_t(depth * 4) + (py & 7);
  const uint16_t* vram = tile_vram(ppu);
  int bit = 7 - (px & 7);
  int pixel = 0;
  // Each word holds two planes, the even one in its low byte, and the next pair lies 8 words on.
  for (int p = 0; p < depth / 2; p++) {
    uint16_t w = vram[(addr + 8 * p) & 0x7FFF];
    pixel |= ((w >> bit) & 1) << (2 * p);
    pixel |= ((w >> (bit + 8)) & 1) << (2 * p + 1);
  }
  if (!pixel) return none;
  int palette = (e >> 10) & 7;
  Pix r{true, uint8_t((e >> 13) & 1), 0};
  // Direct colour builds BGR555 from the pixel, with the palette bits filling in lower bits: pixel
  // $FF with palette 7 gives red 30, green 30, blue 28.
  if (depth == 8 && (ppu->cgwsel & 1)) {
    int red = ((pixel & 7) << 2) | ((palette & 1) << 1);
    int green = (((pixel >> 3) & 7) << 2) | (((palette >> 1) & 1) << 1);
    int blue = (((pixel >> 6) & 3) << 3) | (((palette >> 2) & 1) << 2);
    r.colour = uint16_t(red | green << 5 | blue << 10);
  } else {
    // Mode 0 gives each layer its own 32 colours: BG2, palette 3, pixel 1 is 1 + (8 + 3) * 4 = 45.
    // At 8 bits per pixel the mask removes the palette.
    int index = (pixel + ((mode == 0 ? layer * 8 : 0) + palette) * (1 << depth)) & 0xFF;
    r.colour = ppu->cgram[index];
  }
  return r;
}

//-----------------------------------------------------------------------------
// [SECTION] Mode-7 pixels
//-----------------------------------------------------------------------------

void m7_line_start(Ppu* ppu, int y) {
  int k = (ppu->mosaic >> 4) + 1;
  int yy = y;
  if ((ppu->mosaic & 1) && k > 1) yy = y - floor_mod(y - ppu->mosaic_start, k);
  if (ppu->m7sel & 2) yy ^= 255;
  int cx = sext13(ppu->m7x), cy = sext13(ppu->m7y);
  int dx = fold10(sext13(ppu->m7hofs) - cx), dy = fold10(sext13(ppu->m7vofs) - cy);
  int a = ppu->m7_matrix[0], b = ppu->m7_matrix[1], c = ppu->m7_matrix[2], d = ppu->m7_matrix[3];
  // Each product loses its low 6 bits before the sum, so the terms can't be merged: 32 + 32 would
  // give 64, but masked separately they give 0. The result has 8 fraction bits.
  ppu->m7_start_x = ((dx * a) & ~63) + ((b * yy) & ~63) + ((dy * b) & ~63) + cx * 256;
  ppu->m7_start_y = ((dx * c) & ~63) + ((d * yy) & ~63) + ((dy * d) & ~63) + cy * 256;
}

Pix m7_pixel(const Ppu* ppu, int layer, int x) {
  Pix none{false, 0, 0};
  int k = (ppu->mosaic >> 4) + 1;
  int xx = x;
  // Mosaic comes before the flip, so blocks are aligned to screen columns.
  if ((ppu->mosaic & 1) && k > 1) xx -= floor_mod(xx, k);
  if (ppu->m7sel & 1) xx = 255 - xx;
  int X = ppu->m7_start_x + ppu->m7_matrix[0] * xx;
  int Y = ppu->m7_start_y + ppu->m7_matrix[2] * xx;
  const uint16_t* vram = tile_vram(ppu);
  int tx = X >> 8, ty = Y >> 8;
  uint32_t tile;
  // Bit 7 of M7SEL clear repeats the 1024-pixel map through the masks below; set, positions
  // outside show tile 0 or nothing.
  if ((tx >= 0 && tx <= 1023 && ty >= 0 && ty <= 1023) || !(ppu->m7sel & 0x80)) {
    tile = vram[((X >> 11) & 127) | (((Y >> 11) & 127) << 7)] & 0xFF;
  } else if ((ppu->m7sel & 0xC0) == 0xC0) {
    tile = 0;
  } else {
    return none;
  }
  // Map and tiles share the same words: tile numbers in the low bytes, pixels in the high bytes.
  int pixel = vram[(tile * 64 + ((Y >> 8) & 7) * 8 + ((X >> 8) & 7)) & 0x7FFF] >> 8;
  Pix r{false, 0, 0};
  if (layer == 1) {  // extended background: bit 7 is the priority
    r.prio = uint8_t(pixel >> 7);
    pixel &= 0x7F;
  }
  if (!pixel) return none;
  r.opaque = true;
  if (layer == 0 && (ppu->cgwsel & 1)) {
    r.colour = uint16_t(((pixel & 7) << 2) | (((pixel >> 3) & 7) << 2) << 5 | (((pixel >> 6) & 3) << 3) << 10);
  } else {
    r.colour = ppu->cgram[pixel];
  }
  return r;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Resolving a pixel
//-----------------------------------------------------------------------------

int ppu_resolve_pixel(Ppu* ppu, int x, int line, int screen, int* r, int* g, int* b) {
  int idx = table_index(ppu);
  int mode = ppu->bgmode & 7;
  uint8_t en = uint8_t((screen ? ppu->ts : ppu->tm) & g_snes_ppu_dbg_layer_mask);
  uint8_t win = screen ? ppu->tsw : ppu->tmw;
  // A background appears in the list at up to two priorities; the cache computes its pixel once
  // per call.
  Pix cache[4];
  bool done[4] = {false, false, false, false};
  int code = 5;
  uint16_t colour = ppu->cgram[0];
  for (int i = 0; i < kLayerCount[idx]; i++) {
    int layer = kOrder[idx][i].layer, prio = kOrder[idx][i].prio;
    if (!(en >> layer & 1)) continue;
    if ((win >> layer & 1) && ppu_window_contains(ppu, layer, x)) continue;
    if (layer == 4) {
      uint16_t e = ppu->obj_line[x + kPpuLineOrigin];
      // The top nibble is the priority times 4 plus 2, so an empty entry of 0 never matches.
      // Priority 3 needs 14, as in the $E4C0 that `PpuComposeExtraObjects` writes.
      if ((e >> 12) != prio * 4 + 2) continue;
      colour = ppu->cgram[e & 0xFF];
      if (ppu->extra_objects && (ppu->extra_obj_color_line[x + kPpuLineOrigin] & 0x8000))
        colour = ppu->extra_obj_color_line[x + kPpuLineOrigin] & 0x7FFF;
      // Colours 192-255 are the sprite palettes that take part in colour math.
      code = (e & 0xFF) < 192 ? 6 : 4;
      break;
    }
    if (kDepth[idx][layer] == 5) continue;
    if (!done[layer]) {
      cache[layer] = mode == 7 ? m7_pixel(ppu, layer, x) : bg_pixel(ppu, idx, layer, x, line, screen);
      done[layer] = true;
    }
    const Pix& p = cache[layer];
    if (!p.opaque || p.prio != prio) continue;
    colour = p.colour;
    code = layer;
    break;
  }
  *r = colour & 31;
  *g = (colour >> 5) & 31;
  *b = (colour >> 10) & 31;
  return code;
}

//-----------------------------------------------------------------------------
// [SECTION] The line
//-----------------------------------------------------------------------------

void ppu_draw_whole_line_legacy(Ppu* ppu, int line) {
  int M = ppu->extra_max, el = ppu->extra_left, er = ppu->extra_right;
  if (M > kPpuMaxExtra) M = kPpuMaxExtra;
  if (el > M) el = M;
  if (er > M) er = M;
  if (!ppu->pixels || ppu->pitch < uint32_t(256 + 2 * M) * 4 || line < 1) return;
  // Points at column 0, so negative indexes reach the left margin; the clamps above keep them
  // inside the row.
  uint32_t* row = ppu->pixels + size_t(line - 1) * (ppu->pitch / 4) + M;
  int mode = ppu->bgmode & 7;
  // Must come before any pixel is resolved, because `m7_pixel` only steps from this start.
  if (mode == 7) m7_line_start(ppu, line);
  int bright = ppu->inidisp & 15;
  uint8_t level[32];
  // Widens 5 bits to 8, then scales: level 16 becomes 132, and 61 at brightness 7.
  for (int c = 0; c < 32; c++) level[c] = uint8_t(((c << 3) | (c >> 2)) * bright / 15);
  bool blank = ppu->inidisp & 0x80;
  uint8_t cg = ppu->cgwsel, add = ppu->cgadsub;
  int clip_mode = cg >> 6, prevent_mode = (cg >> 4) & 3;
  bool always_sub = (ppu->setini & 8) || mode == 5 || mode == 6;
  int fr = ppu->fixed_color & 31, fg = (ppu->fixed_color >> 5) & 31, fb = (ppu->fixed_color >> 10) & 31;
  // The hi-res output's left half-pixels: the sub screen's colour.
  uint32_t* half = always_sub && el == 0 && er == 0 && M == 0 ? ppu_hires_half_row(ppu) : nullptr;

  for (int x = -el; x < 256 + er; x++) {
    if (blank) {
      row[x] = 0;
      if (half) half[x] = 0;
      continue;
    }
    int r, g, b;
    int code = ppu_resolve_pixel(ppu, x, line, 0, &r, &g, &b);
    bool w = ppu_window_contains(ppu, 5, x);
    // Only the colour turns black; the layer code stays, so colour math can still add to it.
    if (clip_mode == 3 || (clip_mode == 2 && w) || (clip_mode == 1 && !w)) r = g = b = 0;
    bool allowed = prevent_mode == 0 || (prevent_mode == 1 && w) || (prevent_mode == 2 && !w);
    // Code 6 has to be excluded first, since bit 6 of CGADSUB is the halving switch and not a
    // layer.
    bool math = code <= 5 && (add >> code & 1) && allowed;
    int sr = 0, sg = 0, sb = 0, scode = 5;
    if ((math && (cg & 2)) || always_sub) scode = ppu_resolve_pixel(ppu, x, line, 1, &sr, &sg, &sb);
    if (half) half[x] = uint32_t(level[sr]) << 16 | uint32_t(level[sg]) << 8 | level[sb];
    if (math) {
      bool use_sub = (cg & 2) && scode != 5;
      int orr = use_sub ? sr : fr, og = use_sub ? sg : fg, ob = use_sub ? sb : fb;
      // Where the sub screen shows only its backdrop, the fixed colour stands in and halving is
      // off. This `half` hides the row pointer of the same name within the block.
      bool half = (add & 0x40) && !((cg & 2) && scode == 5);
      auto mix = [&](int c, int o) {
        int v = (add & 0x80) ? c - o : c + o;
        // Halving precedes the clamp: 20 + 30 gives 25, where clamping first would give 15.
        if (half) v >>= 1;
        return v < 0 ? 0 : v > 31 ? 31 : v;
      };
      r = mix(r, orr);
      g = mix(g, og);
      b = mix(b, ob);
    }
    row[x] = uint32_t(level[r]) << 16 | uint32_t(level[g]) << 8 | level[b];
  }
}
