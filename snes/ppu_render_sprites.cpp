// Sprites: the widescreen sprite history, evaluation and fetch into the
// sprite line, and the merge of the sprite line into a screen line.
//
// A sprite pixel on `obj_line` is (priority << 14) | $2000 | code << 8 |
// index, code 4 for palettes 4-7 (colour math allowed) and 6 for palettes
// 0-3, index = 128 + palette * 16 + colour. Unused columns hold $0500.
//
// Index of this file:
// [SECTION] Sizes and switches
// [SECTION] Widescreen sprite history
// [SECTION] Evaluation and fetch
// [SECTION] Merge into a screen line

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "snes/ppu_render.h"
#include "snes/ppu_render_internal.h"
#include "snes/snes_switches.h"

using namespace ppu_render;

//-----------------------------------------------------------------------------
// [SECTION] Sizes and switches
//-----------------------------------------------------------------------------

// Sprite widths (sprites are square) by (OBSEL >> 5) * 2 + size bit.
static constexpr uint8_t spriteSizes[16] = {8, 16, 8, 32, 8, 64, 16, 32, 16, 64, 32, 64, 16, 32, 16, 32};

static bool ws_edge_clip_on() { return snes_switches().ws_obj_edge_clip; }

static inline bool mask_bit(const uint8_t* mask, int n) { return mask[n >> 3] >> (n & 7) & 1; }

static inline int sprite_x9(const Ppu* ppu, int n) {
  int hb = ppu->oam_high[n >> 2] >> ((n & 3) * 2);
  return ((hb & 1) << 8) | (ppu->oam[n * 2] & 0xFF);
}
static inline int sprite_size_bit(const Ppu* ppu, int n) { return ppu->oam_high[n >> 2] >> ((n & 3) * 2 + 1) & 1; }

// Screen X of a sprite from its 9-bit X: beyond the right extra columns (or,
// with right hints configured, beyond 255 without a hint) it wraps to the left.
static inline int sprite_screen_x(const Ppu* ppu, int n, int x9) {
  if (x9 > 255 + ppu->extra_right) return x9 - 512;
  if (x9 > 255 && ppu->ws_right_hints.on && !mask_bit(ppu->ws_right_hints.mask, n)) return x9 - 512;
  return x9;
}

//-----------------------------------------------------------------------------
// [SECTION] Widescreen sprite history
//-----------------------------------------------------------------------------

void ppu_render::refresh_sprite_history(Ppu* ppu) {
  for (int n = 0; n < 128; n++) {
    int x = sprite_screen_x(ppu, n, sprite_x9(ppu, n));
    uint32_t sig = uint32_t(sprite_size_bit(ppu, n)) << 24 | uint32_t(ppu->oam[n * 2 + 1]) << 8 |
                   (ppu->oam[n * 2] >> 8);
    uint8_t& valid = ppu->ws_obj_hist_valid[n >> 3];
    uint8_t bit = uint8_t(1 << (n & 7));
    if ((valid & bit) && ppu->ws_obj_hist_sig[n] == sig) {
      int moved = std::abs(x - ppu->ws_obj_hist_x[n]);
      if (moved >= 1 && moved <= 31)
        ppu->ws_obj_hold[n] = 4;
      else if (ppu->ws_obj_hold[n])
        ppu->ws_obj_hold[n]--;
    } else {
      ppu->ws_obj_hold[n] = 0;
      valid |= bit;
    }
    ppu->ws_obj_hist_x[n] = int16_t(x);
    ppu->ws_obj_hist_sig[n] = sig;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Evaluation and fetch
//-----------------------------------------------------------------------------

namespace {
struct ListedSprite {
  uint8_t n;      // sprite number
  uint8_t hud;    // HUD sprite under the always-visible setting
  uint8_t s;      // width and height
  int16_t x;      // screen X
};
}  // namespace

// Bit n of near[n >> 6] set when uint8_t(y - Y of sprite n) < tallest.
static void near_rows(const uint16_t* oam, uint8_t y, int tallest, uint64_t near[2]) {
#if defined(__SSE2__)
  // Sixteen sprites a step: each 32-bit lane of OAM is X | Y << 8 | attr << 16.
  const __m128i ys = _mm_set1_epi8(char(y)), lim = _mm_set1_epi8(char(tallest - 1));
  const __m128i low = _mm_set1_epi32(0xFF);
  near[0] = near[1] = 0;
  for (int n = 0; n < 128; n += 16) {
    __m128i w[4];
    for (int q = 0; q < 4; q++)
      w[q] = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(oam + 2 * n + 8 * q)), 8), low);
    __m128i sy = _mm_packus_epi16(_mm_packs_epi32(w[0], w[1]), _mm_packs_epi32(w[2], w[3]));
    __m128i d = _mm_sub_epi8(ys, sy);
    __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(d, lim), d);
    near[n >> 6] |= uint64_t(uint32_t(_mm_movemask_epi8(hit))) << (n & 63);
  }
#else
  near[0] = near[1] = 0;
  for (int n = 0; n < 128; n++) near[n >> 6] |= uint64_t(uint8_t(y - (oam[n * 2] >> 8)) < tallest) << (n & 63);
#endif
}

static inline bool in_range(int n, uint8_t first, uint8_t count) { return count && n >= first && n < first + count; }

int ppu_render::evaluate_sprites(Ppu* ppu, int line, bool fetch) {
  uint8_t y = uint8_t(line - 1);
  bool no_limits = ppu->render_flags & kPpuRenderNoSpriteLimits;
  const int tile_limit = no_limits ? 0x7FFFFFFF : 34;  // sprite tiles a line fetches
  bool interlace = ppu->setini & 2;
  int first = (ppu->oamaddh & 0x80) ? (ppu->oamaddl >> 1) : 0;
  int base = first;
  const uint8_t* sizes = spriteSizes + (ppu->obsel >> 5) * 2;
  int tallest = std::max(sizes[0], sizes[1]);
  if (interlace) tallest /= 2;
  int el = ppu->extra_left, er = ppu->extra_right, M = ppu->extra_max;
  bool always = ppu->hud_split & 0x80;
  bool hud_lines = ppu->hud_obj_lines != 0;
  bool left_hints = ppu->ws_left_hints.on;

  // Candidates in list order: the sprites whose rows could reach this line
  // at the larger size. A branch-free pass over OAM sets one bit per sprite
  // (no carried count, so the halves run as wide as the compiler can make
  // them); the mask turned by `first` then lists them from the first sprite,
  // a bit at a time until the list is full.
  uint64_t near_half[2];
  near_rows(ppu->oam, y, tallest, near_half);
  unsigned __int128 near = (unsigned __int128)near_half[1] << 64 | near_half[0];
  if (first) near = near >> first | near << (128 - first);

  ListedSprite list[128];
  int count = 0;
  for (; near; near &= near - 1) {
    uint64_t low = uint64_t(near);
    int n = ((low ? std::countr_zero(low) : 64 + std::countr_zero(uint64_t(near >> 64))) + first) & 127;
    uint16_t w0 = ppu->oam[n * 2];
    int sy = w0 >> 8;
    int s = sizes[sprite_size_bit(ppu, n)];
    int h = interlace ? s / 2 : s;
    if (uint8_t(y - sy) >= h) continue;
    int x = sprite_screen_x(ppu, n, sprite_x9(ppu, n));
    bool hud = false;
    if (hud_lines && x >= 0 &&
        (in_range(n, ppu->hud_oam_first, ppu->hud_oam_count) || in_range(n, ppu->hud_oam_first2, ppu->hud_oam_count2)) &&
        (sy < ppu->hud_obj_lines || sy >= 0xE0)) {
      int ls = always ? M : el, rs = always ? M : er;
      if (x < ppu->hud_split_left) x -= ls;
      else if (!(x < ppu->hud_split_right && x < 256)) x += rs;
      hud = always;
    }
    if (left_hints && x < 0 && x + s <= 0 && x + s > -el && !mask_bit(ppu->ws_left_hints.mask, n) &&
        (!ppu->ws_obj_hold_enable || ppu->ws_obj_hold[n] == 0))
      continue;
    int left_extra = hud ? M : el;
    if (x + s <= -left_extra) continue;
    if (count == 32 && !no_limits) {
      ppu->range_over = 1;
      break;
    }
    list[count++] = ListedSprite{uint8_t(n), uint8_t(hud), uint8_t(s), int16_t(x)};
  }

  if (!fetch) {
    // Only counted (a line nothing draws: no extra objects, no overlay
    // capture): the tile columns the fetch below would visit (those that
    // reach the drawn range), in any order, since nothing is drawn; past the
    // line's limit the fetch stops at its first column over, which sets the
    // time flag, and a line with a column fetched answers 1.
    int columns = 0;
    for (int li = 0; li < count; li++) {
      const ListedSprite& ls = list[li];
      int left_extra = ls.hud ? M : el, right_extra = ls.hud ? M : er;
      if (!left_hints) {
        int c0 = std::max(0, (-left_extra - ls.x) & ~7), c_end = std::min<int>(ls.s, 256 + right_extra - ls.x);
        if (c_end > c0) columns += (c_end - c0 + 7) >> 3;
      } else {
        for (int c = 0; c < ls.s; c += 8) {
          int xs = ls.x + c;
          columns += !(xs <= -left_extra - 8 || xs > 255 + right_extra);
        }
      }
    }
    if (columns > tile_limit) ppu->time_over = 1;
    return columns ? 1 : 0;
  }

  bool keys = ppu->extra_objects && ppu->extra_object_count;
  // Sprite overlay capture.
  const PpuOverlayRect& orc = ppu->overlay_rect[4];
  bool capture = ppu->overlay_surface[4] && ppu->overlay_pitch[4] && orc.x0 < orc.x1 && orc.y0 < orc.y1 &&
                 y >= orc.y0 && y < orc.y1;

  if (keys) {
    memset(ppu->extra_obj_color_line, 0, sizeof(ppu->extra_obj_color_line));
    memset(ppu->extra_obj_key_line, 0xFF, sizeof(ppu->extra_obj_key_line));
  }
  int tiles = 0;
  bool fetched = false;
  uint16_t* obj = ppu->obj_line;
  const uint16_t* vram = ppu->vram;
  for (int li = count - 1; li >= 0; li--) {
    const ListedSprite& ls = list[li];
    int n = ls.n;
    uint16_t w0 = ppu->oam[n * 2], w1 = ppu->oam[n * 2 + 1];
    int sy = w0 >> 8;
    int s = ls.s;
    int tile = w1 & 0xFF, attr = w1 >> 8;
    int row = uint8_t(y - sy);
    if (interlace) row = (row & 0x7F) * 2 + (1 - ppu->frame_odd);
    if (attr & 0x80) row = s - 1 - row;
    uint32_t name = uint32_t(ppu->obsel & 7) * 8192;
    if (attr & 1) name += uint32_t((ppu->obsel & 0x18) + 8) * 512;
    int pal = (attr >> 1) & 7, prio = (attr >> 4) & 3;
    // Mirrored sprites read their tiles right to left: with s a power of
    // two, s - 1 - c is c ^ (s - 1), so the flip is a mask and a table.
    bool hflip = attr & 0x40;
    int cflip = hflip ? s - 1 : 0;
    const uint64_t* spread = hflip ? kSpreadFlip.data() : kSpread.data();
    uint16_t ebase = uint16_t(prio << 14 | 0x2000 | (pal < 4 ? 0x600 : 0x400) | ((pal + 8) << 4));
    const V8u16 ebase8 = splat8(ebase);
    // Word address of the row in the sprite's first tile column; tile
    // column k/8 adds its number (wrapping within the row of 16) * 16.
    const uint32_t row_addr = name + uint32_t((((tile >> 4) + row / 8) << 4) * 16 + (row & 7));
    int left_extra = ls.hud ? M : el, right_extra = ls.hud ? M : er;
    bool cap_sprite = capture && in_range(n, orc.oam_first, orc.oam_count);
    // Under left hints an unmarked sprite that is not held keeps off the
    // extra columns on the left.
    bool clip_left = left_hints && !mask_bit(ppu->ws_left_hints.mask, n) &&
                     !(ppu->ws_obj_hold_enable && ppu->ws_obj_hold[n]) && ws_edge_clip_on();
    bool plain = !clip_left && !cap_sprite && !keys;
    uint64_t key = uint64_t((n - base) & 0x7F) << 32;

    // A sprite without left hints, overlay capture or extra objects visits
    // only the tile columns that reach the drawn range: columns c
    // (multiples of 8) with -left_extra - 8 < x + c < 256 + right_extra.
    // The others visit every column and skip those out of range. One loop
    // serves both, built once for each so the narrowed one carries no
    // per-column test it does not need.
    bool narrow = !left_hints && !cap_sprite && !keys;
    int c0 = 0, c_end = s;
    if (narrow) {
      c0 = std::max(0, (-left_extra - ls.x) & ~7);
      c_end = std::min(s, 256 + right_extra - ls.x);
    }
    // False when the line's tile limit stops the fetch.
    auto fetch_columns = [&](auto narrowed) -> bool {
      constexpr bool kNarrow = decltype(narrowed)::value;
      const bool plain_tiles = kNarrow || plain;
      for (int c = c0; c < c_end; c += 8) {
        int xs = ls.x + c;
        if (!kNarrow && (xs <= -left_extra - 8 || xs > 255 + right_extra)) continue;
        if (++tiles > tile_limit) {
          ppu->time_over = 1;
          return false;
        }
        fetched = true;
        int k = c ^ cflip;
        uint32_t addr = (row_addr + uint32_t((tile + (k >> 3)) & 0xF) * 16) & 0x7FFF;
        uint64_t pix = tile_row<4>(vram, addr, spread);
        if (!pix) continue;
        if (plain_tiles && xs >= -kOrg && xs + 8 <= kPpuLineEntries - kOrg) {
          put8_opaque(obj + kOrg + xs, pix, ebase8);
          continue;
        }
        for (int i = 0; i < 8; i++) {
          int col = xs + i;
          int p = row_pixel(pix, i);
          if (!p || col < -kOrg || col >= kPpuLineEntries - kOrg) continue;
          uint16_t e = uint16_t(ebase | p);
          if (!kNarrow) {
            if (clip_left && col < 0) continue;
            if (cap_sprite && col >= orc.x0 && col < orc.x1) {
              ppu->obj_scratch[col + kOrg] = e;
              if (orc.flags & 1) continue;
            }
          }
          obj[col + kOrg] = e;
          if (!kNarrow && keys) ppu->extra_obj_key_line[col + kOrg] = key;
        }
      }
      return true;
    };
    if (!(narrow ? fetch_columns(std::true_type{}) : fetch_columns(std::false_type{}))) goto done;
  }
done:
  if (keys) {
    int placed = PpuComposeExtraObjects(ppu->extra_objects, ppu->extra_object_count, y, -kOrg,
                                        kPpuLineEntries, base, obj, ppu->extra_obj_color_line,
                                        ppu->extra_obj_key_line);
    if (placed) return placed;
  }
  return fetched ? 1 : 0;
}

// A line's count depends on its number and, with no extra columns, HUD
// sprites or widescreen hints, only on the sprite table (both parts, side by
// side in the record), the first sprite, the size setting, the interlace bit
// and the limits switch: the answers and the flags a line sets are kept by
// line under a copy of those, which a line finding anything else in them
// starts over. Frames that leave the table alone count each line once.
namespace {
struct SpriteCountKey {
  uint8_t table[sizeof(Ppu::oam) + sizeof(Ppu::oam_high)];
  uint8_t first, sizes, interlace, no_limits;
};
struct SpriteCountLine {
  uint32_t generation;  // the key's generation it was counted under; 0: none
  uint8_t answer, range_over, time_over;
};
struct SpriteCounts {
  SpriteCountKey key;
  uint32_t generation;  // 0: no key yet
  SpriteCountLine line[256];
};
thread_local SpriteCounts s_counts;
static_assert(offsetof(Ppu, oam_high) == offsetof(Ppu, oam) + sizeof(Ppu::oam),
              "the sprite table's two parts lie side by side");
}  // namespace

int ppu_render::count_sprites(Ppu* ppu, int line) {
  if (ppu->extra_left || ppu->extra_right || ppu->extra_max || ppu->hud_obj_lines || ppu->ws_left_hints.on ||
      ppu->ws_right_hints.on)
    return evaluate_sprites(ppu, line, false);
  SpriteCounts& c = s_counts;
  const uint8_t first = (ppu->oamaddh & 0x80) ? uint8_t(ppu->oamaddl >> 1) : 0;
  const uint8_t sizes = uint8_t(ppu->obsel >> 5), interlace = uint8_t(ppu->setini & 2);
  const uint8_t no_limits = (ppu->render_flags & kPpuRenderNoSpriteLimits) ? 1 : 0;
  const uint8_t* table = reinterpret_cast<const uint8_t*>(ppu->oam);
  if (!c.generation || c.key.first != first || c.key.sizes != sizes || c.key.interlace != interlace ||
      c.key.no_limits != no_limits || std::memcmp(c.key.table, table, sizeof c.key.table) != 0) {
    std::memcpy(c.key.table, table, sizeof c.key.table);
    c.key.first = first;
    c.key.sizes = sizes;
    c.key.interlace = interlace;
    c.key.no_limits = no_limits;
    if (++c.generation == 0) {
      for (SpriteCountLine& l : c.line) l.generation = 0;
      c.generation = 1;
    }
  }
  SpriteCountLine& l = c.line[uint8_t(line - 1)];
  if (l.generation != c.generation) {
    const uint8_t range_before = ppu->range_over, time_before = ppu->time_over;
    ppu->range_over = 0;
    ppu->time_over = 0;
    l.answer = uint8_t(evaluate_sprites(ppu, line, false));
    l.range_over = ppu->range_over;
    l.time_over = ppu->time_over;
    l.generation = c.generation;
    ppu->range_over = range_before;
    ppu->time_over = time_before;
  }
  if (l.range_over) ppu->range_over = l.range_over;
  if (l.time_over) ppu->time_over = l.time_over;
  return l.answer;
}

//-----------------------------------------------------------------------------
// [SECTION] Merge into a screen line
//-----------------------------------------------------------------------------

void PpuDrawSprites(Ppu* ppu, int line, int sub, int copy) {
  if (!(screen_enable(ppu, sub) & 0x10)) return;
  WindowSpans sp;
  if (screen_window(ppu, sub) & 0x10) {
    PpuWindows_CalcWithExtra(&sp, ppu, 4, line, ppu->extra_left, ppu->extra_right);
  } else {
    sp.edges[0] = int16_t(-int(ppu->extra_left));
    sp.edges[1] = int16_t(256 + ppu->extra_right);
    sp.count = 1;
    sp.inside = 0;
  }
  int M = ppu->extra_max;
  if ((ppu->hud_split & 0x80) && ppu->hud_obj_lines && (line >= 224 || line < ppu->hud_obj_lines) &&
      (ppu->hud_oam_count || ppu->hud_oam_count2) && M && sp.count == 1 && !(sp.inside & 1)) {
    sp.edges[0] = int16_t(-M);
    sp.edges[1] = int16_t(256 + M);
  }
  uint16_t* dst = ppu->screen_line[sub];
  const uint16_t* obj = ppu->obj_line;
  for (int k = 0; k < sp.count; k++) {
    if (sp.inside >> k & 1) continue;
    int i0 = sp.edges[k] + kOrg, i1 = sp.edges[k + 1] + kOrg;
    if (copy) {
      memcpy(dst + i0, obj + i0, size_t(i1 - i0) * sizeof(uint16_t));
    } else {
      for (int i = i0; i < i1; i++) dst[i] = std::max(dst[i], obj[i]);
    }
  }
}
