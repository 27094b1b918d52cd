// The lobby server's error codes as the user sees them: every code of the
// table with its destination and side effects, the catch-all, codes that
// differ in case, no code at all, and a client without `clear_error`.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"
#include "tests/launcher/model_fixture.h"

namespace {

// The state behind the fake callbacks. They reach it through the table's `user` pointer, so a test
// changes a field here and the next `np_ingest_last_error` call sees it. A null `code` means that
// the client has no error to report.
struct Client {
  const char* code = nullptr;
  const char* automatch = nullptr;
  int clears = 0;
};

Client* C(void* u) { return static_cast<Client*>(u); }

class NetplayErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    cb_.user = &client_;
    // The lambdas capture nothing, because the table holds plain C function pointers. Whatever
    // they need has to come in through `u`.
    cb_.last_error = [](void* u) { return C(u)->code; };
    cb_.clear_error = [](void* u) { ++C(u)->clears; };
    cb_.automatch_status = [](void* u) { return C(u)->automatch; };
    Reset();
  }
  // Gives each checked field a known start value, so a result left by an earlier call cannot
  // satisfy a later check. `code` and `automatch` are not touched; the tests set those themselves.
  void Reset() {
    std::strcpy(m_->netplay_status, "old status");
    std::strcpy(m_->player_name, "Ana");
    m_->player_name_error[0] = m_->host_lobby_name_error[0] = '\0';
    m_->player_name_open = m_->player_name_offered = m_->host_dialog_open = 0;
    client_.clears = 0;
  }
  Client client_;
  // Value-initialised, so an entry that `SetUp` does not fill stays null, like a client that lacks
  // it.
  RecompLauncherCNetplayCallbacks cb_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(NetplayErrors, StatusLineCodes) {
  const struct {
    const char* code;
    const char* message;
  } rows[] = {
      {"password_invalid", "That password can't be used. Use a shorter one without control characters."},
      {"need_players", "Need two players before starting."},
      {"missing_endpoints", "Peer connection info missing \xE2\x80\x94 have guests rejoin, then retry Play."},
      {"relay_unavailable",
       "Couldn't start through the host. A guest can't reach your port, or no public endpoint was found. Remove any "
       "spectators and retry."},
      {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats."},
      {"not_host", "Only the host can start the match."},
      {"not_all_ready", "Lobby server is outdated (ready gate). Retry Play, or redeploy quillmere main."},
      {"connect_timeout_ice",
       "Online connection timed out. Allow the game through your firewall, then rejoin and retry."},
      {"connect_timeout_lan",
       "LAN connection timed out. Check the address, firewall, and that both players are still in the lobby."},
      {"peer_disconnected", "The other player stopped responding. Rejoin to retry."},
      {"transport_unavailable", "Online transport could not start. This build must include ICE/NAT traversal."},
      {"netplay_start_failed", "Netplay could not start. Check the log and retry."},
      {"disc_mismatch", "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump."},
      {"version_mismatch", "Game version does not match the lobby."},
      {"game_mismatch", "This lobby is for a different game."},
      {"peer_needs_mods",
       "Cannot start yet: a player is missing mods this lobby uses. Open Mods to see who, or turn the mod off."},
      {"peer_not_ready", "Cannot start yet: a player has not selected their copy of the game."},
      {"local_not_ready", "Cannot start yet: select your copy of the game first."},
      {"peer_needs_files",
       "Cannot start yet: a player has not selected the files this lobby's mods need (a ROM of another game)."},
      {"need_mods", "This lobby needs mods you do not have. Open Mods to see which, install them, then join again."},
      {"mod_offer_too_large", "Too many mods installed to announce to the lobby. Remove some and try again."},
      {"Need_Players", "Lobby error: Need_Players"},  // case counts: the catch-all
      {"mystery_code", "Lobby error: mystery_code"},
  };
  // Each row starts from "old status" and zero clears. The clear count of exactly 1 therefore
  // belongs to this row's call, and the name and dialog checks show that a status-line code
  // touches nothing else.
  for (const auto& r : rows) {
    Reset();
    client_.code = r.code;
    np_ingest_last_error(m_.get(), &cb_);
    EXPECT_STREQ(m_->netplay_status, r.message) << r.code;
    EXPECT_EQ(client_.clears, 1) << r.code;
    EXPECT_STREQ(m_->player_name, "Ana") << r.code;
    EXPECT_EQ(m_->player_name_open + m_->host_dialog_open, 0) << r.code;
  }
  // A long unknown code is cut to the status line.
  const std::string code(300, 'x');
  // `code` owns the text that the callback returns, so it has to stay alive until the call below
  // is over.
  client_.code = code.c_str();
  np_ingest_last_error(m_.get(), &cb_);
  // The catch-all's prefix "Lobby error: " takes 13 characters, which leaves 146 of the 300 x's in
  // a text of 159.
  EXPECT_EQ(std::strlen(m_->netplay_status), 159u);
}

// These two codes go to the field error of a dialog and open it, while the status line keeps its
// old text. A rejected player name is also emptied; a rejected lobby name leaves the player name
// alone.
TEST_F(NetplayErrors, RejectedNamesOpenTheirDialogs) {
  client_.code = "name_rejected";
  np_ingest_last_error(m_.get(), &cb_);
  EXPECT_STREQ(m_->player_name_error, "That name can't be used. Please pick another one.");
  EXPECT_STREQ(m_->player_name, "");
  EXPECT_EQ(m_->player_name_open, 1);
  EXPECT_EQ(m_->player_name_offered, 1);
  EXPECT_STREQ(m_->netplay_status, "old status");

  // Needed between the halves: the first one emptied the player name, and the checks below expect
  // "Ana" again.
  Reset();
  client_.code = "lobby_name_rejected";
  np_ingest_last_error(m_.get(), &cb_);
  EXPECT_STREQ(m_->host_lobby_name_error, "That lobby name can't be used. Please rename the lobby.");
  EXPECT_EQ(m_->host_dialog_open, 1);
  EXPECT_STREQ(m_->player_name, "Ana");
  EXPECT_STREQ(m_->netplay_status, "old status");
}

TEST_F(NetplayErrors, CooldownNamesTheClientsText) {
  client_.code = "cooldown";
  client_.automatch = "2 minutes left";
  np_ingest_last_error(m_.get(), &cb_);
  EXPECT_STREQ(m_->netplay_status, "Matchmaking: 2 minutes left");
  // An empty text counts as no text, so the fixed wording is used, just as when the entry is
  // missing below.
  client_.automatch = "";
  np_ingest_last_error(m_.get(), &cb_);
  EXPECT_STREQ(m_->netplay_status, "Matchmaking: Cooldown For Declining");
  cb_.automatch_status = nullptr;
  // The call before left the very text expected next. Without this overwrite the last check would
  // pass even if nothing were written.
  std::strcpy(m_->netplay_status, "old");
  np_ingest_last_error(m_.get(), &cb_);
  EXPECT_STREQ(m_->netplay_status, "Matchmaking: Cooldown For Declining");
}

// No code: nothing changes and nothing is cleared; without `clear_error`
// the same code is shown again each frame.
TEST_F(NetplayErrors, NoCodeAndNoClear) {
  // The cast gives both elements the type `const char*`; a braced list of a bare `nullptr` and a
  // string literal has no common type for the loop to deduce.
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    client_.code = none;
    np_ingest_last_error(m_.get(), &cb_);
    EXPECT_STREQ(m_->netplay_status, "old status");
    EXPECT_EQ(client_.clears, 0);
  }
  // A null model and a null table have to be accepted. There is nothing to compare afterwards, so
  // returning at all is the test.
  np_ingest_last_error(nullptr, &cb_);
  np_ingest_last_error(m_.get(), nullptr);
  cb_.clear_error = nullptr;
  client_.code = "not_host";
  for (int frame = 0; frame < 2; ++frame) {
    // Emptied before each frame, so a match in the second frame proves that the message was
    // written again.
    std::strcpy(m_->netplay_status, "");
    np_ingest_last_error(m_.get(), &cb_);
    EXPECT_STREQ(m_->netplay_status, "Only the host can start the match.");
  }
  // The client still holds "not_host" here, so "kept" survives only because a table without
  // `last_error` is never asked for a code.
  cb_.last_error = nullptr;
  std::strcpy(m_->netplay_status, "kept");
  np_ingest_last_error(m_.get(), &cb_);
  EXPECT_STREQ(m_->netplay_status, "kept");
}

}  // namespace
