// The online-play operations over an in-process fake table that logs each
// call: the call-site rule (offered flag, table, entry), the call order of
// connect-and-list, automatch texts, joining (password, LAN endpoint, room
// size, results) and the local addresses the host address is chosen from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"
#include "tests/launcher/held_ports.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Drives the np_ operations on a LauncherModel whose callback table leads back to one Fake.
// FullTable builds the table from captureless lambdas that find the Fake through `user`; they read
// its fields at call time, so a test scripts the next answer by changing a field, runs an
// operation, and then checks the model's fields and the call log. The fixture gives each test a
// new Fake, table and model. The log holds actions and connection checks; getters such as
// lobby_get, host_ip and sign_in_state answer without an entry.
struct Fake {
  std::vector<std::string> calls;
  bool connected = false, connecting = false;
  int sign_in = 0;
  std::string account;
  int automatch_result = 0;
  std::string automatch_text;
  std::vector<RecompLauncherCNetplayLobby> lobbies;
  int join_result = 0;
  std::vector<std::pair<std::string, std::string>> addresses;
  std::string host_ip;
  int largest_room = 0;
};

// Valid only while `user` holds a Fake*, which FullTable and the bare table in CallSiteRule both
// set.
Fake* F(void* u) { return static_cast<Fake*>(u); }

// Every entry set, each logging its call.
RecompLauncherCNetplayCallbacks FullTable(Fake* fake) {
  // Value-initialised, so an entry not assigned below is null, which the operations take as "not
  // provided".
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  cb.connect = [](void* u) { F(u)->calls.push_back("connect"); };
  cb.is_connected = [](void* u) -> RecompLauncherCBool {
    F(u)->calls.push_back("is_connected");
    return F(u)->connected;
  };
  cb.is_connecting = [](void* u) -> RecompLauncherCBool {
    F(u)->calls.push_back("is_connecting");
    return F(u)->connecting;
  };
  cb.set_player_name = [](void* u, const char* name) { F(u)->calls.push_back(std::string("set_player_name ") + name); };
  cb.refresh_lobbies = [](void* u) { F(u)->calls.push_back("refresh_lobbies"); };
  cb.sign_in_state = [](void* u) { return int32_t(F(u)->sign_in); };
  // The pointer leads into the Fake's own string and lasts only until `account` is assigned again.
  cb.account_display_name = [](void* u) { return F(u)->account.c_str(); };
  cb.automatch_join = [](void* u, const char* queue) -> RecompLauncherCBool {
    F(u)->calls.push_back(std::string("automatch_join [") + queue + "]");
    // Zero is the good answer here: the automatch cases expect an error text for 1 and -2 alike.
    return F(u)->automatch_result;
  };
  cb.automatch_status = [](void* u) { return F(u)->automatch_text.c_str(); };
  cb.lobby_get = [](void* u, int32_t i, RecompLauncherCNetplayLobby* out) -> RecompLauncherCBool {
    // Returning 0 leaves `out` untouched. This is how a selection beyond the list, such as row 5
    // of three, becomes "no longer available".
    if (i < 0 || i >= int32_t(F(u)->lobbies.size())) return 0;
    *out = F(u)->lobbies[size_t(i)];
    return 1;
  };
  cb.join_lobby = [](void* u, const char* id, const char* password, const char* bind) -> int32_t {
    F(u)->calls.push_back(std::string("join_lobby ") + id + " [" + password + "] " +
                          (std::strncmp(bind, "0.0.0.0:", 8) == 0 ? "bind" : bind));
    return F(u)->join_result;
  };
  cb.local_address_get = [](void* u, int32_t i, RecompLauncherCNetplayAddress* out) -> RecompLauncherCBool {
    // The table sets no address count, so the 0 past the last entry is what ends the list.
    if (i < 0 || i >= int32_t(F(u)->addresses.size())) return 0;
    std::snprintf(out->address, sizeof out->address, "%s", F(u)->addresses[size_t(i)].first.c_str());
    std::snprintf(out->label, sizeof out->label, "%s", F(u)->addresses[size_t(i)].second.c_str());
    return 1;
  };
  cb.host_ip = [](void* u, char* out, int32_t size) -> RecompLauncherCBool {
    std::snprintf(out, size_t(size), "%s", F(u)->host_ip.c_str());
    // An empty `host_ip` means that no address is known, whatever was written to `out`.
    return !F(u)->host_ip.empty();
  };
  cb.largest_room = [](void* u, RecompLauncherCBool) { return int32_t(F(u)->largest_room); };
  return cb;
}

// A `max_players` of 0 makes a row that does not know its room size, as the LAN row in
// JoinSelected does.
RecompLauncherCNetplayLobby Lobby(const char* id, int max_players, bool password = false) {
  RecompLauncherCNetplayLobby row{};
  std::snprintf(row.id, sizeof row.id, "%s", id);
  row.max_players = max_players;
  row.has_password = password;
  return row;
}

class NetplayOps : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = FullTable(&fake_);
    m_->netplay = &table_;
    m_->netplay_offered = 1;
    // Row 0 is a real lobby, so "nothing selected" has to be -1.
    m_->selected_lobby = -1;
    // A starting text that lets a test tell an address left alone from one replaced by
    // "Unavailable".
    std::strcpy(m_->host_address, "Detecting...");
  }
  // Declaration order matters: the model points to the table and the table to the Fake, and
  // members are destroyed in reverse, so each outlives what points to it.
  Fake fake_;
  RecompLauncherCNetplayCallbacks table_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  // Joining binds a free port from 7778 up.
  GamePortsLock ports_{GamePortsLock::kShared};
};

// Without the offer or the table nothing is called; a table of `user` alone
// leaves every operation neutral.
TEST_F(NetplayOps, CallSiteRule) {
  // The table is complete here; the flag alone has to stop the four operations, before they touch
  // the status or the host address.
  m_->netplay_offered = 0;
  np_connect_and_list(m_.get());
  np_automatch_queue(m_.get(), "");
  np_join_selected(m_.get());
  np_refresh_host_ip(m_.get());
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_STREQ(m_->netplay_status, "");
  EXPECT_STREQ(m_->host_address, "Detecting...");

  RecompLauncherCNetplayCallbacks bare{};
  bare.user = &fake_;
  m_->netplay = &bare;
  m_->netplay_offered = 1;
  std::strcpy(m_->player_name, "Ana");
  np_connect_and_list(m_.get());
  // The request is noted even though this table has no refresh_lobbies to call.
  EXPECT_EQ(m_->lobby_list_requested, 1);
  // The escaped bytes are the UTF-8 ellipsis. Without is_connected the client counts as not
  // connected, hence this status.
  EXPECT_STREQ(m_->netplay_status, "Connecting to lobby server\xE2\x80\xA6");
  m_->selected_lobby = 0;
  np_join_selected(m_.get());
  // Row 0 is selected, but without lobby_get it cannot be read, so it is treated like a row that
  // has gone.
  EXPECT_STREQ(m_->netplay_status, "Selected lobby is no longer available.");
  np_refresh_host_ip(m_.get());
  EXPECT_STREQ(m_->host_address, "Unavailable");
  EXPECT_STREQ(np_effective_name(m_.get()), "Ana");
  EXPECT_TRUE(fake_.calls.empty());
  // A null model gives an empty string, not a null pointer, so the result can be printed directly.
  EXPECT_STREQ(np_effective_name(nullptr), "");
}

// The exact call lists fix the order: the name goes out before the connection is looked at,
// connect is called only when neither connected nor connecting, and the list is refreshed in all
// three cases.
TEST_F(NetplayOps, ConnectAndListOrder) {
  struct Case {
    bool connected, connecting;
    std::vector<std::string> calls;
    const char* status;
  } cases[] = {
      {false, false, {"set_player_name Ana", "is_connected", "is_connecting", "connect", "refresh_lobbies"},
       "Connecting to lobby server\xE2\x80\xA6"},
      {false, true, {"set_player_name Ana", "is_connected", "is_connecting", "refresh_lobbies"},
       "Connecting to lobby server\xE2\x80\xA6"},
      {true, false, {"set_player_name Ana", "is_connected", "is_connecting", "refresh_lobbies"}, ""},
  };
  std::strcpy(m_->player_name, "Ana");
  for (const Case& c : cases) {
    fake_.calls.clear();
    fake_.connected = c.connected;
    fake_.connecting = c.connecting;
    // Cleared for each case, so the empty status expected when connected shows that nothing was
    // written.
    m_->netplay_status[0] = '\0';
    m_->lobby_list_requested = 0;
    np_connect_and_list(m_.get());
    EXPECT_EQ(fake_.calls, c.calls) << c.connected << c.connecting;
    EXPECT_STREQ(m_->netplay_status, c.status);
    EXPECT_EQ(m_->lobby_list_requested, 1);
  }
  // Without a name the client is not told one; without `connect` nothing
  // connects.
  m_->player_name[0] = '\0';
  table_.connect = nullptr;
  fake_.calls.clear();
  fake_.connected = false;
  fake_.connecting = false;
  np_connect_and_list(m_.get());
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"is_connected", "is_connecting", "refresh_lobbies"}));
}

// The account's name replaces the player name only in sign-in state 2, and only when it is not
// empty; otherwise the player name is used.
TEST_F(NetplayOps, EffectiveNameAndAutomatch) {
  std::strcpy(m_->player_name, "Guest");
  fake_.account = "Racer";
  for (int state : {0, 1, 3}) {
    fake_.sign_in = state;
    EXPECT_STREQ(np_effective_name(m_.get()), "Guest") << state;
  }
  fake_.sign_in = 2;
  EXPECT_STREQ(np_effective_name(m_.get()), "Racer");
  fake_.account = "";
  EXPECT_STREQ(np_effective_name(m_.get()), "Guest");

  struct Case {
    int result;
    const char* text;
    const char* status;
  } cases[] = {{0, "ignored", ""}, {1, "Queue closed for maintenance", "Queue closed for maintenance"},
               {-2, "", "Could not join the automatch queue."}};
  for (const Case& c : cases) {
    fake_.calls.clear();
    fake_.automatch_result = c.result;
    fake_.automatch_text = c.text;
    // The old text shows that a successful join clears the status, and that the table's "ignored"
    // text is not shown.
    std::strcpy(m_->netplay_status, "old");
    // The successful case passes a null queue. The fake appends the id to a std::string, which
    // needs a real string, so np_automatch_queue must replace null before calling.
    np_automatch_queue(m_.get(), c.result ? "ranked" : nullptr);
    EXPECT_EQ(fake_.calls.size(), 1u);
    EXPECT_STREQ(m_->netplay_status, c.status) << c.result;
  }
  EXPECT_EQ(fake_.calls[0], "automatch_join [ranked]");
}

TEST_F(NetplayOps, JoinSelected) {
  m_->player_count = 2;
  // Row 0 is online with its own size, row 1 is LAN with no size, and row 2 needs a password.
  fake_.lobbies = {Lobby("srv-1", 4), Lobby("lan:192.168.1.9:7777", 0), Lobby("srv-2", 2, true)};
  np_join_selected(m_.get());
  EXPECT_STREQ(m_->netplay_status, "Select a lobby from the server list.");

  m_->selected_lobby = 2;  // needs a password: the dialog asks
  // A password left from an earlier lobby must not appear in the newly opened dialog.
  std::strcpy(m_->join_password, "stale");
  np_join_selected(m_.get());
  EXPECT_EQ(m_->join_password_open, 1);
  EXPECT_STREQ(m_->join_password, "");
  EXPECT_TRUE(fake_.calls.empty());

  m_->selected_lobby = 1;  // LAN: endpoint and fallback flag; size from the table
  fake_.largest_room = 6;
  np_join_selected(m_.get());
  EXPECT_EQ(fake_.calls.back(), "join_lobby lan:192.168.1.9:7777 [] bind");
  EXPECT_EQ(m_->host_on_lan, 1);
  // The endpoint is the lobby id without its "lan:" prefix.
  EXPECT_STREQ(m_->lobby_endpoint, "192.168.1.9:7777");
  EXPECT_EQ(m_->room_max_players, 6);

  m_->selected_lobby = 0;  // online: both cleared, the row's own size
  np_join_selected(m_.get());
  EXPECT_EQ(m_->host_on_lan, 0);
  EXPECT_STREQ(m_->lobby_endpoint, "");
  // The table still offers 6, but the row's own 4 wins; the table's size only fills in for a row
  // that has 0.
  EXPECT_EQ(m_->room_max_players, 4);

  // Only -3 has a text of its own. Both -2 and 7 give the general one, so a positive result is a
  // failure too.
  struct Case {
    int result;
    const char* status;
  } cases[] = {{-3, "No LAN/Direct IP lobby at that address. If the host is online, join from the server list."},
               {-2, "Could not join lobby."},
               {7, "Could not join lobby."}};
  for (const Case& c : cases) {
    fake_.join_result = c.result;
    np_join_selected(m_.get());
    EXPECT_STREQ(m_->netplay_status, c.status) << c.result;
  }
  m_->selected_lobby = 5;  // a row the client no longer has
  np_join_selected(m_.get());
  EXPECT_STREQ(m_->netplay_status, "Selected lobby is no longer available.");
}

TEST_F(NetplayOps, LocalAddressesChooseTheHostAddress) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> addresses;
    std::string host_ip, preferred, host;
    int count;
    const char* chosen;
  } cases[] = {
      // Empty addresses and repeats are skipped; the preferred one stays.
      {{{"10.0.0.2", "eth0"}, {"", "none"}, {"192.168.1.4", "wlan0"}, {"10.0.0.2", "again"}}, "", "192.168.1.4", "", 2,
       "192.168.1.4"},
      // A preferred address no longer listed gives way to the first.
      {{{"10.0.0.2", "eth0"}}, "", "172.16.0.1", "", 1, "10.0.0.2"},
      // Without a preferred address the host address is wanted.
      {{{"10.0.0.2", "eth0"}, {"10.0.0.3", "eth1"}}, "", "", "10.0.0.3", 2, "10.0.0.3"},
      // No list: the table's single host address, labelled.
      {{}, "10.1.1.1", "", "", 1, "10.1.1.1"},
      // Nothing at all.
      {{}, "", "10.0.0.9", "", 0, "Unavailable"},
  };
  for (const Case& c : cases) {
    // One model serves all the cases, so everything that the choice depends on is set again each
    // time.
    fake_.addresses = c.addresses;
    fake_.host_ip = c.host_ip;
    std::snprintf(m_->preferred_address, sizeof m_->preferred_address, "%s", c.preferred.c_str());
    std::snprintf(m_->host_address, sizeof m_->host_address, "%s", c.host.c_str());
    np_refresh_host_ip(m_.get());
    EXPECT_EQ(m_->local_address_count, c.count) << c.chosen;
    EXPECT_STREQ(m_->host_address, c.chosen);
    if (c.count > 0) EXPECT_STREQ(m_->preferred_address, c.chosen);
    else EXPECT_STREQ(m_->preferred_address, c.preferred.c_str()) << "left as it was";
  }
  fake_.addresses = {{"10.0.0.2", "eth0"}};
  np_refresh_host_ip(m_.get());
  EXPECT_STREQ(m_->local_addresses[0].label, "eth0");
  fake_.addresses.clear();
  // The table's host_ip gives an address without a label, so np_refresh_host_ip adds its own.
  fake_.host_ip = "10.1.1.1";
  np_refresh_host_ip(m_.get());
  EXPECT_STREQ(m_->local_addresses[0].label, "Local network");

  // At most eight are asked for.
  fake_.addresses.clear();
  // Twelve different addresses, so none is dropped as a repeat and the count of 8 comes from the
  // limit alone.
  for (int i = 0; i < 12; ++i) fake_.addresses.push_back({"10.0.1." + std::to_string(i), "if"});
  np_refresh_host_ip(m_.get());
  EXPECT_EQ(m_->local_address_count, 8);
}

}  // namespace
