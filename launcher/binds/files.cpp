// Reading and replacing the binding stores' files (binds/files.h).
#include "launcher/binds/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "base/util.h"

namespace {

// Process-wide: every bind_file_replace goes through this pointer, so a swapped writer serves all
// stores until it is put back.
BindFileWriter s_writer = WriteFileAtomically;

}  // namespace

BindFileWriter bind_files_set_writer(BindFileWriter writer) {
  const BindFileWriter previous = s_writer;
  s_writer = writer ? writer : WriteFileAtomically;
  return previous;
}

bool bind_file_read(const char* path, std::string* text) {
  // Cleared before any check, because callers such as gen_write_player ignore the result and build
  // on whatever is in the text.
  text->clear();
  struct stat st {};
  if (!path || !path[0] || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FILE* f = OpenRegularFile(path);
  if (!f) return false;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) text->append(chunk, n);
  const bool ok = !ferror(f);
  fclose(f);
  // A partial read is dropped, so it cannot pass for the whole file.
  if (!ok) text->clear();
  return ok;
}

bool bind_file_replace(const char* path, const std::string& text) {
  if (!path || !path[0]) return false;
  struct stat st {};
  // When stat fails, as for a missing file, the write goes ahead and can create it.
  if (stat(path, &st) == 0 && (!S_ISREG(st.st_mode) || access(path, R_OK) != 0)) {
    fprintf(stderr, "[launcher] not replacing %s: it exists but cannot be read\n", path);
    return false;
  }
  if (s_writer(path, text.data(), text.size())) return true;
  fprintf(stderr, "[launcher] could not write %s (%s)\n", path, strerror(errno));
  return false;
}

std::vector<std::string> bind_file_lines(const char* text, size_t size) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (text && start < size) {
    const void* nl = memchr(text + start, '\n', size - start);
    const size_t end = nl ? size_t(static_cast<const char*>(nl) - text) : size;
    lines.emplace_back(text + start, end - start);
    // Steps past the newline: "a\n\nb" gives "a", "", "b", and the last piece leaves start at 5,
    // beyond size 4, ending the loop.
    start = end + 1;
  }
  return lines;
}

std::string bind_file_line_cut(const std::string& line, size_t max_length) {
  // With a limit of 255, a 300-byte line yields its first 255 bytes; the rest is not seen as
  // another line.
  return std::string(line.c_str(), strnlen(line.c_str(), std::min(line.size(), max_length)));
}
