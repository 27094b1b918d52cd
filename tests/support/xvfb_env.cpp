// Gives a test process its own X server: starts Xvfb on a free display before
// the first test and stops it after the last. Tests linked with this can open
// windows and OpenGL contexts (Mesa llvmpipe) with no display attached.
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// The screen of the server; GUI tests ask for a larger one
// (cmake/CyclovaneGuiTest.cmake).
#ifndef CYCLOVANE_XVFB_SCREEN
#define CYCLOVANE_XVFB_SCREEN "1280x1024x24"
#endif

namespace {

// True when an X server already answers on display `n` (its abstract
// socket) or has left its lock or socket file behind.
bool DisplayTaken(int n) {
  const std::string file = "/tmp/.X11-unix/X" + std::to_string(n);
  const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
  if (access(file.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) return true;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  memcpy(addr.sun_path + 1, file.data(), file.size());  // abstract: a leading NUL
  const bool answered =
      connect(fd, reinterpret_cast<sockaddr*>(&addr), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + file.size())) == 0;
  close(fd);
  return answered;
}

class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A display number of our own: with -displayfd alone Xvfb may settle on
    // a number whose abstract socket another server holds, and clients would
    // then reach that server.
    int n = 100 + int(getpid() % 800);
    for (int attempt = 0; attempt < 40; attempt++, n = 100 + (n - 99) % 800) {
      if (DisplayTaken(n)) continue;
      if (Start(n)) return;
    }
    fprintf(stderr, "[xvfb] Xvfb did not start; tests needing a display will skip\n");
  }

 private:
  bool Start(int n) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // The server ends with the test process, however that ends (a failed
      // test that exits, a kill on timeout), not only through TearDown.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      close(fds[0]);
      char display[16], fd[16];
      snprintf(display, sizeof display, ":%d", n);
      snprintf(fd, sizeof fd, "%d", fds[1]);
      execlp("Xvfb", "Xvfb", display, "-displayfd", fd, "-screen", "0", CYCLOVANE_XVFB_SCREEN, "-nolisten", "tcp",
             "-noreset", (char*)nullptr);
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
      Stop();
      return false;
    }
    std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return true;
  }

 public:
  void TearDown() override { Stop(); }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; i++) {  // up to 5 s, then make sure
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      usleep(50000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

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
