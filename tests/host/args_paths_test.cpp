// Command line (options, usage text, exit statuses) and executable paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/host_args.h"
#include "host/host_paths.h"
#include "host/keybinds.h"
#include "host/rom_resolve.h"
#include "tests/host/host_test_util.h"
#include "tests/host/settings_doubles.h"

namespace {

using namespace hosttest;

// Checks the command-line parser with its usage text, and how the host finds its executable and
// the files kept beside it. Process runs the parser on a copy of the given words with stderr
// captured, and returns the status, the message, the filled record and the words left in argv.
// Usage captures the text from which the expected error messages are built. The path tests choose
// the executable's location through APPIMAGE, and those that change or write to folders work in a
// scratch directory. Stderr captures must not overlap, so each is read out before the next begins.
struct ArgsRun {
  int status;
  std::string err;
  HostArgs args;
  std::vector<std::string> leftover;  // argv[1..argc-1] after the parse
};

// The record points into argv and into its own buffers: the words outlive
// each call and the record is never copied.
std::unique_ptr<ArgsRun> Process(const std::vector<std::string>& given) {
  // Short words can be stored inside the string objects themselves, so a pointer from data() holds
  // only while its string stays put. Adding to the end of a deque moves no earlier entry, and
  // being static it keeps the words after the return.
  static std::deque<std::vector<std::string>> kept;
  std::vector<std::string>& words = kept.emplace_back(given);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  // Ends the array with a null as main's argv does; argc does not count it.
  argv.push_back(nullptr);
  int argc = int(words.size());
  auto r = std::make_unique<ArgsRun>();
  testing::internal::CaptureStderr();
  r->status = velkor_host_args_process(&argc, argv.data(), &r->args, "");
  r->err = testing::internal::GetCapturedStderr();
  // The parser takes the words it uses out of argv and lowers argc, so this loop sees just the
  // remainder. They are copied because the argv array ends with this call.
  for (int i = 1; i < argc; i++) r->leftover.push_back(argv[i]);
  return r;
}

std::string Usage(const std::string& program) {
  testing::internal::CaptureStderr();
  velkor_host_args_usage(program.c_str(), nullptr);
  return testing::internal::GetCapturedStderr();
}

// Has no trailing slash, so callers add "/" before a name. It is read at each call because
// anchoring can change the directory.
std::string Cwd() { return fs::current_path().string(); }

TEST(HostArgs, UsageText) {
  std::string u = Usage("cyclovane");
  std::string first = "usage: cyclovane [options] [<rom>]\n\n";
  ASSERT_EQ(u.rfind(first, 0), 0u);
  // Pins the length after the first line, so the count does not depend on the program's name. Any
  // change to an option's text must update this number and the line count below, which includes
  // the two newlines of the first line.
  EXPECT_EQ(u.size() - first.size(), 941u);
  EXPECT_EQ(CountOf(u, "\n"), 18);
  // An empty program name is shown as <game>.
  EXPECT_EQ(Usage("").rfind("usage: <game> [options] [<rom>]\n\n", 0), 0u);
  testing::internal::CaptureStderr();
  velkor_host_args_usage(nullptr, "see the manual\n");
  std::string with_extra = testing::internal::GetCapturedStderr();
  // The extra text is 15 characters with its newline, and it must come last and unchanged.
  EXPECT_EQ(with_extra.substr(with_extra.size() - 15), "see the manual\n");
}

TEST(HostArgs, CommandLinesAndTheirExitStatus) {
  const std::string usage = Usage("prog");
  // Status 0 is help, which wins over a bad word after it, and 2 is a refused command line. The
  // message is compared whole, so an empty one demands silence: naming the same ROM twice says
  // nothing, while two different ones give a note.
  struct Case {
    std::vector<std::string> argv;
    int status;  // -1 = start-up goes on
    std::string err;
  } cases[] = {
      {{"prog"}, -1, ""},
      {{"prog", "--help", "--bogus"}, 0, usage},
      {{"prog", "-h"}, 0, usage},
      {{"prog", "--bogus"}, 2, "unknown option: --bogus\n\n" + usage},
      {{"prog", "game.sfc", "-x"}, 2, "unknown option: -x\n\n" + usage},
      {{"prog", "--rom"}, 2, "--rom requires a path\n\n" + usage},
      {{"prog", "--script"}, 2, "--script requires a path\n\n" + usage},
      {{"prog", "--coverage-capture=ON"}, 2, "--coverage-capture requires on or off\n"},
      {{"prog", "--coverage-capture="}, 2, "--coverage-capture requires on or off\n"},
      {{"prog", "--launcher", "--no-launcher"}, 2,
       "--launcher and --no-launcher are mutually exclusive\n\n" + usage},
      {{"prog", "game.sfc", "--rom", "other.sfc"}, -1,
       "note: --rom other.sfc overrides the positional ROM game.sfc\n"},
      {{"prog", "--rom", "game.sfc", "game.sfc"}, -1, ""},
      {{"prog", "a.sfc", "b.sfc"}, -1, ""},
      {{"prog", "-"}, -1, ""},
      {{"prog", "--paused", "--no-launcher", "--coverage-capture=off"}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "(none)");
    auto r = Process(c.argv);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->err, c.err);
  }
}

TEST(HostArgs, RecordPathsAndLeftovers) {
  // The --rom path wins over the positional one, and a relative path is resolved against the
  // working directory.
  auto r = Process({"prog", "game.sfc", "--rom", "other.sfc"});
  EXPECT_STREQ(r->args.rom_path, (Cwd() + "/other.sfc").c_str());

  // Just the first bare word becomes the ROM and leaves argv; "-" and an empty word are not taken
  // for options and stay, in order.
  r = Process({"prog", "a.sfc", "b.sfc", "-", ""});
  EXPECT_STREQ(r->args.rom_path, (Cwd() + "/a.sfc").c_str());
  EXPECT_EQ(r->leftover, (std::vector<std::string>{"b.sfc", "-", ""}));

  r = Process({"prog", "--config", "cfg.ini", "--script", "/abs/s.txt", "--framedump", "dump", "--resume-state",
               "r.sav", "--rom", "x.sfc", "--rom", "y.sfc", "--launcher", "--paused", "--expose-coverage-mod"});
  EXPECT_EQ(r->status, -1);
  EXPECT_STREQ(r->args.config_path, (Cwd() + "/cfg.ini").c_str());
  EXPECT_STREQ(r->args.script_path, "/abs/s.txt");
  EXPECT_STREQ(r->args.framedump_dir, (Cwd() + "/dump").c_str());
  EXPECT_STREQ(r->args.resume_state_path, (Cwd() + "/r.sav").c_str());
  EXPECT_STREQ(r->args.rom_path, (Cwd() + "/y.sfc").c_str());  // a repeated option keeps the last
  EXPECT_TRUE(r->args.launcher && r->args.paused && r->args.expose_coverage_mod);
  EXPECT_FALSE(r->args.no_launcher);
  EXPECT_TRUE(r->leftover.empty());
  // Without --coverage-capture the launch value is -1; the run below with "=on" makes it 1.
  EXPECT_EQ(g_tier2_last_call.expose, 1);
  EXPECT_EQ(g_tier2_last_call.config, -1);
  EXPECT_EQ(g_tier2_last_call.launch, -1);

  Process({"prog", "--coverage-capture=on"});
  EXPECT_EQ(g_tier2_last_call.expose, 0);
  EXPECT_EQ(g_tier2_last_call.launch, 1);
  int calls = g_tier2_calls;
  Process({"prog", "--help"});  // help succeeds at once
  EXPECT_EQ(g_tier2_calls, calls);

  r = Process({"prog", "--rom", std::string(1100, 'r')});
  EXPECT_EQ(std::string(r->args.rom_path), std::string(1100, 'r'));  // too long to make absolute: kept
}

TEST(HostPaths, AbsolutePaths) {
  char out[64];
  // The ".." stays as written: an absolute path is copied, not normalized.
  EXPECT_TRUE(velkor_abspath("/a/../b", out, sizeof(out)));
  EXPECT_STREQ(out, "/a/../b");
  EXPECT_FALSE(velkor_abspath("", out, sizeof(out)));
  EXPECT_FALSE(velkor_abspath(nullptr, out, sizeof(out)));
  EXPECT_FALSE(velkor_abspath("x", nullptr, 10));
  // A result too long for the 64 bytes fails instead of being cut short.
  EXPECT_FALSE(velkor_abspath(std::string(80, 'x').c_str(), out, sizeof(out)));
  // The working directory's own length is unknown, so this success case needs far more room than
  // out has.
  char big[4096];
  EXPECT_TRUE(velkor_abspath("rel/x", big, sizeof(big)));
  EXPECT_EQ(std::string(big), Cwd() + "/rel/x");
}

TEST(HostPaths, ExecutablePathsFollowAppImage) {
  char out[1024];
  {
    ScopedEnv env("APPIMAGE", "/opt/app/Game.AppImage");
    EXPECT_TRUE(velkor_exe_path(out, sizeof(out)));
    EXPECT_STREQ(out, "/opt/app/Game.AppImage");
    EXPECT_TRUE(velkor_exe_dir_path("rom.cfg", out, sizeof(out)));
    EXPECT_STREQ(out, "/opt/app/rom.cfg");
    // The result has 16 characters plus its terminator, so 10 bytes must fail.
    EXPECT_FALSE(velkor_exe_dir_path("rom.cfg", out, 10));
    EXPECT_TRUE(velkor_exe_basename(out, sizeof(out)));
    EXPECT_STREQ(out, "Game.AppImage");
  }
  {
    ScopedEnv env("APPIMAGE", "C:\\Games\\Cyclovane.EXE");
    // A backslash separates folders here too, and .EXE is dropped in capitals, whereas .AppImage
    // above is kept.
    EXPECT_TRUE(velkor_exe_basename(out, sizeof(out)));
    EXPECT_STREQ(out, "Cyclovane");
    EXPECT_TRUE(velkor_exe_dir_path("x", out, sizeof(out)));
    EXPECT_STREQ(out, "C:\\Games\\x");
  }
  // A relative APPIMAGE gives no usable folder, with or without a slash in it.
  for (const char* relative : {"Game.AppImage", "./Game.AppImage"}) {
    ScopedEnv env("APPIMAGE", relative);
    EXPECT_FALSE(velkor_exe_dir_path("rom.cfg", out, sizeof(out))) << relative;
    EXPECT_FALSE(velkor_anchor_to_exe_dir()) << relative;
  }
  {
    ScopedEnv env("APPIMAGE", "/" + std::string(1100, 'a'));
    EXPECT_FALSE(velkor_exe_path(out, sizeof(out)));
    EXPECT_FALSE(velkor_exe_dir_path("rom.cfg", out, sizeof(out)));
  }
  {
    ScopedEnv env("APPIMAGE", std::nullopt);
    char self[1024];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    // readlink writes no terminator, hence the byte held back in the size passed above.
    self[n] = 0;
    EXPECT_TRUE(velkor_exe_path(out, sizeof(out)));
    EXPECT_STREQ(out, self);
  }
}

class AnchorTest : public ScratchDirTest {};

TEST_F(AnchorTest, AnchorsToAWritableExecutableDirectory) {
  fs::create_directory("bin");
  std::string bin = (dir_ / "bin/").string();
  {
    ScopedEnv env("APPIMAGE", bin + "prog");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(velkor_anchor_to_exe_dir());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Launcher] Config/saves anchored to '" + bin + "'.\n");
    // Anchoring moves the whole process into bin, and the next block starts from there.
    EXPECT_EQ(fs::current_path(), fs::path(dir_ / "bin"));
    EXPECT_FALSE(fs::exists(dir_ / "bin/.velkor_write_probe"));
  }
  {
    std::string missing = (dir_ / "missing/").string();
    ScopedEnv env("APPIMAGE", missing + "prog");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(velkor_anchor_to_exe_dir());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Launcher] Executable directory '" + missing +
                  "' is not writable; config and saves stay in the current directory.\n");
    // Still bin from the first block: a failed anchoring leaves the working directory alone.
    EXPECT_EQ(fs::current_path(), fs::path(dir_ / "bin"));
  }
}

}  // namespace

namespace {

// A program folder that takes no writes (here: one that does not exist, the
// same answer for root): rom.cfg and keybinds.ini are kept in the working
// directory, and each move is said once.
TEST_F(AnchorTest, FilesKeptBesideAReadOnlyProgramGoToTheWorkingDirectory) {
  const std::string readonly = (dir_ / "readonly/").string();
  ScopedEnv env("APPIMAGE", readonly + "prog");
  const std::string here = fs::current_path().string() + "/";
  char out[1024];

  testing::internal::CaptureStderr();
  ASSERT_TRUE(velkor_kept_file_path("rom.cfg", out, sizeof(out)));
  EXPECT_EQ(std::string(out), here + "rom.cfg");
  // Asked a second time so that the search below can show the move is not announced again.
  ASSERT_TRUE(velkor_kept_file_path("rom.cfg", out, sizeof(out)));
  ASSERT_TRUE(keybinds_default_path(out, sizeof(out)));
  EXPECT_EQ(std::string(out), here + "keybinds.ini");
  const std::string said = testing::internal::GetCapturedStderr();
  for (const char* name : {"rom.cfg", "keybinds.ini"}) {
    const std::string line = std::string("[Launcher] ") + name + " cannot be written in '" + readonly +
                             "'; using '" + here + name + "' instead.\n";
    const size_t at = said.find(line);
    EXPECT_NE(at, std::string::npos) << said;
    // Searching from one past the first match finds a repeat. If there was no match, npos + 1
    // wraps to 0 and the search again finds nothing, so just the check above fails.
    EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "said twice: " << said;
  }

  // The remembered ROM goes there and is found there.
  testing::internal::CaptureStderr();
  // Writing and reading the remembered ROM must both follow the redirected path, or the saved
  // choice would be lost.
  ASSERT_TRUE(velkor_rom_cache_write("/games/c.sfc"));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::exists(here + "rom.cfg"));
  ASSERT_TRUE(velkor_rom_cache_read(out, sizeof(out)));
  EXPECT_STREQ(out, "/games/c.sfc");
}

TEST_F(AnchorTest, FilesKeptBesideAWritableProgramStayThere) {
  fs::create_directory("bin");
  const std::string bin = (dir_ / "bin/").string();
  ScopedEnv env("APPIMAGE", bin + "prog");
  char out[1024];
  testing::internal::CaptureStderr();
  ASSERT_TRUE(velkor_kept_file_path("keybinds.ini", out, sizeof(out)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(std::string(out), bin + "keybinds.ini");
  // The test for write access must leave no probe file behind.
  EXPECT_FALSE(fs::exists(dir_ / "bin/.velkor_write_probe"));
}

}  // namespace
