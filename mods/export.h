// Packing installed packages into .snesmod archives, and their digests.
//
// `zip_store_tree` writes one deterministic archive per directory tree:
// stored entries only, zero times, files in component-wise byte order, so
// the same files always give the same bytes whatever their times, the order
// the file system lists them in, or the machine. The SHA-256 of that archive
// is the package's content digest; the runtime caches it per id and version
// for its whole life, a failure included.
//
// [SECTION] archive writer
// [SECTION] digest
// [SECTION] flat interface
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mods/mod_runtime_model.h"

namespace Velkor {

// ---------------------------------------------------------------- [SECTION] archive writer
inline constexpr uint32_t kStoreMaxFiles = 4096;
inline constexpr uint64_t kStoreMaxBytes = 268435456;  // 256 MiB of archive before the next file

void put16(std::vector<uint8_t>& out, uint16_t value);
void put32(std::vector<uint8_t>& out, uint32_t value);
// Appends the archive of every regular file below `dir`. A symbolic link,
// `dir` itself or anything below it, is refused ("package folder is a
// symbolic link: <dir>", "package holds a symbolic link: <name>"), so an
// export holds only the package's own files. `error` may be null.
bool zip_store_tree(const std::filesystem::path& dir, std::vector<uint8_t>& out, std::string* error = nullptr);

// ---------------------------------------------------------------- [SECTION] digest
// The content digest (64 lowercase hex digits) of an installed version.
bool package_digest(Runtime& rt, const std::string& id, const std::string& version, std::string& out);

}  // namespace Velkor

// ---------------------------------------------------------------- [SECTION] flat interface
extern "C" {
// The digest of a package version (null or empty: the selected version)
// into `out` (capacity at least 65); 1 on success.
int snes_mod_runtime_package_digest_c(const char* package_id, const char* version, char* out, uint32_t capacity);
// Packs an installed version. The archive is a malloc'd block that the
// caller owns (released with free); the digest buffer is optional.
int snes_mod_runtime_export_package_c(const char* package_id, const char* version, uint8_t** archive_out,
                                      uint32_t* archive_size_out, char* digest_out, uint32_t digest_capacity,
                                      char* error_out, uint32_t error_capacity);
}
