// Scratch files for the launcher's tests: a temporary folder removed with
// its contents, and whole-file reads and writes.
#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
 public:
  // Without a folder of its own (a full disk) the test cannot go on: it
  // stops with the reason rather than work in, and then remove, a folder
  // that is not its own.
  TempDir() {
    char pattern[] = "/tmp/launcher_test_XXXXXX";
    if (!mkdtemp(pattern)) {
      std::perror("launcher tests: no scratch folder under /tmp");
      std::abort();
    }
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void WriteFileText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A whole-file writer that always fails as a full disk would (the stores'
// writer seam, bind_files_set_writer).
inline bool FailingFileWriter(const char*, const void*, size_t) {
  errno = EIO;
  return false;
}
