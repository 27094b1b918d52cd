// WriteFileAtomically: a replaced file is the old one or the new one whole,
// also when the disk fills up in the middle (a file-size limit in a child
// stands in for a full disk) or the temporary name is taken. And
// OpenFileForWriting, the opener of files written as streams: it never
// follows a link, never writes a second name's file and never waits on a
// FIFO.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>

#include "base/util.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/full_disk.h"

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
  EXPECT_EQ(RunOnAFullDisk(4096,
                           [&] {
                             const bool wrote = WriteFileAtomically(path.c_str(), big.data(), big.size());
                             const int err = errno;
                             const bool fresh =
                                 WriteFileAtomically((dir_ / "fresh.txt").c_str(), big.data(), big.size());
                             return wrote || fresh ? 1 : err == EFBIG ? 0 : 2;
                           }),
            0)
      << "both writes fail with EFBIG";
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

// Each mode on a regular file, and each kind of name it refuses: the
// refusal leaves what is there (and what a link leads to) as it was, says
// why on stderr and in errno, and comes at once.
TEST_F(AtomicFile, StreamsAreOpenedWithoutFollowingOrWaiting) {
  const std::string path = (dir_ / "log.txt").string();
  auto put = [&](const char* mode, const char* text) {
    FILE* f = OpenFileForWriting(path.c_str(), mode);
    if (!f) return false;
    fputs(text, f);
    return fclose(f) == 0;
  };
  ASSERT_TRUE(put("w", "one\n"));
  ASSERT_TRUE(put("a", "two\n"));
  EXPECT_EQ(Read(path), "one\ntwo\n");
  ASSERT_TRUE(put("r+b", "ONE"));
  EXPECT_EQ(Read(path), "ONE\ntwo\n") << "r+ updates in place";
  ASSERT_TRUE(put("wb", "three\n"));
  EXPECT_EQ(Read(path), "three\n") << "w empties the file first";
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::owner_write);
  EXPECT_EQ(OpenFileForWriting((dir_ / "absent.txt").c_str(), "r+b"), nullptr);
  EXPECT_EQ(errno, ENOENT);

  const std::string target = Write("target.txt", "precious");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
    int error;
    const char* message;
  } cases[] = {
      {"symlink", [&](const std::string& at) { fs::create_symlink(target, at); }, ELOOP,
       " is a symbolic link: not written through\n"},
      {"symlink to nowhere", [&](const std::string& at) { fs::create_symlink(dir_ / "nowhere", at); }, ELOOP,
       " is a symbolic link: not written through\n"},
      {"hard link", [&](const std::string& at) { fs::create_hard_link(target, at); }, EMLINK,
       " has other names: not written through\n"},
      {"FIFO", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, EINVAL,
       " is not a regular file\n"},
      {"folder", [](const std::string& at) { fs::create_directory(at); }, EISDIR, nullptr},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"w", "a", "r+b", "w+b"}) {
      SCOPED_TRACE(std::string(c.what) + ", mode " + mode);
      const std::string at = (dir_ / "planted").string();
      fs::remove_all(at);
      c.plant(at);
      testing::internal::CaptureStderr();
      FILE* f = nullptr;
      int error = 0;
      ASSERT_TRUE(FinishesWithoutAWriter({at}, [&] {
        f = OpenFileForWriting(at.c_str(), mode);
        error = errno;
      }));
      EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message ? "[file] " + at + c.message : "");
      EXPECT_EQ(f, nullptr);
      if (f) fclose(f);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(Read(target), "precious");
      EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    }
  }
}

}  // namespace
