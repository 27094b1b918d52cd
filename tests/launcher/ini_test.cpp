// The launcher's one-key INI writer: golden before/after files, the refusal
// of line breaks, failures reported on one line, and a writer killed in the
// middle of a rewrite loop never leaving a partial file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "launcher/bind_stores.h"
#include "launcher/launcher_ini.h"

namespace {

namespace fs = std::filesystem;

// Compares whole files byte for byte after the INI writer has run on them, with both helpers in
// binary mode so that line endings stay as they are. The fixture gives each test a fresh folder,
// where config.ini does not exist until something writes it. A file that cannot be opened reads as
// an empty string, so a missing file and an empty one look alike here. The last test forks a
// writer and uses a pipe to learn how far it has got before killing it.
std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call opens it.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class IniFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/launcher_ini_XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/config.ini";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    fs::remove_all(dir_, ec);
  }
  std::string dir_, path_;
};

TEST_F(IniFiles, GoldenBeforeAndAfter) {
  const fs::path golden = fs::path(CYCLOVANE_SOURCE_DIR) / "tests/launcher/golden/ini_kv";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(golden)) {
    if (entry.path().extension() != ".before") continue;
    ++cases;
    fs::path after = entry.path();
    after.replace_extension(".after");
    SCOPED_TRACE(entry.path().filename().string());
    // Working on a copy leaves the golden inputs untouched.
    Write(path_, Read(entry.path().string()));
    launcher_ini_kv_write(path_.c_str(), "GamepadMap", "Controls", "Up, Down");
    EXPECT_EQ(Read(path_), Read(after.string()));
  }
  // Without a minimum, an empty folder would pass with nothing compared.
  EXPECT_GE(cases, 10);
}

TEST_F(IniFiles, MissingFileGetsTwoLines) {
  launcher_ini_kv_write(path_.c_str(), "GamepadMap", "Controls", "Up, Down");
  EXPECT_EQ(Read(path_), "[GamepadMap]\nControls = Up, Down\n");
  const std::string empty = dir_ + "/empty.ini";
  Write(empty, "");
  // A null value is written as an empty one, with the space after the equals sign kept.
  launcher_ini_kv_write(empty.c_str(), "Sound", "Volume", nullptr);
  EXPECT_EQ(Read(empty), "[Sound]\nVolume = \n");
}

TEST_F(IniFiles, LongValuesAndSectionNamesAreCut) {
  const std::string value(2000, 'v');
  const std::string section(200, 's');
  const std::string out = launcher_ini_kv_rewrite(nullptr, 0, section.c_str(), "Key", value.c_str());
  const size_t nl = out.find('\n');
  EXPECT_EQ(nl, 95u);
  // Subtracting 2 removes both newlines, leaving the key's line. Of its 767 characters "Key = "
  // takes 6, so 761 of the 2000 value characters remain.
  EXPECT_EQ(out.size() - nl - 2, 767u);
}

TEST_F(IniFiles, LineBreaksAreRefused) {
  const std::string before = "[GamepadMap]\nDeadzone = 3\n";
  Write(path_, before);
  // The break sits in the value, the section and the key in turn. Written as it stands, the first
  // would add a whole KeyMap section.
  const char* inputs[][3] = {{"GamepadMap", "Name", "Pad\n[KeyMap]\nPause = X"},
                             {"GamepadMap\r\n[Evil]", "Name", "Pad"},
                             {"GamepadMap", "Na\nme", "Pad"}};
  for (auto& in : inputs) {
    testing::internal::CaptureStderr();
    launcher_ini_kv_write(path_.c_str(), in[0], in[1], in[2]);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read(path_), before);
    EXPECT_EQ(err.rfind("[launcher] ", 0), 0u) << err;
    // Exactly one newline also shows that the refused text's own break is not echoed into the
    // message.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_FALSE(launcher_ini_text_writable("a\rb"));
  EXPECT_TRUE(launcher_ini_text_writable(nullptr));
}

TEST_F(IniFiles, FailuresPrintOneLineAndLeaveTheFile) {
  const std::string nowhere = dir_ + "/missing/config.ini";
  testing::internal::CaptureStderr();
  launcher_ini_kv_write(nowhere.c_str(), "Sound", "Volume", "5");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("[launcher] ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

  // A path that exists but cannot be read is not replaced by two lines.
  const std::string folder = dir_ + "/folder.ini";
  fs::create_directory(folder);
  // A file inside keeps the folder from being removed as an empty one.
  Write(folder + "/inside", "x");
  testing::internal::CaptureStderr();
  launcher_ini_kv_write(folder.c_str(), "Sound", "Volume", "5");
  err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_NE(err.find("[launcher] "), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(folder + ".tmp"));
}

// A child rewrites the file in a loop, alternating two values, and is killed
// at some point of its loop: the file is always one whole version.
TEST_F(IniFiles, KilledWriterLeavesAWholeFile) {
  // The filler brings either version to 40546 bytes. Both have the same length, so the final check
  // has to compare contents, not sizes.
  const std::string head = "[Graphics]\nWindowScale = 2\n" + std::string(40000, '#') + "\n[Sound]\n";
  const std::string a = head + "Volume = " + std::string(500, 'a') + "\n";
  const std::string b = head + "Volume = " + std::string(500, 'b') + "\n";
  const std::string value_a(500, 'a'), value_b(500, 'b');
  Write(path_, a);
  for (int round = 0; round < 5; ++round) {
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      for (int i = 0;; ++i) {
        launcher_ini_kv_write(path_.c_str(), "Sound", "Volume", (i % 2 ? value_a : value_b).c_str());
        const char tick = 1;
        // _exit skips the exit handlers and stream flushing that the child inherited from the test
        // process.
        if (write(progress[1], &tick, 1) != 1) _exit(0);
      }
    }
    // With the parent's copy of the write end closed, a child that dies early makes read return 0
    // and fails the test instead of blocking it.
    close(progress[1]);
    // Wait for some completed rewrites, then kill at once (mid-write, most
    // of the time).
    char ticks[64];
    size_t seen = 0;
    // The rounds wait for at least 3, 8, 13, 18 and 23 rewrites. One read may collect several
    // ticks, so bytes are added up rather than reads.
    while (seen < size_t(3 + round * 5)) {
      const ssize_t n = read(progress[0], ticks, sizeof ticks);
      ASSERT_GT(n, 0);
      seen += size_t(n);
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure it has ended before the file is read.
    waitpid(child, &status, 0);
    close(progress[0]);
    const std::string now = Read(path_);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
