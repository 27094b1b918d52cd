// The "Player Name" dialog in a headless Dear ImGui context over a fake
// online-play table: the sign-in block per state, Cancel without a name,
// Save carrying a default lobby name along, a rejected name, and a
// signed-in user's display name.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/ui_harness.h"

namespace {

// Draws the dialog frame by frame and checks three things: the items it logged, the model fields
// it changed and the calls that reached the table. NameTable reads its answers from the NameFake
// through `user`, so a test changes the sign-in state or a result between frames and the next
// frame shows it. PlayerNameDialog opens the dialog in SetUp; a test that saves successfully has
// to set `player_name_open` again before the next round.
struct NameFake {
  std::vector<std::string> calls;
  int state = 0;
  std::string account = "Ana";
  std::string handle;
  std::string rejected;
  int begin_result = 0;
  int display_name_result = 0;
};

NameFake* N(void* u) { return static_cast<NameFake*>(u); }

RecompLauncherCNetplayCallbacks NameTable(NameFake* fake) {
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  cb.sign_in_offered = [](void*) -> RecompLauncherCBool { return 1; };
  cb.sign_in_state = [](void* u) { return int32_t(N(u)->state); };
  cb.begin_sign_in = [](void* u) -> int32_t {
    N(u)->calls.push_back("begin_sign_in");
    return N(u)->begin_result;
  };
  cb.sign_in_error = [](void*) { return ""; };
  cb.account_display_name = [](void* u) { return N(u)->account.c_str(); };
  cb.account_handle = [](void* u) { return N(u)->handle.c_str(); };
  cb.sign_out = [](void* u) { N(u)->calls.push_back("sign_out"); };
  // Compares with one exact name, so a single test can have names accepted first and then one
  // refused.
  cb.name_rejected = [](void* u, const char* name) -> RecompLauncherCBool { return N(u)->rejected == name; };
  cb.set_account_display_name = [](void* u, const char* name) -> RecompLauncherCBool {
    N(u)->calls.push_back(std::string("set_account_display_name ") + name);
    // Zero means accepted: in SaveSignedIn 0 closes the dialog, while 1 keeps it open with an
    // error.
    return N(u)->display_name_result;
  };
  cb.set_player_name = [](void* u, const char* name) { N(u)->calls.push_back(std::string("set_player_name ") + name); };
  return cb;
}

class PlayerNameDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = NameTable(&fake_);
    m_->netplay = &table_;
    m_->netplay_offered = 1;
    // Starts away from the dashboard and with the offer already made, so that Cancel has both to
    // change.
    m_->view = kViewNetplay;
    m_->player_name_open = 1;
    m_->player_name_offered = 1;
  }
  void Draw() {
    ui_.Frame([&] { draw_netplay_player_modal(m_.get(), ui_.theme); });
  }
  // The harness needs the drawing code as well as the label, because a click takes effect only in
  // frames that draw the dialog.
  bool Click(const char* label) {
    return ui_.Click(label, [&] { draw_netplay_player_modal(m_.get(), ui_.theme); });
  }
  UiHarness ui_;
  NameFake fake_;
  RecompLauncherCNetplayCallbacks table_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(PlayerNameDialog, SignInBlockPerState) {
  struct Case {
    int state;
    const char* shown;
    const char* label;
  };
  // States 0 and 3 look alike, with the button offered again. Only state 2 changes the field's
  // label, since the name edited there is the account's.
  const Case cases[] = {
      {0, "Sign in with Discord", "Player name"},
      {1, "Waiting for Discord\xE2\x80\xA6", "Player name"},
      {2, "Sign out", "Display name (other players see this)"},
      {3, "Sign in with Discord", "Player name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    fake_.state = c.state;
    // Two frames, because Dear ImGui settles a popup's size and position from the frame before;
    // items are looked up after the second.
    Draw();
    Draw();
    EXPECT_NE(UiHarness::Item(c.shown), nullptr);
    EXPECT_NE(UiHarness::Item(c.label), nullptr);
  }
  // The handle was empty until now. The dialog adds the "@" itself.
  fake_.handle = "ana";
  fake_.state = 2;
  Draw();
  EXPECT_NE(UiHarness::Item("@ana"), nullptr);

  fake_.state = 0;
  // A nonzero result from begin_sign_in means that it did not start. The error goes to the model
  // and the state stays 0.
  fake_.begin_result = 1;
  Draw();
  ASSERT_TRUE(Click("Sign in with Discord"));
  EXPECT_STREQ(m_->player_name_error, "Could not start the sign-in.");
}

// Cancel with no name anywhere goes back to the dashboard and lets the
// browser offer the dialog again.
TEST_F(PlayerNameDialog, CancelWithoutANameReturnsToTheDashboard) {
  Draw();
  Draw();
  const LauncherLoggedItem* save = UiHarness::Item("Save");
  ASSERT_NE(save, nullptr);
  // Neither a player name nor an edited text is set, so there is nothing that Save could store.
  EXPECT_TRUE(save->disabled) << "nothing to save";
  ASSERT_TRUE(Click("Cancel"));
  EXPECT_EQ(m_->player_name_open, 0);
  EXPECT_EQ(m_->player_name_offered, 0);
  EXPECT_EQ(m_->view, kViewDashboard);
  EXPECT_EQ(UiHarness::Item("Cancel"), nullptr) << "the dialog closed";
}

// A guest's save renames the default lobby along with the player, but keeps
// a lobby name of the user's own; a rejected name keeps the dialog open.
TEST_F(PlayerNameDialog, SaveAsGuest) {
  std::strcpy(m_->player_name, "Old");
  // This is the default built from the name "Old", so it follows the change to "Bea's Lobby".
  // "Friday Cup" below does not match the default for "Bea" and is kept.
  std::strcpy(m_->host_lobby_name, "Old's Lobby");
  std::strcpy(m_->player_name_edit, "Bea");
  Draw();
  Draw();
  ASSERT_TRUE(Click("Save"));
  EXPECT_STREQ(m_->player_name, "Bea");
  EXPECT_STREQ(m_->host_lobby_name, "Bea's Lobby");
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"set_player_name Bea"});
  EXPECT_EQ(m_->player_name_open, 0);

  std::strcpy(m_->host_lobby_name, "Friday Cup");
  std::strcpy(m_->player_name_edit, "Cy");
  m_->player_name_open = 1;
  Draw();
  Draw();
  ASSERT_TRUE(Click("Save"));
  EXPECT_STREQ(m_->player_name, "Cy");
  EXPECT_STREQ(m_->host_lobby_name, "Friday Cup");

  // The name is checked before anything is stored, so the player stays "Cy" and the text can be
  // corrected in the open dialog.
  fake_.rejected = "Bad";
  std::strcpy(m_->player_name_edit, "Bad");
  m_->player_name_open = 1;
  Draw();
  Draw();
  ASSERT_TRUE(Click("Save"));
  EXPECT_EQ(m_->player_name_open, 1);
  EXPECT_STREQ(m_->player_name, "Cy");
  EXPECT_STREQ(m_->player_name_error, "That name can't be used. Please pick another one.");
}

// Signed in, Save sets the account's display name, not the player name.
TEST_F(PlayerNameDialog, SaveSignedIn) {
  fake_.state = 2;
  std::strcpy(m_->player_name, "Guest");
  std::strcpy(m_->player_name_edit, "Dee");
  Draw();
  Draw();
  ASSERT_TRUE(Click("Save"));
  // The account is asked first and the client told second. `player_name` keeps the guest name,
  // which np_effective_name falls back to in the other sign-in states.
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"set_account_display_name Dee", "set_player_name Dee"}));
  EXPECT_STREQ(m_->player_name, "Guest");
  EXPECT_EQ(m_->player_name_open, 0);

  fake_.calls.clear();
  fake_.display_name_result = 1;
  m_->player_name_open = 1;
  Draw();
  Draw();
  ASSERT_TRUE(Click("Save"));
  // After a refusal the second call is left out, so the client is not told a name that the account
  // does not have.
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"set_account_display_name Dee"});
  EXPECT_EQ(m_->player_name_open, 1);
  EXPECT_STREQ(m_->player_name_error, "That name can't be used. Please pick another one.");
}

}  // namespace
