// Helpers shared by the files of the layered renderer (not a public API).
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "snes/ppu.h"
#include "snes/ppu_render.h"

namespace ppu_render {

constexpr int kOrg = kPpuLineOrigin;

// Tile rows are decoded to eight pixel bytes in one 64-bit word: byte i
// (in memory order) is pixel i from the left after flipping. A plane byte
// spreads to one bit per pixel byte; OR-ing the spreads of the planes, each
// shifted by its plane number, gives the pixels of a row at once.
static_assert(std::endian::native == std::endian::little, "pixel bytes are laid out little-endian");
constexpr std::array<uint64_t, 256> make_spread(bool flip) {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; b++) {
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) {
      int bit = flip ? i : 7 - i;
      if (b >> bit & 1) v |= uint64_t(1) << (8 * i);
    }
    t[b] = v;
  }
  return t;
}
inline constexpr std::array<uint64_t, 256> kSpread = make_spread(false);
inline constexpr std::array<uint64_t, 256> kSpreadFlip = make_spread(true);

// Eight pixels of a row of a 2, 4 or 8 bit-per-pixel tile at character word
// `addr` (planes in pairs at +0, +8, +16, +24, each masked to VRAM), spread
// by `t` (kSpread, or kSpreadFlip for a mirrored row): a caller whose flip
// bit varies from tile to tile picks the table instead of splitting its loop.
template <int Bpp>
inline uint64_t tile_row(const uint16_t* vram, uint32_t addr, const uint64_t* t) {
  uint64_t v = 0;
  for (int p = 0; p < Bpp / 2; p++) {
    uint16_t w = vram[(addr + 8 * p) & 0x7FFF];
    v |= t[w & 0xFF] << (2 * p) | t[w >> 8] << (2 * p + 1);
  }
  return v;
}
// The eight plane bytes of a row, byte k plane k, turned to eight pixel
// bytes: bit j of byte k goes to bit k of byte j (an 8x8 bit transpose in
// three swaps of ever larger blocks).
inline uint64_t transpose_bits8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  x ^= t ^ (t << 28);
  return x;
}
template <int Bpp>
inline uint64_t tile_row(const uint16_t* vram, uint32_t addr, bool flip) {
  if constexpr (Bpp == 8) {
    // Eight planes: the transpose beats eight table lookups. Byte j of the
    // transpose is the pixel drawn from bit j, i.e. pixel 7 - j unflipped.
    uint64_t x = 0;
    for (int p = 0; p < 4; p++) x |= uint64_t(vram[(addr + 8 * p) & 0x7FFF]) << (16 * p);
    x = transpose_bits8(x);
    return flip ? x : __builtin_bswap64(x);
  } else {
    return tile_row<Bpp>(vram, addr, flip ? kSpreadFlip.data() : kSpread.data());
  }
}
inline int row_pixel(uint64_t row, int i) { return int(row >> (8 * i)) & 0xFF; }

// Eight 16-bit line entries at a time.
typedef uint16_t V8u16 __attribute__((vector_size(16)));
typedef uint8_t V8u8 __attribute__((vector_size(8)));

#if defined(__SSE2__)
inline V8u16 row_lanes(uint64_t row) {
  return (V8u16)_mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(row)), _mm_setzero_si128());
}
#else
inline V8u16 row_lanes(uint64_t row) {
  V8u8 b;
  memcpy(&b, &row, 8);
  return __builtin_convertvector(b, V8u16);
}
#endif
inline V8u16 load8(const uint16_t* p) {
  V8u16 v;
  memcpy(&v, p, 16);
  return v;
}
inline void store8(uint16_t* p, V8u16 v) { memcpy(p, &v, 16); }
// `v` in every lane, made from a 32-bit pair: the compiler otherwise may
// spill the 16-bit value and reload it wider, which stalls.
inline V8u16 splat8(uint16_t v) {
  typedef uint32_t V4w __attribute__((vector_size(16)));
  uint32_t w = uint32_t(v) * 0x10001u;
  return (V8u16)V4w{w, w, w, w};
}

// Background pixels of a whole tile: entry = z + colour where the colour is
// nonzero and the entry there is below z.
inline void put8_below(uint16_t* d, uint64_t row, uint16_t z) {
  V8u16 c = row_lanes(row), cur = load8(d);
  V8u16 zz = splat8(z);
#if defined(__SSE2__)
  // cur < z exactly where z - cur does not saturate to 0.
  const __m128i zero = _mm_setzero_si128();
  __m128i keep = _mm_or_si128(_mm_cmpeq_epi16(__m128i(c), zero),
                              _mm_cmpeq_epi16(_mm_subs_epu16(__m128i(zz), __m128i(cur)), zero));
  store8(d, (V8u16)_mm_or_si128(_mm_and_si128(keep, __m128i(cur)), _mm_andnot_si128(keep, __m128i(c + zz))));
#else
  V8u16 m = (V8u16)((c != 0) & (cur < zz));
  store8(d, (cur & ~m) | ((c + zz) & m));
#endif
}
// Sprite pixels of a whole tile: entry = base | colour where it is nonzero
// (`base` in every lane).
inline void put8_opaque(uint16_t* d, uint64_t row, V8u16 base) {
  V8u16 c = row_lanes(row), cur = load8(d);
  V8u16 m = (V8u16)(c != 0);
  store8(d, (cur & ~m) | ((c | base) & m));
}

inline const uint16_t* bg_vram(const Ppu* ppu) {
  return ppu->vram_override ? ppu->vram_override : ppu->vram;
}

inline bool band_contains(const PpuWsBand& b, int y) { return b.y0 < b.y1 && y >= b.y0 && y < b.y1; }

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Layers enabled on a screen, debug mask applied: bits 0-3 BG, bit 4 OBJ.
inline uint8_t screen_enable(const Ppu* ppu, int sub) {
  return uint8_t((sub ? ppu->ts : ppu->tm) & g_snes_ppu_dbg_layer_mask);
}
inline uint8_t screen_window(const Ppu* ppu, int sub) { return sub ? ppu->tsw : ppu->tmw; }

// The spans a drawer visits for `layer` on `line`: windowed when the
// screen's window bit is set, else the whole drawn range.
inline void layer_spans(WindowSpans* spans, const Ppu* ppu, int layer, int line, int sub) {
  if (screen_window(ppu, sub) >> layer & 1)
    PpuWindows_CalcWithExtra(spans, ppu, layer, line, ppu->extra_left, ppu->extra_right);
  else
    PpuWindows_Clear(spans, ppu, layer, line);
}

// Tile-map addressing of one BG layer (8x8 or 16x16 tiles).
struct MapGeom {
  uint16_t base;  // word address of the first screen
  bool wide;      // two screens across
  bool tall;      // two screens down
  int shift;      // 3 for 8x8 tiles, 4 for 16x16
};
inline MapGeom map_geom(const Ppu* ppu, int layer, bool big) {
  uint8_t sc = ppu->bgsc[layer];
  return MapGeom{uint16_t((sc & 0xFC) << 8), bool(sc & 1), bool(sc & 2), big ? 4 : 3};
}
// Word address of the map entry for layer pixel (X, Y); any integers, the
// layer wraps at 512 (1024 with 16x16 tiles) in each direction.
inline uint32_t map_addr(const MapGeom& g, int X, int Y) {
  int col = (X >> g.shift) & 63, row = (Y >> g.shift) & 63;
  uint32_t a = g.base + (row & 31) * 32 + (col & 31);
  if ((col & 32) && g.wide) a += 0x400;
  if ((row & 32) && g.tall) a += g.wide ? 0x800 : 0x400;
  return a & 0x7FFF;
}

// Signed 13-bit register value.
inline int sext13(uint16_t v) { return int(int16_t(uint16_t(v << 3))) >> 3; }
// The mode-7 scroll minus centre, folded to -1024..1023 by bit 13.
inline int m7_fold(int d) { return (d & 0x2000) ? ((d & 0x3FF) | ~0x3FF) : (d & 0x3FF); }

// The line drawing entry points of the background family that the policy
// and the dispatcher share.
void draw_mode3_bg1(Ppu* ppu, uint16_t* dst, int line, int sub);
// Evaluates and fetches the sprites of `line` into obj_line; 1 when at least
// one sprite tile was fetched. With `fetch` false the line is only counted:
// the range and time flags and the answer come out as a fetch leaves them,
// obj_line is left alone (a line nothing will draw: no extra objects, no
// overlay capture).
int evaluate_sprites(Ppu* ppu, int line, bool fetch = true);
// evaluate_sprites(ppu, line, false), its answers kept by line for as long
// as the sprite table and the settings they come from stay the same.
int count_sprites(Ppu* ppu, int line);
// Between these two calls (one drawn line, no outside code running) the
// background drawers may hand the main screen's tiles of a layer to the sub
// screen's pass over it.
void open_line_records();
void close_line_records();
// Updates the widescreen sprite history for `line`: once a frame (the
// first line, or a line before the last one seen) every sprite's.
void refresh_sprite_history(Ppu* ppu);
inline void update_sprite_history(Ppu* ppu, int line) {
  const int last = ppu->ws_obj_hist_line;
  const bool refresh = last < 0 || line < last || (line == 0 && last != 0);
  ppu->ws_obj_hist_line = int16_t(line);
  if (refresh) refresh_sprite_history(ppu);
}

}  // namespace ppu_render
