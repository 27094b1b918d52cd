// The "Host Lobby" dialog in a headless Dear ImGui context over a fake
// online-play table that logs its calls: when Create Lobby can be pressed,
// the port checks (a LAN port in use, an online port moved to the next free
// one), a rejected lobby name, the lobby type's player limit, the client's
// answers and what a successful create keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "launcher/platform/launcher_files.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"
#include "tests/launcher/held_ports.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

namespace fs = std::filesystem;

struct HostFake {
  std::vector<std::string> calls;
  int create_result = 0;
  std::string rejected;
  int lobby_type = -1;  // -1: no lobby-type choice
  int largest_room = 4;
  bool connected = true;
  std::string endpoint;
  int max_players = 0;
  int lan_only = -1;
};

HostFake* H(void* u) { return static_cast<HostFake*>(u); }

RecompLauncherCNetplayCallbacks HostTable(HostFake* fake) {
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  cb.is_connected = [](void* u) -> RecompLauncherCBool { return H(u)->connected; };
  cb.refresh_lobbies = [](void* u) { H(u)->calls.push_back("refresh_lobbies"); };
  cb.name_rejected = [](void* u, const char* name) -> RecompLauncherCBool { return H(u)->rejected == name; };
  cb.largest_room = [](void* u, RecompLauncherCBool) { return int32_t(H(u)->largest_room); };
  cb.lobby_type_supported = [](void* u) -> RecompLauncherCBool { return H(u)->lobby_type >= 0; };
  cb.lobby_type = [](void* u) { return int32_t(H(u)->lobby_type); };
  cb.set_rollback_enabled = [](void* u, uint8_t on) { H(u)->calls.push_back("set_rollback_enabled " + std::to_string(on)); };
  cb.set_prediction_frames = [](void* u, int32_t n) { H(u)->calls.push_back("set_prediction_frames " + std::to_string(n)); };
  cb.set_input_delay = [](void* u, int32_t n) { H(u)->calls.push_back("set_input_delay " + std::to_string(n)); };
  cb.create_lobby = [](void* u, const char* name, const char* endpoint, const char* password,
                       const RecompLauncherCNetplayGameIdentity*, uint8_t lan_only, int32_t max_players) -> int32_t {
    H(u)->calls.push_back(std::string("create_lobby ") + name + " [" + password + "]");
    H(u)->endpoint = endpoint;
    H(u)->lan_only = lan_only;
    H(u)->max_players = max_players;
    return H(u)->create_result;
  };
  return cb;
}

// Runs in a scratch working directory (the network settings file lives
// there).
class HostDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    table_ = HostTable(&fake_);
    m_->netplay = &table_;
    m_->netplay_offered = 1;
    m_->netplay_mode = 2;
    m_->view = kViewNetplay;
    m_->host_dialog_open = 1;
    m_->net_rollback = 1;
    m_->net_input_delay = 6;
    m_->net_prediction = 10;
    m_->host_max_players = 2;
    std::strcpy(m_->player_name, "Ana");
    std::strcpy(m_->host_lobby_name, "Ana's Lobby");
    std::strcpy(m_->host_address, "192.168.1.20");
    HeldPorts probe;  // a port free a moment ago, released at once
    SetPort(probe.Hold(0));
  }
  void TearDown() override { fs::current_path(old_); }
  void SetPort(int port) { std::snprintf(m_->host_port, sizeof m_->host_port, "%d", port); }
  void Draw() {
    ui_.Frame([&] { draw_netplay_host_modal(m_.get(), ui_.theme); });
  }
  bool Click(const char* label) {
    return ui_.Click(label, [&] { draw_netplay_host_modal(m_.get(), ui_.theme); });
  }
  // Opens the dialog (two frames) and presses Create Lobby.
  void Create() {
    Draw();
    Draw();
    ASSERT_TRUE(Click("Create Lobby"));
  }
  std::string Status() {
    const LauncherLoggedItem* status = UiHarness::ItemStarting("Port ");
    if (!status) status = UiHarness::ItemStarting("No free UDP");
    if (!status) status = UiHarness::ItemStarting("Could not");
    return status ? status->label : "";
  }

  TempDir dir_;
  fs::path old_;
  UiHarness ui_;
  HostFake fake_;
  RecompLauncherCNetplayCallbacks table_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(HostDialog, CreateNeedsAPortAndAnAddress) {
  struct Case {
    const char* port;
    const char* address;
    bool enabled;
  };
  const Case cases[] = {
      {"", "192.168.1.20", false},         {"0", "192.168.1.20", false},     {"65536", "192.168.1.20", false},
      {"7a", "192.168.1.20", false},       {"7777", "Detecting...", false},  {"7777", "Unavailable", false},
      {"7777", "", false},                 {"65535", "192.168.1.20", true},  {"1", "10.0.0.2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " " + c.address);
    std::strcpy(m_->host_port, c.port);
    std::strcpy(m_->host_address, c.address);
    Draw();
    Draw();
    const LauncherLoggedItem* create = UiHarness::Item("Create Lobby");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->disabled, !c.enabled);
  }
  // Pressing the disabled button creates nothing.
  std::strcpy(m_->host_port, "0");
  Create();
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_EQ(m_->host_dialog_open, 1);
}

// A LAN lobby on a port someone holds is refused with the port named; an
// online lobby moves on to the next free port and keeps it.
TEST_F(HostDialog, PortInUse) {
  HeldPorts held;
  const int port = held.Hold(0);
  ASSERT_GT(port, 0);
  SetPort(port);
  m_->host_lan_only = 1;
  Create();
  EXPECT_EQ(Status(), "Port " + std::to_string(port) +
                          " is already in use. Choose a different port for this LAN lobby.");
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_EQ(m_->host_dialog_open, 1);

  m_->host_lan_only = 0;
  const int next = launcher_udp_find_free_port(port, 32);
  ASSERT_GT(next, port);
  Create();
  EXPECT_EQ(fake_.endpoint, "192.168.1.20:" + std::to_string(next));
  EXPECT_EQ(fake_.lan_only, 0);
  EXPECT_STREQ(m_->host_port, std::to_string(next).c_str());
  EXPECT_EQ(m_->lobby_endpoint, fake_.endpoint);
  EXPECT_EQ(m_->host_dialog_open, 0);
  EXPECT_EQ(UiHarness::Item("Create Lobby"), nullptr) << "the dialog closed";
}

TEST_F(HostDialog, RejectedLobbyName) {
  fake_.rejected = "Rude Lobby";
  std::strcpy(m_->host_lobby_name, "Rude Lobby");
  Create();
  EXPECT_STREQ(m_->host_lobby_name_error, "That lobby name can't be used. Please rename the lobby.");
  EXPECT_NE(UiHarness::Item("That lobby name can't be used. Please rename the lobby."), nullptr);
  EXPECT_TRUE(fake_.calls.empty()) << "no lobby is created";
  EXPECT_EQ(m_->host_dialog_open, 1);
}

TEST_F(HostDialog, LobbyTypeSetsThePlayerLimit) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    fake_.lobby_type = type;
    Draw();
    Draw();
    const LauncherLoggedItem* combo = UiHarness::Item("##host_max_players");
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->disabled);
    EXPECT_EQ(m_->host_max_players, type == 1 ? 4 : 2);
    EXPECT_NE(UiHarness::Item(type == 1 ? "(set by lobby type)" : "(one console seats 2)"), nullptr);
  }
  // Without the choice, a game whose rooms seat two has the limit fixed.
  fake_.lobby_type = -1;
  fake_.largest_room = 2;
  Draw();
  EXPECT_TRUE(UiHarness::Item("##host_max_players")->disabled);
  EXPECT_NE(UiHarness::Item("(this game is 2-player)"), nullptr);
  fake_.largest_room = 4;
  Draw();
  EXPECT_FALSE(UiHarness::Item("##host_max_players")->disabled);
}

TEST_F(HostDialog, ClientAnswers) {
  struct Case {
    int result;
    bool lan;
    std::string status;
  };
  const std::string port = m_->host_port;
  const Case cases[] = {
      {-4, true, "Port " + port + " is already in use. Choose a different port for this LAN lobby."},
      {-4, false, "No free UDP port near " + port + ". Try again."},
      {-1, false, "Could not create lobby."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    fake_.create_result = c.result;
    m_->host_lan_only = c.lan;
    Create();
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(m_->host_dialog_open, 1);
  }
  // Cancel closes and forgets the status.
  ASSERT_TRUE(Click("Cancel"));
  EXPECT_EQ(m_->host_dialog_open, 0);
  m_->host_dialog_open = 1;
  Draw();
  Draw();
  EXPECT_EQ(Status(), "");
}

// A created lobby: the match settings went first, the client got the
// lobby's fields, and the port, endpoint, room size and settings file keep
// what was used.
TEST_F(HostDialog, CreatedLobby) {
  std::strcpy(m_->host_password, "pw");
  m_->host_lobby_name[0] = '\0';
  m_->host_lan_only = 1;
  m_->host_max_players = 4;
  Create();
  const std::vector<std::string> expected = {"set_rollback_enabled 1", "set_prediction_frames 10", "set_input_delay 6",
                                             "create_lobby Netplay Lobby [pw]"};
  EXPECT_EQ(fake_.calls, expected);
  EXPECT_EQ(fake_.lan_only, 1);
  EXPECT_EQ(fake_.max_players, 4);
  EXPECT_EQ(m_->room_max_players, 4);
  EXPECT_EQ(m_->host_on_lan, 1);
  EXPECT_EQ(m_->host_dialog_open, 0);
  EXPECT_STREQ(m_->preferred_address, "192.168.1.20");
  EXPECT_EQ(ReadFileText("saves/netplay/network settings"),
            std::string("lobby_url=\npreferred_ip=192.168.1.20\npreferred_port=") + m_->host_port + "\n");

  // Online, the lobby server is asked for the list first, and a connected
  // client stands for being in the lobby.
  fake_.calls.clear();
  m_->host_on_lan = 0;
  m_->host_lan_only = 0;
  m_->host_dialog_open = 1;
  Create();
  ASSERT_FALSE(fake_.calls.empty());
  EXPECT_EQ(fake_.calls.front(), "refresh_lobbies");
  EXPECT_EQ(fake_.calls.back(), "create_lobby Netplay Lobby [pw]");
  EXPECT_EQ(m_->host_on_lan, 0);
}

}  // namespace
