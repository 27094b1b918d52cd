// Replays a fuzz harness over its corpus as an ordinary test: every file of
// every folder (or every file) named on the command line goes through
// LLVMFuzzerTestOneInput once. A harness signals a broken property by
// aborting, so reaching the end means every input passed.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as with libFuzzer: run once before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

static bool run_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", p.c_str());
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A fresh copy of exactly the input's size, so reads past the end are
  // caught by the sanitizer build.
  std::vector<uint8_t> exact(bytes);
  LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
  return true;
}

int main(int argc, char** argv) {
  // Harnesses may silence stdout and stderr; the verdict goes to the
  // original standard output.
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const int verdict = dup(1);
  int passed = 0, failed = 0, skipped = 0;
  for (int i = 1; i < argc; ++i) {
    fs::path root(argv[i]);
    std::error_code ec;
    if (fs::is_regular_file(root, ec)) {
      (run_file(root) ? passed : failed)++;
      continue;
    }
    if (!fs::is_directory(root, ec)) {
      std::printf("skipping %s: not present\n", root.c_str());
      ++skipped;
      continue;
    }
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(root, ec))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) (run_file(f) ? passed : failed)++;
  }
  dprintf(verdict >= 0 ? verdict : 1, "%d passed, %d failed, %d skipped\n", passed, failed, skipped);
  return failed ? 1 : 0;
}
