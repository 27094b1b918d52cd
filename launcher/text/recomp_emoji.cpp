// Emoji rendering: the colour-emoji font through FreeType, the flag sheet,
// and the choice between them.
//
// [SECTION] Bitmaps and box scaling
// [SECTION] FreeType
// [SECTION] Flag sheet
// [SECTION] Rendering and backend
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/text/recomp_emoji.h"
#include "launcher/text/emoji_utf8.h"

namespace {

// ---------------------------------------------------------------- [SECTION] Bitmaps and box scaling
bool bitmap_alloc(RecompEmojiBitmap* bitmap, int width, int height) {
  // Zeroed memory means transparent pixels, which the scaling loops rely on when they skip one. On
  // failure the size fields are not touched; the renderers clear the bitmap beforehand.
  bitmap->pixels = static_cast<unsigned char*>(std::calloc(size_t(width) * size_t(height), 4));
  if (!bitmap->pixels) return false;
  bitmap->width = width;
  bitmap->height = height;
  return true;
}

// Output column (or row) i of a scale by factor f covers source columns
// floor(i / f) up to max(floor((i + 1) / f), floor(i / f) + 1), clipped.
void box(int i, double f, int limit, int* lo, int* hi) {
  *lo = std::min(int(std::floor(i / f)), limit);
  *hi = std::min(std::max(int(std::floor((i + 1) / f)), *lo + 1), limit);
}

// ---------------------------------------------------------------- [SECTION] FreeType
struct FreeTypeState {
  // Set at the first search whatever its outcome, so a failed search is not repeated for every
  // emoji.
  bool tried = false;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // Pixel height of the selected bitmap size, used as the height of the drawing canvas.
  int strike = 0;
};

// The decoded sheet as RGBA with straight alpha. `width` 0 means none is loaded, and `has` marks
// the cells with at least one pixel that is not fully transparent.
struct FlagSheet {
  std::vector<unsigned char> rgba;
  int width = 0, cell_w = 0, cell_h = 0;
  bool has[26][26] = {};
};

// What the renderer keeps for the process: the FreeType library and the
// colour-emoji face, the decoded flag sheet, and the back end the first
// probe found.
struct EmojiRenderer {
  FreeTypeState ft;
  FlagSheet flags;
  int backend = -1;  // -1 not probed, 0 none, 2 FreeType
} g_emoji;

// Tried in order when the environment variable gives no font that opens; the first file that opens
// ends the search.
const char* const kFontPaths[] = {
    "/usr/share/fonts/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/google-noto-emoji/NotoColorEmoji.ttf",
    "/usr/share/fonts/google-noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/TTF/NotoColorEmoji.ttf",
    "/usr/local/share/fonts/NotoColorEmoji.ttf",
    "/System/Library/Fonts/Apple Color Emoji.ttc",
};

bool freetype_ready() {
  if (g_emoji.ft.tried) return g_emoji.ft.face != nullptr;
  g_emoji.ft.tried = true;
  if (FT_Init_FreeType(&g_emoji.ft.library) != 0) return false;
  FT_Face face = nullptr;
  const char* env = std::getenv("HOLVEK_EMOJI_FONT");
  if (!(env && env[0] && FT_New_Face(g_emoji.ft.library, env, 0, &face) == 0)) {
    face = nullptr;
    for (const char* path : kFontPaths)
      if (FT_New_Face(g_emoji.ft.library, path, 0, &face) == 0) break;
      else face = nullptr;
  }
  if (!face) return false;
  // The renderer draws from embedded colour bitmaps, so a face without colour or without fixed
  // sizes is of no use to it.
  if (!FT_HAS_COLOR(face) || face->num_fixed_sizes < 1) {
    FT_Done_Face(face);
    return false;
  }
  // Takes the tallest strike, which leaves the most detail for scaling to the requested height.
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i)
    if (face->available_sizes[i].height > face->available_sizes[best].height) best = i;
  if (FT_Select_Size(face, best) != 0) {
    FT_Done_Face(face);
    return false;
  }
  int strike = face->available_sizes[best].height;
  // `y_ppem` is in 26.6 fixed point, and adding 32 before the shift rounds to the nearest pixel:
  // 680 gives 712 >> 6 = 11.
  if (strike < 1) strike = int((face->available_sizes[best].y_ppem + 32) >> 6);
  if (strike < 1) strike = 109;
  // The face is published only after every check has passed, so a non-null `face` implies a
  // selected size and a strike of at least 1.
  g_emoji.ft.face = face;
  g_emoji.ft.strike = strike;
  return true;
}

}  // namespace

int recomp_emoji_render_freetype(const char* seq, size_t length, int pixel_height, RecompEmojiBitmap* bitmap) {
  if (!bitmap) return 0;
  *bitmap = {};
  if (!seq || length == 0 || pixel_height <= 0 || !freetype_ready()) return 0;
  FT_Face face = g_emoji.ft.face;

  // Glyph run: joiners, selectors, keycap marks, skin tones and tags dropped.
  std::vector<FT_UInt> glyphs;
  const auto* s = reinterpret_cast<const unsigned char*>(seq);
  // At most 16 glyphs are kept, which bounds the canvas width for long joined sequences.
  // Characters the font lacks are dropped, and the rest is still drawn.
  for (size_t at = 0; at < length && glyphs.size() < 16;) {
    uint32_t cp = 0;
    at += recomp_emoji_utf8_decode(s, length, at, &cp);
    if (cp == 0x200D || cp == 0xFE0F || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
        (cp >= 0xE0020 && cp <= 0xE007F))
      continue;
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index != 0) glyphs.push_back(index);
  }
  if (glyphs.empty()) return 0;

  std::vector<int> advances;
  int canvas_w = 0;
  // First pass: adds up the advances, because the canvas has to be allocated at full width before
  // anything is drawn.
  for (FT_UInt g : glyphs) {
    if (FT_Load_Glyph(face, g, FT_LOAD_COLOR) != 0) return 0;
    // Advances are in 26.6 fixed point, hence the shift; a glyph with no usable advance takes its
    // bitmap width instead.
    int adv = int(face->glyph->advance.x >> 6);
    if (adv < 1) adv = int(face->glyph->bitmap.width);
    advances.push_back(adv);
    canvas_w += adv;
  }
  const int canvas_h = g_emoji.ft.strike;
  if (canvas_w <= 0 || canvas_h <= 0) return 0;
  std::vector<unsigned char> canvas(size_t(canvas_w) * canvas_h * 4, 0);  // premultiplied RGBA
  const int ascender = int(face->size->metrics.ascender >> 6);
  int pen = 0;
  for (size_t k = 0; k < glyphs.size(); ++k) {
    // Each load overwrites the face's single glyph slot, so the glyphs measured above have to be
    // loaded again to be drawn.
    if (FT_Load_Glyph(face, glyphs[k], FT_LOAD_COLOR) != 0) return 0;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return 0;
    const FT_Bitmap& bm = slot->bitmap;
    // Bitmaps in other pixel formats are not drawn, but the pen still moves on by their advance.
    if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
      const int x0 = pen + slot->bitmap_left;
      // `bitmap_top` counts upwards from the baseline, so subtracting it from the ascender gives
      // the top row counted downwards. Rows and columns that fall outside the canvas are skipped
      // below.
      const int y0 = std::max(0, ascender - slot->bitmap_top);
      for (unsigned row = 0; row < bm.rows; ++row) {
        const int y = y0 + int(row);
        if (y < 0 || y >= canvas_h) continue;
        const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
          const int x = x0 + int(col);
          if (x < 0 || x >= canvas_w) continue;
          const unsigned char* p = src + col * 4;  // B, G, R, A premultiplied
          unsigned char* d = &canvas[(size_t(y) * canvas_w + x) * 4];
          const unsigned sa = p[3];
          const unsigned rgba[4] = {p[2], p[1], p[0], p[3]};
          // Source-over blending for premultiplied colours: 128 with alpha 128 over an opaque 255
          // gives 128 + 255 * 127 / 255 = 255, so the sum stays within a byte.
          for (int c = 0; c < 4; ++c) d[c] = static_cast<unsigned char>(rgba[c] + d[c] * (255 - sa) / 255);
        }
      }
    }
    pen += advances[k];
  }

  // Box-scale to the requested height and un-premultiply.
  const double f = double(pixel_height) / canvas_h;
  // The width follows the height's scale factor and is kept at 1 or more, so a narrow run still
  // gives a column.
  const int out_w = std::max(1, int(std::lround(canvas_w * f)));
  if (!bitmap_alloc(bitmap, out_w, pixel_height)) return 0;
  for (int y = 0; y < pixel_height; ++y) {
    int r0, r1;
    // At a factor of 0.5, output row 3 averages source rows 6 and 7. When enlarging by 2 it reads
    // row 1 alone, since `box` keeps at least one row while it is inside the limit.
    box(y, f, canvas_h, &r0, &r1);
    for (int x = 0; x < out_w; ++x) {
      int c0, c1;
      box(x, f, canvas_w, &c0, &c1);
      uint64_t sum[4] = {0, 0, 0, 0}, n = 0;
      for (int yy = r0; yy < r1; ++yy)
        for (int xx = c0; xx < c1; ++xx, ++n)
          for (int c = 0; c < 4; ++c) sum[c] += canvas[(size_t(yy) * canvas_w + xx) * 4 + c];
      unsigned char* out = bitmap->pixels + (size_t(y) * out_w + x) * 4;
      if (n == 0) continue;
      const uint64_t a = sum[3] / n;
      out[3] = static_cast<unsigned char>(a);
      // Averaging premultiplied values keeps transparent pixels from darkening the edges; dividing
      // by alpha then restores straight colour. A mean red of 64 at alpha 128 becomes 64 * 255 /
      // 128 = 127. At alpha 0 the colour stays 0 and the division is avoided.
      if (a >= 1)
        for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(std::min<uint64_t>(255, sum[c] / n * 255 / a));
    }
  }
  return 1;
}

const char* recomp_emoji_freetype_name() { return "freetype"; }

int recomp_emoji_render_win32(const char*, size_t, int, RecompEmojiBitmap* bitmap) {
  if (bitmap) *bitmap = {};
  return 0;
}

void recomp_emoji_free(RecompEmojiBitmap* bitmap) {
  if (!bitmap) return;
  // Pairs with the `calloc` in `bitmap_alloc`. Clearing the struct afterwards means a second call
  // frees null, which does nothing.
  std::free(bitmap->pixels);
  *bitmap = {};
}

// ---------------------------------------------------------------- [SECTION] Flag sheet
namespace {

// Maps either case to 0 to 25 and anything else to -1, which `recomp_emoji_flags_has` rejects
// before it indexes the table.
int letter(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

}  // namespace

int recomp_emoji_flags_load(const char* path) {
  if (!path) return 0;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path, &w, &h, &n, 4);
  if (!px) return 0;
  // Both sides must divide evenly by 26, or the cell arithmetic would drift across the sheet.
  if (w < 26 || h < 26 || w % 26 || h % 26) {
    stbi_image_free(px);
    return 0;
  }
  FlagSheet sheet;
  sheet.rgba.assign(px, px + size_t(w) * h * 4);
  stbi_image_free(px);
  sheet.width = w;
  sheet.cell_w = w / 26;
  sheet.cell_h = h / 26;
  // A cell counts as filled at its first pixel with nonzero alpha. In a 52 x 52 sheet cells are 2
  // x 2, so cell (1, 2) starts at row 2, column 4. The `break` leaves one row, and the test in the
  // `y` loop ends the cell.
  for (int r = 0; r < 26; ++r)
    for (int c = 0; c < 26; ++c)
      for (int y = 0; y < sheet.cell_h && !sheet.has[r][c]; ++y)
        for (int x = 0; x < sheet.cell_w; ++x)
          if (sheet.rgba[((size_t(r) * sheet.cell_h + y) * w + size_t(c) * sheet.cell_w + x) * 4 + 3]) {
            sheet.has[r][c] = true;
            break;
          }
  // Replaced in one step at the end, so the failure returns above leave the earlier sheet in
  // force.
  g_emoji.flags = std::move(sheet);
  return 1;
}

int recomp_emoji_flags_available() { return g_emoji.flags.width > 0; }

int recomp_emoji_flags_has(char first, char second) {
  const int r = letter(first), c = letter(second);
  return recomp_emoji_flags_available() && r >= 0 && c >= 0 && g_emoji.flags.has[r][c];
}

int recomp_emoji_flags_render(char first, char second, int pixel_height, RecompEmojiBitmap* bitmap) {
  if (!bitmap) return 0;
  *bitmap = {};
  if (pixel_height <= 0 || !recomp_emoji_flags_has(first, second)) return 0;
  const int r = letter(first), c = letter(second);
  const int cw = g_emoji.flags.cell_w, ch = g_emoji.flags.cell_h;
  // Keeps the cell's proportions: a 72 x 48 cell at height 20 becomes 30 wide. A cell so narrow
  // that this rounds to 0 fails below.
  const int out_w = int(std::lround(double(cw) * pixel_height / ch));
  if (out_w <= 0 || !bitmap_alloc(bitmap, out_w, pixel_height)) return 0;
  // `fx` is taken from the rounded width, so it can differ slightly from `fy`.
  const double fx = double(out_w) / cw, fy = double(pixel_height) / ch;
  for (int y = 0; y < pixel_height; ++y) {
    int r0, r1;
    box(y, fy, ch, &r0, &r1);
    for (int x = 0; x < out_w; ++x) {
      int c0, c1;
      box(x, fx, cw, &c0, &c1);
      uint64_t weighted[3] = {0, 0, 0}, alpha = 0, n = 0;
      for (int yy = r0; yy < r1; ++yy)
        for (int xx = c0; xx < c1; ++xx, ++n) {
          const unsigned char* p =
              &g_emoji.flags.rgba[((size_t(r) * ch + yy) * g_emoji.flags.width + size_t(c) * cw + xx) * 4];
          // The sheet has straight alpha, so each colour is weighted by its alpha; otherwise the
          // hidden colour of transparent pixels would bleed into the edges.
          for (int k = 0; k < 3; ++k) weighted[k] += uint64_t(p[k]) * p[3];
          alpha += p[3];
        }
      if (n == 0 || alpha == 0) continue;
      unsigned char* out = bitmap->pixels + (size_t(y) * out_w + x) * 4;
      // Integer division rounded to nearest. One pixel of red 200 at alpha 255 beside a
      // transparent one gives (102000 + 255) / 510 = 200, and alpha (510 + 2) / 4 = 128.
      for (int k = 0; k < 3; ++k) out[k] = static_cast<unsigned char>((2 * weighted[k] + alpha) / (2 * alpha));
      out[3] = static_cast<unsigned char>((2 * alpha + n) / (2 * n));
    }
  }
  return 1;
}

// ---------------------------------------------------------------- [SECTION] Rendering and backend
namespace {

// The probe's result is kept for the process, so a font installed or named later is not noticed
// until a restart.
int backend() {
  if (g_emoji.backend < 0) {
    RecompEmojiBitmap probe{};
    g_emoji.backend = recomp_emoji_render_freetype("\xF0\x9F\x98\x80", 4, 16, &probe) ? 2 : 0;
    recomp_emoji_free(&probe);
  }
  return g_emoji.backend;
}

}  // namespace

const char* recomp_emoji_backend_name() { return backend() == 2 ? "freetype" : "none"; }
// Speaks for the font alone: with a flag sheet loaded, `recomp_emoji_render` can still draw flags
// when this returns 0.
int recomp_emoji_backend_available() { return backend() != 0; }

int recomp_emoji_render(const char* seq, size_t length, int pixel_height, RecompEmojiBitmap* bitmap) {
  if (!bitmap) return 0;
  *bitmap = {};
  if (!seq || length == 0 || pixel_height <= 0) return 0;
  char a = 0, b = 0;
  // Tested before `backend()`, so drawing a flag from the sheet does not trigger the font search.
  // A pair without a picture in the sheet goes on to the font.
  if (recomp_emoji_flags_code(seq, length, &a, &b) && recomp_emoji_flags_has(a, b))
    return recomp_emoji_flags_render(a, b, pixel_height, bitmap);
  if (backend() == 2) return recomp_emoji_render_freetype(seq, length, pixel_height, bitmap);
  return 0;
}
