// The real program (the `cyclovane` executable of this build) against a
// hostile folder and hostile settings: a symbolic link or a FIFO planted at
// every name a run writes, in a normal run and in a crash; a window larger
// than the display; a ROM path longer than its buffer; a resume snapshot
// that is not the program's own restart file; and errors of scripted runs,
// which never wait on a box (how each run is held: tests/host/real_program.h).
#include <gtest/gtest.h>

#include <ctime>

#include "tests/host/real_program.h"

namespace {

// ---------------------------------------------------------------- planted links and FIFOs

// What a planted link leads to: it must never change.
constexpr const char* kTarget = "outside/target.txt";
const std::string kPrecious = "precious, not the program's";

enum class Plant { kLink, kFifo };

void PlantAt(const std::string& name, Plant kind, const fs::path& target) {
  fs::create_directories(fs::path(name).parent_path().empty() ? "." : fs::path(name).parent_path());
  fs::remove_all(name);
  if (kind == Plant::kLink) {
    fs::create_symlink(target, name);
  } else {
    ASSERT_EQ(mkfifo(name.c_str(), 0644), 0) << name;
  }
}

// A run that writes every kind of file a session writes: save RAM (with its
// backup and the autosave slot), rom.cfg, the run report, a script dump, the
// state trace, the frame dump, the presentation captures, the frame timing,
// the runtime's work-RAM trace and the audio statistics.
class PlantedFilesTest : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    if (IsSkipped()) return;
    WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\nAutosave = 1\n");
    fs::create_directories("outside");
    fs::create_directories("frames");
    WriteFile(kTarget, kPrecious);
  }
  Outcome Run() {
    WriteFile("s.txt", "wait 5\ndump shot\nquit\n");
    Child child({program_.string(), "--config", "config.ini", "--no-launcher", "--script", "s.txt", "--framedump",
                 "frames", "counter.sfc"});
    // Quick: a run takes a second or two; one that waits on a FIFO is
    // ended at the bound and fails.
    return child.Finish(kEventBound);
  }
  ScopedEnv trace_{"VELKOR_STATE_TRACE", "trace.csv"};
  ScopedEnv shot_{"VELKOR_SCREENSHOT", "shot.ppm"};
  ScopedEnv log_{"VELKOR_PRESENT_LOG", "presents.csv"};
  ScopedEnv timing_{"VELKOR_FRAME_TIMING", "timing.csv"};
  ScopedEnv wram_{"VELKOR_WRAM_TRACE_FILE", "wram.jsonl"};
  ScopedEnv stats_{"VELKOR_AUDIO_STATS", "audio_stats.txt"};
};

TEST_F(PlantedFilesTest, NoNameTheProgramWritesIsWrittenThroughOrWaitedOn) {
  struct Case {
    const char* name;
    bool written;        // the run leaves a file there (else the name is only passed through)
    int fifo_exit = 0;   // the exit status with a FIFO there
  } cases[] = {
      {".velkor_write_probe", false},
      {"last_run_report.json", true},
      {"last_run_report.json.tmp", false},
      {"rom.cfg", true},
      {"rom.cfg.tmp", false},
      {"saves/save.srm", true, 1},  // unreadable save RAM is kept: the exit write is refused
      {"saves/save.srm.tmp", false},
      {"saves/save.srm.bak", true},
      {"saves/save.srm.bak.tmp", false},
      {"saves/save0.sav", true},
      {"saves/save0.sav.tmp", false},
      {"shot.wram.bin", true},
      {"shot.fb.bmp", true},
      {"trace.csv", true},
      {"frames/frame_000001.json", true},
      {"shot.ppm", true},
      {"presents.csv", true},
      {"timing.csv", true},
      {"wram.jsonl", true},
      {"audio_stats.txt", true},
  };
  // Two runs as they are: every file is written (the second run rotates
  // save.srm into its backup), so each case below stands for a real write.
  for (int run = 0; run < 2; run++) {
    const Outcome o = Run();
    ASSERT_EQ(o.exit_code, 0) << o.err;
  }
  for (const Case& c : cases) {
    if (c.written) {
      EXPECT_TRUE(fs::is_regular_file(c.name)) << c.name << " is not written by the run";
    }
  }
  ASSERT_EQ(ReadFile(kTarget), kPrecious);
  for (const Case& c : cases) {
    for (const Plant kind : {Plant::kLink, Plant::kFifo}) {
      SCOPED_TRACE(std::string(c.name) + (kind == Plant::kLink ? ": symbolic link" : ": FIFO"));
      PlantAt(c.name, kind, dir_ / kTarget);
      const Outcome o = Run();
      EXPECT_EQ(o.exit_code, kind == Plant::kFifo ? c.fifo_exit : 0) << o.err;
      EXPECT_TRUE(Has(o.err, "exit: script quit after 5 frames")) << o.err;
      EXPECT_EQ(ReadFile(kTarget), kPrecious);
      // What is at the name now: the plant, refused and left alone, or a
      // file of the program's own that replaced it.
      const fs::file_status now = fs::symlink_status(c.name);
      EXPECT_TRUE(fs::is_symlink(now) || fs::is_fifo(now) || fs::is_regular_file(now) || !fs::exists(now));
      fs::remove(c.name);
      WriteFile(kTarget, kPrecious);
    }
  }
}

// The crash handler writes the run report and its dated copy from the
// signal handler: a link or a FIFO at either name is replaced, never
// written through or waited on.
TEST_F(PlantedFilesTest, TheCrashReportIsNeverWrittenThroughALinkOrWaitedOn) {
  ScopedEnv drill("VELKOR_CRASH_TEST", "segv");
  for (const Plant kind : {Plant::kLink, Plant::kFifo}) {
    SCOPED_TRACE(kind == Plant::kLink ? "symbolic links" : "FIFOs");
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename().string().rfind("crash_report_", 0) == 0) fs::remove(e.path());
    // The dated copy's name for every second the run could crash in.
    std::vector<std::string> names = {"last_run_report.json", "last_run_report.json.tmp"};
    const time_t now = time(nullptr);
    for (time_t t = now - 2; t < now + 200; t++) {
      tm utc;
      gmtime_r(&t, &utc);
      char name[64];
      strftime(name, sizeof(name), "crash_report_%Y%m%d_%H%M%S.json", &utc);
      names.push_back(name);
    }
    for (const std::string& name : names) PlantAt(name, kind, dir_ / kTarget);
    Child child({"/bin/sh", "-c", "\"$0\" --config config.ini --no-launcher counter.sfc", program_.string()});
    const Outcome o = child.Finish(kEventBound);
    EXPECT_EQ(o.exit_code, 139) << o.err;
    EXPECT_EQ(ReadFile(kTarget), kPrecious);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("last_run_report.json")));
    EXPECT_TRUE(Has(ReadFile("last_run_report.json"), "\"reason\": \"signal\""));
    int copies = 0;
    for (const std::string& name : names)
      if (fs::is_regular_file(fs::symlink_status(name))) copies += name != "last_run_report.json";
    EXPECT_EQ(copies, 1) << "the dated copy replaced its plant\n" << o.err;
    EXPECT_TRUE(Has(o.err, "[post_mortem] crash report preserved: ./crash_report_")) << o.err;
    for (const std::string& name : names) fs::remove(name);
  }
}

// ---------------------------------------------------------------- settings and arguments it cannot use as they stand

class UnusableSettingsTest : public RealProgramTest {};
class UnusableSettingsWindowTest : public WindowedProgramTest {};

// A window larger than the display opens at the display's size, with a
// message, and the run goes on to its normal end (save RAM included); one
// that fits opens as asked.
TEST_F(UnusableSettingsTest, AWindowLargerThanTheDisplayIsFittedToIt) {
  WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\n[Graphics]\nWindowSize = 99999x99999\n");
  Outcome o = RunScript("wait 5\nquit\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "Window 99999x99999 is larger than the display (")) << o.err;
  EXPECT_TRUE(Has(o.err, "exit: script quit after 5 frames")) << o.err;

  WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\n[Graphics]\nWindowSize = 640x480\n");
  o = RunScript("wait 5\nquit\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "window created: 640x480 ")) << o.err;
  EXPECT_FALSE(Has(o.err, "is larger than")) << o.err;
}

TEST_F(UnusableSettingsWindowTest, AWindowLargerThanTheScreenEndsNormally) {
  WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\n[Graphics]\nWindowSize = 99999x99999\n");
  const Outcome o = RunScript("wait 30\nquit\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "Window 99999x99999 is larger than the display (")) << o.err;
  EXPECT_TRUE(Has(o.err, "exit: script quit after 30 frames")) << o.err;
  EXPECT_TRUE(fs::exists("saves/save.srm")) << "the normal exit ran";
}

// A ROM path longer than the program's 1,024-byte buffer is refused with
// the limit named; it is never cut to some other file's name.
TEST_F(UnusableSettingsTest, ARomPathLongerThanItsBufferIsRefused) {
  fs::path deep = dir_;
  while (deep.string().size() < 1100) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  const std::vector<uint8_t> image = CountingRom();
  const fs::path rom = deep / "counter.sfc";
  WriteFile(rom, std::string(image.begin(), image.end()));
  const Outcome o = RunScript("wait 5\nquit\n", rom.string());
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_TRUE(Has(o.err, "Error: ROM path refused: it is " + std::to_string(rom.string().size()) +
                             " bytes long, and a path may have at most 1023 bytes\n"))
      << o.err;
  EXPECT_FALSE(Has(o.err, "cannot read ROM")) << o.err;
}

// --resume-state deletes the snapshot after loading it only when it is the
// restart file the program writes itself (saves/resume.sav of its own
// folder); any other file it loads stays, and the log says so.
TEST_F(UnusableSettingsTest, OnlyTheProgramsOwnRestartFileIsRemovedAfterLoading) {
  WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\nAutosave = 1\n");
  ASSERT_EQ(RunScript("wait 5\nquit\n", "counter.sfc").exit_code, 0);
  const std::string snapshot = ReadFile("saves/save0.sav");
  ASSERT_FALSE(snapshot.empty()) << "the autosave gives a snapshot to resume from";
  WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\n");
  fs::create_directories("elsewhere");
  fs::create_directory_symlink(dir_ / "saves", "saves_link");
  struct Case {
    std::string path;  // handed to --resume-state
    std::string file;  // where the snapshot lies
    bool removed;
  } cases[] = {
      {(dir_ / "saves/resume.sav").string(), "saves/resume.sav", true},
      {"saves/resume.sav", "saves/resume.sav", true},
      {(dir_ / "saves_link/resume.sav").string(), "saves/resume.sav", true},
      {(dir_ / "mine.sav").string(), "mine.sav", false},
      {(dir_ / "elsewhere/resume.sav").string(), "elsewhere/resume.sav", false},
      {(dir_ / "saves/other.sav").string(), "saves/other.sav", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WriteFile(c.file, snapshot);
    WriteFile("s.txt", "wait 5\nquit\n");
    const Outcome o = RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "--script", "s.txt",
                                  "--resume-state", c.path, "counter.sfc"});
    EXPECT_EQ(o.exit_code, 0) << o.err;
    EXPECT_TRUE(Has(o.err, ": loaded")) << o.err;
    EXPECT_EQ(fs::exists(c.file), !c.removed);
    EXPECT_EQ(Has(o.err, "loaded and kept: only the restart file the program writes itself (saves/resume.sav) is "
                         "removed after loading"),
              !c.removed)
        << o.err;
    fs::remove(c.file);
  }
}

// A scripted run has nobody to close a box: a start-up error goes to
// standard error and the program ends with its status, no box shown.
TEST_F(UnusableSettingsWindowTest, AScriptedRunNeverWaitsOnAnErrorBox) {
  XConnection x;
  ASSERT_NE(x.get(), nullptr);
  WriteFile("s.txt", "wait 5\nquit\n");
  Child child({program_.string(), "--config", "config.ini", "--no-launcher", "--script", "s.txt", "nothere.sfc"});
  ASSERT_TRUE(WaitFor([&] { return !child.running() || x.Find("Cyclovane"); }));
  const bool boxed = child.running();
  if (boxed) kill(child.pid(), SIGKILL);
  const Outcome o = child.Finish();
  EXPECT_FALSE(boxed) << "the run waited on an error box";
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_TRUE(Has(o.err, "Error: unable to load rom: cannot read ROM '")) << o.err;
}

}  // namespace
