// Installing .snesmod archives: what lands where, what is refused and that a
// refusal leaves the mods directory as it was (no staging folder, no
// incoming file, packages/ unchanged), for the installer and for received
// blobs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "mods/discovery.h"
#include "mods/export.h"
#include "mods/install.h"
#include "base/sha256.h"
#include "tests/mods/archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using archive_test::fixture_dir;
using archive_test::read_bytes;
using archive_test::scratch_dir;
using archive_test::write_text;

// What every manifest here ends with: one target and one feature.
const std::string kTail = "\n[[target]]\ngame_id = \"cyclovane\"\nrom_sha256 = \"" + std::string(64, 'a') +
                          "\"\n\n[[feature]]\nid = \"main\"\nname = \"Main\"\n";
// The tree comparisons below append this text to the installed path, so the manifest inside the
// demo.pack fixtures has to match it byte for byte. Changing a space here means changing those
// fixtures too.
const std::string kManifest = "format_version = 1\nid = \"demo.pack\"\nversion = \"1.0.0\"\nname = \"Demo\"\n" + kTail;

// Every path below `root`, relative, with a marker of files' contents.
std::set<std::string> tree(const fs::path& root) {
  // A file goes in as path=contents and anything else as the bare path, so a file b holding B
  // gives "b=B" and a folder gives "packages". Comparing two of these sets therefore catches
  // added, removed and altered files in one check.
  std::set<std::string> out;
  // A root that does not exist gives the empty set. The recursive iterator would throw on it.
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(e.path(), root).generic_string();
    if (e.is_regular_file()) {
      const auto bytes = read_bytes(e.path());
      rel += "=" + std::string(bytes.begin(), bytes.end());
    }
    out.insert(rel);
  }
  return out;
}

// What one install call gave back: its return value and the three strings it filled.
struct Install {
  bool ok;
  std::string id, version, error;
};

// Each call builds its own Runtime with nothing but the root set, so two installs in a test share
// only what is on disk. That is how "already installed" is tested: the second call can learn of
// the first from the directory alone.
Install install(const fs::path& root, const fs::path& archive, bool replace = false) {
  Velkor::Runtime rt;
  rt.root = root;
  Install r;
  r.ok = Velkor::install_archive(rt, archive, r.id, r.version, r.error, replace);
  return r;
}

// An archive made by the package writer from `files` (name, text).
fs::path make_archive(const std::vector<std::pair<std::string, std::string>>& files) {
  // The sources and the finished archive get separate directories, so the archive is never among
  // the files being packed. The package writer does not ask for a valid manifest, which lets the
  // refusal cases pack broken ones.
  const fs::path dir = scratch_dir("src");
  for (const auto& [name, text] : files) write_text(dir / name, text);
  std::vector<uint8_t> zip;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_TRUE(Velkor::zip_store_tree(dir, zip));
  const fs::path out = scratch_dir("made") / "made.snesmod";
  archive_test::write_bytes(out, zip);
  return out;
}

TEST(ArchiveInstall, InstallsAndLandsEntriesInsideThePackage) {
  const fs::path root = scratch_dir("mods");
  Install r = install(root, fixture_dir() / "only-manifest.snesmod");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.id, "demo.pack");
  EXPECT_EQ(r.version, "1.0.0");
  // Comparing the whole tree, not just looking for the manifest, also shows that no staging folder
  // or incoming file stayed behind after a success.
  EXPECT_EQ(tree(root), (std::set<std::string>{"packages", "packages/demo.pack", "packages/demo.pack/1.0.0",
                                                "packages/demo.pack/1.0.0/manifest.toml=" + kManifest}));

  // "a/../b" is "b"; no "a" and nothing outside the package appears.
  const fs::path root2 = scratch_dir("mods");
  // The entry name "a/../b" is accepted because it stays inside the package once resolved. The
  // file has to appear as 1.0.0/b holding B.
  r = install(root2, fixture_dir() / "name-inner.snesmod");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(tree(root2), (std::set<std::string>{"packages", "packages/demo.pack", "packages/demo.pack/1.0.0",
                                                 "packages/demo.pack/1.0.0/manifest.toml=" + kManifest,
                                                 "packages/demo.pack/1.0.0/b=B"}));

  // Deflate entries, directories, empty files, data descriptors.
  for (const char* name : {"deflate-9.snesmod", "stored.snesmod", "descriptor.snesmod"}) {
    // All three archives install as demo.pack 1.0.0, so each needs a root of its own. In a shared
    // one the second would be refused as already installed.
    const fs::path root3 = scratch_dir("mods");
    r = install(root3, fixture_dir() / name);
    ASSERT_TRUE(r.ok) << name << ": " << r.error;
    EXPECT_TRUE(fs::exists(root3 / "packages/demo.pack/1.0.0/manifest.toml")) << name;
  }
  const fs::path root4 = scratch_dir("mods");
  // One archive covers three shapes of entry: a folder, a file of 3000 bytes inside it, and a file
  // with no bytes, which still has to be created.
  ASSERT_TRUE(install(root4, fixture_dir() / "stored.snesmod").ok);
  EXPECT_TRUE(fs::is_directory(root4 / "packages/demo.pack/1.0.0/dir"));
  EXPECT_EQ(fs::file_size(root4 / "packages/demo.pack/1.0.0/dir/data.bin"), 3000u);
  EXPECT_EQ(fs::file_size(root4 / "packages/demo.pack/1.0.0/empty.txt"), 0u);
}

TEST(ArchiveInstall, RefusalsLeaveTheModsDirectoryAsItWas) {
  const fs::path root = scratch_dir("mods");
  // Another package is in place beforehand, so the comparison can also show a refusal that damages
  // what was installed earlier. With an empty root that would go unseen.
  write_text(root / "packages/other/2.0/manifest.toml", "kept");
  const std::set<std::string> before = tree(root);
  // The archive to install and the exact message expected, where an empty message means that any
  // refusal text will do. pack.SNESMOD shows that the extension check is case-sensitive. In the
  // last case the C++ literal writes two backslashes into the TOML, which TOML reads as one, so
  // the version is 1\2 and would name a nested path on Windows.
  struct Case {
    fs::path archive;
    std::string error;
  } cases[] = {
      {fixture_dir() / "pack.zip", "SNES mod archives must use the .snesmod extension"},
      {fixture_dir() / "pack.SNESMOD", "SNES mod archives must use the .snesmod extension"},
      // Refused before the file is read: it does not exist.
      {root / "missing.zip", "SNES mod archives must use the .snesmod extension"},
      {root / "missing.snesmod", "cannot open " + (root / "missing.snesmod").string()},
      {fixture_dir() / "sub-manifest.snesmod", "archive has no root manifest.toml"},
      {fixture_dir() / "manifestdir-only.snesmod", "archive has no root manifest.toml"},
      {fixture_dir() / "comment-signature.snesmod", "archive has no root manifest.toml"},
      {fixture_dir() / "badcrc-last.snesmod", "ZIP entry checksum failed: b/two.bin"},
      {fixture_dir() / "encrypted.snesmod", "encrypted ZIP entries are not supported"},
      {fixture_dir() / "bzip2.snesmod", "ZIP compression method is not supported"},
      {fixture_dir() / "entries-4097.snesmod", "ZIP archive has 4097 entries, more than the 4096 a package may hold"},
      {fixture_dir() / "expanded-256m-plus1.snesmod", "expanded archive exceeds the size limit"},
      {fixture_dir() / "name-dotdot.snesmod", "unsafe ZIP path: ../x"},
      {fixture_dir() / "name-longpart.snesmod",
       "ZIP entry name is too long: a file or folder name in it has 256 bytes, more than the 255 the file system "
       "takes: d/" + std::string(256, 'n')},
      {fixture_dir() / "comment-65536.snesmod", "ZIP end record is missing"},
      {fixture_dir() / "coverage-id.snesmod",
       "Coverage Capture is an engine-owned mod; it cannot be replaced by a package."},
      {make_archive({{"manifest.toml", "format_version = 1\nid = \"demo\"\n"}}), ""},
      {make_archive({{"manifest.toml", "format_version = 1\nid = \"demo\"\nversion = \"..\"\nname = \"D\"\n" + kTail}}),
       "package version cannot name a directory: .."},
      {make_archive({{"manifest.toml", "format_version = 1\nid = \"demo\"\nversion = \"1\\\\2\"\nname = \"D\"\n" + kTail}}),
       "package version cannot name a directory: 1\\2"},
  };
  // The cases share one root on purpose: something left behind by one case fails its own tree
  // check and those after it. The checks do not stop the loop, so one run reports each case that
  // fails.
  for (const Case& c : cases) {
    Install r = install(root, c.archive);
    EXPECT_FALSE(r.ok) << c.archive;
    if (!c.error.empty()) {
      EXPECT_EQ(r.error, c.error) << c.archive;
    }
    // This is the real check for the case without an expected message: the installer must still
    // say something.
    EXPECT_FALSE(r.error.empty()) << c.archive;
    EXPECT_EQ(tree(root), before) << c.archive;
  }
}

// Takes one package through four installs on the same root: a first one, a repeat that is refused,
// a replacement whose publish step fails, and a replacement that works. The order matters, since
// each step starts from the tree the one before it left.
TEST(ArchiveInstall, AlreadyInstalledAndReplace) {
  const fs::path root = scratch_dir("mods");
  const fs::path archive = fixture_dir() / "only-manifest.snesmod";
  ASSERT_TRUE(install(root, archive).ok);
  // A file the archive does not hold marks the installed copy. While it is there the old folder is
  // still in place; once it is gone the folder was replaced as a whole and not written over.
  write_text(root / "packages/demo.pack/1.0.0/old.txt", "old");
  const std::set<std::string> before = tree(root);

  Install r = install(root, archive);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "demo.pack 1.0.0 is already installed");
  EXPECT_EQ(tree(root), before);

  // A publish that fails puts the old version back.
  Velkor::set_publish_rename_for_tests([](const fs::path&, const fs::path&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::io_error);
  });
  r = install(root, archive, true);
  // The hook outlives the call that uses it, so it is taken out before the next install, which
  // needs a rename that really happens.
  Velkor::set_publish_rename_for_tests(nullptr);
  EXPECT_FALSE(r.ok);
  // The text of an I/O error differs between platforms, so the expected message is built from the
  // same error code.
  EXPECT_EQ(r.error, "cannot publish installed package: " + std::make_error_code(std::errc::io_error).message());
  // The earlier tree includes old.txt, so this proves that the very same folder came back, not a
  // fresh copy from the archive.
  EXPECT_EQ(tree(root), before);

  r = install(root, archive, true);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(fs::exists(root / "packages/demo.pack/1.0.0/old.txt"));
  EXPECT_EQ(tree(root), (std::set<std::string>{"packages", "packages/demo.pack", "packages/demo.pack/1.0.0",
                                                "packages/demo.pack/1.0.0/manifest.toml=" + kManifest}));
}

// The installer never writes through a link: packages/, the package folder
// or the version folder being a link to somewhere else is refused with the
// link's path, and nothing appears (or goes) where it leads.
TEST(ArchiveInstall, LinksInThePackageTreeAreRefused) {
  const fs::path archive = fixture_dir() / "only-manifest.snesmod";
  // One link at each level the installer passes on its way down: the packages folder, the package
  // and the version.
  const std::string links[] = {"packages", "packages/demo.pack", "packages/demo.pack/1.0.0"};
  for (const std::string& link : links) {
    // Both modes must give the link message. At the version level the link leads to an existing
    // folder, yet without replace the answer is not "already installed", and with replace the link
    // is not swapped for a real folder.
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(link + (replace ? " (replacing)" : ""));
      const fs::path root = scratch_dir("mods"), outside = scratch_dir("outside");
      write_text(outside / "kept.txt", "kept");
      // The folders above the link are real ones, so exactly one link is on the path. For
      // "packages" the parent is the root itself.
      fs::create_directories((root / link).parent_path());
      fs::create_directory_symlink(outside, root / link);
      // Taken after the link is made, so kept.txt is the only thing that may be found outside
      // afterwards.
      const std::set<std::string> outside_before = tree(outside);
      Install r = install(root, archive, replace);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, "package folder is a symbolic link: " + (root / link).string());
      EXPECT_EQ(tree(outside), outside_before);
      EXPECT_TRUE(fs::is_symlink(root / link));
      // Only the top level of the root is searched. Calling rfind with position 0 can match only
      // at the start, so it works as a starts-with test for the staging prefix.
      for (const auto& e : fs::directory_iterator(root))
        EXPECT_EQ(e.path().filename().string().rfind(".staging-", 0), std::string::npos) << e.path();
    }
  }
}

// ---------------------------------------------------------------- received blobs
class ArchiveBlob : public ::testing::Test {
 protected:
  // The C entry point works on the one global state, so it is reset and filled here for each test.
  // The game id and ROM hash are those of the target in kTail, which makes demo.pack a package for
  // the running game. The flag initialized is set only after the scan has succeeded.
  void SetUp() override {
    root_ = scratch_dir("blob");
    Velkor::Runtime& rt = Velkor::state();
    rt = Velkor::Runtime{};
    rt.root = root_;
    rt.game_id = "cyclovane";
    rt.rom_sha256 = std::string(64, 'a');
    ASSERT_TRUE(Velkor::scan(rt));
    rt.initialized = true;
  }
  // Puts the global state back to its defaults, so later tests do not see this fixture's root or
  // packages.
  void TearDown() override { Velkor::state() = Velkor::Runtime{}; }

  // The SHA-256 of the blob as hex text, the form in which the entry point takes the digest.
  static std::string digest_of(const std::vector<uint8_t>& b) {
    uint8_t d[32];
    sha256_compute(b.data(), b.size(), d);
    return sha256_hex(d);
  }

  struct Result {
    int rc;
    std::string id, version, error;
  };
  // The output buffers start out as "x", so an empty id or error afterwards proves that the
  // function wrote it. An empty blob is passed as a null pointer with length 0.
  static Result receive(const std::vector<uint8_t>& b, const char* digest) {
    char id[64] = "x", version[16] = "x", error[256] = "x";
    Result r;
    r.rc = snes_mod_runtime_install_blob_c(b.empty() ? nullptr : b.data(), uint32_t(b.size()), digest, id,
                                           sizeof id, version, sizeof version, error, sizeof error);
    r.id = id;
    r.version = version;
    r.error = error;
    return r;
  }

  fs::path root_;
};

TEST_F(ArchiveBlob, UppercaseDigestInstallsSelectsAndReplaces) {
  const auto blob = archive_test::fixture_bytes("only-manifest.snesmod");
  std::string upper = digest_of(blob);
  // The case of the hex digits must not matter when digests are compared. A strict text comparison
  // would refuse this blob as a mismatch.
  for (char& c : upper) c = char(toupper(c));
  Result r = receive(blob, upper.c_str());
  ASSERT_EQ(r.rc, 1) << r.error;
  EXPECT_EQ(r.id, "demo.pack");
  EXPECT_EQ(r.version, "1.0.0");
  EXPECT_EQ(r.error, "");
  Velkor::Runtime& rt = Velkor::state();
  EXPECT_TRUE(rt.packages.count("demo.pack"));
  EXPECT_EQ(rt.selections["demo.pack"].version, "1.0.0");
  EXPECT_EQ(rt.last_error, "");
  // The same version again replaces it; only the package remains.
  write_text(root_ / "packages/demo.pack/1.0.0/old.txt", "old");
  // Unlike install_archive with its default argument, the blob path replaces an installed version
  // without being asked to.
  r = receive(blob, upper.c_str());
  ASSERT_EQ(r.rc, 1) << r.error;
  EXPECT_EQ(tree(root_), (std::set<std::string>{"packages", "packages/demo.pack", "packages/demo.pack/1.0.0",
                                                 "packages/demo.pack/1.0.0/manifest.toml=" + kManifest}));
}

TEST_F(ArchiveBlob, RefusalsInstallNothing) {
  const auto blob = archive_test::fixture_bytes("only-manifest.snesmod");
  const auto coverage = archive_test::fixture_bytes("coverage-id.snesmod");
  const auto bad = archive_test::fixture_bytes("badcrc-last.snesmod");
  const std::string wrong(64, '0');
  // Taken after SetUp has scanned, so anything the scan might create counts as already there.
  const std::set<std::string> before = tree(root_);
  // The flag null_digest tells a null pointer from an empty string, and both must be refused. The
  // empty blob comes with a wrong digest and still gets "nothing was received", so emptiness is
  // judged first. The coverage and checksum cases carry their true digests, which takes them past
  // the digest check to the installer's own refusals.
  struct Case {
    std::vector<uint8_t> blob;
    std::string digest;
    bool null_digest;
    std::string error;
  } cases[] = {
      {{}, wrong, false, "nothing was received"},
      {blob, "", true, "refusing to install without a digest to check against"},
      {blob, "", false, "refusing to install without a digest to check against"},
      {blob, wrong, false,
       "the package that arrived is not the one the host sent (digest mismatch); nothing was installed"},
      {coverage, digest_of(coverage), false,
       "Coverage Capture is an engine-owned mod; it cannot be replaced by a package."},
      {bad, digest_of(bad), false, "ZIP entry checksum failed: b/two.bin"},
  };
  for (const Case& c : cases) {
    Result r = receive(c.blob, c.null_digest ? nullptr : c.digest.c_str());
    EXPECT_EQ(r.rc, 0) << c.error;
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.id, "");
    // The message goes to two places, the caller's buffer and the runtime's last_error, and both
    // must agree.
    EXPECT_EQ(Velkor::state().last_error, c.error);
    EXPECT_EQ(tree(root_), before) << c.error;
  }
  // Blob and digest are both good here, so the missing initialization is the only reason left to
  // refuse.
  Velkor::state().initialized = false;
  EXPECT_EQ(receive(blob, digest_of(blob).c_str()).error, "mod runtime is not initialized");
  // A short error buffer gets the cut, terminated message.
  Velkor::state().initialized = true;
  // Eight bytes hold seven characters and the terminator, so "the package that arrived..." is cut
  // to "the pac". The same call passes null with size 0 for id and version, which a caller who
  // does not want them may do.
  char error[8];
  EXPECT_EQ(snes_mod_runtime_install_blob_c(blob.data(), uint32_t(blob.size()), wrong.c_str(), nullptr, 0, nullptr,
                                            0, error, sizeof error),
            0);
  EXPECT_STREQ(error, "the pac");
}

}  // namespace
