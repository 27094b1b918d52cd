// WriteFileAtomically: a replaced file is the old one or the new one whole,
// also when the disk fills up in the middle (a file-size limit in a child
// stands in for a full disk) or the temporary name is taken.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/util.h"

namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cyc_atomic_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
  }
  static std::string Read(const std::string& path) {
    size_t n = 0;
    uint8_t* d = ReadWholeFile(path.c_str(), &n);
    if (!d) return "<unreadable>";
    std::string text(reinterpret_cast<char*>(d), n);
    free(d);
    return text;
  }
  fs::path dir_;
};

TEST_F(AtomicFile, AFullDiskLeavesTheOldFileAndNoPart) {
  const std::string path = Write("keep.txt", "old contents\n");
  const std::string big(64 * 1024, 'x');
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool wrote = WriteFileAtomically(path.c_str(), big.data(), big.size());
    const int err = errno;
    const bool fresh = WriteFileAtomically((dir_ / "fresh.txt").c_str(), big.data(), big.size());
    _exit(wrote || fresh ? 1 : err == EFBIG ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "both writes fail with EFBIG";
  EXPECT_EQ(Read(path), "old contents\n");
  EXPECT_FALSE(fs::exists(dir_ / "fresh.txt")) << "no empty file where there was none";
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "fresh.txt.tmp"));
}

TEST_F(AtomicFile, TemporaryNamesAreNeverWrittenThrough) {
  const std::string path = Write("keep.txt", "old");
  // A temporary name that cannot be replaced: the old file stays.
  fs::create_directory(path + ".tmp");
  EXPECT_FALSE(WriteFileAtomically(path.c_str(), "new", 3));
  EXPECT_EQ(Read(path), "old");
  fs::remove(path + ".tmp");

  // A stale temporary file that is a second name of another file is removed,
  // not written through.
  const std::string other = Write("other.txt", "precious");
  fs::create_hard_link(other, path + ".tmp");
  ASSERT_TRUE(WriteFileAtomically(path.c_str(), "new", 3));
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Read(other), "precious");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

}  // namespace
