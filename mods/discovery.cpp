/*
 * Builds the map of installed packages in rt.packages from a two-level folder tree, one manifest
 * per version folder, and adds one package that exists only in code. scan drives it: it lists
 * package folders, then the version folders of each, and files each manifest under its id and
 * version. The map is cleared at the start, so after a failure it holds only what was read before
 * it.
 */
#include "mods/discovery.h"

#include <filesystem>
#include <system_error>

#include "mods/manifest.h"
#include "mods/selection.h"

namespace Velkor {

namespace fs = std::filesystem;

// Describes a package without a folder behind it: `dir` is not set here. The target is taken from
// the runtime, so the result fits only the game and ROM loaded at the time.
Package coverage_package(const Runtime& rt) {
  Package p;
  p.engine_owned = true;
  p.format_version = 1;
  p.id = kCoveragePackageId;
  p.version = "1.0.0";
  p.name = "Developer diagnostics";
  p.author = "velkor";
  p.description = "Local diagnostics shared by every SNES game.";
  p.targets.push_back(Target{rt.game_id, rt.rom_sha256});
  Feature f;
  f.id = "capture";
  f.name = "Coverage Capture";
  f.group = "Developer";
  f.description =
      "Record interpreted code and AOT candidates to local files. Checkpoints are saved automatically during play "
      "and on exit.";
  p.features.push_back(std::move(f));
  return p;
}

namespace {

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Every directory entry of `dir` that is a directory, in the order the file
// system lists them. Entries are followed through symbolic links: a link to
// a folder is scanned like a folder (a link that leads nowhere, or to a
// file, is skipped like any stray file).
bool subdirectories(const fs::path& dir, std::vector<fs::path>& out, std::error_code& ec) {
  out.clear();
  fs::directory_iterator it(dir, ec), end;
  if (ec) return false;
  for (; it != end; it.increment(ec)) {
    if (ec) return false;
    // A separate error code, so an entry whose type cannot be read is skipped without ending the
    // listing.
    std::error_code type_ec;
    if (it->is_directory(type_ec)) out.push_back(it->path());
  }
  // A failed increment yields the end iterator, so the loop stops as if finished; only ec tells
  // the difference.
  return !ec;
}

}  // namespace

// A path that cannot be examined counts as no link.
bool is_link(const fs::path& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec));
}

bool scan(Runtime& rt, std::string* error) {
  rt.packages.clear();
  const fs::path packages_dir = rt.root / "packages";
  std::error_code ec;
  fs::create_directories(packages_dir, ec);
  if (ec) return fail(error, "cannot create mods directory: " + ec.message());

  std::vector<fs::path> package_dirs, version_dirs;
  auto walk_failed = [&]() { return fail(error, "cannot scan mods directory: " + ec.message()); };
  if (!subdirectories(packages_dir, package_dirs, ec)) return walk_failed();
  for (const fs::path& package_dir : package_dirs) {
    if (!subdirectories(package_dir, version_dirs, ec)) return walk_failed();
    for (const fs::path& version_dir : version_dirs) {
      const fs::path manifest = version_dir / "manifest.toml";
      std::error_code type_ec;
      if (!fs::is_regular_file(manifest, type_ec)) continue;
      Package p;
      if (!read_manifest(manifest, p, error)) return false;
      // Sibling folders have distinct names, so this match also means that no two manifests can
      // land on the same map entry.
      if (package_dir.filename().string() != p.id || version_dir.filename().string() != p.version)
        return fail(error, "package directory does not match manifest: " + manifest.string());
      // Keeps the id free for the entry added after the loop.
      if (p.id == kCoveragePackageId)
        return fail(error, "Coverage Capture is an engine-owned mod; it cannot be replaced by a package.");
      p.dir = version_dir;
      std::string id = p.id, version = p.version;
      rt.packages[id][version] = std::move(p);
    }
  }
  Package coverage = coverage_package(rt);
  rt.packages[coverage.id][coverage.version] = std::move(coverage);
  return true;
}

}  // namespace Velkor
