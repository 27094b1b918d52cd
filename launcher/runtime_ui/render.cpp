// The runtime menu drawn straight into a 0xAARRGGBB pixel buffer: three
// primitives (filled rectangle, outline, 5x7 text) at an integer scale taken
// from the buffer height, so the menu looks alike on a 256x224 game frame and
// on a large window. Pixels are blended with integer arithmetic only.
//
// [SECTION] Palettes
// [SECTION] Font
// [SECTION] Primitives
// [SECTION] Toast
// [SECTION] Menu frame
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/runtime_ui/recomp_runtime_ui.h"

namespace {

// ---------------------------------------------------------------- [SECTION] Palettes
struct Palette {
  // Colours are 0xRRGGBB without an alpha byte; fill_rect takes the opacity as a separate argument
  // and masks the top byte off.
  uint32_t panel, highlight, accent, dim, bright, line;
};

// Used for a null key and for each key palette_for does not recognise, so a menu has colours even
// when the host names no platform.
constexpr Palette kDefault{0x131A28, 0x242F46, 0x9A5CFF, 0x8690A8, 0xEBEDF6, 0x2B3550};
constexpr Palette kPs{0x121725, 0x202C45, 0x2D7CFF, 0x7D89A2, 0xE8EBF5, 0x283147};
constexpr Palette kGba{0x17152A, 0x292545, 0x766CF0, 0x8582A4, 0xEBEAF4, 0x342F52};
constexpr Palette kGbc{0x1A121D, 0x2D1F34, 0x9A5CFF, 0x97899E, 0xEEEAF0, 0x3B2943};
constexpr Palette kGb{0x141A0F, 0x232C18, 0x9A5CFF, 0x8A9279, 0xE9ECDF, 0x2D381F};
constexpr Palette kGe{0x111725, 0x1F2C43, 0x16A1E6, 0x7E8AA3, 0xE9ECF5, 0x25344B};
constexpr Palette kNds{0x13151A, 0x212A30, 0x5392EC, 0x8E97A2, 0xEBEFF4, 0x343B44};
constexpr Palette kN64{0x181A1D, 0x2C2E34, 0x3473DF, 0x898E97, 0xECEDF0, 0x34363B};
constexpr Palette kNes{0x181B1E, 0x2C2F36, 0xE43127, 0x898E95, 0xEBEBED, 0x33373C};

// Picks a palette from the first two or three characters, ignoring ASCII case and whatever
// follows: "ps", "PSX" and "PS2" all give kPs, and "gba" gives kGba. The result refers to a
// constant, so nothing has to be freed.
const Palette& palette_for(const char* key) {
  if (!key) return kDefault;
  auto up = [&](int i) {
    char c = key[i];
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  };
  // Each test reads a character only after the ones before it matched, so
  // the terminator stops every chain.
  switch (up(0)) {
    case 'P':
      return up(1) == 'S' ? kPs : kDefault;
    case 'G':
      // "GB" with any third character other than A or C gives kGb. That includes the terminator,
      // so plain "gb" works: up(2) reads the zero byte and neither comparison matches.
      if (up(1) == 'B') return up(2) == 'A' ? kGba : up(2) == 'C' ? kGbc : kGb;
      return up(1) == 'E' ? kGe : kDefault;
    case 'N':
      if (up(1) == 'D') return up(2) == 'S' ? kNds : kDefault;
      if (up(1) == 'E') return up(2) == 'S' ? kNes : kDefault;
      if (key[1] == '6') return key[2] == '4' ? kN64 : kDefault;
      return kDefault;
    default:
      return kDefault;
  }
}

// ---------------------------------------------------------------- [SECTION] Font
// 5x7 glyphs for 0x20..0x5F, 35 bits each: bits 0-4 the top row, each next
// five bits the next row down; within a row bit 4 is the leftmost pixel.
constexpr uint64_t glyph(const char (&rows)[36]) {
  // The parameter type wants exactly 35 cells plus the terminator, so a row with a missing or
  // extra character fails to compile. The top-left cell (r 0, c 0) sets bit 4 and the bottom-left
  // one (r 6, c 0) sets bit 34, which is why the result needs more than 32 bits.
  uint64_t bits = 0;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c)
      if (rows[r * 5 + c] == '#') bits |= uint64_t(1) << (r * 5 + (4 - c));
  return bits;
}

constexpr uint64_t kQuestion = glyph(".###." "#...#" "...#." "..#.." "..#.." "....." "..#..");

// Indexed by character code minus 0x20, so the order of the entries is the mapping: 'A' (0x41) is
// entry 33. Inserting or removing a glyph would shift all those after it.
constexpr uint64_t kFont[64] = {
    glyph("....." "....." "....." "....." "....." "....." "....."),  // space
    glyph("..#.." "..#.." "..#.." "..#.." "..#.." "....." "..#.."),  // !
    glyph(".#.#." ".#.#." ".#.#." "....." "....." "....." "....."),  // "
    glyph(".#.#." ".#.#." "#####" ".#.#." "#####" ".#.#." ".#.#."),  // #
    glyph("..#.." ".####" "#.#.." ".###." "..#.#" "####." "..#.."),  // $
    glyph("##..." "##..#" "...#." "..#.." ".#..." "#..##" "...##"),  // %
    glyph(".##.." "#..#." "#.#.." ".#..." "#.#.#" "#..#." ".##.#"),  // &
    glyph("..#.." "..#.." ".#..." "....." "....." "....." "....."),  // '
    glyph("...#." "..#.." ".#..." ".#..." ".#..." "..#.." "...#."),  // (
    glyph(".#..." "..#.." "...#." "...#." "...#." "..#.." ".#..."),  // )
    glyph("....." "..#.." "#.#.#" ".###." "#.#.#" "..#.." "....."),  // *
    glyph("....." "..#.." "..#.." "#####" "..#.." "..#.." "....."),  // +
    glyph("....." "....." "....." "....." ".##.." "..#.." ".#..."),  // ,
    glyph("....." "....." "....." "#####" "....." "....." "....."),  // -
    glyph("....." "....." "....." "....." "....." ".##.." ".##.."),  // .
    glyph("....." "....#" "...#." "..#.." ".#..." "#...." "....."),  // /
    glyph(".###." "#...#" "#..##" "#.#.#" "##..#" "#...#" ".###."),  // 0
    glyph("..#.." ".##.." "..#.." "..#.." "..#.." "..#.." ".###."),  // 1
    glyph(".###." "#...#" "....#" "...#." "..#.." ".#..." "#####"),  // 2
    glyph("#####" "...#." "..#.." "...#." "....#" "#...#" ".###."),  // 3
    glyph("...#." "..##." ".#.#." "#..#." "#####" "...#." "...#."),  // 4
    glyph("#####" "#...." "####." "....#" "....#" "#...#" ".###."),  // 5
    glyph("..##." ".#..." "#...." "####." "#...#" "#...#" ".###."),  // 6
    glyph("#####" "....#" "...#." "..#.." ".#..." ".#..." ".#..."),  // 7
    glyph(".###." "#...#" "#...#" ".###." "#...#" "#...#" ".###."),  // 8
    glyph(".###." "#...#" "#...#" ".####" "....#" "...#." ".##.."),  // 9
    glyph("....." ".##.." ".##.." "....." ".##.." ".##.." "....."),  // :
    glyph("....." ".##.." ".##.." "....." ".##.." "..#.." ".#..."),  // ;
    glyph("...#." "..#.." ".#..." "#...." ".#..." "..#.." "...#."),  // <
    glyph("....." "....." "#####" "....." "#####" "....." "....."),  // =
    glyph(".#..." "..#.." "...#." "....#" "...#." "..#.." ".#..."),  // >
    glyph(".###." "#...#" "...#." "..#.." "..#.." "....." "..#.."),  // ?
    glyph(".###." "#...#" "....#" ".##.#" "#.#.#" "#.#.#" ".###."),  // @
    glyph(".###." "#...#" "#...#" "#####" "#...#" "#...#" "#...#"),  // A
    glyph("####." "#...#" "#...#" "####." "#...#" "#...#" "####."),  // B
    glyph(".###." "#...#" "#...." "#...." "#...." "#...#" ".###."),  // C
    glyph("###.." "#..#." "#...#" "#...#" "#...#" "#..#." "###.."),  // D
    glyph("#####" "#...." "#...." "####." "#...." "#...." "#####"),  // E
    glyph("#####" "#...." "#...." "####." "#...." "#...." "#...."),  // F
    glyph(".###." "#...#" "#...." "#.###" "#...#" "#...#" ".####"),  // G
    glyph("#...#" "#...#" "#...#" "#####" "#...#" "#...#" "#...#"),  // H
    glyph(".###." "..#.." "..#.." "..#.." "..#.." "..#.." ".###."),  // I
    glyph("..###" "...#." "...#." "...#." "...#." "#..#." ".##.."),  // J
    glyph("#...#" "#..#." "#.#.." "##..." "#.#.." "#..#." "#...#"),  // K
    glyph("#...." "#...." "#...." "#...." "#...." "#...." "#####"),  // L
    glyph("#...#" "##.##" "#.#.#" "#.#.#" "#...#" "#...#" "#...#"),  // M
    glyph("#...#" "#...#" "##..#" "#.#.#" "#..##" "#...#" "#...#"),  // N
    glyph(".###." "#...#" "#...#" "#...#" "#...#" "#...#" ".###."),  // O
    glyph("####." "#...#" "#...#" "####." "#...." "#...." "#...."),  // P
    glyph(".###." "#...#" "#...#" "#...#" "#.#.#" "#..#." ".##.#"),  // Q
    glyph("####." "#...#" "#...#" "####." "#.#.." "#..#." "#...#"),  // R
    glyph(".####" "#...." "#...." ".###." "....#" "....#" "####."),  // S
    glyph("#####" "..#.." "..#.." "..#.." "..#.." "..#.." "..#.."),  // T
    glyph("#...#" "#...#" "#...#" "#...#" "#...#" "#...#" ".###."),  // U
    glyph("#...#" "#...#" "#...#" "#...#" "#...#" ".#.#." "..#.."),  // V
    glyph("#...#" "#...#" "#...#" "#.#.#" "#.#.#" "#.#.#" ".#.#."),  // W
    glyph("#...#" "#...#" ".#.#." "..#.." ".#.#." "#...#" "#...#"),  // X
    glyph("#...#" "#...#" ".#.#." "..#.." "..#.." "..#.." "..#.."),  // Y
    glyph("#####" "....#" "...#." "..#.." ".#..." "#...." "#####"),  // Z
    glyph(".###." ".#..." ".#..." ".#..." ".#..." ".#..." ".###."),  // [
    glyph("....." "#...." ".#..." "..#.." "...#." "....#" "....."),  // backslash
    glyph(".###." "...#." "...#." "...#." "...#." "...#." ".###."),  // ]
    glyph("..#.." ".#.#." "#...#" "....." "....." "....." "....."),  // ^
    glyph("....." "....." "....." "....." "....." "....." "#####"),  // _
};

// Lower case shares the capitals' glyphs: 'a' (0x61) becomes 0x41 and reads entry 33. Codes
// outside 0x20..0x5F after that step, such as '{' or a control character, show as a question mark
// instead of indexing past the table.
uint64_t glyph_of(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
  if (c >= 0x20 && c <= 0x5F) return kFont[c - 0x20];
  return kQuestion;
}

// ---------------------------------------------------------------- [SECTION] Primitives
struct Target {
  uint32_t* pixels;
  int width, height, stride;
  // Rows may start anywhere when the stride is not a multiple of four, so
  // pixels are read and written through memcpy.
  unsigned char* row(int y) const { return reinterpret_cast<unsigned char*>(pixels) + size_t(y) * size_t(stride); }
};

// Fills the part of the rectangle that lies inside the target; the other primitives all draw
// through here, so this is the one place that clips. An alpha of 0 or less draws nothing and
// values above 255 count as 255.
void fill_rect(const Target& t, int x, int y, int w, int h, uint32_t colour, int alpha) {
  // The rectangle becomes half-open edges cut to the buffer: x = -3 with w = 10 gives columns 0 to
  // 6. A zero or negative width or height ends up with x0 >= x1 or y0 >= y1 and returns, so
  // callers may pass sizes that shrank below zero.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, t.width), y1 = std::min(y + h, t.height);
  if (x0 >= x1 || y0 >= y1 || alpha <= 0) return;
  const uint32_t opaque = 0xFF000000u | (colour & 0xFFFFFFu);
  // Clamping before the subtraction keeps the unsigned 255 - a from wrapping round.
  const uint32_t a = uint32_t(std::min(alpha, 255)), ia = 255 - a;
  const uint32_t cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
  const uint32_t pr = a * cr, pg = a * cg, pb = a * cb;
  // Each channel is (a * new + (255 - a) * old) / 255. Black at alpha 130 over a channel of 255
  // gives 125 * 255 / 255 = 125. The weights add up to 255, so a channel stays within 0..255 and
  // cannot spill into its neighbour when shifted. The old alpha byte is dropped and the result is
  // written fully opaque.
  auto blend = [&](uint32_t old) {
    const uint32_t r = (pr + ia * ((old >> 16) & 0xFF)) / 255;
    const uint32_t g = (pg + ia * ((old >> 8) & 0xFF)) / 255;
    const uint32_t b = (pb + ia * (old & 0xFF)) / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
  };
  auto load = [](const unsigned char* q) {
    uint32_t v;
    std::memcpy(&v, q, 4);
    return v;
  };
  auto store = [](unsigned char* q, uint32_t v) { std::memcpy(q, &v, 4); };
  for (int yy = y0; yy < y1; ++yy) {
    unsigned char* p = t.row(yy) + size_t(x0) * 4;
    const int n = x1 - x0;
    int i = 0;
    // A fully opaque fill writes without reading the old pixels. Both branches take four pixels
    // per turn and finish the remainder one by one: with n = 10 the groups start at 0 and 4, and
    // the tail covers 8 and 9.
    if (a == 255) {
      for (; i + 4 <= n; i += 4) {
        store(p + 4 * i, opaque);
        store(p + 4 * i + 4, opaque);
        store(p + 4 * i + 8, opaque);
        store(p + 4 * i + 12, opaque);
      }
      for (; i < n; ++i) store(p + 4 * i, opaque);
    } else {
      for (; i + 4 <= n; i += 4) {
        store(p + 4 * i, blend(load(p + 4 * i)));
        store(p + 4 * i + 4, blend(load(p + 4 * i + 4)));
        store(p + 4 * i + 8, blend(load(p + 4 * i + 8)));
        store(p + 4 * i + 12, blend(load(p + 4 * i + 12)));
      }
      for (; i < n; ++i) store(p + 4 * i, blend(load(p + 4 * i)));
    }
  }
}

// The four bars lie inside the rectangle, so the outline does not enlarge it. They overlap at the
// corners, which does not show because they are opaque; translucent bars would blend twice there.
void outline_rect(const Target& t, int x, int y, int w, int h, int thick, uint32_t colour) {
  fill_rect(t, x, y, w, thick, colour, 255);
  fill_rect(t, x, y + h - thick, w, thick, colour, 255);
  fill_rect(t, x, y, thick, h, colour, 255);
  fill_rect(t, x + w - thick, y, thick, h, colour, 255);
}

// Must count as draw_text does, or right-aligned text lands in the wrong place: bytes from 0x80 up
// take no room, the others take 6 * s (five columns and a gap). The gap after the last glyph is
// included, so "Off" at scale 2 is 36 pixels.
int text_width(const char* text, size_t len, int s) {
  int n = 0;
  for (size_t i = 0; i < len; ++i) n += static_cast<unsigned char>(text[i]) < 0x80;
  return 6 * s * n;
}
int text_width(const char* text, int s) { return text_width(text, std::strlen(text), s); }

// Draws glyphs from x on and stops before the first one that would cross `right`, so text is cut
// at whole characters. At scale 1 from x = 0 with right = 16, glyphs land at 0 and 6; the third
// would end at 17 and is left out. The gap after a glyph does not count against the limit.
void draw_text(const Target& t, int x, int y, int s, uint32_t colour, const char* text, size_t len, int right) {
  int pen = x;
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so such a character
    // vanishes without moving the pen.
    if (c >= 0x80) continue;
    if (pen + 5 * s > right) return;
    const uint64_t bits = glyph_of(c);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 5; ++col)
        if (bits >> (r * 5 + 4 - col) & 1) fill_rect(t, pen + col * s, y + r * s, s, s, colour, 255);
    pen += 6 * s;
  }
}
void draw_text(const Target& t, int x, int y, int s, uint32_t colour, const char* text, int right) {
  draw_text(t, x, y, s, colour, text, std::strlen(text), right);
}

// ---------------------------------------------------------------- [SECTION] Toast
void draw_toast(const RecompRuntimeUi* ui, const Palette& pal, const Target& t, int s) {
  // A line points into the toast's own buffers and ends at a newline rather than a terminator,
  // hence the explicit length.
  struct Line {
    const char* text;
    size_t len;
  };
  Line lines[8];
  int count = 0;
  if (ui->toast_title[0]) lines[count++] = {ui->toast_title, std::strlen(ui->toast_title)};
  // Splits the message at newlines, up to eight lines including the title; further lines are
  // dropped. "a\n\nb" gives three lines with an empty one in the middle, while a newline at the
  // very end adds none, because the loop then stops at the terminator.
  for (const char* p = ui->toast_message; *p && count < 8;) {
    const char* nl = std::strchr(p, '\n');
    const size_t len = nl ? size_t(nl - p) : std::strlen(p);
    lines[count++] = {p, len};
    if (!nl) break;
    p = nl + 1;
  }
  if (count == 0) return;
  int widest = 0;
  for (int k = 0; k < count; ++k) widest = std::max(widest, text_width(lines[k].text, lines[k].len, s));
  // The text gets a margin of 4 * s on both sides. The cap keeps the box s pixels away from the
  // frame's edges, and draw_text then cuts the lines that are too long.
  const int box_w = std::min(widest + 8 * s, t.width - 2 * s);
  const int box_x = (t.width - box_w) / 2;
  // Lines are 9 * s apart. Two lines at scale 1 give a box 24 high from y = 4 to 28, with text at
  // 8 and 17, the last row of glyphs ending at 24.
  fill_rect(t, box_x, 4 * s, box_w, 9 * s * count + 6 * s, pal.panel, int(ui->opacity * 230.0f));
  outline_rect(t, box_x, 4 * s, box_w, 9 * s * count + 6 * s, std::max(1, s / 2), pal.accent);
  const bool has_title = ui->toast_title[0] != 0;
  for (int k = 0; k < count; ++k)
    draw_text(t, box_x + 4 * s, 8 * s + 9 * s * k, s, (k == 0 && has_title) ? pal.accent : pal.bright,
              lines[k].text, lines[k].len, box_x + box_w - 4 * s);
}

// ---------------------------------------------------------------- [SECTION] Menu frame
void value_text(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, char* out, size_t size) {
  // An action has no value to read, so the host's callback is not asked for one.
  if (item->type == 3) {
    std::snprintf(out, size, ">");
    return;
  }
  int v = 0;
  if (!recomp_runtime_ui_current_value(ui, item, &v)) {
    std::snprintf(out, size, "?");
    return;
  }
  if (item->type == 0) {
    std::snprintf(out, size, "%s", v ? "On" : "Off");
    return;
  }
  if (item->type == 2 && item->choice_labels) {
    // Held in 64 bits so that v - min cannot overflow, and -1 stands for "no such choice".
    int64_t pos = -1;
    if (item->choice_values) {
      for (uint64_t i = 0; i < item->choice_count; ++i)
        if (item->choice_values[i] == v) {
          pos = int64_t(i);
          break;
        }
    } else {
      // Without a value table the choices count up from min: with min 1, the value 3 selects label
      // 2. A value below min gives a negative position, which the range check below turns into
      // "?".
      pos = int64_t(v) - item->min;
    }
    // The range is checked before the label is read, so a value the host reports outside the
    // choices, or a null label, shows as "?".
    const char* label = (pos >= 0 && uint64_t(pos) < item->choice_count) ? item->choice_labels[pos] : nullptr;
    std::snprintf(out, size, "%s", label ? label : "?");
    return;
  }
  // A choice without labels also ends here and shows its raw number.
  std::snprintf(out, size, "%d", v);
}

}  // namespace

void recomp_runtime_ui_render_argb8888(RecompRuntimeUi* ui, uint32_t* pixels, int width, int height, int stride) {
  if (!ui || !pixels || width <= 0 || height <= 0 || stride < 4 * width) return;
  const Target t{pixels, width, height, stride};
  const Palette& pal = palette_for(ui->desc.platform_key);
  // Integer division, so the scale goes up in whole steps: a height of 224 to 447 gives 1, and
  // 1080 gives 4. Each measure below is a multiple of s.
  const int s = std::max(1, height / 224);
  const bool toast = recomp_runtime_ui_toast_visible(ui);
  // A closed menu returns here, so its status timer stands still until the menu is drawn again.
  if (!ui->open) {
    if (toast) draw_toast(ui, pal, t, s);
    return;
  }

  // Backdrop and panel.
  const int backdrop = std::min(255, int(ui->backdrop_alpha * 130.0f / 0.5882353f));
  fill_rect(t, 0, 0, width, height, 0x000000, backdrop);
  // On a 256x224 frame both limits give 244, which leaves 6 pixels at each side. At 1920x1080 (s =
  // 4) the panel is 976 wide and starts at 472. A frame narrower than 12 * s gives a negative
  // width, which fill_rect ignores.
  const int panel_w = std::min(244 * s, width - 12 * s);
  const int panel_x = (width - panel_w) / 2;
  fill_rect(t, panel_x, 6 * s, panel_w, height - 12 * s, pal.panel, int(ui->opacity * 238.0f));
  outline_rect(t, panel_x, 6 * s, panel_w, height - 12 * s, s, pal.accent);
  // The text column, 8 * s inside the panel: 14 to 242 on a 256x224 frame. Its width is the
  // panel_w - 16 * s used for the rules and the header test.
  const int left = panel_x + 8 * s, right = panel_x + panel_w - 8 * s;

  // Header: the subtitle beside the title when both fit, else below it.
  const char* title = ui->desc.title ? ui->desc.title : "Settings";
  const char* subtitle = ui->desc.subtitle ? ui->desc.subtitle : "";
  draw_text(t, left, 14 * s, s, pal.accent, title, right);
  int shift = 0;
  if (subtitle[0]) {
    const int sub_w = text_width(subtitle, s);
    // The 4 * s is the smallest gap between the two texts. On a 256x224 frame there is room for
    // 228 pixels, so up to 37 characters together stay on one row (222 + 4) and 38 push the
    // subtitle down. The rule and the list move down by the same shift.
    if (text_width(title, s) + sub_w + 4 * s > panel_w - 16 * s) shift = 10 * s;
    // A subtitle wider than the column starts at its left edge and loses its end, instead of
    // running out of the panel on the left.
    draw_text(t, std::max(left, right - sub_w), 14 * s + shift, s, pal.dim, subtitle, right);
  }
  fill_rect(t, left, 30 * s + shift, panel_w - 16 * s, s, pal.line, 255);

  // List: the sections, or the current section's items.
  const int y0 = 38 * s + shift;
  // The 34 * s at the bottom is kept for the footer. At 256x224 this gives (224 - 34 - 38) / 15 =
  // 10 rows, or 9 with the subtitle on its own row. The minimum of 1 keeps the scroll arithmetic
  // below valid on very low frames.
  const int visible = std::max(1, (height - 34 * s - y0) / (15 * s));
  const uint64_t count =
      ui->in_section ? recomp_runtime_ui_section_item_count(ui, ui->current_section) : ui->section_count;
  const uint64_t current = ui->in_section ? ui->selected_item : ui->current_section;
  // Scrolls just far enough to hold the current row at the bottom: with 10 visible rows, row 12
  // makes row 3 the first. The comparison comes first because the unsigned subtraction would wrap
  // for small indices.
  const uint64_t first = current < uint64_t(visible) ? 0 : current - uint64_t(visible) + 1;
  for (uint64_t i = first; i < count && i < first + uint64_t(visible); ++i) {
    const int y = y0 + int(i - first) * 15 * s;
    const bool is_current = i == current;
    // The bar starts 3 * s above the 7 * s high text and ends 5 * s below it, 15 * s in all, so it
    // fills exactly one row step.
    if (is_current) fill_rect(t, panel_x + 4 * s, y - 3 * s, panel_w - 8 * s, 15 * s, pal.highlight, 255);
    if (!ui->in_section) {
      // The name stops 12 * s before the edge to leave room for the arrow, whose five columns end
      // exactly at `right`.
      draw_text(t, left, y, s, is_current ? pal.bright : pal.dim, ui->section_names[i], right - 12 * s);
      draw_text(t, right - 5 * s, y, s, is_current ? pal.accent : pal.dim, ">", right);
      continue;
    }
    const RecompRuntimeUiItem* item = recomp_runtime_ui_section_item(ui, ui->current_section, i);
    char value[64];
    value_text(ui, item, value, sizeof value);
    // The value is measured before the label is drawn, because the label is cut 8 * s short of
    // where the value begins.
    const int value_x = right - text_width(value, s);
    // The host is asked about enablement for the current row alone; the other rows are dim either
    // way. A disabled current row keeps its bar but has dim text.
    const bool lit = is_current && recomp_runtime_ui_item_enabled(ui, item);
    const uint32_t label_colour = lit ? pal.bright : pal.dim;
    draw_text(t, left, y, s, label_colour, item->label ? item->label : "", value_x - 8 * s);
    draw_text(t, value_x, y, s, lit ? pal.accent : label_colour, value, right);
  }

  // Footer: the current item's help, else the key hints.
  fill_rect(t, left, height - 38 * s, panel_w - 16 * s, s, pal.line, 255);
  const char* footer = "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT";
  if (ui->in_section) {
    // The lookup's result is tested for null before its help is read; an item with null or empty
    // help keeps the key hints.
    const RecompRuntimeUiItem* item = recomp_runtime_ui_section_item(ui, ui->current_section, ui->selected_item);
    if (item && item->help && item->help[0]) footer = item->help;
  }
  draw_text(t, left, height - 31 * s, s, pal.dim, footer, right);

  if (ui->status_frames > 0) {
    draw_text(t, right - text_width(ui->status_text, s), height - 18 * s, s, pal.accent, ui->status_text, right);
    --ui->status_frames;
  }
  // Drawn last so that the toast lies over the panel.
  if (toast) draw_toast(ui, pal, t, s);
}
