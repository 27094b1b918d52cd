// The "Host Lobby" dialog (pages/pages.h): the lobby's name, type and
// player limit, spectators, the address and port it is advertised on and an
// optional password; Create Lobby checks the port and hands the match
// settings and the lobby to the online-play client.
//
// [SECTION] Helpers
// [SECTION] Fields
// [SECTION] Create
// [SECTION] The dialog
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/platform/launcher_files.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/ui.h"
#include "launcher/pages/pages.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"
#include "launcher/config/netplay_table.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

// Why the last Create Lobby failed; cleared whenever the dialog is closed.
char host_create_status[160];

void dim(const LauncherTheme& theme, const char* text) { np_colored_text(theme.text_dim, text); }

// A combo that the item log names by its id.
bool begin_combo(const char* id, const char* preview) {
  // The ID is taken before BeginCombo because an open combo makes its popup the current window,
  // and the same text would then hash to a different ID than the combo's own.
  const ImGuiID combo = ImGui::GetID(id);
  const bool listing = ImGui::BeginCombo(id, preview);
  launcher_item_log_label(combo, id);
  return listing;
}

// Keeps the count within 2 and the limit, and lifts the limit itself to 2 first, so a limit of 0
// or 1 still gives a two-player lobby. For example 6 players with limit 4 gives 4, and 0 players
// gives 2.
int clamp_players(int players, int limit) { return std::min(std::max(players, 2), std::max(limit, 2)); }

// The address field can hold a word instead of an address. An empty field and these two exact
// words keep the Create Lobby button disabled.
bool address_usable(const char* address) {
  return address[0] && std::strcmp(address, "Unavailable") != 0 && std::strcmp(address, "Detecting...") != 0;
}

// The format is translated before it is used, so each translation has to keep exactly one %s for
// the port. Longer results are cut to fit host_create_status.
void create_status(const char* format, const char* port) {
  std::snprintf(host_create_status, sizeof host_create_status, T(format), port);
}

//-----------------------------------------------------------------------------
// [SECTION] Fields
//-----------------------------------------------------------------------------

// The lobby type, which sets the player limit: the type chosen, or -1 when
// the client offers no choice.
int lobby_kind(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  if (!cb || !cb->lobby_type_supported || !cb->lobby_type_supported(cb->user)) return -1;
  dim(theme, T("Lobby Type"));
  const char* const labels[2] = {T("Standard \xE2\x80\x94 1 console, 2 players"),
                                 T("PSX-Link \xE2\x80\x94 2 consoles, 4 players")};
  // Without a getter the type counts as 0, the standard lobby. Further down, a value other than 1
  // is also shown as standard.
  int type = cb->lobby_type ? cb->lobby_type(cb->user) : 0;
  ImGui::SetNextItemWidth(220.0f);
  if (begin_combo("##host_lobby_kind", labels[type == 1 ? 1 : 0])) {
    for (int i = 0; i < 2; ++i)
      if (ImGui::Selectable(labels[i], (type == 1 ? 1 : 0) == i) && cb->set_lobby_type) cb->set_lobby_type(cb->user, i);
    ImGui::EndCombo();
    // Reads the type back from the client instead of assuming the clicked entry took effect, so
    // the limit set below follows what the client reports.
    type = cb->lobby_type ? cb->lobby_type(cb->user) : 0;
  }
  if (type == 1) {
    ImGui::SameLine();
    dim(theme, T("P1/P2 on console A, P3/P4 on console B"));
  }
  // Written every frame while the type is offered, so it overrides an earlier player choice: type
  // 1 gives 4 and the rest give 2. max_players then lowers it if the room allows fewer.
  m->host_max_players = type == 1 ? 4 : 2;
  ImGui::Spacing();
  return type;
}

void max_players(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                 bool kind_shown, int type) {
  // Despite its name this is the limit for the mode now chosen: it equals the online limit unless
  // host_lan_only is set. The unclamped value is kept because the disabled test below needs it.
  const int lan_unclamped = launcher_model_netplay_room_max_players(m, m->host_lan_only);
  const int lan = std::min(lan_unclamped, 8);
  const int online = std::min(launcher_model_netplay_room_max_players(m, 0), 8);
  // Clamped again each frame because switching to a LAN lobby can lower the limit: a stored 8
  // becomes 2 when LAN rooms hold 2.
  m->host_max_players = clamp_players(std::min(m->host_max_players, 8), lan);

  dim(theme, T("Max Players"));
  // The combo is locked when the lobby type decides the count, or when the limit is below 3 and 2
  // would be the only entry.
  const bool disabled = kind_shown || lan_unclamped < 3;
  char preview[16];
  std::snprintf(preview, sizeof preview, "%d", m->host_max_players);
  ImGui::SetNextItemWidth(140.0f);
  ImGui::BeginDisabled(disabled);
  if (begin_combo("##host_max_players", preview)) {
    for (int n = 2; n <= lan; ++n) {
      char item[16];
      std::snprintf(item, sizeof item, "%d", n);
      if (ImGui::Selectable(item, n == m->host_max_players)) {
        m->host_max_players = n;
        // A new player count can bring its own rollback setting. A negative answer from the client
        // leaves net_rollback as it was.
        if (cb && cb->rollback_for_players) {
          const int rollback = cb->rollback_for_players(cb->user, n);
          if (rollback >= 0) m->net_rollback = rollback != 0;
        }
      }
      if (n == m->host_max_players) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();

  char note[96];
  // Shown only when going online would allow more seats, for instance LAN 2 against online 8. The
  // first note sits beside the combo and the second falls on the next line.
  if (!kind_shown && m->host_lan_only && lan < online) {
    ImGui::SameLine();
    std::snprintf(note, sizeof note, T("(LAN / Direct IP rooms are %d-player)"), lan);
    dim(theme, note);
    std::snprintf(note, sizeof note, T("Host online for up to %d players."), online);
    dim(theme, note);
  } else if (disabled) {
    ImGui::SameLine();
    dim(theme, kind_shown ? (type == 1 ? T("(set by lobby type)") : T("(one console seats 2)"))
                          : T("(this game is 2-player)"));
  }
}

void spectators(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  // The checkbox needs both the getter and the setter, and is left out for LAN lobbies. It keeps
  // no state here: the client's value is read each frame and a click is written straight back.
  if (!cb || !cb->spectators_allowed || !cb->set_spectators_allowed || m->host_lan_only) return;
  ImGui::Spacing();
  bool allowed = cb->spectators_allowed(cb->user) != 0;
  if (ImGui::Checkbox(T("Allow Spectators"), &allowed)) cb->set_spectators_allowed(cb->user, allowed ? 1 : 0);
  ImGui::SameLine();
  char note[64];
  std::snprintf(note, sizeof note, T("up to %d, on top of the players"), 4);
  dim(theme, note);
}

// "label (address)", or the address alone; cut to 143 characters.
void address_label(const LauncherLocalAddress& a, char (&out)[144]) {
  char full[160];
  if (a.label[0]) std::snprintf(full, sizeof full, "%s (%s)", a.label, a.address);
  else std::snprintf(full, sizeof full, "%s", a.address);
  std::snprintf(out, sizeof out, "%.143s", full);
}

void connection(LauncherModel* m, const LauncherTheme& theme) {
  ImGui::Spacing();
  if (!ImGui::BeginTable("##host_lan_conn", 2, ImGuiTableFlags_SizingFixedFit)) return;
  ImGui::TableSetupColumn("ip", ImGuiTableColumnFlags_WidthFixed, 300.0f);
  ImGui::TableSetupColumn("port", ImGuiTableColumnFlags_WidthFixed, 120.0f);
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  dim(theme, T("Advertised IP Address"));
  ImGui::TableSetColumnIndex(1);
  dim(theme, T("Port"));
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  ImGui::SetNextItemWidth(-FLT_MIN);
  // With fewer than two local addresses there is nothing to choose, so the address is a read-only
  // field. Otherwise it becomes a combo of at most 8 entries.
  if (m->local_address_count < 2) {
    ImGui::InputText("##host_ip", m->host_address, sizeof m->host_address, ImGuiInputTextFlags_ReadOnly);
  } else {
    const int count = std::min(m->local_address_count, 8);
    int current = 0;
    for (int i = 0; i < count; ++i)
      if (std::strcmp(m->local_addresses[i].address, m->host_address) == 0) {
        current = i;
        break;
      }
    char preview[144];
    address_label(m->local_addresses[current], preview);
    if (begin_combo("##host_ip", preview)) {
      for (int i = 0; i < count; ++i) {
        char item[144];
        address_label(m->local_addresses[i], item);
        // The index is pushed as ID because two entries can have the same text, and ImGui would
        // then treat them as one item.
        ImGui::PushID(i);
        if (ImGui::Selectable(item, i == current)) {
          // A pick updates both the address used by this lobby and the preferred one, and both are
          // set before the settings are saved.
          std::snprintf(m->host_address, sizeof m->host_address, "%s", m->local_addresses[i].address);
          std::snprintf(m->preferred_address, sizeof m->preferred_address, "%s", m->local_addresses[i].address);
          np_save_network_settings(m);
        }
        if (i == current) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
  }
  ImGui::TableSetColumnIndex(1);
  ImGui::SetNextItemWidth(-FLT_MIN);
  // The decimal filter still lets through signs, dots and operators, so the dialog also checks the
  // text with np_port_text_valid before it enables Create Lobby.
  ImGui::InputText("##host_port", m->host_port, sizeof m->host_port, ImGuiInputTextFlags_CharsDecimal);
  // Saves once the edit is finished, not on every key press.
  if (ImGui::IsItemDeactivatedAfterEdit()) np_save_network_settings(m);
  ImGui::EndTable();
}

//-----------------------------------------------------------------------------
// [SECTION] Create
//-----------------------------------------------------------------------------

// True when the lobby was created (the dialog then closes).
bool create_lobby(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  // Only a typed name is checked; an empty one is replaced by the default further down. The
  // refusal goes to host_lobby_name_error, which the dialog shows under the name field until the
  // name is edited.
  if (cb && cb->name_rejected && m->host_lobby_name[0] && cb->name_rejected(cb->user, m->host_lobby_name)) {
    std::snprintf(m->host_lobby_name_error, sizeof m->host_lobby_name_error, "%s",
                  T("That lobby name can't be used. Please rename the lobby."));
    return false;
  }
  if (!launcher_model_netplay_disc_ok(m)) {
    std::snprintf(host_create_status, sizeof host_create_status, "%s",
                  m->netplay_disc_message[0] ? m->netplay_disc_message : T("Disc TOC not valid for netplay."));
    return false;
  }
  if (!cb || !cb->create_lobby) return false;
  const bool lan = m->host_lan_only != 0;
  // Runs before the port search and before create_lobby, for online lobbies only.
  if (!lan) np_connect_and_list(m);

  char endpoint[96];
  // Empty fields fall back to the loopback address and port 7777, so the endpoint has both parts
  // before the port is read out of it.
  std::snprintf(endpoint, sizeof endpoint, "%s:%s", m->host_address[0] ? m->host_address : "127.0.0.1",
                m->host_port[0] ? m->host_port : "7777");
  const int port = launcher_endpoint_port(endpoint);
  // The two modes treat a busy port differently. An online lobby may move to another free port,
  // which is written back into the endpoint, while a LAN lobby must get exactly the port asked for
  // or creation stops. A negative search result and a failed rewrite give the same message.
  if (!lan) {
    const int free_port = launcher_udp_find_free_port(port, 32);
    if (free_port < 0 ||
        (free_port != port && launcher_endpoint_set_port(endpoint, int(sizeof endpoint), free_port) != 0)) {
      create_status("No free UDP port near %s. Try again.", m->host_port);
      return false;
    }
  } else if (!launcher_udp_port_available(port)) {
    create_status("Port %s is already in use. Choose a different port for this LAN lobby.", m->host_port);
    return false;
  }

  const char* name = m->host_lobby_name[0] ? m->host_lobby_name : "Netplay Lobby";
  // Last clamp before the client sees the count, using the limit for the mode being created.
  m->host_max_players =
      clamp_players(std::min(m->host_max_players, 8), launcher_model_netplay_room_max_players(m, lan));
  // The match settings go to the client before the lobby is created. Each setter is optional and
  // is skipped when the client lacks it.
  if (cb->set_rollback_enabled) cb->set_rollback_enabled(cb->user, m->net_rollback ? 1 : 0);
  if (cb->set_prediction_frames) cb->set_prediction_frames(cb->user, m->net_prediction);
  if (cb->set_input_delay) cb->set_input_delay(cb->user, m->net_input_delay);
  const int result =
      cb->create_lobby(cb->user, name, endpoint, m->host_password, m->game_identity, lan ? 1 : 0, m->host_max_players);
  // Result -4 is reported with the same port messages as the checks above. Any other nonzero
  // result gets the general failure text, and both leave the dialog open for another try.
  if (result == -4) {
    create_status(lan ? "Port %s is already in use. Choose a different port for this LAN lobby."
                      : "No free UDP port near %s. Try again.",
                  m->host_port);
    return false;
  }
  if (result != 0) {
    std::snprintf(host_create_status, sizeof host_create_status, "%s", T("Could not create lobby."));
    return false;
  }
  // The port is read back from the endpoint because the search may have changed it. If 7777 was
  // asked for and 7778 was found, the field, the saved settings and lobby_endpoint all end up with
  // 7778.
  const char* colon = std::strrchr(endpoint, ':');
  std::snprintf(m->host_port, sizeof m->host_port, "%.15s", colon ? colon + 1 : "");
  std::snprintf(m->lobby_endpoint, sizeof m->lobby_endpoint, "%s", endpoint);
  std::snprintf(m->preferred_address, sizeof m->preferred_address, "%s", m->host_address);
  np_save_network_settings(m);
  m->room_max_players = m->host_max_players;
  host_create_status[0] = '\0';
  // An online lobby also counts as a LAN one when the client is not connected or cannot tell. The
  // lobby page uses this flag to choose between showing the LAN address and the lobby server.
  if (lan || !(cb->is_connected && cb->is_connected(cb->user))) m->host_on_lan = 1;
  m->host_dialog_open = 0;
  return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The dialog
//-----------------------------------------------------------------------------

void draw_netplay_host_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  const char* const title = "Host Lobby";
  // host_dialog_open is the request and ImGui's popup state follows it. The code below opens,
  // draws or closes the popup whenever the two differ.
  const bool open = ImGui::IsPopupOpen(title);
  if (!open && !m->host_dialog_open) {
    host_create_status[0] = '\0';
    return;
  }
  if (!open) {
    // Waits while any other popup is open. The request flag stays set, so opening is tried again
    // on the next frame.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return;
    ImGui::OpenPopup(title);
  }
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(520.0f, 0.0f), ImGuiCond_Appearing);
  // When this returns false EndPopup must not be called, hence the plain return.
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    host_create_status[0] = '\0';
    return;
  }
  // The flag was cleared outside this dialog. CloseCurrentPopup works only between begin and end
  // of the popup, so it is closed here before any field is drawn.
  if (!m->host_dialog_open) {
    host_create_status[0] = '\0';
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return;
  }
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);

  dim(theme, T("Lobby name"));
  ImGui::SetNextItemWidth(430.0f);
  ImGui::InputText("##host_lobby_name", m->host_lobby_name, sizeof m->host_lobby_name);
  if (ImGui::IsItemEdited()) m->host_lobby_name_error[0] = '\0';
  else if (m->host_lobby_name_error[0]) np_colored_wrapped_at(theme.warn, 430.0f, m->host_lobby_name_error);
  ImGui::Spacing();

  // Has to run before max_players, because it sets the player count that max_players clamps and
  // displays.
  const int type = lobby_kind(m, theme, cb);
  max_players(m, theme, cb, type >= 0, type);
  spectators(m, theme, cb);
  connection(m, theme);

  ImGui::Spacing();
  dim(theme, T("Password (optional)"));
  ImGui::SetNextItemWidth(430.0f);
  ImGui::InputText("##host_password", m->host_password, sizeof m->host_password, ImGuiInputTextFlags_Password);
  ImGui::Spacing();

  // Cancel only clears the flag. The rest of the dialog is still drawn this frame and the popup
  // closes at the bottom.
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) {
    m->host_dialog_open = 0;
    host_create_status[0] = '\0';
  }
  ImGui::SameLine();
  const bool disc_ok = launcher_model_netplay_disc_ok(m);
  // Worked out after the fields are drawn, so edits made in this frame already count.
  const bool ready = np_port_text_valid(m->host_port) && address_usable(m->host_address) && disc_ok;
  ImGui::BeginDisabled(!ready);
  const bool create = ImGui::Button(T("Create Lobby"), ImVec2(150.0f, 0.0f));
  ImGui::EndDisabled();
  // IsItemHovered still refers to the Create Lobby button, since EndDisabled adds no item. Without
  // the flag a disabled button would not report hovering, and that is the state this tooltip
  // explains.
  if (!disc_ok && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip(
        "%s", m->netplay_disc_message[0] ? m->netplay_disc_message : T("Mount the supported .cue dump for netplay."));
  // The result is not needed here: success clears host_dialog_open, which the test below picks up.
  if (create && ready) create_lobby(m);
  if (host_create_status[0]) np_colored_wrapped_at(theme.warn, 430.0f, host_create_status);
  // Common exit for Cancel and for a created lobby.
  if (!m->host_dialog_open) {
    host_create_status[0] = '\0';
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

void np_copyable_readonly_input(const char* id, char* buffer, size_t size, const LauncherTheme& theme) {
  // An input field rather than plain text, so the user can select and copy the value. The normal,
  // hovered and active frames share one colour, the control colour at 65% brightness with its
  // alpha kept, so the field does not look editable. The pop count has to match the four pushes.
  if (!id || !buffer || size == 0) return;
  const LauncherColor& c = theme.control;
  const ImVec4 frame(c.r * 0.65f, c.g * 0.65f, c.b * 0.65f, c.a);
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, frame);
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, frame);
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, frame);
  ImGui::InputText(id, buffer, size, ImGuiInputTextFlags_ReadOnly);
  ImGui::PopStyleColor(4);
}
