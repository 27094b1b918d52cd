// The translation table: its format, the process-wide state it fills, and
// the loader.
//
// A table is a line-oriented text file: "#" starts a comment outside double
// quotes, "[[name]]" opens a section, every other line is "key = value".
//
//   default_lang = "en"
//   fallback_pt = "en"              # or pt_fallback = "en"
//   [[glyph]]      char = "é"   hex = "8A"
//   [[rom_patch]]  address = 0x1234  source_hex = "4C 61 70"  fr = "Tour"  de_hex = "52 75 6E"
//   [[ram_patch]]  (also [[entry]], [[glyph_label]]): the same keys, work RAM
//   [[vram_patch]] the same, and guard_address / guard_hex
//
// Values are unsigned integers (decimal, or hex after 0x), double-quoted
// strings (escapes \" \\ \n \r \t) or quoted hex bytes (white space, "-",
// ":" and "_" ignored). A value that does not fit its key is ignored; a line
// that is none of the three forms fails the load with its line number.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/mod_text.h"

namespace Velkor::xlate {

using Bytes = std::vector<uint8_t>;

struct Glyph {
  std::string text;  // one UTF-8 character
  Bytes bytes;
};

struct Patch {
  uint32_t address = 0;
  Bytes source;
  std::map<std::string, Bytes> natives;       // language -> bytes
  std::map<std::string, std::string> texts;   // language -> text
  uint32_t guard_address = 0;                 // VRAM patches only
  Bytes guard;

  // Kept by the frame pass (mods/text_xlate.cpp) so that no text is encoded
  // again each frame; the loader leaves them empty.
  struct Encoded {
    Bytes bytes;        // the text in game bytes
    std::string error;  // why it cannot be encoded; empty when it can
  };
  std::map<std::string, Encoded> encoded;  // language -> texts[language] encoded
  std::vector<Bytes> forms;                // the known forms as long as `source`
  std::optional<Bytes> chosen;             // the replacement for State::chosen_for
  std::string chosen_error;                // the last encoding failure met choosing it
};

struct State {
  std::string table_path;
  std::string default_language = "en";
  std::string language = "off";
  std::map<std::string, std::string> fallbacks;
  std::string last_error;
  std::vector<Glyph> glyphs;
  std::vector<Patch> rom_patches, ram_patches, vram_patches;
  bool active = false;
  bool rom_pending = true;
  bool vram_dirty = true;
  uint64_t ram_applies = 0, rom_applies = 0, vram_applies = 0;

  // The patches' `encoded` and `forms` no longer match their texts and the
  // glyphs: the loader sets this, the next frame pass encodes again. Whoever
  // edits glyphs, patches or fallbacks by hand sets it too.
  bool forms_stale = true;
  // The language the patches' `chosen` replacements were picked for.
  std::string chosen_for;
  bool chosen_stale = true;
  uint64_t text_encodings = 0;  // texts encoded so far, over all preparations
};

// The one state, created on first use.
State& state();

// Reads the table at `path` into `st` (adding to it). Messages: "cannot
// open translation table: <path>", "invalid translation line <n>".
bool parse_table(State& st, const std::string& path, std::string& error);
// The same from a text in memory.
bool parse_table_text(State& st, std::string_view text, std::string& error);

bool parse_u32(std::string_view text, uint32_t& out);
using Velkor::parse_string;  // the mod texts' quoted strings
bool parse_hex(std::string_view text, Bytes& out);

}  // namespace Velkor::xlate
