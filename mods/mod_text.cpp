/*
 * Turns single lines and values of text into typed values, and typed values back into text. A line
 * goes through prepare_line first; each value parser then trims its own input, so callers may pass
 * a value with the spaces around it. parse_boot_pokes reads its numbers through parse_hex_u32,
 * which in turn unwraps quoted ones through parse_string. Nothing is kept between calls, and a
 * parsed result reaches the output argument only once the whole value has been accepted.
 */
#include "mods/mod_text.h"

#include <cerrno>
#include <cstdlib>

namespace Velkor {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && is_space(text[begin])) begin++;
  while (end > begin && is_space(text[end - 1])) end--;
  return std::string(text.substr(begin, end - begin));
}

// Tracks whether the scan is inside quotes, so name = "a#b" # note becomes name = "a#b". A
// backslash has a meaning only inside a string; outside one it is an ordinary character.
std::string prepare_line(std::string_view line) {
  bool in_string = false;
  size_t cut = line.size();
  for (size_t i = 0; i < line.size(); i++) {
    char c = line[i];
    if (in_string && c == '\\') {
      i++;  // the escaped character never ends the string
    } else if (c == '"') {
      in_string = !in_string;
    } else if (c == '#' && !in_string) {
      cut = i;
      break;
    }
  }
  return trim(line.substr(0, cut));
}

bool parse_int(std::string_view value, int64_t& out) {
  std::string text = trim(value);
  if (text.empty()) return false;
  // strtoll reports overflow only through errno and does not reset it on success, so an older
  // ERANGE would otherwise reject a good number. The end test refuses leftovers: "12x" stops at
  // the x.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || end != text.c_str() + text.size()) return false;
  out = v;
  return true;
}

bool parse_bool(std::string_view value, bool& out) {
  std::string text = trim(value);
  if (text == "true") {
    out = true;
    return true;
  }
  if (text == "false") {
    out = false;
    return true;
  }
  return false;
}

bool parse_string(std::string_view value, std::string& out) {
  std::string text = trim(value);
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  std::string result;
  result.reserve(text.size() - 2);
  const size_t last = text.size() - 1;  // the closing quote
  for (size_t i = 1; i < last; i++) {
    char c = text[i];
    if (c != '\\') {
      result += c;
      continue;
    }
    if (i + 1 >= last) return false;  // a backslash right before the closing quote
    switch (text[++i]) {
      case '"': result += '"'; break;
      case '\\': result += '\\'; break;
      case 'n': result += '\n'; break;
      case 'r': result += '\r'; break;
      case 't': result += '\t'; break;
      default: return false;
    }
  }
  out = std::move(result);
  return true;
}

bool parse_hex_u32(std::string_view value, uint32_t& out) {
  std::string text = trim(value);
  if (text.size() > 1 && (text.front() == '"' || text.front() == '\'')) {
    std::string inner;
    if (!parse_string(text, inner)) return false;
    text = trim(inner);
  }
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  // A value such as 0x1FFFFFFFF fits the 64-bit conversion without ERANGE, so the 32-bit limit
  // needs its own test.
  if (errno == ERANGE || end != text.c_str() + text.size() || v > 0xFFFFFFFFull) return false;
  out = uint32_t(v);
  return true;
}

bool parse_boot_pokes(std::string_view text, std::vector<BootPoke>& out) {
  // Unlike the other parsers, this one empties the output first, so a failure leaves an empty list
  // and not the earlier one.
  out.clear();
  std::vector<BootPoke> pokes;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string item = trim(text.substr(start, comma - start));
    start = comma + 1;
    // Empty items are skipped: "0x10=1,,0x11=2," yields two pairs, and an empty text succeeds with
    // none.
    if (item.empty()) continue;
    size_t eq = item.find('=');
    if (eq == std::string::npos) return false;
    uint32_t address = 0, byte = 0;
    if (!parse_hex_u32(std::string_view(item).substr(0, eq), address) ||
        !parse_hex_u32(std::string_view(item).substr(eq + 1), byte))
      return false;
    if (address >= 0x1000000u || byte > 0xFFu) return false;
    pokes.emplace_back(address, uint8_t(byte));
    // Tested after the append, so the ninth pair is what makes the list fail.
    if (pokes.size() > kMaxBootPokes) return false;
  }
  out = std::move(pokes);
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string quote_toml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

std::string hex32(const uint8_t digest[32]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(64, '0');
  for (int i = 0; i < 32; i++) {
    // The high half of the byte comes first: 0xA5 becomes "a5".
    out[size_t(2 * i)] = kDigits[digest[i] >> 4];
    out[size_t(2 * i + 1)] = kDigits[digest[i] & 15];
  }
  return out;
}

bool valid_id(std::string_view id) {
  // The emptiness test must come first, because front and back need at least one character.
  if (id.empty() || id.size() > 96 || id.front() == '.' || id.back() == '.') return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool valid_sha256(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace Velkor
