// The browser's small dialogs, headless over a fake online-play table that
// logs its calls: the lobby server's address (Save, Enter, Cancel), the
// password of a locked lobby and joining by address, with the client's
// answers and no free UDP port to join from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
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

// Each test opens a dialog by setting its flag in the model, draws, clicks a button by its label
// and then checks the model, the drawn items and the calls the DialogFake logged. The fake answers
// a join with `join_result` and offers at most one lobby, `row`. The fixture draws all three
// dialogs in each frame, so the flags alone decide which is on screen. Settings are written below
// a scratch working directory.
struct DialogFake {
  std::vector<std::string> calls;
  int join_result = 0;
  RecompLauncherCNetplayLobby row{};
};

DialogFake* D(void* u) { return static_cast<DialogFake*>(u); }

RecompLauncherCNetplayCallbacks DialogTable(DialogFake* fake) {
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  // The address is fixed and `set_lobby_url` only logs, so the client goes on reporting the old
  // address after a save.
  cb.lobby_url = [](void*) { return "wss://old.example"; };
  cb.set_lobby_url = [](void* u, const char* url) { D(u)->calls.push_back(std::string("set_lobby_url ") + url); };
  cb.connect = [](void* u) { D(u)->calls.push_back("connect"); };
  cb.refresh_lobbies = [](void* u) { D(u)->calls.push_back("refresh_lobbies"); };
  cb.lobby_get = [](void* u, int32_t i, RecompLauncherCNetplayLobby* out) -> RecompLauncherCBool {
    // Only index 0 exists, and only once a test has given the row an id.
    if (i != 0 || !D(u)->row.id[0]) return 0;
    *out = D(u)->row;
    return 1;
  };
  cb.join_lobby = [](void* u, const char* id, const char* password, const char* bind) -> int32_t {
    // `bind` is left out of the entry, since the port it names depends on which ports are free on
    // the machine.
    D(u)->calls.push_back(std::string("join_lobby ") + id + " [" + password + "]");
    return D(u)->join_result;
  };
  return cb;
}

class NetplayDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    table_ = DialogTable(&fake_);
    m_->netplay = &table_;
    m_->netplay_offered = 1;
    m_->netplay_mode = 2;
    m_->view = kViewNetplay;
    std::strcpy(m_->host_address, "10.0.0.2");
    std::strcpy(m_->host_port, "7777");
  }
  void TearDown() override { fs::current_path(old_); }
  void Dialogs() {
    draw_network_settings_modal(m_.get(), ui_.theme);
    draw_join_lobby_modal(m_.get(), ui_.theme);
    draw_join_direct_modal(m_.get(), ui_.theme);
  }
  // ImGui fits a popup to the content of the frame before, so a newly opened dialog gets a second
  // frame to settle before its buttons are clicked.
  void Draw() {
    ui_.Frame([&] { Dialogs(); });
    ui_.Frame([&] { Dialogs(); });
  }
  bool Click(const char* label) {
    return ui_.Click(label, [&] { Dialogs(); });
  }

  TempDir dir_;
  fs::path old_;
  UiHarness ui_;
  DialogFake fake_;
  RecompLauncherCNetplayCallbacks table_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  // Joining binds a free port from 7778 up.
  std::optional<GamePortsLock> ports_{std::in_place, GamePortsLock::kShared};
};

TEST_F(NetplayDialogs, NetworkSettings) {
  m_->network_settings_open = 1;
  // An empty address is the one state in this test in which Save must be disabled.
  m_->lobby_address[0] = '\0';
  Draw();
  EXPECT_TRUE(UiHarness::Item("Save")->disabled) << "no address";
  std::strcpy(m_->lobby_address, "wss://new.example");
  Draw();
  ASSERT_TRUE(Click("Save"));
  ASSERT_FALSE(fake_.calls.empty());
  EXPECT_EQ(fake_.calls.front(), "set_lobby_url wss://new.example");
  EXPECT_EQ(fake_.calls.back(), "refresh_lobbies") << "connected and listed again";
  // The preferred address and port come from the model's host fields, set in SetUp, and not from
  // the dialog's text.
  EXPECT_EQ(ReadFileText("saves/netplay/network settings"),
            "lobby_url=wss://new.example\npreferred_ip=10.0.0.2\npreferred_port=7777\n");
  EXPECT_EQ(m_->network_settings_open, 0);

  // Cancel takes the client's address back.
  m_->network_settings_open = 1;
  // Typed but never saved. Cancel has to replace it with what `lobby_url` reports.
  std::strcpy(m_->lobby_address, "typo");
  Draw();
  ASSERT_TRUE(Click("Cancel"));
  EXPECT_STREQ(m_->lobby_address, "wss://old.example");
  EXPECT_EQ(m_->network_settings_open, 0);
}

TEST_F(NetplayDialogs, JoinLockedLobby) {
  std::snprintf(fake_.row.id, sizeof fake_.row.id, "lan:192.168.1.20:7777");
  // One player is no usable room size, so the join has to fall back to 2.
  fake_.row.max_players = 1;
  fake_.row.has_password = 1;
  m_->selected_lobby = 0;
  m_->join_password_open = 1;
  std::strcpy(m_->join_password, "secret");
  struct Case {
    int result;
    const char* error;
  };
  const Case cases[] = {{-2, "Incorrect password."},
                        {-3, "No LAN/Direct IP lobby at that address."},
                        {-9, "Could not join lobby."}};
  // One dialog serves all the cases: a failed join leaves it open with its password, so nothing is
  // reset between rounds. -9 has no text of its own and gets the general one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    fake_.join_result = c.result;
    Draw();
    ASSERT_TRUE(Click("Join"));
    EXPECT_STREQ(m_->netplay_status, c.error);
    EXPECT_NE(UiHarness::Item(c.error), nullptr);
    EXPECT_EQ(m_->join_password_open, 1);
  }
  EXPECT_EQ(fake_.calls.back(), "join_lobby lan:192.168.1.20:7777 [secret]");

  fake_.join_result = 0;
  // The dialog is still open from the last failure, and the success also has to clear that
  // failure's status text.
  ASSERT_TRUE(Click("Join"));
  EXPECT_EQ(m_->join_password_open, 0);
  EXPECT_STREQ(m_->netplay_status, "");
  EXPECT_EQ(m_->host_on_lan, 1);
  EXPECT_STREQ(m_->lobby_endpoint, "192.168.1.20:7777");
  EXPECT_EQ(m_->room_max_players, 2) << "unknown size: the game's LAN room";
}

TEST_F(NetplayDialogs, JoinDirect) {
  m_->join_direct_open = 1;
  std::strcpy(m_->direct_host, "192.168.1.20");
  // Valid ports run from 1 to 65535, so the first two lie just outside. "7a" must be refused as a
  // whole and not read as 7.
  for (const char* port : {"0", "65536", "", "7a"}) {
    SCOPED_TRACE(port);
    std::strcpy(m_->direct_port, port);
    Draw();
    EXPECT_TRUE(UiHarness::Item("Join Direct")->disabled);
  }
  std::strcpy(m_->direct_port, "7777");
  struct Case {
    int result;
    const char* error;
  };
  // The same -3 gets a longer text here than in the password dialog, and a positive result is a
  // failure too.
  const Case cases[] = {
      {-2, "Incorrect password."},
      {-3,
       "No response from that IP:port. Check the host is in the LAN waiting room, UDP is forwarded, and the firewall "
       "allows the game port."},
      {1, "Could not join (lobby full, already started, or game/version mismatch)."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    fake_.join_result = c.result;
    Draw();
    ASSERT_TRUE(Click("Join Direct"));
    EXPECT_STREQ(m_->netplay_status, c.error);
  }
  // The dialog builds the id from "lan:", the host and the port, the same form that a LAN row has,
  // and sends an empty password.
  EXPECT_EQ(fake_.calls.back(), "join_lobby lan:192.168.1.20:7777 []");
  fake_.join_result = 0;
  ASSERT_TRUE(Click("Join Direct"));
  EXPECT_EQ(m_->join_direct_open, 0);
  EXPECT_EQ(m_->host_on_lan, 1);
  EXPECT_STREQ(m_->lobby_endpoint, "192.168.1.20:7777");
}

// With every port from 7778 on held, nobody can join from here.
TEST_F(NetplayDialogs, NoFreePortToJoinFrom) {
  // The shared lock has to go first: the sole lock cannot be had while this test itself still
  // holds a share.
  ports_.reset();
  GamePortsLock sole(GamePortsLock::kSole);
  HeldPorts held;
  // Covers the 32 ports from 7778 to 7809; the test relies on the search for a free port not going
  // beyond them.
  for (int port = 7778; port < 7810; ++port) held.Hold(port);  // held here or elsewhere: taken either way
  m_->join_direct_open = 1;
  std::strcpy(m_->direct_host, "192.168.1.20");
  std::strcpy(m_->direct_port, "7777");
  Draw();
  ASSERT_TRUE(Click("Join Direct"));
  EXPECT_STREQ(m_->netplay_status, "No free UDP port near 7778. Try again.");
  // The port is found before the client is asked, so a failed search makes no call and leaves the
  // dialog open for another try.
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_EQ(m_->join_direct_open, 1);
}

}  // namespace

namespace {

// Typing into the copyable field changes nothing.
TEST(CopyableField, TextCannotBeChanged) {
  UiHarness ui;
  char address[32] = "203.0.113.7:7777";
  auto draw = [&] { np_copyable_readonly_input("##public_ip", address, sizeof address, ui.theme); };
  ui.Frame(draw);
  ASSERT_TRUE(ui.Click("##public_ip", draw));
  // Queued input reaches the field only in the next frame, so the text is compared after further
  // frames.
  ImGui::GetIO().AddInputCharacter('9');
  ui.Frame(draw);
  ui.Frame(draw);
  EXPECT_STREQ(address, "203.0.113.7:7777");
  // Deleting is tried as well as typing, since either would change an ordinary field.
  ui.Key(ImGuiKey_Backspace, draw);
  ui.Key(ImGuiKey_Delete, draw);
  ui.Frame(draw);
  EXPECT_STREQ(address, "203.0.113.7:7777");
  // Without this check the text could also have stayed the same because the field never had the
  // keyboard.
  EXPECT_NE(GImGui->ActiveId, 0u) << "the field took the click, so its text can be selected";
}

}  // namespace
