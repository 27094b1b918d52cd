// The launcher's one-key INI writer (config/ini.h, binds/stores.h).
#include "launcher/config/ini.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/util.h"

namespace {

// The whole file as a new NUL-terminated buffer and its length; null and
// length 0 when it cannot be read. The caller frees it.
uint8_t* read_whole(const char* path, size_t* length) {
  uint8_t* data = ReadWholeFile(path, length);
  if (!data) *length = 0;
  return data;
}

const char* SkipBlanks(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

bool IsBlankLine(const std::string& line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// The lines of the text: "\n" ends a line, one "\r" before it is dropped,
// the empty piece after a final "\n" is no line.
std::vector<std::string> SplitLines(const char* text, size_t size) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < size) {
    const void* nl = memchr(text + start, '\n', size - start);
    const size_t end = nl ? size_t(static_cast<const char*>(nl) - text) : size;
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text + start, stop - start);
    start = end + 1;
  }
  return lines;
}

bool IsHeader(const std::string& line) { return *SkipBlanks(line.c_str()) == '['; }

// A header naming `section` exactly (case ignored, nothing trimmed).
bool HeaderNames(const std::string& line, const char* section) {
  const char* p = SkipBlanks(line.c_str());
  if (*p != '[') return false;
  ++p;
  const char* close = strchr(p, ']');
  const size_t n = close ? size_t(close - p) : strlen(p);
  return n == strlen(section) && strncasecmp(p, section, n) == 0;
}

// After `p`: the key (case ignored), optional blanks, "=".
bool KeyAssigns(const char* p, const char* key) {
  const size_t n = strlen(key);
  if (strncasecmp(p, key, n) != 0) return false;
  return *SkipBlanks(p + n) == '=';
}

bool LiveKeyLine(const std::string& line, const char* key) {
  const char* p = SkipBlanks(line.c_str());
  return *p != '#' && KeyAssigns(p, key);
}

bool CommentedKeyLine(const std::string& line, const char* key) {
  const char* p = SkipBlanks(line.c_str());
  return *p == '#' && KeyAssigns(SkipBlanks(p + 1), key);
}

std::string Cut(std::string text, size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

}  // namespace

bool launcher_ini_text_writable(const char* text) { return !text || !strpbrk(text, "\r\n"); }

std::string launcher_ini_kv_rewrite(const char* text, size_t size, const char* section, const char* key,
                                    const char* value) {
  if (!section) section = "";
  if (!key) key = "";
  std::vector<std::string> lines = text ? SplitLines(text, size) : std::vector<std::string>{};
  std::string new_line = key;
  new_line += " = ";
  new_line += value ? value : "";
  new_line = Cut(new_line, 767);
  std::string header = "[";
  header += section;
  header += ']';
  header = Cut(header, 95);

  size_t begin = 0;
  bool found = false;
  for (size_t i = 0; i < lines.size() && !found; ++i) {
    if (HeaderNames(lines[i], section)) {
      begin = i + 1;
      found = true;
    }
  }
  if (lines.empty()) {
    lines = {header, new_line};
  } else if (!found) {
    if (!lines.back().empty()) lines.emplace_back();
    lines.push_back(header);
    lines.push_back(new_line);
  } else {
    size_t end = begin;
    while (end < lines.size() && !IsHeader(lines[end])) ++end;
    size_t at = end;
    for (size_t i = begin; i < end && at == end; ++i)
      if (LiveKeyLine(lines[i], key)) at = i;
    for (size_t i = begin; i < end && at == end; ++i)
      if (CommentedKeyLine(lines[i], key)) at = i;
    if (at < end) {
      lines[at] = new_line;
    } else {
      size_t insert = begin;
      for (size_t i = begin; i < end; ++i)
        if (!IsBlankLine(lines[i])) insert = i + 1;
      lines.insert(lines.begin() + long(insert), new_line);
    }
  }
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

// Replaces the file whole through the atomic writer. A file that exists but
// cannot be read is left alone rather than replaced by two lines.
void launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value) {
  const LauncherIniEdit edit{section ? section : "", key ? key : "", value ? value : ""};
  launcher_ini_kv_write_all(path, &edit, 1);
}

bool launcher_ini_kv_write_all(const char* path, const LauncherIniEdit* edits, size_t count) {
  if (!path || !path[0] || (!edits && count)) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!launcher_ini_text_writable(edits[i].section.c_str()) || !launcher_ini_text_writable(edits[i].key.c_str()) ||
        !launcher_ini_text_writable(edits[i].value.c_str())) {
      // The texts themselves are not echoed: their line breaks would split the message.
      fprintf(stderr, "[launcher] not writing a key to %s: its section, key or value holds a line break\n", path);
      return false;
    }
  }
  if (count == 0) return true;
  size_t size = 0;
  uint8_t* data = nullptr;
  if (access(path, F_OK) == 0) {
    data = read_whole(path, &size);
    if (!data) {
      fprintf(stderr, "[launcher] could not read %s; [%s] %s was not written\n", path, edits[0].section.c_str(),
              edits[0].key.c_str());
      return false;
    }
  }
  const std::string before(reinterpret_cast<const char*>(data), data ? size : 0);
  free(data);
  std::string out = before;
  for (size_t i = 0; i < count; ++i)
    out = launcher_ini_kv_rewrite(out.data(), out.size(), edits[i].section.c_str(), edits[i].key.c_str(),
                                  edits[i].value.c_str());
  if (out == before) return true;  // nothing changed: the file is not touched
  if (WriteFileAtomically(path, out.data(), out.size())) return true;
  fprintf(stderr, "[launcher] could not write %s (%s)\n", path, strerror(errno));
  return false;
}
