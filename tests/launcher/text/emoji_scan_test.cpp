// Emoji sequence scanning: every sequence a text holds, as a table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "launcher/text/recomp_emoji.h"

namespace {

// UTF-8 of one code point.
std::string u(uint32_t cp) {
  // The shifts bind tighter than & and |, so each byte takes its own six bits. U+20E3 becomes E2
  // 83 A3: 0x20E3 >> 12 is 2, the middle six bits are 3 and the low six are 0x23. The byte counts
  // in the tables below rest on these lengths: '#' is one byte, U+20E3 three, U+1F600 four.
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | cp >> 6);
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | cp >> 12);
    s += char(0x80 | (cp >> 6 & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | cp >> 18);
    s += char(0x80 | (cp >> 12 & 0x3F));
    s += char(0x80 | (cp >> 6 & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

using Found = std::vector<std::pair<size_t, size_t>>;

// Collects the hits as (byte offset, byte length) pairs until the scanner returns 0. The loop ends
// only because a hit has a length above 0; a hit of length 0 would be found again at the same
// offset forever.
Found scan_all(const std::string& text) {
  Found found;
  size_t from = 0, start = 0, len = 0;
  while (recomp_emoji_scan(text.data(), text.size(), from, &start, &len)) {
    found.push_back({start, len});
    // Resuming at the end of the hit keeps the pairs from overlapping: two skin tones in a row
    // give {0, 4} and then {4, 4}.
    from = start + len;
  }
  return found;
}

// Shifts ASCII letters into the tag block, so 'g' (0x67) becomes U+E0067, four bytes long. The
// closing U+E007F is left to the caller, which lets the table hold both closed and unclosed runs.
std::string tag_run(const char* letters) {
  std::string s;
  for (const char* p = letters; *p; ++p) s += u(0xE0000 + uint32_t(*p));
  return s;
}

TEST(EmojiScan, SequencesTable) {
  // These three take three bytes each, so '#' with both U+FE0F and the keycap is 1 + 3 + 3 = 7
  // bytes, and three people joined by two joiners are 4 + 3 + 4 + 3 + 4 = 18.
  const std::string fe0f = u(0xFE0F), keycap = u(0x20E3), zwj = u(0x200D);
  // The flag, five tag letters and the closing tag make 4 + 20 + 4 = 28 bytes. Without the closing
  // tag only the flag's own 4 bytes count as the sequence.
  const std::string black_flag = u(0x1F3F4), scotland = tag_run("gbsct");
  const std::string ri_g = u(0x1F1EC), ri_b = u(0x1F1E7), ri_f = u(0x1F1EB);
  const std::string man = u(0x1F468), woman = u(0x1F469), girl = u(0x1F467);
  const struct {
    const char* name;
    std::string text;
    Found found;
  } cases[] = {
      {"plain text", "Player 1 ready", {}},
      {"empty", "", {}},
      {"hash alone", "#", {}},
      {"hash fe0f without keycap", std::string("#") + fe0f, {}},
      {"keycap with fe0f", std::string("#") + fe0f + keycap, {{0, 7}}},
      {"keycap without fe0f", std::string("#") + keycap, {{0, 4}}},
      {"digit and star keycaps", std::string("a7") + keycap + "*" + keycap, {{1, 4}, {5, 4}}},
      {"heart alone", u(0x2764), {}},
      {"heart with fe0f", u(0x2764) + fe0f, {{0, 6}}},
      {"heart with fe0f after text", std::string("hi ") + u(0x2764) + fe0f + "!", {{3, 6}}},
      {"thumbs up with skin tone", u(0x1F44D) + u(0x1F3FD), {{0, 8}}},
      {"skin tone twice", u(0x1F3FD) + u(0x1F3FD), {{0, 4}, {4, 4}}},
      {"text emoji with fe0f and tone", u(0x261D) + fe0f + u(0x1F3FB), {{0, 10}}},
      {"text emoji without fe0f and tone", u(0x261D) + u(0x1F3FB), {{3, 4}}},
      {"grinning face", u(0x1F600), {{0, 4}}},
      {"closed tag run", black_flag + scotland + u(0xE007F), {{0, 28}}},
      {"unclosed tag run", black_flag + scotland, {{0, 4}}},
      {"unclosed tag run then text", black_flag + scotland + "x", {{0, 4}}},
      {"flag pair", ri_g + ri_b, {{0, 8}}},
      {"three regional indicators", ri_g + ri_b + ri_f, {{0, 8}, {8, 4}}},
      {"zwj family", man + zwj + woman + zwj + girl, {{0, 18}}},
      {"man zwj woman", man + zwj + woman, {{0, 11}}},
      {"trailing zwj", man + zwj, {{0, 4}}},
      {"zwj then text", man + zwj + "a" + woman, {{0, 4}, {8, 4}}},
      {"two sequences", std::string("a") + u(0x1F600) + "b" + u(0x1F680), {{1, 4}, {6, 4}}},
      {"stray bytes before an emoji", std::string("\xF0\x9F", 2) + "\xC3" + u(0x1F600), {{3, 4}}},
      {"cut four-byte sequence", std::string("\xF0\x9F\x98", 3), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scan_all(c.text), c.found);
  }
}

TEST(EmojiScan, StartOffsetAndNullArguments) {
  // The emoji fill bytes 0 to 3 and 6 to 9, with "ab" between them, 10 bytes in all. A scan from
  // offset 1 must therefore skip the rest of the first emoji and report offset 6.
  const std::string text = u(0x1F600) + "ab" + u(0x1F600);
  size_t start = 99, len = 99;
  ASSERT_EQ(recomp_emoji_scan(text.data(), text.size(), 1, &start, &len), 1);  // mid-character start
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(len, 4u);
  // Offset 10 is exactly the end of the text and 100 lies beyond it; both mean that nothing is
  // found.
  EXPECT_EQ(recomp_emoji_scan(text.data(), text.size(), 10, &start, &len), 0);
  EXPECT_EQ(recomp_emoji_scan(text.data(), text.size(), 100, &start, &len), 0);
  EXPECT_EQ(recomp_emoji_scan(nullptr, 4, 0, &start, &len), 0);
  EXPECT_EQ(recomp_emoji_scan(text.data(), text.size(), 0, nullptr, &len), 0);
  EXPECT_EQ(recomp_emoji_scan(text.data(), text.size(), 0, &start, nullptr), 0);
  // The length bounds the text: an emoji cut by it is not found.
  EXPECT_EQ(recomp_emoji_scan(text.data(), 3, 0, &start, &len), 0);
}

// Regional indicators run from U+1F1E6 for 'A', so U+1F1EC is six further on and gives 'G'. The
// input has to be exactly one pair: a single indicator, a third one or another emoji is refused.
TEST(EmojiScan, FlagCode) {
  const struct {
    std::string seq;
    int ok;
    char a, b;
  } cases[] = {
      {u(0x1F1EC) + u(0x1F1E7), 1, 'G', 'B'},
      {u(0x1F1E6) + u(0x1F1FF), 1, 'A', 'Z'},
      {u(0x1F1EC), 0, 0, 0},
      {u(0x1F1EC) + u(0x1F1E7) + u(0x1F1EB), 0, 0, 0},
      {u(0x1F1EC) + u(0x1F600), 0, 0, 0},
      {u(0x1F600) + u(0x1F600), 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from 0 lets refused rows share the checks below: a refusal must leave no letter
    // behind in either output.
    char a = 0, b = 0;
    EXPECT_EQ(recomp_emoji_flags_code(c.seq.data(), c.seq.size(), &a, &b), c.ok);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
  EXPECT_EQ(recomp_emoji_flags_code(nullptr, 8, nullptr, nullptr), 0);
}

}  // namespace
