// Emoji sprites in launcher text, in a headless Dear ImGui context: flags
// from a sheet made here give the sprites (no colour font needed).
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/text/emoji_text.h"
#include "launcher/text/recomp_emoji.h"
#include "tests/launcher/emoji_sheet.h"

namespace {

// Every cell of rows A-Y has a picture; row Z is empty.
void paint_rows(int row, int, int, int, unsigned char* px) {
  if (row < 25) px[0] = px[3] = 255;
}

std::string flag(char a, char b) {
  std::string s = "\xF0\x9F\x87\xA6\xF0\x9F\x87\xA6";
  s[3] = char(0xA6 + (a - 'A'));
  s[7] = char(0xA6 + (b - 'A'));
  return s;
}

std::string pua(size_t index) {
  const uint32_t cp = kEmojiFirstCodepoint + uint32_t(index);
  return {char(0xF0 | cp >> 18), char(0x80 | (cp >> 12 & 0x3F)), char(0x80 | (cp >> 6 & 0x3F)),
          char(0x80 | (cp & 0x3F))};
}

class EmojiText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sheet_ = write_sheet("text_flags.png", 520, 520, paint_rows);
    ASSERT_EQ(recomp_emoji_flags_load(sheet_.c_str()), 1);
  }
  static void TearDownTestSuite() { std::filesystem::remove(sheet_); }
  void SetUp() override {
    ctx_ = ImGui::CreateContext();
    g_emoji_sprites.clear();
    g_emoji_lookup.clear();
    g_emoji_sprite_bytes = 0;
    g_emoji_atlas_dirty = false;
    g_emoji_px = 18;
  }
  void TearDown() override { ImGui::DestroyContext(ctx_); }
  static std::string display(const std::string& in, size_t size = 1024) {
    std::vector<char> out(size + 1, '#');
    emoji_display(in.c_str(), out.data(), size);
    EXPECT_EQ(out[size], '#');  // nothing past out_size
    return out.data();
  }
  static std::string restore(const std::string& in) {
    char out[1024];
    emoji_restore(in.c_str(), out);
    return out;
  }
  static inline std::string sheet_;
  ImGuiContext* ctx_ = nullptr;
};

TEST_F(EmojiText, SubstitutesOneSpritePerSequence) {
  EXPECT_EQ(display("Player one"), "Player one");
  EXPECT_EQ(display(""), "");
  EXPECT_EQ(display("abc", 1), "");
  EXPECT_EQ(display("abc", 3), "ab");

  const std::string gb = flag('G', 'B');
  EXPECT_EQ(display(std::string("A ") + gb + " B " + gb), std::string("A ") + pua(0) + " B " + pua(0));
  ASSERT_EQ(g_emoji_sprites.size(), 1u);
  EXPECT_TRUE(g_emoji_sprites[0].rendered);
  EXPECT_EQ(g_emoji_sprites[0].height, 18);
  EXPECT_EQ(g_emoji_sprites[0].width, 18);
  EXPECT_EQ(g_emoji_sprite_bytes, 18u * 18 * 4);
  EXPECT_TRUE(g_emoji_atlas_dirty);
  EXPECT_EQ(display(flag('F', 'R')), pua(1));
  // A private character that would not fit ends the output before it.
  EXPECT_EQ(display(std::string("ab") + gb, 6), "ab");
  EXPECT_EQ(display(std::string("ab") + gb, 7), std::string("ab") + pua(0));

  EXPECT_EQ(restore(std::string("x") + pua(1) + pua(0) + pua(2) + "\xFF"), std::string("x") + flag('F', 'R') + gb + pua(2) + "\xFF");
}

TEST_F(EmojiText, UnrenderableSequencesStayTextAndAreNotRetried) {
  // The sheet's cell is empty, so the colour font (when there is one) is
  // asked; whether it can draw the pair is asked of the renderer directly,
  // and the line must follow that answer: the first sprite's character, or
  // the text as it was.
  const std::string zz = flag('Z', 'Z');
  const std::string face = "\xF0\x9F\x98\x80";  // the glyph the font is probed with
  const bool font = recomp_emoji_backend_available();
  RecompEmojiBitmap probe{};
  const bool zz_drawable = recomp_emoji_render(zz.data(), zz.size(), g_emoji_px, &probe) != 0;
  recomp_emoji_free(&probe);
  EXPECT_FALSE(!font && zz_drawable) << "without a font only the sheet draws, and its cell is empty";
  EXPECT_EQ(display(zz), zz_drawable ? pua(0) : zz);
  ASSERT_EQ(g_emoji_sprites.size(), 1u);
  EXPECT_EQ(g_emoji_sprites[0].rendered, zz_drawable);
  g_emoji_atlas_dirty = false;
  EXPECT_EQ(display(zz + zz), zz_drawable ? pua(0) + pua(0) : zz + zz);
  EXPECT_EQ(g_emoji_sprites.size(), 1u) << "a sequence is tried once";
  EXPECT_FALSE(g_emoji_atlas_dirty);
  EXPECT_EQ(display(face), font ? pua(1) : face);
  ASSERT_EQ(g_emoji_sprites.size(), 2u);
  EXPECT_EQ(g_emoji_sprites[1].rendered, font);
  EXPECT_EQ(g_emoji_atlas_dirty, font);
  // Before the fonts exist nothing is substituted or created.
  g_emoji_px = 0;
  EXPECT_EQ(display(flag('A', 'B')), flag('A', 'B'));
  EXPECT_EQ(g_emoji_lookup.count(flag('A', 'B')), 0u);
}

TEST_F(EmojiText, SpriteCountLimit) {
  // 1024 distinct sequences: 25 x 26 flags with pictures, then emoji from
  // U+1F300 on (sprites whether the colour font draws them or not).
  for (char a = 'A'; a <= 'Y'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b) display(flag(a, b));
  for (uint32_t cp = 0x1F300; g_emoji_sprites.size() < kEmojiMaxSprites && cp < 0x1F650; ++cp) {
    const std::string seq = {char(0xF0 | cp >> 18), char(0x80 | (cp >> 12 & 0x3F)), char(0x80 | (cp >> 6 & 0x3F)),
                             char(0x80 | (cp & 0x3F))};
    display(seq);
  }
  ASSERT_EQ(g_emoji_sprites.size(), kEmojiMaxSprites);
  const std::string face = "\xE2\x9D\xA4\xEF\xB8\x8F";  // U+2764 U+FE0F, new
  EXPECT_EQ(display(face), face);
  EXPECT_EQ(g_emoji_sprites.size(), kEmojiMaxSprites);
  // Known sequences keep their sprite.
  EXPECT_EQ(display(flag('A', 'A')), pua(0));
}

TEST_F(EmojiText, SpriteByteLimit) {
  g_emoji_px = 200;  // 20-pixel cells at 200 px: 160000 bytes a sprite
  for (char a = 'A'; a <= 'C'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b) display(flag(a, b));
  // Creation stops once more than 8388607 bytes are held: 53 sprites.
  EXPECT_EQ(g_emoji_sprites.size(), 53u);
  EXPECT_GT(g_emoji_sprite_bytes, kEmojiMaxSpriteBytes);
  EXPECT_EQ(display(flag('D', 'D')), flag('D', 'D'));
}

TEST_F(EmojiText, TypedEmojiBecomesItsSpriteWithCursorAfterIt) {
  const std::string gb = flag('G', 'B');
  char buf[256];
  std::snprintf(buf, sizeof buf, "hi %s!", gb.c_str());
  ImGuiInputTextCallbackData data;
  data.Ctx = ctx_;
  data.EventFlag = ImGuiInputTextFlags_CallbackEdit;
  data.Flags = ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_EnterReturnsTrue;
  data.Buf = buf;
  data.BufSize = sizeof buf;
  data.BufTextLen = int(std::strlen(buf));
  data.CursorPos = 3 + 8;  // right after the typed flag
  EXPECT_EQ(emoji_input_callback(&data), 0);
  EXPECT_EQ(std::string(buf), std::string("hi ") + pua(0) + "!");
  EXPECT_EQ(data.BufTextLen, 8);
  EXPECT_TRUE(data.BufDirty);
  EXPECT_EQ(data.CursorPos, 7);
  EXPECT_EQ(data.SelectionStart, 7);
  EXPECT_EQ(data.SelectionEnd, 7);

  // Nothing to change, or another event: the field is left alone.
  data.BufDirty = false;
  EXPECT_EQ(emoji_input_callback(&data), 0);
  EXPECT_FALSE(data.BufDirty);
  std::snprintf(buf, sizeof buf, "%s", gb.c_str());
  data.BufTextLen = 8;
  data.EventFlag = ImGuiInputTextFlags_CallbackAlways;
  emoji_input_callback(&data);
  EXPECT_EQ(std::string(buf), gb);
}

}  // namespace
