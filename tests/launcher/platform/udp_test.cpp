// UDP port probes and endpoint texts. Ports the test holds are bound
// sockets of its own; no datagram is ever sent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/platform/launcher_files.h"
#include "tests/launcher/held_ports.h"

namespace {

// Occupies ports with sockets of its own and checks which ones the launcher's probes still report
// as free, then checks how endpoint texts are read and rewritten. A held port has to be released
// before it can be expected to be free. Other processes may hold neighbouring ports, so most
// searches are checked against a range instead of one number.
TEST(UdpProbe, HeldPortIsNotAvailable) {
  HeldPorts held;
  const int port = held.Hold(0);
  ASSERT_GT(port, 0);
  EXPECT_FALSE(launcher_udp_port_available(port));
  EXPECT_EQ(launcher_udp_find_free_port(port, 1), -1);
  // The start counts as the first of the 32 tries, so the last candidate is port + 31.
  const int next = launcher_udp_find_free_port(port, 32);
  EXPECT_GT(next, port);
  EXPECT_LE(next, port + 31);
  held.Release();
  EXPECT_TRUE(launcher_udp_port_available(port));
  for (int bad : {0, -1, 65536, 70000}) EXPECT_FALSE(launcher_udp_port_available(bad)) << bad;
}

// The probes never go past 65535, and a bad start or count takes 7777 / 32.
TEST(UdpProbe, FindFreePortStaysInRange) {
  HeldPorts held;
  for (int p = 65530; p <= 65535; ++p) held.Hold(p);
  // Only six of the 32 tries lie in range, and all six are held.
  EXPECT_EQ(launcher_udp_find_free_port(65530, 32), -1);
  held.Release();
  for (int p = 65530; p <= 65534; ++p) held.Hold(p);
  // Another process may own 65535, and then there is nothing to check.
  if (launcher_udp_port_available(65535)) {
    EXPECT_EQ(launcher_udp_find_free_port(65530, 32), 65535);
  }
}

// Holds the ports around 7777, alone among the tests that probe them.
TEST(UdpProbe, DefaultStartAndGuestBindAddress) {
  GamePortsLock sole(GamePortsLock::kSole);
  HeldPorts held;
  held.Hold(7777);
  // Both bad starts become 7777, which is held, and a count of 1 allows no further try.
  EXPECT_EQ(launcher_udp_find_free_port(0, 1), -1);
  EXPECT_EQ(launcher_udp_find_free_port(70000, 1), -1);
  const int found = launcher_udp_find_free_port(-5, 0);  // 7777, then up to 31 more
  EXPECT_GE(found, 7778);
  EXPECT_LE(found, 7808);

  held.Hold(7778);
  char buffer[32] = "untouched";
  ASSERT_EQ(launcher_udp_prepare_guest_bind(buffer, sizeof buffer), 0);
  int port = 0;
  ASSERT_EQ(sscanf(buffer, "0.0.0.0:%d", &port), 1) << buffer;
  // The guest search starts at 7778, held here, and its 32 tries end at 7809.
  EXPECT_GE(port, 7779);
  EXPECT_LE(port, 7809);
  char small[15] = "untouched";
  EXPECT_EQ(launcher_udp_prepare_guest_bind(small, sizeof small), -1);
  EXPECT_EQ(launcher_udp_prepare_guest_bind(nullptr, 64), -1);

  // With 7778 already held, this fills the whole guest range; the failure must leave the buffer as
  // it was.
  for (int p = 7779; p <= 7809; ++p) held.Hold(p);
  snprintf(buffer, sizeof buffer, "untouched");
  EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "untouched");
}

// The port follows the last colon, so "a:b:42" gives 42. A missing, non-numeric or out-of-range
// port gives 7777.
TEST(Endpoint, PortOfAnEndpoint) {
  struct Case {
    const char* text;
    int port;
  } cases[] = {
      {nullptr, 7777},         {"", 7777},           {"example.org", 7777}, {"example.org:", 7777},
      {"example.org:0", 7777}, {"host:70000", 7777}, {"host:1", 1},         {"host:65535", 65535},
      {"[::1]:9000", 9000},    {":1234", 1234},      {"host:abc", 7777},    {"a:b:42", 42},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher_endpoint_port(c.text), c.port) << (c.text ? c.text : "(null)");
}

// A bad port or a capacity of 3 leaves the text alone, but a result that is merely too long is
// written cut: "lobby:65535" in 8 bytes becomes "lobby:6" with -1.
TEST(Endpoint, SetPortKeepsTheHost) {
  struct Case {
    const char* before;
    int size;
    int port;
    int result;
    const char* after;
  } cases[] = {
      {":1234", 32, 7000, 0, "0.0.0.0:7000"},
      {"lobby.example.org:1", 32, 65535, 0, "lobby.example.org:65535"},
      {"lobby", 32, 80, 0, "lobby:80"},
      {"", 32, 80, 0, "0.0.0.0:80"},
      {"[::1]:9000", 32, 9001, 0, "[::1]:9001"},
      {"lobby:1", 8, 65535, -1, "lobby:6"},  // cut to the capacity
      {"lobby:1", 32, 0, -1, "lobby:1"},
      {"lobby:1", 32, 65536, -1, "lobby:1"},
      {"lobby:1", 3, 80, -1, "lobby:1"},
  };
  for (const Case& c : cases) {
    char text[128];
    snprintf(text, sizeof text, "%s", c.before);
    EXPECT_EQ(launcher_endpoint_set_port(text, c.size, c.port), c.result) << c.before;
    EXPECT_STREQ(text, c.after) << c.before;
  }
  char text[128];
  const std::string long_host(80, 'h');
  snprintf(text, sizeof text, "%s:1", long_host.c_str());
  EXPECT_EQ(launcher_endpoint_set_port(text, sizeof text, 2), 0);
  EXPECT_EQ(std::string(text), std::string(63, 'h') + ":2");  // the host part keeps 63 characters
  EXPECT_EQ(launcher_endpoint_set_port(nullptr, 32, 80), -1);
}

}  // namespace
