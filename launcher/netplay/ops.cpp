// The online-play operations the pages, the action bar and the dialogs share
// (pages/pages.h): the effective name, connect-and-list, automatch
// queues, joining the selected lobby and the local addresses to host on.
// Every call goes through the online-play table only when online play is
// offered, the table is there and the entry is set; records are zeroed
// before every call.
#include <cstdio>
#include <cstring>

#include "launcher/platform/launcher_files.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/ui.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"

namespace {

// Copies text into a field, cut to its width.
template <size_t N> void put(char (&field)[N], const char* text) {
  // Looks at no more than N - 1 characters, which leaves room for the terminator. Null text
  // empties the field.
  const size_t n = text ? strnlen(text, N - 1) : 0;
  if (n) std::memmove(field, text, n);
  field[n] = '\0';
}

bool contains(const LauncherModel* m, const char* address) {
  // Compares exact text among the addresses stored so far, so two spellings of one address count
  // as different.
  for (int i = 0; i < m->local_address_count; ++i)
    if (std::strcmp(m->local_addresses[i].address, address) == 0) return true;
  return false;
}

}  // namespace

// The account's name is used only while the sign-in state is 2 and the name is not empty;
// otherwise the name typed in the launcher applies. The caller gets a borrowed pointer into the
// client or the model and must not free it.
const char* np_effective_name(const LauncherModel* m) {
  if (!m) return "";
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (cb && cb->sign_in_state && cb->account_display_name && cb->sign_in_state(cb->user) == 2) {
    const char* name = cb->account_display_name(cb->user);
    if (name && name[0]) return name;
  }
  return m->player_name;
}

void np_connect_and_list(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb) return;
  // Sent before connect, so the client already has the name when the connection is made.
  if (m->player_name[0] && cb->set_player_name) cb->set_player_name(cb->user, m->player_name);
  const bool connected = cb->is_connected && cb->is_connected(cb->user);
  const bool connecting = cb->is_connecting && cb->is_connecting(cb->user);
  // Does not start a second attempt while one is running or the connection is up. The list is
  // requested below in either case.
  if (!connecting && cb->connect && !connected) cb->connect(cb->user);
  if (cb->refresh_lobbies) cb->refresh_lobbies(cb->user);
  m->lobby_list_requested = 1;
  // Uses the state read before connect was called, so the message also appears on the call that
  // starts the connection.
  if (!connected) np_status(m, "Connecting to lobby server\xE2\x80\xA6");
}

void np_automatch_queue(LauncherModel* m, const char* queue_id) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb || !cb->automatch_join) return;
  // Here a nonzero result means failure, and the client's own status text is preferred as the
  // explanation.
  if (cb->automatch_join(cb->user, queue_id ? queue_id : "")) {
    const char* why = cb->automatch_status ? cb->automatch_status(cb->user) : nullptr;
    np_status(m, why && why[0] ? why : "Could not join the automatch queue.");
  } else {
    np_status(m, "");
  }
}

void np_join_selected(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb) return;
  if (m->selected_lobby < 0) {
    np_status(m, "Select a lobby from the server list.");
    return;
  }
  RecompLauncherCNetplayLobby row;
  std::memset(&row, 0, sizeof row);
  // The row is read again at the moment of joining, because the list may have changed since it was
  // selected.
  if (!cb->lobby_get || !cb->lobby_get(cb->user, m->selected_lobby, &row)) {
    np_status(m, "Selected lobby is no longer available.");
    return;
  }
  row.id[sizeof row.id - 1] = '\0';
  // A locked lobby is not joined here. The password field is emptied and the prompt opened, and
  // the function ends before a port is prepared.
  if (row.has_password) {
    m->join_password[0] = '\0';
    m->join_password_open = 1;
    return;
  }
  if (!cb->join_lobby) return;
  char bind[64];
  // The local address must be ready before the join, since join_lobby is given it. Any nonzero
  // result ends the attempt.
  if (launcher_udp_prepare_guest_bind(bind, int(sizeof bind)) != 0) {
    np_status(m, "No free UDP port near 7778. Try again.");
    return;
  }
  const int result = cb->join_lobby(cb->user, row.id, "", bind);
  const bool lan = std::strncmp(row.id, "lan:", 4) == 0;
  if (result == 0) {
    m->host_on_lan = lan ? 1 : 0;
    // For a "lan:" id the endpoint is the text after those four characters; for other lobbies it
    // is left empty.
    put(m->lobby_endpoint, lan ? row.id + 4 : "");
    // np_lobby_snapshot falls back on this size when the client reports no limit, so a row without
    // a usable maximum gets a calculated one.
    m->room_max_players = row.max_players > 1 ? row.max_players : launcher_model_netplay_room_max_players(m, lan);
  } else if (result == -3) {
    np_status(m, "No LAN/Direct IP lobby at that address. If the host is online, join from the server list.");
  } else {
    np_status(m, "Could not join lobby.");
  }
}

void np_refresh_host_ip(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb) return;
  // Reset first, so the duplicate check below compares only with addresses found in this pass.
  m->local_address_count = 0;
  for (int i = 0; cb->local_address_get && i < 8; ++i) {
    RecompLauncherCNetplayAddress a;
    std::memset(&a, 0, sizeof a);
    if (!cb->local_address_get(cb->user, i, &a)) break;
    a.address[sizeof a.address - 1] = a.label[sizeof a.label - 1] = '\0';
    // Skipped entries still use up one of the 8 tries, so at most 8 addresses are stored.
    if (!a.address[0] || contains(m, a.address)) continue;
    LauncherLocalAddress& out = m->local_addresses[m->local_address_count++];
    put(out.address, a.address);
    put(out.label, a.label);
  }
  // A single address from the older style of query is used only if the list above produced
  // nothing.
  if (m->local_address_count == 0 && cb->host_ip) {
    char ip[64] = "";
    if (cb->host_ip(cb->user, ip, int32_t(sizeof ip)) && ip[0]) {
      ip[sizeof ip - 1] = '\0';
      put(m->local_addresses[0].address, ip);
      put(m->local_addresses[0].label, "Local network");
      m->local_address_count = 1;
    }
  }
  if (m->local_address_count == 0) {
    // The preferred address is left alone here, so the user's choice still applies once addresses
    // are found again.
    put(m->host_address, "Unavailable");
    return;
  }
  // The stated preference comes first, then the address in use. If the wanted one is not in the
  // list, the first address found replaces it in both fields.
  const char* wanted = m->preferred_address[0] ? m->preferred_address : m->host_address;
  char chosen[64];
  // Copied to a buffer first because wanted points into one of the two fields that are about to be
  // overwritten.
  put(chosen, contains(m, wanted) ? wanted : m->local_addresses[0].address);
  put(m->host_address, chosen);
  put(m->preferred_address, chosen);
}
