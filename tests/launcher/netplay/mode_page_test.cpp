// The online-play mode page and the sign-in wait in a headless Dear ImGui
// context over a fake online-play table: the LAN card, the online card's
// sign-in states (guest, a saved sign-in checked quietly for 5 seconds,
// signed in, failed), the sign-in line under the cards, and the wait's
// retry after 10 seconds.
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

struct SignInFake {
  bool offered = true;
  int state = 0;
  std::string account = "Ana";
  std::string error;
  int polls = 0;
  int sign_in_starts = 0;
};

SignInFake* S(void* u) { return static_cast<SignInFake*>(u); }

RecompLauncherCNetplayCallbacks SignInTable(SignInFake* fake) {
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  cb.poll = [](void* u) { ++S(u)->polls; };
  cb.sign_in_offered = [](void* u) -> RecompLauncherCBool { return S(u)->offered; };
  cb.begin_sign_in = [](void* u) -> int32_t {
    ++S(u)->sign_in_starts;
    return 0;
  };
  cb.sign_in_state = [](void* u) { return int32_t(S(u)->state); };
  cb.account_display_name = [](void* u) { return S(u)->account.c_str(); };
  cb.sign_in_error = [](void* u) { return S(u)->error.c_str(); };
  return cb;
}

const char* const kGuest =
    "Find players on the lobby server. This server does not offer sign-in, so you will play as a guest.";
const char* const kDiscord =
    "Find players on the lobby server. Sign in with Discord so your name is yours across sessions.";
const char* const kChecking = "Checking your saved sign-in\xE2\x80\xA6";

class NetplayModePage : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = SignInTable(&fake_);
    m_->netplay = &table_;
    m_->netplay_offered = 1;
    m_->view = kViewNetplayMode;
    m_->lobby_list_requested = 1;
    std::strcpy(m_->netplay_status, "old");
  }
  void Draw() {
    ui_.Frame([&] { draw_netplay_mode_page(m_.get(), ui_.theme); });
  }
  bool ClickCard(const char* id) {
    return ui_.Click(id, [&] { draw_netplay_mode_page(m_.get(), ui_.theme); });
  }
  // The state after the check's first frame is left behind: one frame in
  // another state forgets the noted start.
  void TearDown() override {
    fake_.state = 0;
    Draw();
  }
  UiHarness ui_;
  SignInFake fake_;
  RecompLauncherCNetplayCallbacks table_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(NetplayModePage, LanCardOpensTheBrowserInLanMode) {
  Draw();
  ASSERT_TRUE(ClickCard("lan"));
  EXPECT_EQ(m_->netplay_mode, 1);
  EXPECT_EQ(m_->view, kViewNetplay);
  EXPECT_EQ(m_->lobby_list_requested, 0);
  EXPECT_STREQ(m_->netplay_status, "");
  EXPECT_GT(fake_.polls, 0) << "the page polls the client each frame";
}

// The online card's description, whether it can be clicked, and where a
// click leads, per sign-in offer and state.
TEST_F(NetplayModePage, OnlineCardFollowsTheSignInState) {
  struct Case {
    bool offered;
    int state;
    const char* description;
    const char* line;  // the line under the cards, null for none
    int view_after_click;
  };
  const Case cases[] = {
      {false, 2, kGuest, nullptr, kViewNetplay},
      {true, 0, kDiscord, nullptr, kViewSignIn},
      {true, 2, kDiscord, "Ana", kViewNetplay},
      {true, 3, kDiscord, "Not signed in", kViewSignIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.description) + " state " + std::to_string(c.state));
    fake_.offered = c.offered;
    fake_.state = c.state;
    m_->view = kViewNetplayMode;
    Draw();
    EXPECT_NE(UiHarness::Item(c.description), nullptr);
    const LauncherLoggedItem* card = UiHarness::Item("online");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->disabled);
    if (c.line) {
      EXPECT_NE(UiHarness::Item(c.line), nullptr);
    }
    ASSERT_TRUE(ClickCard("online"));
    EXPECT_EQ(m_->view, c.view_after_click);
    if (c.view_after_click == kViewNetplay) {
      EXPECT_EQ(m_->netplay_mode, 2);
      EXPECT_EQ(m_->lobby_list_requested, 0);
      EXPECT_STREQ(m_->netplay_status, "Connecting to lobby server\xE2\x80\xA6");
    }
  }
  // Without the offer flag the table is not asked at all.
  m_->netplay_offered = 0;
  fake_.polls = 0;
  m_->view = kViewNetplayMode;
  Draw();
  EXPECT_EQ(fake_.polls, 0);
  EXPECT_NE(UiHarness::Item(kGuest), nullptr);
}

TEST_F(NetplayModePage, FailedSignInShowsTheErrorAfterADash) {
  fake_.state = 3;
  fake_.error = "token expired";
  Draw();
  EXPECT_NE(UiHarness::Item("Not signed in \xE2\x80\x94 token expired"), nullptr);
  fake_.error.clear();
  Draw();
  EXPECT_NE(UiHarness::Item("Not signed in"), nullptr);
}

// A saved sign-in being checked keeps the online card disabled for 5
// seconds, then offers it with a note that the user may go on as a guest.
TEST_F(NetplayModePage, SavedSignInCheckWaitsFiveSeconds) {
  fake_.state = 1;
  Draw();
  const LauncherLoggedItem* card = UiHarness::Item("online");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->disabled);
  EXPECT_NE(UiHarness::Item(kChecking), nullptr);
  ASSERT_TRUE(ClickCard("online"));
  EXPECT_EQ(m_->view, kViewNetplayMode) << "a disabled card does nothing";

  for (int i = 0; i < 60 * 5 + 2; ++i) Draw();
  card = UiHarness::Item("online");
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->disabled);
  EXPECT_NE(UiHarness::Item(kDiscord), nullptr);
  EXPECT_NE(UiHarness::Item("Still checking your saved sign-in \xE2\x80\x94 you can continue as a guest."), nullptr);

  // Another state forgets the start; a new check waits again.
  fake_.state = 0;
  Draw();
  fake_.state = 1;
  Draw();
  card = UiHarness::Item("online");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->disabled);
  ASSERT_TRUE(ClickCard("online"));
  EXPECT_EQ(m_->view, kViewNetplayMode);
}

// The sign-in wait: a button to start, the retry only after 10 seconds of
// waiting (a retry restarts the count), and on to the online browser once
// signed in.
TEST_F(NetplayModePage, SignInWait) {
  m_->view = kViewSignIn;
  auto page = [&] { draw_signin_page(m_.get(), ui_.theme); };
  fake_.state = 3;
  fake_.error = "denied";
  ui_.Frame(page);
  EXPECT_NE(UiHarness::Item("denied"), nullptr);
  ASSERT_TRUE(ui_.Click("Sign in with Discord", page));
  EXPECT_EQ(fake_.sign_in_starts, 1);

  fake_.state = 1;
  for (int i = 0; i < 60 * 10; ++i) ui_.Frame(page);
  EXPECT_EQ(UiHarness::Item("Retry Discord Sign In"), nullptr) << "not before 10 seconds";
  for (int i = 0; i < 3; ++i) ui_.Frame(page);
  ASSERT_TRUE(ui_.Click("Retry Discord Sign In", page));
  EXPECT_EQ(fake_.sign_in_starts, 2);
  EXPECT_EQ(UiHarness::Item("Retry Discord Sign In"), nullptr) << "the count starts again";

  fake_.state = 2;
  ui_.Frame(page);
  EXPECT_EQ(m_->view, kViewNetplay);
  EXPECT_EQ(m_->netplay_mode, 2);
  EXPECT_EQ(m_->lobby_list_requested, 0);
  EXPECT_STREQ(m_->netplay_status, "Connecting to lobby server\xE2\x80\xA6");

  m_->view = kViewSignIn;
  fake_.state = 0;
  ui_.Frame(page);
  ASSERT_TRUE(ui_.Click("Back", page));
  EXPECT_EQ(m_->view, kViewNetplayMode);
}

}  // namespace
