// The real program (the `cyclovane` executable of this build) on a synthetic
// ROM and on the public test ROMs: scripted headless runs, their exit
// statuses and dumps, start-up failures, failed saves, save RAM surviving a
// kill (also while it changes on every frame), a windowed run closed by the
// window manager, signals while the error box is up, and a crash (how each
// run is held: tests/host/real_program.h).
#include <gtest/gtest.h>

#include <random>

#include "tests/host/real_program.h"

namespace {

// A LoROM cartridge with 8 KB of save RAM that counts its own starts: reset
// adds one to the save RAM's first byte, then waits forever.
std::vector<uint8_t> StartCountingRom() {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.title("HOST START COUNTER").sram_kb(8);
  rom.put(0x008000, {0x78, 0x18, 0xFB,              // SEI : CLC : XCE (8-bit A)
                     0xAF, 0x00, 0x00, 0x70,        // LDA $700000
                     0x1A,                          // INC A
                     0x8F, 0x00, 0x00, 0x70,        // STA $700000
                     0x80, 0xFE});                  // loop: BRA loop
  rom.vector_reset(0x8000);
  return rom.build();
}

std::vector<std::string> CrashCopies() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().rfind("crash_report_", 0) == 0) names.push_back(e.path().filename().string());
  return names;
}

TEST_F(RealProgramTest, ScriptedRunsEndWithTheirStatus) {
  WriteFile("config.ini", "[Sound]\nEnableAudio = 1\n");  // paced
  Outcome o = RunScript("wait 300\nquit\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "exit: script quit after 300 frames")) << o.err;

  WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\n");
  o = RunScript("until 10 == 20 600\ndump at32\npoke 10 00\nwait 1\nuntil 10 != 00\nquit\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "until 00010 ok")) << o.err;
  const std::string wram = ReadFile("at32.wram.bin");
  ASSERT_EQ(wram.size(), 0x20000u);
  EXPECT_EQ(uint8_t(wram[0x10]), 0x20) << "the NMI handler counted 32 frames";

  o = RunScript("until 10 == 20 5\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 3) << o.err;
  EXPECT_TRUE(Has(o.err, "timed out after 5 frames"));
  EXPECT_TRUE(fs::exists("saves/save.srm"));
}

// The diagnostic switches on the synthetic ROM: the frame limit, the state
// trace (the same on every run and whatever the frames run ahead) and the
// presentation captures.
TEST_F(RealProgramTest, DiagnosticSwitchesOnTheSyntheticRom) {
  ScopedEnv frames("VELKOR_RUN_FRAMES", "600");
  ScopedEnv trace("VELKOR_STATE_TRACE", "trace.csv");
  std::vector<std::string> traces;
  for (const char* ahead : {"0", "0", "2", "4"}) {
    ScopedEnv runahead("VELKOR_RUNAHEAD", ahead);
    const Outcome o = RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "counter.sfc"});
    ASSERT_EQ(o.exit_code, 0) << o.err;
    EXPECT_TRUE(Has(o.err, "RUN_FRAMES reached")) << o.err;
    traces.push_back(ReadFile("trace.csv"));
  }
  const std::string& first = traces[0];
  ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 600);
  EXPECT_EQ(first.rfind("1,", 0), 0u) << "numbered from 1, no header";
  EXPECT_NE(first.find("\n600,"), std::string::npos);
  EXPECT_EQ(traces[1], first) << "two runs";
  EXPECT_EQ(traces[2], first) << "2 frames run ahead";
  EXPECT_EQ(traces[3], first) << "4 frames run ahead";

  ScopedEnv short_run("VELKOR_RUN_FRAMES", "20");
  ScopedEnv shot("VELKOR_SCREENSHOT", "shot.ppm");
  ScopedEnv shot_frame("VELKOR_SCREENSHOT_FRAME", "0x10");
  ScopedEnv dir("VELKOR_SCREENSHOT_DIR", "shots");
  ScopedEnv from("VELKOR_SCREENSHOT_FROM", "10");
  ScopedEnv to("VELKOR_SCREENSHOT_TO", "12");
  fs::create_directory("shots");
  Outcome o = RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "counter.sfc"});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "screenshot: wrote shot.ppm (256x224) at frame 16")) << o.err;
  EXPECT_EQ(ReadFile("shot.ppm").size(), 15u + 256u * 224u * 3u);
  for (const char* name : {"shots/present_000000.ppm", "shots/present_000001.ppm", "shots/present_000002.ppm"})
    EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_FALSE(fs::exists("shots/present_000003.ppm"));
  const std::string csv = ReadFile("shots/presents.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
  EXPECT_EQ(csv.rfind("present,frame,alpha,crc32,luma\n0,10,1.0000,", 0), 0u) << csv;
  // The log alone gives the same checksums for the same presentations.
  ScopedEnv no_dir("VELKOR_SCREENSHOT_DIR", std::nullopt);
  ScopedEnv log("VELKOR_PRESENT_LOG", "log.csv");
  o = RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "counter.sfc"});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(ReadFile("log.csv"), csv);
}

TEST_F(RealProgramTest, FilesKeptBesideTheProgramStayBesideTheCopy) {
  // Without --config the program anchors to its own directory and remembers
  // the ROM there: here, the scratch directory of the copy.
  fs::remove("config.ini");
  ScopedEnv frames("VELKOR_RUN_FRAMES", "3");
  Outcome o = RunProgram({program_.string(), "--no-launcher", "counter.sfc"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(ReadFile("rom.cfg"), (dir_ / "counter.sfc").string() + "\n");
  EXPECT_TRUE(fs::exists("keybinds.ini"));
  EXPECT_TRUE(fs::exists("config.ini")) << "generated with the defaults";
  // TearDown checks that the build directory did not change.
}

// The program folder copied elsewhere runs for a user whose home is
// somewhere else: SDL3 comes from beside the copy, never from the builder's
// dependency cache.
TEST_F(RealProgramTest, ACopiedProgramFolderRunsFromAnywhere) {
  fs::create_directories("elsewhere/home");
  fs::create_directories("elsewhere/program");
  CopyProgramFolder("elsewhere/program");
  ScopedEnv home("HOME", (dir_ / "elsewhere/home").string());
  ScopedEnv cache("XDG_CACHE_HOME", (dir_ / "elsewhere/home/.cache").string());
  ScopedEnv loader("LD_DEBUG", "libs");
  ScopedEnv library_path("LD_LIBRARY_PATH", std::nullopt);
  const Outcome o = RunProgram({(dir_ / "elsewhere/program/cyclovane").string(), "--help"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "usage: ")) << o.err;
  const std::string sdl = (dir_ / "elsewhere/program/libSDL3.so.0").string();
  EXPECT_TRUE(Has(o.err, "calling init: " + sdl)) << "SDL3 was not taken from beside the program:\n" << o.err;
  EXPECT_FALSE(Has(o.err, "cyclovane-deps")) << "the builder's dependency cache was looked at:\n" << o.err;
}

TEST_F(RealProgramTest, PublicTestRomsRun) {
  const fs::path roms = fs::path(CYCLOVANE_SHARED_DIR) / "testdata" / "roms";
  if (!fs::exists(roms)) GTEST_SKIP() << "no public test ROMs at " << roms;
  int ran = 0;
  for (const auto& e : fs::recursive_directory_iterator(roms)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".sfc" && ext != ".smc") continue;
    Outcome o = RunScript("wait 120\nquit\n", e.path().string());
    EXPECT_EQ(o.exit_code, 0) << e.path() << "\n" << o.err;
    ran++;
  }
  EXPECT_GT(ran, 0);
}

struct BadRomCase {
  const char* name;
  std::vector<std::string> args;  // after --config config.ini --no-launcher
  std::string reason;             // after "Error: unable to load rom: "
};

TEST_F(RealProgramTest, RomsThatCannotLoadEndTheStartWithTheirReason) {
  const std::string dir = dir_.string();
  fs::create_directory("folder.sfc");
  WriteFile("short.sfc", std::string(100, '\x55'));
  WriteFile("notes.sfc", "not a ROM\n");
  WriteFile("empty.sfc", "");
  // Larger than any cartridge image: refused by its size, never read (the
  // file is sparse, so it costs no disk).
  WriteFile("huge.sfc", "");
  fs::resize_file("huge.sfc", uintmax_t(1) << 30);
  WriteFile("just_over.sfc", "");
  fs::resize_file("just_over.sfc", 16u * 1024 * 1024 + 513);
  ASSERT_EQ(mkfifo("pipe.sfc", 0644), 0);
  const std::string too_large = "bytes; a cartridge image is at most 16 MiB plus a 512-byte header)";
  const BadRomCase cases[] = {
      {"1 GiB file", {"huge.sfc"}, "cannot load ROM '" + dir + "/huge.sfc': too large (1073741824 " + too_large},
      {"16 MiB + 513 bytes", {"just_over.sfc"},
       "cannot load ROM '" + dir + "/just_over.sfc': too large (16777729 " + too_large},
      {"FIFO", {"pipe.sfc"}, dir + "/pipe.sfc is not a regular file"},
      {"missing file", {"nothere.sfc"}, "cannot read ROM '" + dir + "/nothere.sfc': No such file or directory"},
      {"directory", {"folder.sfc"}, dir + "/folder.sfc is not a regular file"},
      {"100-byte file", {"short.sfc"}, "cannot load ROM '" + dir + "/short.sfc': rom to small (100 bytes)"},
      {"text file", {"notes.sfc"}, "cannot load ROM '" + dir + "/notes.sfc': rom to small (10 bytes)"},
      {"empty file", {"empty.sfc"}, "cannot load ROM '" + dir + "/empty.sfc': rom to small (0 bytes)"},
      {"stale rom.cfg", {}, "cannot read ROM '/nonexistent/gone.sfc': No such file or directory"},
  };
  for (const BadRomCase& c : cases) {
    const std::string remembered = c.args.empty() ? "/nonexistent/gone.sfc\n" : "/home/player/Cyclovane (USA).sfc\n";
    WriteFile("rom.cfg", remembered);
    std::vector<std::string> args = {program_.string(), "--config", "config.ini", "--no-launcher"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = RunProgram(args);
    EXPECT_EQ(o.exit_code, 1) << c.name << "\n" << o.err;
    EXPECT_TRUE(Has(o.err, "Error: unable to load rom: " + c.reason + "\n")) << c.name << "\n" << o.err;
    EXPECT_EQ(ReadFile("rom.cfg"), remembered) << c.name << ": a ROM that cannot load is not remembered";
    EXPECT_EQ(CrashCopies(), std::vector<std::string>{}) << c.name << ": an ordinary start failure is no crash";
    EXPECT_FALSE(Has(ReadFile("last_run_report.json"), "\"fatal\"")) << c.name;
    EXPECT_FALSE(Has(o.err, "SnesInit: ok")) << c.name;
  }
}

// A FIFO where the program reads one of the user's files neither blocks the
// start nor is read: each is refused as not a regular file, and the program
// goes on (or, for save RAM it could not read, keeps the FIFO and says so).
TEST_F(RealProgramTest, FifosAtTheUsersFilesNeitherBlockNorAreRead) {
  struct Case {
    const char* path;
    const char* config;  // config.ini, unless the case puts its FIFO there
    int exit_code;
  } cases[] = {
      {"saves/save0.sav", "[General]\nDisableFrameDelay = 1\nAutosave = 1\n", 0},
      {"saves/save.srm", "[General]\nDisableFrameDelay = 1\n", 1},
      {"keybinds.ini", "[General]\nDisableFrameDelay = 1\n", 0},
      {"config.ini", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::remove_all("saves");
    fs::remove("config.ini");
    fs::remove("keybinds.ini");
    if (c.config) WriteFile("config.ini", c.config);
    fs::create_directories("saves");
    ASSERT_EQ(mkfifo(c.path, 0644), 0);
    const Outcome o = RunScript("wait 5\nquit\n", "counter.sfc");
    EXPECT_EQ(o.exit_code, c.exit_code) << o.err;
    EXPECT_TRUE(Has(o.err, std::string(c.path) + " is not a regular file")) << o.err;
    EXPECT_TRUE(Has(o.err, "exit: script quit after 5 frames")) << o.err;
  }
}

TEST_F(RealProgramTest, FailedSaveAtQuitEndsWithStatus1AndKeepsTheOldSave) {
  fs::create_directories("saves/save.srm.tmp");  // the new save cannot be written
  WriteFile("saves/save.srm", std::string(8192, 'S'));
  const Outcome o = RunScript("wait 5\nquit\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_TRUE(Has(o.err, "Unable to write saves/save.srm.tmp: File exists\n")) << o.err;
  EXPECT_TRUE(Has(o.err, "Error: save RAM could not be written to saves/save.srm")) << o.err;
  EXPECT_EQ(ReadFile("saves/save.srm"), std::string(8192, 'S'));
}

// The kill drill: the game changes its save RAM, the program is killed with
// SIGKILL once the change has reached save.srm (never given the chance to
// write at exit), and the next start finds the new bytes: each start counts
// on from the last one's count.
TEST_F(RealProgramTest, SaveRamWrittenDuringPlaySurvivesAKill) {
  const std::vector<uint8_t> image = StartCountingRom();
  WriteFile("starts.sfc", std::string(image.begin(), image.end()));
  std::string previous;
  for (int start = 1; start <= 3; start++) {
    Child child({program_.string(), "--config", "config.ini", "--no-launcher", "starts.sfc"});
    const bool written = WaitFor([&] {
      const std::string save = ReadFile("saves/save.srm");
      return !child.running() || (save.size() == 8192 && save[0] == char(start));
    });
    const bool alive = child.running();
    kill(child.pid(), SIGKILL);
    const Outcome o = child.Finish();
    ASSERT_TRUE(alive) << "start " << start << " ended by itself: " << o.err;
    ASSERT_TRUE(written) << "start " << start << ": save.srm never held the count\n" << o.err;
    EXPECT_EQ(o.signal, SIGKILL);
    const std::string save = ReadFile("saves/save.srm");
    EXPECT_EQ(save, std::string(1, char(start)) + std::string(8191, '\0')) << start;
    if (start > 1) {
      EXPECT_EQ(ReadFile("saves/save.srm.bak"), previous) << "the copy before is kept, start " << start;
    }
    EXPECT_FALSE(Has(o.err, "exit:")) << "killed, it never reached its exit";
    previous = save;
  }
}

// A LoROM cartridge whose NMI handler rewrites its save RAM on every frame:
// a 16-bit count at $70:0000 and its complement at $70:0002, in one
// update that a copy taken between two frames never splits. At reset it
// checks what save.srm gave it: a count whose complement does not match
// (a torn file) is marked with $EEEE at $70:0004; then it counts on from
// the count it found.
std::vector<uint8_t> EveryFrameSaveRom() {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.title("HOST SAVE EVERY FRAME").sram_kb(8);
  rom.put(0x008000, {0x78, 0x18, 0xFB,              // SEI : CLC : XCE
                     0xC2, 0x20,                    // REP #$20 (16-bit A)
                     0xAF, 0x00, 0x00, 0x70,        // LDA $700000
                     0x0F, 0x02, 0x00, 0x70,        // ORA $700002
                     0xF0, 0x14,                    // BEQ ok (a fresh save RAM)
                     0xAF, 0x00, 0x00, 0x70,        // LDA $700000
                     0x4F, 0x02, 0x00, 0x70,        // EOR $700002
                     0xC9, 0xFF, 0xFF,              // CMP #$FFFF
                     0xF0, 0x07,                    // BEQ ok
                     0xA9, 0xEE, 0xEE,              // LDA #$EEEE
                     0x8F, 0x04, 0x00, 0x70,        // STA $700004 (torn)
                     0xE2, 0x20,                    // ok: SEP #$20
                     0xA9, 0x80, 0x8D, 0x00, 0x42,  // LDA #$80 : STA $4200
                     0xCB, 0x80, 0xFD});            // loop: WAI : BRA loop
  rom.put(0x008100, {0xC2, 0x20,                    // NMI: REP #$20
                     0xAF, 0x00, 0x00, 0x70,        // LDA $700000
                     0x1A,                          // INC A
                     0x8F, 0x00, 0x00, 0x70,        // STA $700000
                     0x49, 0xFF, 0xFF,              // EOR #$FFFF
                     0x8F, 0x02, 0x00, 0x70,        // STA $700002
                     0x40});                        // RTI
  rom.vector_reset(0x8000).vector_nmi(0x8100);
  return rom.build();
}

// What a save.srm of that cartridge holds.
struct EveryFrameSave {
  bool whole = false;  // 8 KB, the count and its complement match, no torn mark
  unsigned count = 0;
};
EveryFrameSave ReadEveryFrameSave(const std::string& path) {
  const std::string s = ReadFile(path);
  EveryFrameSave out;
  if (s.size() != 8192) return out;
  auto word = [&](size_t at) { return unsigned(uint8_t(s[at])) | unsigned(uint8_t(s[at + 1])) << 8; };
  out.count = word(0);
  out.whole = (word(0) ^ word(2)) == 0xFFFF && word(4) == 0;
  return out;
}

double SecondsOf(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) / 1e9; }

// The kill drill with save RAM that never stops changing: killed at random
// moments, each start finds a whole file on disk that is at most two
// seconds old (the keeper writes once a second while the changes go on),
// loads it (the next start counts on from its count, and finds no torn
// pair), and the copy before it kept as save.srm.bak.
TEST_F(RealProgramTest, SaveRamChangingEveryFrameIsOnDiskWithinTwoSecondsAtEveryKill) {
  const std::vector<uint8_t> image = EveryFrameSaveRom();
  WriteFile("every.sfc", std::string(image.begin(), image.end()));
  WriteFile("config.ini", "[Sound]\nEnableAudio = 1\n");  // paced: about 60 frames a second
  std::mt19937 random(145);
  unsigned previous = 0;
  for (int start = 1; start <= 6; start++) {
    SCOPED_TRACE("start " + std::to_string(start));
    timespec began;
    clock_gettime(CLOCK_REALTIME, &began);
    Child child({program_.string(), "--config", "config.ini", "--no-launcher", "every.sfc"});
    // Until this run has written save.srm once, then on for a random while.
    const bool written = WaitFor([&] {
      struct stat st;
      return !child.running() ||
             (stat("saves/save.srm", &st) == 0 && SecondsOf(st.st_mtim) > SecondsOf(began));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 3000)(random)));
    const bool alive = child.running();
    timespec killed;
    clock_gettime(CLOCK_REALTIME, &killed);
    kill(child.pid(), SIGKILL);
    const Outcome o = child.Finish();
    ASSERT_TRUE(alive) << "ended by itself: " << o.err;
    ASSERT_TRUE(written) << "save.srm was never written\n" << o.err;

    struct stat st;
    ASSERT_EQ(stat("saves/save.srm", &st), 0);
    const double age = SecondsOf(killed) - SecondsOf(st.st_mtim);
    EXPECT_LE(age, 2.0) << "the file on disk was " << age << " s old at the kill";
    std::printf("kill %d: save.srm %.3f s old\n", start, age);
    const EveryFrameSave save = ReadEveryFrameSave("saves/save.srm");
    EXPECT_TRUE(save.whole) << "a copy taken in the middle of an update, or a torn file";
    EXPECT_GT(save.count, previous) << "the start loaded the file before and counted on from it";
    const EveryFrameSave backup = ReadEveryFrameSave("saves/save.srm.bak");
    if (start > 1 || backup.count) {
      EXPECT_TRUE(backup.whole);
      EXPECT_LT(backup.count, save.count) << "the copy before is kept";
    }
    previous = save.count;
  }
}

// A ROM of the game's size holding other code: the native routines made
// for the game's bytes are checked against it at start, withdrawn, and the
// ROM's own code runs; the check's summary is in the run report.
TEST_F(RealProgramTest, ARomOfTheGamesSizeWithOtherBytesRunsItsOwnCode) {
  const std::vector<uint8_t> image = CountingRom(2 << 20);
  WriteFile("big.sfc", std::string(image.begin(), image.end()));
  const Outcome o = RunScript("until 10 == 20 600\nquit\n", "big.sfc");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "until 00010 ok")) << "the cartridge's own NMI handler counted the frames\n" << o.err;
  EXPECT_TRUE(Has(o.err, " differs from the ROM in ")) << o.err;
  const std::string report = ReadFile("last_run_report.json");
  const size_t at = report.find("routines checked, ");
  ASSERT_NE(at, std::string::npos) << report;
  EXPECT_NE(report.find(" withdrawn, ", at), std::string::npos) << report;
}

TEST_F(RealProgramTest, NoSoundDeviceTellsHowToPlayWithoutSound) {
  // SDL's disk audio driver writing into a directory: the device cannot open.
  fs::create_directory("no_device");
  ScopedEnv driver("SDL_AUDIO_DRIVER", "disk");
  ScopedEnv file("SDL_AUDIO_DISK_OUTPUT_FILE", (dir_ / "no_device").string());
  ScopedEnv frames("VELKOR_RUN_FRAMES", "3");
  WriteFile("config.ini", "[Sound]\nEnableAudio = 1\n");
  Outcome o = RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "counter.sfc"});
  if (Has(o.out, "Failed to init SDL")) GTEST_SKIP() << "SDL has no disk audio driver: " << o.out;
  EXPECT_EQ(o.exit_code, 1) << o.out;
  EXPECT_TRUE(Has(o.out, "Failed to open audio device: ")) << o.out;
  EXPECT_TRUE(Has(o.out, "To play without sound, set EnableAudio = 0 in the [Sound] section of " +
                             (dir_ / "config.ini").string() + "\n"))
      << o.out;

  // A config.ini that cannot exist where it is named: the hint does not send
  // the player there.
  const std::string nowhere = "/proc/cyclovane-none/config.ini";
  o = RunProgram({program_.string(), "--config", nowhere, "--no-launcher", "counter.sfc"});
  EXPECT_EQ(o.exit_code, 1) << o.out;
  EXPECT_FALSE(Has(o.out, "[Sound] section of " + nowhere)) << o.out;
  EXPECT_TRUE(Has(o.out, "To play without sound, write a config.ini whose [Sound] section holds EnableAudio = 0 in "
                         "a folder you can write to, and start with --config <that file> (" +
                             nowhere + " cannot be written)\n"))
      << o.out;

  WriteFile("config.ini", "[Sound]\nEnableAudio = 0\n");
  o = RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "counter.sfc"});
  EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
}

TEST_F(RealProgramTest, CrashGivesStatus139AndReports) {
  ScopedEnv drill("VELKOR_CRASH_TEST", "segv");
  Outcome o = RunProgram({"/bin/sh", "-c", "\"$0\" --config config.ini --no-launcher counter.sfc", program_.string()});
  EXPECT_EQ(o.exit_code, 139) << o.err;
  EXPECT_TRUE(Has(ReadFile("last_run_report.json"), "\"reason\": \"signal\""));
  EXPECT_EQ(CrashCopies().size(), 1u);
}

// ---------------------------------------------------------------- in a window (the test's own Xvfb)


TEST_F(WindowedProgramTest, WindowCloseEndsTheRunWithSaveRam) {
  WriteFile("config.ini", "[Graphics]\nWindowScale = 1\n");
  Outcome o = RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "counter.sfc"}, [](Child& child) {
    XConnection x;
    ASSERT_NE(x.get(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !child.running() || (Has(ReadFile("err.txt"), "first frame simulated") &&
                                                          x.Find("Cyclovane")); }))
        << "the window never showed a frame";
    ASSERT_TRUE(child.running()) << ReadFile("err.txt");
    // Asked again every second until the program has gone.
    EXPECT_TRUE(WaitFor([&] {
      if (!child.running()) return true;
      x.Close("Cyclovane");
      std::this_thread::sleep_for(std::chrono::seconds(1));
      return !child.running();
    })) << "the program did not end when its window was closed";
  });
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_TRUE(Has(o.err, "exit: SDL_QUIT event")) << o.err;
  unsigned sims = 0;
  unsigned long long presents = 0;
  const size_t at = o.err.find("video totals: simulations=");
  ASSERT_NE(at, std::string::npos);
  sscanf(o.err.c_str() + at, "video totals: simulations=%u presentations=%llu", &sims, &presents);
  EXPECT_GT(sims, 0u);
  EXPECT_EQ(presents, sims) << "every frame presented";
  EXPECT_TRUE(fs::exists("saves/save.srm"));
}

// A player started from a desktop icon has no terminal: the sound device's
// failure also shows in the error box (the status 1 after it is the
// terminal test's above).
TEST_F(WindowedProgramTest, NoSoundDeviceShowsTheErrorBox) {
  fs::create_directory("no_device");
  ScopedEnv driver("SDL_AUDIO_DRIVER", "disk");
  ScopedEnv file("SDL_AUDIO_DISK_OUTPUT_FILE", (dir_ / "no_device").string());
  WriteFile("config.ini", "[Sound]\nEnableAudio = 1\n");
  const Outcome o = RunProgram(
      {program_.string(), "--config", "config.ini", "--no-launcher", "counter.sfc"}, [](Child& child) {
        XConnection x;
        ASSERT_NE(x.get(), nullptr);
        // The box stands over the game's window once the failure is printed.
        ASSERT_TRUE(WaitFor([&] {
          return !child.running() ||
                 (Has(ReadFile("out.txt"), "Failed to open audio device: ") && x.Find("Cyclovane", true));
        }));
        ASSERT_TRUE(child.running()) << "the program ended without a box\n" << ReadFile("out.txt");
        kill(child.pid(), SIGTERM);
        EXPECT_TRUE(WaitFor([&] { return !child.running(); }));
      });
  if (Has(o.out, "Failed to init SDL")) GTEST_SKIP() << "SDL has no disk audio driver: " << o.out;
  EXPECT_EQ(o.signal, SIGTERM) << o.out << o.err;
  EXPECT_TRUE(Has(o.out, "To play without sound, set EnableAudio = 0 in the [Sound] section of ")) << o.out;
}

TEST_F(WindowedProgramTest, SignalsEndTheProgramWhileTheErrorBoxIsUp) {
  XConnection x;
  ASSERT_NE(x.get(), nullptr);
  for (const int sig : {SIGTERM, SIGINT}) {
    // The box of the run before has gone (the server drops a dead client's windows).
    ASSERT_TRUE(WaitFor([&] { return !x.Find("Cyclovane"); }));
    const Outcome o = RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "nothere.sfc"},
                                 [&x, sig](Child& child) {
                                   // The box is the program's only window: none is created before the
                                   // ROM loads. Standard error says why before the box opens.
                                   ASSERT_TRUE(WaitFor([&] {
                                     return !child.running() ||
                                            (Has(ReadFile("err.txt"), "Error: unable to load rom: cannot read ROM '") &&
                                             x.Find("Cyclovane"));
                                   }));
                                   ASSERT_TRUE(child.running()) << "the program ended without showing its error box\n"
                                                                << ReadFile("err.txt");
                                   kill(child.pid(), sig);
                                   EXPECT_TRUE(WaitFor([&] { return !child.running(); }))
                                       << "signal " << sig << " did not end the program";
                                   EXPECT_TRUE(WaitFor([&] { return !x.Find("Cyclovane"); }))
                                       << "the error box outlived the program";
                                 });
    EXPECT_EQ(o.signal, sig) << o.err;
    EXPECT_EQ(CrashCopies(), std::vector<std::string>{});
  }
}

}  // namespace
