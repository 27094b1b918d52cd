// moderation.ini from any bytes, then changes from any bytes: the list is
// read, changed, saved, and read again, and must come back as it was. The
// input is the file, then any number of changes, each an id, a label and a
// level byte, all separated by zero bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "fuzz/fuzz_scratch.h"
#include "launcher/config/recomp_moderation.h"

namespace {

FuzzScratchDir g_scratch("moderation");

// The next zero-separated field of the input.
std::string Field(const uint8_t*& p, const uint8_t* end) {
  const uint8_t* zero = static_cast<const uint8_t*>(memchr(p, 0, size_t(end - p)));
  const uint8_t* stop = zero ? zero : end;
  std::string field(reinterpret_cast<const char*>(p), size_t(stop - p));
  p = zero ? zero + 1 : end;
  return field;
}

// What every lookup answers: per id, the level and label of its first entry.
std::map<std::string, std::pair<int, std::string>> Lookups() {
  std::map<std::string, std::pair<int, std::string>> seen;
  for (int i = 0; i < recomp_moderation_count(); ++i) {
    char id[64], label[80];
    int level = 0;
    if (!recomp_moderation_get(i, id, sizeof id, label, sizeof label, &level)) abort();
    if (level != 1 && level != 2) abort();
    seen.emplace(id, std::make_pair(level, std::string(label)));
  }
  return seen;
}

std::string ReadText(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    fclose(f);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  const std::string folder = g_scratch.path();
  const std::string path = folder + "/moderation.ini";
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  const std::string file = Field(p, end);
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);
  } else {
    abort();
  }
  recomp_moderation_load(folder.c_str());
  while (p < end) {
    const std::string id = Field(p, end);
    const std::string label = Field(p, end);
    const std::string level = Field(p, end);
    recomp_moderation_set(id.c_str(), label.c_str(), level.empty() ? 0 : (uint8_t(level[0]) % 3));
  }
  const auto before = Lookups();
  if (recomp_moderation_save() != 0) abort();
  const std::string written = ReadText(path);

  recomp_moderation_load(folder.c_str());
  if (Lookups() != before) abort();
  if (recomp_moderation_count() != int(before.size())) abort();  // one entry per id
  if (recomp_moderation_save() != 0) abort();
  if (ReadText(path) != written) abort();
  unlink(path.c_str());
  return 0;
}
