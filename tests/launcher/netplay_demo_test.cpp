// Online play through launcher_demo as a separate process under a private X
// server, with the stand-in client: what is offered without a table and with
// an empty one, the client's call order on the mode page and the browser,
// hosting a lobby (the call and the network settings file), and the
// screenshots of the online pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/launcher/demo_run.h"
#include "tests/launcher/screenshot.h"
#include "tests/launcher/test_files.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t IndexOf(const std::vector<std::string>& calls, const std::string& call, size_t from = 0) {
  for (size_t i = from; i < calls.size(); ++i)
    if (calls[i] == call) return i;
  return calls.size();
}

bool Seen(const std::vector<std::vector<LoggedItem>>& frames, const std::string& label) {
  for (const auto& frame : frames)
    if (Find(frame, label)) return true;
  return false;
}

bool SeenEnding(const std::vector<std::vector<LoggedItem>>& frames, const std::string& end) {
  for (const auto& frame : frames)
    for (const LoggedItem& i : frame)
      if (i.label.size() >= end.size() && i.label.compare(i.label.size() - end.size(), end.size(), end) == 0)
        return true;
  return false;
}

// A shot that loaded at the window's size and is not one colour.
void ExpectPicture(const std::string& path) {
  const Shot shot = LoadShot(path);
  ASSERT_FALSE(shot.rgb.empty()) << path;
  EXPECT_EQ(shot.w, 1100);
  EXPECT_EQ(shot.h, 880);
  size_t off = 0;
  for (size_t i = 0; i < shot.rgb.size(); i += 3)
    if (shot.rgb[i] != shot.rgb[0] || shot.rgb[i + 1] != shot.rgb[1] || shot.rgb[i + 2] != shot.rgb[2]) ++off;
  EXPECT_GT(off, shot.rgb.size() / 30) << path;
}

// Online play switched on without a client table is not offered: no
// NETPLAY on the dashboard and an empty browser. A table holding only its
// user pointer draws the mode page and the browser with empty lists.
TEST_F(LauncherDemo, OnlinePlayNeedsATable) {
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=wait:3;view:netplay;wait:3;quit", "LNG_ITEM_LOG=items.log"},
                        {rom_, "--netplay=offer"});
  ASSERT_EQ(run.status, 1) << run.err;
  auto frames = ItemLogFrames(dir_ + "/items.log");
  ASSERT_FALSE(frames.empty());
  EXPECT_FALSE(Seen(frames, "NETPLAY"));
  EXPECT_FALSE(Seen(frames, "LOBBIES"));
  EXPECT_FALSE(Seen(frames, "LAN / Direct IP"));

  const std::string script = "wait:3;view:netplay_mode;wait:3;view:netplay;wait:3;quit";
  run = RunDemo(dir_, {"LNG_SCRIPT=" + script, "LNG_ITEM_LOG=items.log"}, {rom_, "--netplay=user"});
  ASSERT_EQ(run.status, 1) << run.err;
  frames = ItemLogFrames(dir_ + "/items.log");
  EXPECT_TRUE(Seen(frames, "NETPLAY"));
  EXPECT_TRUE(Seen(frames, "LAN / Direct IP"));
  EXPECT_TRUE(Seen(frames, "LOBBIES"));
  EXPECT_TRUE(Seen(frames, "No lobbies yet - host one."));
  EXPECT_TRUE(SeenEnding(frames, " Automatch")) << "the automatch button, its emoji drawn as a sprite";
  EXPECT_TRUE(Seen(frames, "Player name")) << "no name: the Player Name dialog is offered";
}

// The full stand-in client: the order of its calls, the browser's rows, and
// hosting a lobby, which saves the network settings.
TEST_F(LauncherDemo, OnlinePlayWithTheClient) {
  WriteFileText(dir_ + "/scenario.txt",
                "default_name=Ana\n"
                "connected=0\n"
                "address=192.168.1.9|Home network\n"
                "lobby=lan:192.168.1.20:7777|Friday Cup|1|2|0|0|us|35\n"
                "lobby=abc123||1|4|1|1|u1\n"
                "player=Ana|acc-ana|us|0|0|1\n"
                "player=Bea|acc-bea|fr|1|1|0\n"
                "chat=Bea|acc-bea|good luck\n"
                "error=need_players\n"
                "automatch=1\n");
  const std::string script =
      "wait:3;view:netplay_mode;wait:3;shot:mode.png;view:netplay;wait:6;shot:browser.png;"
      "press:##np_host;wait:4;shot:host.png;press:Create Lobby;wait:4;quit";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script, "LNG_ITEM_LOG=items.log"},
                        {rom_, "1100x880", "--netplay=full", "--netplay-scenario=scenario.txt"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;

  const std::vector<std::string> calls = Lines(ReadFileText(dir_ + "/netplay.calls"));
  ASSERT_FALSE(calls.empty());
  // Connecting: the name first, then the connection, then the list.
  const size_t name = IndexOf(calls, "set_player_name Ana");
  const size_t connect = IndexOf(calls, "connect");
  const size_t refresh = IndexOf(calls, "refresh_lobbies", connect);
  ASSERT_LT(connect, calls.size());
  EXPECT_LT(name, connect);
  EXPECT_LT(refresh, calls.size());
  // The error is taken once and cleared right after.
  const size_t error = IndexOf(calls, "last_error");
  ASSERT_LT(error + 1, calls.size());
  EXPECT_EQ(calls[error + 1], "clear_error");
  // In every browser frame (from one poll to the next) the client polls
  // before the page reads it, and the browse mode precedes the list.
  size_t frames_checked = 0;
  for (size_t at = IndexOf(calls, "set_browse_mode 2"); at < calls.size();
       at = IndexOf(calls, "set_browse_mode 2", at + 1)) {
    size_t poll = at;
    while (poll > 0 && calls[poll] != "poll") --poll;
    ASSERT_EQ(calls[poll], "poll");
    EXPECT_LT(IndexOf(calls, "last_error", poll), at);
    const size_t count = IndexOf(calls, "lobby_count", at);
    ASSERT_LT(count, calls.size());
    EXPECT_LT(count, IndexOf(calls, "poll", at)) << "the list is read in the same frame";
    ++frames_checked;
  }
  EXPECT_GT(frames_checked, 3u);
  // The blocked list went out once (empty) after connecting.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "set_blocked_accounts []"), 1);

  // The host dialog created a lobby on the chosen address and saved it.
  size_t created = calls.size();
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].rfind("create_lobby Ana's Lobby 192.168.1.9:", 0) == 0) created = i;
  ASSERT_LT(created, calls.size()) << ReadFileText(dir_ + "/netplay.calls").substr(0, 2000);
  EXPECT_LT(IndexOf(calls, "set_input_delay 6"), created);
  const std::string settings = ReadFileText(dir_ + "/saves/netplay/network settings");
  EXPECT_EQ(settings.rfind("lobby_url=\npreferred_ip=192.168.1.9\npreferred_port=", 0), 0u) << settings;

  const auto frames = ItemLogFrames(dir_ + "/items.log");
  EXPECT_TRUE(Seen(frames, "Friday Cup"));
  EXPECT_TRUE(Seen(frames, "Unnamed lobby  [PSX-Link] [locked]"));
  EXPECT_TRUE(Seen(frames, "Need two players before starting."));
  EXPECT_TRUE(Seen(frames, "good luck"));
  EXPECT_TRUE(Seen(frames, "Create Lobby"));
  for (const char* shot : {"mode.png", "browser.png", "host.png"}) ExpectPicture(dir_ + "/" + shot);
}

}  // namespace

namespace {

// A host already in a lobby: the room shows its seats and the header's mod
// line, the footer offers PLAY, and Leave Lobby returns to the browser.
TEST_F(LauncherDemo, LobbyRoomAndLeave) {
  WriteFileText(dir_ + "/scenario.txt",
                "default_name=Ana\n"
                "connected=1\n"
                "in_lobby=1\n"
                "host=1\n"
                "room=4\n"
                "seat=0|Ana|1|1|1|-1\n"
                "seat=1|Bea|0|0|0|64\n");
  const std::string script = "wait:6;shot:lobby.png;press:Leave Lobby;wait:4;quit";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script, "LNG_ITEM_LOG=items.log"},
                        {rom_, "1100x880", "--netplay=full", "--netplay-scenario=scenario.txt"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const auto frames = ItemLogFrames(dir_ + "/items.log");
  EXPECT_TRUE(Seen(frames, "PLAYERS"));
  EXPECT_TRUE(Seen(frames, "  2 / 4 seated"));
  EXPECT_TRUE(Seen(frames, "Bea"));
  EXPECT_TRUE(Seen(frames, "64 ms"));
  EXPECT_TRUE(Seen(frames, "Not ready"));
  EXPECT_TRUE(Seen(frames, "Open slot"));
  EXPECT_TRUE(Seen(frames, "PLAY"));
  EXPECT_TRUE(Seen(frames, "LOBBIES")) << "back in the browser after leaving";
  const std::vector<std::string> calls = Lines(ReadFileText(dir_ + "/netplay.calls"));
  EXPECT_LT(IndexOf(calls, "leave_lobby"), calls.size());
  ExpectPicture(dir_ + "/lobby.png");
}

}  // namespace
