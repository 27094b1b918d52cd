// The launcher's one-key INI writer: golden before/after files, the refusal
// of line breaks, failures reported on one line, and a writer killed in the
// middle of a rewrite loop never leaving a partial file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "launcher/binds/stores.h"
#include "launcher/config/ini.h"
#include "tests/launcher/test_files.h"
#include "tests/support/kill_drill.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own scratch folder and a config path in it. No file exists at that path
// until the test or the writer makes one.
class IniFiles : public testing::Test {
 protected:
  // Has to stay the first member: members are initialized in the order they are declared, and the
  // two strings below are built from it.
  TempDir temp_;
  std::string dir_ = temp_.path();
  std::string path_ = temp_ / "config.ini";
};

TEST_F(IniFiles, GoldenBeforeAndAfter) {
  const fs::path golden = fs::path(CYCLOVANE_SOURCE_DIR) / "tests/launcher/golden/ini_kv";
  // Every case gets the same edit, so what varies is the starting file. A new case needs only a
  // pair of files, such as x.before and x.after.
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(golden)) {
    if (entry.path().extension() != ".before") continue;
    ++cases;
    fs::path after = entry.path();
    after.replace_extension(".after");
    SCOPED_TRACE(entry.path().filename().string());
    WriteFileText(path_, ReadFileText(entry.path().string()));
    launcher_ini_kv_write(path_.c_str(), "GamepadMap", "Controls", "Up, Down");
    EXPECT_EQ(ReadFileText(path_), ReadFileText(after.string()));
  }
  // Without a lower limit, a folder with no .before files would let the test pass without checking
  // anything.
  EXPECT_GE(cases, 10);
}

TEST_F(IniFiles, MissingFileGetsTwoLines) {
  launcher_ini_kv_write(path_.c_str(), "GamepadMap", "Controls", "Up, Down");
  EXPECT_EQ(ReadFileText(path_), "[GamepadMap]\nControls = Up, Down\n");
  const std::string empty = dir_ + "/empty.ini";
  WriteFileText(empty, "");
  // A null value is written as an empty one: the key and the equals sign still go in.
  launcher_ini_kv_write(empty.c_str(), "Sound", "Volume", nullptr);
  EXPECT_EQ(ReadFileText(empty), "[Sound]\nVolume = \n");
}

TEST_F(IniFiles, LongValuesAndSectionNamesAreCut) {
  const std::string value(2000, 'v');
  const std::string section(200, 's');
  // Null text of length 0 stands for a file with nothing in it, so the result is just a section
  // line and a key line.
  const std::string out = launcher_ini_kv_rewrite(nullptr, 0, section.c_str(), "Key", value.c_str());
  const size_t nl = out.find('\n');
  EXPECT_EQ(nl, 95u);
  // Takes off the first line, its line break and the last one, which leaves the length of the key
  // line. With "Key = " counted in the 767, 761 of the 2000 characters of the value remain.
  EXPECT_EQ(out.size() - nl - 2, 767u);
}

TEST_F(IniFiles, LineBreaksAreRefused) {
  const std::string before = "[GamepadMap]\nDeadzone = 3\n";
  WriteFileText(path_, before);
  // Puts a line break into the value, the section and the key in turn. Written as it stands, the
  // first would add a [KeyMap] section with a Pause key.
  const char* inputs[][3] = {{"GamepadMap", "Name", "Pad\n[KeyMap]\nPause = X"},
                             {"GamepadMap\r\n[Evil]", "Name", "Pad"},
                             {"GamepadMap", "Na\nme", "Pad"}};
  for (auto& in : inputs) {
    testing::internal::CaptureStderr();
    launcher_ini_kv_write(path_.c_str(), in[0], in[1], in[2]);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFileText(path_), before);
    EXPECT_EQ(err.rfind("[launcher] ", 0), 0u) << err;
    // A single line break also means that the message doesn't repeat the refused text with its own
    // breaks.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // A lone carriage return counts as a line break too.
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
  // Keeps the folder from being empty, so that it couldn't simply be removed to make room for a
  // file.
  WriteFileText(folder + "/inside", "x");
  testing::internal::CaptureStderr();
  launcher_ini_kv_write(folder.c_str(), "Sound", "Volume", "5");
  err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_NE(err.find("[launcher] "), std::string::npos) << err;
  // The failed write must not leave its temporary file beside the folder.
  EXPECT_FALSE(fs::exists(folder + ".tmp"));
}

// Several keys go in with one replacement of the file; a set holding a line
// break writes none of them; a set the file already holds leaves it alone.
TEST_F(IniFiles, SeveralEditsInOneRewrite) {
  // The inode number shows whether the file was replaced, which its text cannot: a new file
  // renamed into place has another number, even with equal content. It gives 0 if the file cannot
  // be examined.
  auto inode = [&] {
    struct stat st {};
    return stat(path_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const std::string before = "# mine\n[Sound]\nVolume = 5\n[Graphics]\nVSync = 1\n";
  WriteFileText(path_, before);
  // Two edits change keys in sections that exist. The third names a new section, which is added at
  // the end after a blank line.
  const LauncherIniEdit edits[] = {
      {"Sound", "Volume", "80"}, {"Graphics", "VSync", "adaptive"}, {"Controller", "SourceP1", "2"}};
  EXPECT_TRUE(launcher_ini_kv_write_all(path_.c_str(), edits, 3));
  const std::string after =
      "# mine\n[Sound]\nVolume = 80\n[Graphics]\nVSync = adaptive\n\n[Controller]\nSourceP1 = 2\n";
  EXPECT_EQ(ReadFileText(path_), after);

  const ino_t written = inode();
  EXPECT_TRUE(launcher_ini_kv_write_all(path_.c_str(), edits, 3));
  EXPECT_EQ(inode(), written) << "nothing changed: the file is not replaced";

  // The valid edit comes first, so a writer that checked each edit just before applying it would
  // already have changed Volume.
  const LauncherIniEdit broken[] = {{"Sound", "Volume", "1"}, {"Sound", "Name", "a\nb"}};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(launcher_ini_kv_write_all(path_.c_str(), broken, 2));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFileText(path_), after) << "not even the first edit";
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// A child rewrites the file without end, alternating two values, and is
// killed at a random moment: the file is always one whole version.
TEST_F(IniFiles, KilledWriterLeavesAWholeFile) {
  // The long line makes every rewrite take longer, which gives the kill more chance to land in the
  // middle of one.
  const std::string head = "[Graphics]\nWindowScale = 2\n" + std::string(40000, '#') + "\n[Sound]\n";
  // Both values have the same length, so any other size in the failure message points to a partial
  // file.
  const std::string value_a(500, 'a'), value_b(500, 'b');
  const std::string a = head + "Volume = " + value_a + "\n";
  const std::string b = head + "Volume = " + value_b + "\n";
  WriteFileText(path_, a);
  std::mt19937 random(7);
  for (int round = 0; round < 8; ++round) {
    ASSERT_TRUE(KillWhileWriting(
        [&](unsigned n) {
          // Alternating the values makes each call a real rewrite, because a file that already
          // holds the value is left alone.
          launcher_ini_kv_write(path_.c_str(), "Sound", "Volume", (n % 2 ? value_a : value_b).c_str());
        },
        random, 20000));
    // Each round goes on from whatever the last kill left, so either version may be found, but
    // never a mix or a part.
    const std::string now = ReadFileText(path_);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
