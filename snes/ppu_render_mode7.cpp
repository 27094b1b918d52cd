// Mode 7: the BG1 line of the layered renderer and the HD mode-7 surface.
//
// The mode-7 plane is 1024 x 1024 pixels of 128 x 128 tiles; VRAM word w
// holds a map byte in its low half (row * 128 + column) and a pixel of the
// 256 8x8 tiles in its high half (tile * 64 + row * 8 + column).
//
// Index of this file:
// [SECTION] Line set-up
// [SECTION] Standard line
// [SECTION] HD surface

#include <algorithm>
#include <cmath>
#include <cstring>

#include "snes/ppu_render.h"
#include "snes/ppu_render_internal.h"

using namespace ppu_render;

//-----------------------------------------------------------------------------
// [SECTION] Line set-up
//-----------------------------------------------------------------------------

namespace {
// Draws one mode-7 line at a time, either as entries of a screen line or, at scales 2 to 4, as
// finer pixels straight into the HD surface. Both paths turn the scroll, centre and matrix
// registers into a plane position through one set-up, then step it across the columns the window
// spans leave visible. The standard path writes entries that the sprite merge later compares by
// value, while the HD path does windows, sprites, colour math and output levels itself. The HD
// path reads the finished pixels row and obj_line, so both must already hold this line when it
// runs.
struct M7Line {
  int a, b, c, d;  // matrix
  int x0, y0;      // centre
  int hc, vc;      // scroll minus centre, folded
  int yy;          // screen line after mosaic and vertical flip
};

M7Line m7_setup(const Ppu* ppu, int line, bool use_mosaic) {
  M7Line m;
  m.a = ppu->m7_matrix[0];
  m.b = ppu->m7_matrix[1];
  m.c = ppu->m7_matrix[2];
  m.d = ppu->m7_matrix[3];
  m.x0 = sext13(ppu->m7x);
  m.y0 = sext13(ppu->m7y);
  m.hc = m7_fold(sext13(ppu->m7hofs) - m.x0);
  m.vc = m7_fold(sext13(ppu->m7vofs) - m.y0);
  int yy = (use_mosaic && (ppu->mosaic & 1)) ? ppu->mosaic_table[line & 255] : line;
  if (ppu->m7sel & 2) yy = 255 - yy;
  m.yy = yy;
  return m;
}

// Pixel of the plane at (x, y) in 1/256 pixel; 0 = transparent.
inline uint8_t m7_sample(const uint16_t* vram, uint8_t sel, int x, int y) {
  uint32_t tile;
  // The unsigned casts turn negative positions into huge ones, so one comparison per axis catches
  // both sides; $3FFFF is the last 1/256 step of pixel 1023. Outside the plane, bit 6 picks tile 0
  // over transparency.
  if ((sel & 0x80) && (uint32_t(x) > 0x3FFFF || uint32_t(y) > 0x3FFFF)) {
    if (!(sel & 0x40)) return 0;
    tile = 0;
  } else {
    // Shifting by 11 drops 8 fraction bits and 3 bits of position within the tile: x = $1234 is
    // pixel 18, so map column 2 and, below, tile column 2.
    tile = vram[((y >> 11) & 127) * 128 + ((x >> 11) & 127)] & 0xFF;
  }
  return uint8_t(vram[(tile * 64 + ((y >> 8) & 7) * 8 + ((x >> 8) & 7)) & 0x7FFF] >> 8);
}
}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Standard line
//-----------------------------------------------------------------------------

void PpuDrawMode7Line(Ppu* ppu, uint16_t* dst, int line, int sub) {
  if (!(screen_enable(ppu, sub) & 1)) return;
  WindowSpans sp;
  layer_spans(&sp, ppu, 0, line, sub);
  const uint16_t* vram = bg_vram(ppu);
  M7Line m = m7_setup(ppu, line, true);
  // Each product loses its low six bits before the sum, not after: products of 63 and 63 add up to
  // 0, where truncating their sum of 126 would give 64.
  int xs = ((m.hc * m.a) & ~63) + m.x0 * 256 + ((m.vc * m.b) & ~63) + ((m.b * m.yy) & ~63);
  int ys = ((m.hc * m.c) & ~63) + m.y0 * 256 + ((m.d * m.yy) & ~63) + ((m.vc * m.d) & ~63);
  bool flip = ppu->m7sel & 1;
  int dx = flip ? -m.a : m.a, dy = flip ? -m.c : m.c;
  uint8_t sel = ppu->m7sel;
  bool mos = (ppu->mosaic & 1) && (ppu->mosaic >> 4);
  int k = (ppu->mosaic >> 4) + 1;
  uint16_t* out = dst + kOrg;

  for (int s = 0; s < sp.count; s++) {
    if (sp.inside >> s & 1) continue;
    int x0 = sp.edges[s], x1 = sp.edges[s + 1];
    // A flipped line starts at the mirrored column and steps the matrix backwards; x0 = -8 in the
    // extra columns starts at 263.
    int col = flip ? 255 - x0 : x0;
    int x = xs + col * m.a, y = ys + col * m.c;
    if (!mos && !(sel & 0x80)) {
      // The plane repeats: no bounds to test.
      for (int i = x0; i < x1; i++, x += dx, y += dy) {
        uint32_t tile = vram[((y >> 11) & 127) * 128 + ((x >> 11) & 127)] & 0xFF;
        uint8_t p = uint8_t(vram[(tile * 64 + ((y >> 8) & 7) * 8 + ((x >> 8) & 7)) & 0x7FFF] >> 8);
        if (p) out[i] = uint16_t(0x5000 | p);
      }
      continue;
    }
    if (!mos) {
      for (int i = x0; i < x1; i++, x += dx, y += dy) {
        uint8_t p = m7_sample(vram, sel, x, y);
        if (p) out[i] = uint16_t(0x5000 | p);
      }
      continue;
    }
    // A span may start inside a mosaic block, so the first run is only the rest of it: with k = 4
    // and x0 = 6 in the block starting at 4, 4 + 4 - 6 = 2 pixels.
    int run = k + ppu->mosaic_table[clampi(x0, 0, 255)] - x0;
    for (int i = x0; i < x1;) {
      int n = std::min(run, x1 - i);
      run = k;
      // The run shows its block's first pixel, also when a window edge cut it.
      int first = (i >= 0 && i < 256) ? ppu->mosaic_table[i] : i;
      int c = flip ? 255 - first : first;
      uint8_t p = m7_sample(vram, sel, xs + c * m.a, ys + c * m.c);
      if (p)
        for (int j = 0; j < n; j++) out[i + j] = uint16_t(0x5000 | p);
      i += n;
    }
  }
}

//-----------------------------------------------------------------------------
// [SECTION] HD surface
//-----------------------------------------------------------------------------

static void hd_copy_row(Ppu* ppu, int line, uint32_t* rows, int s) {
  int w = int(ppu->m7hd_width);
  const uint32_t* src = ppu->pixels + size_t(line - 1) * (ppu->pitch / 4);
  for (int i = 0; i < s; i++) {
    uint32_t* dst = rows + size_t(i) * (ppu->m7hd_pitch / 4);
    // Each source pixel fills an s x s block: at s = 3, pixel 10 goes to columns 30 to 32 of three
    // rows.
    for (int x = 0; x < w; x++)
      for (int j = 0; j < s; j++) dst[x * s + j] = src[x];
  }
}

// True when a usable overlay rectangle, half-open in y, holds surface row line - 1; such a line
// gets the plain copy.
static bool hd_overlay_covers(const Ppu* ppu, int line) {
  for (int o = 0; o < 5; o++) {
    const PpuOverlayRect& r = ppu->overlay_rect[o];
    if (ppu->overlay_surface[o] && ppu->overlay_pitch[o] && r.x0 < r.x1 && r.y0 < r.y1 &&
        line - 1 >= r.y0 && line - 1 < r.y1)
      return true;
  }
  return false;
}

static inline uint16_t hd_colour(const Ppu* ppu, uint16_t entry, int column) {
  // The mask $0D lets through codes 4 and 6 alone, the two sprite codes. Bit 15 marks a column
  // where an extra object supplied its own colour, which then replaces the palette lookup.
  if (ppu->extra_objects && ((entry >> 8) & 0x0D) == 4) {
    uint16_t c = ppu->extra_obj_color_line[column + kOrg];
    if (c & 0x8000) return c & 0x7FFF;
  }
  return ppu->cgram[entry & 0xFF];
}

void PpuDrawMode7HdLine(Ppu* ppu, int line) {
  if (!ppu->m7hd_surface || line < 1 || uint32_t(line) > ppu->m7hd_height) return;
  int s = int(ppu->m7hd_scale);
  if (s < 1 || s > 4) return;
  uint32_t* rows = ppu->m7hd_surface + size_t(ppu->m7hd_pitch / 4) * s * (line - 1);
  int width = int(ppu->m7hd_width);
  int M = ppu->extra_max;
  // Column u is stored at (u + M) * s, which fits only if the surface is exactly 256 + 2 * M wide;
  // otherwise the rows are cleared.
  if (!ppu->pixels || width != 256 + 2 * M || ppu->pitch < 4u * ppu->m7hd_width) {
    size_t bytes = std::min<size_t>(size_t(s) * width * 4, ppu->m7hd_pitch);
    for (int i = 0; i < s; i++) memset(rows + size_t(i) * (ppu->m7hd_pitch / 4), 0, bytes);
    return;
  }
  // The loop below handles only BG1, sprites and plain colour math, so a line using anything else
  // listed here is enlarged from the standard output.
  bool hd = s >= 2 && (ppu->bgmode & 7) == 7 && !(ppu->inidisp & 0x80) && !(ppu->setini & 0x49) &&
            !(ppu->cgwsel & 1) && !((ppu->mosaic & 1) && (ppu->mosaic >> 4)) && !ppu->line_enhancer &&
            !(ppu->hud_split & 0x80) && !hd_overlay_covers(ppu, line);
  if (!hd) {
    hd_copy_row(ppu, line, rows, s);
    return;
  }

  // Column mask: bit 0/1 BG1 on main/sub, bit 2/3 OBJ on main/sub, bit 4
  // inside the colour window.
  uint8_t mask[kPpuLineEntries] = {};
  for (int sub = 0; sub < 2; sub++) {
    uint8_t en = screen_enable(ppu, sub);
    const int layers[2] = {0, 4};
    const uint8_t bits[2] = {uint8_t(1 << sub), uint8_t(4 << sub)};
    for (int li = 0; li < 2; li++) {
      int layer = layers[li];
      if (!(en >> layer & 1)) continue;
      WindowSpans sp;
      layer_spans(&sp, ppu, layer, line, sub);
      for (int k = 0; k < sp.count; k++) {
        if (sp.inside >> k & 1) continue;
        for (int x = sp.edges[k]; x < sp.edges[k + 1]; x++) mask[x + kOrg] |= bits[li];
      }
    }
  }
  WindowSpans cw;
  PpuWindows_CalcWithExtra(&cw, ppu, 5, line, ppu->extra_left, ppu->extra_right);
  for (int k = 0; k < cw.count; k++) {
    // The sense is opposite to the layers above: here the inside spans set the bit.
    if (!(cw.inside >> k & 1)) continue;
    for (int x = cw.edges[k]; x < cw.edges[k + 1]; x++) mask[x + kOrg] |= 0x10;
  }

  M7Line m = m7_setup(ppu, line, false);
  double l = m.vc + m.yy;
  // Plane position of screen column 0 in whole pixels, kept as a double without the standard
  // line's truncation so that sub-pixel steps are not lost.
  double o = (double(m.a) * m.hc + double(m.b) * l) / 256.0 + m.x0;
  double mm = (double(m.c) * m.hc + double(m.d) * l) / 256.0 + m.y0;
  // hx, hy step one screen column and sx, sy one screen line: a = 128 gives hx = 0.5, so at s = 4
  // neighbouring samples lie 1/8 plane pixel apart.
  double hx = m.a / 256.0, hy = m.c / 256.0, sx = m.b / 256.0, sy = m.d / 256.0;
  if (ppu->m7sel & 1) {
    o += 255.0 * m.a / 256.0;
    mm += 255.0 * m.c / 256.0;
    hx = -hx;
    hy = -hy;
  }
  // yy is already mirrored; only the direction of the rows within the line still has to turn.
  if (ppu->m7sel & 2) {
    sx = -sx;
    sy = -sy;
  }
  const uint16_t* vram = bg_vram(ppu);
  uint8_t sel = ppu->m7sel;
  int lo = -int(ppu->extra_left), hi = 256 + int(ppu->extra_right);

  auto sample = [&](int64_t U, int64_t V) -> uint16_t {
    uint32_t tile;
    if ((sel & 0x80) && (U < 0 || U > 1023 || V < 0 || V > 1023)) {
      if (!(sel & 0x40)) return kPpuBackdropEntry;
      tile = 0;
    } else {
      tile = vram[((V >> 3) & 127) * 128 + ((U >> 3) & 127)] & 0xFF;
    }
    uint8_t p = uint8_t(vram[((tile * 8 + (V & 7)) * 8 + (U & 7)) & 0x7FFF] >> 8);
    return p ? uint16_t(0x5000 | p) : kPpuBackdropEntry;
  };
  auto reduce = [](double v, bool* ok) -> int64_t {
    if (!std::isfinite(v)) {
      *ok = false;
      return 0;
    }
    double f = std::floor(v);
    if (f > 2147483647.0 || f < -2147483648.0) f = std::fmod(f, 1024.0);
    return int64_t(f);
  };

  // Both modes read alike: 0 never, 1 outside the colour window, 2 inside it, 3 always.
  uint8_t cg = ppu->cgwsel, add = ppu->cgadsub;
  int clip_mode = cg >> 6, prevent_mode = (cg >> 4) & 3;
  const uint8_t* lt = ppu->level_table;
  uint16_t fixed = ppu->fixed_color;

  for (int i = 0; i < s; i++) {
    uint32_t* row = rows + size_t(i) * (ppu->m7hd_pitch / 4);
    // Columns between the drawn range and the full width are not visited below and stay 0.
    memset(row, 0, size_t(s) * width * 4);
    double fi = double(i) / s;
    auto coord_x = [&](double u) { return o + u * hx + fi * sx; };
    auto coord_y = [&](double u) { return mm + u * hy + fi * sy; };
    // The coordinates are linear in u, so testing both ends bounds every column between them.
    double cx0 = coord_x(lo), cx1 = coord_x(hi), cy0 = coord_y(lo), cy1 = coord_y(hi);
    bool fast = std::fabs(cx0) < 2147483647.0 && std::fabs(cx1) < 2147483647.0 &&
                std::fabs(cy0) < 2147483647.0 && std::fabs(cy1) < 2147483647.0;
    // Magnified neighbours often hit the same plane pixel, so the last sample is reused; no
    // fast-path coordinate can equal INT64_MIN, which forces the first fetch.
    int64_t lastU = INT64_MIN, lastV = INT64_MIN;
    uint16_t last = 0;
    for (int u = lo; u < hi; u++) {
      uint8_t M8 = mask[u + kOrg];
      uint16_t oe = ppu->obj_line[u + kOrg];
      for (int j = 0; j < s; j++) {
        double uu = u + double(j) / s;
        double x = coord_x(uu), y = coord_y(uu);
        uint16_t smp;
        if (fast) {
          int64_t U = int64_t(std::floor(x)), V = int64_t(std::floor(y));
          if (U != lastU || V != lastV) {
            last = sample(U, V);
            lastU = U;
            lastV = V;
          }
          smp = last;
        } else {
          bool ok = true;
          int64_t U = reduce(x, &ok), V = reduce(y, &ok);
          smp = ok ? sample(U, V) : kPpuBackdropEntry;
        }
        uint16_t main = (M8 & 1) ? smp : kPpuBackdropEntry;
        // The larger entry wins: BG1 at $5000 covers a priority 0 sprite ($24xx or $26xx) but not
        // a priority 1 sprite ($64xx or $66xx).
        if ((M8 & 4) && oe > main) main = oe;
        uint16_t subv = (M8 & 2) ? smp : kPpuBackdropEntry;
        if ((M8 & 8) && oe > subv) subv = oe;

        bool inside = M8 & 0x10;
        bool clip = clip_mode == 3 || (clip_mode == 1 && !inside) || (clip_mode == 2 && inside);
        bool prevent = prevent_mode == 3 || (prevent_mode == 1 && !inside) || (prevent_mode == 2 && inside);
        uint16_t c = hd_colour(ppu, main, u);
        int r = clip ? 0 : c & 31, g = clip ? 0 : (c >> 5) & 31, b = clip ? 0 : (c >> 10) & 31;
        int code = (main >> 8) & 15;
        // Code 6, sprites of palettes 0-3, never takes part; lower codes select their own enable
        // bit.
        if (!prevent && code < 6 && (add >> code & 1)) {
          uint16_t opnd = fixed;
          bool half = add & 0x40;
          if (cg & 2) {
            // A sub-screen entry with low byte 0 is transparent: the fixed colour stands in and
            // halving is dropped.
            if (subv & 0xFF) opnd = hd_colour(ppu, subv, u);
            else half = false;
          }
          int orr = opnd & 31, og = (opnd >> 5) & 31, ob = (opnd >> 10) & 31;
          auto mix = [&](int a, int bb) {
            // Halving comes before the cap at 31: 20 + 30 = 50 gives 25, while capping first would
            // give 15. Negative differences become 0 first.
            int v = (add & 0x80) ? a - bb : a + bb;
            if (v < 0) v = 0;
            if (half) v >>= 1;
            return v > 31 ? 31 : v;
          };
          r = mix(r, orr);
          g = mix(g, og);
          b = mix(b, ob);
        }
        row[(u + M) * s + j] = uint32_t(lt[r]) << 16 | uint32_t(lt[g]) << 8 | lt[b];
      }
    }
  }
}
