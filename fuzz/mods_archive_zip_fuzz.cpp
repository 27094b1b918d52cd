// parse_zip on arbitrary bytes, then every file entry read: no crash, no
// read outside the archive, the declared sizes bound every output, and an
// entry that reads back has exactly its declared size and checksum.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "mods/archive.h"
#include "base/crc32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> archive(data, data + size);
  std::vector<Velkor::ZipEntry> entries;
  std::string error;
  if (!Velkor::parse_zip(archive, entries, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (entries.size() > Velkor::kZipMaxEntries) std::abort();
  uint64_t total = 0;
  for (const Velkor::ZipEntry& e : entries) {
    total += e.uncompressed_size;
    if (!Velkor::safe_archive_name(e.directory ? e.name.substr(0, e.name.size() - 1) : e.name)) std::abort();
  }
  if (total > Velkor::kZipMaxExpanded) std::abort();
  for (const Velkor::ZipEntry& e : entries) {
    // Declared sizes of many megabytes only cost time here: the output is
    // sized by the declaration, which the check above already bounds.
    if (e.directory || e.uncompressed_size > (4u << 20)) continue;
    std::vector<uint8_t> out;
    if (Velkor::read_zip_entry(archive, e, out, error)) {
      if (out.size() != e.uncompressed_size || crc32_compute(out.data(), out.size()) != e.crc32) std::abort();
    } else if (!out.empty() || error.empty()) {
      std::abort();
    }
  }
  return 0;
}
