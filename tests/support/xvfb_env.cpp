// Gives a test process its own X server: starts Xvfb on a free display before
// the first test and stops it after the last. Tests linked with this can open
// windows and OpenGL contexts (Mesa llvmpipe) with no display attached.
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The screen of the server; GUI tests ask for a larger one
// (cmake/CyclovaneGuiTest.cmake).
#ifndef CYCLOVANE_XVFB_SCREEN
#define CYCLOVANE_XVFB_SCREEN "1280x1024x24"
#endif

namespace {

class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server never outlives the test
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", CYCLOVANE_XVFB_SCREEN,
             "-nolisten", "tcp", "-noreset", (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number and the newline separately: read up
    // to the newline before closing the pipe, or the server fails its
    // second write and exits.
    std::string number;
    char c;
    pollfd pfd{fds[0], POLLIN, 0};
    while (number.size() < 16 && poll(&pfd, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty()) {
      fprintf(stderr, "[xvfb] Xvfb did not start; tests needing a display will skip\n");
      return;
    }
    std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  }
  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; i++) {  // up to 5 s, then make sure
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      usleep(50000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace

// System graphics drivers are dlopen'ed and unloaded with allocations the leak
// checker cannot attribute: processes with a display skip the leak check.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

[[maybe_unused]] ::testing::Environment* const g_xvfb =
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace
