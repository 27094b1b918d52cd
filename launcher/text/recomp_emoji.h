// Emoji in launcher text: finding emoji sequences in UTF-8 and rendering one
// sequence into a colour bitmap.
//
// Everything revolves around the sequence: `recomp_emoji_scan` walks UTF-8
// text and reports the byte range of the next emoji sequence (keycaps, flag
// pairs, emoji with presentation selector, skin tone and tag run, joined by
// U+200D). Free functions with process-wide state, for the launcher's thread
// only; every function accepts null pointers and then returns 0.
#pragma once
#include <cstddef>
#include <cstdint>

// Finds the next emoji sequence at or after byte offset `from`. Returns 1 with
// its byte offset and length, 0 when there is none.
int recomp_emoji_scan(const char* text, size_t length, size_t from, size_t* out_start, size_t* out_length);

// 1 and the two upper-case letters when the sequence is exactly one pair of
// regional indicators (8 bytes).
int recomp_emoji_flags_code(const char* seq, size_t length, char* first, char* second);

// One rendered sequence: width * height pixels of red, green, blue, alpha
// (not premultiplied), allocated with malloc; height is the requested one.
struct RecompEmojiBitmap {
  int width;
  int height;
  unsigned char* pixels;
};

// Renders one sequence at the pixel height: a flag pair from the flag sheet
// when its cell has a picture, else through the colour-emoji font. 1 with a
// filled bitmap, 0 on failure (bitmap emptied).
int recomp_emoji_render(const char* seq, size_t length, int pixel_height, RecompEmojiBitmap* bitmap);
void recomp_emoji_free(RecompEmojiBitmap* bitmap);
// "freetype" when the colour-emoji font works, else "none"; the first call
// probes by rendering U+1F600 at 16 pixels.
const char* recomp_emoji_backend_name();
int recomp_emoji_backend_available();

// The colour-emoji font through FreeType: HOLVEK_EMOJI_FONT, else the first
// Noto Color Emoji (or Apple Color Emoji) found in the usual places; searched
// once per process. The glyphs of a joined sequence are drawn side by side.
int recomp_emoji_render_freetype(const char* seq, size_t length, int pixel_height, RecompEmojiBitmap* bitmap);
const char* recomp_emoji_freetype_name();
// No Windows renderer on this platform: always 0.
int recomp_emoji_render_win32(const char* seq, size_t length, int pixel_height, RecompEmojiBitmap* bitmap);

// The flag sheet: an image of 26 x 26 cells, rows by first letter, columns by
// second. Loading replaces the earlier sheet only when the image is valid.
int recomp_emoji_flags_load(const char* path);
int recomp_emoji_flags_available();
int recomp_emoji_flags_has(char first, char second);
int recomp_emoji_flags_render(char first, char second, int pixel_height, RecompEmojiBitmap* bitmap);
