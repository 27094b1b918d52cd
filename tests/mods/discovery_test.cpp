// Installed-package discovery on temporary package trees.
#include <gtest/gtest.h>

#include "mods/discovery.h"
#include "mods/selection.h"
#include "tests/mods/mod_fixture.h"

using namespace Velkor;
using modtest::install;
using modtest::manifest;
using modtest::TempDir;
namespace fs = std::filesystem;

// With nothing installed, a successful scan still yields one package. The engine adds its own
// coverage package at version 1.0.0, so later tests that count packages have to allow for one
// extra entry.
TEST(Discovery, EmptyFolderHoldsOnlyTheCoveragePackage) {
  TempDir dir;
  Runtime rt = modtest::runtime(dir / "mods/preloaded");
  std::string error;
  ASSERT_TRUE(scan(rt, &error)) << error;
  // The scan creates the packages folder below the mods root by itself, so a first start with no
  // mods is a success and not an error.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "mods/preloaded/packages"));
  // The outer map is keyed by package id and the inner one by version, so this counts ids and not
  // installed versions.
  ASSERT_EQ(rt.packages.size(), 1u);
  const Package& p = rt.packages.at(kCoveragePackageId).at("1.0.0");
  EXPECT_TRUE(p.engine_owned);
  EXPECT_EQ(p.name, "Developer diagnostics");
  ASSERT_EQ(p.targets.size(), 1u);
  EXPECT_EQ(p.targets[0].game_id, modtest::kGame);
  EXPECT_EQ(p.targets[0].rom_sha256, modtest::kRomSha);
  ASSERT_EQ(p.features.size(), 1u);
  EXPECT_EQ(p.features[0].id, "capture");
  EXPECT_EQ(p.features[0].group, "Developer");
  EXPECT_FALSE(p.features[0].default_enabled);
}

TEST(Discovery, ReadsPackagesSkipsStrayFilesAndOrdersVersionsByBytes) {
  TempDir dir;
  Runtime rt = modtest::runtime(dir.path());
  // 1.9.0 is installed first, so finding 1.10.0 at the front below can't be a result of
  // installation order.
  fs::path v19 = install(dir.path(), "demo", "1.9.0", manifest("demo", "1.9.0"));
  install(dir.path(), "demo", "1.10.0", manifest("demo", "1.10.0"));
  // Stray files are placed at both levels the scan walks, one beside the package folders and one
  // beside the version folders.
  modtest::write_text(dir / "packages/stray.txt", "x");
  modtest::write_text(dir / "packages/demo/notes.txt", "x");
  std::filesystem::create_directories(dir / "packages/demo/2.0.0");  // no manifest
  // Writing the file "inner" turns manifest.toml into a folder. Checking only that the name exists
  // would accept this version and then fail to read it, which would make the whole scan fail.
  modtest::write_text(dir / "packages/demo/3.0.0/manifest.toml/inner", "a folder named like the manifest");
  std::string error;
  ASSERT_TRUE(scan(rt, &error)) << error;
  const PackageVersions& versions = rt.packages.at("demo");
  ASSERT_EQ(versions.size(), 2u);
  // Versions are compared as text: "1.10.0" and "1.9.0" first differ at the third character, and
  // '1' sorts before '9'.
  EXPECT_EQ(versions.begin()->first, "1.10.0");
  EXPECT_EQ(versions.rbegin()->first, "1.9.0");
  EXPECT_EQ(versions.at("1.9.0").dir, v19);
  // No version has been chosen, so the last one in byte order is taken. That is 1.9.0, although
  // 1.10.0 is numerically higher.
  EXPECT_EQ(selected_package(rt, "demo")->version, "1.9.0");
}

TEST(Discovery, Failures) {
  struct Case {
    const char* name;
    // The folder names and the manifest text are set separately so that a case can make them
    // disagree. Both the id and the version must match exactly: folder "1.0" is refused for
    // version "1.0.0".
    std::string dir_id, dir_version, text;
    std::string message;  // "{manifest}" stands for the manifest's path
  } cases[] = {
      {"version dir differs", "demo", "1.0", manifest("demo", "1.0.0"),
       "package directory does not match manifest: {manifest}"},
      {"id dir differs", "other", "1.0.0", manifest("demo", "1.0.0"),
       "package directory does not match manifest: {manifest}"},
      {"bad manifest", "demo", "1.0.0", "format_version = 3\n",
       "invalid or unsupported manifest field 'format_version' on line 1"},
      {"engine-owned id", kCoveragePackageId, "1.0.0", manifest(kCoveragePackageId, "1.0.0"),
       "Coverage Capture is an engine-owned mod; it cannot be replaced by a package."},
  };
  for (const Case& c : cases) {
    // Each case gets its own tree, because one bad package fails the whole scan and would hide the
    // next case's message.
    TempDir dir;
    Runtime rt = modtest::runtime(dir.path());
    fs::path version_dir = install(dir.path(), c.dir_id, c.dir_version, c.text);
    std::string expected = c.message;
    // The temporary path is known only after the install, so the placeholder is filled in here.
    // The 10 is the length of "{manifest}"; messages without it stay as they are.
    if (size_t at = expected.find("{manifest}"); at != std::string::npos)
      expected.replace(at, 10, (version_dir / "manifest.toml").string());
    std::string error;
    EXPECT_FALSE(scan(rt, &error)) << c.name;
    EXPECT_EQ(error, expected) << c.name;
  }
}

TEST(Discovery, CannotCreateThePackagesFolder) {
  TempDir dir;
  // The mods root is a regular file, so no packages folder can be created below it.
  modtest::write_text(dir / "file", "not a folder");
  Runtime rt = modtest::runtime(dir / "file");
  std::string error;
  EXPECT_FALSE(scan(rt, &error));
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(error.rfind("cannot create mods directory: ", 0), 0u) << error;
}

// Entries are followed through symbolic links: a linked packages/, package
// folder, version folder or manifest is read like what it leads to, and the
// package's folder is the one below packages/ (the link's own name).
TEST(Discovery, LinksInThePackageTreeAreScannedLikeWhatTheyLeadTo) {
  struct Case {
    // The same relative path names both the link in the scanned tree and its target in the other
    // tree.
    const char* link;
    bool folder;
  } cases[] = {
      {"packages", true},
      {"packages/demo", true},
      {"packages/demo/1.0.0", true},
      {"packages/demo/1.0.0/manifest.toml", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    TempDir dir, elsewhere;
    install(elsewhere.path(), "demo", "1.0.0", manifest());
    install(dir.path(), "other", "2.0.0", manifest("other", "2.0.0"));
    // The real demo package is installed first so that the parent folders of the link exist. When
    // packages itself is the link, they aren't needed.
    if (std::string(c.link) != "packages") install(dir.path(), "demo", "1.0.0", manifest());
    // A link can't be created over an existing name, so the real entry has to go first.
    std::filesystem::remove_all(dir / c.link);
    if (c.folder) std::filesystem::create_directory_symlink(elsewhere / c.link, dir / c.link);
    else std::filesystem::create_symlink(elsewhere / c.link, dir / c.link);
    Runtime rt = modtest::runtime(dir.path());
    std::string error;
    ASSERT_TRUE(scan(rt, &error)) << error;
    ASSERT_EQ(rt.packages.count("demo"), 1u);
    // The recorded folder is the path below the scanned root, not the resolved target in the other
    // tree.
    EXPECT_EQ(rt.packages.at("demo").at("1.0.0").dir, dir / "packages/demo/1.0.0");
    // Replacing packages/ as a whole also removes "other", which was installed only in the real
    // folder. The deeper links leave it in place.
    EXPECT_EQ(rt.packages.count("other"), std::string(c.link) == "packages" ? 0u : 1u)
        << "the other packages are read as well";
  }

  // A link to a file beside the package folders is a stray file, and a link
  // that leads nowhere a stray name: both skipped.
  TempDir dir;
  install(dir.path(), "demo", "1.0.0", manifest());
  std::filesystem::create_symlink(dir / "packages/demo/1.0.0/manifest.toml", dir / "packages/notes.txt");
  std::filesystem::create_directory_symlink(dir / "gone", dir / "packages/gone");
  Runtime rt = modtest::runtime(dir.path());
  std::string error;
  ASSERT_TRUE(scan(rt, &error)) << error;
  EXPECT_EQ(rt.packages.count("demo"), 1u);
  // The two are demo and the engine's own coverage package.
  EXPECT_EQ(rt.packages.size(), 2u);
}

TEST(Discovery, RescanForgetsRemovedPackages) {
  TempDir dir;
  Runtime rt = modtest::runtime(dir.path());
  install(dir.path(), "demo", "1.0.0", manifest());
  // The error argument is optional; here it is left out.
  ASSERT_TRUE(scan(rt));
  std::filesystem::remove_all(dir / "packages/demo");
  ASSERT_TRUE(scan(rt));
  EXPECT_EQ(rt.packages.count("demo"), 0u);
  // The second scan rebuilds the list instead of adding to it, and the engine's package is put
  // back each time.
  EXPECT_EQ(rt.packages.size(), 1u);
}
