// The real program (the `cyclovane` executable of this build) on a synthetic
// ROM and on the public test ROMs: scripted headless runs, their exit
// statuses and dumps, a windowed run closed by the window manager, and a
// crash. Skipped while the program has not been built.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "tests/host/host_test_util.h"
#include "tests/support/rom_fixture.h"

using hosttest::ReadFile;
using hosttest::ScopedEnv;
using hosttest::WriteFile;
namespace fs = hosttest::fs;

extern char** environ;

namespace {

const fs::path kProgram = fs::path(CYCLOVANE_BINARY_DIR) / "cyclovane";

struct Outcome {
  int exit_code = -1;
  int signal = 0;
  std::string out, err;
};

// Runs argv in the working directory; `during` runs while it is alive.
Outcome Spawn(std::vector<std::string> args, const std::function<void(pid_t)>& during = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  Outcome o;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return o;
  posix_spawn_file_actions_destroy(&fa);
  if (during) during(pid);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
  o.out = ReadFile("out.txt");
  o.err = ReadFile("err.txt");
  return o;
}

// A LoROM cartridge with 8 KB of save RAM whose NMI handler counts frames in
// work RAM $0010: reset enables NMI and waits for interrupts forever.
std::vector<uint8_t> CountingRom() {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.title("HOST FRAME COUNTER").sram_kb(8);
  rom.put(0x008000, {0x78, 0x18, 0xFB,              // SEI : CLC : XCE
                     0xA9, 0x00, 0x85, 0x10,        // LDA #0 : STA $10
                     0xA9, 0x80, 0x8D, 0x00, 0x42,  // LDA #$80 : STA $4200
                     0xCB, 0x80, 0xFD});            // loop: WAI : BRA loop
  rom.put(0x008100, {0xE6, 0x10, 0x40});            // NMI: INC $10 : RTI
  rom.vector_reset(0x8000).vector_nmi(0x8100);
  return rom.build();
}

class RealProgramTest : public hosttest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    if (!fs::exists(kProgram)) GTEST_SKIP() << "the program is not built: " << kProgram;
    const std::vector<uint8_t> image = CountingRom();
    WriteFile("counter.sfc", std::string(image.begin(), image.end()));
    WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\n");
  }
  Outcome RunScript(const std::string& script, const std::string& rom) {
    WriteFile("s.txt", script);
    return Spawn({kProgram.string(), "--config", "config.ini", "--no-launcher", "--script", "s.txt", rom});
  }
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio_{"SDL_AUDIO_DRIVER", "dummy"};
};

TEST_F(RealProgramTest, ScriptedRunsEndWithTheirStatus) {
  WriteFile("config.ini", "[Sound]\nEnableAudio = 1\n");  // paced
  Outcome o = RunScript("wait 300\nquit\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("exit: script quit after 300 frames"), std::string::npos) << o.err;

  WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\n");
  o = RunScript("until 10 == 20 600\ndump at32\npoke 10 00\nwait 1\nuntil 10 != 00\nquit\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("until 00010 ok"), std::string::npos) << o.err;
  const std::string wram = ReadFile("at32.wram.bin");
  ASSERT_EQ(wram.size(), 0x20000u);
  EXPECT_EQ(uint8_t(wram[0x10]), 0x20) << "the NMI handler counted 32 frames";

  o = RunScript("until 10 == 20 5\n", "counter.sfc");
  EXPECT_EQ(o.exit_code, 3) << o.err;
  EXPECT_NE(o.err.find("timed out after 5 frames"), std::string::npos);
  EXPECT_TRUE(fs::exists("saves/save.srm"));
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

TEST_F(RealProgramTest, CrashGivesStatus139AndReports) {
  ScopedEnv drill("VELKOR_CRASH_TEST", "segv");
  Outcome o = Spawn({"/bin/sh", "-c", "\"$0\" --config config.ini --no-launcher counter.sfc", kProgram.string()});
  EXPECT_EQ(o.exit_code, 139) << o.err;
  EXPECT_NE(ReadFile("last_run_report.json").find("\"reason\": \"signal\""), std::string::npos);
  bool copy = false;
  for (const auto& e : fs::directory_iterator("."))
    copy |= e.path().filename().string().rfind("crash_report_", 0) == 0;
  EXPECT_TRUE(copy);
}

// The top-level window titled `title`, or 0.
Window FindWindow(Display* d, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = !strcmp(name, title);
    XFree(name);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; i++) found = FindWindow(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

TEST_F(RealProgramTest, WindowCloseEndsTheRunWithSaveRam) {
  ScopedEnv video("SDL_VIDEODRIVER", std::nullopt);
  // A program with a real display loads system graphics drivers whose
  // allocations a sanitizer build's leak check cannot attribute.
  ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
  WriteFile("config.ini", "[Graphics]\nWindowScale = 1\n");
  Outcome o = Spawn({kProgram.string(), "--config", "config.ini", "--no-launcher", "counter.sfc"}, [](pid_t pid) {
    // Still running (not reaped: Spawn collects the status).
    auto running = [pid] {
      siginfo_t info{};
      return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window w = 0;
    // A loaded machine can take a while to bring the window up.
    for (int i = 0; i < 1200 && !w && running(); i++) {
      w = FindWindow(d, DefaultRootWindow(d), "Cyclovane");
      if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(w, 0u) << "the window never appeared";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    // Asked again each second until the program has gone.
    for (int i = 0; i < 60 && running(); i++) {
      XSendEvent(d, w, False, NoEventMask, &e);
      XFlush(d);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    XCloseDisplay(d);
  });
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("exit: SDL_QUIT event"), std::string::npos) << o.err;
  unsigned sims = 0;
  unsigned long long presents = 0;
  const size_t at = o.err.find("video totals: simulations=");
  ASSERT_NE(at, std::string::npos);
  sscanf(o.err.c_str() + at, "video totals: simulations=%u presentations=%llu", &sims, &presents);
  EXPECT_GT(sims, 60u);
  EXPECT_EQ(presents, sims) << "every frame presented";
  EXPECT_TRUE(fs::exists("saves/save.srm"));
}

}  // namespace
