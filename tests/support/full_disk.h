// A full disk for tests of writers: `body` runs in a child whose files may
// grow to `limit` bytes only, so every write past that fails with EFBIG
// (SIGXFSZ ignored), as a write to a full disk fails. What the child says on
// stderr comes back through a pipe, which the limit does not touch.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

// The child's exit status (`body`'s answer), -1 when it did not exit.
inline int RunOnAFullDisk(rlim_t limit, const std::function<int()>& body, std::string* err = nullptr) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit fsize{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fsize);
    dup2(pipe_fds[1], 2);
    _exit(body());
  }
  close(pipe_fds[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof(buf))) > 0;) said.append(buf, size_t(n));
  close(pipe_fds[0]);
  if (err) *err = said;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
