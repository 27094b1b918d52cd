/*
 * Gives the archive tests their files on disk, all below one temporary folder made on first use.
 * Asking for a fixture creates that folder, runs the Python script once to fill a subfolder, and
 * then reads the named file from it. Scratch folders are siblings of the fixtures, so tests that
 * write there leave the fixtures alone.
 */
#include "tests/mods/archive_fixture.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace archive_test {

namespace fs = std::filesystem;

namespace {

struct TempRoot {
  fs::path path;
  TempRoot() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
    // and it holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "cyc-archive-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~TempRoot() {
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TempRoot& temp_root() {
  static TempRoot root;
  return root;
}

// Runs the fixture script and waits for it to end; true when it exited 0.
bool run_script(const fs::path& out) {
  std::string python = CYCLOVANE_PYTHON;
  std::string script = CYCLOVANE_SOURCE_DIR "/tests/mods/archive_fixtures.py";
  std::string dir = out.string();
  char* argv[] = {python.data(), script.data(), dir.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // A signal can interrupt the wait before the script ends, so EINTR means wait again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

const fs::path& fixture_dir() {
  // The static initializer runs the script once; a failed run is not repeated by later calls.
  static const fs::path dir = [] {
    fs::path d = temp_root().path / "fixtures";
    fs::create_directories(d);
    if (!run_script(d)) ADD_FAILURE() << "the fixture script failed";
    return d;
  }();
  return dir;
}

std::vector<uint8_t> fixture_bytes(const std::string& name) { return read_bytes(fixture_dir() / name); }

fs::path scratch_dir(const std::string& tag) {
  // The counter keeps two folders with the same tag apart, as in "export-1" and "export-2".
  static int counter = 0;
  fs::path d = temp_root().path / (tag + "-" + std::to_string(++counter));
  fs::create_directories(d);
  return d;
}

std::vector<uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  EXPECT_TRUE(out.good()) << path;
}

void write_text(const fs::path& path, const std::string& text) {
  write_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace archive_test
