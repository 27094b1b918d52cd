// Package installation from .snesmod archives.
//
// [SECTION] helpers
// [SECTION] installer
// [SECTION] flat interface
#include "mods/install.h"

#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mods/archive.h"
#include "mods/discovery.h"
#include "mods/manifest.h"
#include "mods/selection.h"
#include "mods/validation.h"
#include "base/sha256.h"
#include "base/util.h"

namespace Velkor {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- [SECTION] helpers
namespace {

void default_rename(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }

PublishRenameFn g_publish_rename = default_rename;

// Nanoseconds of the system clock: the <n> of .staging-<n> and .incoming-<n>.
std::string clock_stamp() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return std::to_string(ns.count());
}

// The longest name of one file or folder the file system takes.
constexpr size_t kNameMax = NAME_MAX;

// The first file or folder name in `name` longer than the file system takes
// (empty when none is).
std::string overlong_part(const fs::path& name) {
  for (const fs::path& part : name)
    if (part.native().size() > kNameMax) return part.native();
  return {};
}

// Removes the staging folder on every way out unless the package was
// published from it.
struct StagingGuard {
  fs::path path;
  bool active = false;
  ~StagingGuard() {
    if (!active) return;
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

constexpr const char* kEngineOwnedMessage = "Coverage Capture is an engine-owned mod; it cannot be replaced by a package.";

// Unpacks every entry, in central-directory order, below `staging`.
bool unpack(const std::vector<uint8_t>& bytes, const std::vector<ZipEntry>& entries, const fs::path& staging,
            std::string& error) {
  std::vector<uint8_t> data;
  for (const ZipEntry& e : entries) {
    // Lexically normal, so "a/../b" lands as "b" without an "a" on disk.
    const fs::path relative = fs::path(e.name).lexically_normal();
    const fs::path target = staging / relative;
    if (const std::string part = overlong_part(relative); !part.empty()) {
      error = "ZIP entry name is too long: a file or folder name in it has " + std::to_string(part.size()) +
              " bytes, more than the " + std::to_string(kNameMax) + " the file system takes: " + e.name;
      return false;
    }
    std::error_code ec;
    if (e.directory) {
      fs::create_directories(target, ec);
      if (ec) {
        error = "cannot create archive directory: " + ec.message();
        return false;
      }
      continue;
    }
    if (!read_zip_entry(bytes, e, data, error)) return false;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      error = "cannot create archive parent directory: " + ec.message();
      return false;
    }
    // Through the atomic writer: a link at the name (an earlier entry cannot
    // make one, but nothing is written through one either way) is replaced.
    if (!WriteFileAtomically(target.c_str(), data.data(), data.size())) {
      error = "cannot extract archive entry: " + e.name + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Moves the staged package onto `target`. An installed tree there is moved
// aside to a sibling name first, and back again when the publish fails.
bool publish(const fs::path& staging, const fs::path& target, bool replacing, std::string& error) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot publish installed package: " + ec.message();
    return false;
  }
  fs::path aside;
  if (replacing) {
    std::string name = ".";
    name += target.filename().string();
    name += ".replaced-";
    name += clock_stamp();
    aside = target.parent_path() / name;
    fs::rename(target, aside, ec);
    if (ec) {
      error = "cannot replace the installed package: " + ec.message();
      return false;
    }
  }
  g_publish_rename(staging, target, ec);
  if (ec) {
    error = "cannot publish installed package: " + ec.message();
    if (replacing) {
      std::error_code back;
      fs::rename(aside, target, back);
    }
    return false;
  }
  if (replacing) fs::remove_all(aside, ec);
  return true;
}

}  // namespace

void set_publish_rename_for_tests(PublishRenameFn fn) { g_publish_rename = fn ? fn : default_rename; }

// ---------------------------------------------------------------- [SECTION] installer
bool install_archive(Runtime& rt, const fs::path& archive, std::string& id, std::string& version, std::string& error,
                     bool replace) {
  if (archive.extension() != ".snesmod") {
    error = "SNES mod archives must use the .snesmod extension";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!read_file(archive, bytes, &error)) return false;
  std::vector<ZipEntry> entries;
  if (!parse_zip(bytes, entries, error)) return false;
  bool has_manifest = false;
  for (const ZipEntry& e : entries) has_manifest |= (e.name == "manifest.toml" && !e.directory);
  if (!has_manifest) {
    error = "archive has no root manifest.toml";
    return false;
  }

  StagingGuard staging{rt.root / (".staging-" + clock_stamp()), true};
  std::error_code ec;
  fs::create_directories(staging.path, ec);
  if (ec) {
    error = "cannot create staging directory: " + ec.message();
    return false;
  }
  if (!unpack(bytes, entries, staging.path, error)) return false;
  bytes = {};

  Package package;
  if (!read_manifest(staging.path / "manifest.toml", package, &error)) return false;
  // Every later scan refuses this id, so it is refused before publishing.
  if (package.id == kCoveragePackageId) {
    error = kEngineOwnedMessage;
    return false;
  }
  if (!safe_archive_name(package.version) || package.version.find_first_of("/\\") != std::string::npos) {
    error = "package version cannot name a directory: " + package.version;
    return false;
  }
  const fs::path target = rt.root / "packages" / package.id / package.version;
  // The installer never writes through a link: one at packages/, at the
  // package folder or at the version folder would put the package (or remove
  // a replaced one) wherever it leads.
  for (const fs::path& level : {rt.root / "packages", target.parent_path(), target}) {
    if (is_link(level)) {
      error = "package folder is a symbolic link: " + level.string();
      return false;
    }
  }
  const bool exists = fs::exists(fs::symlink_status(target, ec));
  if (exists && !replace) {
    error = package.id + " " + package.version + " is already installed";
    return false;
  }
  if (!publish(staging.path, target, exists, error)) return false;
  staging.active = false;
  id = package.id;
  version = package.version;
  return true;
}

}  // namespace Velkor

// ---------------------------------------------------------------- [SECTION] flat interface
extern "C" int snes_mod_runtime_install_blob_c(const uint8_t* data, uint32_t size, const char* expected_sha256,
                                               char* id_out, uint32_t id_capacity, char* version_out,
                                               uint32_t version_capacity, char* error_out, uint32_t error_capacity) {
  using namespace Velkor;
  copy_out_text(id_out, id_capacity, "");
  copy_out_text(version_out, version_capacity, "");
  copy_out_text(error_out, error_capacity, "");
  Runtime& rt = state();
  auto fail = [&](const std::string& message) { return flat_failure(rt, error_out, error_capacity, message); };
  if (!data || size == 0) return fail("nothing was received");
  if (!expected_sha256 || !*expected_sha256) return fail("refusing to install without a digest to check against");
  if (!rt.initialized) return fail("mod runtime is not initialized");

  uint8_t digest[32];
  sha256_compute(data, size, digest);
  std::string expected = expected_sha256;
  for (char& c : expected) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  if (hex32(digest) != expected) {
    return fail("the package that arrived is not the one the host sent (digest mismatch); nothing was installed");
  }

  std::error_code ec;
  fs::create_directories(rt.root, ec);
  const fs::path incoming = rt.root / (".incoming-" + clock_stamp() + ".snesmod");
  // Through the atomic writer: a link planted at the name is never followed.
  if (!WriteFileAtomically(incoming.c_str(), data, size)) return fail("cannot write the incoming package");
  std::string id, version, error;
  const bool installed = install_archive(rt, incoming, id, version, error, true);
  fs::remove(incoming, ec);
  if (!installed) return fail(error.empty() ? "the package could not be installed" : error);

  error.clear();
  if (!scan(rt, &error)) return fail(error.empty() ? "installed, but the mod catalog could not be re-read" : error);
  rt.selections[id].version = version;
  refresh_validation(rt);
  rt.last_error.clear();
  copy_out_text(id_out, id_capacity, id);
  copy_out_text(version_out, version_capacity, version);
  return 1;
}
