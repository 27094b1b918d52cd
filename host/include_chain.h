// The files an include chain has open while one top file is read (config.ini
// "!include" lines, shader "#include" lines). A file that is still open on
// the chain would be read inside itself, forever or, capped by depth,
// exponentially often: `Check` says so once per file and the include is
// skipped. A file named side by side twice is read twice, as written. The
// number of files read per top file is bounded.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

class IncludeChain {
 public:
  enum class Verdict { kRead, kLoop, kLoopSaidBefore, kTooMany };

  explicit IncludeChain(int max_files) : max_files_(max_files) {}
  // Forgets everything (a new top file).
  void Reset() {
    open_.clear();
    reported_.clear();
    files_ = 0;
  }
  // Whether the file `id` may be read now.
  Verdict Check(const std::string& id) {
    if (std::find(open_.begin(), open_.end(), id) != open_.end()) {
      if (std::find(reported_.begin(), reported_.end(), id) != reported_.end()) return Verdict::kLoopSaidBefore;
      reported_.push_back(id);
      return Verdict::kLoop;
    }
    return files_ >= max_files_ ? Verdict::kTooMany : Verdict::kRead;
  }
  // Around the reading of one file.
  void Enter(const std::string& id) {
    open_.push_back(id);
    files_++;
  }
  void Leave() { open_.pop_back(); }
  int max_files() const { return max_files_; }

 private:
  std::vector<std::string> open_;
  std::vector<std::string> reported_;
  int files_ = 0;
  int max_files_;
};
