// Background line drawing: the drawer family, the widescreen policy and the
// per-mode dispatcher of the layered renderer.
//
// Every drawer writes a pixel as z + colour into an 800-entry line, and only
// where the entry already there is below z: the depths of the layers (and of
// the sprites copied in first in modes 0-3) then settle the front-to-back
// order without any sorting.
//
// Index of this file:
// [SECTION] Depth tables
// [SECTION] Per-pixel fetch
// [SECTION] Tile walk (2bpp and 4bpp members)
// [SECTION] Mosaic members
// [SECTION] 16x16 member
// [SECTION] Mode 3 BG1 (8bpp)
// [SECTION] Offset-per-tile (mode 2)
// [SECTION] Layer capture
// [SECTION] Widescreen policy
// [SECTION] Mode dispatch

#include <algorithm>
#include <cstring>

#include "snes/ppu_render.h"
#include "snes/ppu_render_internal.h"

using namespace ppu_render;

//-----------------------------------------------------------------------------
// [SECTION] Depth tables
//-----------------------------------------------------------------------------

// Mode 0: each layer keeps its own colour-math code in the low nibble of the
// high byte (BG1 0, BG2 1, BG3 2, BG4 3), the depths keep the hardware order
// OBJ3 BG1H BG2H OBJ2 BG1L BG2L OBJ1 BG3H BG4H OBJ0 BG3L BG4L against the
// sprite depths $E4/$A4/$64/$24 (+2 for palettes 0-3).
static constexpr uint16_t kMode0Hi[4] = {0xC000, 0xB100, 0x4200, 0x3300};
static constexpr uint16_t kMode0Lo[4] = {0x8000, 0x7100, 0x2200, 0x1300};
// Modes 2 and 3: OBJ3 BG1H OBJ2 BG2H OBJ1 BG1L OBJ0 BG2L.
static constexpr uint16_t kMode23Hi[2] = {0xC000, 0x9100};
static constexpr uint16_t kMode23Lo[2] = {0x4000, 0x1100};

static inline uint32_t chr_base(const Ppu* ppu, int layer) {
  uint8_t nba = layer < 2 ? ppu->bg12nba : ppu->bg34nba;
  return uint32_t((nba >> (4 * (layer & 1))) & 15) << 12;
}

static inline int mosaic_size(const Ppu* ppu) { return (ppu->mosaic >> 4) + 1; }

// Start of the mosaic block of screen column x (any column).
static inline int mosaic_col(const Ppu* ppu, int x) {
  if (x >= 0 && x < 256) return ppu->mosaic_table[x];
  int k = mosaic_size(ppu);
  int m = x % k;
  if (m < 0) m += k;
  return x - m;
}

// Column a mosaic run starting at x samples: the first column of its block
// inside the view (the run may start at a window edge within the block).
static inline int mosaic_run_sample(const Ppu* ppu, int x) {
  return (x >= 0 && x < 256) ? ppu->mosaic_table[x] : x;
}

//-----------------------------------------------------------------------------
// [SECTION] Per-pixel fetch
//-----------------------------------------------------------------------------

namespace {

// What the slow (per-pixel) drawers need to fetch one pixel of a layer.
struct BgFetch {
  const uint16_t* vram;
  MapGeom g;
  uint32_t chr;
  int bpp;  // 2, 4 or 8
  // One decoded tile row, reused while the pixels come from it.
  uint32_t cached_addr = ~0u;
  uint64_t row = 0;

  BgFetch(const Ppu* ppu, int layer, int bits, bool big)
      : vram(bg_vram(ppu)), g(map_geom(ppu, layer, big)), chr(chr_base(ppu, layer)), bpp(bits) {}

  uint32_t map_address(int X, int Y) const { return map_addr(g, X, Y); }

  // Colour (0 = transparent) of layer pixel (X, Y) drawn with map entry e.
  int pixel(uint16_t e, int px, int py) {
    int mask = g.shift == 4 ? 15 : 7;
    if (e & 0x4000) px = mask - px;
    if (e & 0x8000) py = mask - py;
    uint32_t tile = ((e & 0x3FF) + (px >> 3) + ((py >> 3) << 4)) & 0x3FF;
    uint32_t addr = (chr + tile * uint32_t(bpp * 4) + (py & 7)) & 0x7FFF;
    if (addr != cached_addr) {
      cached_addr = addr;
      row = bpp == 2 ? tile_row<2>(vram, addr, false)
                     : bpp == 4 ? tile_row<4>(vram, addr, false) : tile_row<8>(vram, addr, false);
    }
    return row_pixel(row, px & 7);
  }

  int fetch(int X, int Y, uint16_t* entry) {
    uint16_t e = vram[map_address(X, Y)];
    *entry = e;
    int mask = g.shift == 4 ? 15 : 7;
    return pixel(e, X & mask, Y & mask);
  }
};

}  // namespace

static inline uint16_t palette_z(uint16_t e, uint16_t zh, uint16_t zl, int bpp) {
  uint16_t z = (e & 0x2000) ? zh : zl;
  if (bpp == 2) return uint16_t(z + ((e >> 10) & 7) * 4);
  if (bpp == 4) return uint16_t(z + ((e >> 10) & 7) * 16);
  return z;
}

//-----------------------------------------------------------------------------
// [SECTION] Tile walk (2bpp and 4bpp members)
//-----------------------------------------------------------------------------

// Column range a drawer may write while the line enhancer is bound: the
// layer's inset, or without one the core columns for BG1 and BG3.
static inline void enhancer_clip(const Ppu* ppu, int layer, int shift, int* x0, int* x1) {
  int il = ppu->ws_inset_left[layer], ir = ppu->ws_inset_right[layer];
  if (il == 0 && ir == 0) {
    if ((layer & 1) == 0) {
      *x0 = std::max(*x0, 0);
      *x1 = std::min(*x1, 256);
    }
  } else {
    *x0 = std::max(*x0, il - shift);
    *x1 = std::min(*x1, 256 - ir - shift);
  }
}

namespace {

// The tiles one pass of `draw_tiles` put on a line: where each went, its
// visible pixels and its depth. Within one `ppu_runLine` nothing changes
// VRAM or the registers between the main and the sub screen (the line
// enhancer, which could, closes the records), so the sub screen's pass over
// a layer with the same spans and depths puts the same tiles and can take
// them from the main screen's record instead of fetching them again.
struct TileRecord {
  int16_t x;
  uint16_t z;
  uint8_t n;  // columns
  uint64_t shown;
};
struct LayerRecord {
  uint64_t pass = 0;  // the `pass` of LineRecords it was made in; 0: none
  int bpp = 0;
  uint16_t zh = 0, zl = 0;
  WindowSpans sp = {};
  uint16_t off[8] = {};
  int count = 0;  // tiles; -1 when they did not fit
  TileRecord tiles[kPpuLineEntries / 8 + 24] = {};
};
// A drawing thread's records and its pass count: every field starts at a
// constant, so each thread's copy needs no start-up code and no guard.
// 64 bits: a line a pass, the count never comes round to a record's pass.
struct LineRecords {
  uint64_t pass = 0;        // 0 while closed
  uint64_t pass_count = 0;  // passes handed out on this thread
  LayerRecord layers[4];
};
constinit thread_local LineRecords t_records{};

bool same_key(const LayerRecord& r, int bpp, uint16_t zh, uint16_t zl, const WindowSpans& sp,
              const uint16_t* off) {
  if (r.bpp != bpp || r.zh != zh || r.zl != zl || r.sp.count != sp.count || r.sp.inside != sp.inside)
    return false;
  for (int k = 0; k <= sp.count; k++)
    if (r.sp.edges[k] != sp.edges[k]) return false;
  for (int k = 0; k < sp.count; k++)
    if (r.off[k] != off[k]) return false;
  return true;
}

}  // namespace

void ppu_render::open_line_records() {
  t_records.pass = ++t_records.pass_count;
}
void ppu_render::close_line_records() { t_records.pass = 0; }

// Puts the eight pixels `shown` (colour 0 transparent) at screen column x
// with depth z where the entries there are below z.
static inline void put_tile(uint16_t* dst, int x, int n, uint64_t shown, uint16_t z) {
  uint16_t* out = dst + kOrg + x;
  if (kOrg + x + 8 <= kPpuLineEntries) {
    put8_below(out, shown, z);
  } else {
    for (int i = 0; i < n; i++) {
      uint16_t c = uint16_t(row_pixel(shown, i));
      if (c && out[i] < z) out[i] = uint16_t(z + c);
    }
  }
}

// kShadow: the layer takes its tiles beyond the view from the widescreen
// shadow tilemap (never recorded). kBig: 16x16 tiles, walked as 8-pixel
// halves (each half a character of its own: +1 to the right, +16 below,
// both mirrored with the tile).
template <int Bpp, bool kRecord, bool kShadow, bool kBig = false>
static void draw_tiles(Ppu* ppu, uint16_t* dst, int line, int layer, uint16_t zh, uint16_t zl,
                       const WindowSpans& sp, const uint16_t* off, bool use_clip, LayerRecord* rec) {
  static_assert(!(kRecord && kShadow));
  static_assert(!(kBig && kShadow), "the shadow tilemap holds 8x8 tiles");
  constexpr int kShift = kBig ? 4 : 3;
  const uint16_t* vram = bg_vram(ppu);
  int hofs = ppu->bg_hofs[layer];
  int yy = line + ppu->bg_vofs[layer];
  MapGeom g = map_geom(ppu, layer, kBig);
  uint32_t row = g.base + ((yy >> kShift) & 31) * 32;
  if ((yy & (0x20 << kShift)) && g.tall) row += g.wide ? 0x800 : 0x400;
  const uint32_t scr[2] = {row & 0x7FE0, (row + (g.wide ? 0x400 : 0)) & 0x7FE0};
  uint32_t chr = chr_base(ppu, layer);
  int fine_y = yy & 7;
  bool clip = use_clip && ppu->line_enhancer;
  int recorded = 0;
  constexpr int kRecordMax = int(sizeof(rec->tiles) / sizeof(rec->tiles[0]));

  for (int k = 0; k < sp.count; k++) {
    if (sp.inside >> k & 1) continue;
    int x0 = sp.edges[k], x1 = sp.edges[k + 1];
    int d = int16_t(off[k]);
    if (clip) enhancer_clip(ppu, layer, d, &x0, &x1);
    int x = x0;
    int X = x0 + hofs + d;
    // One tile: its pixels from column `fine` on, `n` of them.
    auto tile = [&](int fine, int n) {
      uint32_t maddr = scr[(X >> (kShift + 5)) & 1] + ((X >> kShift) & 31);
      uint16_t e = vram[maddr];
      if (kShadow) e = WsShadowTile(layer, x, yy, hofs, uint16_t(maddr), e);
      uint32_t caddr;
      if (kBig) {
        int py = (e & 0x8000) ? 15 - (yy & 15) : (yy & 15);
        uint32_t half = uint32_t((X >> 3) & 1) ^ uint32_t(e >> 14 & 1);
        uint32_t t = ((e & 0x3FF) + half + uint32_t(py >> 3) * 16) & 0x3FF;
        caddr = chr + t * (Bpp * 4) + uint32_t(py & 7);
      } else {
        caddr = chr + (e & 0x3FF) * (Bpp * 4) + uint32_t((e & 0x8000) ? 7 - fine_y : fine_y);
      }
      bool flip = e & 0x4000;
      uint64_t pix = tile_row<Bpp>(vram, caddr, flip);
      // A tile cut by the fine scroll or a span edge keeps the pixels it
      // shows in the low bytes and zero (transparent) above them, so it goes
      // through the same eight-wide merge when the line has room for it.
      uint64_t shown = pix >> (8 * fine);
      if (n < 8) shown &= (uint64_t(1) << (8 * n)) - 1;
      if (shown) {
        uint16_t z = palette_z(e, zh, zl, Bpp);
        put_tile(dst, x, n, shown, z);
        if (kRecord) {
          if (recorded < kRecordMax) rec->tiles[recorded] = TileRecord{int16_t(x), z, uint8_t(n), shown};
          recorded++;
        }
      }
      x += n;
      X += n;
    };
    // The tile cut by the fine scroll, the whole tiles, the tile cut by the
    // span's end.
    if (x < x1 && (X & 7)) tile(X & 7, std::min(8 - (X & 7), x1 - x));
    while (x + 8 <= x1) tile(0, 8);
    if (x < x1) tile(0, x1 - x);
  }
  if (kRecord) rec->count = recorded <= kRecordMax ? recorded : -1;
}

// Draws a layer from its tiles, through the main screen's record of the
// layer on the sub screen when the record matches.
template <int Bpp, bool kBig = false>
static void draw_tiles_recorded(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, uint16_t zh,
                                uint16_t zl, const WindowSpans& sp, const uint16_t* off, bool use_shadow,
                                bool use_clip) {
  constexpr int kRecordBpp = kBig ? Bpp | 0x100 : Bpp;
  LayerRecord* rec = nullptr;
  if (t_records.pass) {
    LayerRecord& r = t_records.layers[layer & 3];
    if (sub) {
      if (r.pass == t_records.pass && r.count >= 0 && same_key(r, kRecordBpp, zh, zl, sp, off)) {
        for (int i = 0; i < r.count; i++) {
          const TileRecord& t = r.tiles[i];
          put_tile(dst, t.x, t.n, t.shown, t.z);
        }
        return;
      }
    } else if (screen_enable(ppu, 1) >> layer & 1) {
      rec = &r;
      rec->pass = t_records.pass;
      rec->bpp = kRecordBpp;
      rec->zh = zh;
      rec->zl = zl;
      rec->sp = sp;
      memcpy(rec->off, off, sizeof(rec->off));
    }
  }
  if (!kBig && use_shadow && WsShadowLayerActive(layer)) {
    if (rec) rec->pass = 0;
    draw_tiles<Bpp, false, !kBig, kBig>(ppu, dst, line, layer, zh, zl, sp, off, use_clip, nullptr);
  } else if (!rec) {
    draw_tiles<Bpp, false, false, kBig>(ppu, dst, line, layer, zh, zl, sp, off, use_clip, nullptr);
  } else {
    draw_tiles<Bpp, true, false, kBig>(ppu, dst, line, layer, zh, zl, sp, off, use_clip, rec);
    if (rec->count < 0) rec->pass = 0;
  }
}

void PpuDrawBackground_4bpp(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, uint16_t z_high,
                            uint16_t z_low) {
  if (!(screen_enable(ppu, sub) >> layer & 1)) return;
  WindowSpans sp;
  layer_spans(&sp, ppu, layer, line, sub);
  uint16_t off[8] = {};
  if (!PpuApplyLayerAnchorBand(ppu, layer, line, &sp, off)) PpuApplyMarginGap(ppu, layer, &sp, off);
  draw_tiles_recorded<4>(ppu, dst, line, sub, layer, z_high, z_low, sp, off, true, true);
}

void PpuDrawBackground_2bpp(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, uint16_t z_high,
                            uint16_t z_low) {
  if (!(screen_enable(ppu, sub) >> layer & 1)) return;
  WindowSpans sp;
  layer_spans(&sp, ppu, layer, line, sub);
  uint16_t off[8] = {};
  int m = ppu->extra_max;
  bool hud = dst == ppu->screen_line[sub] && layer == 2 && line < (ppu->hud_split & 0x7F) && m &&
             ((ppu->hud_split & 0x80) || (sp.count == 1 && !(sp.inside & 1)));
  if (hud) {
    // The left part of the HUD goes to the left edge of the widened line,
    // the right part to the right edge.
    int l = ppu->hud_split_left, r = ppu->hud_split_right;
    const int edges[6] = {-m, l - m, l, r, r + m, 256 + m};
    for (int k = 0; k < 6; k++) sp.edges[k] = int16_t(edges[k]);
    off[0] = uint16_t(m);
    off[4] = uint16_t(-m);
    sp.count = 5;
    sp.inside = 0x0A;
  } else {
    PpuApplyMarginGap(ppu, layer, &sp, off);
  }
  draw_tiles_recorded<2>(ppu, dst, line, sub, layer, z_high, z_low, sp, off, false, false);
}

//-----------------------------------------------------------------------------
// [SECTION] Mosaic members
//-----------------------------------------------------------------------------

template <int Bpp>
static void draw_mosaic(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, uint16_t zh,
                        uint16_t zl, bool use_shadow_and_clip) {
  if (!(screen_enable(ppu, sub) >> layer & 1)) return;
  WindowSpans sp;
  layer_spans(&sp, ppu, layer, line, sub);
  const uint16_t* vram = bg_vram(ppu);
  int k = mosaic_size(ppu);
  int hofs = ppu->bg_hofs[layer];
  int yy = ppu->mosaic_table[line & 255] + ppu->bg_vofs[layer];
  MapGeom g = map_geom(ppu, layer, false);
  uint32_t chr = chr_base(ppu, layer);
  bool shadow = use_shadow_and_clip && WsShadowLayerActive(layer);
  bool clip = use_shadow_and_clip && ppu->line_enhancer;

  for (int s = 0; s < sp.count; s++) {
    if (sp.inside >> s & 1) continue;
    int x0 = sp.edges[s], x1 = sp.edges[s + 1];
    if (clip) enhancer_clip(ppu, layer, 0, &x0, &x1);
    int x = x0;
    int run = k + ppu->mosaic_table[clampi(x0, 0, 255)] - x0;
    while (x < x1) {
      int n = std::min(run, x1 - x);
      run = k;
      // A run cut by a window edge still shows its block's first pixel.
      int X = mosaic_run_sample(ppu, x) + hofs;
      uint32_t maddr = map_addr(g, X, yy);
      uint16_t e = vram[maddr];
      if (shadow) e = WsShadowTile(layer, x, yy, hofs, uint16_t(maddr), e);
      uint32_t caddr = chr + (e & 0x3FF) * (Bpp * 4) + uint32_t((e & 0x8000) ? 7 - (yy & 7) : (yy & 7));
      bool flip = e & 0x4000;
      uint16_t c = uint16_t(row_pixel(tile_row<Bpp>(vram, caddr, flip), X & 7));
      if (c) {
        uint16_t zbare = (e & 0x2000) ? zh : zl;
        uint16_t v = uint16_t(palette_z(e, zh, zl, Bpp) + c);
        uint16_t* out = dst + kOrg + x;
        for (int i = 0; i < n; i++)
          if (out[i] < zbare) out[i] = v;
      }
      x += n;
    }
  }
}

void PpuDrawBackground_4bpp_mosaic(Ppu* ppu, uint16_t* dst, int line, int sub, int layer,
                                   uint16_t z_high, uint16_t z_low) {
  draw_mosaic<4>(ppu, dst, line, sub, layer, z_high, z_low, true);
}

void PpuDrawBackground_2bpp_mosaic(Ppu* ppu, uint16_t* dst, int line, int sub, int layer,
                                   uint16_t z_high, uint16_t z_low) {
  draw_mosaic<2>(ppu, dst, line, sub, layer, z_high, z_low, false);
}

//-----------------------------------------------------------------------------
// [SECTION] 16x16 member
//-----------------------------------------------------------------------------

void PpuDrawBackgroundBig(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, int bits_per_pixel,
                          uint16_t z_high, uint16_t z_low, int mosaic) {
  if (!(screen_enable(ppu, sub) >> layer & 1)) return;
  int bpp = bits_per_pixel == 2 ? 2 : 4;
  WindowSpans sp;
  layer_spans(&sp, ppu, layer, line, sub);
  bool mos = mosaic && (ppu->mosaic >> 4);
  bool shadow = WsShadowLayerActive(layer);
  if (!mos && !shadow) {
    // Whole tile rows at a time.
    uint16_t off[8] = {};
    if (bpp == 2)
      draw_tiles_recorded<2, true>(ppu, dst, line, sub, layer, z_high, z_low, sp, off, false, false);
    else
      draw_tiles_recorded<4, true>(ppu, dst, line, sub, layer, z_high, z_low, sp, off, false, false);
    return;
  }
  int hofs = ppu->bg_hofs[layer];
  int yy = (mos ? ppu->mosaic_table[line & 255] : line) + ppu->bg_vofs[layer];
  BgFetch f(ppu, layer, bpp, true);

  for (int s = 0; s < sp.count; s++) {
    if (sp.inside >> s & 1) continue;
    uint16_t* out = dst + kOrg;
    for (int x = sp.edges[s]; x < sp.edges[s + 1]; x++) {
      int xm = mos ? mosaic_col(ppu, x) : x;
      int X = xm + hofs;
      uint32_t maddr = f.map_address(X, yy);
      uint16_t e = f.vram[maddr];
      int px = X & 15, py = yy & 15;
      if (shadow && (x < 0 || x > 255)) {
        e = WsShadowTile(layer, x, yy, hofs, uint16_t(maddr), e);
        int wx = x + int(WsShadowWorldX(layer));
        if (wx >= 0) px = wx & 15;
        int wy = int(WsShadowPresentWorldY(layer, x)) + ((yy - WsShadowScrollY(layer)) & 0x3FF);
        py = wy >= 0 ? wy & 15 : yy & 15;
      }
      int c = f.pixel(e, px, py);
      if (!c) continue;
      uint16_t z = palette_z(e, z_high, z_low, bpp);
      if (out[x] < z) out[x] = uint16_t(z + c);
    }
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Mode 3 BG1 (8bpp)
//-----------------------------------------------------------------------------

// 256 colours a pixel, no palette number: the depth alone goes in the entry.
void ppu_render::draw_mode3_bg1(Ppu* ppu, uint16_t* dst, int line, int sub) {
  if (!(screen_enable(ppu, sub) & 1)) return;
  WindowSpans sp;
  layer_spans(&sp, ppu, 0, line, sub);
  uint16_t off[8] = {};
  if (ppu->bgmode & 0x10)
    draw_tiles_recorded<8, true>(ppu, dst, line, sub, 0, kMode23Hi[0], kMode23Lo[0], sp, off, false, false);
  else
    draw_tiles_recorded<8>(ppu, dst, line, sub, 0, kMode23Hi[0], kMode23Lo[0], sp, off, false, false);
}

//-----------------------------------------------------------------------------
// [SECTION] Layer capture
//-----------------------------------------------------------------------------

// Rows of `capture_rows` this layer writes on `line` (null when none); the
// rows are cleared on the way.
static void capture_rows_for(Ppu* ppu, int line, int sub, int layer, uint8_t** colour,
                             uint8_t** palette) {
  *colour = *palette = nullptr;
  if (sub || !ppu->layer_capture || ppu->layer_capture > 2 || line < 1 || line > 224) return;
  if (ppu->layer_capture == layer + 1) {
    *colour = ppu->capture_rows[line - 1];
    memset(*colour, 0, 256);
  }
  if (layer == 0) {
    *palette = ppu->capture_rows[224 + line - 1];
    memset(*palette, 0, 256);
  }
}

void PpuCaptureBackground_4bpp(Ppu* ppu, int line, int sub, int layer) {
  uint8_t *colour, *palette;
  capture_rows_for(ppu, line, sub, layer, &colour, &palette);
  if (!colour && !palette) return;
  WindowSpans sp;
  layer_spans(&sp, ppu, layer, line, 0);
  BgFetch f(ppu, layer, 4, ppu->bgmode >> (4 + layer) & 1);
  int hofs = ppu->bg_hofs[layer];
  int yy = line + ppu->bg_vofs[layer];
  for (int s = 0; s < sp.count; s++) {
    if (sp.inside >> s & 1) continue;
    int x0 = std::max<int>(sp.edges[s], 0), x1 = std::min<int>(sp.edges[s + 1], 256);
    for (int x = x0; x < x1; x++) {
      uint16_t e;
      int c = f.fetch(x + hofs, yy, &e);
      uint8_t pal16 = uint8_t(((e >> 10) & 7) * 16);
      if (palette) palette[x] = pal16;
      if (colour && c) colour[x] = uint8_t(pal16 + c);
    }
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Offset-per-tile (mode 2)
//-----------------------------------------------------------------------------

void PpuDrawBackground_4bpp_opt(Ppu* ppu, int line, int sub, int layer, uint16_t z_high,
                                uint16_t z_low) {
  if (layer < 0 || layer > 1 || !(screen_enable(ppu, sub) >> layer & 1)) return;
  uint16_t* out = ppu->screen_line[sub] + kOrg;
  WindowSpans sp;
  layer_spans(&sp, ppu, layer, line, sub);
  uint16_t off[8] = {};
  PpuApplyLayerAnchorBand(ppu, layer, line, &sp, off);

  // BG3's map holds the offsets: for the screen's tile column k (counted
  // from the first, partly shown column), entry k - 1 of BG3's first visible
  // row replaces the horizontal scroll and the one below it the vertical.
  bool big3 = ppu->bgmode & 0x40;
  int m3 = big3 ? 1023 : 511;
  MapGeom g3 = map_geom(ppu, 2, big3);
  int hofs3 = ppu->bg_hofs[2], vofs3 = ppu->bg_vofs[2];
  uint16_t apply = uint16_t(0x2000 << layer);

  bool big = ppu->bgmode >> (4 + layer) & 1;
  int wrap = big ? 1023 : 511;
  BgFetch f(ppu, layer, 4, big);
  int hofs = ppu->bg_hofs[layer], vofs = ppu->bg_vofs[layer];
  uint8_t *colour, *palette;
  capture_rows_for(ppu, line, sub, layer, &colour, &palette);

  for (int s = 0; s < sp.count; s++) {
    if (sp.inside >> s & 1) continue;
    int x1 = sp.edges[s + 1];
    int d = int16_t(off[s]);
    for (int x = sp.edges[s]; x < x1;) {
      int p = x + d;
      int hpos = p + hofs, vpos = line + vofs;
      int kcol = p >= 0 ? (p + (hofs & 7)) >> 3 : 0;
      if (kcol >= 1) {
        int ox = (hofs3 + 8 * (kcol - 1)) & m3;
        uint16_t he = f.vram[map_addr(g3, ox, vofs3 & m3)];
        uint16_t ve = f.vram[map_addr(g3, ox, (vofs3 + 8) & m3)];
        if (he & apply) hpos = (he & 0x3F8) + 8 * kcol + (hpos & 7);
        if (ve & apply) vpos = line + (ve & 0x3FF);
      }
      int hs = hpos - p, vs = vpos - line;
      int n = std::min(8 - ((p + hs) & 7), x1 - x);
      int X0 = (p + hs) & wrap, Y = (vs + line) & wrap;
      for (int i = 0; i < n; i++, x++) {
        uint16_t e;
        int c = f.fetch(X0 + i, Y, &e);
        bool core = x >= 0 && x < 256;
        if (palette && core) palette[x] = uint8_t(((e >> 10) & 7) * 16);
        if (!c) continue;
        if (colour && core) colour[x] = uint8_t(((e >> 10) & 7) * 16 + c);
        uint16_t z = (e & 0x2000) ? z_high : z_low;
        if (out[x] < z) out[x] = uint16_t(palette_z(e, z_high, z_low, 4) + c);
      }
    }
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Widescreen policy
//-----------------------------------------------------------------------------

static void draw_member(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, uint16_t zh,
                        uint16_t zl, int mosaic, int bpp) {
  if (ppu->bgmode >> (4 + layer) & 1)
    PpuDrawBackgroundBig(ppu, dst, line, sub, layer, bpp, zh, zl, mosaic);
  else if (mosaic)
    bpp == 4 ? PpuDrawBackground_4bpp_mosaic(ppu, dst, line, sub, layer, zh, zl)
             : PpuDrawBackground_2bpp_mosaic(ppu, dst, line, sub, layer, zh, zl);
  else
    bpp == 4 ? PpuDrawBackground_4bpp(ppu, dst, line, sub, layer, zh, zl)
             : PpuDrawBackground_2bpp(ppu, dst, line, sub, layer, zh, zl);
}

// A temporary line for the merges, backdrop over the visible width.
static void temp_line_init(const Ppu* ppu, uint16_t* temp) {
  int e = std::min<int>(ppu->extra_max, kPpuMaxExtra);
  int i0 = (kOrg - e) & ~3, i1 = std::min(((kOrg + 255 + e) | 3) + 1, kPpuLineEntries);
  std::fill(temp, temp + kPpuLineEntries, 0);
  std::fill(temp + i0, temp + i1, kPpuBackdropEntry);
}

static void draw_policy(Ppu* ppu, uint16_t* dst, int line, int sub, int layer, uint16_t zh,
                        uint16_t zl, int mosaic, int bpp) {
  uint8_t bit = uint8_t(1 << layer);
  bool mr = (ppu->ws_mirror_mask | ppu->ws_repeat_mask) & bit;
  bool cmr = (ppu->ws_clamp_mask | ppu->ws_mirror_mask | ppu->ws_repeat_mask) & bit;
  bool rep = band_contains(ppu->ws_repeat_band[layer], line);
  bool str = band_contains(ppu->ws_stretch_band[layer], line);
  bool plain = (ppu->extra_left == 0 && ppu->extra_right == 0) ||
               (ppu->ws_layer_mask && !(ppu->ws_layer_mask & bit)) || cmr ||
               band_contains(ppu->ws_clamp_band[layer], line) || rep || str ||
               (bpp == 2 && layer == 2 && (ppu->ws_bg3_widen_line == 0 || line < ppu->ws_bg3_widen_line));
  if (plain) {
    if (!(mr || rep || str)) {
      draw_member(ppu, dst, line, sub, layer, zh, zl, mosaic, bpp);
      return;
    }
    uint16_t temp[kPpuLineEntries];
    temp_line_init(ppu, temp);
    draw_member(ppu, temp, line, sub, layer, zh, zl, mosaic, bpp);
    if (str) {
      // Spread the 256 view columns over the whole reserved width.
      int e = std::min<int>(ppu->extra_max, kPpuMaxExtra);
      for (int j = -e; j < 256 + e; j++) {
        int s = std::min((j + e) * 256 / (256 + 2 * e), 255);
        uint16_t v = temp[s + kOrg];
        if (v > dst[j + kOrg]) dst[j + kOrg] = v;
      }
    } else {
      PpuMergePaddedBackground(ppu, dst, temp, rep || (ppu->ws_repeat_mask & bit), rep);
    }
    return;
  }
  for (const PpuWsElasticBand& b : ppu->ws_elastic_band[layer]) {
    if (!b.count || !(b.y0 < b.y1 && line >= b.y0 && line < b.y1)) continue;
    uint16_t temp[kPpuLineEntries];
    temp_line_init(ppu, temp);
    draw_member(ppu, temp, line, sub, layer, zh, zl, mosaic, bpp);
    PpuMergeElasticBackground(ppu, dst, temp, b.seg, std::min<int>(b.count, 8));
    return;
  }
  for (const PpuWsWorldMirrorBand& b : ppu->ws_world_mirror_band[layer]) {
    if (!(b.y0 < b.y1 && line >= b.y0 && line < b.y1) || !(b.x0 < b.x1)) continue;
    uint16_t temp[kPpuLineEntries];
    temp_line_init(ppu, temp);
    draw_member(ppu, temp, line, sub, layer, zh, zl, mosaic, bpp);
    PpuMergeWorldMirroredBackground(ppu, dst, temp, b.x0, b.x1, ppu->bg_hofs[layer]);
    return;
  }
  draw_member(ppu, dst, line, sub, layer, zh, zl, mosaic, bpp);
}

void PpuDrawBackground_4bpp_policy(Ppu* ppu, uint16_t* dst, int line, int sub, int layer,
                                   uint16_t z_high, uint16_t z_low, int mosaic) {
  draw_policy(ppu, dst, line, sub, layer, z_high, z_low, mosaic, 4);
}

void PpuDrawBackground_2bpp_policy(Ppu* ppu, uint16_t* dst, int line, int sub, int layer,
                                   uint16_t z_high, uint16_t z_low, int mosaic) {
  draw_policy(ppu, dst, line, sub, layer, z_high, z_low, mosaic, 2);
}

//-----------------------------------------------------------------------------
// [SECTION] Mode dispatch
//-----------------------------------------------------------------------------

static inline bool overlay_capture_active(const Ppu* ppu, int n, int line) {
  const PpuOverlayRect& r = ppu->overlay_rect[n];
  return ppu->overlay_surface[n] && ppu->overlay_pitch[n] && r.x0 < r.x1 && r.y0 < r.y1 &&
         line - 1 >= r.y0 && line - 1 < r.y1;
}

// Draws layer n through `draw(target)`, into the screen line or, while an
// overlay capture rectangle covers the line, through the layer's scratch
// line (copied to the overlay surface, then merged into the screen line).
template <class Draw>
static void draw_layer(Ppu* ppu, int n, int line, int sub, Draw draw) {
  uint16_t* screen = ppu->screen_line[sub];
  if (!overlay_capture_active(ppu, n, line)) {
    draw(screen);
    return;
  }
  uint16_t* scratch = ppu->layer_scratch[n];
  memset(scratch, 0, sizeof(ppu->layer_scratch[n]));
  draw(scratch);
  if (!sub && line != 0) PpuWriteOverlayRenderLine(ppu, n, line);
  const PpuOverlayRect& r = ppu->overlay_rect[n];
  int e = std::min<int>(ppu->extra_max, kPpuMaxExtra);
  int i0 = (kOrg - e) & ~3, i1 = (e + 531) & ~3;
  bool exclusive = r.flags & 1;
  for (int i = i0; i < i1; i++) {
    int x = i - kOrg;
    if (exclusive && x >= r.x0 && x < r.x1) continue;
    if (scratch[i] > screen[i]) screen[i] = scratch[i];
  }
}

void PpuDrawBackgrounds(Ppu* ppu, int line, int sub) {
  int mode = ppu->bgmode & 7;
  if (mode <= 3 && ppu->line_has_obj) PpuDrawSprites(ppu, line, sub, 1);
  bool mos_on = ppu->mosaic >> 4;
  switch (mode) {
    case 0:
      for (int n = 0; n < 4; n++) {
        uint16_t zh = uint16_t(kMode0Hi[n] + 32 * n), zl = uint16_t(kMode0Lo[n] + 32 * n);
        int mos = mos_on && (ppu->mosaic >> n & 1);
        draw_layer(ppu, n, line, sub, [&](uint16_t* dst) {
          PpuDrawBackground_2bpp_policy(ppu, dst, line, sub, n, zh, zl, mos);
        });
      }
      break;
    case 1: {
      if (ppu->layer_capture) {
        PpuCaptureBackground_4bpp(ppu, line, sub, 0);
        PpuCaptureBackground_4bpp(ppu, line, sub, 1);
      }
      static constexpr uint16_t kHi[2] = {0xC000, 0xB100}, kLo[2] = {0x8000, 0x7100};
      for (int n = 0; n < 2; n++) {
        int mos = mos_on && (ppu->mosaic >> n & 1);
        draw_layer(ppu, n, line, sub, [&](uint16_t* dst) {
          PpuDrawBackground_4bpp_policy(ppu, dst, line, sub, n, kHi[n], kLo[n], mos);
        });
      }
      uint16_t zh3 = (ppu->bgmode & 8) ? 0xF200 : 0x3200;
      int mos3 = mos_on && (ppu->mosaic & 4);
      draw_layer(ppu, 2, line, sub, [&](uint16_t* dst) {
        PpuDrawBackground_2bpp_policy(ppu, dst, line, sub, 2, zh3, 0x1200, mos3);
      });
      break;
    }
    case 2:
      PpuDrawBackground_4bpp_opt(ppu, line, sub, 0, kMode23Hi[0], kMode23Lo[0]);
      PpuDrawBackground_4bpp_opt(ppu, line, sub, 1, kMode23Hi[1], kMode23Lo[1]);
      break;
    case 3:
      draw_mode3_bg1(ppu, ppu->screen_line[sub], line, sub);
      if (ppu->bgmode & 0x20)
        PpuDrawBackgroundBig(ppu, ppu->screen_line[sub], line, sub, 1, 4, kMode23Hi[1], kMode23Lo[1], 0);
      else
        PpuDrawBackground_4bpp(ppu, ppu->screen_line[sub], line, sub, 1, kMode23Hi[1], kMode23Lo[1]);
      break;
    default:
      draw_layer(ppu, 0, line, sub, [&](uint16_t* dst) { PpuDrawMode7Line(ppu, dst, line, sub); });
      if (ppu->line_has_obj) PpuDrawSprites(ppu, line, sub, 0);
      break;
  }
}
