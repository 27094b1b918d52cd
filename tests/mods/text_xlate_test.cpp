// Text translation: the table loader and the frame pass on a machine with a
// synthetic ROM image, work RAM and VRAM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/mod_hooks.h"
#include "mods/snes_text_xlate.h"
#include "mods/text_xlate_table.h"
#include "mod_fixture.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"

using namespace Velkor::xlate;

namespace {

// ===========================================================================
// Loader
// ===========================================================================

State load(const std::string& text, std::string* error = nullptr, bool* ok = nullptr) {
  // A fresh State for each call, so tables do not add up. It is returned even when parsing fails;
  // only `ok` and `error` tell the caller.
  State st;
  std::string why;
  const bool loaded = parse_table_text(st, text, why);
  if (error) *error = why;
  if (ok) *ok = loaded;
  return st;
}

// Takes ints, so that values such as 0x8A can be listed without a cast; only the low eight bits
// are kept.
Bytes bytes(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(uint8_t(v));
  return out;
}

}  // namespace

TEST(XlateTable, InvalidLinesReportTheirNumber) {
  struct Case {
    std::string text;
    std::string error;  // empty: loads
  };
  const Case cases[] = {
      {"[rom_patch]\n", "invalid translation line 1"},
      {"[[rom_patch]\n", "invalid translation line 1"},
      {"# one\n\n  # three is blank too\nnot a key\n", "invalid translation line 4"},
      {"# a\n# b\njunk\n", "invalid translation line 3"},
  };
  for (const Case& c : cases) {
    std::string error;
    bool ok = false;
    load(c.text, &error, &ok);
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(XlateTable, ValuesAndSections) {
  bool ok = false;
  // One table for many rules: alternative key names, separators in hex, bad values, unknown
  // sections and incomplete entries. Only a line with no recognisable form fails the load, so all
  // of this loads.
  const State st = load(
      "schema = \"1\"\n"
      "default_lang = \"fr\"\n"
      "pt_fallback = \"en\"\n"
      "fallback_es = \"pt\"\n"
      "fallback_ = \"x\"\n"
      "[[ rom_patch ]]\n"
      "address = 010\n"
      "source_hex = \"0A-0b:0C_0d\"\n"
      "fr = \"a#b\\\"#c\" # a comment\n"
      "fr = \"Tour\"\n"
      "de_hex = \"52 75 6E 21\"\n"
      "[[rom_patch]]\n"
      "addr = 0x10\n"
      "src_hex = \"ABC\"\n"
      "[[rom_patch]]\n"
      "address = 4294967296\n"
      "en = \"a\\q\"\n"
      "it = \"\"\n"
      "[[unknown]]\n"
      "fallback_de = \"en\"\n"
      "[[glyph]]\nchar = \"\xC3\xA9\"\nhex = \"8A\"\n"
      "[[glyph]]\nchar = \"x\"\n"
      "[[glyph]]\nbytes_hex = \"01\"\n"
      "[[glyph]]\nutf8 = \"\xC3\xA9\"\nbytes_hex = \"8B 8C\"\n"
      "[[entry]]\naddress = 0x7E0010\n[[glyph_label]]\n[[ram_patch]]\n"
      "[[vram_patch]]\nguard_address = 0x20\nguard_hex = \"AA\"\n"
      "[[  ]]\n"
      "fallback_it = \"en\"\n",
      nullptr, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(st.default_language, "fr");
  // Both spellings, pt_fallback and fallback_es, are accepted, and "fallback_" gives an empty
  // name. fallback_de is lost because it stands inside [[unknown]], while fallback_it counts: the
  // blank header [[  ]] ends that section and returns to the top level.
  EXPECT_EQ(st.fallbacks, (std::map<std::string, std::string>{{"", "x"}, {"es", "pt"}, {"it", "en"}, {"pt", "en"}}));
  ASSERT_EQ(st.rom_patches.size(), 3u);
  // "010" is read as decimal 10, not as octal 8.
  EXPECT_EQ(st.rom_patches[0].address, 10u);
  // Dash, colon, underscore and blank all separate hex bytes, and letter case is free.
  EXPECT_EQ(st.rom_patches[0].source, bytes({0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(st.rom_patches[0].texts.at("fr"), "Tour");  // the later line wins
  EXPECT_EQ(st.rom_patches[0].natives.at("de"), bytes({0x52, 0x75, 0x6E, 0x21}));
  // "addr" and "src_hex" are other names for the same keys; 0x10 is 16.
  EXPECT_EQ(st.rom_patches[1].address, 16u);
  // "ABC" has an odd number of digits, so the source stays empty, but the patch is kept.
  EXPECT_TRUE(st.rom_patches[1].source.empty());
  // 4294967296 is one more than 32 bits can hold; the value is dropped and the address stays at
  // its default 0.
  EXPECT_EQ(st.rom_patches[2].address, 0u);
  EXPECT_EQ(st.rom_patches[2].texts.count("en"), 0u);  // bad escape
  // An empty text is stored as an entry, unlike a missing or unreadable one.
  EXPECT_EQ(st.rom_patches[2].texts.at("it"), "");
  // The glyph without bytes and the one without a character are dropped. Two glyphs for the same
  // character may both stay.
  ASSERT_EQ(st.glyphs.size(), 2u);  // the incomplete ones are gone, order kept
  EXPECT_EQ(st.glyphs[0].bytes, bytes({0x8A}));
  EXPECT_EQ(st.glyphs[1].bytes, bytes({0x8B, 0x8C}));
  // [[entry]], [[glyph_label]] and [[ram_patch]] all add to the same list, even when the section
  // has no keys.
  EXPECT_EQ(st.ram_patches.size(), 3u);
  EXPECT_EQ(st.ram_patches[0].address, 0x7E0010u);
  ASSERT_EQ(st.vram_patches.size(), 1u);
  EXPECT_EQ(st.vram_patches[0].guard_address, 0x20u);
  EXPECT_EQ(st.vram_patches[0].guard, bytes({0xAA}));

  // A "#" inside quotes stays, after an escaped quote too.
  const State comment = load("[[rom_patch]]\nfr = \"a#b\\\"#c\" # gone\n");
  EXPECT_EQ(comment.rom_patches[0].texts.at("fr"), "a#b\"#c");
}

TEST(XlateTable, ValueForms) {
  struct U32 {
    const char* text;
    bool ok;
    uint32_t value;
  };
  // Blanks around the number and either case of 0x are allowed. The largest accepted value is
  // 4294967295; one more, an empty text, a prefix without digits, a sign or a trailing letter make
  // the whole value invalid.
  for (const U32& c : {U32{"010", true, 10}, U32{" 0x10 ", true, 16}, U32{"0XfF", true, 255},
                       U32{"4294967295", true, 4294967295u}, U32{"4294967296", false, 0}, U32{"", false, 0},
                       U32{"0x", false, 0}, U32{"-1", false, 0}, U32{"12a", false, 0}, U32{"0x1g", false, 0}}) {
    uint32_t v = 0;
    EXPECT_EQ(parse_u32(c.text, v), c.ok) << c.text;
    // The output is compared only after success, so the test sets no rule for what a failed call
    // leaves in it.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  struct Str {
    const char* text;
    bool ok;
    const char* value;
  };
  // Only the outer quotes are removed, so unescaped quotes inside are taken as they are. "x\"
  // fails because the backslash has no character left to escape, \q is no known escape, and a lone
  // quote is not a pair.
  for (const Str& c : {Str{"\"\"", true, ""}, Str{"\"a\\n\\t\\r\\\\\\\"\"", true, "a\n\t\r\\\""},
                       Str{"\"say \"hi\"\"", true, "say \"hi\""}, Str{"\"x\\\"", false, ""},
                       Str{"\"x\\q\"", false, ""}, Str{"\"", false, ""}, Str{"x", false, ""}}) {
    std::string v;
    EXPECT_EQ(parse_string(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  Bytes b;
  EXPECT_TRUE(parse_hex("\"4C 61 70\"", b));
  EXPECT_EQ(b, bytes({0x4C, 0x61, 0x70}));
  EXPECT_TRUE(parse_hex("\"4c-61-70\"", b));
  EXPECT_TRUE(parse_hex("\"4C:61_70\"", b));
  EXPECT_EQ(b, bytes({0x4C, 0x61, 0x70}));
  // An empty string is valid hex and must clear the bytes of the call before.
  EXPECT_TRUE(parse_hex("\"\"", b));
  EXPECT_TRUE(b.empty());
  // Refused are an odd number of digits, letters that are no hex digits, and a value without its
  // quotes.
  EXPECT_FALSE(parse_hex("\"ABC\"", b));
  EXPECT_FALSE(parse_hex("\"zz\"", b));
  EXPECT_FALSE(parse_hex("4C", b));
}

// ===========================================================================
// Frame pass
// ===========================================================================

namespace {

// Builds a real machine for each test and points the globals at it, because the frame pass finds
// its memory through g_snes and g_ppu. The translation state is process-wide too, so it is shut
// down at both ends.
class Xlate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine works on the fixture's own buffer, so a test that writes to wram() changes what
    // the pass sees.
    snes_ = snes_init(wram_.data());
    ASSERT_NE(snes_, nullptr);
    // Zero-filled: a patch whose source is all zeros matches anywhere, and other source bytes have
    // to be placed by the test.
    snes_->cart->rom = static_cast<uint8_t*>(std::calloc(kRomSize, 1));
    snes_->cart->rom_size = kRomSize;
    g_snes = snes_;
    g_ppu = snes_->ppu;
    snes_text_xlate_shutdown_c();
  }
  void TearDown() override {
    snes_text_xlate_shutdown_c();
    // Installs an empty set of hooks, so that no VRAM write hook stays behind for later tests.
    mod_hooks_install(ModHooks{});
    // The PPU belongs to the machine freed on the next line, so the global must not keep pointing
    // at it.
    g_ppu = nullptr;
    snes_free(snes_);
    g_snes = nullptr;
  }
  // Loads `text` as a table for `language`.
  bool init(const std::string& text, const char* language) {
    // Goes through a real file and the C entry point, so opening, parsing and activating are
    // covered together.
    const auto path = tmp_ / "table.txt";
    modtest::write_text(path, text);
    return snes_text_xlate_init_c(path.c_str(), language);
  }
  uint8_t* rom() { return snes_->cart->rom; }
  uint8_t* wram() { return wram_.data(); }
  // Copies the bytes into a vector, which gtest can compare and print.
  Bytes at(const uint8_t* memory, size_t n) { return Bytes(memory, memory + n); }
  static std::string stats() {
    char buffer[1024];
    // A null command asks for the statistics, as "stats" does. The output is cut to the buffer.
    snes_text_xlate_debug_json_c(nullptr, buffer, sizeof buffer);
    return buffer;
  }

  static constexpr uint32_t kRomSize = 0x8000;
  // 128 KiB, so the last valid offset is 0x1FFFF.
  std::vector<uint8_t> wram_ = std::vector<uint8_t>(131072, 0);
  Snes* snes_ = nullptr;
  modtest::TempDir tmp_;
};

const char* kLapPatch = "[[rom_patch]]\naddress = 0x100\nsource_hex = \"4C 61 70\"\nfr = \"Tou\"\n";

}  // namespace

TEST_F(Xlate, RomPatchFollowsTheLanguageBothWays) {
  std::memcpy(rom() + 0x100, "Lap", 3);
  ASSERT_TRUE(init(kLapPatch, "fr")) << snes_text_xlate_last_error_c();
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(rom() + 0x100, 3), bytes({'T', 'o', 'u'}));
  snes_text_xlate_on_frame_c();  // in place: nothing more
  // The bytes already hold the translation on the second frame, so the count stays at 1.
  EXPECT_NE(stats().find("\"rom_applies\":1,"), std::string::npos) << stats();

  // With "off" the ROM gets its source bytes back, unlike work RAM, which the next test covers.
  snes_text_xlate_set_language_c("off");
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(rom() + 0x100, 3), bytes({'L', 'a', 'p'}));
  snes_text_xlate_set_language_c("fr");
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(rom() + 0x100, 3), bytes({'T', 'o', 'u'}));
  // Writing the original back counts as well: French, original, French makes 3.
  EXPECT_NE(stats().find("\"rom_applies\":3,"), std::string::npos) << stats();
}

TEST_F(Xlate, WorkRamIsNeverRestoredAndFollowsTheGame) {
  // 0x7E0010 is the address as the console sees it and means offset 0x10, while 0x40 is already an
  // offset. At 0x40 neither "Tour" with four bytes nor "Ru" with two fits the three-byte source.
  const char* table = "[[ram_patch]]\naddress = 0x7E0010\nsource_hex = \"4C 61 70\"\nfr = \"Tou\"\n"
                      "[[ram_patch]]\naddress = 0x40\nsource_hex = \"4C 61 70\"\nfr = \"Tour\"\nde = \"Ru\"\n";
  std::memcpy(wram() + 0x10, "Lap", 3);
  std::memcpy(wram() + 0x40, "Lap", 3);
  ASSERT_TRUE(init(table, "fr"));
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(wram() + 0x10, 3), bytes({'T', 'o', 'u'}));
  EXPECT_EQ(at(wram() + 0x40, 3), bytes({'L', 'a', 'p'}));  // one byte too long: never written
  snes_text_xlate_set_language_c("de");
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(wram() + 0x40, 3), bytes({'L', 'a', 'p'}));  // one byte short: never written
  snes_text_xlate_set_language_c("off");
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(wram() + 0x10, 3), bytes({'T', 'o', 'u'}));  // not restored

  snes_text_xlate_set_language_c("fr");
  std::memcpy(wram() + 0x10, "XYZ", 3);  // the game writes something else
  // Neither the source nor the translation is there, so the patch does not recognise the bytes and
  // leaves them to the game.
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(wram() + 0x10, 3), bytes({'X', 'Y', 'Z'}));
  std::memcpy(wram() + 0x10, "Lap", 3);  // and its own text again
  // No language change is needed: work RAM is compared again on each frame, so text the game
  // writes anew is translated anew.
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(wram() + 0x10, 3), bytes({'T', 'o', 'u'}));
}

TEST_F(Xlate, FallbackChains) {
  // pt-BR leads to pt and on to en. a and b point at each other, so the walk must stop at a
  // language it has already seen.
  const char* table = "default_lang = \"en\"\nfallback_pt-BR = \"pt\"\npt_fallback = \"en\"\n"
                      "fallback_a = \"b\"\nfallback_b = \"a\"\n"
                      "[[rom_patch]]\naddress = 0\nsource_hex = \"41 42\"\npt = \"pt\"\nen = \"en\"\nb = \"bb\"\n";
  std::memcpy(rom(), "AB", 2);
  ASSERT_TRUE(init(table, "pt-BR"));
  snes_text_xlate_on_frame_c();
  // Each patch takes the first language along the chain that it has a text for, here pt, although
  // the chain goes on to en.
  EXPECT_EQ(at(rom(), 2), bytes({'p', 't'}));
  // The effective language is the end of the chain, not the language this patch used.
  EXPECT_NE(stats().find("\"effective_language\":\"en\""), std::string::npos) << stats();
  snes_text_xlate_set_language_c("a");
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(rom(), 2), bytes({'b', 'b'}));
  // From a the walk reaches b and would return to a, so b is where it ends.
  EXPECT_NE(stats().find("\"language\":\"a\",\"effective_language\":\"b\""), std::string::npos) << stats();
}

TEST_F(Xlate, EncodingThroughGlyphs) {
  // Only \xC3\xA8 has a glyph, \xC3\xA9 has none. The source of three zeros matches the cleared
  // work RAM, so the first frame can write.
  const char* table = "[[glyph]]\nchar = \"\xC3\xA8\"\nhex = \"8A\"\n"
                      "[[ram_patch]]\naddress = 0\nsource_hex = \"00 00 00\"\nen = \"Hi!\"\nfr = \"\xC3\xA9t\xC3\xA8\"\n"
                      "it = \"t\xC3\xA8\"\n";
  ASSERT_TRUE(init(table, "en"));
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(wram(), 3), bytes({0x48, 0x69, 0x21}));  // plain ASCII passes through
  EXPECT_STREQ(snes_text_xlate_last_error_c(), "");
  snes_text_xlate_set_language_c("fr");
  snes_text_xlate_on_frame_c();
  // The first character already has no glyph, so the whole text fails and no part of it is
  // written.
  EXPECT_EQ(std::string(snes_text_xlate_last_error_c()), std::string("missing glyph mapping for '\xC3\xA9'"));
  EXPECT_EQ(at(wram(), 3), bytes({0x48, 0x69, 0x21}));  // left alone
  // "t" and the glyph's byte: two bytes for a three-byte source, never written.
  snes_text_xlate_set_language_c("it");
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(wram(), 3), bytes({0x48, 0x69, 0x21}));
}

TEST_F(Xlate, VramHalvesGuardsAndTheWriteHook) {
  // Patch addresses count bytes, while vram holds 16-bit words with the low byte first: byte 1 is
  // the high half of word 0, byte 0x100 the low half of word 0x80, and byte 0x200 the low half of
  // word 0x100.
  const char* table = "[[vram_patch]]\naddress = 1\nsource_hex = \"11\"\nfr_hex = \"99\"\n"
                      "[[vram_patch]]\naddress = 0x100\nsource_hex = \"22\"\nfr_hex = \"88\"\n"
                      "guard_address = 0x200\nguard_hex = \"AB CD\"\n";
  g_ppu->vram[0] = 0x1155;
  g_ppu->vram[0x80] = 0x0077;   // byte 0x100 = $77: not a form the patch knows
  g_ppu->vram[0x100] = 0xCDAB;  // guard bytes $AB $CD at 0x200
  ASSERT_TRUE(init(table, "fr"));
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(g_ppu->vram[0], 0x9955);  // high half only
  EXPECT_EQ(g_ppu->vram[0x80], 0x0088);  // the guard held, recognition not asked

  // The game stores its own byte again through the data port: the hook
  // marks VRAM dirty and the next frame puts the translation back.
  ppu_write(g_ppu, 0x15, 0x80);  // increment after the high byte
  // Selects word 0; the low byte 0x55 and the high byte 0x11 then make 0x1155, the value from
  // before the patch.
  ppu_write(g_ppu, 0x16, 0x00);
  ppu_write(g_ppu, 0x17, 0x00);
  ppu_write(g_ppu, 0x18, 0x55);
  ppu_write(g_ppu, 0x19, 0x11);
  // The game's write has to be visible first, or the check after the frame would prove nothing.
  EXPECT_EQ(g_ppu->vram[0], 0x1155);
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(g_ppu->vram[0], 0x9955);

  // A differing guard byte: not written.
  g_ppu->vram[0x80] = 0x0022;
  // Word 0x80 holds the source byte 0x22 again, so only the guard, now AC CD instead of AB CD, can
  // stop the patch.
  g_ppu->vram[0x100] = 0xCDAC;
  // Assigning to vram directly does not go through ppu_write, so the hook is called by hand;
  // otherwise the pass would not know that VRAM had changed.
  snes_text_xlate_on_vram_write_c(0);
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(g_ppu->vram[0x80], 0x0022);
}

TEST_F(Xlate, PatchesPastTheEndOfMemoryAreSkipped) {
  // All sources and the guard are zeros and would match the cleared memory, so only the range
  // check can stop them. 0xFFFFFFFF plus two bytes wraps to 1 in 32 bits and must not pass as a
  // small address. The others start on the last byte of their memory with one byte too many:
  // 0x7FFF in ROM, 0x7FFFFF in work RAM, 0xFFFF in VRAM. The last patch fits, but its guard lies
  // outside.
  const char* table = "[[rom_patch]]\naddress = 0xFFFFFFFF\nsource_hex = \"00 00\"\nfr_hex = \"11 11\"\n"
                      "[[rom_patch]]\naddress = 0x7FFF\nsource_hex = \"00 00\"\nfr_hex = \"11 11\"\n"
                      "[[ram_patch]]\naddress = 0xFFFFFFFF\nsource_hex = \"00 00\"\nfr_hex = \"11 11\"\n"
                      "[[ram_patch]]\naddress = 0x7FFFFF\nsource_hex = \"00 00\"\nfr_hex = \"11 11\"\n"
                      "[[vram_patch]]\naddress = 0xFFFFFFFF\nsource_hex = \"00 00\"\nfr_hex = \"11 11\"\n"
                      "[[vram_patch]]\naddress = 0xFFFF\nsource_hex = \"00 00\"\nfr_hex = \"11 11\"\n"
                      "[[vram_patch]]\naddress = 0\nsource_hex = \"00\"\nfr_hex = \"11\"\n"
                      "guard_address = 0xFFFFFFFF\nguard_hex = \"00\"\n";
  ASSERT_TRUE(init(table, "fr"));
  snes_text_xlate_on_frame_c();
  const std::string s = stats();
  EXPECT_NE(s.find("\"rom_applies\":0,\"ram_applies\":0,\"vram_applies\":0}"), std::string::npos) << s;
  // The byte that is still inside was not written either: a patch is applied whole or not at all.
  EXPECT_EQ(rom()[0x7FFF], 0);
  EXPECT_EQ(wram()[0x1FFFF], 0);
  // Word 0x7FFF holds the bytes 0xFFFE and 0xFFFF, the end of VRAM.
  EXPECT_EQ(g_ppu->vram[0x7FFF], 0);
}

TEST_F(Xlate, NoMachineAndInactiveStates) {
  std::memcpy(rom() + 0x100, "Lap", 3);
  snes_text_xlate_on_frame_c();  // no table: nothing
  EXPECT_FALSE(snes_text_xlate_init_c(nullptr, "fr"));
  EXPECT_STREQ(snes_text_xlate_last_error_c(), "missing translation table path");
  const std::string missing = (tmp_ / "none.txt").string();
  EXPECT_FALSE(snes_text_xlate_init_c(missing.c_str(), "fr"));
  EXPECT_EQ(std::string(snes_text_xlate_last_error_c()), "cannot open translation table: " + missing);
  // The patch ahead of the bad line is valid, yet nothing of a table that failed to load is
  // applied by the frame below.
  EXPECT_FALSE(init(std::string(kLapPatch) + "oops\n", "fr"));
  EXPECT_STREQ(snes_text_xlate_last_error_c(), "invalid translation line 5");
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(at(rom() + 0x100, 3), bytes({'L', 'a', 'p'}));

  ASSERT_TRUE(init(kLapPatch, "fr"));
  Snes* machine = g_snes;
  g_snes = nullptr;
  g_ppu = nullptr;
  snes_text_xlate_on_frame_c();  // no machine yet: the passes end at once
  // Put back without running another frame, so the unchanged "Lap" belongs to the frame that had
  // no machine.
  g_snes = machine;
  g_ppu = machine->ppu;
  EXPECT_EQ(at(rom() + 0x100, 3), bytes({'L', 'a', 'p'}));
}

TEST_F(Xlate, IdentityAndStatsAreCut) {
  // Filled with x to show which bytes a call touches: size 0 writes nothing, not even a
  // terminator.
  char id[8] = "xxxxxxx";
  snes_text_xlate_identity_c(id, 0);
  EXPECT_EQ(id[0], 'x');
  snes_text_xlate_identity_c(id, 1);
  EXPECT_EQ(id[0], '\0');
  // With no table loaded the identity is "off"; three bytes hold two characters and the
  // terminator.
  snes_text_xlate_identity_c(id, 3);
  EXPECT_STREQ(id, "of");
  ASSERT_TRUE(init(kLapPatch, "pt-BR"));
  snes_text_xlate_identity_c(id, sizeof id);
  EXPECT_STREQ(id, "pt-BR");

  const std::string full = stats();
  char ten[10];
  // The return value is the full length, as with snprintf, so a caller can tell that nine
  // characters and a terminator were not everything.
  EXPECT_EQ(snes_text_xlate_debug_json_c("stats", ten, sizeof ten), int(full.size()));
  EXPECT_EQ(std::string(ten), full.substr(0, 9));
  EXPECT_EQ(snes_text_xlate_debug_json_c("stats", nullptr, 10), 0);
  char other[64];
  // The same rule for an unknown command: 48 is the length of the error text, which fits here.
  EXPECT_EQ(snes_text_xlate_debug_json_c("dump", other, sizeof other), 48);
  EXPECT_STREQ(other, "{\"ok\":false,\"error\":\"unsupported xlate command\"}");
  // rfind with position 0 can only match at the start, so this checks the beginning of the text.
  EXPECT_EQ(full.rfind("{\"ok\":true,\"language\":\"pt-BR\",\"effective_language\":\"pt-BR\",\"table\":\"", 0), 0u)
      << full;
  EXPECT_NE(full.find("\"rom_patches\":1,\"ram_patches\":0,\"vram_patches\":0,\"glyphs\":0,\"language_fallbacks\":0,"),
            std::string::npos);
}

TEST_F(Xlate, ControlBytesInTheTablePathStayValidJson) {
  const std::string path = (tmp_ / "a\x01\"b\tc").string();
  EXPECT_FALSE(snes_text_xlate_init_c(path.c_str(), "fr"));  // no such file; the path is kept
  const std::string s = stats();
  EXPECT_NE(s.find("a\\u0001\\\"b\\tc\""), std::string::npos) << s;
}

TEST_F(Xlate, TextsAreEncodedOnceNotPerFrame) {
  // Three texts over two patches; one of them cannot be encoded.
  const char* table = "[[ram_patch]]\naddress = 0\nsource_hex = \"4C 61 70\"\nfr = \"Tou\"\nde = \"R\xC3\xBCn\"\n"
                      "[[rom_patch]]\naddress = 0x100\nsource_hex = \"4C 61 70\"\nit = \"Gir\"\n";
  std::memcpy(wram(), "Lap", 3);
  ASSERT_TRUE(init(table, "fr"));
  // All three texts are encoded while loading, whatever the language, and the one that fails
  // counts too.
  EXPECT_EQ(state().text_encodings, 3u);
  for (const char* language : {"fr", "de", "it", "off", "fr"}) {
    snes_text_xlate_set_language_c(language);
    for (int frame = 0; frame < 5; frame++) snes_text_xlate_on_frame_c();
  }
  // Twenty-five frames and five language settings used only the stored results.
  EXPECT_EQ(state().text_encodings, 3u);
  // German failed for lack of a glyph, and this patch has no Italian text, so the French bytes
  // written first are still there.
  EXPECT_EQ(at(wram(), 3), bytes({'T', 'o', 'u'}));

  // A table read into the running state (the buffer entry point) brings a
  // glyph the German text lacked: the next frame encodes again and uses it.
  std::string error;
  // Parsing into the running state adds to it and does not clear the patches already loaded.
  ASSERT_TRUE(parse_table_text(state(), "[[glyph]]\nchar = \"\xC3\xBC\"\nhex = \"75\"\n", error));
  snes_text_xlate_set_language_c("de");
  snes_text_xlate_on_frame_c();
  // A new glyph can change any text, so all three are encoded again: 3 + 3 = 6. The check after
  // the next frame shows that this happens once.
  EXPECT_EQ(state().text_encodings, 6u);
  // The new glyph maps its character to 0x75, which is "u".
  EXPECT_EQ(at(wram(), 3), bytes({'R', 'u', 'n'}));
  snes_text_xlate_on_frame_c();
  EXPECT_EQ(state().text_encodings, 6u);
}

TEST_F(Xlate, EncodingFailuresAreReportedAtEveryPassThatMeetsThem) {
  // pt falls back to en; the glyph-less characters fail in both.
  const char* table = "fallback_pt = \"en\"\nfallback_es = \"fr\"\n"
                      "[[ram_patch]]\naddress = 0\nsource_hex = \"41 42\"\npt = \"\xC3\xA3o\"\nen = \"\xC3\xA9n\"\n"
                      "[[ram_patch]]\naddress = 0x10\nsource_hex = \"41 42\"\npt = \"\xC3\xB5o\"\nen = \"ok\"\n"
                      "[[ram_patch]]\naddress = 0x20\nsource_hex = \"41 42\"\nes_hex = \"45 53\"\nfr = \"\xC3\xA7\xC3\xA7\"\n"
                      "[[rom_patch]]\naddress = 0x100\nsource_hex = \"41 42\"\nit = \"\xC3\xAC!\"\n";
  // Only the second and third patch find their source. The first one's "AB" is not in memory, but
  // its texts are still looked up and can fail.
  std::memcpy(wram() + 0x10, "AB", 2);
  std::memcpy(wram() + 0x20, "AB", 2);
  // Starts with "off", so that failures met while loading can be told apart from those met by a
  // frame.
  ASSERT_TRUE(init(table, "off"));
  EXPECT_STREQ(snes_text_xlate_last_error_c(), "");  // loading encodes, but reports nothing
  snes_text_xlate_on_frame_c();
  EXPECT_STREQ(snes_text_xlate_last_error_c(), "");  // "off" meets no text

  struct Case {
    const char* language;
    std::string error;  // last_error after one frame, cleared before it
  };
  const Case cases[] = {
      // The first patch fails in pt and en, the second in pt only: the last
      // failure met along the pass wins.
      {"pt", "missing glyph mapping for '\xC3\xB5'"},
      // The work-RAM pass meets the failure again every frame.
      {"pt", "missing glyph mapping for '\xC3\xB5'"},
      // Native bytes of an earlier language end the walk before the failing text.
      {"es", ""},
      {"fr", "missing glyph mapping for '\xC3\xA7'"},
      // The ROM pass runs after the language change, then no more.
      {"it", "missing glyph mapping for '\xC3\xAC'"},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    // A frame without a failure does not have to clear the error, so it is emptied here and each
    // row shows its own frame only.
    state().last_error.clear();
    // A null keeps the language of the row before, so the ROM pass has no reason to run again.
    if (c.language) snes_text_xlate_set_language_c(c.language);
    snes_text_xlate_on_frame_c();
    EXPECT_EQ(std::string(snes_text_xlate_last_error_c()), c.error) << (c.language ? c.language : "(same)");
  }
  // A failed pt text does not end the walk: en supplied "ok", and it was written although the
  // error was reported.
  EXPECT_EQ(at(wram() + 0x10, 2), bytes({'o', 'k'}));
  // Written from the es bytes 45 53; the later fr row failed to encode and left them in place.
  EXPECT_EQ(at(wram() + 0x20, 2), bytes({'E', 'S'}));
}
