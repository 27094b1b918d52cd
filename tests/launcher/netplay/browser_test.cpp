// The online-play browser in a headless Dear ImGui context over a fake
// online-play table that logs its calls: the call-site rule, the first
// frame's settings read and call order, the lobby rows' texts, joining by
// double click and by Join, the connection status and the players-online
// panel's width threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"
#include "tests/launcher/held_ports.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

namespace fs = std::filesystem;

// The tests run the real page over a fake client, then look at three things: the log of calls, the
// items drawn in the last frame and the fields of the model. A BrowserFake is the `user` behind a
// callback table, whose functions append to `calls` in the order the page makes them and answer
// from the other fields. A test therefore sets those fields before it draws. The fixture owns the
// fake, the table and the model, and the model only points at the table, so a change to either is
// seen in the next frame.
struct BrowserFake {
  std::vector<std::string> calls;
  bool connected = false, connecting = false;
  std::vector<RecompLauncherCNetplayLobby> lobbies;
  int join_result = 0;
  int players_online = 0;
};

// The table's lambdas capture nothing and reach their state through `user`, which must be the
// BrowserFake that the table was built for.
BrowserFake* B(void* u) { return static_cast<BrowserFake*>(u); }

// The table keeps the bare pointer, so the fake has to outlive every frame drawn with it. Entries
// not set here stay null.
RecompLauncherCNetplayCallbacks BrowserTable(BrowserFake* fake) {
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  cb.poll = [](void* u) { B(u)->calls.push_back("poll"); };
  cb.connect = [](void* u) { B(u)->calls.push_back("connect"); };
  // The two connection queries answer without logging, so tests on the order of calls see requests
  // and not how often the state was asked for.
  cb.is_connected = [](void* u) -> RecompLauncherCBool { return B(u)->connected; };
  cb.is_connecting = [](void* u) -> RecompLauncherCBool { return B(u)->connecting; };
  cb.set_lobby_url = [](void* u, const char* url) { B(u)->calls.push_back(std::string("set_lobby_url ") + url); };
  cb.set_player_name = [](void* u, const char* name) { B(u)->calls.push_back(std::string("set_player_name ") + name); };
  cb.refresh_lobbies = [](void* u) { B(u)->calls.push_back("refresh_lobbies"); };
  cb.set_browse_mode = [](void* u, int32_t mode) { B(u)->calls.push_back("set_browse_mode " + std::to_string(mode)); };
  // The count is logged but `lobby_get` is not, so the log does not grow with the number of rows.
  cb.lobby_count = [](void* u) {
    B(u)->calls.push_back("lobby_count");
    return int32_t(B(u)->lobbies.size());
  };
  cb.lobby_get = [](void* u, int32_t i, RecompLauncherCNetplayLobby* out) -> RecompLauncherCBool {
    // A lobby with an empty id is included in the count but refused here, which is how a test gets
    // a row that the client does not fill.
    if (i < 0 || i >= int32_t(B(u)->lobbies.size()) || !B(u)->lobbies[size_t(i)].id[0]) return 0;
    *out = B(u)->lobbies[size_t(i)];
    return 1;
  };
  cb.join_lobby = [](void* u, const char* id, const char* password, const char*) -> int32_t {
    // The password stands in brackets, so a join without one reads "join_lobby locked1 []". The
    // last argument is left out of the entry.
    B(u)->calls.push_back(std::string("join_lobby ") + id + " [" + password + "]");
    return B(u)->join_result;
  };
  cb.online_player_count = [](void* u) { return int32_t(B(u)->players_online); };
  cb.online_player_get = [](void* u, int32_t i, RecompLauncherCNetplayOnlinePlayer* out) -> RecompLauncherCBool {
    // Names come from the index: two players online are p0, who is the user, and p1.
    std::snprintf(out->name, sizeof out->name, "p%d", int(i));
    out->is_self = i == 0;
    return 1;
  };
  return cb;
}

// Fields not set here stay zero, so a row has no password and allows no spectators until a test
// says otherwise. Texts too long for their field are cut and still terminated.
RecompLauncherCNetplayLobby Lobby(const char* id, const char* name, int players, int max_players) {
  RecompLauncherCNetplayLobby row{};
  std::snprintf(row.id, sizeof row.id, "%s", id);
  std::snprintf(row.name, sizeof row.name, "%s", name);
  row.players = players;
  row.max_players = max_players;
  row.latency_ms = -1;
  return row;
}

// Gives the place of the first match, or the size of the log if the call was never made. With
// {"connect", "poll"}, "poll" gives 1 and "refresh_lobbies" gives 2. Equality with the size thus
// means not called.
size_t Index(const std::vector<std::string>& calls, const std::string& call) {
  return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// Runs in a scratch working directory (the network settings file lives
// there).
class NetplayBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    // The page opens its settings by a relative path, so the directory has to change before the
    // first frame.
    fs::current_path(dir_.path());
    // The settings are read once per run and the tests share a process; without this reset a later
    // test would not read its own file.
    np_network_settings_read_again();
    table_ = BrowserTable(&fake_);
    m_->netplay = &table_;
    m_->netplay_offered = 1;
    // Mode 2 is the online list and mode 1 the LAN list.
    m_->netplay_mode = 2;
    m_->view = kViewNetplay;
    m_->selected_lobby = -1;
    std::strcpy(m_->player_name, "Ana");
    std::strcpy(m_->host_address, "Detecting...");
    std::strcpy(m_->host_port, "7777");
  }
  // Runs before the members are destroyed, so the process has left the scratch directory by the
  // time `dir_` goes.
  void TearDown() override { fs::current_path(old_); }
  void Draw() {
    ui_.Frame([&] { draw_netplay(m_.get(), ui_.theme); });
  }
  // Needs an item from a frame already drawn. Its position is read once, before the first Draw, so
  // the reference need not outlive the frames that follow. Each press and release gets a frame of
  // its own, and the frames must follow quickly enough for ImGui to count the second press as a
  // double click.
  void DoubleClick(const LauncherLoggedItem& item) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(item.x + 40.0f, item.y + item.h / 2.0f);
    Draw();
    for (int i = 0; i < 2; ++i) {
      io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
      Draw();
      io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
      Draw();
    }
  }

  TempDir dir_;
  fs::path old_;
  UiHarness ui_;
  BrowserFake fake_;
  RecompLauncherCNetplayCallbacks table_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  // Joining binds a free port from 7778 up.
  GamePortsLock ports_{GamePortsLock::kShared};
};

// Without the offer nothing is drawn or called; a table of `user` alone
// draws the empty list.
TEST_F(NetplayBrowser, CallSiteRule) {
  // The table is still in place, so the offer flag alone has to stop the page.
  m_->netplay_offered = 0;
  Draw();
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_EQ(UiHarness::Item("LOBBIES"), nullptr);

  // Every function is null here, so the page must test each entry before it calls it.
  RecompLauncherCNetplayCallbacks bare{};
  bare.user = &fake_;
  m_->netplay = &bare;
  m_->netplay_offered = 1;
  Draw();
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_NE(UiHarness::Item("No lobbies yet - host one."), nullptr);
  // The request counts as made although there was no function to carry it out, so it is not
  // repeated in each frame.
  EXPECT_EQ(m_->lobby_list_requested, 1);
}

// The first frame reads the settings file, hands the lobby address to the
// client and chooses the host address; the list request names the player
// before connecting, and the list is asked for in browse mode 2.
TEST_F(NetplayBrowser, FirstFrameReadsSettingsAndConnects) {
  // The file has to exist before the first Draw, the only one that reads it.
  fs::create_directories("saves/netplay");
  WriteFileText("saves/netplay/network settings", "lobby_url=lobby.example.net:7000\npreferred_ip=\n");
  Draw();
  // A reference to the live log, not a copy: it is emptied by the clear further down.
  const auto& c = fake_.calls;
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c[0], "set_lobby_url lobby.example.net:7000");
  EXPECT_LT(Index(c, "set_player_name Ana"), Index(c, "connect"));
  EXPECT_LT(Index(c, "connect"), Index(c, "refresh_lobbies"));
  EXPECT_LT(Index(c, "refresh_lobbies"), Index(c, "poll"));
  EXPECT_LT(Index(c, "poll"), Index(c, "set_browse_mode 2"));
  EXPECT_LT(Index(c, "set_browse_mode 2"), Index(c, "lobby_count"));
  // A missing call has the log's size as its index, which would satisfy the comparison before it.
  // Checking the last link against the size closes the chain and proves that all the calls in it
  // were made.
  EXPECT_LT(Index(c, "lobby_count"), c.size());
  EXPECT_STREQ(m_->host_address, "Unavailable") << "no local address offered";
  // The fake logs "connect" but leaves both connection flags false, which the page reports as a
  // failure.
  EXPECT_STREQ(m_->netplay_status, "Could not reach lobby server.") << "neither connected nor connecting";

  // Read once per run; a connection clears the connecting line.
  fake_.calls.clear();
  // Put back by hand, because the frame before replaced it with the failure text. The escaped
  // bytes are the UTF-8 ellipsis.
  std::strcpy(m_->netplay_status, "Connecting to lobby server\xE2\x80\xA6");
  fake_.connected = true;
  Draw();
  EXPECT_EQ(Index(fake_.calls, "set_lobby_url lobby.example.net:7000"), fake_.calls.size());
  EXPECT_EQ(Index(fake_.calls, "connect"), fake_.calls.size()) << "the list was asked for already";
  EXPECT_STREQ(m_->netplay_status, "");
}

// The mode changes before the first frame, so the first list request is already a LAN one. Here
// the browse mode is set before any refresh, while the online frame refreshes first.
TEST_F(NetplayBrowser, LanModeListsWithoutConnecting) {
  m_->netplay_mode = 1;
  std::strcpy(m_->netplay_status, "old");
  Draw();
  const auto& c = fake_.calls;
  EXPECT_EQ(Index(c, "connect"), c.size());
  EXPECT_LT(Index(c, "set_browse_mode 1"), Index(c, "refresh_lobbies"));
  EXPECT_STREQ(m_->netplay_status, "");
  EXPECT_EQ(m_->selected_lobby, -1);
}

TEST_F(NetplayBrowser, RowTexts) {
  fake_.connected = true;
  RecompLauncherCNetplayLobby locked = Lobby("a", "", 1, 2);
  locked.has_password = 1;
  locked.lobby_type = 1;
  RecompLauncherCNetplayLobby open = Lobby("b", "Night Run", 3, 4);
  open.latency_ms = 12;
  open.spectators_allowed = 1;
  open.spectator_slots = 2;
  open.spectators = 1;
  // Placed between two good rows, so the page has to go on past a refused row and not stop there.
  RecompLauncherCNetplayLobby unfilled = Lobby("", "Ghost", 0, 2);
  fake_.lobbies = {locked, unfilled, open};
  Draw();
  EXPECT_NE(UiHarness::Item("Unnamed lobby  [PSX-Link] [locked]"), nullptr);
  EXPECT_NE(UiHarness::Item("Night Run"), nullptr);
  EXPECT_EQ(UiHarness::Item("Ghost"), nullptr) << "a row the client does not fill is skipped";
  EXPECT_NE(UiHarness::Item("1/2"), nullptr);  // players of the first row, spectators of the last
  EXPECT_NE(UiHarness::Item("3/4"), nullptr);
  EXPECT_NE(UiHarness::Item("No"), nullptr);
  EXPECT_NE(UiHarness::Item("\xE2\x80\x94"), nullptr);
  EXPECT_NE(UiHarness::Item("12 ms"), nullptr);
  EXPECT_EQ(UiHarness::Item("No lobbies yet - host one."), nullptr);

  // Without `lobby_count` the list is empty.
  table_.lobby_count = nullptr;
  // The fake still holds its lobbies; the null entry alone has to empty the list.
  Draw();
  EXPECT_NE(UiHarness::Item("No lobbies yet - host one."), nullptr);
}

// A double click selects and joins; a locked row asks for its password; a
// "lan:" row keeps its endpoint; Join selects its own row.
TEST_F(NetplayBrowser, JoiningRows) {
  fake_.connected = true;
  RecompLauncherCNetplayLobby locked = Lobby("locked1", "Locked", 1, 2);
  locked.has_password = 1;
  // The order matters below: row 0 is the LAN lobby and row 1 the locked one, and the last
  // argument of Click picks the Join button by that number.
  fake_.lobbies = {Lobby("lan:192.168.1.5:7777", "Den", 1, 2), locked};
  Draw();
  const LauncherLoggedItem* den = launcher_item_log_find_nth("##lobby_row", 0);
  ASSERT_NE(den, nullptr);
  DoubleClick(*den);
  EXPECT_EQ(m_->selected_lobby, 0);
  EXPECT_NE(Index(fake_.calls, "join_lobby lan:192.168.1.5:7777 []"), fake_.calls.size());
  EXPECT_EQ(m_->host_on_lan, 1);
  // The "lan:" prefix is dropped and the rest of the id becomes the endpoint.
  EXPECT_STREQ(m_->lobby_endpoint, "192.168.1.5:7777");

  fake_.calls.clear();
  ASSERT_TRUE(ui_.Click("Join", [&] { draw_netplay(m_.get(), ui_.theme); }, 1));
  EXPECT_EQ(m_->selected_lobby, 1);
  EXPECT_EQ(m_->join_password_open, 1);
  EXPECT_EQ(Index(fake_.calls, "join_lobby locked1 []"), fake_.calls.size()) << "the password comes first";

  fake_.join_result = -3;
  // The previous click left the password dialog open, so it is closed by hand before the next
  // join.
  m_->join_password_open = 0;
  ASSERT_TRUE(ui_.Click("Join", [&] { draw_netplay(m_.get(), ui_.theme); }, 0));
  EXPECT_STREQ(m_->netplay_status,
               "No LAN/Direct IP lobby at that address. If the host is online, join from the server list.");
}

// The players-online panel needs 880 units of width.
TEST_F(NetplayBrowser, PlayersOnlinePanelNeeds880Units) {
  fake_.players_online = 2;
  // The limit applies to the width inside the window, so the padding of both sides is added. With
  // 8 units a side the window would be 896 wide for exactly 880 inside, and 895 for one too few.
  const float padding = ImGui::GetStyle().WindowPadding.x * 2.0f;
  ui_.size.x = 880.0f + padding;
  Draw();
  Draw();
  EXPECT_NE(UiHarness::Item("PLAYERS ONLINE"), nullptr);
  EXPECT_NE(UiHarness::Item("(you)"), nullptr);
  EXPECT_NE(UiHarness::Item("p1"), nullptr);
  ui_.size.x = 879.0f + padding;
  Draw();
  Draw();
  EXPECT_EQ(UiHarness::Item("PLAYERS ONLINE"), nullptr);

  m_->netplay_mode = 1;
  // Well above the limit, so only the mode can be what hides the panel.
  ui_.size.x = 1100.0f;
  Draw();
  EXPECT_EQ(UiHarness::Item("PLAYERS ONLINE"), nullptr) << "LAN mode has no side panel";
}

}  // namespace
