// The action bar on the online-play browser, drawn headless into a region of
// a chosen width over a fake online-play table that logs its calls: the wide
// bar and the Actions popup, the automatch label, count and tooltips, and
// the Host, Refresh and automatch actions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "launcher/shell/footer.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/root_test.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

namespace fs = std::filesystem;

// State behind the fake table. A test sets the answers, the callbacks read them again on each
// draw, and the entries that act on the lobby or the queue append to `calls` in order, so a test
// can compare the whole sequence. Plain queries are not logged, since drawing may ask them any
// number of times.
struct BarFake {
  std::vector<std::string> calls;
  bool offered = true;
  int state = 0;
  int waiting = 0;
  int seconds = 0;
  int queues = 1;
  bool connected = true;
};

BarFake* F(void* u) { return static_cast<BarFake*>(u); }

// The lambdas capture nothing, as they must to become C function pointers, so the fake reaches
// them through `user`. The table keeps a bare pointer: the fake has to outlive it. Entries not set
// here stay null.
RecompLauncherCNetplayCallbacks BarTable(BarFake* fake) {
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  cb.is_connected = [](void* u) -> RecompLauncherCBool { return F(u)->connected; };
  cb.refresh_lobbies = [](void* u) { F(u)->calls.push_back("refresh_lobbies"); };
  cb.set_browse_mode = [](void* u, int32_t mode) { F(u)->calls.push_back("set_browse_mode " + std::to_string(mode)); };
  cb.lobby_url = [](void*) { return "wss://lobby.example"; };
  cb.automatch_offered = [](void* u) -> RecompLauncherCBool { return F(u)->offered; };
  cb.automatch_state = [](void* u) { return int32_t(F(u)->state); };
  cb.automatch_waiting_count = [](void* u) { return int32_t(F(u)->waiting); };
  cb.automatch_wait_seconds = [](void* u) { return int32_t(F(u)->seconds); };
  cb.automatch_queue_count = [](void* u) { return int32_t(F(u)->queues); };
  // Logs the request and refuses it, so a join never moves the fake into the queue; `state`
  // changes only when a test sets it. The brackets make an empty id visible as "automatch_join
  // []".
  cb.automatch_join = [](void* u, const char* id) -> RecompLauncherCBool {
    F(u)->calls.push_back(std::string("automatch_join [") + id + "]");
    return 0;
  };
  cb.automatch_leave = [](void* u) { F(u)->calls.push_back("automatch_leave"); };
  return cb;
}

class NetplayBar : public ::testing::Test {
 protected:
  // Moves the process into the scratch directory, so that files written by relative path land
  // there. TearDown moves back before `dir_` is destroyed.
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    table_ = BarTable(&fake_);
    m_->netplay = &table_;
    m_->netplay_offered = 1;
    m_->netplay_mode = 2;
    m_->view = kViewNetplay;
    // A real selection, so that the Refresh test can see it dropped to -1.
    m_->selected_lobby = 3;
    std::strcpy(m_->player_name, "Ana");
    // A placeholder that the Host action must replace; HostAction expects "Unavailable" in its
    // place.
    std::strcpy(m_->host_address, "Detecting...");
  }
  void TearDown() override { fs::current_path(old_); }
  // The child region gives the footer exactly the width under test, whatever the size of the
  // window around it. EndChild is called whatever BeginChild returns, as ImGui demands.
  void DrawBar() {
    ImGui::BeginChild("bar", ImVec2(width_, 160.0f));
    draw_footer(m_.get(), ui_.theme);
    ImGui::EndChild();
  }
  void Draw() {
    ui_.Frame([&] { DrawBar(); });
  }
  // Hands over the same drawing as Draw, so the click meets the bar at the current `width_` and
  // model state. The result is asserted by the callers, since a label that is not drawn cannot be
  // clicked.
  bool Click(const char* label) {
    return ui_.Click(label, [&] { DrawBar(); });
  }

  TempDir dir_;
  fs::path old_;
  UiHarness ui_;
  BarFake fake_;
  RecompLauncherCNetplayCallbacks table_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  float width_ = 900.0f;
};

// Checks both sides of the layout limit: at 708 the buttons stand in the bar, at 707 they move
// into the popup behind Actions.
TEST_F(NetplayBar, WideBarFrom708Units) {
  width_ = 708.0f;
  Draw();
  EXPECT_NE(UiHarness::Item("##np_host"), nullptr);
  EXPECT_NE(UiHarness::Item("Network Settings"), nullptr);
  EXPECT_NE(UiHarness::Item("##np_automatch"), nullptr);
  EXPECT_EQ(UiHarness::Item("Actions##np_footer"), nullptr);
  EXPECT_EQ(UiHarness::Item("##play"), nullptr) << "no PLAY on the browser";

  width_ = 707.0f;
  Draw();
  EXPECT_EQ(UiHarness::Item("##np_host"), nullptr);
  // The popup's entries exist only once it is open, so the click has to come before the lookups
  // below.
  ASSERT_TRUE(Click("Actions##np_footer"));
  EXPECT_NE(UiHarness::Item("Host Lobby"), nullptr);
  EXPECT_NE(UiHarness::Item("Refresh"), nullptr);
  const LauncherLoggedItem* automatch = UiHarness::Item("\xE2\x9A\xA1 Automatch");
  ASSERT_NE(automatch, nullptr);
  EXPECT_FALSE(automatch->disabled);

  // LAN mode offers Join Direct instead of automatch.
  m_->netplay_mode = 1;
  // Back to a wide bar, where Join Direct is a button of its own and needs no popup.
  width_ = 900.0f;
  Draw();
  EXPECT_EQ(UiHarness::Item("##np_automatch"), nullptr);
  ASSERT_TRUE(Click("Join Direct"));
  EXPECT_EQ(m_->join_direct_open, 1);
}

TEST_F(NetplayBar, AutomatchLabelCountAndTooltips) {
  fake_.state = 1;
  // 125 seconds are 2 minutes and 5 seconds, shown as 2:05 with the seconds padded to two digits.
  fake_.seconds = 125;
  fake_.waiting = 3;
  Draw();
  EXPECT_NE(UiHarness::Item("\xE2\x9A\xA1 Queued 2:05"), nullptr);
  EXPECT_NE(UiHarness::Item("3 waiting"), nullptr);

  // `offered` is the model's own flag, while `supported` is what the server answers through the
  // table; `supported` goes into the fake's `offered`.
  struct Case {
    bool offered, supported;
    int state, waiting;
    const char* tooltip;
    bool enabled;
  };
  // The first two rows are refusals whatever the queue does. States 2 and 3 both wait for an
  // answer and disable the button; state 1 keeps it enabled because the click leaves the queue,
  // and there the waiting count picks the text.
  const Case cases[] = {
      {false, true, 0, 0, "This build has no automatch support yet", false},
      {true, false, 0, 0, "This lobby server does not offer automatch", false},
      {true, true, 2, 0, "Answer the match offer to continue", false},
      {true, true, 3, 0, "Answer the match offer to continue", false},
      {true, true, 1, 2, "Others are waiting in this queue - click to leave", true},
      {true, true, 1, 0, "Nobody else is waiting yet - click to leave", true},
      {true, true, 0, 0, "Queue for a match against anyone else waiting", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tooltip);
    m_->netplay_offered = c.offered;
    fake_.offered = c.supported;
    fake_.state = c.state;
    fake_.waiting = c.waiting;
    EXPECT_STREQ(launcher_footer_automatch_tooltip(m_.get()), c.tooltip);
    // Without the model's offer only the tooltip text is checked, not a drawn button.
    if (!c.offered) continue;
    Draw();
    const LauncherLoggedItem* button = UiHarness::Item("##np_automatch");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->disabled, !c.enabled);
  }
}

TEST_F(NetplayBar, AutomatchAction) {
  struct Case {
    int state, queues;
    std::vector<std::string> calls;
    bool picker;
  };
  // Being queued comes first: state 1 leaves even with three queues on offer. When idle, several
  // queues open the picker without any call, while one or none joins at once with an empty id.
  const Case cases[] = {
      {1, 3, {"automatch_leave"}, false},
      {0, 3, {}, true},
      {0, 1, {"automatch_join []"}, false},
      {0, 0, {"automatch_join []"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queues);
    // The log and the picker flag outlive a row. The second row opens the picker, and the third
    // would fail if it were still open.
    fake_.calls.clear();
    m_->automatch_picker_open = 0;
    fake_.state = c.state;
    fake_.queues = c.queues;
    // Draws the new state before the click, so the click acts on this row's button.
    Draw();
    ASSERT_TRUE(Click("##np_automatch"));
    EXPECT_EQ(fake_.calls, c.calls);
    EXPECT_EQ(m_->automatch_picker_open, c.picker);
  }
}

TEST_F(NetplayBar, HostAction) {
  // Without a name the name prompt comes first.
  m_->player_name[0] = '\0';
  Draw();
  ASSERT_TRUE(Click("##np_host"));
  EXPECT_EQ(m_->player_name_open, 1);
  EXPECT_EQ(m_->host_dialog_open, 0);

  m_->player_name_open = 0;
  std::strcpy(m_->player_name, "Ana");
  // A leftover password, which opening the dialog must clear.
  std::strcpy(m_->host_password, "old");
  Draw();
  ASSERT_TRUE(Click("##np_host"));
  EXPECT_EQ(m_->host_dialog_open, 1);
  EXPECT_EQ(m_->host_lan_only, 0);
  EXPECT_STREQ(m_->host_lobby_name, "Ana's Lobby");
  EXPECT_STREQ(m_->host_password, "");
  EXPECT_STREQ(m_->host_address, "Unavailable") << "no local address known";
  // The log is not cleared in this test, so a single entry also proves that the first click,
  // stopped at the name prompt, refreshed nothing.
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"refresh_lobbies"});

  // A lobby name of the user's own stays; LAN mode hosts LAN only.
  m_->host_dialog_open = 0;
  std::strcpy(m_->host_lobby_name, "Friday Cup");
  m_->netplay_mode = 1;
  Draw();
  ASSERT_TRUE(Click("##np_host"));
  EXPECT_EQ(m_->host_lan_only, 1);
  EXPECT_STREQ(m_->host_lobby_name, "Friday Cup");
}

TEST_F(NetplayBar, RefreshAndNetworkSettings) {
  m_->netplay_mode = 1;
  std::strcpy(m_->netplay_status, "old news");
  Draw();
  ASSERT_TRUE(Click("Refresh"));
  // The order matters: the browse mode is set before the list is asked for, so the refresh runs
  // under the mode shown, here 1 for LAN.
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"set_browse_mode 1", "refresh_lobbies"}));
  EXPECT_EQ(m_->selected_lobby, -1);
  EXPECT_EQ(m_->lobby_list_requested, 1);
  EXPECT_STREQ(m_->netplay_status, "");

  ASSERT_TRUE(Click("Network Settings"));
  EXPECT_EQ(m_->network_settings_open, 1);
  // The address field is filled from the table's `lobby_url` when the dialog opens.
  EXPECT_STREQ(m_->lobby_address, "wss://lobby.example");
}

}  // namespace

namespace {

// A client table holding only its user pointer: every online view and
// dialog draws through whole launcher frames with neutral answers, and
// none of them calls a missing entry.
TEST(NetplayUserOnlyTable, EveryViewAndDialogDraws) {
  // Value initialization leaves each callback null, so calling one without a check would crash the
  // test.
  RecompLauncherCNetplayCallbacks table{};
  int user = 0;
  table.user = &user;
  TempDir dir;
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  HeadlessLauncher ui;
  ui.m->netplay = &table;
  ui.m->netplay_offered = 1;
  std::strcpy(ui.m->player_name, "Ana");
  for (int view : {kViewNetplayMode, kViewNetplay, kViewSignIn}) {
    SCOPED_TRACE(view);
    ui.m->view = view;
    // The view has to hold over two frames: a missing answer, such as whether the player is in a
    // lobby, must not move the launcher to another page.
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(ui.m->view, view);
  }
  ui.m->view = kViewNetplay;
  struct Dialog {
    const char* title;
    // A pointer to member lets one loop raise and clear a different model flag for each dialog.
    uint8_t LauncherModel::*flag;
  };
  const Dialog dialogs[] = {
      {"Player Name", &LauncherModel::player_name_open},
      {"Network Settings", &LauncherModel::network_settings_open},
      {"Host Lobby", &LauncherModel::host_dialog_open},
      {"Join Lobby", &LauncherModel::join_password_open},
      {"Join Direct", &LauncherModel::join_direct_open},
      {"Automatch", &LauncherModel::automatch_picker_open},
      {"Ignored & Blocked", &LauncherModel::moderation_list_open},
      {"Report Message", &LauncherModel::report_open},
  };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.title);
    // Two frames are allowed for a dialog to open, but clearing its flag must close it within one.
    // Each is closed before the next is raised, so they do not queue up behind one another.
    ui.m.get()->*d.flag = 1;
    ui.Frame();
    ui.Frame();
    EXPECT_TRUE(HeadlessLauncher::DialogOpen(d.title));
    ui.m.get()->*d.flag = 0;
    ui.Frame();
    EXPECT_FALSE(HeadlessLauncher::DialogOpen(d.title));
  }
  EXPECT_EQ(user, 0);
  // Reached even after a failed check, because the test uses only EXPECT. The directory is left
  // before `dir` is destroyed.
  fs::current_path(old);
}

}  // namespace
