// The deterministic archive writer: the exact bytes of a one-file package,
// independence from creation order and file times, its limits, and that the
// reader takes back what it writes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "mods/archive.h"
#include "mods/export.h"
#include "base/sha256.h"
#include "tests/mods/archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using archive_test::scratch_dir;
using archive_test::write_text;

// Reads four bytes, lowest first, the byte order ZIP uses. The caller must make sure that at + 3
// is inside the buffer. Each byte is widened before the shift, since shifting a promoted int by 24
// could overflow its sign bit.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

std::string sha_hex(const std::vector<uint8_t>& b) {
  uint8_t d[32];
  sha256_compute(b.data(), b.size(), d);
  return sha256_hex(d);
}

// 100 bytes.
const std::string kManifest100 =
    "format_version = 1\nid = \"demo\"\nversion = \"1.0.0\"\nname = \"Demo\"\n# " + std::string(34, 'x') + "\n";

TEST(ArchiveWriter, OneFilePackageGolden) {
  // The offsets below rest on this length. The local header takes 30 + 13 for the name + 100 of
  // data = 143 bytes, the central record 46 + 13 = 59 and the end record 22, together 224.
  ASSERT_EQ(kManifest100.size(), 100u);
  const fs::path dir = scratch_dir("golden");
  write_text(dir / "manifest.toml", kManifest100);
  std::vector<uint8_t> zip;
  std::string error;
  ASSERT_TRUE(Velkor::zip_store_tree(dir, zip, &error)) << error;
  ASSERT_EQ(zip.size(), 224u);
  EXPECT_EQ(le32(zip, 0), 0x04034B50u);
  EXPECT_EQ(le32(zip, 14), 0x4C7ECE63u);  // CRC-32
  EXPECT_EQ(le32(zip, 143), 0x02014B50u);
  EXPECT_EQ(le32(zip, 224 - 22), 0x06054B50u);
  EXPECT_EQ(le32(zip, 224 - 6), 143u);     // central directory offset
  EXPECT_EQ(le32(zip, 224 - 10), 59u);     // central directory size
  // The whole archive, as written independently with Python's struct.
  EXPECT_EQ(sha_hex(zip), "13d82ca03d2805e61c9ffd96a7f0e4bf557cffb7153acc18e188b81d075f4b73");

  std::vector<Velkor::ZipEntry> entries;
  ASSERT_TRUE(Velkor::parse_zip(zip, entries, error)) << error;
  ASSERT_EQ(entries.size(), 1u);
  std::vector<uint8_t> data;
  ASSERT_TRUE(Velkor::read_zip_entry(zip, entries[0], data, error)) << error;
  EXPECT_EQ(std::string(data.begin(), data.end()), kManifest100);
}

TEST(ArchiveWriter, SameFilesSameBytesWhateverOrderAndTimes) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"manifest.toml", kManifest100}, {"a/b", "1"}, {"a-b", "2"}, {"a/c/d.bin", std::string(5000, 'd')},
      {"z", ""}, {"B", "upper sorts first"}};
  const fs::path one = scratch_dir("order");
  const fs::path two = scratch_dir("order");
  for (const auto& [name, text] : files) write_text(one / name, text);
  // The second tree gets the same files in reverse order, so a writer that used the order in which
  // the file system lists them could give different bytes.
  for (auto it = files.rbegin(); it != files.rend(); ++it) write_text(two / it->first, it->second);
  // Empty folders must leave no trace in the archive, or the two would differ.
  fs::create_directories(two / "empty" / "dirs");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  // Moves the times 400 days back, so any file time stored in the archive would show up as a
  // difference.
  for (const auto& [name, text] : files) fs::last_write_time(two / name, old);

  std::vector<uint8_t> a, b;
  ASSERT_TRUE(Velkor::zip_store_tree(one, a));
  ASSERT_TRUE(Velkor::zip_store_tree(two, b));
  EXPECT_EQ(a, b);

  std::vector<Velkor::ZipEntry> entries;
  std::string error;
  ASSERT_TRUE(Velkor::parse_zip(a, entries, error)) << error;
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // Names are ordered folder by folder, not as plain text: "a/b" comes before "a-b" although '-'
  // has a lower code than '/'. Upper case sorts before lower case, so "B" is first.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a/b", "a/c/d.bin", "a-b", "manifest.toml", "z"}));
}

TEST(ArchiveWriter, Refusals) {
  std::string error;
  std::vector<uint8_t> out;
  const fs::path empty = scratch_dir("empty");
  EXPECT_FALSE(Velkor::zip_store_tree(empty, out, &error));
  EXPECT_EQ(error, "package directory is empty");
  // Folders without files still count as an empty package.
  fs::create_directories(empty / "only" / "dirs");
  out.clear();
  EXPECT_FALSE(Velkor::zip_store_tree(empty, out, &error));
  EXPECT_EQ(error, "package directory is empty");

  out.clear();
  EXPECT_FALSE(Velkor::zip_store_tree(empty / "missing", out, &error));
  // Only the start is compared, because the rest is not fixed by this test.
  EXPECT_EQ(error.rfind("cannot walk the package: ", 0), 0u) << error;

  const fs::path many = scratch_dir("many");
  // Spread over 16 folders, the 4097 files are one too many.
  for (int i = 0; i < 4097; i++) write_text(many / std::to_string(i % 16) / std::to_string(i), "");
  out.clear();
  EXPECT_FALSE(Velkor::zip_store_tree(many, out, &error));
  EXPECT_EQ(error, "package has too many files");
  // 4096 files pass, the same limit as the reader's. The 16 folders are still there, so they are
  // not counted.
  fs::remove(many / "0" / "0");
  out.clear();
  EXPECT_TRUE(Velkor::zip_store_tree(many, out, &error)) << error;

}

// Nothing is packed through a link: a link to a file or a folder, inside the
// package or outside it, and a package folder that is a link, are refused
// and named.
TEST(ArchiveWriter, LinksAreRefusedAndNamed) {
  const fs::path outside = scratch_dir("outside");
  write_text(outside / "secret.txt", "s");
  write_text(outside / "manifest.toml", kManifest100);
  // The link's name inside the package, where it leads, and whether it leads to a folder. The
  // target "../manifest.toml" is resolved from the link's own folder sub, so that link stays
  // inside the package and is refused all the same.
  struct Case {
    const char* name;
    fs::path target;
    bool folder;
  } cases[] = {
      {"secret.txt", outside / "secret.txt", false},
      {"sub/inner.txt", "../manifest.toml", false},
      {"dir", outside, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path linked = scratch_dir("linked");
    write_text(linked / "manifest.toml", kManifest100);
    fs::create_directories((linked / c.name).parent_path());
    // Some platforms, Windows among them, have separate kinds of link for files and folders, so
    // the matching call is used.
    if (c.folder) fs::create_directory_symlink(c.target, linked / c.name);
    else fs::create_symlink(c.target, linked / c.name);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(Velkor::zip_store_tree(linked, out, &error));
    // A link inside the package is named by its path relative to the package.
    EXPECT_EQ(error, std::string("package holds a symbolic link: ") + c.name);
  }
  const fs::path holder = scratch_dir("holder");
  // Here the package folder itself is the link, and what it leads to would pack without trouble.
  // This message gives the full path, since there is no package path to be relative to.
  fs::create_directory_symlink(outside, holder / "1.0.0");
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_FALSE(Velkor::zip_store_tree(holder / "1.0.0", out, &error));
  EXPECT_EQ(error, "package folder is a symbolic link: " + (holder / "1.0.0").string());
}

}  // namespace
