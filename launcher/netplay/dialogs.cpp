// The online browser's small dialogs (pages/pages.h): the lobby server's
// address ("Network Settings"), the password of a locked lobby ("Join
// Lobby") and joining a LAN / Direct IP host by address ("Join Direct").
// The join dialogs show the status line as their error.
#include <imgui.h>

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

// Draws the online browser's three modal dialogs and carries out what their buttons ask. Each draw
// function works while its open flag in the model is set, closes by clearing that flag, and ends
// with np_end_modal once np_begin_modal has returned true. The two join paths first obtain a local
// UDP bind, then call join_lobby and translate its result: 0 fills in the room fields and closes
// the dialog, other values set the status line and leave it open. Both join dialogs edit the same
// password buffer.
void join_selected_with_password(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb) return;
  RecompLauncherCNetplayLobby row;
  std::memset(&row, 0, sizeof row);
  // The callbacks are tested before lobby_get is called, so the order matters. The row is read
  // again at the moment of joining; if that fails, the dialog stays open without a message.
  if (!cb->lobby_get || !cb->join_lobby || !cb->lobby_get(cb->user, m->selected_lobby, &row)) return;
  row.id[sizeof row.id - 1] = '\0';
  char bind[64];
  // The bind comes before the join, so when no port can be had the lobby has not been contacted
  // yet.
  if (launcher_udp_prepare_guest_bind(bind, int(sizeof bind)) != 0) {
    np_status(m, T("No free UDP port near 7778. Try again."));
    return;
  }
  const int result = cb->join_lobby(cb->user, row.id, m->join_password, bind);
  if (result == -2) {
    np_status(m, T("Incorrect password."));
  } else if (result == -3) {
    np_status(m, T("No LAN/Direct IP lobby at that address."));
  } else if (result != 0) {
    np_status(m, T("Could not join lobby."));
  } else {
    // The id itself tells the kind of lobby. For "lan:hostpc:7778" the endpoint becomes
    // "hostpc:7778"; an id without the prefix leaves the endpoint empty.
    const bool lan = std::strncmp(row.id, "lan:", 4) == 0;
    m->host_on_lan = lan ? 1 : 0;
    std::snprintf(m->lobby_endpoint, sizeof m->lobby_endpoint, "%.95s", lan ? row.id + 4 : "");
    // A row that gives 1 player or fewer is taken as stating no size, and the model's own limit is
    // used.
    m->room_max_players = row.max_players > 1 ? row.max_players : launcher_model_netplay_room_max_players(m, lan);
    m->join_password_open = 0;
    m->netplay_status[0] = '\0';
  }
}

// Builds the same "lan:" id that a LAN row carries, so join_lobby serves both paths. The caller
// has already checked that the host is not empty and the port is valid.
void join_direct(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb || !cb->join_lobby) return;
  char id[96];
  std::snprintf(id, sizeof id, "lan:%s:%s", m->direct_host, m->direct_port);
  char bind[64];
  if (launcher_udp_prepare_guest_bind(bind, int(sizeof bind)) != 0) {
    np_status(m, T("No free UDP port near 7778. Try again."));
    return;
  }
  const int result = cb->join_lobby(cb->user, id, m->join_password, bind);
  if (result == -2) {
    np_status(m, T("Incorrect password."));
  } else if (result == -3) {
    np_status(m, T("No response from that IP:port. Check the host is in the LAN waiting room, UDP is forwarded, and "
                   "the firewall allows the game port."));
  } else if (result != 0) {
    np_status(m, T("Could not join (lobby full, already started, or game/version mismatch)."));
  } else {
    m->host_on_lan = 1;
    // Skips the four characters of "lan:" and keeps host and port.
    std::snprintf(m->lobby_endpoint, sizeof m->lobby_endpoint, "%s", id + 4);
    // There is no lobby row to read a size from on this path.
    m->room_max_players = launcher_model_netplay_room_max_players(m, 1);
    m->join_direct_open = 0;
    m->netplay_status[0] = '\0';
  }
}

}  // namespace

// Accepts digits only, with a value from 1 to 65535. Leading zeros pass, so "07778" counts as
// 7778, while "0" and an empty text fail. Leaving the loop as soon as the value exceeds 65535
// keeps it from overflowing on long input: "99999" stops at its fifth digit.
bool np_port_text_valid(const char* text) {
  if (!text || !text[0]) return false;
  long value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
    if (value > 65535) return false;
  }
  return value >= 1;
}

void draw_network_settings_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !np_begin_modal(T("Network Settings"), m->network_settings_open, 520.0f)) return;
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  np_colored_text(theme.text_dim, T("Lobby server URL"));
  ImGui::SetNextItemWidth(440.0f);
  // Typing changes m->lobby_address directly, before anything is saved. That is why Cancel has to
  // put the client's current address back, or an empty text if it has none.
  const bool enter = ImGui::InputText("##lobby_server_url", m->lobby_address, sizeof m->lobby_address,
                                      ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::Spacing();
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) {
    const char* url = cb && cb->lobby_url ? cb->lobby_url(cb->user) : nullptr;
    std::snprintf(m->lobby_address, sizeof m->lobby_address, "%s", url ? url : "");
    m->network_settings_open = 0;
  }
  ImGui::SameLine();
  ImGui::BeginDisabled(!m->lobby_address[0]);
  const bool save = ImGui::Button(T("Save"), ImVec2(120.0f, 0.0f));
  ImGui::EndDisabled();
  // Enter in the text field does not go through the disabled Save button, so the empty address is
  // ruled out again here.
  if ((save || enter) && m->lobby_address[0]) {
    // The client is given the new address before np_connect_and_list runs; the other way round,
    // the connection would start with the old one still set.
    if (cb && cb->set_lobby_url) cb->set_lobby_url(cb->user, m->lobby_address);
    np_save_network_settings(m);
    np_connect_and_list(m);
    m->network_settings_open = 0;
  }
  np_end_modal(m->network_settings_open);
}

void draw_join_lobby_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !np_begin_modal(T("Join Lobby"), m->join_password_open)) return;
  ImGui::SetNextItemWidth(320.0f);
  ImGui::InputText(T("Password"), m->join_password, sizeof m->join_password, ImGuiInputTextFlags_Password);
  if (m->netplay_status[0]) np_colored_text(theme.warn, m->netplay_status);
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) m->join_password_open = 0;
  ImGui::SameLine();
  // The status line is drawn above this button, so an error from the join appears on the next
  // frame.
  if (ImGui::Button(T("Join"), ImVec2(120.0f, 0.0f))) join_selected_with_password(m);
  np_end_modal(m->join_password_open);
}

void draw_join_direct_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !np_begin_modal(T("Join Direct"), m->join_direct_open)) return;
  np_colored_wrapped_at(
      theme.text, 460.0f,
      T("Join a LAN/Direct IP lobby by IP (or pick a LAN row from the lobby list after Refresh \xE2\x80\x94 hosts "
        "announce via UDP broadcast). The host must create with LAN/Direct IP Only checked and keep the waiting room "
        "open. Use their LAN IP on the same network, or their Public IP with UDP port-forwarded to the host PC. "
        "Online (Qell) lobbies: join from the server list instead."));
  ImGui::SetNextItemWidth(280.0f);
  ImGui::InputText(T("Host IP"), m->direct_host, sizeof m->direct_host);
  ImGui::SetNextItemWidth(160.0f);
  ImGui::InputText(T("Port"), m->direct_port, sizeof m->direct_port, ImGuiInputTextFlags_CharsDecimal);
  ImGui::SetNextItemWidth(280.0f);
  ImGui::InputText(T("Password (optional)"), m->join_password, sizeof m->join_password, ImGuiInputTextFlags_Password);
  if (m->netplay_status[0]) np_colored_wrapped_at(theme.warn, 460.0f, m->netplay_status);
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) m->join_direct_open = 0;
  ImGui::SameLine();
  // The decimal filter on the port field also lets signs and points through, so the text still
  // needs the full check.
  const bool ready = m->direct_host[0] && np_port_text_valid(m->direct_port);
  ImGui::BeginDisabled(!ready);
  if (ImGui::Button(T("Join Direct"), ImVec2(140.0f, 0.0f)) && ready) join_direct(m);
  ImGui::EndDisabled();
  np_end_modal(m->join_direct_open);
}
