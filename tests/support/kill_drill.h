// A fault drill for writers: a child repeats a write step without end and is
// killed with SIGKILL at a random moment, after its first whole step. The
// caller then checks that every file the step writes is the old version or
// a new one, whole.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

// Runs `step(n)` for n = 0, 1, 2, ... in a child process and kills it at a
// random moment up to `max_delay_us` after its first step finished. False
// when the child could not be started.
template <typename Step>
bool KillWhileWriting(Step step, std::mt19937& random, unsigned max_delay_us) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(ready[0]);
    for (unsigned n = 0;; n++) {
      step(n);
      if (n == 0) {
        (void)!write(ready[1], "r", 1);
        close(ready[1]);
      }
    }
  }
  close(ready[1]);
  char c;
  const bool started = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  if (started) std::this_thread::sleep_for(std::chrono::microseconds(random() % max_delay_us));
  kill(child, SIGKILL);
  int status;
  waitpid(child, &status, 0);
  return started;
}
