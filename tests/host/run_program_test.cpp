// Whole runs of the desktop program on doubles of the runtime, each in a
// child process (SDL's dummy video and audio drivers): scripts, start-up
// failures and their exit statuses, hotkeys, gamepads, pause, fatal errors
// and crashes.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <cstdlib>
#include <thread>

#include "base/crc32.h"
#include "base/sha256.h"
#include "host/host_audio.h"
#include "host/host_main.h"
#include "host/keybinds.h"
#include "host/vyx_config.h"
#include "runtime/cpu_state.h"
#include "tests/host/host_test_util.h"
#include "tests/host/run_doubles.h"

using hosttest::ChildResult;
using hosttest::CountOf;
using hosttest::ReadFile;
using hosttest::RunInChild;
using hosttest::ScopedEnv;
using hosttest::WriteFile;
namespace fs = hosttest::fs;

// The launcher as these runs see it: it notes that it opened and what it was
// offered, and answers the action in HOSTTEST_LAUNCHER_ACTION (default: no
// window could be shown).
namespace {
// Leaves its evidence in launcher.txt in the working directory, because it runs in the child
// process and the test can only look at files afterwards. The file's existence tells that the
// launcher opened, and its one line tells which ROM was offered, "(none)" standing for a null
// pointer.
int StandInLauncher(const char*, const char* offered_rom, char* rom_out, size_t size) {
  FILE* f = fopen("launcher.txt", "w");
  fprintf(f, "offered=%s\n", offered_rom ? offered_rom : "(none)");
  fclose(f);
  // An empty path tells the caller that no ROM was picked. A buffer of size zero has no room even
  // for the terminator, hence the guard.
  if (size) rom_out[0] = 0;
  const char* action = getenv("HOSTTEST_LAUNCHER_ACTION");
  // Answer 2 is the "no window" case. LauncherOpensOnlyWhenNothingRulesItOut sets the variable to
  // 1, which the host reports as the player quitting.
  return action ? atoi(action) : 2;
}
int StandInInGameLauncher() { return 0; }

// What is left of a finished child: its exit status or signal and its two output streams in child,
// and in record the text that the doubles wrote to record.txt.
struct RunResult {
  ChildResult child;
  std::string record;
  // Reads the digits right after "frames=", a key of 7 characters, so "frames=300" gives 300. A
  // record without the key gives -1, which can't be mistaken for a run of zero frames.
  int frames() const {
    const size_t at = record.find("frames=");
    return at == std::string::npos ? -1 : atoi(record.c_str() + at + 7);
  }
};

// Each test has its own scratch directory and descriptor. Several Run calls in one test share that
// directory, so saves carry over from one run to the next, while config.ini is written anew from
// config_ each time. A test shapes its run by changing config_ and desc_ before it calls Run.
class ProgramTest : public hosttest::ScratchDirTest {
 protected:
  void SetUp() override {
    // The base goes first because dir_, used just below, belongs to it.
    ScratchDirTest::SetUp();
    // Files kept next to the executable (rom.cfg, keybinds.ini) go to the scratch directory.
    exe_ = std::make_unique<ScopedEnv>("APPIMAGE", (dir_ / "host_test").string());
    video_ = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "dummy");
    audio_ = std::make_unique<ScopedEnv>("SDL_AUDIO_DRIVER", "dummy");
    // 64 KiB of zeros is enough for the machine to accept it as a ROM; the two bytes of tiny.sfc
    // in the start-up test are not.
    WriteFile("game.sfc", std::string(65536, '\0'));
    // DisableFrameDelay lets the runs go faster than real time. Tests about pacing replace this
    // text and leave the row out. Volume = 50 is the starting point for the 55 and 45 that later
    // tests look for.
    config_ = "[General]\nDisableFrameDelay = 1\n[Sound]\nEnableAudio = 1\nVolume = 50\n";
  }
  // Runs the whole program once in a child and gathers what it left behind. in_child is a plain
  // function pointer, so a lambda passed here can't capture. It runs in the child, which makes it
  // the place to start threads or set globals that the run must see.
  RunResult Run(const GameDescriptor& desc, std::vector<std::string> args, void (*in_child)() = nullptr) {
    WriteFile("config.ini", config_);
    args.insert(args.begin(), {"--config", "config.ini"});
    RunResult r;
    r.child = RunInChild([&] {
      // The hook comes after the reset, so nothing it sets is undone by it, and before RunHost,
      // which doesn't return until the program is over.
      rundouble::Reset();
      if (in_child) in_child();
      const int status = rundouble::RunHost(desc, args);
      // Reached only when RunHost returns: a child that ends inside it, by a fatal error or a
      // signal, writes no record.
      rundouble::WriteRecord("record.txt");
      // exit, unlike _exit, runs the atexit handlers, and the run report with reason "atexit" that
      // the first test reads depends on that.
      exit(status);
    });
    r.record = ReadFile("record.txt");
    return r;
  }
  void TearDown() override {
    // The overrides are dropped by hand before the base's TearDown, mirroring SetUp, where they
    // came after the base. Left to the destructor, they would outlast it.
    exe_.reset();
    video_.reset();
    audio_.reset();
    ScratchDirTest::TearDown();
  }
  GameDescriptor desc_ = [] {
    GameDescriptor d = rundouble::TestDescriptor();
    d.launcher_run_startup = StandInLauncher;
    d.ingame_launcher_run = StandInInGameLauncher;
    return d;
  }();
  // The text of config.ini for the next Run. Appending a section that is already there, such as a
  // second [General], is fine: the later rows are read as well.
  std::string config_;
  std::unique_ptr<ScopedEnv> exe_, video_, audio_;
};

TEST_F(ProgramTest, ScriptWaitThenQuitRunsPacedFramesAndEndsCleanly) {
  config_ = "[Sound]\nEnableAudio = 1\nAudioFreq = 48000\n";  // paced, with audio
  WriteFile("s.txt", "wait 300\nquit\n");
  const auto start = std::chrono::steady_clock::now();
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_EQ(r.frames(), 300);
  EXPECT_NE(r.child.err.find("exit: script quit after 300 frames"), std::string::npos) << r.child.err;
  EXPECT_NE(r.child.err.find("presentations=300"), std::string::npos) << "every paced frame is presented once";
  // The limit is a lower one only: 300 / 60.1 is about 4.99 s, and a slow machine may take longer,
  // but a run without pacing would be done far sooner.
  EXPECT_GT(seconds, 4.5) << "300 frames at 60.1 Hz take about 5 s";
  EXPECT_TRUE(fs::exists("saves/save.srm")) << "save RAM is written at the end";
  EXPECT_NE(r.record.find("audio_rate=48000"), std::string::npos) << r.record;
  // The report is written while the child exits, after Run's lambda has called exit, so it covers
  // the shutdown too.
  const std::string report = ReadFile("last_run_report.json");
  EXPECT_NE(report.find("\"reason\": \"atexit\""), std::string::npos);
  EXPECT_NE(report.find("entering main loop"), std::string::npos);
  // Player 1 reads the keyboard by default: bit 30 marks an input source.
  EXPECT_NE(r.record.find("input=40000000"), std::string::npos);
}

TEST_F(ProgramTest, UntilPassesOrFailsTheRun) {
  // The address is hexadecimal and logged with five digits, hence "00010" in the message below.
  // The counter byte goes up by one per frame, so the condition first holds after frame 5.
  WriteFile("s.txt", "until 10 == 05\nquit\n");
  RunResult ok = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  EXPECT_EQ(ok.child.exit_code, 0) << ok.child.err;
  EXPECT_EQ(ok.frames(), 5) << "the counter byte reaches 5 after five frames";
  EXPECT_NE(ok.child.err.find("until 00010 ok after 5 frames"), std::string::npos) << ok.child.err;

  // The last number is the limit in frames. A counter that has moved five times can't equal 1234,
  // so the run gives up after frame 5 and the press that follows is not reached.
  WriteFile("s.txt", "until16 10 == 1234 5\npress a 1\n");
  RunResult bad = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  EXPECT_EQ(bad.child.exit_code, 3) << bad.child.err;
  EXPECT_EQ(bad.frames(), 5);
  EXPECT_NE(bad.child.err.find("exit: script until timed out after 5 frames"), std::string::npos);
  EXPECT_TRUE(fs::exists("saves/save.srm")) << "a failed script still shuts down in order";

  // A word that turbo doesn't take ends the run with the same status 3 as a timeout, but before
  // the first frame: the wait after it would otherwise have made the count 3.
  WriteFile("s.txt", "turbo maybe\nwait 3\n");
  RunResult turbo = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  EXPECT_EQ(turbo.child.exit_code, 3);
  EXPECT_EQ(turbo.frames(), 0);
}

TEST_F(ProgramTest, ScriptPressesReachTheInputWord) {
  // The wait uses up frames 1 and 2 and the press covers 3 and 4. The p2: prefix applies to start
  // alone, so a still belongs to player 1. In c0008100, bits 31 and 30 mark the two players,
  // 0x8000 is player 2's Start and 0x100 is player 1's A.
  WriteFile("s.txt", "wait 2\npress p2:start+a 2\nquit\n");
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  // Frames 3 and 4 carry A (player 1) and Start (player 2) with both players marked present.
  EXPECT_EQ(CountOf(r.record, "input=c0008100"), 2) << r.record;
}

// One start-up that must end before a session exists. The message is looked for in both output
// streams, so a case needn't say which one carries it.
struct StartupCase {
  const char* name;
  std::vector<std::string> args;
  bool bad_descriptor;
  int status;
  const char* message;
};

// Status 1 stands for a ROM that is missing or refused, 2 for a wrong command line or descriptor,
// and 0 for help, which is an answer and no failure.
TEST_F(ProgramTest, StartupFailuresGiveTheirStatusAndMessage) {
  // This file can be read, so it gets past the loading of bytes and is turned down by the machine;
  // the message is the same as for a file that isn't there.
  WriteFile("tiny.sfc", "ab");
  const StartupCase cases[] = {
      {"no ROM", {"--no-launcher"}, false, 1, "You must legally own a copy of Host Test."},
      {"unreadable ROM", {"--no-launcher", "nothere.sfc"}, false, 1, "Error: unable to load rom"},
      {"unknown option", {"--bogus", "game.sfc"}, false, 2, "unknown option: --bogus"},
      {"launcher both ways", {"--launcher", "--no-launcher", "game.sfc"}, false, 2, "usage:"},
      {"bad descriptor", {"game.sfc"}, true, 2, "velkor_desktop_main: descriptor needs display_name and game_info"},
      {"help", {"--help"}, false, 0, "--no-launcher"},
      {"machine refuses the ROM", {"--no-launcher", "tiny.sfc"}, false, 1, "Error: unable to load rom"},
  };
  for (const StartupCase& c : cases) {
    // A copy per case, so the cleared display_name doesn't carry over to the cases after it.
    GameDescriptor d = desc_;
    if (c.bad_descriptor) d.display_name = nullptr;
    RunResult r = Run(d, c.args);
    EXPECT_EQ(r.child.exit_code, c.status) << c.name << "\n" << r.child.err;
    EXPECT_NE((r.child.err + r.child.out).find(c.message), std::string::npos) << c.name << "\n" << r.child.err;
    EXPECT_FALSE(fs::exists("saves/save.srm")) << c.name << ": no session, no save RAM written";
  }
}

// The expected digest built in upper case (the build takes either case):
// the mods are there all the same. A ROM on the command line that is not the
// game's only draws the host's warning while no feature is on; with one on,
// the plan refuses it and the program ends with status 1.
TEST_F(ProgramTest, ModsWithAnUpperCaseDigestAndAnotherRomOnTheCommandLine) {
  const std::string rom = ReadFile("game.sfc");
  uint8_t digest[32];
  sha256_compute(rom.data(), rom.size(), digest);
  // 32 digest bytes make 64 hex digits and a terminator; the CRC makes 8 digits and a terminator.
  char upper[65], lower[65], crc[9];
  for (int i = 0; i < 32; i++) {
    // Each call writes two digits and a terminator, and the next call overwrites that terminator.
    // The last one, at i = 31, fills places 62 to 64, exactly the end of the array.
    snprintf(upper + 2 * i, 3, "%02X", digest[i]);
    snprintf(lower + 2 * i, 3, "%02x", digest[i]);
  }
  snprintf(crc, sizeof crc, "%08X", unsigned(crc32_compute(rom.data(), rom.size())));
  // The descriptor is given upper and crc, which live until the end of the test and so outlast
  // each Run below.
  GameDescriptor d = desc_;
  d.slug = "host-test";
  d.rom_sha256_hex = upper;
  d.rom_crc32_hex = crc;
  fs::create_directories("mods/preloaded/packages/demo/1.0.0");
  // The manifest carries the lower-case digest and the descriptor the upper-case one, so the mod's
  // target matches the game only if the comparison ignores case.
  WriteFile("mods/preloaded/packages/demo/1.0.0/manifest.toml",
            std::string("format_version = 1\nid = \"demo\"\nversion = \"1.0.0\"\nname = \"Demo\"\n\n[[target]]\n"
                        "game_id = \"host-test\"\nrom_sha256 = \"") +
                lower + "\"\n\n[[feature]]\nid = \"main\"\nname = \"Main\"\n");
  // Same size as game.sfc but other bytes: it loads as a ROM, and just the digest tells the two
  // apart.
  WriteFile("other.sfc", std::string(65536, '\x5a'));
  // Ends the accepted runs after three frames without a script.
  ScopedEnv frames("VELKOR_RUN_FRAMES", "3");
  const struct Case {
    const char* rom;
    bool enabled;
    int status;
    const char* says;  // on standard error (or output)
  } cases[] = {
      {"game.sfc", false, 0, "exit: RUN_FRAMES reached after 3 frames"},
      {"game.sfc", true, 0, "exit: RUN_FRAMES reached after 3 frames"},
      {"other.sfc", false, 0, "[Launcher] Warning: SHA-256 mismatch for '"},
      {"other.sfc", true, 1, "mods: plan rejected: The selected ROM does not match this mod catalog target.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rom) + (c.enabled ? ", a feature on" : ", nothing on"));
    // Rewritten for each case, so what one run leaves in the state file has no bearing on the
    // next.
    WriteFile("mods/preloaded/state.toml", std::string("format_version = 1\n\n[[feature]]\npackage_id = \"demo\"\n"
                                                       "id = \"main\"\nenabled = ") +
                                               (c.enabled ? "true" : "false") + "\n");
    RunResult r = Run(d, {"--no-launcher", c.rom});
    const std::string all = r.child.err + r.child.out;
    EXPECT_EQ(r.child.exit_code, c.status) << all;
    EXPECT_EQ(all.find("mods: unavailable"), std::string::npos) << all;
    EXPECT_EQ(all.find("mods: no expected ROM digest"), std::string::npos) << "the identity is pinned\n" << all;
    EXPECT_NE(all.find(c.says), std::string::npos) << all;
  }
}

// With dummy_video false the driver variable is removed altogether, which also overrides the
// fixture's "dummy"; under the dummy driver the launcher would stay shut in all cases.
struct LauncherCase {
  const char* name;
  std::vector<std::string> args;
  bool dummy_video;
  const char* skip_launcher_rom;  // rom.cfg's line with SkipLauncher = 1, or null
  bool opens;
};

// Whether launcher.txt exists is the verdict. The exit status is checked just for the cases that
// open the launcher, since the others go on to start without a video driver that the test has
// chosen.
TEST_F(ProgramTest, LauncherOpensOnlyWhenNothingRulesItOut) {
  ScopedEnv quit("HOSTTEST_LAUNCHER_ACTION", "1");
  ScopedEnv frames("VELKOR_RUN_FRAMES", "2");  // runs that get past the launcher end by themselves
  // Cleared so that the desktop's own display settings don't reach the runs that go without the
  // dummy driver.
  ScopedEnv display("DISPLAY", std::nullopt);
  ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  const std::string rom = (dir_ / "game.sfc").string();
  const LauncherCase cases[] = {
      {"ROM without --launcher", {"game.sfc"}, false, nullptr, false},
      {"ROM with --launcher", {"--launcher", "game.sfc"}, false, nullptr, true},
      {"no ROM", {}, false, nullptr, true},
      {"dummy video driver", {"--launcher", "game.sfc"}, true, nullptr, false},
      {"paused", {"--launcher", "--paused", "game.sfc"}, false, nullptr, false},
      {"script", {"--launcher", "--script", "s.txt", "game.sfc"}, false, nullptr, false},
      {"no-launcher", {"--no-launcher"}, false, nullptr, false},
      {"SkipLauncher with a remembered ROM", {}, false, rom.c_str(), false},
      {"SkipLauncher with a missing remembered ROM", {}, false, "/nonexistent/x.sfc", true},
  };
  WriteFile("s.txt", "quit\n");
  for (const LauncherCase& c : cases) {
    // Both files would outlive their case: a leftover launcher.txt would count as an opened
    // launcher, and a leftover rom.cfg as a remembered ROM.
    fs::remove("launcher.txt");
    fs::remove("rom.cfg");
    config_ = "[General]\nDisableFrameDelay = 1\n";
    if (c.skip_launcher_rom) {
      config_ += "SkipLauncher = 1\n";
      WriteFile("rom.cfg", std::string(c.skip_launcher_rom) + "\n");
    }
    // Lives for one pass of the loop; after it the fixture's value is back.
    ScopedEnv video("SDL_VIDEODRIVER", c.dummy_video ? std::optional<std::string>("dummy") : std::nullopt);
    RunResult r = Run(desc_, c.args);
    EXPECT_EQ(fs::exists("launcher.txt"), c.opens) << c.name << "\n" << r.child.err;
    if (c.opens) {
      EXPECT_EQ(r.child.exit_code, 0) << c.name << ": the player quit from the launcher";
      EXPECT_NE(r.child.err.find("exit: player quit from the launcher"), std::string::npos) << c.name;
    }
    if (c.skip_launcher_rom && !c.opens) {
      EXPECT_NE(r.child.err.find("launcher skipped (SkipLauncher=1, cached rom)"), std::string::npos) << c.name;
    }
  }
  // Relies on the table's last case being the one with the missing ROM, as the file left over is
  // that case's. A new case belongs above it.
  EXPECT_EQ(ReadFile("launcher.txt"), "offered=/nonexistent/x.sfc\n") << "the remembered ROM is offered";
  fs::remove("launcher.txt");
  // Needed again because the loop's override has ended. config_ still has the last case's
  // SkipLauncher = 1, yet the ROM on the command line is offered, and as a full path although it
  // was given as a bare name.
  ScopedEnv video("SDL_VIDEODRIVER", std::nullopt);
  Run(desc_, {"--launcher", "game.sfc"});
  EXPECT_EQ(ReadFile("launcher.txt"), "offered=" + rom + "\n") << "a ROM on the command line is offered";
}

// ---------------------------------------------------------------- events pushed from inside the run

std::atomic<bool> s_pushed{false};
// Counts calls of the before_frame hook. The counting happens in the child, so the parent's copy
// stays 0 and each run starts afresh, even several in one test.
int s_frame;

// The event starts out zeroed, so fields not set here hold no stray values. SDL_PushEvent may be
// called from any thread, which the watcher thread below makes use of.
void PushKey(SDL_Keycode key, SDL_Keymod mod, bool down, bool repeat) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
  e.key.key = key;
  e.key.mod = mod;
  e.key.down = down;
  e.key.repeat = repeat;
  SDL_PushEvent(&e);
}

// Pushes a press, `repeats` auto-repeats and a release of one key.
void Tap(SDL_Keycode key, SDL_Keymod mod, int repeats) {
  PushKey(key, mod, true, false);
  // A held key arrives as further key-down events with the repeat flag set. With four repeats, one
  // tap queues six events: a press, four repeats and a release.
  for (int i = 0; i < repeats; i++) PushKey(key, mod, true, true);
  PushKey(key, mod, false, false);
}

// Closes the window from a thread of its own, because a paused run calls no frame hook that could
// do it. It must be started inside the child, as threads don't survive a fork, and it waits for
// s_pushed so that the quit can't overtake the keys.
void QuitLater() {
  std::thread([] {
    // An event pushed before SDL is up is lost: a loaded machine can take a
    // while to get there.
    while (!s_pushed.load() || !SDL_WasInit(SDL_INIT_VIDEO))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Time enough for a run that wrongly went on to get well past the expected frame, so a count
    // that stands still proves the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    SDL_Event e{};
    e.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&e);
  }).detach();
}

// Queues its keys once, before frame 5 runs. The host handles them after that frame, which is why
// the pause leaves the count at 5. s_pushed is set last, when the whole batch is in the queue.
void HotkeysAtFrameFive() {
  if (++s_frame != 5) return;
  Tap(SDLK_KP_PLUS, SDL_KMOD_NONE, 3);  // VolumeUp
  Tap(SDLK_R, SDL_KMOD_LCTRL, 2);       // Reset
  Tap(SDLK_F3, SDL_KMOD_LSHIFT, 4);     // Save slot 2
  Tap(SDLK_F3, SDL_KMOD_NONE, 4);       // Load slot 2
  Tap(SDLK_P, SDL_KMOD_NONE, 1);        // Pause with one repeat: one toggle, not two
  s_pushed = true;
}

// Each key is queued with repeats, so a host that acted on them would show it in the numbers: four
// volume steps would give 70 instead of 55, and four more saves would each add a line to the
// record.
TEST_F(ProgramTest, HeldHotkeysActOncePerPress) {
  config_ += "[KeyMap]\nPause = p\nReset = Ctrl+r\nVolumeUp = Keypad +\nLoad = F1,F2,F3\nSave = Shift+F1,Shift+F2,Shift+F3\n";
  desc_.before_frame = HotkeysAtFrameFive;
  RunResult r = Run(desc_, {"--no-launcher", "game.sfc"}, [] { QuitLater(); });
  EXPECT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_EQ(r.frames(), 5) << "paused right after frame 5, and still paused when the window closed";
  // The line end in the pattern keeps a count such as 10 from matching.
  EXPECT_NE(r.record.find("resets=1\n"), std::string::npos) << r.record;
  EXPECT_EQ(CountOf(r.record, "slot=save 2"), 1) << r.record;
  EXPECT_EQ(CountOf(r.record, "slot=load 2"), 1) << r.record;
  EXPECT_NE(ReadFile("config.ini").find("Volume = 55"), std::string::npos)
      << "one step of 5, and the changed volume is written back at exit";
}

void SaveSlotThreeAtFrameFive() {
  // F3 is the third key in the Save list, and the record counts slots from 0, so this is
  // "slot=save 2" and the file save2.sav.
  if (++s_frame == 5) Tap(SDLK_F3, SDL_KMOD_LSHIFT, 0);
}

// Every save state gets its thumbnail, whichever way it was saved: the
// hotkey (slot 3 here) and the autosave at exit (slot 1); the browser's own
// saves are the browser self-test's.
TEST_F(ProgramTest, StatesSavedByHotkeyAndAutosaveGetTheirThumbnails) {
  config_ += "[General]\nAutosave = 1\n[KeyMap]\nSave = Shift+F1,Shift+F2,Shift+F3\n";
  WriteFile("s.txt", "wait 10\nquit\n");
  desc_.before_frame = SaveSlotThreeAtFrameFive;
  // The autosave shows up as save0.sav, the first slot, and so can't be taken for the hotkey's
  // save2.sav.
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_EQ(CountOf(r.record, "slot=save 2"), 1) << r.record;
  EXPECT_EQ(ReadFile("saves/save2.sav.thumb").size(), 57356u) << "the hotkey's state";
  EXPECT_EQ(ReadFile("saves/save0.sav.thumb").size(), 57356u) << "the autosave";
  // rfind with position 0 looks at the start of the text alone, so this asks whether the file
  // begins with STHB.
  EXPECT_EQ(ReadFile("saves/save2.sav.thumb").rfind("STHB", 0), 0u);
}

// Tab goes down before frame 1 and takes effect from frame 2. The sound's state can be asked only
// inside the child, so it is printed to standard error, where the test finds it.
void TurboFromFrameOne() {
  ++s_frame;
  if (s_frame == 1) PushKey(SDLK_TAB, SDL_KMOD_NONE, true, false);  // held to the end
  if (s_frame == 20) fprintf(stderr, "sound paused at frame 20: %d\n", HostAudioPaused() ? 1 : 0);
}

// The player's fast-forward: capped at [General] TurboSpeed times real time
// (the cap's pace is the clock's tests'), showing one frame in TurboSpeed so
// the picture keeps the display's pace, with the sound paused while it runs;
// without a cap one frame in 16 shows, as before.
TEST_F(ProgramTest, FastForwardIsCappedAndSilent) {
  // At speed 4, frame 1 is shown and then one in four of the other 40, about 11 in all. Without a
  // cap, one in 16 of 41 frames is 2 or 3. The ranges leave room for where the counting starts.
  struct Case {
    const char* speed;
    unsigned lo, hi;  // presentations of 41 frames, fast-forwarding from frame 2
  } cases[] = {{"4", 10, 12}, {"0", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // Replaces the fixture's text, so DisableFrameDelay is gone and the run is paced.
    config_ = "[General]\nTurboSpeed = " + std::string(c.speed) + "\n[Sound]\nEnableAudio = 1\n";
    ScopedEnv frames("VELKOR_RUN_FRAMES", "41");
    desc_.before_frame = TurboFromFrameOne;
    RunResult r = Run(desc_, {"--no-launcher", "game.sfc"});
    ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
    EXPECT_NE(r.child.err.find("sound paused at frame 20: 1"), std::string::npos) << r.child.err;
    unsigned sims = 0;
    unsigned long long presents = 0;
    const size_t at = r.child.err.find("video totals: simulations=");
    // Must stop the test here: the next line adds this position to a pointer. The 41 simulations
    // then show that fast-forward leaves out pictures, not frames of the game.
    ASSERT_NE(at, std::string::npos) << r.child.err;
    sscanf(r.child.err.c_str() + at, "video totals: simulations=%u presentations=%llu", &sims, &presents);
    EXPECT_EQ(sims, 41u);
    EXPECT_GE(presents, c.lo);
    EXPECT_LE(presents, c.hi);
  }
}

TEST_F(ProgramTest, PausedStartRunsNothingUntilQuit) {
  RunResult r = Run(desc_, {"--no-launcher", "--paused", "game.sfc"}, [] {
    // No frame runs, so no hook would ever set this flag, and QuitLater's thread would wait for it
    // without end.
    s_pushed = true;
    QuitLater();
  });
  EXPECT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_EQ(r.frames(), 0);
  EXPECT_NE(r.child.err.find("exit: SDL_QUIT event after 0 frames"), std::string::npos) << r.child.err;
}

// A damaged config.ini: the run uses the values a fresh file holds, names
// each row it could not use once, and leaves the file as it was.
TEST_F(ProgramTest, DamagedSettingsRunOnTheWrittenDefaultsAndStayUntouched) {
  // The row numbers looked for below are counted from this text: a line added or taken away shifts
  // them. The two window rows are at fault only because they stand under [General].
  config_ =
      "[General]\nDisableFrameDelay = 1\nWindowSize = Auto\nWindowScale = 2\n"  // [Graphics] header lost
      "[Sound]\nEnableAudio = 1\nAudioFreq = banana\n"
      "[Graphics]\nFullscreen = maybe\n";
  WriteFile("s.txt", "wait 3\nquit\n");
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  for (const char* row : {"config.ini:3: Can't parse 'WindowSize'", "config.ini:4: Can't parse 'WindowScale'",
                          "config.ini:7: Can't parse 'AudioFreq'", "config.ini:9: Can't parse 'Fullscreen'"})
    EXPECT_EQ(CountOf(r.child.err, row), 1) << row << "\n" << r.child.err;
  // scale=3 shows that the misplaced 2 was ignored, and freq=32000 and fullscreen=0 replace the
  // unreadable values. audio=1 comes from a good row between the bad ones, which still counts.
  EXPECT_NE(r.child.err.find("config parsed: output=0 new_renderer=1 scale=3 fullscreen=0 audio=1 freq=32000"),
            std::string::npos)
      << r.child.err;
  EXPECT_EQ(ReadFile("config.ini"), config_) << "the file is not rewritten behind the player's back";
}

// A virtual gamepad joins at frame 3, presses south (SNES B) at 10, releases
// it at 20 and pushes the left stick right at 25.
SDL_JoystickID s_virtual_id;
// Null until frame 3, which the scenario uses to tell whether there is a pad to drive.
SDL_Joystick* s_virtual;

void VirtualPadScenario() {
  ++s_frame;
  if (s_frame == 3) {
    SDL_VirtualJoystickDesc d;
    // Clears the description and fills in its version, so it has to come before the fields below.
    SDL_INIT_INTERFACE(&d);
    d.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    d.naxes = SDL_GAMEPAD_AXIS_COUNT;
    d.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    d.name = "host test pad";
    s_virtual_id = SDL_AttachVirtualJoystick(&d);
    s_virtual = SDL_OpenJoystick(s_virtual_id);
  }
  // Covers the frames before the pad joins, and the case that it could not be opened.
  if (!s_virtual) return;
  // A change made in the hook reaches the game one frame later: set before frame 10 and cleared
  // before frame 20, B is seen in frames 11 to 20.
  if (s_frame == 10) SDL_SetJoystickVirtualButton(s_virtual, SDL_GAMEPAD_BUTTON_SOUTH, true);
  if (s_frame == 20) SDL_SetJoystickVirtualButton(s_virtual, SDL_GAMEPAD_BUTTON_SOUTH, false);
  if (s_frame == 25) SDL_SetJoystickVirtualAxis(s_virtual, SDL_GAMEPAD_AXIS_LEFTX, 30000);
}

TEST_F(ProgramTest, VirtualGamepadDrivesTheSnesPad) {
  // Moves player 1 from the keyboard to a gamepad, so until the pad joins player 1 has no input
  // source at all.
  config_ += "[Controller]\nSourceP1 = 2\n[GamepadMap]\nEnableGamepad1 = 1\n";
  WriteFile("s.txt", "wait 30\nquit\n");
  desc_.before_frame = VirtualPadScenario;
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_NE(r.child.out.find("Found controller 'host test pad' assigning to player 1"), std::string::npos)
      << r.child.out;
  std::vector<uint32_t> words;
  // Collects the input words in the order of the record; words[i] belongs to frame i + 1. The
  // offset 6 skips "input=", and the digits are hexadecimal.
  for (size_t at = r.record.find("input="); at != std::string::npos; at = r.record.find("input=", at + 1))
    words.push_back(uint32_t(strtoul(r.record.c_str() + at + 6, nullptr, 16)));
  // Stops the test before the fixed indexes below could reach past the end.
  ASSERT_EQ(words.size(), 30u);
  EXPECT_EQ(words[1] & (1u << 30), 0u) << "no input source before the pad joined";
  EXPECT_NE(words[5] & (1u << 30), 0u) << "the pad in player 1's slot marks player 1 present";
  int b_frames = 0;
  for (int i = 0; i < 30; i++) b_frames += (words[i] & 1) != 0;
  EXPECT_EQ(b_frames, 10) << "B held from frame 11 to frame 20";
  // The mask covers bits 4 to 11, so the check also fails if the stick sets another direction, or
  // one of the buttons in those bits, along with Right.
  EXPECT_EQ(words[29] & 0xFF0, 0x80u) << "the stick pushed right is Right";
}

// ---------------------------------------------------------------- fatal errors and crashes

bool HasCrashCopy() {
  // Looks in the working directory, which is the test's own, and goes by the beginning of the name
  // because the rest of it differs between reports.
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().rfind("crash_report_", 0) == 0) return true;
  return false;
}

TEST_F(ProgramTest, FatalErrorFlushesSaveRamAndKeepsAReport) {
  ScopedEnv drill("VELKOR_CRASH_TEST", "die");
  // The drill ends the child inside RunHost, so there is no record for this run and the test goes
  // by the error output and the files left behind.
  RunResult r = Run(desc_, {"--no-launcher", "game.sfc"});
  EXPECT_EQ(r.child.exit_code, 1);
  EXPECT_NE(r.child.err.find("Error: VELKOR_CRASH_TEST=die drill"), std::string::npos) << r.child.err;
  EXPECT_TRUE(fs::exists("saves/save.srm")) << "the session's save RAM is flushed before the fatal exit";
  EXPECT_FALSE(fs::exists("saves/save.srm.tmp"));
  const std::string report = ReadFile("last_run_report.json");
  EXPECT_NE(report.find("\"fatal\": \"VELKOR_CRASH_TEST=die drill\""), std::string::npos) << report;
  EXPECT_TRUE(HasCrashCopy());
}

TEST_F(ProgramTest, CrashWritesTheReportAndDiesBySignal) {
  ScopedEnv drill("VELKOR_CRASH_TEST", "segv");
  RunResult r = Run(desc_, {"--no-launcher", "game.sfc"}, [] {
    // Known values for the crash handler to report: A shows up as 1234 in the error output, and
    // the byte 0x42 at 0x100 as 66, the first entry of the report's GameMode_0100 list.
    g_last_recomp_func = "Demo_Routine_M1X1";
    g_cpu.A = 0x1234;
    g_ram[0x100] = 0x42;
  });
  // The child must die of the signal itself, not exit with a status of its own. A shell shows this
  // as 128 + 11 = 139.
  EXPECT_EQ(r.child.signal, SIGSEGV) << "exit status 139 in a shell";
  EXPECT_NE(r.child.err.find("*** CRASH (signal 11) in recomp func: Demo_Routine_M1X1 ***"), std::string::npos)
      << r.child.err;
  EXPECT_NE(r.child.err.find("  CpuState: A=1234 X=0000"), std::string::npos);
  const std::string report = ReadFile("last_run_report.json");
  EXPECT_NE(report.find("\"reason\": \"signal\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"GameMode_0100\": [66,"), std::string::npos);
  EXPECT_NE(report.find("VELKOR_CRASH_TEST firing (mode=segv)"), std::string::npos) << "the breadcrumbs";
  EXPECT_NE(report.find("\"build\": {\"game\": \"Host Test\", \"version\": \"9.9.9\""), std::string::npos);
  EXPECT_TRUE(HasCrashCopy());
}

// ---------------------------------------------------------------- overlays and frame blending

// The rewind hotkey at frame 20 and the save-state browser's at frame 30. A
// watcher thread sees each overlay open (the loop's modal flag), checks that
// no frame runs for a while, then drives it: Left and Return commit the
// point one older in the filmstrip, Escape closes the browser.
std::atomic<int> s_restored{0};
// Atomic because the frame hook writes it while the watcher thread reads it. s_frame is left
// plain, as the hook alone touches it.
std::atomic<int> s_overlay_frame{0};
void OverlayFrames() {
  const int frame = ++s_frame;
  if (frame == 20) Tap(SDLK_F8, SDL_KMOD_NONE, 0);
  if (frame == 30) Tap(SDLK_F7, SDL_KMOD_NONE, 0);
  // Runs before frame 21 does, so the counter byte is still the one the rewind restored. s_frame
  // is not part of the guest's state and keeps counting, so the browser still comes at frame 30.
  if (frame == 21) WriteFile("after_rewind.txt", std::to_string(g_ram[rundouble::kCounterAddress]));
  s_overlay_frame = frame;
}
// Called each time an overlay closes, even when Escape leaves the browser without loading, so the
// count also serves as the number of overlays closed so far.
void CountRestore() { ++s_restored; }

// Reads the flag atomically, as the watcher thread polls it while the main loop sets and clears
// it.
bool ModalOpen() { return __atomic_load_n(&g_host->overlay_modal, __ATOMIC_SEQ_CST) != 0; }

// Polls until `done` holds; false after a minute (the run is then ended).
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    // Checked only after the condition has failed, so a condition that comes true at the last
    // moment still counts.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Each overlay is told apart by the restore epilogues before it: the k-th
// is open while the modal flag is set after k closes (the next may open
// before a poll sees the flag drop).
void WatchOverlays() {
  std::thread([] {
    std::string log;
    for (int overlay = 0; overlay < 2; overlay++) {
      if (!WaitUntil([&] { return ModalOpen() && s_restored == overlay; })) {
        log += "overlay " + std::to_string(overlay) + " never opened\n";
        break;
      }
      // Taken before the sleep, so the difference logged afterwards is the number of frames that
      // ran under the open overlay. In 250 ms a paced game would run about 15.
      const int frame = s_overlay_frame;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      log += "open at " + std::to_string(frame) + ", frames while open " + std::to_string(s_overlay_frame - frame) +
             ", restored before close " + std::to_string(s_restored.load()) + "\n";
      if (overlay == 0) {
        // The order matters: Left moves to the older point, then Return commits it. A release
        // isn't sent, as the press alone is acted on.
        PushKey(SDLK_LEFT, SDL_KMOD_NONE, true, false);
        PushKey(SDLK_RETURN, SDL_KMOD_NONE, true, false);
      } else {
        PushKey(SDLK_ESCAPE, SDL_KMOD_NONE, true, false);
      }
      // Waits for the restore count and not for the modal flag, because the next pass needs the
      // count to have moved on before it looks for its own overlay.
      if (!WaitUntil([&] { return s_restored > overlay; })) {
        log += "overlay " + std::to_string(overlay) + " never closed\n";
        break;
      }
    }
    WriteFile("overlays.txt", log);
    // Both failure messages contain "never". Quitting then keeps the run from standing still in an
    // overlay that nobody closes, and the test fails on the text of the log.
    if (log.find("never") != std::string::npos) {
      SDL_Event e{};
      e.type = SDL_EVENT_QUIT;
      SDL_PushEvent(&e);
    }
  }).detach();
}

TEST_F(ProgramTest, OverlayHotkeysFreezeTheGuestAndRestoreOnClose) {
  config_ += "[KeyMap]\nSaveStateMenu = F7\nRewind = F8\n";
  ScopedEnv dump("VELKOR_REWIND_DUMP", "strip.ppm");
  WriteFile("s.txt", "wait 50\nquit\n");
  desc_.before_frame = OverlayFrames;
  desc_.on_state_restored = CountRestore;
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"}, [] { WatchOverlays(); });
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_EQ(r.frames(), 50);
  // Compared as a whole, so a missing overlay, a frame that ran while one was open, or a restore
  // before its close all make it fail.
  EXPECT_EQ(ReadFile("overlays.txt"),
            "open at 20, frames while open 0, restored before close 0\n"
            "open at 30, frames while open 0, restored before close 1\n")
      << r.child.err;
  // Points at frames 6, 12 and 18; one step older is frame 12's.
  EXPECT_EQ(ReadFile("after_rewind.txt"), "12");
  EXPECT_NE(r.child.err.find("rewind filmstrip OPEN"), std::string::npos) << r.child.err;
  EXPECT_NE(r.child.err.find("rewind filmstrip CLOSED"), std::string::npos);
  EXPECT_NE(r.child.err.find("save-state browser OPEN"), std::string::npos);
  EXPECT_NE(r.child.err.find("save-state browser CLOSED"), std::string::npos);
  EXPECT_NE(r.child.err.find("[overlay_dump] wrote strip.ppm (512x448, rewind filmstrip)\n"), std::string::npos);
  // The header "P6", "512 448", "255" with its line ends is 15 bytes, followed by three bytes per
  // pixel: 15 + 688128 = 688143.
  EXPECT_EQ(ReadFile("strip.ppm").size(), 15u + 512u * 448u * 3u);
}

// The slot-load hotkey at frame 10.
void LoadAtFrameTen() {
  if (++s_frame == 10) Tap(SDLK_F1, SDL_KMOD_NONE, 0);
}

TEST_F(ProgramTest, FrameBlendMixesPresentedFramesAndRestartsAfterASlotLoad) {
  config_ += "[Graphics]\nFrameBlend = 1\n[KeyMap]\nLoad = F1\n";
  WriteFile("s.txt", "wait 14\nquit\n");
  ScopedEnv shots("VELKOR_SCREENSHOT_DIR", "shots");
  fs::create_directory("shots");
  desc_.before_frame = LoadAtFrameTen;
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  // The test picture's blue byte is the frame number: blended, frame k
  // shows (k - 1 + k) / 2 = k - 1.
  std::vector<int> blue;
  // One file per presentation, numbered from 0, so file i shows frame i + 1.
  for (int i = 0; i < 14; i++) {
    char name[64];
    snprintf(name, sizeof name, "shots/present_%06d.ppm", i);
    const std::string ppm = ReadFile(name);
    const std::string header = "P6\n256 224\n255\n";
    ASSERT_EQ(ppm.compare(0, header.size(), header), 0) << name;
    // Skips the header and then 200 rows and 200 pixels of three bytes; + 2 picks blue after red
    // and green. The cast keeps bytes above 127 from turning negative.
    blue.push_back(uint8_t(ppm[header.size() + (size_t(200) * 256 + 200) * 3 + 2]));
  }
  // Frame 1 has nothing before it and shows 1; frame 2 shows (1 + 2) / 2 = 1, rounded down, and so
  // on to 9 for frame 10. Frame 11 starts over with 11, and frame 12 shows (11 + 12) / 2 = 11.
  EXPECT_EQ(blue, (std::vector<int>{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 12, 13}))
      << "frame 11, the first after the load, passes unblended";
}

// ---------------------------------------------------------------- diagnostic and self-test switches

TEST_F(ProgramTest, BrowserSelfTestSavesAndLoadsThenLoadAtReloads) {
  WriteFile("s.txt", "wait 20\nquit\n");
  // Declared outside the block so that the result outlives the switches, which must be gone before
  // the second run.
  RunResult r;
  {
    ScopedEnv at("VELKOR_OVERLAY_SELFTEST", "10");
    ScopedEnv what("VELKOR_OVERLAY_SELFTEST_SAVELOAD", "1");
    ScopedEnv dump("VELKOR_OVERLAY_DUMP", "browser.ppm");
    r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  }
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  size_t at = 0;
  for (const char* line : {"[overlay_selftest] opening save-state browser at frame 10\n",
                           "[overlay_selftest] pad X (save)...\n", "[overlay_selftest] pad A (load)...\n",
                           "[overlay_selftest] after load, menu is closed\n",
                           "[overlay_selftest] pumped 30 present passes, closed: ok\n"}) {
    // Each search begins where the last one matched, so the messages have to appear in this order
    // and not merely somewhere in the output.
    at = r.child.err.find(line, at);
    ASSERT_NE(at, std::string::npos) << "in order: " << line << r.child.err;
  }
  EXPECT_TRUE(fs::exists("saves/save0.sav"));
  EXPECT_EQ(ReadFile("saves/save0.sav.thumb").size(), 57356u);
  EXPECT_NE(r.child.err.find("[overlay_dump] wrote browser.ppm (512x448, save-state browser)\n"), std::string::npos);
  EXPECT_EQ(ReadFile("browser.ppm").rfind("P6\n512 448\n255\n", 0), 0u);
  EXPECT_EQ(r.frames(), 20);

  // Loads the save0.sav that the first run left in the same directory. The frame may be given in
  // hexadecimal.
  ScopedEnv loadat("VELKOR_OVERLAY_SELFTEST_LOADAT", "0x5");
  RunResult again = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(again.child.exit_code, 0) << again.child.err;
  const size_t loading = again.child.err.find("[overlay_selftest] loading the state saved earlier, at frame 5\n");
  EXPECT_NE(loading, std::string::npos) << again.child.err;
  EXPECT_NE(again.child.err.find("[overlay_selftest] load issued\n", loading), std::string::npos);
  // One history is set up at the start and a second one after the load.
  EXPECT_EQ(CountOf(again.child.err, "[snes_rewind] 60 snapshots"), 2) << "the load starts a new history";
}

TEST_F(ProgramTest, SelfTestSwitchesOffAndVolumeDemoAndKeymapDump) {
  config_ += "[KeyMap]\nSaveStateMenu = F7\nRewind = Shift+F8\n";
  WriteFile("s.txt", "wait 12\nquit\n");
  // A negative frame switches the self-test off, which the absence of its log prefix confirms.
  ScopedEnv off("VELKOR_OVERLAY_SELFTEST", "-1");
  ScopedEnv demo("VELKOR_VOLUME_DEMO", "0x8");
  ScopedEnv keymap("VELKOR_KEYMAP_DUMP", "1");
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_EQ(r.child.err.find("[overlay_selftest]"), std::string::npos);
  EXPECT_NE(ReadFile("config.ini").find("Volume = 45"), std::string::npos) << "50 less 5, written back at exit";
  // The dump names the modifier as well as the key, as the Shift+F8 row shows. Screenshot isn't in
  // this key map and must be reported as unbound, not left out.
  EXPECT_NE(r.child.err.find("[keymap] SaveStateMenu = F7\n"), std::string::npos) << r.child.err;
  EXPECT_NE(r.child.err.find("[keymap] Rewind = Shift+F8\n"), std::string::npos) << r.child.err;
  EXPECT_NE(r.child.err.find("[keymap] Screenshot = (unbound among the probed keys)\n"), std::string::npos)
      << r.child.err;
}

TEST_F(ProgramTest, StageProfileAndFrameTimingLog) {
  WriteFile("s.txt", "wait 150\nquit\n");
  {
    ScopedEnv profile("VELKOR_HOST_PROFILE", "1");
    // The window includes both ends, so frames 100 to 150 make 51 presentations and 51 guest
    // stages.
    ScopedEnv start("VELKOR_HOST_PROFILE_START_FRAME", "100");
    RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
    ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
    EXPECT_NE(r.child.err.find("video profile window: first=100 last=150 seconds="), std::string::npos) << r.child.err;
    EXPECT_NE(r.child.err.find(" presentations=51\n"), std::string::npos) << "frames 100 to 150";
    for (const char* stage : {"guest", "raster-capture", "surface-acquire", "compose", "upload-present", "state-trace",
                              "event-pump", "deadline-wait", "game-hook"})
      EXPECT_NE(r.child.err.find(std::string("video profile: stage=") + stage + " count="), std::string::npos) << stage;
    EXPECT_NE(r.child.err.find("video profile: stage=guest count=51 "), std::string::npos) << r.child.err;
  }
  ScopedEnv timing("VELKOR_FRAME_TIMING", "timing.csv");
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  const std::string csv = ReadFile("timing.csv");
  EXPECT_EQ(csv.rfind("frame,present_seconds,guest_periods,guest_ms,raster_ms,acquire_ms,compose_ms,present_ms,"
                      "trace_ms,hook_ms,events_ms,wait_ms\n",
                      0),
            0u);
  // One line end for the header and 150 for the frames.
  EXPECT_EQ(CountOf(csv, "\n"), 151) << "the header and a row per presentation";
  EXPECT_NE(csv.find("\n1,"), std::string::npos);
  EXPECT_NE(csv.find("\n150,"), std::string::npos);
  // Row 150 is the last, so the text from there on holds that row alone; 12 columns are parted by
  // 11 commas.
  EXPECT_EQ(CountOf(csv.substr(csv.find("\n150,")), ","), 11);
}

TEST_F(ProgramTest, VirtualPadSelfTestOpensAndClosesBothOverlays) {
  // The self-test acts at frame 10 and again 60 frames later, at 70. 140 frames leave the second
  // overlay as long again to open, close and be reported.
  WriteFile("s.txt", "wait 140\nquit\n");
  ScopedEnv pad("VELKOR_OVERLAY_SELFTEST_PAD", "10");
  RunResult r = Run(desc_, {"--no-launcher", "--script", "s.txt", "game.sfc"});
  ASSERT_EQ(r.child.exit_code, 0) << r.child.err;
  size_t at = 0;
  for (const char* line : {"[overlay_selftest_pad] virtual gamepad attached\n",
                           "[overlay_selftest_pad] frame 10: holding Select+R on the pad\n",
                           "save-state browser OPEN", "save-state browser CLOSED",
                           "[overlay_selftest_pad] frame 70: holding Select+R3 on the pad\n", "rewind filmstrip OPEN",
                           "rewind filmstrip CLOSED",
                           "[overlay_selftest_pad] ok: browser and rewind both opened and closed from the pad\n"}) {
    at = r.child.err.find(line, at);
    ASSERT_NE(at, std::string::npos) << "in order: " << line << "\n" << r.child.err;
  }
  // The steps above could all be logged and a failure still be noted between them, so this is
  // checked separately.
  EXPECT_EQ(r.child.err.find("FAIL"), std::string::npos);
}

}  // namespace
