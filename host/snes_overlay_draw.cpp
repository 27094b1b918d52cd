// Overlay drawing primitives (host/snes_overlay_draw.h).
//
// [SECTION] Font
// [SECTION] Shapes and text
// [SECTION] Pictures and panels
#include "host/snes_overlay_draw.h"

#include <algorithm>
#include <cstddef>

// ===========================================================================
// [SECTION] Font
// ===========================================================================

namespace {

// The public-domain font8x8_basic glyphs for 0x20 to 0x7E, top row first,
// bit 0 the leftmost pixel.
const uint8_t kFont8x8[95][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // ' '
    {0x18, 0x3C, 0x3C, 0x18, 0x18, 0x00, 0x18, 0x00},  // '!'
    {0x36, 0x36, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '"'
    {0x36, 0x36, 0x7F, 0x36, 0x7F, 0x36, 0x36, 0x00},  // '#'
    {0x0C, 0x3E, 0x03, 0x1E, 0x30, 0x1F, 0x0C, 0x00},  // '$'
    {0x00, 0x63, 0x33, 0x18, 0x0C, 0x66, 0x63, 0x00},  // '%'
    {0x1C, 0x36, 0x1C, 0x6E, 0x3B, 0x33, 0x6E, 0x00},  // '&'
    {0x06, 0x06, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00},  // '''
    {0x18, 0x0C, 0x06, 0x06, 0x06, 0x0C, 0x18, 0x00},  // '('
    {0x06, 0x0C, 0x18, 0x18, 0x18, 0x0C, 0x06, 0x00},  // ')'
    {0x00, 0x66, 0x3C, 0xFF, 0x3C, 0x66, 0x00, 0x00},  // '*'
    {0x00, 0x0C, 0x0C, 0x3F, 0x0C, 0x0C, 0x00, 0x00},  // '+'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x06},  // ','
    {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00},  // '-'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x00},  // '.'
    {0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x01, 0x00},  // '/'
    {0x3E, 0x63, 0x73, 0x7B, 0x6F, 0x67, 0x3E, 0x00},  // '0'
    {0x0C, 0x0E, 0x0C, 0x0C, 0x0C, 0x0C, 0x3F, 0x00},  // '1'
    {0x1E, 0x33, 0x30, 0x1C, 0x06, 0x33, 0x3F, 0x00},  // '2'
    {0x1E, 0x33, 0x30, 0x1C, 0x30, 0x33, 0x1E, 0x00},  // '3'
    {0x38, 0x3C, 0x36, 0x33, 0x7F, 0x30, 0x78, 0x00},  // '4'
    {0x3F, 0x03, 0x1F, 0x30, 0x30, 0x33, 0x1E, 0x00},  // '5'
    {0x1C, 0x06, 0x03, 0x1F, 0x33, 0x33, 0x1E, 0x00},  // '6'
    {0x3F, 0x33, 0x30, 0x18, 0x0C, 0x0C, 0x0C, 0x00},  // '7'
    {0x1E, 0x33, 0x33, 0x1E, 0x33, 0x33, 0x1E, 0x00},  // '8'
    {0x1E, 0x33, 0x33, 0x3E, 0x30, 0x18, 0x0E, 0x00},  // '9'
    {0x00, 0x0C, 0x0C, 0x00, 0x00, 0x0C, 0x0C, 0x00},  // ':'
    {0x00, 0x0C, 0x0C, 0x00, 0x00, 0x0C, 0x0C, 0x06},  // ';'
    {0x18, 0x0C, 0x06, 0x03, 0x06, 0x0C, 0x18, 0x00},  // '<'
    {0x00, 0x00, 0x3F, 0x00, 0x00, 0x3F, 0x00, 0x00},  // '='
    {0x06, 0x0C, 0x18, 0x30, 0x18, 0x0C, 0x06, 0x00},  // '>'
    {0x1E, 0x33, 0x30, 0x18, 0x0C, 0x00, 0x0C, 0x00},  // '?'
    {0x3E, 0x63, 0x7B, 0x7B, 0x7B, 0x03, 0x1E, 0x00},  // '@'
    {0x0C, 0x1E, 0x33, 0x33, 0x3F, 0x33, 0x33, 0x00},  // 'A'
    {0x3F, 0x66, 0x66, 0x3E, 0x66, 0x66, 0x3F, 0x00},  // 'B'
    {0x3C, 0x66, 0x03, 0x03, 0x03, 0x66, 0x3C, 0x00},  // 'C'
    {0x1F, 0x36, 0x66, 0x66, 0x66, 0x36, 0x1F, 0x00},  // 'D'
    {0x7F, 0x46, 0x16, 0x1E, 0x16, 0x46, 0x7F, 0x00},  // 'E'
    {0x7F, 0x46, 0x16, 0x1E, 0x16, 0x06, 0x0F, 0x00},  // 'F'
    {0x3C, 0x66, 0x03, 0x03, 0x73, 0x66, 0x7C, 0x00},  // 'G'
    {0x33, 0x33, 0x33, 0x3F, 0x33, 0x33, 0x33, 0x00},  // 'H'
    {0x1E, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x1E, 0x00},  // 'I'
    {0x78, 0x30, 0x30, 0x30, 0x33, 0x33, 0x1E, 0x00},  // 'J'
    {0x67, 0x66, 0x36, 0x1E, 0x36, 0x66, 0x67, 0x00},  // 'K'
    {0x0F, 0x06, 0x06, 0x06, 0x46, 0x66, 0x7F, 0x00},  // 'L'
    {0x63, 0x77, 0x7F, 0x7F, 0x6B, 0x63, 0x63, 0x00},  // 'M'
    {0x63, 0x67, 0x6F, 0x7B, 0x73, 0x63, 0x63, 0x00},  // 'N'
    {0x1C, 0x36, 0x63, 0x63, 0x63, 0x36, 0x1C, 0x00},  // 'O'
    {0x3F, 0x66, 0x66, 0x3E, 0x06, 0x06, 0x0F, 0x00},  // 'P'
    {0x1E, 0x33, 0x33, 0x33, 0x3B, 0x1E, 0x38, 0x00},  // 'Q'
    {0x3F, 0x66, 0x66, 0x3E, 0x36, 0x66, 0x67, 0x00},  // 'R'
    {0x1E, 0x33, 0x07, 0x0E, 0x38, 0x33, 0x1E, 0x00},  // 'S'
    {0x3F, 0x2D, 0x0C, 0x0C, 0x0C, 0x0C, 0x1E, 0x00},  // 'T'
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x3F, 0x00},  // 'U'
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x1E, 0x0C, 0x00},  // 'V'
    {0x63, 0x63, 0x63, 0x6B, 0x7F, 0x77, 0x63, 0x00},  // 'W'
    {0x63, 0x63, 0x36, 0x1C, 0x1C, 0x36, 0x63, 0x00},  // 'X'
    {0x33, 0x33, 0x33, 0x1E, 0x0C, 0x0C, 0x1E, 0x00},  // 'Y'
    {0x7F, 0x63, 0x31, 0x18, 0x4C, 0x66, 0x7F, 0x00},  // 'Z'
    {0x1E, 0x06, 0x06, 0x06, 0x06, 0x06, 0x1E, 0x00},  // '['
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0x40, 0x00},  // '\'
    {0x1E, 0x18, 0x18, 0x18, 0x18, 0x18, 0x1E, 0x00},  // ']'
    {0x08, 0x1C, 0x36, 0x63, 0x00, 0x00, 0x00, 0x00},  // '^'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // '_'
    {0x0C, 0x0C, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00},  // '`'
    {0x00, 0x00, 0x1E, 0x30, 0x3E, 0x33, 0x6E, 0x00},  // 'a'
    {0x07, 0x06, 0x06, 0x3E, 0x66, 0x66, 0x3B, 0x00},  // 'b'
    {0x00, 0x00, 0x1E, 0x33, 0x03, 0x33, 0x1E, 0x00},  // 'c'
    {0x38, 0x30, 0x30, 0x3E, 0x33, 0x33, 0x6E, 0x00},  // 'd'
    {0x00, 0x00, 0x1E, 0x33, 0x3F, 0x03, 0x1E, 0x00},  // 'e'
    {0x1C, 0x36, 0x06, 0x0F, 0x06, 0x06, 0x0F, 0x00},  // 'f'
    {0x00, 0x00, 0x6E, 0x33, 0x33, 0x3E, 0x30, 0x1F},  // 'g'
    {0x07, 0x06, 0x36, 0x6E, 0x66, 0x66, 0x67, 0x00},  // 'h'
    {0x0C, 0x00, 0x0E, 0x0C, 0x0C, 0x0C, 0x1E, 0x00},  // 'i'
    {0x30, 0x00, 0x30, 0x30, 0x30, 0x33, 0x33, 0x1E},  // 'j'
    {0x07, 0x06, 0x66, 0x36, 0x1E, 0x36, 0x67, 0x00},  // 'k'
    {0x0E, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x1E, 0x00},  // 'l'
    {0x00, 0x00, 0x33, 0x7F, 0x7F, 0x6B, 0x63, 0x00},  // 'm'
    {0x00, 0x00, 0x1F, 0x33, 0x33, 0x33, 0x33, 0x00},  // 'n'
    {0x00, 0x00, 0x1E, 0x33, 0x33, 0x33, 0x1E, 0x00},  // 'o'
    {0x00, 0x00, 0x3B, 0x66, 0x66, 0x3E, 0x06, 0x0F},  // 'p'
    {0x00, 0x00, 0x6E, 0x33, 0x33, 0x3E, 0x30, 0x78},  // 'q'
    {0x00, 0x00, 0x3B, 0x6E, 0x66, 0x06, 0x0F, 0x00},  // 'r'
    {0x00, 0x00, 0x3E, 0x03, 0x1E, 0x30, 0x1F, 0x00},  // 's'
    {0x08, 0x0C, 0x3E, 0x0C, 0x0C, 0x2C, 0x18, 0x00},  // 't'
    {0x00, 0x00, 0x33, 0x33, 0x33, 0x33, 0x6E, 0x00},  // 'u'
    {0x00, 0x00, 0x33, 0x33, 0x33, 0x1E, 0x0C, 0x00},  // 'v'
    {0x00, 0x00, 0x63, 0x6B, 0x7F, 0x7F, 0x36, 0x00},  // 'w'
    {0x00, 0x00, 0x63, 0x36, 0x1C, 0x36, 0x63, 0x00},  // 'x'
    {0x00, 0x00, 0x33, 0x33, 0x33, 0x3E, 0x30, 0x1F},  // 'y'
    {0x00, 0x00, 0x3F, 0x19, 0x0C, 0x26, 0x3F, 0x00},  // 'z'
    {0x38, 0x0C, 0x0C, 0x07, 0x0C, 0x0C, 0x38, 0x00},  // '{'
    {0x18, 0x18, 0x18, 0x00, 0x18, 0x18, 0x18, 0x00},  // '|'
    {0x07, 0x0C, 0x0C, 0x38, 0x0C, 0x0C, 0x07, 0x00},  // '}'
    {0x6E, 0x3B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '~'
};

// The panels' character set: 0x20 to 0x5A, lower case as capitals.
const uint8_t* PanelGlyph(unsigned char c) {
  // Folding comes before the range check because lower case lies past 0x5A: 'g' (0x67) becomes 'G'
  // (0x47) here, and without this step it would turn into "?".
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  // The index below therefore stays within 0 to 58. Punctuation after "Z" and bytes of 0x80 and up
  // also end as "?".
  if (c < 0x20 || c > 0x5A) c = '?';
  return kFont8x8[c - 0x20];
}

}  // namespace

const uint8_t* snes_ovl_font_glyph(unsigned char ch) {
  // The substitution keeps the index within 0 to 94, so a caller gets a pointer into the constant
  // table for any byte and never null.
  if (ch < 0x20 || ch > 0x7E) ch = '?';
  return kFont8x8[ch - 0x20];
}

// ===========================================================================
// [SECTION] Shapes and text
// ===========================================================================

void snes_ovl_fill_rect(uint32_t* pixels, int width, int height, int x, int y, int w, int h, uint32_t colour) {
  if (!pixels || width <= 0 || height <= 0 || w <= 0 || h <= 0) return;
  // The rectangle is cut to the target once, so the loops need no test per pixel. With x = -3 and
  // w = 10 the columns run from 0 up to 7. The sums are made in 64 bits because x + w can pass the
  // int range. A rectangle wholly outside leaves an end at or below its start, and nothing is
  // written.
  const long long x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  const long long x1 = (long long)x + w < width ? (long long)x + w : width;
  const long long y1 = (long long)y + h < height ? (long long)y + h : height;
  for (long long j = y0; j < y1; j++) {
    uint32_t* row = pixels + size_t(j) * size_t(width);
    for (long long i = x0; i < x1; i++) row[i] = colour;
  }
}

void snes_ovl_stroke_rect(uint32_t* pixels, int width, int height, int x, int y, int w, int h, uint32_t colour) {
  // Without this check a width of 0 would still draw, since the two vertical edges below are
  // always one pixel wide.
  if (w <= 0 || h <= 0) return;
  // The four edges share their corner pixels. Drawing those twice does no harm because the fill
  // overwrites and does not blend; for the same reason a height of 1 simply draws one row twice.
  snes_ovl_fill_rect(pixels, width, height, x, y, w, 1, colour);
  snes_ovl_fill_rect(pixels, width, height, x, y + h - 1, w, 1, colour);
  snes_ovl_fill_rect(pixels, width, height, x, y, 1, h, colour);
  snes_ovl_fill_rect(pixels, width, height, x + w - 1, y, 1, h, colour);
}

void snes_ovl_fill_disc(uint32_t* pixels, int width, int height, int cx, int cy, int r, uint32_t colour) {
  if (!pixels || r < 0) return;
  // Walks the square of 2r + 1 pixels a side around the centre and keeps what passes the circle
  // test. A radius of 0 leaves the centre pixel alone. A target of no width or height needs no
  // check of its own, as the bounds tests then reject every pixel.
  for (int dy = -r; dy <= r; dy++) {
    const long long y = (long long)cy + dy;
    if (y < 0 || y >= height) continue;
    for (int dx = -r; dx <= r; dx++) {
      const long long x = (long long)cx + dx;
      // Comparing squares avoids a root. For r = 9 the offset (9, 0) is kept, as 81 <= 81, and (9,
      // 1) is dropped, as 82 > 81.
      if (x < 0 || x >= width || dx * dx + dy * dy > r * r) continue;
      pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
  }
}

namespace {

void DrawGlyph(uint32_t* pixels, int width, int height, int x, int y, const uint8_t* glyph, uint32_t colour,
               int scale) {
  // The shift binds tighter than the mask, so column c tests bit c of the row byte. At scale 2,
  // column 3 of a glyph at x = 10 fills the columns 16 and 17. Clear bits write nothing and leave
  // the background showing, and clipping is left to the fill, so a glyph may hang over any edge.
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++)
      if (glyph[r] >> c & 1) snes_ovl_fill_rect(pixels, width, height, x + c * scale, y + r * scale, scale, scale, colour);
}

}  // namespace

void snes_ovl_draw_char(uint32_t* pixels, int width, int height, int x, int y, char ch, uint32_t colour, int scale) {
  if (!pixels || scale <= 0) return;
  DrawGlyph(pixels, width, height, x, y, PanelGlyph(static_cast<unsigned char>(ch)), colour, scale);
}

void snes_ovl_draw_text(uint32_t* pixels, int width, int height, int x, int y, const char* text, uint32_t colour,
                        int scale) {
  if (!pixels || !text || scale <= 0) return;
  for (int i = 0; text[i]; i++) {
    // Worked out in 64 bits because a long text could carry the position past the int range. The
    // break below stops at the target's right edge, which is what makes the narrowing to int on
    // the draw call lossless. Characters left of the target are still visited, as later ones may
    // be visible.
    const long long cx = (long long)x + 8LL * scale * i;
    if (cx >= width) break;  // everything further right is clipped
    snes_ovl_draw_char(pixels, width, height, int(cx), y, text[i], colour, scale);
  }
}

void snes_ovl_draw_button(uint32_t* pixels, int width, int height, int x, int y, char ch, uint32_t colour) {
  // The order matters, as each step paints over the one before: a full disc in the badge's colour,
  // a smaller one that leaves only a thin ring of it, then the character. Radius 9 around x + 9
  // covers x to x + 18, which is the 19 pixels of kOvlButtonSize.
  snes_ovl_fill_disc(pixels, width, height, x + 9, y + 9, 9, colour);
  snes_ovl_fill_disc(pixels, width, height, x + 9, y + 9, 8, kOvlButtonInner);
  // An offset of 5 puts the 8-pixel glyph cell on the badge's columns and rows 5 to 12.
  snes_ovl_draw_char(pixels, width, height, x + 5, y + 5, ch, colour, 1);
}

// ===========================================================================
// [SECTION] Pictures and panels
// ===========================================================================

void snes_ovl_upscale_frame(uint32_t* dst, int dst_pitch, int dst_width, int dst_height, const uint32_t* src,
                            int src_pitch, int src_width, int src_height) {
  if (!dst || !src || dst_pitch <= 0 || src_pitch <= 0 || dst_width <= 0 || dst_height <= 0 || src_width <= 0 ||
      src_height <= 0)
    return;
  for (int j = 0; j < dst_height; j++) {
    // Rounding down keeps the row below src_height, as j never reaches dst_height. Going from 224
    // rows to 448, the rows 0, 1, 2, 3 read 0, 0, 1, 1. The same formula also shrinks. The product
    // is made in 64 bits so that large sizes do not overflow.
    const int sy = int((long long)j * src_height / dst_height);
    // Pitches count bytes, so the row start is found through a byte pointer; adding the pitch to a
    // uint32_t pointer would go four times too far.
    const uint32_t* srow =
        reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) + size_t(sy) * size_t(src_pitch));
    uint32_t* drow = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + size_t(j) * size_t(dst_pitch));
    for (int i = 0; i < dst_width; i++) drow[i] = srow[(long long)i * src_width / dst_width];
  }
}

void snes_ovl_blit_panel_rect(uint32_t* dst, int dst_pitch, int dst_width, int dst_height, const uint32_t* panel,
                              int panel_width, int panel_height, int x, int y, int w, int h) {
  if (!dst || !panel || dst_pitch <= 0 || dst_width <= 0 || dst_height <= 0 || panel_width <= 0 ||
      panel_height <= 0 || w <= 0 || h <= 0)
    return;
  // From here i and k count within the drawn rectangle, not the frame. With y = -5 the first
  // visible row is i = 5. With a frame of 100 rows, y = 60 and h = 80, the end is 40. A rectangle
  // entirely off the frame gives an end at or below the start, so no row or column is drawn.
  const int i0 = y < 0 ? -y : 0, k0 = x < 0 ? -x : 0;
  const long long i1 = (long long)dst_height - y < h ? (long long)dst_height - y : h;
  const long long k1 = (long long)dst_width - x < w ? (long long)dst_width - x : w;
  for (long long i = i0; i < i1; i++) {
    // The source row follows from the full height h, not from the visible part, so a panel pushed
    // over an edge is cut off there and not squeezed.
    const uint32_t* prow = panel + size_t(i * panel_height / h) * size_t(panel_width);
    // The pointer is shifted by x so that drow[k] is the frame pixel under column k. For a
    // negative x the loop starts at k = -x, which is column 0 of the frame.
    uint32_t* drow =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + size_t(y + i) * size_t(dst_pitch)) + x;
    for (long long k = k0; k < k1; k++) {
      const uint32_t p = prow[k * panel_width / w];
      const uint32_t a = p >> 24;
      // The two ends of the alpha range skip the blend: a clear pixel leaves the frame untouched,
      // alpha included, and a solid one replaces it.
      if (a == 0) continue;
      if (a == 255) {
        drow[k] = p;
        continue;
      }
      const uint32_t f = drow[k];
      // The result is opaque whatever alpha the frame pixel had; the loop mixes only the three
      // colour bytes.
      uint32_t out = 0xFF000000u;
      for (int s = 0; s < 24; s += 8) {
        // Each byte is a weighted mean, rounded down. Frame 100 and panel 200 at alpha 128 give
        // (100 x 127 + 200 x 128) / 255 = 150. The weights add up to 255, so a result never
        // exceeds 255 and cannot spill into the next byte.
        const uint32_t fc = f >> s & 0xFF, pc = p >> s & 0xFF;
        out |= ((fc * (255 - a) + pc * a) / 255) << s;
      }
      drow[k] = out;
    }
  }
}

void snes_ovl_fit_panel(int W, int H, int pw, int ph, int* x, int* y, int* w, int* h) {
  // Zeros are the answer for any size of 0 or less. The blit draws nothing for such a rectangle,
  // so callers need no separate error path.
  int rx = 0, ry = 0, rw = 0, rh = 0;
  if (W > 0 && H > 0 && pw > 0 && ph > 0) {
    // The width the panel would have at the frame's full height.
    const long long f = (long long)H * pw / ph;
    long long lw, lh;
    // Compares the aspect ratios by cross-multiplying, which avoids the rounding of a division. A
    // 512 x 176 panel in a 640 x 480 frame gives 112640 < 245760, so the width is the limit: the
    // result is 640 x 220 with y = 130.
    if ((long long)W * ph < (long long)H * pw) {
      lw = W;
      lh = (long long)W * ph / pw;
    } else {
      // Here the height is the limit. It is worked out again from the rounded width, so it can end
      // one short: in a 1920 x 300 frame the same panel becomes 872 x 299 at x = 524.
      lw = f;
      lh = (long long)ph * f / pw;
    }
    if (lh > H) {
      lh = H;
      lw = f;
      ry = 0;
    } else {
      ry = int((H - lh) / 2);
    }
    rx = int((W - lw) / 2);
    rw = int(lw);
    rh = int(lh);
  }
  if (x) *x = rx;
  if (y) *y = ry;
  if (w) *w = rw;
  if (h) *h = rh;
}

void snes_ovl_blit_panel(uint32_t* dst, int dst_pitch, int dst_width, int dst_height, const uint32_t* panel,
                         int panel_width, int panel_height) {
  if (dst_width <= 0 || dst_height <= 0 || panel_width <= 0 || panel_height <= 0) return;
  int x, y, w, h;
  // The fit writes all four values. On a very narrow frame the height can round down to 0, and the
  // blit then returns without drawing. Null buffers are also left for the blit to catch.
  snes_ovl_fit_panel(dst_width, dst_height, panel_width, panel_height, &x, &y, &w, &h);
  snes_ovl_blit_panel_rect(dst, dst_pitch, dst_width, dst_height, panel, panel_width, panel_height, x, y, w, h);
}

void snes_ovl_draw_picture(uint32_t* pixels, int width, int height, int x, int y, int w, int h, const uint32_t* src,
                           int src_width, int src_height) {
  if (!pixels || !src || w <= 0 || h <= 0 || src_width <= 0 || src_height <= 0) return;
  // The drawn columns that fall inside the target, and each one's source
  // column, worked out once for all rows (a thumbnail is drawn every frame).
  const int first = x < 0 ? int(std::min<long long>(-(long long)x, w)) : 0;
  // Never below `first`, so a picture wholly to the right or left gives an empty range and returns
  // below. With width = 512, x = 480 and w = 72 the columns 0 to 31 are drawn.
  const int last = int(std::clamp<long long>((long long)width - x, first, w));
  if (first >= last) return;
  // The column table sits on the stack with a fixed size, so drawing allocates nothing. A wider
  // visible range takes the last loop below, which divides for each pixel.
  constexpr int kMappedColumns = 1024;
  int column[kMappedColumns];
  // A whole-number shrink (a thumbnail is half the picture) steps evenly.
  const size_t step = src_width % w == 0 ? size_t(src_width / w) : 0;
  // The table is needed only when the columns do not step evenly, and it covers the visible
  // columns alone, hence the offset by `first` on writing and reading. For 128 source columns
  // drawn 72 wide, column 10 reads 10 x 128 / 72 = 17.
  const bool mapped = !step && last - first <= kMappedColumns;
  if (mapped)
    for (int i = first; i < last; i++) column[i - first] = int((long long)i * src_width / w);
  for (int j = 0; j < h; j++) {
    const long long ty = (long long)y + j;
    // Rows are skipped one by one while j still counts from the picture's top, so clipping does
    // not shift which source row is read.
    if (ty < 0 || ty >= height) continue;
    const uint32_t* srow = src + size_t((long long)j * src_height / h) * size_t(src_width);
    // Adding `first` before forming the pointer keeps it inside the row for a negative x: with x =
    // -10, `first` is 10 and the row starts at column 0.
    uint32_t* drow = pixels + size_t(ty) * size_t(width) + (first + x);  // the first column drawn
    // All four loops pick the same source pixel, because i x src_width / w equals i x step when
    // the division is exact; they differ only in cost. The alpha is forced to 255 since a panel's
    // pixels are later blended by alpha, and a source pixel with alpha 0 would vanish.
    if (step == 2) {  // a thumbnail: a loop of constant stride, which vectorises
      for (int i = first; i < last; i++) drow[i - first] = srow[size_t(i) * 2] | 0xFF000000u;
    } else if (step) {
      for (int i = first; i < last; i++) drow[i - first] = srow[size_t(i) * step] | 0xFF000000u;
    } else if (mapped) {
      for (int i = first; i < last; i++) drow[i - first] = srow[column[i - first]] | 0xFF000000u;
    } else {
      for (int i = first; i < last; i++) drow[i - first] = srow[(long long)i * src_width / w] | 0xFF000000u;
    }
  }
}

bool snes_ovl_sample_thumbnail(uint32_t* thumb, const uint32_t* pixels, int width, int height) {
  // Checked here as well as in the drawing call, which returns nothing and so could not report a
  // refusal. The thumbnail buffer must hold kOvlThumbPixels entries.
  if (!thumb || !pixels || width <= 0 || height <= 0) return false;
  snes_ovl_draw_picture(thumb, kOvlThumbWidth, kOvlThumbHeight, 0, 0, kOvlThumbWidth, kOvlThumbHeight, pixels, width,
                        height);
  return true;
}
