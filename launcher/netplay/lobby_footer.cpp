// The lobby room's action strip and the step from a settled match to the
// running game (netplay/lobby.h).
//
// [SECTION] Helpers
// [SECTION] Match start
// [SECTION] Launch
// [SECTION] Footer
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/lobby.h"
#include "launcher/netplay/ui.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

// Draws the button row along the bottom of the lobby room and turns a press on PLAY into a running
// match. On each call draw_lobby_footer builds a new LobbySnapshot, and np_lobby_play_blocked
// decides from it whether the host's button works. np_start_match then sends the match settings to
// the online-play client, asks it to start, and calls np_try_launch if the session is ready at
// once. np_try_launch checks the game and the mods, copies the session into the model, and only
// then asks the launcher to close for play.
bool g_lobby_settings_synced = false;

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

const char* media_noun(const LauncherModel* m) { return m->media_noun && m->media_noun[0] ? m->media_noun : "ROM"; }

// The largest known latency of the other members; 0 when none is known.
int worst_latency(const RecompLauncherCNetplayCallbacks* cb) {
  // Without both entries the result is 0, which np_auto_input_delay handles like the lowest
  // latency and answers with a delay of 4.
  if (!cb->seat_count || !cb->seat_get) return 0;
  int worst = 0;
  const int n = cb->seat_count(cb->user);
  for (int i = 0; i < n; ++i) {
    RecompLauncherCNetplaySeat seat{};
    if (!cb->seat_get(cb->user, i, &seat) || seat.is_self) continue;
    worst = std::max(worst, int(seat.latency_ms));
  }
  return worst;
}

// Tests the item submitted just before, so call it straight after the widget it explains. The "%s"
// keeps a percent sign in the text from being read as a format.
void hover_tip(const char* text, ImGuiHoveredFlags flags = ImGuiHoveredFlags_DelayNormal) {
  if (ImGui::IsItemHovered(flags)) ImGui::SetTooltip("%s", text);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Match start
//-----------------------------------------------------------------------------

int np_auto_input_delay(int worst, bool rollback) {
  // Rollback uses fixed steps with exclusive upper bounds: 49 ms gives 4, 50 ms gives 5, 100 ms
  // gives 7, and 200 ms or more gives 10. An unknown latency of 0 lands in the first step.
  if (rollback) {
    if (worst < 50) return 4;
    if (worst < 80) return 5;
    if (worst < 120) return 7;
    if (worst < 160) return 8;
    if (worst < 200) return 9;
    return 10;
  }
  if (worst <= 0) return 4;
  // Rounds the latency up to whole blocks of 33 ms, then adds 3. For 34 ms that is 66 / 33 + 3 =
  // 5, for 100 ms it is 132 / 33 + 3 = 7, and from 529 ms on the result stays at 20.
  return std::min((worst + 32) / 33 + 3, 20);
}

// The result stays within 6 to 16: delays below 2 count as 2, and any delay of 12 or more reaches
// the cap. A delay of 7 gives 11.
int np_auto_prediction(int input_delay) { return std::min(std::max(input_delay, 2) + 4, 16); }

// Returns the first reason that applies, or nullptr when the match may start. The order matters
// because a snapshot can meet several conditions at once: a player who is not ready and also lacks
// files is counted in both waiting_count and files_count, and the waiting text wins. The text is
// untranslated; the footer passes it through T().
const char* np_lobby_play_blocked(const LobbySnapshot& s) {
  if (s.seated <= 1) return "Waiting for another player to join";
  if (s.needs_game) return "Select your copy of the game first";
  if (s.local_missing_files > 0) return "Select the files this lobby's mods need first";
  if (s.waiting_count > 0) return "Waiting for every player to be ready (their copy of the game, or this lobby's mods)";
  if (s.files_count > 0) return "Waiting for every player to select the files this lobby's mods need";
  return nullptr;
}

void np_start_match(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb) return;
  // The settings go out before start_match is called, so the client has them when the match
  // begins.
  if (cb->set_rollback_enabled) cb->set_rollback_enabled(cb->user, m->net_rollback ? 1 : 0);
  const int worst = worst_latency(cb);
  // A delay the user set by hand is kept and not sent again here. An automatic one is stored in
  // the model too, because the prediction below is derived from that field.
  if (!m->net_delay_manual && cb->set_input_delay) {
    m->net_input_delay = np_auto_input_delay(worst, m->net_rollback != 0);
    cb->set_input_delay(cb->user, m->net_input_delay);
  }
  // Works from whichever delay is now in the model, manual or automatic. With rollback on and a
  // worst latency of 100 ms, the delay becomes 7 and the prediction 11.
  if (m->net_rollback && !m->net_prediction_manual && cb->set_prediction_frames) {
    m->net_prediction = np_auto_prediction(m->net_input_delay);
    cb->set_prediction_frames(cb->user, m->net_prediction);
  }
  // Reports ready only when no mod is missing. A client that cannot count missing mods is taken to
  // have none missing.
  if (cb->set_ready) cb->set_ready(cb->user, cb->mods_missing_count ? cb->mods_missing_count(cb->user) == 0 : 1);
  // Zero means the start was accepted. A table without start_match takes the same failure path as
  // a refusal.
  if (!cb->start_match || cb->start_match(cb->user, m->game_identity) != 0) {
    np_status(m, "Could not start lobby (need at least two players, or server rejected start).");
    return;
  }
  np_status(m, nullptr);
  // The session may already be ready when start_match returns, so the launch is tried in the same
  // call instead of showing the waiting text first.
  if (cb->launch_ready && cb->launch_ready(cb->user)) np_try_launch(m);
  else np_status(m, "Starting match\xE2\x80\xA6");
}

//-----------------------------------------------------------------------------
// [SECTION] Launch
//-----------------------------------------------------------------------------

void np_try_launch(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb || !cb->session) return;
  RecompLauncherCNetplaySession session;
  std::memset(&session, 0, sizeof session);
  // Stops quietly when there is no active session, so calling this too early changes nothing in
  // the model.
  if (!cb->session(cb->user, &session) || !session.active) return;
  char line[320];
  if (!launcher_model_can_launch(m)) {
    std::fprintf(stderr, "netplay: launch refused: no verified %s selected\n", media_noun(m));
    std::snprintf(line, sizeof line, "Cannot start: select your %s first.", media_noun(m));
    np_status(m, line);
    // This refusal is acknowledged, unlike the mod failure below, so the same ready match does not
    // keep coming back while no game is selected.
    if (cb->ack_launch) cb->ack_launch(cb->user);
    return;
  }
  const RecompLauncherCModProvider* mods = m->mod_provider;
  // Runs before the session is copied, so a mod failure leaves the model's session and close
  // request as they were. A provider without this entry skips the check.
  if (mods && mods->clear_for_match && !mods->clear_for_match(mods->user, launcher_model_rom_path(m))) {
    const char* why = mods->error ? mods->error(mods->user) : nullptr;
    std::snprintf(m->mod_status, sizeof m->mod_status, "%s", why && *why ? why : "The mod operation failed.");
    std::snprintf(line, sizeof line, "Cannot start: %s", m->mod_status);
    np_status(m, line);
    return;  // not acknowledged: tried again while the match stays ready
  }
  // The settings block is what the launcher entry hands to the host.
  std::memcpy(&m->netplay_session.session, &session, sizeof session);
  std::memcpy(&m->settings.netplay_session.session, &session, sizeof session);
  if (cb->ack_launch) cb->ack_launch(cb->user);
  // Set last, after every refusal has had its chance to return, so the launcher does not close on
  // a match that cannot run.
  m->close_request = kClosePlay;
}

//-----------------------------------------------------------------------------
// [SECTION] Footer
//-----------------------------------------------------------------------------

void draw_lobby_footer(LauncherModel* m, const LauncherTheme& theme, float x, float y, float w) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb) return;
  LobbySnapshot s;
  // Besides filling s, this call can update m->room_max_players from the client's current limit.
  np_lobby_snapshot(m, cb, &s);
  const ImVec2 size(130.0f, 46.0f);

  ImGui::SetCursorScreenPos(ImVec2(x, y));
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.72f, 0.20f, 0.24f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.84f, 0.28f, 0.32f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.58f, 0.14f, 0.18f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
  const bool leave = ImGui::Button(T("Leave Lobby"), ImVec2(150.0f, 46.0f));
  // The click result is kept in a variable so that all four colours are popped before the early
  // return below. The count must match the pushes above.
  ImGui::PopStyleColor(4);
  if (leave) {
    // Clears what belongs to this room before leaving it. A room_max_players left over would be
    // used as the size of the next room whenever the client reports no limit of its own.
    lobby_set_rom_prompt_dismissed(false);
    m->host_on_lan = 0;
    m->lobby_settings_open = 0;
    m->lobby_mods_open = 0;
    m->room_max_players = 0;
    if (cb->leave_lobby) cb->leave_lobby(cb->user);
    launcher_model_set_view(m, kViewNetplay);
    // np_connect_and_list sets this flag when it asks for the lobby list; clearing it marks the
    // list as not requested.
    m->lobby_list_requested = 0;
    // Nothing more is drawn, since the snapshot describes the room that was just left.
    return;
  }

  ImGui::SetCursorScreenPos(ImVec2(x + 160.0f, y));
  if (ImGui::Button(T(s.is_host ? "Settings" : "Room Info"), size)) {
    g_lobby_settings_synced = false;
    m->lobby_settings_open = 1;
  }
  hover_tip(
      T(s.is_host ? "Room address, match settings, and the mod plan" : "Room address and the settings the host chose"));

  // The mods modal also refuses to open without a provider, so the button is left out in that
  // case.
  if (m->mod_provider) {
    ImGui::SetCursorScreenPos(ImVec2(x + 300.0f, y));
    if (ImGui::Button(T(s.is_host ? "Mods" : "View Mods"), size)) m->lobby_mods_open = 1;
    hover_tip(T(s.is_host ? "Pick the mods everyone in this lobby will run"
                          : "See the mods the host has enabled for this lobby"));
  }

  // Aligns the 210 wide button with the right edge: for x = 0 and w = 900 it starts at 690.
  const float right = x + w - 210.0f;
  ImGui::SetCursorScreenPos(ImVec2(right, y));
  if (s.is_host) {
    const char* blocked = np_lobby_play_blocked(s);
    if (neon_cta("##lobby_play", T("PLAY"), ImVec2(210.0f, 46.0f), blocked == nullptr, true)) np_start_match(m);
    launcher_item_log_text(T("PLAY"));
    // The button is disabled whenever there is a reason to show, and ImGui reports no hover on
    // disabled items without this flag.
    if (blocked) hover_tip(T(blocked), ImGuiHoveredFlags_AllowWhenDisabled);
  } else if (s.needs_game) {
    char label[96];
    // A translation of this text must keep its single %s, because the translated string is used as
    // the format.
    std::snprintf(label, sizeof label, T("Select %s\xE2\x80\xA6"), media_noun(m));
    if (neon_cta("##lobby_select_rom", label, ImVec2(210.0f, 46.0f), true, false)) lobby_pick_game_rom(m);
    launcher_item_log_text(label);
    hover_tip(T("The match cannot start until you select your copy of the game."), ImGuiHoveredFlags_None);
  } else {
    ImGui::SetCursorScreenPos(ImVec2(right, y + (46.0f - ImGui::GetTextLineHeight()) / 2.0f));
    np_colored_text(theme.text_dim, T("Waiting for the host to start\xE2\x80\xA6"));
  }
}
