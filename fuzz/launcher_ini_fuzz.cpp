// The launcher's one-key INI rewrite from any bytes: the input is a file, a
// section, a key and a value separated by zero bytes. Every line of the file
// but the one replaced survives in order, the new key line is there, and the
// result ends with a line feed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/config/ini.h"

namespace {

// The lines of a text; `crlf` drops one "\r" before each line end, as the
// writer reads its input (its output ends lines with "\n" alone).
std::vector<std::string> Lines(const std::string& text, bool crlf) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    if (crlf && stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

// The next zero-separated field of the input.
std::string Field(const uint8_t*& p, const uint8_t* end) {
  const uint8_t* zero = static_cast<const uint8_t*>(memchr(p, 0, size_t(end - p)));
  const uint8_t* stop = zero ? zero : end;
  std::string field(reinterpret_cast<const char*>(p), size_t(stop - p));
  p = zero ? zero + 1 : end;
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  const std::string file = Field(p, end);
  const std::string section = Field(p, end);
  const std::string key = Field(p, end);
  const std::string value = Field(p, end);
  if (!launcher_ini_text_writable(section.c_str()) || !launcher_ini_text_writable(key.c_str()) ||
      !launcher_ini_text_writable(value.c_str()))
    return 0;  // refused before any rewrite
  const std::string out =
      launcher_ini_kv_rewrite(file.data(), file.size(), section.c_str(), key.c_str(), value.c_str());
  if (out.empty() || out.back() != '\n') abort();
  const std::vector<std::string> before = Lines(file, true);
  const std::vector<std::string> after = Lines(out, false);
  std::string new_line = key + " = " + value;
  if (new_line.size() > 767) new_line.resize(767);
  bool has_new = false;
  for (const std::string& line : after) has_new |= line == new_line;
  if (!has_new) abort();
  // The new text is the old one with at most one line replaced by the new
  // key line and at most three lines added (the key line, a header, a blank).
  std::string header = "[" + section + "]";
  if (header.size() > 95) header.resize(95);
  const size_t nb = before.size(), na = after.size();
  if (na < nb || na > nb + 3) abort();
  // memo[(i * 4 + (j - i)) * 8 + inserts * 2 + replaced]: 0 unknown, 1 no, 2 yes.
  std::vector<uint8_t> memo((nb + 1) * 4 * 8, 0);
  struct Matcher {
    const std::vector<std::string>& b;
    const std::vector<std::string>& a;
    const std::string& new_line;
    const std::string& header;
    std::vector<uint8_t>& memo;
    bool Run(size_t i, size_t j, int inserts, int replaced) {
      if (j < i || j - i > 3) return false;
      uint8_t& m = memo[((i * 4 + (j - i)) * 8) + size_t(inserts * 2 + replaced)];
      if (m) return m == 2;
      bool ok = false;
      if (i == b.size() && j == a.size()) {
        ok = true;
      } else {
        if (!ok && i < b.size() && j < a.size() && b[i] == a[j]) ok = Run(i + 1, j + 1, inserts, replaced);
        if (!ok && j < a.size() && inserts < 3 && (a[j] == new_line || a[j] == header || a[j].empty()))
          ok = Run(i, j + 1, inserts + 1, replaced);
        if (!ok && i < b.size() && j < a.size() && !replaced && a[j] == new_line) ok = Run(i + 1, j + 1, inserts, 1);
      }
      m = ok ? 2 : 1;
      return ok;
    }
  } matcher{before, after, new_line, header, memo};
  if (!matcher.Run(0, 0, 0, 0)) abort();
  return 0;
}
