// Emoji sequence scanning: UTF-8 decoding with U+FFFD for stray bytes, the
// element grammar (flag pairs, keycaps, emoji with presentation selector, skin
// tone and tag run), and joining elements with U+200D.
//
// [SECTION] UTF-8
// [SECTION] Character sets
// [SECTION] Elements and sequences
#include <cstdint>

#include "launcher/text/recomp_emoji.h"
#include "launcher/text/emoji_utf8.h"

namespace {

// ---------------------------------------------------------------- [SECTION] UTF-8
struct Char {
  uint32_t cp;
  size_t len;  // 0 at the end of the text
};

// Gives length 0 at or past the end instead of reading there, so the grammar below can peek at the
// next character without a bounds check. Callers test `len` rather than `cp`, because a NUL byte
// inside the text also decodes to 0, with length 1.
Char decode(const unsigned char* s, size_t len, size_t at) {
  if (at >= len) return {0, 0};
  uint32_t cp = 0;
  const size_t n = recomp_emoji_utf8_decode(s, len, at, &cp);
  return {cp, n};
}

}  // namespace

// `at` has to be below `len`, since the lead byte is read before any length test. The result is 1
// to 4, so a loop that adds it moves forward even over broken bytes.
size_t recomp_emoji_utf8_decode(const unsigned char* s, size_t len, size_t at, uint32_t* cp) {
  auto cont = [&](size_t k) { return (s[at + k] & 0xC0) == 0x80; };
  const unsigned char b = s[at];
  const size_t left = len - at;
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  // `left` is tested before `cont`, so a character cut off by the end of the text is not read
  // beyond it and falls through to U+FFFD. Example: C2 A9 gives 0x02 << 6 | 0x29 = 0xA9.
  if ((b & 0xE0) == 0xC0 && left >= 2 && cont(1)) {
    *cp = uint32_t(b & 0x1F) << 6 | (s[at + 1] & 0x3F);
    return 2;
  }
  if ((b & 0xF0) == 0xE0 && left >= 3 && cont(1) && cont(2)) {
    *cp = uint32_t(b & 0x0F) << 12 | uint32_t(s[at + 1] & 0x3F) << 6 | (s[at + 2] & 0x3F);
    return 3;
  }
  if ((b & 0xF8) == 0xF0 && left >= 4 && cont(1) && cont(2) && cont(3)) {
    *cp = uint32_t(b & 0x07) << 18 | uint32_t(s[at + 1] & 0x3F) << 12 | uint32_t(s[at + 2] & 0x3F) << 6 |
          (s[at + 3] & 0x3F);
    return 4;
  }
  *cp = 0xFFFD;
  // One byte is consumed, not the whole broken run, so a good character right after it is kept: E2
  // 82 41 reads as U+FFFD, U+FFFD, 'A'.
  return 1;
}

namespace {

// ---------------------------------------------------------------- [SECTION] Character sets
struct Range {
  // Both ends belong to the range; a single character has `lo` equal to `hi`.
  uint32_t lo, hi;
};

// Characters shown as emoji by default.
constexpr Range kPresentation[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

// Characters shown as emoji only with U+FE0F after them.
constexpr Range kTextPresentation[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA}, {0x2328, 0x2328}, {0x23CF, 0x23CF},
    {0x23ED, 0x23EF},   {0x23F1, 0x23F2},   {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB},
    {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FC}, {0x2600, 0x2604}, {0x260E, 0x260E},
    {0x2611, 0x2611},   {0x2618, 0x2618},   {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623},
    {0x2626, 0x2626},   {0x262A, 0x262A},   {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2640, 0x2640},
    {0x2642, 0x2642},   {0x265F, 0x2660},   {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668},
    {0x267B, 0x267B},   {0x267E, 0x267E},   {0x2692, 0x2692}, {0x2694, 0x2697}, {0x2699, 0x2699},
    {0x269B, 0x269C},   {0x26A0, 0x26A0},   {0x26A2, 0x26A7}, {0x26B0, 0x26B1}, {0x26C8, 0x26CD},
    {0x26CF, 0x26CF},   {0x26D1, 0x26D1},   {0x26D3, 0x26D3}, {0x26E9, 0x26E9}, {0x26EB, 0x26F1},
    {0x26F4, 0x26F4},   {0x26F7, 0x26F9},   {0x2702, 0x2704}, {0x2708, 0x2709}, {0x270C, 0x270D},
    {0x270F, 0x270F},   {0x2712, 0x2712},   {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D},
    {0x2721, 0x2721},   {0x2733, 0x2734},   {0x2744, 0x2744}, {0x2747, 0x2747}, {0x2763, 0x2764},
    {0x27A1, 0x27A1},   {0x2934, 0x2935},   {0x2B05, 0x2B07}, {0x3030, 0x3030}, {0x303D, 0x303D},
    {0x3297, 0x3297},   {0x3299, 0x3299},   {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F202, 0x1F202},
    {0x1F237, 0x1F237},
};

// Binary search over the half-open index window [lo, hi). A new table entry has to go in at its
// sorted place, or the search can discard the half that holds the character.
template <size_t N>
bool in(const Range (&set)[N], uint32_t cp) {
  size_t lo = 0, hi = N;  // sorted, disjoint
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (cp < set[mid].lo)
      hi = mid;
    else if (cp > set[mid].hi)
      lo = mid + 1;
    else
      return true;
  }
  return false;
}

bool regional(uint32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
bool skin_tone(uint32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
// Stops short of U+E007F, the tag that ends a run; `element` tests for that one separately.
bool tag(uint32_t cp) { return cp >= 0xE0020 && cp <= 0xE007E; }

// ---------------------------------------------------------------- [SECTION] Elements and sequences
// The length of the element starting at `at`, or 0 for none.
size_t element(const unsigned char* s, size_t len, size_t at) {
  const Char c = decode(s, len, at);
  if (c.len == 0) return 0;
  size_t end = at + c.len;
  if (regional(c.cp)) {
    // Two indicators make one flag of 4 + 4 = 8 bytes. A lone indicator still counts as an
    // element, of 4 bytes, and a third one in a row is left for the next scan.
    const Char next = decode(s, len, end);
    return regional(next.cp) && next.len ? c.len + next.len : c.len;
  }
  if (c.cp == '#' || c.cp == '*' || (c.cp >= '0' && c.cp <= '9')) {
    // Digits, '#' and '*' are ordinary text unless U+20E3 closes them, so the '1' of "12" gives 0.
    // With the optional selector a keycap measures 1 + 3 + 3 = 7 bytes.
    Char next = decode(s, len, end);
    if (next.len && next.cp == 0xFE0F) {
      end += next.len;
      next = decode(s, len, end);
    }
    return (next.len && next.cp == 0x20E3) ? end + next.len - at : 0;
  }
  const bool presentation = in(kPresentation, c.cp);
  if (!presentation && !in(kTextPresentation, c.cp)) return 0;
  Char next = decode(s, len, end);
  // The selector is optional for the first table and required for the second: U+2764 alone gives
  // 0, with U+FE0F after it 3 + 3 = 6 bytes.
  if (next.len && next.cp == 0xFE0F) {
    end += next.len;
    next = decode(s, len, end);
  } else if (!presentation) {
    return 0;
  }
  // At most one tone is taken, and a tone that is itself the base takes none. U+1F44D with U+1F3FD
  // measures 8 bytes.
  if (next.len && skin_tone(next.cp) && !skin_tone(c.cp)) {
    end += next.len;
    next = decode(s, len, end);
  }
  if (presentation && next.len && tag(next.cp)) {
    // The run is measured apart from `end`, which moves only once the closing U+E007F is found. An
    // unclosed run thus leaves the element at its length before the tags.
    size_t run = end;
    while (next.len && tag(next.cp)) {
      run += next.len;
      next = decode(s, len, run);
    }
    if (next.len && next.cp == 0xE007F) end = run + next.len;
  }
  return end - at;
}

}  // namespace

int recomp_emoji_scan(const char* text, size_t length, size_t from, size_t* out_start, size_t* out_length) {
  if (!text || !out_start || !out_length) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  // A `from` at or past `length` skips the loop and reports no sequence.
  for (size_t at = from; at < length;) {
    size_t n = element(s, length, at);
    if (n == 0) {
      // Steps over a whole character, so the next try does not start inside one. The length is at
      // least 1 here because `at` is below `length`.
      at += decode(s, length, at).len;
      continue;
    }
    // Joined elements: a joiner counts only with an element after it.
    for (;;) {
      // Two 4-byte emoji around a joiner grow `n` from 4 to 4 + 3 + 4 = 11, and the loop then
      // looks for a further joiner. A trailing joiner stays outside the sequence.
      const Char zwj = decode(s, length, at + n);
      if (!zwj.len || zwj.cp != 0x200D) break;
      const size_t more = element(s, length, at + n + zwj.len);
      if (more == 0) break;
      n += zwj.len + more;
    }
    *out_start = at;
    *out_length = n;
    return 1;
  }
  return 0;
}

int recomp_emoji_flags_code(const char* seq, size_t length, char* first, char* second) {
  if (!seq || length != 8) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(seq);
  for (int half = 0; half < 2; ++half) {
    const unsigned char* h = s + 4 * half;
    // Regional indicators are encoded as F0 9F 87 A6 to F0 9F 87 BF, so the fourth byte alone
    // tells the letter.
    if (h[0] != 0xF0 || h[1] != 0x9F || h[2] != 0x87 || h[3] < 0xA6 || h[3] > 0xBF) return 0;
  }
  // 0xA6 - 0x65 = 0x41, which is 'A', and 0xBF gives 'Z'. Either output may be null when the
  // caller only wants the test.
  if (first) *first = char(s[3] - 0x65);
  if (second) *second = char(s[7] - 0x65);
  return 1;
}
