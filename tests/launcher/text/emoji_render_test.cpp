// Emoji rendering: the flag sheet from PNGs made here, and the colour-emoji
// font through FreeType (skipped without fonts-noto-color-emoji).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/text/recomp_emoji.h"
#include "tests/launcher/emoji_sheet.h"

namespace {

struct Bitmap : RecompEmojiBitmap {
  Bitmap() : RecompEmojiBitmap{} {}
  ~Bitmap() { recomp_emoji_free(this); }
  const unsigned char* at(int x, int y) const { return pixels + (size_t(y) * width + x) * 4; }
};

// G-B: opaque red. U-S: a checker of opaque white and transparent black.
void paint_flags(int row, int col, int x, int y, unsigned char* px) {
  if (row == 'G' - 'A' && col == 'B' - 'A') {
    px[0] = 200, px[1] = 16, px[2] = 32, px[3] = 255;
  } else if (row == 'U' - 'A' && col == 'S' - 'A' && ((x + y) & 1) == 0) {
    px[0] = px[1] = px[2] = px[3] = 255;
  }
}

void paint_all(int, int, int, int, unsigned char* px) { px[0] = px[3] = 255; }

TEST(EmojiFlags, SheetLoadAndRender) {
  Bitmap none;
  EXPECT_EQ(recomp_emoji_flags_render('G', 'B', 18, &none), 0);  // no sheet yet
  const std::string good = write_sheet("flags_520.png", 520, 520, paint_flags);
  ASSERT_EQ(recomp_emoji_flags_load(good.c_str()), 1);
  EXPECT_TRUE(recomp_emoji_flags_available());
  EXPECT_TRUE(recomp_emoji_flags_has('G', 'B'));
  EXPECT_TRUE(recomp_emoji_flags_has('g', 'b'));
  EXPECT_TRUE(recomp_emoji_flags_has('U', 's'));
  EXPECT_FALSE(recomp_emoji_flags_has('A', 'A'));
  EXPECT_FALSE(recomp_emoji_flags_has('1', 'B'));

  Bitmap full;  // 20-pixel cells: the cell at its own height is 20 wide
  ASSERT_EQ(recomp_emoji_flags_render('G', 'B', 20, &full), 1);
  EXPECT_EQ(full.width, 20);
  Bitmap red;
  ASSERT_EQ(recomp_emoji_flags_render('G', 'B', 18, &red), 1);
  EXPECT_EQ(red.width, 18);
  EXPECT_EQ(red.height, 18);
  EXPECT_EQ(std::vector<unsigned char>(red.at(9, 9), red.at(9, 9) + 4), (std::vector<unsigned char>{200, 16, 32, 255}));

  // Halving the checker: colour weighted by alpha stays white, alpha halves.
  Bitmap half;
  ASSERT_EQ(recomp_emoji_flags_render('U', 'S', 10, &half), 1);
  EXPECT_EQ(half.width, 10);
  EXPECT_EQ(std::vector<unsigned char>(half.at(3, 4), half.at(3, 4) + 4), (std::vector<unsigned char>{255, 255, 255, 128}));

  Bitmap empty;
  EXPECT_EQ(recomp_emoji_flags_render('A', 'A', 18, &empty), 0);
  EXPECT_EQ(empty.pixels, nullptr);
  EXPECT_EQ(recomp_emoji_flags_render('G', 'B', 0, &empty), 0);
  EXPECT_EQ(recomp_emoji_flags_render('G', '!', 18, &empty), 0);

  // The flag pair renders from the sheet through the common entry.
  Bitmap via;
  ASSERT_EQ(recomp_emoji_render("\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7", 8, 18, &via), 1);
  EXPECT_EQ(via.at(0, 0)[0], 200);

  // Refused sheets leave the earlier one in place.
  const std::string tall = write_sheet("flags_520x500.png", 520, 500, paint_all);
  EXPECT_EQ(recomp_emoji_flags_load(tall.c_str()), 0);
  const std::string small = write_sheet("flags_small.png", 26, 26, paint_all);
  EXPECT_EQ(recomp_emoji_flags_load((good + ".missing").c_str()), 0);
  EXPECT_EQ(recomp_emoji_flags_load(nullptr), 0);
  EXPECT_TRUE(recomp_emoji_flags_has('G', 'B'));
  EXPECT_FALSE(recomp_emoji_flags_has('A', 'A'));
  // A valid sheet replaces it: 1-pixel cells, every one painted.
  ASSERT_EQ(recomp_emoji_flags_load(small.c_str()), 1);
  EXPECT_TRUE(recomp_emoji_flags_has('A', 'A'));
  for (const std::string& p : {good, tall, small}) std::filesystem::remove(p);
}

TEST(EmojiRender, ArgumentsAndFallbacks) {
  Bitmap b;
  b.width = 5;
  EXPECT_EQ(recomp_emoji_render(nullptr, 4, 18, &b), 0);
  EXPECT_EQ(b.width, 0);
  EXPECT_EQ(recomp_emoji_render("\xF0\x9F\x98\x80", 0, 18, &b), 0);
  EXPECT_EQ(recomp_emoji_render("\xF0\x9F\x98\x80", 4, 0, &b), 0);
  EXPECT_EQ(recomp_emoji_render("\xF0\x9F\x98\x80", 4, 18, nullptr), 0);
  EXPECT_EQ(recomp_emoji_render_win32("\xF0\x9F\x98\x80", 4, 18, &b), 0);
  EXPECT_STREQ(recomp_emoji_freetype_name(), "freetype");
  recomp_emoji_free(nullptr);
}

bool colour_font_present() {
  const char* env = std::getenv("HOLVEK_EMOJI_FONT");
  if (env && env[0]) return true;
  for (const char* p : {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "/usr/share/fonts/noto/NotoColorEmoji.ttf",
                        "/usr/share/fonts/TTF/NotoColorEmoji.ttf", "/usr/local/share/fonts/NotoColorEmoji.ttf",
                        "/usr/share/fonts/google-noto-emoji/NotoColorEmoji.ttf",
                        "/usr/share/fonts/google-noto/NotoColorEmoji.ttf"})
    if (std::filesystem::exists(p)) return true;
  return false;
}

TEST(EmojiFreeType, RendersColourGlyphs) {
  if (!colour_font_present()) GTEST_SKIP() << "no colour-emoji font (install fonts-noto-color-emoji)";
  ASSERT_STREQ(recomp_emoji_backend_name(), "freetype");
  EXPECT_TRUE(recomp_emoji_backend_available());
  Bitmap face;
  ASSERT_EQ(recomp_emoji_render("\xF0\x9F\x98\x80", 4, 18, &face), 1);
  EXPECT_EQ(face.height, 18);
  ASSERT_GT(face.width, 0);
  bool alpha = false, colour = false;
  for (int i = 0; i < face.width * face.height; ++i) {
    const unsigned char* p = face.pixels + i * 4;
    alpha |= p[3] != 0;
    colour |= p[3] != 0 && (p[0] != p[1] || p[1] != p[2]);
  }
  EXPECT_TRUE(alpha);
  EXPECT_TRUE(colour);

  // Man, joiner, woman: two glyphs side by side.
  Bitmap man, pair;
  ASSERT_EQ(recomp_emoji_render_freetype("\xF0\x9F\x91\xA8", 4, 18, &man), 1);
  ASSERT_EQ(recomp_emoji_render_freetype("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 11, 18, &pair), 1);
  EXPECT_GE(pair.width, 2 * man.width - 1);
  EXPECT_LE(pair.width, 2 * man.width + 1);
  // Nothing the font draws: fails with an empty bitmap.
  Bitmap nothing;
  EXPECT_EQ(recomp_emoji_render_freetype("\xE2\x80\x8D\xEF\xB8\x8F", 6, 18, &nothing), 0);
  EXPECT_EQ(nothing.pixels, nullptr);
}

}  // namespace
