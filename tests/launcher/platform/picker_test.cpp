// Desktop file pickers against fake zenity and kdialog scripts: which
// program runs, their exact command lines, the child's environment, how the
// answer and the exit status are read, the pattern check with its warning
// box, the PATH search and the self-test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/platform/launcher_files.h"
#include "launcher/platform/message_box.h"
#include "tests/launcher/fake_pickers.h"

namespace {

using Lines = std::vector<std::string>;

// The strings are copies, so a test can still compare them after the pick has returned.
struct BoxCall {
  std::string title, text, buttons, icon;
  int default_button;
};
// Global because the handler is a plain function with no context argument. SetUp empties it, and
// loops that count boxes per case empty it again.
std::vector<BoxCall> g_boxes;

// Answers at once, so a warning never waits for a user during a test.
int RecordBox(const char* title, const char* text, const char* buttons, const char* icon, int default_button) {
  g_boxes.push_back({title, text, buttons, icon, default_button});
  return 1;
}

// Sends message boxes to RecordBox for the length of one test and puts the earlier handler back
// afterwards. Tests whose cases need a clean start build a FakePickers of their own inside the
// loop; while it lives, the programs installed in fake_ are not found, as the "none" object in
// AnswerAndExitStatus relies on.
class Pickers : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    previous_ = launcher_message_box_set_handler(RecordBox);
  }
  void TearDown() override { launcher_message_box_set_handler(previous_); }

  // One open-file pick; returns the result, the path and what went to
  // standard error.
  int Open(const char* title, std::vector<const char*> patterns, const char* label, std::string* err = nullptr,
           int size = 512) {
    // The 'x' filling keeps a buffer that was never written from passing for an empty path. One
    // byte is allocated even for size 0, so data() has something to point at.
    std::vector<char> buffer(size_t(size > 0 ? size : 1), 'x');
    testing::internal::CaptureStderr();
    // An empty pattern list goes in as a null pointer with count 0, the form a caller without a
    // filter uses.
    const int r = launcher_try_pick_file(title, patterns.empty() ? nullptr : patterns.data(), int(patterns.size()),
                                         label, buffer.data(), size);
    const std::string e = testing::internal::GetCapturedStderr();
    if (err) *err = e;
    path_ = size > 0 ? buffer.data() : "";
    return r;
  }

  FakePickers fake_;
  std::string path_;
  LauncherMessageBoxFn previous_ = nullptr;
};

// The calls column lists the programs that really ran, in order. A chosen path (1) or a cancel (0)
// ends the search, while a failure moves on to the other program. Under KDE with kdialog on "exit
// 5", kdialog runs first and fails, then zenity prints /z.sfc, so the result is 1. When both die
// by a signal, both are listed and the result is -1.
TEST_F(Pickers, ProgramOrderFollowsTheDesktop) {
  struct Case {
    const char* session;
    const char* current;
    const char* zenity;   // mode, "broken", or null when not installed
    const char* kdialog;
    Lines calls;
    int result;
  } cases[] = {
      {nullptr, "ubuntu:GNOME", "print /z.sfc", "print /k.sfc", {"zenity"}, 1},
      {nullptr, "KDE", "print /z.sfc", "print /k.sfc", {"kdialog"}, 1},
      {nullptr, "KDE", "print /z.sfc", "exit 5", {"kdialog", "zenity"}, 1},
      {nullptr, "KDE", "print /z.sfc", "broken", {"zenity"}, 1},
      {nullptr, "KDE", "print /z.sfc", "exit 1", {"kdialog"}, 0},  // a cancel ends the search
      {nullptr, "ubuntu:GNOME", "exit 5", "print /k.sfc", {"zenity", "kdialog"}, 1},
      {nullptr, "ubuntu:GNOME", nullptr, "print /k.sfc", {"kdialog"}, 1},
      {nullptr, "KDE", "print /z.sfc", nullptr, {"zenity"}, 1},
      {"plasmawayland", "GNOME", "print /z.sfc", "print /k.sfc", {"kdialog"}, 1},  // session name first
      {"", "lxqt", "print /z.sfc", "print /k.sfc", {"kdialog"}, 1},
      {nullptr, "XFCE", "signal", "signal", {"zenity", "kdialog"}, -1},
  };
  for (const Case& c : cases) {
    // A new set for each case, so that neither programs nor recorded calls carry over from the
    // case before.
    FakePickers fake;
    fake.env().Set("XDG_SESSION_DESKTOP", c.session);
    fake.env().Set("XDG_CURRENT_DESKTOP", c.current);
    for (auto [name, mode] : {std::pair{"zenity", c.zenity}, std::pair{"kdialog", c.kdialog}}) {
      // A null mode installs nothing. A "broken" program is found but cannot be started, so it
      // never shows up in Calls().
      if (mode && strcmp(mode, "broken") == 0)
        fake.InstallBroken(name);
      else if (mode)
        fake.Install(name, mode);
    }
    std::string err;
    char out[64] = "junk";
    testing::internal::CaptureStderr();
    const int r = launcher_try_pick_file("T", nullptr, 0, nullptr, out, sizeof out);
    err = testing::internal::GetCapturedStderr();
    const std::string desktop = std::string(c.session ? c.session : "-") + "/" + c.current;
    EXPECT_EQ(r, c.result) << desktop;
    EXPECT_EQ(fake.Calls(), c.calls) << desktop;
    if (c.result == 1) {
      // The second character of the path tells which program answered: "/k.sfc" has 'k', the first
      // letter of "kdialog", the last program called.
      EXPECT_EQ(out[1], c.calls.back()[0]) << desktop;
    }
    // The warning is expected even though zenity then delivers a path and the pick as a whole
    // succeeds.
    if (c.kdialog && strcmp(c.kdialog, "broken") == 0) {
      EXPECT_NE(err.find("[launcher] file picker: kdialog could not be started; falling back to the built-in "
                         "browser \xE2\x80\x94 No such file or directory\n"),
                std::string::npos)
          << err;
    }
  }
}

// Whole argument lists are compared, so order and spelling both count. Patterns are joined with
// spaces; zenity wants "label | patterns" and kdialog "patterns | label". A null or empty title
// takes the dialog's default. Without patterns zenity's filter becomes "*", behind the label if
// there is one, and an "All files" filter follows it.
TEST_F(Pickers, CommandLinesOfTheSixDialogs) {
  const char* snes[] = {"*.sfc", "*.smc"};
  const char* saves[] = {"*.srm"};
  struct Case {
    const char* program;
    int dialog;  // 0 open, 1 folder, 2 save
    const char* title;
    const char* const* patterns;
    int count;
    const char* label;
    Lines argv;
  } cases[] = {
      {"zenity", 0, "Pick a ROM", snes, 2, "SNES ROMs",
       {"--file-selection", "--title=Pick a ROM", "--file-filter=SNES ROMs | *.sfc *.smc"}},
      {"zenity", 0, nullptr, nullptr, 0, nullptr,
       {"--file-selection", "--title=Select file", "--file-filter=*", "--file-filter=All files | *"}},
      {"kdialog", 0, "Pick a ROM", snes, 2, "SNES ROMs",
       {"--getopenfilename", ".", "*.sfc *.smc | SNES ROMs", "--title", "Pick a ROM"}},
      {"kdialog", 0, "", snes, 2, nullptr, {"--getopenfilename", ".", "*.sfc *.smc", "--title", "Select file"}},
      {"zenity", 1, nullptr, nullptr, 0, nullptr, {"--file-selection", "--directory", "--title=Select folder"}},
      {"kdialog", 1, "Mods folder", nullptr, 0, nullptr, {"--getexistingdirectory", ".", "--title", "Mods folder"}},
      {"zenity", 2, nullptr, saves, 1, nullptr,
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Save file", "--file-filter=*.srm"}},
      {"zenity", 2, "Export", nullptr, 0, "Any",
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Export", "--file-filter=Any | *",
        "--file-filter=All files | *"}},
      {"kdialog", 2, nullptr, saves, 1, "Save RAM",
       {"--getsavefilename", ".", "*.srm | Save RAM", "--title", "Save file"}},
  };
  for (const Case& c : cases) {
    FakePickers fake;
    // Only the program under test is installed, so it runs whatever desktop the environment names.
    fake.Install(c.program, "print /chosen.sfc");
    char out[64];
    // No picker result expected in these tests is -2, so a case with an unknown dialog number
    // would fail the check below.
    int r = -2;
    if (c.dialog == 0) r = launcher_try_pick_file(c.title, c.patterns, c.count, c.label, out, sizeof out);
    if (c.dialog == 1) r = launcher_try_pick_folder(c.title, out, sizeof out);
    if (c.dialog == 2) r = launcher_try_pick_save_file(c.title, c.patterns, c.count, c.label, out, sizeof out);
    EXPECT_EQ(r, 1) << c.program << " " << c.dialog;
    EXPECT_EQ(fake.Argv(c.program), c.argv) << c.program << " " << c.dialog;
  }
}

// Patterns come from mod manifests: one that begins with "-" never reaches a
// command line, where kdialog would read it as an option.
TEST_F(Pickers, PatternsStartingWithADashAreDropped) {
  // Null and empty entries are mixed in as well, and the count of 6 includes them. Of the six only
  // "*.sfc" and "*.smc" remain.
  const char* patterns[] = {"-x", "*.sfc", "--help", "", nullptr, "*.smc"};
  for (const char* program : {"zenity", "kdialog"}) {
    FakePickers fake;
    fake.Install(program, "print /chosen.sfc");
    char out[64];
    EXPECT_EQ(launcher_try_pick_file("T", patterns, 6, nullptr, out, sizeof out), 1);
    const Lines argv = fake.Argv(program);
    // The filter is the third argument for both programs: after "--file-selection" and the title
    // for zenity, after "--getopenfilename" and "." for kdialog.
    EXPECT_EQ(argv[2],
              strcmp(program, "zenity") == 0 ? "--file-filter=*.sfc *.smc" : "*.sfc *.smc");
    for (const std::string& a : argv) EXPECT_EQ(a.find("-x"), std::string::npos) << a;
  }
  FakePickers fake;
  fake.Install("kdialog", "print /chosen.sfc");
  // When every pattern is dropped, the dialog falls back to "*", as if no patterns had been given.
  const char* only_dash[] = {"-x"};
  char out[64];
  launcher_try_pick_save_file(nullptr, only_dash, 1, nullptr, out, sizeof out);
  EXPECT_EQ(fake.Argv("kdialog"), (Lines{"--getsavefilename", ".", "*", "--title", "Save file"}));
}

// Ties each way a program can end to a result, a path and the exact text on standard error. Exit
// status 1 is a cancel and stays silent with 0; any other failure here gives -1 and one warning
// line. With room for 8 bytes, "/roms/long name.sfc" is cut to the 7 characters "/roms/l" and the
// terminator, and the result is still 1.
TEST_F(Pickers, AnswerAndExitStatus) {
  const std::string tail = "; falling back to the built-in browser";
  struct Case {
    const char* mode;
    int size;
    int result;
    const char* path;
    std::string err;
  } cases[] = {
      {"print /roms/my game.sfc", 512, 1, "/roms/my game.sfc", ""},
      {"raw /roms/a.sfc", 512, 1, "/roms/a.sfc", ""},
      {"print /roms/long name.sfc", 8, 1, "/roms/l", ""},
      {"exit 1", 512, 0, "", ""},
      {"exit 5", 512, -1, "", "[launcher] file picker: zenity exited 5" + tail + " \xE2\x80\x94 fake zenity failed\n"},
      {"empty", 512, -1, "", "[launcher] file picker: zenity exited 0 without printing a path" + tail + "\n"},
      {"signal", 512, -1, "", "[launcher] file picker: zenity was killed by signal 9" + tail + "\n"},
  };
  for (const Case& c : cases) {
    // Installing again under the same name replaces the script of the case before.
    fake_.Install("zenity", c.mode);
    std::string err;
    EXPECT_EQ(Open("T", {}, nullptr, &err, c.size), c.result) << c.mode;
    EXPECT_EQ(path_, c.path) << c.mode;
    EXPECT_EQ(err, c.err) << c.mode;
  }
  // No buffer, or no program at all: the built-in browser takes over.
  char out[8] = "junk";
  // Without a usable buffer the call gives -1 and writes nothing, so out still holds "junk"
  // afterwards.
  EXPECT_EQ(launcher_try_pick_folder("T", nullptr, 16), -1);
  EXPECT_EQ(launcher_try_pick_folder("T", out, 0), -1);
  EXPECT_STREQ(out, "junk");
  FakePickers none;
  std::string err;
  EXPECT_EQ(Open("T", {}, nullptr, &err), -1);
  EXPECT_EQ(path_, "");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test;
  // what follows the prefix is left open.
  EXPECT_EQ(err.rfind("[launcher] file picker: (picker) ", 0), 0u) << err;
  EXPECT_FALSE(launcher_native_file_picker_available());
  char rom[64] = "junk";
  // Here the buffer has room, so the failed pick clears "junk" to an empty string. It also raises
  // no message box, which is kept for a file of the wrong type.
  EXPECT_FALSE(launcher_pick_rom(rom, sizeof rom));
  EXPECT_STREQ(rom, "");
  EXPECT_TRUE(g_boxes.empty());
}

// The program's own filter does not bind the user, so the answer is checked again. Letter case is
// ignored, and only the last extension counts: "game.tar.gz" passes "*.gz". Entries such as "*.",
// "cue", "" and null match nothing but still count as a filter, so that case is refused, while an
// empty list lets every file through. A refusal looks like a cancel to the caller, with result 0
// and an empty path, plus one warning box.
TEST_F(Pickers, ChosenFileIsCheckedAgainstThePatterns) {
  struct Case {
    const char* chosen;
    std::vector<const char*> patterns;
    bool accepted;
  } cases[] = {
      {"/discs/game.CUE", {"*.cue"}, true},
      {"/discs/game.bin", {"*.cue"}, false},
      {"/discs/game.bin", {"*.cue", "*.*"}, true},
      {"/discs/game", {"*.cue", "*"}, true},
      {"/discs/game", {"*.cue"}, false},
      {"/discs.cue/game", {"*.cue"}, false},  // only the name after the last "/" counts
      {"/discs/game.tar.gz", {"*.gz"}, true},
      {"/discs/game.cue", {"*.", "cue", "", nullptr}, false},
      {"/discs/game.cue", {}, true},  // no patterns: every file
  };
  for (const Case& c : cases) {
    g_boxes.clear();
    fake_.Install("zenity", std::string("print ") + c.chosen);
    EXPECT_EQ(Open(nullptr, c.patterns, "Discs"), c.accepted ? 1 : 0) << c.chosen;
    EXPECT_EQ(path_, c.accepted ? c.chosen : "") << c.chosen;
    ASSERT_EQ(g_boxes.size(), c.accepted ? 0u : 1u) << c.chosen;
    if (!c.accepted) {
      // Open passed a null title, so the box carries the dialog's default one.
      EXPECT_EQ(g_boxes[0].title, "Select file");
      EXPECT_EQ(g_boxes[0].text,
                "That file type is not allowed for this picker.\nPlease choose a file matching the filter (for "
                "PlayStation discs, select the .cue sheet).");
      EXPECT_EQ(g_boxes[0].buttons, "ok");
      EXPECT_EQ(g_boxes[0].icon, "warning");
      EXPECT_EQ(g_boxes[0].default_button, 1);
    }
  }
  g_boxes.clear();
  fake_.Install("zenity", "print /x/game.bin");
  char out[64];
  // The temporary vector lives until the end of the full expression, so its data() stays valid
  // during the call.
  EXPECT_FALSE(launcher_pick_file("Select disc", std::vector<const char*>{"*.cue"}.data(), 1, nullptr, out, 64));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].title, "Select disc");
  // Save dialogs take any name.
  EXPECT_TRUE(launcher_pick_save_file(nullptr, std::vector<const char*>{"*.cue"}.data(), 1, nullptr, out, 64));
  EXPECT_STREQ(out, "/x/game.bin");
}

// The picker is a program of the host system, so library, plugin and module paths set for the
// launcher must not reach it. LD_LIBRARY_PATH is the exception: it is rebuilt from
// RECOMP_HOST_LD_LIBRARY_PATH when that holds a value and is otherwise absent from the child.
TEST_F(Pickers, ChildEnvironmentIsScrubbed) {
  const char* scrubbed[] = {
      "LD_LIBRARY_PATH", "LD_PRELOAD", "LD_AUDIT", "GTK_PATH", "GTK_EXE_PREFIX", "GTK_DATA_PREFIX",
      "GTK_IM_MODULE_FILE", "GDK_PIXBUF_MODULE_FILE", "GDK_PIXBUF_MODULEDIR", "GIO_MODULE_DIR",
      "GSETTINGS_SCHEMA_DIR", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_PATH",
      "QT_PLUGIN_PATH", "QML2_IMPORT_PATH", "QML_IMPORT_PATH", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "PYTHONHOME",
      "PYTHONPATH", "PERLLIB", "PERL5LIB", "APPDIR", "APPIMAGE", "ARGV0", "OWD", "RECOMP_HOST_LD_LIBRARY_PATH"};
  // Fails the build when a name is added or removed without changing the count.
  static_assert(sizeof scrubbed / sizeof scrubbed[0] == 28);
  // The cast is needed because a bare nullptr has its own type, and the list's element type could
  // not be deduced.
  for (const char* host_path : {"/opt/host libs", "", static_cast<const char*>(nullptr)}) {
    FakePickers fake;
    // strcmp is non-zero for any name but LD_LIBRARY_PATH, so LD_PRELOAD and LD_AUDIT are set to
    // empty. The dynamic loader acts on these two in each program it starts and would try to load
    // "/bundle".
    for (const char* name : scrubbed)
      fake.env().Set(name, strncmp(name, "LD_", 3) == 0 && strcmp(name, "LD_LIBRARY_PATH") ? "" : "/bundle");
    // Has to follow the loop, which has just set this variable to "/bundle" along with the others.
    fake.env().Set("RECOMP_HOST_LD_LIBRARY_PATH", host_path);
    fake.env().Set("GTK_THEME", "kept");  // close to a scrubbed name, but not one
    fake.Install("zenity", "print /a.sfc");
    char out[64];
    ASSERT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, out, sizeof out), 1);
    Lines expected_ld;
    // "/opt/host libs" must arrive as exactly one line, space included; an empty or unset host
    // value must leave no line at all, not an empty one.
    if (host_path && *host_path) expected_ld.push_back(std::string("LD_LIBRARY_PATH=") + host_path);
    Lines ld, others;
    bool kept = false;
    for (const std::string& line : fake.Env("zenity")) {
      // The "=" in the prefix keeps GST_PLUGIN_SYSTEM_PATH from also matching
      // GST_PLUGIN_SYSTEM_PATH_1_0.
      if (line.rfind("LD_LIBRARY_PATH=", 0) == 0) ld.push_back(line);
      for (const char* name : scrubbed)
        if (strcmp(name, "LD_LIBRARY_PATH") && line.rfind(std::string(name) + "=", 0) == 0) others.push_back(line);
      kept |= line == "GTK_THEME=kept";
    }
    EXPECT_EQ(ld, expected_ld);
    EXPECT_EQ(others, Lines{});
    EXPECT_TRUE(kept);
  }
}

// PATH entries whose joined path would be 512 bytes or longer are skipped;
// the search goes on with the next entry.
TEST_F(Pickers, LongPathEntriesAreSkipped) {
  // Builds the length from parts of at most 200 characters, since a single file name is usually
  // limited to 255 bytes on Linux. With 300 characters to go it adds 200 and a slash, then 99 and
  // a slash, and pop_back takes the last slash off.
  auto dir_of_length = [&](size_t length) {
    std::string d = fake_.dir() + "/";
    while (d.size() < length) d += std::string(std::min<size_t>(200, length - d.size()), 'a') + "/";
    d.pop_back();
    std::filesystem::create_directories(d);
    return d;
  };
  // "/zenity" adds 7 bytes, so the joined paths come to 511 and 512. The first just fits a
  // 512-byte buffer with its terminator.
  const std::string fits = dir_of_length(511 - 7), too_long = dir_of_length(512 - 7);
  ASSERT_EQ((fits + "/zenity").size(), 511u);
  ASSERT_EQ((too_long + "/zenity").size(), 512u);
  // Both directories get a runnable zenity, so the length alone decides which is found.
  for (const std::string& d : {fits, too_long}) {
    WriteFileText(d + "/zenity", "#!/bin/sh\necho " + d.substr(d.size() - 3) + "\n");
    chmod((d + "/zenity").c_str(), 0755);
  }
  fake_.env().Set("PATH", too_long.c_str());
  EXPECT_FALSE(launcher_native_file_picker_available());
  fake_.env().Set("PATH", fits.c_str());
  EXPECT_TRUE(launcher_native_file_picker_available());
  // Nothing is installed in fake_.dir() yet, so this is still false. Adding kdialog there turns it
  // true, which proves the search went on past the long entry.
  fake_.env().Set("PATH", (too_long + ":" + fake_.dir()).c_str());
  EXPECT_FALSE(launcher_native_file_picker_available());
  fake_.Install("kdialog", "print /k.sfc");
  EXPECT_TRUE(launcher_native_file_picker_available());
}

// An unset, empty, "0" or "false" value turns the self-test off: it prints nothing and returns
// false. Otherwise it makes one pick and reports it. A cancel (0) does not count as a fallback;
// only -1 reports builtin_fallback=yes.
TEST_F(Pickers, SelfTestReportsOnePick) {
  struct Case {
    const char* value;
    const char* zenity;
    std::string report;
  } cases[] = {
      {nullptr, "print /a.sfc", ""},
      {"", "print /a.sfc", ""},
      {"0", "print /a.sfc", ""},
      {"false", "print /a.sfc", ""},
      {"1", "print /a.sfc",
       "[picker-selftest] native_available=1\n[picker-selftest] result=1 path=[/a.sfc]\n"
       "[picker-selftest] builtin_fallback=no\n"},
      {"yes", "exit 1", "[picker-selftest] native_available=1\n[picker-selftest] result=0 path=[]\n"
                        "[picker-selftest] builtin_fallback=no\n"},
      {"1", nullptr, "[picker-selftest] native_available=0\n[picker-selftest] result=-1 path=[]\n"
                     "[picker-selftest] builtin_fallback=yes\n"},
  };
  for (const Case& c : cases) {
    FakePickers fake;
    fake.env().Set("HOLVEK_PICKER_SELFTEST", c.value);
    if (c.zenity) fake.Install("zenity", c.zenity);
    testing::internal::CaptureStdout();
    const bool ran = launcher_file_picker_selftest();
    // The unset case needs a substitute text, because a null char pointer must not be streamed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(ran, !c.report.empty());
    if (c.zenity && !c.report.empty()) {
      EXPECT_EQ(fake.Argv("zenity")[1], "--title=Select game file");
    }
  }
}

}  // namespace
