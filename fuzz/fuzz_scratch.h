// The scratch folder of a fuzz harness that reads or writes files: a fresh
// folder in memory (/dev/shm, else /tmp) that the harness names by its full
// path (`file`); the working directory stays where the fuzzer was started,
// so inputs and reproducers named by relative paths are found.
//
// The folder goes when the process ends, however it ends. At an ordinary
// exit the destructor removes it. A crash ends the process without it: an
// ASan report (which then runs libFuzzer's death callback and _exit), a
// deadly signal, an abort, a timeout, running out of memory, SIGKILL. So a
// small watcher process, forked when the folder is made, waits for the end
// of a pipe only the harness holds open and removes the folder when that
// pipe closes, which the kernel does whichever way the harness went. The
// watcher ignores the terminal's signals (Ctrl+C reaches the whole process
// group) and holds no standard stream, so nothing waits on it.
// Files written there are synced like any other, which costs nothing in
// memory.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

class FuzzScratchDir {
 public:
  explicit FuzzScratchDir(const char* name) {
    for (const char* root : {"/dev/shm", "/tmp"}) {
      std::string tmpl = std::string(root) + "/cyc_fuzz_" + name + "_XXXXXX";
      if (mkdtemp(tmpl.data())) {
        path_ = tmpl;
        break;
      }
    }
    if (path_.empty()) abort();
    StartWatcher();
  }
  ~FuzzScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  FuzzScratchDir(const FuzzScratchDir&) = delete;
  FuzzScratchDir& operator=(const FuzzScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The full path of `name` inside the folder.
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  void StartWatcher() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;  // no watcher: the exit still cleans up
    const pid_t watcher = fork();
    if (watcher == 0) {
      for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE}) signal(sig, SIG_IGN);
      close(ends[1]);
      const int null = open("/dev/null", O_RDWR);
      for (int fd = 0; fd < 3; fd++) dup2(null, fd);
      char byte;
      while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
      }
      std::error_code ec;
      std::filesystem::remove_all(path_, ec);
      _exit(0);
    }
    close(ends[0]);
    if (watcher < 0) close(ends[1]);
    // Otherwise the write end stays open, unread and unwritten, until the
    // process ends (close-on-exec keeps it from programs the harness runs).
  }

  std::string path_;
};
