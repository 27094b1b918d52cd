// Text values of the mod runtime's two file formats (manifest.toml and
// state.toml), and the rules every mod id and digest follows.
//
// Both formats are a small line-based subset of TOML: a line is prepared
// (`prepare_line`: a '#' outside a double-quoted string starts a comment, the
// rest is trimmed), then split at its first '=' into key and value, and the
// value is read with one of the parsers below. Parsers return false for a
// value they do not accept and leave the result in their output argument.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velkor {

// Space, tab, line feed, vertical tab, form feed and carriage return.
bool is_space(char c);
std::string trim(std::string_view text);
// Cuts a comment ('#' outside a double-quoted string; a backslash inside a
// string escapes the next character) and trims what is left.
std::string prepare_line(std::string_view line);

// A base-10 integer with an optional sign that fits in 64 bits.
bool parse_int(std::string_view value, int64_t& out);
// Exactly "true" or "false" (after trimming).
bool parse_bool(std::string_view value, bool& out);
// A double-quoted string with the escapes \" \\ \n \r \t.
bool parse_string(std::string_view value, std::string& out);
// An unsigned number below 2^32, bare or double-quoted: 0x hex, leading-0
// octal or decimal.
bool parse_hex_u32(std::string_view value, uint32_t& out);

using BootPoke = std::pair<uint32_t, uint8_t>;  // 24-bit bus address, byte
inline constexpr size_t kMaxBootPokes = 8;
// "address=value, address=value, ..." with at most 8 pairs.
bool parse_boot_pokes(std::string_view text, std::vector<BootPoke>& out);

// The double-quoted form of a text that `parse_string` reads back unchanged.
std::string quote_toml(std::string_view text);
// The value of one hex digit (either case), or -1.
int hex_digit(char c);
// 64 lower-case hex digits of a 32-byte digest.
std::string hex32(const uint8_t digest[32]);

// 1 to 96 characters of a-z, 0-9, '-', '.', '_', no '.' at either end.
bool valid_id(std::string_view id);
// Exactly 64 lower-case hex digits.
bool valid_sha256(std::string_view text);

}  // namespace Velkor
