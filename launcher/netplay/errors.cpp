// The lobby server's error codes turned into the sentences the user sees
// (pages/pages.h): once a frame, after `poll`, the client's last error
// goes to the status line or to the dialog it concerns, and the client is
// told it was taken.
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/netplay/ui.h"
#include "launcher/pages/pages.h"
#include "launcher/config/netplay_table.h"

namespace {

// Takes the client's last error code once a frame and turns it into text the user can act on.
// np_ingest_last_error looks the code up in kErrors, and the row's Target decides which model
// fields are written: the status line, or the error text and open flag of a dialog. A code without
// a row is shown as it is. Clearing the error comes last, after the code has been used.
enum class Target { kStatus, kPlayerName, kLobbyName, kCooldown };

struct ErrorRow {
  const char* code;
  const char* message;
  Target target;
};

// Codes are compared whole and in order, and the search stops at the first match, so each code may
// appear only once. A row needs just a code, a sentence and a target; a new Target value also
// needs a case in the switch below.
constexpr ErrorRow kErrors[] = {
    {"name_rejected", "That name can't be used. Please pick another one.", Target::kPlayerName},
    {"lobby_name_rejected", "That lobby name can't be used. Please rename the lobby.", Target::kLobbyName},
    {"password_invalid", "That password can't be used. Use a shorter one without control characters.", Target::kStatus},
    {"need_players", "Need two players before starting.", Target::kStatus},
    {"missing_endpoints", "Peer connection info missing \xE2\x80\x94 have guests rejoin, then retry Play.",
     Target::kStatus},
    {"relay_unavailable",
     "Couldn't start through the host. A guest can't reach your port, or no public endpoint was found. Remove any "
     "spectators and retry.",
     Target::kStatus},
    {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats.", Target::kStatus},
    {"not_host", "Only the host can start the match.", Target::kStatus},
    {"not_all_ready", "Lobby server is outdated (ready gate). Retry Play, or redeploy quillmere main.",
     Target::kStatus},
    {"connect_timeout_ice", "Online connection timed out. Allow the game through your firewall, then rejoin and retry.",
     Target::kStatus},
    {"connect_timeout_lan",
     "LAN connection timed out. Check the address, firewall, and that both players are still in the lobby.",
     Target::kStatus},
    {"peer_disconnected", "The other player stopped responding. Rejoin to retry.", Target::kStatus},
    {"transport_unavailable", "Online transport could not start. This build must include ICE/NAT traversal.",
     Target::kStatus},
    {"netplay_start_failed", "Netplay could not start. Check the log and retry.", Target::kStatus},
    {"disc_mismatch", "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump.",
     Target::kStatus},
    {"version_mismatch", "Game version does not match the lobby.", Target::kStatus},
    {"game_mismatch", "This lobby is for a different game.", Target::kStatus},
    {"peer_needs_mods",
     "Cannot start yet: a player is missing mods this lobby uses. Open Mods to see who, or turn the mod off.",
     Target::kStatus},
    {"peer_not_ready", "Cannot start yet: a player has not selected their copy of the game.", Target::kStatus},
    {"local_not_ready", "Cannot start yet: select your copy of the game first.", Target::kStatus},
    {"peer_needs_files",
     "Cannot start yet: a player has not selected the files this lobby's mods need (a ROM of another game).",
     Target::kStatus},
    {"need_mods", "This lobby needs mods you do not have. Open Mods to see which, install them, then join again.",
     Target::kStatus},
    {"mod_offer_too_large", "Too many mods installed to announce to the lobby. Remove some and try again.",
     Target::kStatus},
    {"cooldown", "Matchmaking: ", Target::kCooldown},  // and the client's automatch text
};
// Adding or removing a row has to change this number as well, or the build stops.
static_assert(sizeof kErrors / sizeof kErrors[0] == 24);

}  // namespace

// Does nothing without a last_error callback, and a null or empty code means there is nothing to
// report. Call it after poll so that it sees that frame's error.
void np_ingest_last_error(LauncherModel* m, const RecompLauncherCNetplayCallbacks* cb) {
  if (!m || !cb || !cb->last_error) return;
  const char* code = cb->last_error(cb->user);
  if (!code || !code[0]) return;
  const ErrorRow* row = nullptr;
  for (const ErrorRow& r : kErrors)
    if (std::strcmp(r.code, code) == 0) {
      row = &r;
      break;
    }
  if (!row) {
    // For example, an unlisted code "server_full" reads "Lobby error: server_full".
    std::snprintf(m->netplay_status, sizeof m->netplay_status, "Lobby error: %s", code);
  } else {
    switch (row->target) {
      case Target::kPlayerName:
        std::snprintf(m->player_name_error, sizeof m->player_name_error, "%s", row->message);
        // The refused name is emptied before the dialog opens, so the user starts from a blank
        // field with the reason stored beside it.
        m->player_name[0] = '\0';
        m->player_name_open = 1;
        m->player_name_offered = 1;
        break;
      case Target::kLobbyName:
        std::snprintf(m->host_lobby_name_error, sizeof m->host_lobby_name_error, "%s", row->message);
        // Brings the host dialog up with its error text; unlike the player name, the lobby name is
        // left untouched here.
        m->host_dialog_open = 1;
        break;
      case Target::kCooldown: {
        // The callback is optional. If it is absent, or returns null or an empty text, the line
        // reads "Matchmaking: Cooldown For Declining".
        const char* text = cb->automatch_status ? cb->automatch_status(cb->user) : nullptr;
        std::snprintf(m->netplay_status, sizeof m->netplay_status, "Matchmaking: %s",
                      text && text[0] ? text : "Cooldown For Declining");
        break;
      }
      case Target::kStatus: np_status(m, row->message); break;
    }
  }
  // Runs for unknown codes too. If the client kept its error, the same code would be handled on
  // every frame, and a dialog the user had closed would open again. The code pointer came from the
  // client, so it should not be read after this call.
  if (cb->clear_error) cb->clear_error(cb->user);
}
