// The chat panel, headless over a fake chat: what the log shows (system
// lines, ignored players, the newest sequence followed) and what Send hands
// to the client (trimmed text, nothing for spaces, a refusal kept).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"
#include "launcher/config/recomp_moderation.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

// A ChatFake stands in for the client: the panel reads messages from `log` through the count and
// get callbacks, and its send callback appends to `sent`. The fixture passes these callbacks to
// the panel together with the text buffer, the last seen sequence and the refocus flag, which live
// across frames. Tests change the fake or the buffer, draw or click Send, then compare the logged
// items, the buffer and the model's status.
struct ChatFake {
  std::vector<RecompLauncherCNetplayChatMessage> log;
  // Setting 0 gives the panel an empty chat whatever the log holds.
  int count = -1;  // -1: the log's size
  std::vector<std::string> sent;
  int send_result = 0;
};

ChatFake* C(void* u) { return static_cast<ChatFake*>(u); }

// The sequence also makes the message id, so 6 gives "m6", and ids differ as long as the sequences
// do.
RecompLauncherCNetplayChatMessage Line(const char* name, const char* account, const char* text, int sequence,
                                       bool self = false, bool system = false) {
  RecompLauncherCNetplayChatMessage msg{};
  std::snprintf(msg.name, sizeof msg.name, "%s", name);
  std::snprintf(msg.account_id, sizeof msg.account_id, "%s", account);
  std::snprintf(msg.message_id, sizeof msg.message_id, "m%d", sequence);
  std::snprintf(msg.text, sizeof msg.text, "%s", text);
  msg.sequence = sequence;
  msg.is_self = self;
  msg.is_system = system;
  return msg;
}

class ChatPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The moderation calls take no object, so their list is shared by the whole process. Loading
    // from the scratch directory keeps the tests off the user's own list.
    recomp_moderation_load(dir_.path().c_str());
    m_->netplay_offered = 1;
    m_->netplay_mode = 2;
    io_.user = &fake_;
    io_.send = [](void* u, const char* text) -> RecompLauncherCBool {
      C(u)->sent.push_back(text);
      // Zero means accepted, anything else a refusal. The text is recorded before the answer, so
      // refused lines are in `sent` too.
      return C(u)->send_result;
    };
    io_.count = [](void* u) { return int32_t(C(u)->count < 0 ? int(C(u)->log.size()) : C(u)->count); };
    io_.get = [](void* u, int32_t i, RecompLauncherCNetplayChatMessage* out) -> RecompLauncherCBool {
      if (i < 0 || i >= int32_t(C(u)->log.size())) return 0;
      *out = C(u)->log[size_t(i)];
      return 1;
    };
  }
  // The panel is drawn inside a child window of fixed size. It writes to the last three arguments,
  // which is why they are members and not locals.
  void Panel() {
    ImGui::BeginChild("chat", ImVec2(600.0f, 300.0f));
    draw_chat_panel(m_.get(), ui_.theme, io_, "server_chat", "SERVER CHAT", "Nobody said anything.", "Say hi",
                    "Chat failed.", input_, last_seen_, refocus_);
    ImGui::EndChild();
  }
  void Draw() {
    ui_.Frame([&] { Panel(); });
  }
  bool Send() {
    return ui_.Click("Send", [&] { Panel(); });
  }

  TempDir dir_;
  UiHarness ui_;
  ChatFake fake_;
  ChatPanelIo io_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  char input_[256] = "";
  int32_t last_seen_ = 0;
  uint8_t refocus_ = 0;
};

TEST_F(ChatPanel, LogShowsWhatTheUserWants) {
  fake_.count = 0;
  Draw();
  EXPECT_NE(UiHarness::Item("Nobody said anything."), nullptr);
  EXPECT_EQ(last_seen_, 0);

  fake_.count = -1;
  // The newest message, sequence 6, comes from the player about to be ignored, so what is shown
  // and what counts as seen come apart.
  fake_.log = {Line("", "", "Bea joined", 3, false, true), Line("Bea", "acc-bea", "hello", 4),
               Line("Ana", "acc-ana", "hi Bea", 5, true), Line("Cy", "acc-cy", "rude words", 6)};
  recomp_moderation_set("acc-cy", "Cy", kModerationIgnored);
  Draw();
  EXPECT_NE(UiHarness::Item("Bea joined"), nullptr) << "a system line";
  EXPECT_NE(UiHarness::Item("hello"), nullptr);
  EXPECT_NE(UiHarness::Item("hi Bea"), nullptr);
  EXPECT_EQ(UiHarness::Item("Cy"), nullptr) << "an ignored player";
  EXPECT_EQ(UiHarness::Item("rude words"), nullptr);
  EXPECT_EQ(last_seen_, 6) << "the hidden newest message still counts";

  // One's own lines show even when one's own account is on the list.
  recomp_moderation_set("acc-ana", "Ana", kModerationIgnored);
  // The same log is drawn again; only the moderation list has changed, so the line shows because
  // `is_self` outweighs it.
  Draw();
  EXPECT_NE(UiHarness::Item("hi Bea"), nullptr);
}

TEST_F(ChatPanel, SendTrimsAndKeepsRefusals) {
  std::strcpy(input_, "   ");
  Draw();
  ASSERT_TRUE(Send());
  EXPECT_TRUE(fake_.sent.empty());
  EXPECT_STREQ(input_, "   ") << "spaces only: kept as typed";

  std::strcpy(input_, "  good race  ");
  ASSERT_TRUE(Send());
  EXPECT_EQ(fake_.sent, std::vector<std::string>{"good race"});
  EXPECT_STREQ(input_, "");

  // From here on the client refuses. The text must stay in the field so that the user can send it
  // again.
  fake_.send_result = 1;
  std::strcpy(input_, "rematch? ");
  ASSERT_TRUE(Send());
  // Stops the test before `sent[1]` is read if the second line never reached the client.
  ASSERT_EQ(fake_.sent.size(), 2u);
  EXPECT_EQ(fake_.sent[1], "rematch?");
  EXPECT_STREQ(input_, "rematch?") << "a refused line stays, trimmed";
  EXPECT_STREQ(m_->netplay_status, "Chat failed.");
}

}  // namespace
