// The real program (the `cyclovane` executable of this build) run as a
// child of a test: a copy of the program in the test's own scratch
// directory (what the program keeps next to itself never lands beside the
// build's executable, and every test checks that the build directory is as
// it found it), each run a child that dies with the test process, is killed
// at once when the test fails while it runs and after a generous bound
// otherwise; a synthetic ROM; and a connection to the test's X server.
// Skipped while the program has not been built.
#pragma once
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "tests/host/host_test_util.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/program_folder.h"

namespace {

using hosttest::ReadFile;
using hosttest::ScopedEnv;
using hosttest::WriteFile;
namespace fs = hosttest::fs;

const fs::path kBuildDir = CYCLOVANE_BINARY_DIR;
const fs::path kBuiltProgram = kBuildDir / "cyclovane";

// Bounds for a loaded machine: a run normally takes a second or two.
constexpr auto kRunBound = std::chrono::seconds(300);
constexpr auto kEventBound = std::chrono::seconds(120);

// Polls `done` until it holds or `bound` passes; true when it held.
bool WaitFor(const std::function<bool()>& done, std::chrono::steady_clock::duration bound = kEventBound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct Outcome {
  int exit_code = -1;
  int signal = 0;
  std::string out, err;
};

// One run of the program: standard output in out.txt, standard error in
// err.txt of the working directory. The child gets SIGKILL when the test
// process dies; the destructor kills and reaps it whatever happened.
class Child {
 public:
  explicit Child(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0) _exit(127);
      dup2(out, 1);
      dup2(err, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Child() {
    if (running()) kill(pid_, SIGKILL);
    Reap();
  }
  pid_t pid() const { return pid_; }

  // Still running (the status is left for Finish to collect).
  bool running() const {
    if (pid_ <= 0 || reaped_) return false;
    siginfo_t info{};
    return waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

  // Waits for the end (killing the child after `bound`) and collects it.
  Outcome Finish(std::chrono::steady_clock::duration bound = kRunBound) {
    if (!WaitFor([this] { return !running(); }, bound)) {
      ADD_FAILURE() << "the program was still running after the bound; killed";
      kill(pid_, SIGKILL);
    }
    Reap();
    Outcome o;
    if (WIFEXITED(status_)) o.exit_code = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) o.signal = WTERMSIG(status_);
    o.out = ReadFile("out.txt");
    o.err = ReadFile("err.txt");
    return o;
  }

 private:
  void Reap() {
    if (pid_ <= 0 || reaped_) return;
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Runs argv; `during` runs while the program is alive. A test failure inside
// `during` ends the program at once.
Outcome RunProgram(std::vector<std::string> args, const std::function<void(Child&)>& during = nullptr) {
  Child child(std::move(args));
  if (during) {
    during(child);
    if (::testing::Test::HasFailure() && child.running()) kill(child.pid(), SIGKILL);
  }
  return child.Finish();
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A LoROM cartridge with 8 KB of save RAM whose NMI handler counts frames in
// work RAM $0010: reset enables NMI and waits for interrupts forever.
std::vector<uint8_t> CountingRom(size_t size = 256 * 1024) {
  RomBuilder rom(RomBuilder::LoROM, size);
  rom.title("HOST FRAME COUNTER").sram_kb(8);
  rom.put(0x008000, {0x78, 0x18, 0xFB,              // SEI : CLC : XCE
                     0xA9, 0x00, 0x85, 0x10,        // LDA #0 : STA $10
                     0xA9, 0x80, 0x8D, 0x00, 0x42,  // LDA #$80 : STA $4200
                     0xCB, 0x80, 0xFD});            // loop: WAI : BRA loop
  rom.put(0x008100, {0xE6, 0x10, 0x40});            // NMI: INC $10 : RTI
  rom.vector_reset(0x8000).vector_nmi(0x8100);
  return rom.build();
}

// What a run could change in the build directory: the names at its top
// level, and the files the program keeps next to itself or writes to its
// working directory, by content and modification time.
std::map<std::string, std::string> BuildDirState() {
  std::map<std::string, std::string> state;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kBuildDir, ec)) state[e.path().filename().string()] = "";
  for (const char* name : {"rom.cfg", "keybinds.ini", "config.ini", "config.local.ini", "last_run_report.json"}) {
    struct stat st;
    const fs::path path = kBuildDir / name;
    if (stat(path.c_str(), &st) == 0)
      state[name] = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
                    ReadFile(path);
  }
  return state;
}

void CopyProgramFolder(const fs::path& to) { ::CopyProgramFolder(kBuiltProgram, to); }

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The window titled `title` (WM_NAME in any encoding: SDL's message box
// stores it as UTF-8), or 0; with `dialog`, only a window that stands over
// another (WM_TRANSIENT_FOR: a message box over the game's window).
Window FindWindow(Display* d, Window w, const char* title, bool dialog = false) {
  XTextProperty name{};
  if (XGetWMName(d, w, &name) && name.value) {
    bool match = name.format == 8 && name.nitems == strlen(title) && !memcmp(name.value, title, name.nitems);
    XFree(name.value);
    Window over = 0;
    if (match && dialog) match = XGetTransientForHint(d, w, &over) && over;
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; i++) found = FindWindow(d, children[i], title, dialog);
    if (children) XFree(children);
  }
  return found;
}

// A connection to the test's X server. Windows come and go while the
// program starts: a request about one that has gone is ignored (Xlib's
// default handler would end the test process and orphan the program).
class XConnection {
 public:
  XConnection() {
    XSetErrorHandler(IgnoreXErrors);
    display_ = XOpenDisplay(nullptr);
  }
  ~XConnection() {
    if (display_) XCloseDisplay(display_);
  }
  Display* get() const { return display_; }
  Window Find(const char* title, bool dialog = false) const {
    return FindWindow(display_, DefaultRootWindow(display_), title, dialog);
  }
  // Asks the window titled `title` (found afresh) to close, as a window manager would.
  void Close(const char* title, bool dialog = false) const {
    const Window w = Find(title, dialog);
    if (!w) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    XSendEvent(display_, w, False, NoEventMask, &e);
    XSync(display_, False);
  }

 private:
  Display* display_ = nullptr;
};

class RealProgramTest : public hosttest::ScratchDirTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kBuiltProgram)) GTEST_SKIP() << "the program is not built: " << kBuiltProgram;
    build_dir_before_ = BuildDirState();
    ScratchDirTest::SetUp();
    program_ = dir_ / "cyclovane";
    CopyProgramFolder(dir_);
    const std::vector<uint8_t> image = CountingRom();
    WriteFile("counter.sfc", std::string(image.begin(), image.end()));
    WriteFile("config.ini", "[General]\nDisableFrameDelay = 1\n");
  }
  void TearDown() override {
    if (!dir_.empty()) ScratchDirTest::TearDown();
    if (!build_dir_before_.empty()) {
      EXPECT_EQ(BuildDirState(), build_dir_before_) << "a run changed the build directory " << kBuildDir;
    }
  }
  Outcome RunScript(const std::string& script, const std::string& rom) {
    WriteFile("s.txt", script);
    return RunProgram({program_.string(), "--config", "config.ini", "--no-launcher", "--script", "s.txt", rom});
  }

  fs::path program_;  // the copy in the scratch directory
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio_{"SDL_AUDIO_DRIVER", "dummy"};

 private:
  std::map<std::string, std::string> build_dir_before_;
};

class WindowedProgramTest : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    if (IsSkipped()) return;
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X server";
  }
  ScopedEnv real_video_{"SDL_VIDEODRIVER", std::nullopt};
  // A program with a real display loads system graphics drivers whose
  // allocations a sanitizer build's leak check cannot attribute.
  ScopedEnv leaks_{"ASAN_OPTIONS", "detect_leaks=0"};
};

}  // namespace
