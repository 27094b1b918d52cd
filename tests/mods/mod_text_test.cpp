// Text values and identifiers of the mod file formats.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "mods/mod_text.h"

using namespace Velkor;

TEST(ModText, TrimAndLinePreparation) {
  EXPECT_EQ(trim(" \t\v\f\r\nx y \r\n"), "x y");
  EXPECT_EQ(trim(" \t "), "");
  // A # starts a comment only outside double quotes, and an escaped quote does not end the quoted
  // part. Trimming comes on top, which also removes the carriage return of a CRLF line.
  struct Case {
    const char* line;
    const char* prepared;
  } cases[] = {
      {"key = 1 # comment", "key = 1"},
      {"name = \"a # b\" # comment", "name = \"a # b\""},
      {"name = \"say \\\"hi\\\" # still\" # gone", "name = \"say \\\"hi\\\" # still\""},
      {"name = 'a # b'", "name = 'a"},  // single quotes mean nothing
      {"   # whole line", ""},
      {"  [[feature]]  \r", "[[feature]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(prepare_line(c.line), c.prepared) << c.line;
}

TEST(ModText, ParseInt) {
  // Decimal only, with an optional sign and surrounding blanks. Both ends of the 64-bit range are
  // accepted and one past the maximum is refused rather than clamped.
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {" -42 ", -42}, {"+7", 7}, {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt}, {"0x10", std::nullopt}, {"1.5", std::nullopt},
      {"", std::nullopt}, {"  ", std::nullopt}, {"12a", std::nullopt}, {"\"5\"", std::nullopt},
  };
  for (const Case& c : cases) {
    int64_t v = 123;
    EXPECT_EQ(parse_int(c.text, v), c.value.has_value()) << c.text;
    if (c.value) {
      EXPECT_EQ(v, *c.value) << c.text;
    }
  }
  int64_t v = 0;
  // The explicit length keeps the embedded zero byte in the string. The parser must judge all of
  // it, not stop at the zero and accept 5.
  EXPECT_FALSE(parse_int(std::string("5\0", 2), v));
}

TEST(ModText, ParseBool) {
  bool v = false;
  EXPECT_TRUE(parse_bool(" true ", v));
  EXPECT_TRUE(v);
  EXPECT_TRUE(parse_bool("false", v));
  EXPECT_FALSE(v);
  // Quoted text is refused here, although parse_hex_u32 accepts its numbers in double quotes.
  for (const char* bad : {"True", "1", "yes", "\"true\"", ""}) EXPECT_FALSE(parse_bool(bad, v)) << bad;
}

TEST(ModText, ParseString) {
  // The first and last double quotes delimit the value and only the text between them is
  // unescaped. In "ab\" the last quote is therefore the delimiter, which leaves a backslash with
  // nothing to escape.
  struct Case {
    const char* text;
    std::optional<std::string> value;
  } cases[] = {
      {"\"\"", ""},
      {"  \"plain\"  ", "plain"},
      {"\"a\\\"b\"", "a\"b"},
      {"\"a\\\\b\"", "a\\b"},
      {"\"\\n\\r\\t\"", "\n\r\t"},
      {"\"a\"b\"", "a\"b"},  // an unescaped quote inside is copied
      {"\"a\\qb\"", std::nullopt},
      {"\"ab\\\"", std::nullopt},  // backslash right before the closing quote
      {"plain", std::nullopt},
      {"'single'", std::nullopt},
      {"\"", std::nullopt},
      {"\"open", std::nullopt},
  };
  for (const Case& c : cases) {
    // On failure the output keeps its old value, so a caller may preset a default.
    std::string v = "unchanged";
    EXPECT_EQ(parse_string(c.text, v), c.value.has_value()) << c.text;
    EXPECT_EQ(v, c.value.value_or("unchanged")) << c.text;
  }
}

TEST(ModText, ParseHexU32) {
  // The prefix picks the base: 0x is hexadecimal, a leading 0 octal, anything else decimal. So
  // "020" is 16, and "08" fails because 8 is no octal digit.
  struct Case {
    const char* text;
    std::optional<uint32_t> value;
  } cases[] = {
      {"0x7E10", 0x7E10u}, {"\"0x7E10\"", 0x7E10u}, {"\"  0x7E10 \"", 0x7E10u}, {"16", 16u}, {"020", 16u},
      {"0xFFFFFFFF", 0xFFFFFFFFu}, {"'0x7E10'", std::nullopt}, {"0x100000000", std::nullopt},
      {"0x1G", std::nullopt}, {"", std::nullopt}, {"\"\"", std::nullopt}, {"\"  \"", std::nullopt},
      {"08", std::nullopt},
  };
  for (const Case& c : cases) {
    uint32_t v = 0;
    EXPECT_EQ(parse_hex_u32(c.text, v), c.value.has_value()) << c.text;
    if (c.value) {
      EXPECT_EQ(v, *c.value) << c.text;
    }
  }
}

TEST(ModText, ParseBootPokes) {
  std::vector<BootPoke> pokes;
  ASSERT_TRUE(parse_boot_pokes("0x7E10=0x01, 0x7E11=2,", pokes));
  EXPECT_EQ(pokes, (std::vector<BootPoke>{{0x7E10, 1}, {0x7E11, 2}}));
  // Empty text is a success with no entries, and it replaces the two left from the call above.
  ASSERT_TRUE(parse_boot_pokes("", pokes));
  EXPECT_TRUE(pokes.empty());
  std::string eight, nine;
  // Entries 0 to 7 go into the first string and entry 8 into the second, which is then prefixed
  // with the first. That gives lists of eight and nine entries, on either side of the limit.
  for (int i = 0; i < 9; i++) (i < 8 ? eight : nine) += std::to_string(i) + "=1,";
  nine = eight + nine;
  EXPECT_TRUE(parse_boot_pokes(eight, pokes));
  EXPECT_EQ(pokes.size(), 8u);
  for (const std::string& bad : {nine, std::string("0x1000000=1"), std::string("0x7E10=0x100"),
                                 std::string("0x7E10"), std::string("1=1, x=2")}) {
    // The preset entry proves that a failure empties the output, unlike parse_string, which leaves
    // it alone. In "1=1, x=2" even the valid first entry must not survive.
    pokes = {{1, 1}};
    EXPECT_FALSE(parse_boot_pokes(bad, pokes)) << bad;
    EXPECT_TRUE(pokes.empty()) << bad;
  }
  // Largest accepted address and value; one more of either is refused above.
  EXPECT_TRUE(parse_boot_pokes("0xFFFFFF=0xFF", pokes));
}

TEST(ModText, QuoteAndHex) {
  EXPECT_EQ(quote_toml("a\tb\"c\\d\n\r"), "\"a\\tb\\\"c\\\\d\\n\\r\"");
  uint8_t digest[32];
  // Runs from 1 to 31 * 8 + 1 = 249, so no value wraps. The first bytes, 01 and 09, show that
  // leading zeros are kept.
  for (int i = 0; i < 32; i++) digest[i] = uint8_t(i * 8 + 1);
  EXPECT_EQ(hex32(digest), "0109111921293139414951596169717981899199a1a9b1b9c1c9d1d9e1e9f1f9");
}

TEST(ModText, QuotedTextReadsBackForRandomBytes) {
  // The fixed seed makes each run use the same strings, so the index printed on failure is enough
  // to reproduce a case.
  std::mt19937_64 rng(20261217);
  for (int i = 0; i < 100000; i++) {
    std::string x(rng() % 40, '\0');
    // Any byte may occur, including zero, quotes, backslashes and control characters. Those
    // without an escape of their own must pass through both functions unchanged.
    for (char& c : x) c = char(rng() & 0xFF);
    std::string back;
    ASSERT_TRUE(parse_string(quote_toml(x), back)) << i;
    ASSERT_EQ(back, x) << i;
  }
}

TEST(ModText, IdentifierAndDigestRules) {
  // 96 characters is the longest identifier accepted. Dots are allowed inside but not at either
  // end, and capitals, blanks and slashes are refused.
  std::string id96(96, 'a'), id97(97, 'a');
  for (const std::string& ok : {std::string("a"), std::string("my-mod.v2_x"), id96, std::string("0")})
    EXPECT_TRUE(valid_id(ok)) << ok;
  for (const std::string& bad : {std::string(""), std::string(".a"), std::string("a."), std::string("A"),
                                 std::string("a b"), std::string("a/b"), id97})
    EXPECT_FALSE(valid_id(bad)) << bad;
  // Exactly 64 lowercase hex digits, the form hex32 produces. The capitals accepted in a cosmetic
  // allow list entry are not valid here.
  EXPECT_TRUE(valid_sha256(std::string(64, 'f')));
  EXPECT_FALSE(valid_sha256(std::string(64, 'F')));
  EXPECT_FALSE(valid_sha256(std::string(63, '0')));
  EXPECT_FALSE(valid_sha256(std::string(65, '0')));
  EXPECT_FALSE(valid_sha256(std::string(63, '0') + "g"));
}
