// Package export and digest: the deterministic archive writer.
//
// [SECTION] archive writer
// [SECTION] digest
// [SECTION] flat interface
#include "mods/export.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "mods/archive.h"
#include "mods/discovery.h"
#include "mods/install.h"
#include "mods/mod_text.h"
#include "mods/selection.h"
#include "base/crc32.h"
#include "base/sha256.h"

namespace Velkor {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- [SECTION] archive writer
void put16(std::vector<uint8_t>& out, uint16_t value) {
  // Low byte first, the order get16 in the archive reader expects.
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, uint16_t(value));
  put16(out, uint16_t(value >> 16));
}

namespace {

// What the first pass over the files leaves for the central directory, which is written after all
// contents and repeats these values.
struct StoredFile {
  std::string name;
  uint32_t crc32;
  uint32_t size;
  uint32_t offset;
};

bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The fields a local header and a central record share, from the version
// needed up to the extra field length.
void put_common(std::vector<uint8_t>& out, const StoredFile& f) {
  put16(out, 20);  // version needed
  put16(out, 0);   // flags
  put16(out, 0);   // stored
  // Time and date stay zero so that the bytes, and with them the digest, depend only on names and
  // contents, not on when the files were written.
  put16(out, 0);   // time
  put16(out, 0);   // date
  put32(out, f.crc32);
  // Written twice, as compressed and uncompressed size: the two are equal for stored data.
  put32(out, f.size);
  put32(out, f.size);
  // Fits 16 bits, since safe_archive_name has already limited the name to 512 bytes.
  put16(out, uint16_t(f.name.size()));
  put16(out, 0);  // extra field
}

void put_name(std::vector<uint8_t>& out, const std::string& name) { out.insert(out.end(), name.begin(), name.end()); }

}  // namespace

// Appends to `out` without clearing it, and a failure may leave part of an archive there; the
// callers below pass a new vector. The order is fixed: local headers with contents, central
// directory, end record.
bool zip_store_tree(const fs::path& dir, std::vector<uint8_t>& out, std::string* error) {
  // Nothing is packed through a link: a linked package folder or a link
  // inside it would put files from anywhere into the archive.
  if (is_link(dir)) return fail(error, "package folder is a symbolic link: " + dir.string());
  std::vector<fs::path> paths;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    // Tested before is_regular_file, which follows links and would accept a link to a file.
    // Folders get no record, so an empty one leaves no trace in the archive.
    if (it->is_symlink(type_ec)) {
      const fs::path rel = it->path().lexically_relative(dir);
      return fail(error, "package holds a symbolic link: " + rel.generic_string());
    }
    if (it->is_regular_file(type_ec)) paths.push_back(it->path());
  }
  if (ec) return fail(error, "cannot walk the package: " + ec.message());
  if (paths.empty()) return fail(error, "package directory is empty");
  // Component by component, each a byte string ("a/b" before "a-b").
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
    // Directory iteration has no fixed order, so without the sort the same tree could give
    // different archives. All paths share the prefix `dir`, so the first difference lies in the
    // relative part.
    auto ia = a.begin(), ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
      const int c = ia->native().compare(ib->native());
      if (c != 0) return c < 0;
    }
    // If one path is the beginning of the other, the shorter goes first. Equal paths give false,
    // as std::sort requires.
    return ia == a.end() && ib != b.end();
  });
  if (paths.size() > kStoreMaxFiles) return fail(error, "package has too many files");

  std::vector<StoredFile> files;
  std::vector<uint8_t> bytes;
  for (const fs::path& p : paths) {
    const fs::path rel = p.lexically_relative(dir);
    if (ec || rel.empty()) return fail(error, "cannot relativize " + p.string());
    StoredFile f;
    // Generic form has "/" between components on every platform, which the name check and the
    // format expect.
    f.name = rel.generic_string();
    // The same rule parse_zip applies, so the reader does not refuse a name written here.
    if (!safe_archive_name(f.name)) return fail(error, "unsafe path in package: " + f.name);
    if (!read_file(p, bytes, error)) return false;
    // Counts the headers, names and contents written so far plus this file, before its bytes are
    // added.
    if (out.size() + bytes.size() > kStoreMaxBytes) return fail(error, "package exceeds the archive size limit");
    f.crc32 = crc32_compute(bytes.data(), bytes.size());
    f.size = uint32_t(bytes.size());
    // Taken before the header is appended: it is the position the central record must point to.
    f.offset = uint32_t(out.size());
    // Little-endian output turns this into the bytes 50 4B 03 04, which read_zip_entry looks for.
    put32(out, 0x04034B50);
    put_common(out, f);
    put_name(out, f.name);
    out.insert(out.end(), bytes.begin(), bytes.end());
    files.push_back(std::move(f));
  }
  // For a single 5-byte file named "a" this is 30 + 1 + 5 = 36; the directory then takes 46 + 1 =
  // 47 bytes and the end record 22, 105 in all.
  const uint32_t dir_offset = uint32_t(out.size());
  for (const StoredFile& f : files) {
    put32(out, 0x02014B50);
    put16(out, 20);  // version made by
    put_common(out, f);
    put16(out, 0);  // comment
    put16(out, 0);  // disk number start
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, f.offset);
    put_name(out, f.name);
  }
  // Must be computed before the end record is appended, which is not part of the directory.
  const uint32_t dir_size = uint32_t(out.size() - dir_offset);
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  // Entries on this disk, then entries in total; parse_zip reads the second.
  put16(out, uint16_t(files.size()));
  put16(out, uint16_t(files.size()));
  put32(out, dir_size);
  put32(out, dir_offset);
  // No archive comment, so the end record is the last 22 bytes and parse_zip finds it at its first
  // probe.
  put16(out, 0);
  return true;
}

// ---------------------------------------------------------------- [SECTION] digest
namespace {

// The pointer leads into rt.packages and is valid only until that entry is replaced or the map is
// cleared, as scan does.
const Package* installed_version(const Runtime& rt, const std::string& id, const std::string& version) {
  auto p = rt.packages.find(id);
  if (p == rt.packages.end()) return nullptr;
  auto v = p->second.find(version);
  return v == p->second.end() ? nullptr : &v->second;
}

std::string sha256_hex_of(const std::vector<uint8_t>& bytes) {
  uint8_t digest[32];
  sha256_compute(bytes.data(), bytes.size(), digest);
  return hex32(digest);
}

}  // namespace

bool package_digest(Runtime& rt, const std::string& id, const std::string& version, std::string& out) {
  const PackageKey key{id, version};
  // An empty cached text marks an earlier failure: it is answered with false without packing the
  // folder again.
  if (auto it = rt.digests.find(key); it != rt.digests.end()) {
    out = it->second;
    return !out.empty();
  }
  // Stored empty first: a digest that cannot be made stays unavailable.
  std::string& cached = rt.digests[key];
  const Package* package = installed_version(rt, id, version);
  if (!package) return false;
  std::vector<uint8_t> archive;
  if (!zip_store_tree(package->dir, archive)) return false;
  // The reference into the cache is filled only now, so each early return above leaves the empty
  // mark in place.
  cached = sha256_hex_of(archive);
  out = cached;
  return true;
}

}  // namespace Velkor

// ---------------------------------------------------------------- [SECTION] flat interface
extern "C" int snes_mod_runtime_package_digest_c(const char* package_id, const char* version, char* out,
                                                 uint32_t capacity) {
  using namespace Velkor;
  copy_out_text(out, capacity, "");
  Runtime& rt = state();
  if (!package_id || !rt.initialized) return 0;
  // Null and "" both stand for the selected version.
  std::string v = version ? version : "";
  if (v.empty()) {
    const Package* selected = selected_package(rt, package_id);
    if (!selected) return 0;
    v = selected->version;
  }
  std::string digest;
  if (!package_digest(rt, package_id, v, digest)) return 0;
  // 64 hex digits and the terminating NUL. Tested after the digest is made, so a call with a short
  // buffer still fills the cache.
  if (!out || capacity < 65) return 0;
  copy_out_text(out, capacity, digest);
  return 1;
}

extern "C" int snes_mod_runtime_export_package_c(const char* package_id, const char* version, uint8_t** archive_out,
                                                 uint32_t* archive_size_out, char* digest_out,
                                                 uint32_t digest_capacity, char* error_out, uint32_t error_capacity) {
  using namespace Velkor;
  // Outputs are reset before the first check, so a failing call leaves no old pointer or size
  // behind.
  if (archive_out) *archive_out = nullptr;
  if (archive_size_out) *archive_size_out = 0;
  copy_out_text(digest_out, digest_capacity, "");
  copy_out_text(error_out, error_capacity, "");
  Runtime& rt = state();
  auto fail = [&](const std::string& message) { return flat_failure(rt, error_out, error_capacity, message); };
  // Unlike the digest call, this one needs an explicit version.
  if (!package_id || !version || !archive_out || !archive_size_out) return fail("bad arguments");
  if (!rt.initialized) return fail("mod runtime is not initialized");
  const std::string id = package_id;
  if (rt.packages.find(id) == rt.packages.end()) return fail("not installed: " + id);
  const Package* package = installed_version(rt, id, version);
  if (!package) return fail(id + " is not installed at version " + version);

  std::vector<uint8_t> archive;
  std::string error;
  if (!zip_store_tree(package->dir, archive, &error)) return fail(error.empty() ? "could not pack the package" : error);
  // Hashed from the very bytes handed out, not taken from rt.digests, which may date from earlier
  // folder contents.
  const std::string digest = sha256_hex_of(archive);
  // The digest is optional: a null buffer skips it, while one that is too short fails the export.
  if (digest_out) {
    if (digest_capacity < 65) return fail("digest buffer too small");
    copy_out_text(digest_out, digest_capacity, digest);
  }
  // Ownership passes to the caller, so the block comes from malloc and has to be released with the
  // matching free. The size is never 0, since a packed archive has at least its end record.
  // Pointer and size are set only when nothing can fail any more.
  auto* block = static_cast<uint8_t*>(std::malloc(archive.size()));
  if (!block) return fail("out of memory packing the package");
  std::memcpy(block, archive.data(), archive.size());
  *archive_out = block;
  *archive_size_out = uint32_t(archive.size());
  rt.last_error.clear();
  return 1;
}
