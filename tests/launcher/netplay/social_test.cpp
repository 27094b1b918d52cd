// Online play with other people, headless over a fake online-play table that
// logs its calls: the automatch queue picker and the match offer, the report
// dialog, the player menu over the moderation list, the "Ignored & Blocked"
// dialog, the blocked accounts handed to the client, and country flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/text/recomp_emoji.h"
#include "launcher/config/netplay_table.h"
#include "launcher/config/recomp_moderation.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

// Draws each dialog in a headless context and follows a click from the logged item to the model
// field, moderation list or table call that it changes. SocialTable answers from the SocialFake
// through `user`, so a field changed between frames shows in the next one. NetplaySocial resets
// the moderation list and the memory of pushed blocks, both kept outside the model and shared by
// the whole process; PlayerMenu adds the mouse steps that open a context menu. Dialogs are drawn
// twice after opening, before their items are looked up.
struct SocialFake {
  std::vector<std::string> calls;
  std::vector<RecompLauncherCNetplayQueue> queues;
  int queue_count = 0;
  int state = 0;
  bool offer = true;
  RecompLauncherCNetplayMatchOffer match{};
  int report_result = 0;
  bool connected = true;
};

SocialFake* S(void* u) { return static_cast<SocialFake*>(u); }

RecompLauncherCNetplayCallbacks SocialTable(SocialFake* fake) {
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  cb.is_connected = [](void* u) -> RecompLauncherCBool { return S(u)->connected; };
  // Kept apart from the size of `queues`, so that a test can report a count that does not match
  // the rows, even a negative one.
  cb.automatch_queue_count = [](void* u) { return int32_t(S(u)->queue_count); };
  cb.automatch_queue_get = [](void* u, int32_t i, RecompLauncherCNetplayQueue* out) -> RecompLauncherCBool {
    if (i < 0 || i >= int32_t(S(u)->queues.size())) return 0;
    *out = S(u)->queues[size_t(i)];
    return 1;
  };
  cb.automatch_join = [](void* u, const char* id) -> RecompLauncherCBool {
    S(u)->calls.push_back(std::string("automatch_join ") + id);
    // Zero means joined, which closes the picker.
    return 0;
  };
  cb.automatch_state = [](void* u) { return int32_t(S(u)->state); };
  cb.automatch_offer_get = [](void* u, RecompLauncherCNetplayMatchOffer* out) -> RecompLauncherCBool {
    // Separate from `state`, so the state can say that a match is pending while its details cannot
    // be read.
    if (!S(u)->offer) return 0;
    *out = S(u)->match;
    return 1;
  };
  cb.automatch_answer = [](void* u, RecompLauncherCBool accept) {
    S(u)->calls.push_back("automatch_answer " + std::to_string(accept));
  };
  cb.report_messages = [](void* u, const char* const* ids, int32_t count, const char* reason,
                          const char* note) -> int32_t {
    // Logs the first id and the count, so it relies on at least one id being passed.
    S(u)->calls.push_back(std::string("report_messages ") + ids[0] + " " + std::to_string(count) + " " + reason +
                          " [" + note + "]");
    return S(u)->report_result;
  };
  // The accounts arrive as one string with ";" between the ids.
  cb.set_blocked_accounts = [](void* u, const char* ids) {
    S(u)->calls.push_back(std::string("set_blocked_accounts [") + ids + "]");
  };
  return cb;
}

RecompLauncherCNetplayQueue Queue(const char* id, const char* title, const char* description, const char* release) {
  RecompLauncherCNetplayQueue q{};
  std::snprintf(q.id, sizeof q.id, "%s", id);
  std::snprintf(q.title, sizeof q.title, "%s", title);
  std::snprintf(q.description, sizeof q.description, "%s", description);
  std::snprintf(q.release, sizeof q.release, "%s", release);
  return q;
}

// Every test starts with an empty moderation list kept in a scratch folder.
class NetplaySocial : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list and the last pushed blocks are not part of the model and would carry over from the
    // test before. Without the forget call, a first push could be taken as already sent.
    recomp_moderation_load(dir_.path().c_str());
    np_push_blocks_forget();
    table_ = SocialTable(&fake_);
    m_->netplay = &table_;
    m_->netplay_offered = 1;
    // Mode 1 is LAN play, where the player menu does not appear, so the tests start in the other
    // mode.
    m_->netplay_mode = 2;
  }
  template <class F>
  void Draw(F&& draw) {
    ui_.Frame(draw);
  }
  // `nth` picks one of several items with the same label, such as the "Remove" button that each
  // row of the moderation dialog has.
  template <class F>
  bool Click(const char* label, F&& draw, int nth = -1) {
    return ui_.Click(label, draw, nth);
  }
  // Whether the window `name` drew anything in the theme's warning colour.
  bool DrawsInWarn(const char* name) {
    // Null until a window of that name has been drawn once. A caller expecting false should
    // therefore also check that the dialog is up, as MatchFound does through its items.
    ImGuiWindow* w = ImGui::FindWindowByName(name);
    if (!w) return false;
    // The comparison is exact: text in the same colour at another opacity would not count.
    const ImU32 warn = color_u32(ui_.theme.warn);
    for (const ImDrawVert& v : w->DrawList->VtxBuffer)
      if (v.col == warn) return true;
    return false;
  }

  TempDir dir_;
  UiHarness ui_;
  SocialFake fake_;
  RecompLauncherCNetplayCallbacks table_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(NetplaySocial, QueuePicker) {
  auto draw = [&] { draw_netplay_automatch_modal(m_.get(), ui_.theme); };
  // The second queue has only an id, to show what stands in for a missing title.
  fake_.queues = {Queue("ranked", "Ranked", "Three laps, no items", "1.2"), Queue("casual", "", "", "")};
  fake_.queue_count = 2;
  m_->automatch_picker_open = 1;
  Draw(draw);
  Draw(draw);
  EXPECT_NE(UiHarness::Item("Ranked"), nullptr);
  EXPECT_NE(UiHarness::Item("casual"), nullptr) << "a queue without a title shows its id";
  EXPECT_NE(UiHarness::Item("Three laps, no items"), nullptr);
  EXPECT_NE(UiHarness::Item("Release 1.2"), nullptr);
  EXPECT_EQ(UiHarness::Item("This server has no automatch queues."), nullptr);

  // Counts of none and of a nonsense negative number.
  for (int count : {0, -3}) {
    SCOPED_TRACE(count);
    // Both rows can still be read, so the count alone decides that no queue is shown. Zero brings
    // the "no automatch queues" text, -3 brings neither queues nor text, and "Cancel" stays in
    // both cases.
    fake_.queue_count = count;
    Draw(draw);
    EXPECT_EQ(UiHarness::Item("Ranked"), nullptr);
    EXPECT_EQ(UiHarness::Item("This server has no automatch queues.") != nullptr, count == 0);
    EXPECT_NE(UiHarness::Item("Cancel"), nullptr);
  }

  fake_.queue_count = 2;
  Draw(draw);
  ASSERT_TRUE(Click("Ranked", draw));
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"automatch_join ranked"});
  EXPECT_EQ(m_->automatch_picker_open, 0);
  EXPECT_EQ(UiHarness::Item("Ranked"), nullptr) << "the picker closed";
}

TEST_F(NetplaySocial, MatchFound) {
  auto draw = [&] { draw_netplay_automatch_modal(m_.get(), ui_.theme); };
  std::strcpy(fake_.match.name, "Bea");
  std::strcpy(fake_.match.handle, "bea");
  std::strcpy(fake_.match.queue, "Ranked");
  // A negative latency means that it was not measured and is shown as "unknown"; 42 below becomes
  // "~42 ms".
  fake_.match.latency_ms = -1;
  fake_.match.seconds_left = 6;
  // State 2 is an offer waiting for an answer, and it opens the dialog without any flag set by the
  // test.
  fake_.state = 2;
  Draw(draw);
  Draw(draw);
  EXPECT_EQ(m_->match_found_shown, 1);
  EXPECT_NE(UiHarness::Item("@bea"), nullptr);
  EXPECT_NE(UiHarness::Item("Queue: Ranked"), nullptr);
  EXPECT_NE(UiHarness::Item("Estimated latency: unknown"), nullptr);
  EXPECT_NE(UiHarness::Item("Auto-declines in 6s"), nullptr);
  EXPECT_FALSE(DrawsInWarn("Match found")) << "six seconds left: normal colour";
  // The warning colour starts at exactly five seconds, so 6 and 5 test both sides of the limit.
  fake_.match.seconds_left = 5;
  fake_.match.latency_ms = 42;
  Draw(draw);
  EXPECT_NE(UiHarness::Item("Estimated latency: ~42 ms"), nullptr);
  EXPECT_TRUE(DrawsInWarn("Match found")) << "five seconds left: warning colour";

  ASSERT_TRUE(Click("Accept", draw));
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"automatch_answer 1"});

  // Accepted: the wait for the other player; unfilled, a neutral name.
  fake_.state = 3;
  Draw(draw);
  EXPECT_NE(UiHarness::Item("Waiting for Bea to accept..."), nullptr);
  EXPECT_EQ(UiHarness::Item("Accept"), nullptr);
  // The state still says that the player accepted, but the offer can no longer be read, so the
  // texts must do without the name "Bea".
  fake_.offer = false;
  Draw(draw);
  EXPECT_NE(UiHarness::Item("An opponent is ready."), nullptr);
  EXPECT_NE(UiHarness::Item("Waiting for the other player to accept..."), nullptr);

  // The offer is gone: the dialog closes itself.
  fake_.state = 0;
  Draw(draw);
  Draw(draw);
  EXPECT_EQ(m_->match_found_shown, 0);
  EXPECT_EQ(UiHarness::Item("An opponent is ready."), nullptr);

  // Nothing at all without online play.
  m_->netplay_offered = 0;
  // An offer is pending again, so only the cleared flag keeps the dialog from opening.
  fake_.state = 2;
  Draw(draw);
  Draw(draw);
  EXPECT_EQ(m_->match_found_shown, 0);
}

TEST_F(NetplaySocial, ReportDialog) {
  auto draw = [&] { draw_netplay_report_modal(m_.get(), ui_.theme); };
  std::strcpy(m_->report_name, "Bea");
  // An index beyond the list of reasons goes back to the first one, so it is not used to look up a
  // reason.
  m_->report_reason = 9;
  m_->report_open = 1;
  Draw(draw);
  Draw(draw);
  EXPECT_EQ(m_->report_reason, 0) << "an out-of-range reason starts over";
  const LauncherLoggedItem* send = UiHarness::Item("Send Report");
  ASSERT_NE(send, nullptr);
  // The message id is still empty, and a report has to name a message.
  EXPECT_TRUE(send->disabled) << "no message to report";

  std::strcpy(m_->report_message_id, "m-17");
  std::strcpy(m_->report_note, "slurs");
  // The index is turned into the word sent to the server: 4 becomes "spam" in the logged call.
  m_->report_reason = 4;
  // A nonzero result is a failure. The dialog stays open with its fields, so the second click
  // below can send the same report again.
  fake_.report_result = 1;
  Draw(draw);
  ASSERT_TRUE(Click("Send Report", draw));
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"report_messages m-17 1 spam [slurs]"});
  EXPECT_STREQ(m_->report_error, "Could not send the report. Are you still connected?");
  EXPECT_NE(UiHarness::Item("Could not send the report. Are you still connected?"), nullptr);
  EXPECT_EQ(m_->report_open, 1);

  fake_.report_result = 0;
  ASSERT_TRUE(Click("Send Report", draw));
  EXPECT_EQ(m_->report_open, 0);
  EXPECT_STREQ(m_->netplay_status, "Report sent to the moderation queue.");
  EXPECT_EQ(UiHarness::Item("Send Report"), nullptr) << "the dialog closed";
}

// A player's name with its menu, opened with the right mouse button.
class PlayerMenu : public NetplaySocial {
 protected:
  // The button is drawn first because the menu belongs to it: Open right-clicks the button, and
  // np_player_menu adds no visible name of its own.
  void Name() {
    ImGui::Button("Bea");
    np_player_menu(m_.get(), ui_.theme, account_.c_str(), "Bea", message_.c_str());
  }
  void Open() {
    // Needs a frame that has already drawn the name, since the click position comes from the
    // logged item.
    const LauncherLoggedItem* name = UiHarness::Item("Bea");
    ASSERT_NE(name, nullptr);
    ImGuiIO& io = ImGui::GetIO();
    // Move, press and release each get a frame of their own, so that Dear ImGui sees the pointer
    // on the button before the press and the press before the release. The last frame draws the
    // open menu.
    io.AddMousePosEvent(name->x + 4.0f, name->y + 4.0f);
    Draw([&] { Name(); });
    io.AddMouseButtonEvent(ImGuiMouseButton_Right, true);
    Draw([&] { Name(); });
    io.AddMouseButtonEvent(ImGuiMouseButton_Right, false);
    Draw([&] { Name(); });
    Draw([&] { Name(); });
  }
  void Hover(const char* label) {
    const LauncherLoggedItem* item = UiHarness::Item(label);
    ASSERT_NE(item, nullptr);
    ImGui::GetIO().AddMousePosEvent(item->x + item->w / 2.0f, item->y + item->h / 2.0f);
    // Many frames with the mouse at rest give a tooltip that waits for a hover delay time to
    // appear.
    for (int i = 0; i < 40; ++i) Draw([&] { Name(); });
  }
  bool Choose(const char* label) {
    return Click(label, [&] { Name(); });
  }
  // An empty account stands for a signed-out player, and an empty message leaves "Report
  // Message..." out of the menu.
  std::string account_ = "acc-bea";
  std::string message_;
};

TEST_F(PlayerMenu, IgnoreBlockAndTheirStates) {
  Draw([&] { Name(); });
  Open();
  const LauncherLoggedItem* ignore = UiHarness::Item("Ignore Player");
  ASSERT_NE(ignore, nullptr);
  EXPECT_FALSE(ignore->checked);
  EXPECT_FALSE(ignore->disabled);
  EXPECT_EQ(UiHarness::Item("Report Message..."), nullptr) << "no message given";
  ASSERT_TRUE(Choose("Ignore Player"));
  EXPECT_EQ(recomp_moderation_level("acc-bea"), kModerationIgnored);

  Open();
  ASSERT_TRUE(Choose("Block Player"));
  EXPECT_EQ(recomp_moderation_level("acc-bea"), kModerationBlocked);
  EXPECT_NE(ReadFileText(dir_ / "moderation.ini").find("acc-bea"), std::string::npos) << "written at once";

  // Blocked: Ignore is checked, cannot be chosen, and says why.
  Open();
  // Looked up again, because the earlier item describes the menu as it was before the block.
  ignore = UiHarness::Item("Ignore Player");
  ASSERT_NE(ignore, nullptr);
  EXPECT_TRUE(ignore->checked);
  EXPECT_TRUE(ignore->disabled);
  EXPECT_TRUE(UiHarness::Item("Block Player")->checked);
  Hover("Ignore Player");
  EXPECT_NE(UiHarness::Item("Already blocked, which includes this"), nullptr);
  // Choosing "Block Player" a second time takes the account off the list altogether; it does not
  // fall back to the earlier "ignored" level.
  ASSERT_TRUE(Choose("Block Player"));
  EXPECT_EQ(recomp_moderation_level("acc-bea"), kModerationNone);

  // LAN play has no menu.
  m_->netplay_mode = 1;
  Draw([&] { Name(); });
  // The name button itself is still drawn, so Open succeeds and the missing entry shows that the
  // right click brought no menu.
  Open();
  EXPECT_EQ(UiHarness::Item("Ignore Player"), nullptr);
}

TEST_F(PlayerMenu, ReportAndModerationList) {
  message_ = "m-9";
  // Leftovers of an earlier report. Opening the dialog from the menu must clear them, so they are
  // not sent with the new message.
  std::strcpy(m_->report_note, "stale");
  m_->report_reason = 3;
  Draw([&] { Name(); });
  Open();
  ASSERT_TRUE(Choose("Report Message..."));
  EXPECT_EQ(m_->report_open, 1);
  EXPECT_STREQ(m_->report_message_id, "m-9");
  EXPECT_STREQ(m_->report_name, "Bea");
  EXPECT_EQ(m_->report_reason, 0);
  EXPECT_STREQ(m_->report_note, "");

  Open();
  ASSERT_TRUE(Choose("Moderation list..."));
  EXPECT_EQ(m_->moderation_list_open, 1);

  // A signed-out player cannot be put on the list.
  account_.clear();
  // With no account id there is nothing to store a level under, so the menu explains this instead
  // of offering "Ignore Player".
  Open();
  EXPECT_NE(UiHarness::Item("Signed-out players cannot be ignored:"), nullptr);
  EXPECT_EQ(UiHarness::Item("Ignore Player"), nullptr);
}

TEST_F(NetplaySocial, ModerationDialogRemoves) {
  auto draw = [&] { draw_moderation_modal(m_.get(), ui_.theme); };
  m_->moderation_list_open = 1;
  Draw(draw);
  Draw(draw);
  EXPECT_NE(UiHarness::Item("Nobody is ignored or blocked."), nullptr);

  recomp_moderation_set("acc-1", "Bea", kModerationBlocked);
  // Saved without a name, so the row shows "(unknown)".
  recomp_moderation_set("acc-2", "", kModerationIgnored);
  Draw(draw);
  Draw(draw);  // the dialog takes its new size
  EXPECT_NE(UiHarness::Item("Bea"), nullptr);
  EXPECT_NE(UiHarness::Item("Blocked"), nullptr);
  EXPECT_NE(UiHarness::Item("(unknown)"), nullptr);
  EXPECT_NE(UiHarness::Item("Ignored"), nullptr);
  // Index 0 is the first row, acc-1. The other entry must survive, and the file must lose the
  // removed one at once.
  ASSERT_TRUE(Click("Remove", draw, 0));
  EXPECT_EQ(recomp_moderation_level("acc-1"), kModerationNone);
  EXPECT_EQ(recomp_moderation_level("acc-2"), kModerationIgnored);
  EXPECT_EQ(ReadFileText(dir_ / "moderation.ini").find("acc-1"), std::string::npos);
  EXPECT_EQ(UiHarness::Item("Bea"), nullptr);

  ASSERT_TRUE(Click("Close", draw));
  EXPECT_EQ(m_->moderation_list_open, 0);
  EXPECT_EQ(UiHarness::Item("Close"), nullptr);
}

// The blocked list goes out once per connection and on every change.
TEST_F(NetplaySocial, BlockedAccountsPush) {
  recomp_moderation_set("acc-1", "Bea", kModerationBlocked);
  // Ignoring stays local: acc-2 is on the list but does not appear in any string sent to the
  // client.
  recomp_moderation_set("acc-2", "Cy", kModerationIgnored);
  np_push_blocks(m_.get());
  // Same connection and same list, so the second call sends nothing; np_push_blocks can be called
  // repeatedly without flooding the client.
  np_push_blocks(m_.get());
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"set_blocked_accounts [acc-1]"});

  recomp_moderation_set("acc-3", "Dee", kModerationBlocked);
  np_push_blocks(m_.get());
  np_push_blocks(m_.get());
  ASSERT_EQ(fake_.calls.size(), 2u);
  EXPECT_EQ(fake_.calls[1], "set_blocked_accounts [acc-1;acc-3]");

  // A reconnection sends the same list again.
  fake_.connected = false;
  // This call lets np_push_blocks notice the lost connection. The list has not changed since the
  // last push, so the third logged call can only come from the reconnection.
  np_push_blocks(m_.get());
  fake_.connected = true;
  np_push_blocks(m_.get());
  ASSERT_EQ(fake_.calls.size(), 3u);
  EXPECT_EQ(fake_.calls[2], "set_blocked_accounts [acc-1;acc-3]");

  // Nothing goes out without online play.
  m_->netplay_offered = 0;
  recomp_moderation_set("acc-4", "Eve", kModerationBlocked);
  np_push_blocks(m_.get());
  EXPECT_EQ(fake_.calls.size(), 3u);
}

TEST_F(NetplaySocial, CountryFlags) {
  // Which form is drawn depends on the build: the flag itself with an emoji backend, otherwise the
  // code in brackets.
  const bool emoji = recomp_emoji_backend_available() != 0;
  // UTF-8 for the two regional indicator letters U and S, which together form the flag.
  const char* const us_flag = "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8";
  struct Case {
    const char* code;
    bool drawn;
  };
  // A code must be exactly two letters, in either case. A digit, one letter, three letters or an
  // empty code draws nothing.
  const Case cases[] = {{"us", true}, {"US", true}, {"u1", false}, {"u", false}, {"", false}, {"usa", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Draw([&] {
      np_draw_country_flag(ui_.theme, c.code);
      ImGui::TextUnformatted("after");
    });
    // Accepts either form, so the cases that draw nothing are checked against both.
    const bool shown = UiHarness::Item(us_flag) != nullptr || UiHarness::Item("[US]") != nullptr;
    EXPECT_EQ(shown, c.drawn);
    if (c.drawn) {
      EXPECT_NE(UiHarness::Item(emoji ? us_flag : "[US]"), nullptr);
    }
  }
}

}  // namespace
