// The runtime record and its two file routines.
#include <gtest/gtest.h>

#include <unistd.h>

#include "mods/mod_runtime_model.h"
#include "tests/mods/mod_fixture.h"

using namespace Velkor;
namespace fs = std::filesystem;

// Checks that the shared runtime record starts out blank and that the file reader and the ROM
// digest handle unusual sizes. Each file is made in a temporary folder, and digests are compared
// with one computed separately over the expected bytes.
TEST(ModRuntimeModel, StateStartsEmpty) {
  Runtime& rt = state();
  EXPECT_EQ(&rt, &state());
  EXPECT_FALSE(rt.initialized);
  EXPECT_TRUE(rt.validation.ok && rt.committed.ok);
  EXPECT_TRUE(rt.packages.empty() && rt.selections.empty());
}

TEST(ModRuntimeModel, Sha256FileLeavesOutACopierHeader) {
  modtest::TempDir dir;
  // The digest skips the first 512 bytes when a file has 512 left over: 1048576 + 512 is hashed
  // from byte 512, and a 512-byte file hashes as empty input. With 511 left over nothing is
  // skipped.
  struct Case {
    size_t size;
    size_t hashed_from;
  } cases[] = {{1048576 + 512, 512}, {1048576, 0}, {512, 512}, {511, 0}, {32768 + 511, 0}, {0, 0}};
  for (const Case& c : cases) {
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 31 + 7);
    fs::path file = dir / ("rom" + std::to_string(c.size));
    modtest::write_text(file, bytes);
    std::string hex, error;
    ASSERT_TRUE(sha256_file(file, hex, &error)) << error;
    EXPECT_EQ(hex, modtest::sha256_hex(bytes.substr(c.hashed_from))) << c.size;
  }
}

TEST(ModRuntimeModel, ReadFileMessages) {
  modtest::TempDir dir;
  // Filled beforehand, so that reading an empty file has to clear the old bytes.
  std::vector<uint8_t> bytes{1, 2, 3};
  std::string error;
  modtest::write_text(dir / "empty", "");
  ASSERT_TRUE(read_file(dir / "empty", bytes, &error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(read_file(dir / "missing", bytes, &error));
  EXPECT_EQ(error, "cannot open " + (dir / "missing").string());
  EXPECT_FALSE(read_file(dir.path(), bytes, &error));
  EXPECT_EQ(error, "cannot open " + dir.path().string());
  // A sparse file one byte over the limit is refused before anything is read.
  fs::path big = dir / "big";
  modtest::write_text(big, "");
  ASSERT_EQ(truncate(big.c_str(), off_t(kMaxReadFileSize + 1)), 0);
  EXPECT_FALSE(read_file(big, bytes, &error));
  EXPECT_EQ(error, "archive is too large");
  std::string hex;
  EXPECT_FALSE(sha256_file(big, hex, &error));
  EXPECT_EQ(error, "archive is too large");
}
