// A guard for tests of readers facing a FIFO: a reader that opens a FIFO
// with no writer in blocking mode waits for good. The body runs on a thread;
// when it is still running after a bound far beyond what it needs on a
// loaded machine, each FIFO's writing end is opened to release it, and the
// guard answers false, so the test fails instead of hanging.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

inline bool FinishesWithoutAWriter(const std::vector<std::string>& fifos, const std::function<void()>& body) {
  auto done = std::async(std::launch::async, body);
  if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    for (const std::string& fifo : fifos) {
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    }
  }
  return false;
}
