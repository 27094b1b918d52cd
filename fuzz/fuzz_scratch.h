// The working folder of a fuzz harness that reads or writes files: a fresh
// folder in memory (/dev/shm, else /tmp) made current at start-up and
// removed at exit. Files written there are synced like any other, which
// costs nothing in memory.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class FuzzScratchDir {
 public:
  explicit FuzzScratchDir(const char* name) {
    for (const char* root : {"/dev/shm", "/tmp"}) {
      std::string tmpl = std::string(root) + "/cyc_fuzz_" + name + "_XXXXXX";
      if (mkdtemp(tmpl.data()) && chdir(tmpl.c_str()) == 0) {
        path_ = tmpl;
        return;
      }
    }
    abort();
  }
  ~FuzzScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
