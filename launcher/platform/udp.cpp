// UDP port probes and endpoint texts (platform/launcher_files.h). A probe binds a
// datagram socket on 0.0.0.0 and closes it at once; nothing is ever sent.
#include "launcher/platform/launcher_files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDefaultPort = 7777;

bool InRange(int port) { return port >= 1 && port <= 65535; }

}  // namespace

// Binding is the test: the port counts as free if the bind succeeds, and closing the socket gives
// it up again, so another program can still take it afterwards. Port 0 is refused first, because
// bind would then pick any free port and succeed.
bool launcher_udp_port_available(int port) {
  if (!InRange(port)) return false;
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(uint16_t(port));
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return bound;
}

// A start outside 1 to 65535 becomes 7777 and a count of zero or less becomes 32, so (0, 0) tries
// 7777 to 7808. Near the top the range is cut: (65530, 32) tries only 65530 to 65535.
int launcher_udp_find_free_port(int start, int count) {
  if (!InRange(start)) start = kDefaultPort;
  if (count <= 0) count = 32;
  for (int port = start; port < start + count && port <= 65535; ++port)
    if (launcher_udp_port_available(port)) return port;
  return -1;
}

int launcher_udp_prepare_guest_bind(char* buffer, int size) {
  const int port = launcher_udp_find_free_port(7778, 32);
  if (port < 0 || !buffer || size < 16) return -1;
  const int n = snprintf(buffer, size_t(size), "0.0.0.0:%d", port);
  return n > 0 && n < size ? 0 : -1;
}

int launcher_endpoint_port(const char* endpoint) {
  if (!endpoint || !*endpoint) return kDefaultPort;
  const char* colon = strrchr(endpoint, ':');
  if (!colon || !colon[1]) return kDefaultPort;
  char* end = nullptr;
  // Parsing stops at the first non-digit, so "host:80x" gives 80, while "host:abc" gives 0 and
  // falls back to 7777.
  const long value = strtol(colon + 1, &end, 10);
  return value >= 1 && value <= 65535 ? int(value) : kDefaultPort;
}

int launcher_endpoint_set_port(char* endpoint, int size, int port) {
  if (!endpoint || size <= 3 || !InRange(port)) return -1;
  char host[64];
  const char* colon = strrchr(endpoint, ':');
  const size_t host_len = colon ? size_t(colon - endpoint) : strlen(endpoint);
  // The host is copied out first because the result is written over the same buffer it is read
  // from.
  snprintf(host, sizeof host, "%.*s", int(host_len < 63 ? host_len : 63), endpoint);
  if (!host[0]) snprintf(host, sizeof host, "0.0.0.0");
  const int n = snprintf(endpoint, size_t(size), "%s:%d", host, port);
  return n >= 0 && n < size ? 0 : -1;
}
