// The launcher's action bar (shell/footer.h).
//
// [SECTION] PLAY
// [SECTION] Online play
// [SECTION] The bar
#include "launcher/shell/footer.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "launcher/shell/commit.h"
#include "launcher/text/emoji_text.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/lobby.h"
#include "launcher/pages/pages.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"
#include "launcher/config/netplay_table.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] PLAY
//-----------------------------------------------------------------------------

void play_pressed(LauncherModel* m) {
  // The BIOS check runs before the other steps, so a blocked press only opens the prompt and
  // starts neither the patch nor the commit.
  if (launcher_model_bios_blocks_play(m)) {
    launcher_model_bios_play_prompt(m);
    return;
  }
  // A patch that is not ready stops the launch before the commit. The view changes only when a
  // patch is both offered and enabled; otherwise the player stays on the current page.
  if (!launcher_model_prepare_rom_patch(m)) {
    // The mods page holds the patch row and its status text.
    if (m->rom_patch_offered && m->settings.rom_patch_enabled) launcher_model_set_view(m, kViewMods);
    return;
  }
  // The return value is not needed: the callee sets the close request or writes the error into the
  // model itself, and it accepts the null record found outside the front-end loop.
  launcher_commit_play(launcher_launch_commit(), m);
}

void draw_play(LauncherModel* m, float x, float y) {
  // A BIOS block leaves the button enabled on purpose, because play_pressed answers that press
  // with the BIOS prompt. Disabling it here would make the prompt unreachable from PLAY.
  const bool enabled = launcher_model_can_launch(m) || launcher_model_bios_blocks_play(m);
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  if (neon_cta("##play", T(m->in_game ? "RESUME" : "PLAY"), ImVec2(210.0f, 46.0f), enabled, true)) play_pressed(m);
  // A disabled item reports no hover without this flag. The test refers to the last item
  // submitted, so it has to follow the button directly.
  if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", launcher_footer_play_blocked_reason(m));
    // The disabled button never reports a press, so the raw mouse click is read instead, and it
    // opens the setup wizard where one is offered.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && m->setup_wizard_offered) m->setup_wizard_open = 1;
  }
  ImGui::SetItemDefaultFocus();
}

//-----------------------------------------------------------------------------
// [SECTION] The bar
//-----------------------------------------------------------------------------

// Backspace or the pad's B or Start, with nothing else taking keys: focus
// the next button drawn.
bool focus_shortcut() {
  // While a text field is being edited, Backspace must go on deleting characters instead of moving
  // the focus.
  if (ImGui::GetIO().WantTextInput || ImGui::IsAnyItemActive()) return false;
  if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return false;
  // The false argument turns key repeat off, so holding the key moves the focus once and not on
  // each repeat.
  return ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadStart, false) ||
         ImGui::IsKeyPressed(ImGuiKey_Backspace, false);
}

void draw_main_bar(LauncherModel* m, float x, float b, float w) {
  bool focus_next = focus_shortcut();
  // PLAY is 210 wide and right-aligned; the optional button to its left starts 182 before it,
  // which is its own 170 plus a gap of 12.
  const float r = x + w - 210.0f;
  const bool first_pages = m->view == kViewDashboard || m->view == kViewSettings || m->view == kViewController;
  if (m->in_game || (m->netplay_offered && first_pages)) {
    ImGui::SetCursorScreenPos(ImVec2(r - 182.0f, b));
    // The focus call acts on the next item submitted, so nothing may be drawn between it and the
    // button. Clearing focus_next afterwards keeps PLAY from taking the focus away again.
    if (focus_next) ImGui::SetKeyboardFocusHere();
    focus_next = false;
    if (m->in_game) {
      if (ImGui::Button(T("QUIT GAME"), ImVec2(170.0f, 46.0f))) m->close_request = kCloseQuit;
    } else if (ImGui::Button(T("NETPLAY"), ImVec2(170.0f, 46.0f))) {
      launcher_model_set_view(m, kViewNetplayMode);
    }
  }
  // The mode page has no PLAY. The return comes after the block above, so QUIT GAME is still drawn
  // there during a game.
  if (m->view == kViewNetplayMode) return;
  if (focus_next) {
    ImGui::SetCursorScreenPos(ImVec2(r, b));
    ImGui::SetKeyboardFocusHere();
  }
  draw_play(m, r, b);
}

//-----------------------------------------------------------------------------
// [SECTION] Online play
//-----------------------------------------------------------------------------

const RecompLauncherCNetplayCallbacks* Table(const LauncherModel* m) {
  // Gives callers a single pointer to test. The entries of a table that is present may still be
  // null, so each one is checked before it is called.
  return m && m->netplay_offered && m->netplay ? m->netplay : nullptr;
}

// The client's automatch state; every value 0 without the table or entry.
struct Automatch {
  bool supported = false;
  bool offer_pending = false;
  bool queued = false;
  int waiting = 0;
  int seconds = 0;
};

// Asks the callbacks afresh on each call and caches nothing. The bar, the label and the tooltip
// each call this, so the entries can run several times in one frame.
Automatch automatch_of(const LauncherModel* m) {
  Automatch a;
  const RecompLauncherCNetplayCallbacks* cb = Table(m);
  if (!cb) return a;
  a.supported = cb->automatch_offered && cb->automatch_offered(cb->user);
  // A missing state entry reads as 0, which is neither queued (1) nor an offer waiting for an
  // answer (2 or 3).
  const int state = cb->automatch_state ? cb->automatch_state(cb->user) : 0;
  a.offer_pending = state == 2 || state == 3;
  a.queued = state == 1;
  a.waiting = cb->automatch_waiting_count ? cb->automatch_waiting_count(cb->user) : 0;
  a.seconds = cb->automatch_wait_seconds ? cb->automatch_wait_seconds(cb->user) : 0;
  return a;
}

// Checks the disc first, then the player name, and opens the host dialog only when both pass. Each
// failed check leaves its own trace in the model: a status text or the name dialog.
void host_action(LauncherModel* m) {
  if (!launcher_model_netplay_disc_ok(m)) {
    std::snprintf(m->netplay_status, sizeof m->netplay_status, "%s",
                  m->netplay_disc_message[0] ? m->netplay_disc_message
                                             : T("Mount the supported .cue dump before hosting."));
    return;
  }
  const char* name = np_effective_name(m);
  if (!name[0]) {
    std::snprintf(m->player_name_edit, sizeof m->player_name_edit, "%s", name);
    m->player_name_open = 1;
    return;
  }
  const bool lan = m->netplay_mode == 1;
  m->host_lan_only = lan ? 1 : 0;
  // LAN hosting skips the server connection; only the online mode connects before the dialog
  // opens.
  if (!lan) np_connect_and_list(m);
  np_refresh_host_ip(m);
  // A lobby name that is already there is kept, and only an empty one gets the default, such as
  // "Ann's Lobby" for the player Ann. The translated format must keep its one %s.
  if (!m->host_lobby_name[0])
    std::snprintf(m->host_lobby_name, sizeof m->host_lobby_name, T("%s's Lobby"), np_effective_name(m));
  // Unlike the lobby name, the password is emptied each time, so one typed for an earlier lobby
  // does not carry over.
  m->host_password[0] = '\0';
  m->host_dialog_open = 1;
}

void network_settings_action(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = Table(m);
  const char* url = cb && cb->lobby_url ? cb->lobby_url(cb->user) : nullptr;
  std::snprintf(m->lobby_address, sizeof m->lobby_address, "%s", url ? url : "");
  m->network_settings_open = 1;
}

void refresh_action(LauncherModel* m) {
  if (m->netplay_mode == 1) {
    const RecompLauncherCNetplayCallbacks* cb = Table(m);
    if (cb && cb->set_browse_mode) cb->set_browse_mode(cb->user, 1);
    if (cb && cb->refresh_lobbies) cb->refresh_lobbies(cb->user);
    // The selection is an index into the list, so after a reload it could point at a different
    // lobby; -1 means no selection.
    m->selected_lobby = -1;
    m->lobby_list_requested = 1;
    m->netplay_status[0] = '\0';
  } else {
    np_connect_and_list(m);
    m->selected_lobby = -1;
  }
}

// Works as a toggle: a queued player leaves, anyone else joins. The decision uses the state read
// at the start of the bar's draw, the same one that enabled the button.
void automatch_action(LauncherModel* m, const Automatch& a) {
  const RecompLauncherCNetplayCallbacks* cb = Table(m);
  if (a.queued) {
    if (cb && cb->automatch_leave) cb->automatch_leave(cb->user);
    return;
  }
  // Two or more queues open the picker. With one, none or no count entry there is nothing to
  // choose, so queueing starts at once.
  const int queues = cb && cb->automatch_queue_count ? cb->automatch_queue_count(cb->user) : 0;
  if (queues > 1)
    m->automatch_picker_open = 1;
  else
    np_automatch_queue(m, "");
}

const char* refresh_tooltip() { return T("Reload server lobbies and rescan LAN/Direct IP"); }

void draw_netplay_bar(LauncherModel* m, const LauncherTheme& theme, float x, float b, float w) {
  const Automatch a = automatch_of(m);
  char label[80];
  launcher_footer_automatch_label(m, label, sizeof label);
  const bool lan = m->netplay_mode == 1;
  const bool automatch_enabled = a.supported && !a.offer_pending;

  // The three left buttons end at 500 and the right one starts at w - 190. At the limit of 708
  // that is 518, leaving a gap of 18; narrower bars use the popup.
  if (w >= 708.0f) {
    ImGui::SetCursorScreenPos(ImVec2(x, b));
    if (neon_cta("##np_host", T("Host Lobby"), ImVec2(190.0f, 46.0f), true, false)) host_action(m);
    launcher_item_log_text(T("Host Lobby"));
    ImGui::SetCursorScreenPos(ImVec2(x + 200.0f, b));
    if (ImGui::Button(T("Network Settings"), ImVec2(170.0f, 46.0f))) network_settings_action(m);
    ImGui::SetCursorScreenPos(ImVec2(x + 380.0f, b));
    if (ImGui::Button(T("Refresh"), ImVec2(120.0f, 46.0f))) refresh_action(m);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", refresh_tooltip());
    ImGui::SetCursorScreenPos(ImVec2(x + w - 190.0f, b));
    if (lan) {
      if (ImGui::Button(T("Join Direct"), ImVec2(190.0f, 46.0f))) m->join_direct_open = 1;
      return;
    }
    if (neon_cta("##np_automatch", label, ImVec2(190.0f, 46.0f), automatch_enabled, false)) automatch_action(m, a);
    launcher_item_log_text(label);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", launcher_footer_automatch_tooltip(m));
    if (a.queued) {
      char waiting[32];
      // The translated format must keep exactly one %d, since the count is passed to it.
      std::snprintf(waiting, sizeof waiting, T("%d waiting"), a.waiting);
      const float tw = ImGui::CalcTextSize(waiting).x;
      // Centres the count under the automatch button: a text 60 wide starts (190 - 60) / 2 = 65
      // from the button's left edge, and 48 down leaves 2 below its 46 of height.
      ImGui::SetCursorScreenPos(ImVec2(x + w - 190.0f + (190.0f - tw) / 2.0f, b + 48.0f));
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
      ImGui::TextUnformatted(waiting);
      ImGui::PopStyleColor();
      launcher_item_log_text(waiting);
    }
    return;
  }

  ImGui::SetCursorScreenPos(ImVec2(x, b));
  if (ImGui::Button(T("Actions##np_footer"), ImVec2(160.0f, 46.0f))) ImGui::OpenPopup("##netplay_footer_menu");
  // EndPopup may be called only when BeginPopup returned true, hence the early return while the
  // menu is closed.
  if (!ImGui::BeginPopup("##netplay_footer_menu")) return;
  ImGui::BeginChild("##np_footer_scroll", ImVec2(220.0f, 168.0f), ImGuiChildFlags_None,
                    ImGuiWindowFlags_AlwaysVerticalScrollbar);
  if (ImGui::Selectable(T("Host Lobby"))) host_action(m);
  if (ImGui::Selectable(T("Network Settings"))) network_settings_action(m);
  if (ImGui::Selectable(T("Refresh"))) refresh_action(m);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", refresh_tooltip());
  if (lan) {
    if (ImGui::Selectable(T("Join Direct"))) m->join_direct_open = 1;
  } else {
    ImGui::BeginDisabled(!automatch_enabled);
    if (ImGui::Selectable(label)) automatch_action(m, a);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", launcher_footer_automatch_tooltip(m));
  }
  ImGui::EndChild();
  ImGui::EndPopup();
}

}  // namespace

// The result may point into a static buffer that the next call overwrites, so use or copy it at
// once. The checks run from the BIOS to the media to a running job, and the first match wins.
const char* launcher_footer_play_blocked_reason(const LauncherModel* m) {
  static char text[160];
  if (!m) return "";
  const char* noun = m->profile && m->profile->media_noun && m->profile->media_noun[0] ? m->profile->media_noun : "ROM";
  // A size text of "--" marks a selected file that does not count as readable; it then gets the
  // general "Select a valid ..." message.
  const bool readable = m->rom_selected && std::strcmp(m->rom_size_text, "--") != 0;
  const bool disc_refused =
      m->profile && m->profile->media_kind == 1 && (m->disc_verdict == 0 || m->disc_verdict == 3);
  const char* format = "Select a valid %s first";
  const char* arg = noun;
  if (m->bios_name && m->bios_name[0] && launcher_model_bios_missing(m)) {
    format = "Select the %s first";
    arg = m->bios_name;
  } else if (m->uses_bios && !m->bios_ok) {
    return T("Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
  } else if (readable && disc_refused) {
    format = "Select a verified %s first";
  } else if (readable && m->setup_job_running) {
    return T("Wait for the current setup job to finish");
  }
  // Each format that reaches this line takes one %s, and its translation must keep it. With the
  // defaults the text is "Select a valid ROM first".
  std::snprintf(text, sizeof text, T(format), arg);
  return text;
}

void launcher_footer_automatch_label(const LauncherModel* m, char* out, size_t size) {
  if (!out || size == 0) return;
  const Automatch a = automatch_of(m);
  char text[80];
  if (a.queued) {
    // A negative wait counts as 0. Minutes are not folded into hours: 125 seconds show as 2:05 and
    // 3600 as 60:00.
    const int s = a.seconds > 0 ? a.seconds : 0;
    std::snprintf(text, sizeof text, "\xE2\x9A\xA1 %s %d:%02d", T("Queued"), s / 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "\xE2\x9A\xA1 %s", T("Automatch"));
  }
  emoji_display(text, out, size);
}

const char* launcher_footer_automatch_tooltip(const LauncherModel* m) {
  if (!m || !m->netplay_offered) return T("This build has no automatch support yet");
  const Automatch a = automatch_of(m);
  if (!a.supported) return T("This lobby server does not offer automatch");
  if (a.offer_pending) return T("Answer the match offer to continue");
  if (a.queued && a.waiting > 0) return T("Others are waiting in this queue - click to leave");
  if (a.queued) return T("Nobody else is waiting yet - click to leave");
  return T("Queue for a match against anyone else waiting");
}

void draw_footer(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float x = p.x, y = p.y, w = ImGui::GetContentRegionAvail().x;
  const ImU32 left = color_u32(theme.border, 0.2f), right = color_u32(theme.accent_alt, 0.7f);
  // The corners go clockwise from the top left, so left, right, right, left gives a purely
  // horizontal gradient.
  ImGui::GetWindowDrawList()->AddRectFilledMultiColor(ImVec2(x, y), ImVec2(x + w, y + 1.5f), left, right, right, left);
  const float b = y + 1.5f + 22.25f;

  if (m->view == kViewDashboard) {
    // Centres the check box on the 46-high buttons: a frame 26 high is moved down by 10.
    ImGui::SetCursorScreenPos(ImVec2(x, b + (46.0f - ImGui::GetFrameHeight()) / 2.0f));
    bool skip = m->settings.SkipLauncher != 0;
    // The box changes only the local copy. The toggle goes to the model as a request, and the next
    // frame draws whatever the setting then says.
    if (ImGui::Checkbox(T("Skip launcher on boot"), &skip)) launcher_model_request_skip_toggle(m);
  } else if (m->view == kViewSettings && launcher_model_can_restore_defaults(m)) {
    ImGui::SetCursorScreenPos(ImVec2(x, b + 6.0f));
    if (ImGui::Button(T("Restore Defaults"), ImVec2(150.0f, 34.0f))) launcher_model_request_restore_defaults(m);
  }

  // The lobby and the browser replace the whole button row, so both return before PLAY can be
  // drawn.
  if (m->view == kViewLobby) {
    draw_lobby_footer(m, theme, x, b, w);
    return;
  }
  if (m->view == kViewNetplay) {
    draw_netplay_bar(m, theme, x, b, w);
    return;
  }
  draw_main_bar(m, x, b, w);
}
