// The lobby room (view 7): the per-frame picture of the room built from the
// online-play client's answers, the mod files this machine still lacks for
// the lobby's mod plan, and the footer's match start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/config/netplay_table.h"
#include "mods/recomp_launcher_mods.h"

struct LauncherModel;
struct LauncherTheme;

// Whether the host's settings went to the lobby since the lobby view was
// entered: cleared whenever the root frame enters or leaves the lobby view;
// the lobby pages set it.
extern bool g_lobby_settings_synced;

// The room as the client reports it this frame; built fresh each time.
struct LobbySnapshot {
  RecompLauncherCNetplaySeat seats[8];
  bool seat_used[8];
  RecompLauncherCNetplaySeat spectators[4];
  bool spectator_used[4];
  int seat_count;       // player seats shown, 2..8
  int spectator_count;  // 0..4
  int spectator_base;   // member index of the first spectator seat
  int seated;           // occupied player seats within the room size
  int waiting_count;    // members holding up the start
  char waiting_names[160];
  int files_count;  // other members still selecting mod files
  char files_names[256];
  int local_missing_files;
  char local_missing_names[160];
  bool needs_game;
  bool is_host;
  bool linked_consoles;
};

void np_lobby_snapshot(LauncherModel* model, const RecompLauncherCNetplayCallbacks* cb, LobbySnapshot* out);

// One resource file of the lobby's mod plan that this machine lacks.
struct LobbyMissingFile {
  std::string package_id;
  std::string feature_id;
  std::string title;
  RecompLauncherCModResource resource;
};

// The required, not yet valid resources of the installed plan entries'
// enabled features, one per label, in plan order; empty when the client or
// the mod provider lacks an entry this needs.
std::vector<LobbyMissingFile> lobby_local_missing_files(const LauncherModel* model,
                                                        const RecompLauncherCNetplayCallbacks* cb);

// A member's missing-files text ("package/feature" entries separated by
// ';') as the labels of those features' required resources (the feature id
// where none is known), each once, joined by ", ".
std::string lobby_files_labels(const LauncherModel* model, const char* text);

// The input delay (frames) PLAY sends for the worst latency of the other
// players (0 = none known), with rollback on or off, and the prediction
// that goes with a delay under rollback.
int np_auto_input_delay(int worst_latency_ms, bool rollback);
int np_auto_prediction(int input_delay);

// Why the host's PLAY is disabled (the first reason that holds), or null
// when the match can start.
const char* np_lobby_play_blocked(const LobbySnapshot& s);

// The lobby's action strip at (x, y), `w` wide: Leave Lobby, the room
// settings, the lobby mods, and the host's PLAY or a guest's game prompt.
void draw_lobby_footer(LauncherModel* model, const LauncherTheme& theme, float x, float y, float w);

// Takes over the match the client reports as settled: checks this
// player's game and the lobby's mods, stores the session and closes the
// launcher to play. A refusal by the mods keeps the launcher open and is
// tried again while the client still reports the match ready.
void np_try_launch(LauncherModel* model);

// The host pressed PLAY: rollback, delay and prediction, readiness, and
// the start request.
void np_start_match(LauncherModel* model);

// One seat table's rows: the records and their occupied flags, the base
// added to a row number to form the member index, and the row prefix.
struct LobbySeatView {
  const RecompLauncherCNetplaySeat* seats;
  const bool* used;
  int rows;
  int base;
  bool spectator;
  const char* prefix;  // "P" or "S"
};

// A seat row dragged onto another: member `from` dropped on member `to`,
// as the host's move or this player's seat or swap request; refusals go to
// the status line.
void np_lobby_seat_drop(LauncherModel* model, const RecompLauncherCNetplayCallbacks* cb, const LobbySeatView* views,
                        int view_count, bool is_host, int from, int to);

// The P2 memory-card icon of a seat row: lit when the member brings an
// offered card and guest cards are allowed; clickable on one's own row
// with a card, or for the host to switch guest cards; its tooltip.
struct LobbyCardState {
  bool on;
  bool clickable;
  bool guests_allowed;
  char tooltip[320];
};
LobbyCardState np_lobby_card_state(const RecompLauncherCNetplaySeat& seat, bool is_host, bool guests_allowed);

// The match settings of the room settings: the host's are read from the
// client once per opening and editable, a guest's every frame, read-only.
void draw_lobby_match_settings(LauncherModel* model, const LauncherTheme& theme,
                               const RecompLauncherCNetplayCallbacks* cb, bool is_host);

// A LAN lobby's endpoint as the address and the port after its last colon
// (the whole text and "7777" without one).
void lobby_endpoint_parts(const char* endpoint, char* address, size_t address_size, char* port, size_t port_size);

// The "Mod files needed" prompt: opens by itself when the list of files
// this machine lacks grows; "Later" puts it off until it grows again.
void draw_lobby_mod_files_popup(LauncherModel* model, const LauncherTheme& theme,
                                const RecompLauncherCNetplayCallbacks* cb, bool is_host);

// The "Lobby Mods" modal, open while `lobby_mods_open` is set and a mod
// provider exists: the host's feature picks, or the host's plan for a guest.
void draw_lobby_mods_modal(LauncherModel* model, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                           bool is_host);

// The lobby room, view 7: seats, chat, room settings and the prompts.
void draw_lobby(LauncherModel* model, const LauncherTheme& theme);

// The lobby header's status: "LOBBY" without a mod provider, else the
// listed enabled features ("Mods: NAME", "Mods: NAME +N more", or
// "Mods: vanilla match").
void np_lobby_mods_status(const LauncherModel* model, char* out, size_t size);

// Puts the "Game ROM needed" prompt off (as "Later" does) or lets it open
// again: it stays away until the game is no longer needed or the player
// leaves (the footer's Leave Lobby clears it).
void lobby_set_rom_prompt_dismissed(bool dismissed);
