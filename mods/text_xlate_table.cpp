// The translation table loader (mods/text_xlate_table.h).
#include "mods/text_xlate_table.h"

#include "mods/mod_runtime_model.h"
#include "mods/mod_text.h"

namespace Velkor::xlate {

// Turns translation table text into the glyphs, patches, fallbacks and default language of one
// process-wide State, which the frame pass in mods/text_xlate.cpp then reads. parse_table loads
// the file and hands its text to parse_table_text, which walks it line by line, and the current
// section decides which key handler stores a value. The value parsers write their result only on
// success, so a refused value leaves the field as it was. Loading adds to the State; a fresh start
// comes from the caller assigning State{} first, as the init function does.
State& state() {
  static State s;
  return s;
}

// ===========================================================================
// Value forms
// ===========================================================================

bool parse_u32(std::string_view text, uint32_t& out) {
  const std::string t = trim(text);
  size_t i = 0;
  unsigned base = 10;
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    i = 2;
  }
  // Catches both empty text and a bare "0x", where no digit follows the prefix.
  if (i == t.size()) return false;
  uint64_t value = 0;
  for (; i < t.size(); i++) {
    const char c = t[i];
    const int digit = hex_digit(c);
    // The base test refuses letters in decimal: "1F" fails because F is 15, while "0x1F" gives 1 *
    // 16 + 15 = 31.
    if (digit < 0 || unsigned(digit) >= base) return false;
    value = value * base + digit;
    // Checked after each digit, so the 64-bit value cannot wrap however long the text is;
    // 4294967296 is the first number refused.
    if (value > 0xFFFFFFFFu) return false;
  }
  out = uint32_t(value);
  return true;
}

bool parse_hex(std::string_view text, Bytes& out) {
  std::string s;
  if (!parse_string(text, s)) return false;
  // Separators go before pairing, so "4C-61" and "4 C61" both give the bytes 4C 61. An empty
  // quoted string succeeds with no bytes.
  std::string digits;
  for (char c : s)
    if (!is_space(c) && c != '-' && c != ':' && c != '_') digits += c;
  if (digits.size() % 2 != 0) return false;
  Bytes bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int hi = hex_digit(digits[i]), lo = hex_digit(digits[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(uint8_t(hi << 4 | lo));
  }
  out = std::move(bytes);
  return true;
}

// ===========================================================================
// Lines and sections
// ===========================================================================

namespace {

bool ends_with(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

enum class Section { kNone, kGlyph, kRom, kRam, kVram, kIgnored };

Section section_of(const std::string& name) {
  if (name.empty()) return Section::kNone;
  if (name == "glyph") return Section::kGlyph;
  if (name == "rom_patch") return Section::kRom;
  // The three names share one list and differ in nothing after this point.
  if (name == "ram_patch" || name == "entry" || name == "glyph_label") return Section::kRam;
  if (name == "vram_patch") return Section::kVram;
  return Section::kIgnored;
}

void top_level_key(State& st, const std::string& key, const std::string& value) {
  std::string s;
  if (key == "default_lang" && parse_string(value, s)) {
    st.default_language = s;
  } else if (key.compare(0, 9, "fallback_") == 0 && parse_string(value, s)) {
    st.fallbacks[key.substr(9)] = s;
  } else if (key.size() > 9 && ends_with(key, "_fallback") && parse_string(value, s)) {
    st.fallbacks[key.substr(0, key.size() - 9)] = s;
  }
}

// Fixed names must be tested before the general "_hex" ending, or source_hex would become native
// bytes for a language called "source". With the other keys the name is the language: de_hex fills
// natives["de"], fr fills texts["fr"]. A repeated key replaces the earlier value.
void patch_key(Patch& p, const std::string& key, const std::string& value) {
  uint32_t n = 0;
  Bytes bytes;
  std::string s;
  if ((key == "address" || key == "addr") && parse_u32(value, n)) p.address = n;
  else if ((key == "source_hex" || key == "src_hex") && parse_hex(value, bytes)) p.source = std::move(bytes);
  else if (key == "guard_address" && parse_u32(value, n)) p.guard_address = n;
  else if (key == "guard_hex" && parse_hex(value, bytes)) p.guard = std::move(bytes);
  else if (key.size() > 4 && ends_with(key, "_hex") && parse_hex(value, bytes))
    p.natives[key.substr(0, key.size() - 4)] = std::move(bytes);
  else if (parse_string(value, s)) p.texts[key] = std::move(s);
}

void glyph_key(Glyph& g, const std::string& key, const std::string& value) {
  std::string s;
  Bytes bytes;
  // encode_text looks up one UTF-8 character at a time and takes the first glyph that matches, so
  // a longer text here is never found and a later duplicate has no effect.
  if ((key == "char" || key == "utf8") && parse_string(value, s)) g.text = std::move(s);
  else if ((key == "hex" || key == "bytes_hex") && parse_hex(value, bytes)) g.bytes = std::move(bytes);
}

}  // namespace

bool parse_table_text(State& st, std::string_view text, std::string& error) {
  st.forms_stale = true;  // glyphs, patches and fallbacks may all change
  Section section = Section::kNone;
  uint64_t number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = prepare_line(text.substr(start, end - start));
    start = end + 1;
    number++;
    if (line.empty()) continue;
    // The minimum of 4 keeps the opening and closing brackets from overlapping, and "[[]]" leads
    // back to the top-level keys.
    if (line.size() >= 4 && line.compare(0, 2, "[[") == 0 && ends_with(line, "]]")) {
      section = section_of(trim(std::string_view(line).substr(2, line.size() - 4)));
      if (section == Section::kGlyph) st.glyphs.emplace_back();
      if (section == Section::kRom) st.rom_patches.emplace_back();
      if (section == Section::kRam) st.ram_patches.emplace_back();
      if (section == Section::kVram) st.vram_patches.emplace_back();
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error = "invalid translation line " + std::to_string(number);
      // Whatever earlier lines added stays in the State when the load fails here.
      return false;
    }
    const std::string key = trim(std::string_view(line).substr(0, eq));
    const std::string value = trim(std::string_view(line).substr(eq + 1));
    switch (section) {
      case Section::kNone: top_level_key(st, key, value); break;
      // back() needs a non-empty list, which holds because a section is entered only together with
      // appending its entry. That is also why incomplete glyphs are removed after the loop and not
      // during it.
      case Section::kGlyph: glyph_key(st.glyphs.back(), key, value); break;
      case Section::kRom: patch_key(st.rom_patches.back(), key, value); break;
      case Section::kRam: patch_key(st.ram_patches.back(), key, value); break;
      case Section::kVram: patch_key(st.vram_patches.back(), key, value); break;
      case Section::kIgnored: break;
    }
  }
  // A glyph without bytes would make encode_text drop its character silently instead of reporting
  // a missing mapping.
  std::erase_if(st.glyphs, [](const Glyph& g) { return g.text.empty() || g.bytes.empty(); });
  return true;
}

bool parse_table(State& st, const std::string& path, std::string& error) {
  std::string text;
  if (!read_text_file(path, text)) {
    error = "cannot open translation table: " + path;
    return false;
  }
  return parse_table_text(st, text, error);
}

}  // namespace Velkor::xlate
