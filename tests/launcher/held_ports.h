// UDP ports a test holds: sockets of its own bound on 0.0.0.0, closed with
// the holder. No datagram is ever sent.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The ports from 7777 up, where the launcher hosts and joins from, are one
// range for every test process on the machine (CTest runs them side by
// side): a test that holds some of them to see the launcher find none free
// takes this lock alone, and a test that needs one of them free shares it.
// One lock a process: a shared one must be let go before the sole one.
// The lock is taken on the temporary folder itself, which every process
// finds and nobody removes, so no lock file is left behind (a lock file
// removed after use would let the next process lock a new file while an
// older one still held the removed one).
class GamePortsLock {
 public:
  enum Mode { kShared, kSole };
  explicit GamePortsLock(Mode mode) {
    const std::string path = std::filesystem::temp_directory_path().string();
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;  // no lock to be had: run unguarded, as before
    while (flock(fd_, mode == kSole ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
    }
  }
  ~GamePortsLock() {
    if (fd_ >= 0) close(fd_);
  }
  GamePortsLock(const GamePortsLock&) = delete;
  GamePortsLock& operator=(const GamePortsLock&) = delete;

 private:
  int fd_ = -1;
};

// UDP sockets bound on 0.0.0.0, closed with the holder.
class HeldPorts {
 public:
  ~HeldPorts() {
    for (int fd : fds_) close(fd);
  }
  // Binds `port` (0: any free one); returns the port, or -1 when some other
  // socket already holds it (it is taken either way).
  int Hold(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(uint16_t(port));
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      close(fd);
      return -1;
    }
    fds_.push_back(fd);
    return ntohs(addr.sin_port);
  }
  void Release() {
    for (int fd : fds_) close(fd);
    fds_.clear();
  }

 private:
  std::vector<int> fds_;
};
