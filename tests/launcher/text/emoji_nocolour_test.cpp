// HOLVEK_EMOJI_FONT naming a font without colour strikes (set by the test's
// environment): the backend is "none" and every font render fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "launcher/text/recomp_emoji.h"

TEST(EmojiFreeType, FontWithoutColourStrikesGivesNoBackend) {
  const char* font = std::getenv("HOLVEK_EMOJI_FONT");
  if (!font || !std::filesystem::exists(font)) GTEST_SKIP() << "no outline font at HOLVEK_EMOJI_FONT";
  EXPECT_STREQ(recomp_emoji_backend_name(), "none");
  EXPECT_FALSE(recomp_emoji_backend_available());
  RecompEmojiBitmap b{};
  EXPECT_EQ(recomp_emoji_render("\xF0\x9F\x98\x80", 4, 18, &b), 0);
  EXPECT_EQ(recomp_emoji_render_freetype("\xF0\x9F\x98\x80", 4, 18, &b), 0);
  EXPECT_EQ(b.pixels, nullptr);
}
