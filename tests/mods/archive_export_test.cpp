// Exported packages and content digests through the flat interface: buffer
// sizes, the run-long cache of a failed digest, and the round trip export ->
// received blob -> equal digest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mods/discovery.h"
#include "mods/export.h"
#include "mods/install.h"
#include "tests/mods/archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using archive_test::scratch_dir;
using archive_test::write_text;

// The version line holds the first "1.0.0" in this text, which install_tree() relies on when it
// swaps the version. The game id and the hash of 64 'a' are the values start() gives the runtime.
const std::string kManifest = "format_version = 1\nid = \"demo\"\nversion = \"1.0.0\"\nname = \"Demo\"\n"
                              "\n[[target]]\ngame_id = \"cyclovane\"\nrom_sha256 = \"" +
                              std::string(64, 'a') + "\"\n\n[[feature]]\nid = \"main\"\nname = \"Main\"\n";

class ArchiveExport : public ::testing::Test {
 protected:
  void SetUp() override { start(scratch_dir("export")); }
  // The runtime is one object shared by the whole process, so a fresh one is put back for the next
  // test.
  void TearDown() override { Velkor::state() = Velkor::Runtime{}; }

  // A fresh runtime over `root`, scanned.
  void start(const fs::path& root) {
    // install_tree() and the file checks build their paths from root_, so it has to move together
    // with the runtime's root.
    root_ = root;
    Velkor::Runtime& rt = Velkor::state();
    rt = Velkor::Runtime{};
    rt.root = root;
    rt.game_id = "cyclovane";
    rt.rom_sha256 = std::string(64, 'a');
    // The scan comes after the root, game id and hash are set. A failed assertion returns from
    // start() only, before the runtime is marked initialized.
    ASSERT_TRUE(Velkor::scan(rt)) << rt.last_error;
    rt.initialized = true;
  }
  // Writes an unpacked package straight into the packages folder, then scans again so that the
  // runtime learns of it.
  void install_tree(const std::string& version) {
    const fs::path dir = root_ / "packages/demo" / version;
    std::string m = kManifest;
    // Replaces five characters, the length of "1.0.0", at the first match; the new version may
    // have another length.
    m.replace(m.find("1.0.0"), 5, version);
    write_text(dir / "manifest.toml", m);
    write_text(dir / "data/level.bin", std::string(1000, 'L'));
    ASSERT_TRUE(Velkor::scan(Velkor::state()));
  }

  struct Export {
    int rc;
    std::vector<uint8_t> archive;
    std::string digest, error;
  };
  // The default capacity of 65 is 64 hex digits and the terminator. A larger value must stay
  // within the 80 bytes of the local buffer.
  static Export export_package(const char* id, const char* version, uint32_t digest_capacity = 65) {
    // The outputs start with junk values, so the checks for null, 0 and empty text pass only if
    // the call itself wrote them.
    uint8_t* block = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 7;
    char digest[80] = "x", error[128] = "x";
    Export e;
    e.rc = snes_mod_runtime_export_package_c(id, version, &block, &size, digest, digest_capacity, error,
                                             sizeof error);
    if (e.rc == 1) {
      // The bytes are copied out before the block is freed; the caller owns the block after a
      // successful export.
      e.archive.assign(block, block + size);
    } else {
      EXPECT_EQ(block, nullptr);
      EXPECT_EQ(size, 0u);
    }
    std::free(block);
    e.digest = digest;
    e.error = error;
    return e;
  }

  fs::path root_;
};

TEST_F(ArchiveExport, DigestBufferAndExportRefusals) {
  install_tree("1.0.0");
  char buf[80];
  // 64 bytes hold the digits but not the terminator, so the call is refused. As buf has no initial
  // value, the empty string must come from the call.
  EXPECT_EQ(snes_mod_runtime_package_digest_c("demo", "1.0.0", buf, 64), 0);
  EXPECT_STREQ(buf, "");
  ASSERT_EQ(snes_mod_runtime_package_digest_c("demo", "1.0.0", buf, 65), 1);
  const std::string digest = buf;
  EXPECT_EQ(digest.size(), 64u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Null and empty versions mean the selected one.
  ASSERT_EQ(snes_mod_runtime_package_digest_c("demo", nullptr, buf, sizeof buf), 1);
  EXPECT_EQ(buf, digest);

  Export e = export_package("demo", "1.0.0", 64);
  EXPECT_EQ(e.rc, 0);
  EXPECT_EQ(e.error, "digest buffer too small");
  e = export_package("demo", "1.0.0", 65);
  ASSERT_EQ(e.rc, 1) << e.error;
  EXPECT_EQ(e.digest, digest);
  EXPECT_EQ(e.error, "");

  struct Case {
    const char* id;
    const char* version;
    std::string error;
  } cases[] = {{nullptr, "1.0.0", "bad arguments"},
               {"demo", nullptr, "bad arguments"},
               {"nope", "1.0.0", "not installed: nope"},
               {"demo", "2.0.0", "demo is not installed at version 2.0.0"},
               {"velkor.diagnostics.coverage", "1.0.0", ""}};
  // A refusal must also leave the same message in the runtime's last_error as in the caller's
  // buffer.
  for (const Case& c : cases) {
    e = export_package(c.id, c.version);
    EXPECT_EQ(e.rc, 0);
    // An empty expected text leaves the wording open; the row then only needs some message.
    if (!c.error.empty()) {
      EXPECT_EQ(e.error, c.error);
    }
    EXPECT_FALSE(e.error.empty());
    EXPECT_EQ(Velkor::state().last_error, e.error);
  }
  uint32_t size;
  // With no place for the archive the call is refused, and it must cope with having no error
  // buffer either.
  EXPECT_EQ(snes_mod_runtime_export_package_c("demo", "1.0.0", nullptr, &size, nullptr, 0, nullptr, 0), 0);
  Velkor::state().initialized = false;
  EXPECT_EQ(export_package("demo", "1.0.0").error, "mod runtime is not initialized");
  EXPECT_EQ(snes_mod_runtime_package_digest_c("demo", "1.0.0", buf, sizeof buf), 0);
}

TEST_F(ArchiveExport, FailedDigestStaysFailedForTheRun) {
  char buf[80];
  // Asked before the package exists, so the failure is what gets remembered. Installing the same
  // version afterwards does not change the answer, while 2.0.0, not asked for yet, still gets its
  // digest.
  EXPECT_EQ(snes_mod_runtime_package_digest_c("demo", "1.0.0", buf, sizeof buf), 0);
  install_tree("1.0.0");
  EXPECT_EQ(snes_mod_runtime_package_digest_c("demo", "1.0.0", buf, sizeof buf), 0);
  // A digest once made is kept too, whatever happens to the files.
  install_tree("2.0.0");
  ASSERT_EQ(snes_mod_runtime_package_digest_c("demo", "2.0.0", buf, sizeof buf), 1);
  const std::string first = buf;
  write_text(root_ / "packages/demo/2.0.0/new.txt", "n");
  ASSERT_EQ(snes_mod_runtime_package_digest_c("demo", "2.0.0", buf, sizeof buf), 1);
  EXPECT_EQ(buf, first);
  // The engine-owned package has no folder to pack.
  EXPECT_EQ(snes_mod_runtime_package_digest_c("velkor.diagnostics.coverage", "1.0.0", buf, sizeof buf), 0);
}

TEST_F(ArchiveExport, ExportInstallsElsewhereWithTheSameDigest) {
  install_tree("1.0.0");
  Export e = export_package("demo", "1.0.0");
  ASSERT_EQ(e.rc, 1) << e.error;

  // Replaces the runtime and root_ with an empty folder, so what follows can rely only on the
  // bytes and digest held in e.
  start(scratch_dir("receiver"));
  char id[32], version[32], error[256];
  ASSERT_EQ(snes_mod_runtime_install_blob_c(e.archive.data(), uint32_t(e.archive.size()), e.digest.c_str(), id,
                                            sizeof id, version, sizeof version, error, sizeof error),
            1)
      << error;
  EXPECT_STREQ(id, "demo");
  EXPECT_STREQ(version, "1.0.0");
  char digest[65];
  ASSERT_EQ(snes_mod_runtime_package_digest_c("demo", "", digest, sizeof digest), 1);
  EXPECT_EQ(digest, e.digest);
  // root_ is now the receiving folder, so this reads the unpacked file; 1000 is the size
  // install_tree() wrote on the sending side.
  EXPECT_EQ(archive_test::read_bytes(root_ / "packages/demo/1.0.0/data/level.bin").size(), 1000u);
}

}  // namespace
