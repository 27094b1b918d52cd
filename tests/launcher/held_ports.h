// UDP ports a test holds: sockets of its own bound on 0.0.0.0, closed with
// the holder. No datagram is ever sent.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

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
