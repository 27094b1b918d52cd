// The scanline renderer: per-line driver, colour tables, and the colour
// window, colour math and brightness of the layered path.
//
// Index of this file:
// [SECTION] Colour tables
// [SECTION] Renderer choice
// [SECTION] Colour math and output
// [SECTION] Line composition (widescreen choices)
// [SECTION] The line

#include <algorithm>
#include <cstring>

#include "snes/ppu_legacy.h"
#include "snes/ppu_render.h"
#include "snes/snes.h"
#include "snes/ppu_render_internal.h"

using namespace ppu_render;


//-----------------------------------------------------------------------------
// [SECTION] Colour tables
//-----------------------------------------------------------------------------

static void rebuild_level_tables(Ppu* ppu, int brightness) {
  for (int c = 0; c < 32; c++) {
    int e = (c << 3) | (c >> 2);
    ppu->level_table[c] = uint8_t(e * brightness / 15);
  }
  for (int c = 32; c < 63; c++) ppu->level_table[c] = ppu->level_table[31];
  for (int i = 0; i < 64; i++) ppu->half_level_table[i] = ppu->level_table[i >> 1];
  ppu->brightness_cached = uint8_t(brightness);
}

static void rebuild_mosaic_table(Ppu* ppu) {
  int k = (ppu->mosaic >> 4) + 1;
  for (int x = 0; x < 256; x++) ppu->mosaic_table[x] = uint8_t(x - x % k);
  ppu->mosaic_size_cached = uint8_t(k);
}

//-----------------------------------------------------------------------------
// [SECTION] Renderer choice
//-----------------------------------------------------------------------------

bool PpuLayeredCanDrawLine(const Ppu* ppu) {
  int mode = ppu->bgmode & 7;
  // Modes 4-6 (8bpp and 2bpp layers, hires, offset-per-tile variants).
  if (mode >= 4 && mode <= 6) return false;
  // Pseudo-hires for the hi-res output's half-pixels.
  if ((ppu->setini & 8) && ppu->hires_pixels) return false;
  // Mode 7 with the extended background (BG2).
  if (mode == 7 && (ppu->setini & 0x40)) return false;
  // Direct colour of the 8bpp layers.
  if ((mode == 3 || mode == 7) && (ppu->cgwsel & 1)) return false;
  // Mosaic of BG1/BG2 in modes 2 and 3.
  if ((mode == 2 || mode == 3) && (ppu->mosaic >> 4) && (ppu->mosaic & 3)) return false;
  return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Colour math and output
//-----------------------------------------------------------------------------

namespace {

// Everything the per-pixel loop needs, settled once per line.
struct Compose {
  const uint32_t* rgb;    // output pixel of each CGRAM entry
  const uint16_t* main;
  const uint16_t* sub;
  const uint16_t* cgram;
  const uint16_t* xcol;  // extra-object colours, or null
  const uint8_t* lt;
  const uint8_t* ht;
  uint8_t math_code[16];  // layer code → colour math wanted
  // Second operand by sub-screen index: the sub pixel's colour (CGRAM), or
  // the fixed colour (index 0, or every index without the sub screen), with
  // the table that goes with it.
  uint16_t fixed;
  const uint8_t* opnd_table[2];  // [sub index != 0]
  bool math_on;           // colour math can happen on this line at all
  bool subtract, half, use_sub;
  bool full_bright;       // the level table is the identity widening to 8 bits
  int fr, fg, fb;         // fixed colour
};

// Per colour-window mode: AND and XOR masks on the span's window bit giving
// "allowed": 0 always, 1 inside, 2 outside, 3 never.
constexpr uint8_t kCwBitsMod[8] = {0, 1, 1, 0, 1, 1, 0, 0};
inline bool cw_allows(int mode, bool inside) {
  return ((inside & kCwBitsMod[mode * 2]) ^ kCwBitsMod[mode * 2 + 1]) != 0;
}

template <bool kExtra>
inline uint16_t entry_colour(const Compose& k, uint16_t e, int i) {
  if (kExtra) {
    int code = (e >> 8) & 15;
    if ((code == 4 || code == 6) && (k.xcol[i] & 0x8000)) return k.xcol[i] & 0x7FFF;
  }
  return k.cgram[e & 0xFF];
}

constexpr uint16_t kBlackColours[256] = {};
constexpr uint32_t kBlackPixels[256] = {};

// Colour math over a span without extra objects, free of branches per pixel.
// Eight pixels at a time: the three colour words of each pixel are gathered,
// then every lane settles its level-table index per channel (the mixed
// channel where math applies, halved or clamped to 31 as the operand's table
// would, else the main colour's own channel), and three lookups make the
// output pixel. lt[0..62] saturate at lt[31] and ht[i] is lt[i >> 1], so
// this gives exactly the table lookups of the scalar tail. At full
// brightness lt[c] is the 5-bit channel widened to 8 bits, (c << 3) | (c >> 2),
// and the output pixels are made eight at a time without lookups.

// Lane helpers: the saturating difference max(a - b, 0), the smaller of
// two lanes (values below $8000), and eight output pixels from their red
// and green-blue halves.
#if defined(__SSE2__)
inline V8u16 sat_sub(V8u16 a, V8u16 b) { return (V8u16)_mm_subs_epu16(__m128i(a), __m128i(b)); }
inline V8u16 min16(V8u16 a, V8u16 b) { return (V8u16)_mm_min_epi16(__m128i(a), __m128i(b)); }
inline void store_pixels(uint32_t* out, V8u16 r, V8u16 gb) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(__m128i(gb), __m128i(r)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(__m128i(gb), __m128i(r)));
}
#else
inline V8u16 sat_sub(V8u16 a, V8u16 b) { return (a - b) & (V8u16)(a > b); }
inline V8u16 min16(V8u16 a, V8u16 b) { return ((V8u16)(a < b) & a) | ((V8u16)(a >= b) & b); }
inline void store_pixels(uint32_t* out, V8u16 r, V8u16 gb) {
  for (int j = 0; j < 8; j++) out[j] = uint32_t(r[j]) << 16 | gb[j];
}
#endif

template <bool kSubtract, bool kFullBright, bool kUseSub>
void compose_math(const Compose& k, uint32_t* out, int i0, int i1, bool keep) {
  const uint16_t* cg = keep ? k.cgram : kBlackColours;
  const uint32_t* plain = keep ? k.rgb : kBlackPixels;
  const uint8_t* lt = k.lt;
  const V8u16 half0 = splat8(k.opnd_table[0] != lt ? 0xFFFF : 0);
  const V8u16 half1 = splat8(k.opnd_table[1] != lt ? 0xFFFF : 0);
  const V8u16 fixed = splat8(k.fixed), from_sub = splat8(k.use_sub ? 0xFFFF : 0);
  // The layer codes that take colour math (at least one: math is on), in
  // the first `nwant` slots; the lanes compare against those alone.
  V8u16 want[6];
  int nwant = 0;
  for (int q = 0; q < 6; q++)
    if (k.math_code[q]) want[nwant++] = splat8(uint16_t(q));
  if (!nwant) want[nwant++] = splat8(0xFFFF);
  int i = i0;
  for (; i + 8 <= i1; i += 8) {
    V8u16 c, o;
    if (kUseSub) {
      for (int j = 0; j < 8; j++) {
        c[j] = cg[k.main[i + j] & 0xFF];
        o[j] = k.cgram[uint8_t(k.sub[i + j])];
      }
    } else {
      // Without the sub screen the operand is the fixed colour throughout.
      for (int j = 0; j < 8; j++) c[j] = cg[k.main[i + j] & 0xFF];
      o = fixed;
    }
    // Lanes whose layer code (0-5) wants colour math.
    V8u16 codes = (load8(k.main + i) >> 8) & 15;
    V8u16 m = (V8u16)(codes == want[0]);
    for (int q = 1; q < nwant; q++) m |= (V8u16)(codes == want[q]);
    // With the sub screen, a lane whose sub entry is not the backdrop takes
    // that colour and the second operand table; without it every lane's
    // operand is the fixed colour and the two tables agree (half0 == half1).
    V8u16 halved = half0;
    if (kUseSub) {
      V8u16 nz = (V8u16)((load8(k.sub + i) & 0xFF) != 0);
      halved = (nz & half1) | (~nz & half0);
      V8u16 sub_colour = nz & from_sub;
      o = (sub_colour & o) | (~sub_colour & fixed);
    }
    const V8u16 k31 = splat8(31);
    auto level = [&](int shift) {
      V8u16 a = (c >> shift) & k31, b = (o >> shift) & k31;
      V8u16 v = kSubtract ? sat_sub(a, b) : V8u16(a + b);
      V8u16 idx = (halved & (v >> 1)) | (~halved & min16(v, k31));
      return (m & idx) | (~m & a);
    };
    V8u16 r = level(0), g = level(5), b = level(10);
    if (kFullBright) {
      r = (r << 3) | (r >> 2);
      g = (g << 3) | (g >> 2);
      b = (b << 3) | (b >> 2);
      store_pixels(out + i, r, (g << 8) | b);
    } else {
      for (int j = 0; j < 8; j++)
        out[i + j] = uint32_t(lt[r[j]]) << 16 | uint32_t(lt[g[j]]) << 8 | lt[b[j]];
    }
  }
  for (; i < i1; i++) {
    uint16_t e = k.main[i];
    uint8_t si = uint8_t(k.sub[i]);
    uint16_t c = cg[e & 0xFF], o = k.use_sub && si ? k.cgram[si] : k.fixed;
    const uint8_t* t = k.opnd_table[si != 0];
    int r = c & 31, g = (c >> 5) & 31, b = (c >> 10) & 31;
    int orr = o & 31, og = (o >> 5) & 31, ob = (o >> 10) & 31;
    uint32_t mixed;
    if (kSubtract)
      mixed = uint32_t(t[std::max(r - orr, 0)]) << 16 | uint32_t(t[std::max(g - og, 0)]) << 8 | t[std::max(b - ob, 0)];
    else
      mixed = uint32_t(t[r + orr]) << 16 | uint32_t(t[g + og]) << 8 | t[b + ob];
    out[i] = k.math_code[(e >> 8) & 15] ? mixed : plain[e & 0xFF];
  }
}

template <bool kExtra>
void compose_span(const Compose& k, uint32_t* out, int i0, int i1, bool keep, bool math) {
  const uint8_t* lt = k.lt;
  if (!math || !k.math_on) {
    if (!keep) {
      std::fill(out + i0, out + i1, 0u);
    } else if (!kExtra) {
      int i = i0;
      for (; i + 4 <= i1; i += 4) {
        uint32_t p0 = k.rgb[k.main[i] & 0xFF], p1 = k.rgb[k.main[i + 1] & 0xFF];
        uint32_t p2 = k.rgb[k.main[i + 2] & 0xFF], p3 = k.rgb[k.main[i + 3] & 0xFF];
        out[i] = p0;
        out[i + 1] = p1;
        out[i + 2] = p2;
        out[i + 3] = p3;
      }
      for (; i < i1; i++) out[i] = k.rgb[k.main[i] & 0xFF];
    } else {
      for (int i = i0; i < i1; i++) {
        uint16_t c = entry_colour<kExtra>(k, k.main[i], i);
        out[i] = uint32_t(lt[c & 31]) << 16 | uint32_t(lt[(c >> 5) & 31]) << 8 | lt[(c >> 10) & 31];
      }
    }
    return;
  }
  if (!kExtra) {
    using Fn = void (*)(const Compose&, uint32_t*, int, int, bool);
    // [subtract][full brightness][sub screen operand]
    static constexpr Fn kMath[2][2][2] = {
        {{compose_math<false, false, false>, compose_math<false, false, true>},
         {compose_math<false, true, false>, compose_math<false, true, true>}},
        {{compose_math<true, false, false>, compose_math<true, false, true>},
         {compose_math<true, true, false>, compose_math<true, true, true>}}};
    kMath[k.subtract][k.full_bright][k.use_sub](k, out, i0, i1, keep);
    return;
  }
  const uint8_t* half_or_full = k.half ? k.ht : lt;
  for (int i = i0; i < i1; i++) {
    uint16_t e = k.main[i];
    if (!k.math_code[(e >> 8) & 15]) {
      if (!kExtra && keep) {
        out[i] = k.rgb[e & 0xFF];
        continue;
      }
      uint16_t c = keep ? entry_colour<kExtra>(k, e, i) : 0;
      out[i] = uint32_t(lt[c & 31]) << 16 | uint32_t(lt[(c >> 5) & 31]) << 8 | lt[(c >> 10) & 31];
      continue;
    }
    uint16_t c = keep ? entry_colour<kExtra>(k, e, i) : 0;
    int r = c & 31, g = (c >> 5) & 31, b = (c >> 10) & 31;
    int orr = k.fr, og = k.fg, ob = k.fb;
    const uint8_t* t = half_or_full;
    if (k.use_sub) {
      uint16_t se = k.sub[i];
      if (se & 0xFF) {
        uint16_t sc = entry_colour<kExtra>(k, se, i);
        orr = sc & 31;
        og = (sc >> 5) & 31;
        ob = (sc >> 10) & 31;
      } else {
        t = lt;
      }
    }
    if (!k.subtract) {
      out[i] = uint32_t(t[r + orr]) << 16 | uint32_t(t[g + og]) << 8 | t[b + ob];
    } else {
      out[i] = uint32_t(r < orr ? t[0] : t[r - orr]) << 16 | uint32_t(g < og ? t[0] : t[g - og]) << 8 |
               (b < ob ? t[0] : t[b - ob]);
    }
  }
}

// Output pixels of the 256 CGRAM entries at the current brightness, kept
// per thread and rebuilt only where CGRAM or the brightness changed since
// the line before (a 512-byte comparison per line; a raster effect that
// rewrites a few colours a line costs those colours' blocks of eight).
struct PaletteCache {
  const Ppu* ppu = nullptr;
  int bright = -1;
  uint16_t cgram[256] = {};
  uint32_t rgb[256] = {};
};

// The left half-pixels a renderer filled for the line being drawn.
struct HiresHalf {
  uint32_t px[256] = {};
  bool filled = false;
};

// What a drawing thread keeps from one line to the next. Every field starts
// at a constant, so each thread's copy is set up without start-up code and
// reached without a guard.
struct LineCaches {
  PaletteCache palette;
  HiresHalf hires_half;
};
constinit thread_local LineCaches t_line{};

inline void palette_block(PaletteCache& pc, const uint16_t* cgram, const uint8_t* lt, int first) {
  for (int i = first; i < first + 8; i++) {
    uint16_t c = cgram[i];
    pc.rgb[i] = uint32_t(lt[c & 31]) << 16 | uint32_t(lt[(c >> 5) & 31]) << 8 | lt[(c >> 10) & 31];
  }
  memcpy(pc.cgram + first, cgram + first, 16);
}

const uint32_t* palette_rgb(const Ppu* ppu) {
  PaletteCache& pc = t_line.palette;
  int bright = ppu->brightness_cached;
  const uint8_t* lt = ppu->level_table;
  if (pc.ppu != ppu || pc.bright != bright) {
    for (int b = 0; b < 256; b += 8) palette_block(pc, ppu->cgram, lt, b);
    pc.ppu = ppu;
    pc.bright = bright;
  } else if (memcmp(pc.cgram, ppu->cgram, sizeof(pc.cgram)) != 0) {
    for (int b = 0; b < 256; b += 8)
      if (memcmp(pc.cgram + b, ppu->cgram + b, 16) != 0) palette_block(pc, ppu->cgram, lt, b);
  }
  return pc.rgb;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Line composition (widescreen choices)
//-----------------------------------------------------------------------------

static bool any_band_contains(const PpuWsBand* bands, int line) {
  for (int l = 0; l < 4; l++)
    if (band_contains(bands[l], line)) return true;
  return false;
}

static int anchor_layer_of(const Ppu* ppu, int line) {
  for (int l = 0; l < 4; l++)
    for (const PpuWsAnchorBand& b : ppu->ws_anchor_band[l])
      if (b.y0 < b.y1 && line >= b.y0 && line < b.y1) return l;
  return -1;
}

// Colour window, colour math and output of the composed line into `row`
// (column x at row[x + extra_max]).
static void output_layered(Ppu* ppu, int line, uint32_t* row, bool sub_drawn) {
  int M = ppu->extra_max, el = ppu->extra_left, er = ppu->extra_right;
  int S = ppu->hud_split & 0x7F, T = ppu->hud_obj_lines;
  bool V = ppu->hud_split & 0x80;
  bool ranges = ppu->hud_oam_count || ppu->hud_oam_count2;
  int anchor = anchor_layer_of(ppu, line);
  bool case_a = S && line < S, case_b = anchor >= 0, case_c = T && (line < T || line > 223) && ranges;
  bool two_pass = M && V && (case_a || case_b || case_c);

  WindowSpans cw;
  int lo, hi;
  if (two_pass) {
    PpuWindows_CalcWithExtra(&cw, ppu, 5, line, M, M);
    lo = -M;
    hi = 256 + M;
  } else {
    PpuWindows_CalcWithExtra(&cw, ppu, 5, line, el, er);
    lo = -el;
    hi = 256 + er;
    if (M && cw.count == 1 &&
        (case_a || any_band_contains(ppu->ws_repeat_band, line) || any_band_contains(ppu->ws_stretch_band, line))) {
      cw.edges[0] = int16_t(-M);
      cw.edges[1] = int16_t(256 + M);
      lo = -M;
      hi = 256 + M;
    }
  }

  Compose k;
  k.rgb = palette_rgb(ppu);
  k.main = ppu->screen_line[0];
  k.sub = ppu->screen_line[1];
  k.cgram = ppu->cgram;
  k.xcol = ppu->extra_objects ? ppu->extra_obj_color_line : nullptr;
  k.lt = ppu->level_table;
  k.ht = ppu->half_level_table;
  uint8_t add = ppu->cgadsub, cg = ppu->cgwsel;
  memset(k.math_code, 0, sizeof(k.math_code));
  for (int c = 0; c < 6; c++) k.math_code[c] = add >> c & 1;
  k.fr = ppu->fixed_color & 31;
  k.fg = (ppu->fixed_color >> 5) & 31;
  k.fb = (ppu->fixed_color >> 10) & 31;
  k.subtract = add & 0x80;
  k.half = add & 0x40;
  k.full_bright = ppu->brightness_cached == 15;
  k.use_sub = cg & 2;
  k.math_on = (add & 0x3F) && ((ppu->fixed_color & 0x7FFF) || k.half || sub_drawn);
  k.fixed = uint16_t(k.fr | k.fg << 5 | k.fb << 10);
  if (k.math_on) {
    const uint8_t* hof = k.half ? k.ht : k.lt;
    // A transparent sub pixel gives the fixed colour, never halved.
    k.opnd_table[0] = k.use_sub ? k.lt : hof;
    k.opnd_table[1] = hof;
  }

  uint32_t* out = row + M - kOrg;  // out[i] is the pixel of line entry i
  int clip_mode = cg >> 6, math_mode = (cg >> 4) & 3;
  for (int s = 0; s < cw.count; s++) {
    bool inside = cw.inside >> s & 1;
    bool keep = cw_allows(clip_mode, inside), math = cw_allows(math_mode, inside);
    int i0 = cw.edges[s] + kOrg, i1 = cw.edges[s + 1] + kOrg;
    if (k.xcol)
      compose_span<true>(k, out, i0, i1, keep, math);
    else
      compose_span<false>(k, out, i0, i1, keep, math);
  }
  // Columns of the reserved width that this line does not draw.
  for (int x = -M; x < lo; x++) out[x + kOrg] = 0;
  for (int x = hi; x < 256 + M; x++) out[x + kOrg] = 0;

  if (two_pass) {
    // Outside the current extra columns only the HUD and anchor layers show.
    auto admitted = [&](uint16_t e) {
      int code = (e >> 8) & 15;
      if (code == anchor) return true;
      if ((code == 4 || code == 6) && (case_c || (case_a && T > line && ranges))) return true;
      return code == 2 && case_a;
    };
    for (int x = -M; x < -el; x++)
      if (!admitted(k.main[x + kOrg])) out[x + kOrg] = 0;
    for (int x = 256 + er; x < 256 + M; x++)
      if (!admitted(k.main[x + kOrg])) out[x + kOrg] = 0;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] The line
//-----------------------------------------------------------------------------

static inline void fill_line(uint16_t* buf, int M, uint16_t value) {
  int i0 = (kOrg - M) & ~3, i1 = std::min(((kOrg + 255 + M) | 3) + 1, kPpuLineEntries);
  const V8u16 v = splat8(value);
  int i = i0;
  for (; i + 8 <= i1; i += 8) store8(buf + i, v);
  std::fill(buf + i, buf + i1, value);
}

static inline bool any_overlay(const Ppu* ppu) {
  for (const uint32_t* surface : ppu->overlay_surface)
    if (surface) return true;
  return false;
}

// ---------------------------------------------------------------- the hi-res output

namespace {

// Row line - 1 of the output (the main screen's pixels) into the hi-res
// output: with the half-pixels filled both, else each pixel twice; every
// other row of the 448 with interlace, the frame's field.
void hires_row(Ppu* ppu, int line, const uint32_t* row) {
  const bool interlace = ppu->setini & 1;
  const int at = interlace ? 2 * (line - 1) + (ppu->frame_odd == 0 ? 1 : 0) : line - 1;
  uint32_t* out = ppu->hires_pixels + size_t(at) * (ppu->hires_pitch / 4);
  if (t_line.hires_half.filled) {
    for (int x = 0; x < 256; x++) {
      out[2 * x] = t_line.hires_half.px[x];
      out[2 * x + 1] = row[x];
    }
    ppu->hires_seen |= kPpuHiresLine;
  } else {
    for (int x = 0; x < 256; x++) out[2 * x] = out[2 * x + 1] = row[x];
  }
  if (interlace) ppu->hires_seen |= kPpuHiresInterlace;
}

}  // namespace

uint32_t* ppu_hires_half_row(Ppu* ppu) {
  if (!ppu->hires_pixels) return nullptr;
  t_line.hires_half.filled = true;
  return t_line.hires_half.px;
}

void ppu_runLine(Ppu* ppu, int line) {
  if (!ppu || line < 0 || line > 239) return;
  ppu_wlog_set_position(snes_frame_counter, line + 1);
  update_sprite_history(ppu, line);
  if ((ppu->mosaic >> 4) + 1 != ppu->mosaic_size_cached) rebuild_mosaic_table(ppu);
  if (line == 0) {
    ppu->time_over = 0;
    ppu->range_over = 0;
    ppu->mosaic_start = 1;
    ppu->frame_odd ^= 1;
    ppu->hires_seen = 0;
    return;
  }
  if ((ppu->inidisp & 15) != ppu->brightness_cached) rebuild_level_tables(ppu, ppu->inidisp & 15);

  int M = std::min<int>(ppu->extra_max, kPpuMaxExtra);
  bool blank = ppu->inidisp & 0x80;

  // Output row line - 1, when a buffer wide enough for the line is bound.
  uint32_t* row = nullptr;
  if (ppu->pixels && ppu->pitch >= uint32_t(256 + 2 * M) * 4)
    row = ppu->pixels + size_t(line - 1) * (ppu->pitch / 4);

  // A line with nowhere to go (no row, overlay surface, HD mode-7 surface,
  // line enhancer or extra objects) is not drawn: its sprites are only
  // counted, which sets the range and time flags as drawing the line would
  // (obj_line and the screen lines, which only drawing reads, are left as
  // they were).
  if (!row && !ppu->m7hd_surface && !ppu->line_enhancer && !ppu->extra_objects && !any_overlay(ppu)) {
    ppu->line_has_obj = blank ? 0 : uint8_t(count_sprites(ppu, line));
    return;
  }

  fill_line(ppu->obj_line, M, kPpuBackdropEntry);
  if (ppu->overlay_surface[4]) memset(ppu->obj_scratch, 0, sizeof(ppu->obj_scratch));
  ppu->line_has_obj = blank ? 0 : uint8_t(evaluate_sprites(ppu, line));
  t_line.hires_half.filled = false;

  if (!(ppu->render_flags & kPpuRenderLayered) || !PpuLayeredCanDrawLine(ppu)) {
    ppu_draw_whole_line_legacy(ppu, line);
  } else {
    for (int o = 0; o < 5; o++)
      if (ppu->overlay_surface[o] && ppu->overlay_pitch[o])
        memset(reinterpret_cast<uint8_t*>(ppu->overlay_surface[o]) + size_t(line - 1) * ppu->overlay_pitch[o], 0,
               ppu->overlay_pitch[o]);
    if (blank) {
      if (row) memset(row, 0, size_t(256 + 2 * M) * 4);
    } else {
      fill_line(ppu->screen_line[0], M, kPpuBackdropEntry);
      bool widened = ppu->extra_left || ppu->extra_right;
      bool enhanced = ppu->line_enhancer && widened;
      // The enhancer may change anything, so the main screen's tiles are
      // handed to the sub screen only without one.
      if (!enhanced) open_line_records();
      PpuDrawBackgrounds(ppu, line, 0);
      if (enhanced) ppu->line_enhancer(ppu, line, 0, ppu->line_enhancer_user);
      bool sub_drawn = false;
      uint8_t cg = ppu->cgwsel;
      if (((cg >> 4) & 3) != 3 && (cg & 2) && (ppu->cgadsub & 0x3F)) {
        fill_line(ppu->screen_line[1], M, kPpuBackdropEntry);
        if (ppu->ts) {
          PpuDrawBackgrounds(ppu, line, 1);
          if (enhanced) ppu->line_enhancer(ppu, line, 1, ppu->line_enhancer_user);
          sub_drawn = true;
        }
      }
      close_line_records();
      if (row) output_layered(ppu, line, row, sub_drawn);
      PpuWriteOverlayRenderLine(ppu, 4, line);
    }
  }
  if (row && ppu->hires_pixels && M == 0 && line <= int(kPpuHiresHeight / 2)) hires_row(ppu, line, row);
  if (ppu->m7hd_surface) PpuDrawMode7HdLine(ppu, line);
}
