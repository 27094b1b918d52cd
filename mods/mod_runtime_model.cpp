/*
 * Keeps the one shared Runtime record, built on first use, and loads files whole as bytes or as
 * text. The digest helper goes through the byte reader, so that reader's size limit and messages
 * apply to it too. The byte reader fills the caller's vector only once the full size has arrived,
 * while the text reader clears and extends the caller's string as it goes.
 */
#include "mods/mod_runtime_model.h"

#include <cstdio>

#include "base/sha256.h"
#include "base/util.h"

namespace Velkor {

Runtime& state() {
  static Runtime runtime;
  return runtime;
}

namespace {
void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

bool read_file(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string* error) {
  // Refuses anything but a regular file without blocking (a FIFO, a device).
  FILE* f = OpenRegularFile(path.c_str());
  if (!f) {
    set_error(error, "cannot open " + path.string());
    return false;
  }
  long long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = ftello(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    set_error(error, "cannot read " + path.string());
    return false;
  }
  // Tested before the vector is allocated; a file of exactly kMaxReadFileSize still passes.
  if (uint64_t(size) > kMaxReadFileSize) {
    std::fclose(f);
    set_error(error, "archive is too large");
    return false;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  if (got != data.size()) {
    set_error(error, "cannot read " + path.string());
    return false;
  }
  bytes = std::move(data);
  return true;
}

bool read_text_file(const std::filesystem::path& path, std::string& text) {
  // Refuses anything but a regular file without blocking (a FIFO, a device).
  FILE* f = OpenRegularFile(path.c_str());
  if (!f) return false;
  text.clear();
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  std::fclose(f);
  return true;
}

bool sha256_file(const std::filesystem::path& path, std::string& hex, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!read_file(path, bytes, error)) return false;
  // 1049088 bytes is 32 * 32768 + 512, so hashing starts at byte 512; 1048576 bytes leaves
  // remainder 0 and is hashed whole.
  size_t skip = (bytes.size() >= 512 && bytes.size() % 32768 == 512) ? 512 : 0;
  uint8_t digest[32];
  sha256_compute(bytes.data() + skip, bytes.size() - skip, digest);
  hex = hex32(digest);
  return true;
}

}  // namespace Velkor
