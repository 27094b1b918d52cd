// launcher_demo's stand-in online-play client: an in-process table whose
// every entry answers from a scenario file and appends its name (and the
// arguments that matter) to a call log, one call a line. No sockets.
//
// Scenario lines, KEY=VALUE (fields of one value separated by "|"; later
// lines of the repeatable keys add rows):
//   connected=0|1            is_connected at start (connect sets it)
//   sign_in=0|1, sign_in_state=N, account=NAME
//   lobby=ID|NAME|PLAYERS|MAX|LOCKED|TYPE|COUNTRY|LATENCY   (repeatable)
//   player=NAME|ACCOUNT|COUNTRY|IN_LOBBY|HOSTING|SELF      (repeatable)
//   chat=NAME|ACCOUNT|TEXT                                  (repeatable)
//   address=ADDRESS|LABEL                                   (repeatable)
//   queue=ID|TITLE                                          (repeatable)
//   error=CODE               last_error until clear_error
//   automatch=0|1, automatch_state=N, wait_seconds=N, waiting=N
//   join_result=N, create_result=N, lobby_url=URL
//   default_name=NAME        the client's default player name
//   in_lobby=0|1, host=0|1   in a lobby at start (leave_lobby ends it)
//   room=N                   room_player_limit (2 unless given)
//   seat=INDEX|NAME|READY|HOST|SELF|LATENCY                 (repeatable)
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/config/netplay_table.h"

namespace demo_netplay {

// Everything the table answers from. The initial values are what a caller sees when the scenario
// leaves a key out: for example a room limit of 2, no error and empty lists.
struct State {
  // Stays null until someone assigns an open file; nothing in this header opens or closes it.
  FILE* log = nullptr;
  bool connected = false;
  bool sign_in = false;
  int sign_in_state = 0;
  std::string account = "Demo Account";
  std::vector<RecompLauncherCNetplayLobby> lobbies;
  std::vector<RecompLauncherCNetplayOnlinePlayer> players;
  std::vector<RecompLauncherCNetplayChatMessage> chat;
  std::vector<RecompLauncherCNetplayAddress> addresses;
  std::vector<RecompLauncherCNetplayQueue> queues;
  std::string error;
  bool automatch = false;
  int automatch_state = 0, wait_seconds = 0, waiting = 0;
  int join_result = 0, create_result = 0;
  // Replaced only by the scenario's lobby_url line; the table's set_lobby_url entry does not touch
  // it.
  std::string lobby_url = "wss://lobby.invalid";
  std::string default_name;
  bool in_lobby = false, host = false;
  int room = 2;
  std::vector<RecompLauncherCNetplaySeat> seats;
};

// Being inline, this is one object for the whole program even if several source files include the
// header. The callbacks read it when they are called, so the scenario may be loaded before or
// after a table is built.
inline State g;

inline void Log(const std::string& call) {
  // Without a log file the calls still answer; they just leave no trace.
  if (!g.log) return;
  std::fprintf(g.log, "%s\n", call.c_str());
  // Flushing after each line lets another process read the log while this one runs, and keeps the
  // lines written so far if it ends abruptly.
  std::fflush(g.log);
}

// Splits at each bar. An empty piece in the middle is kept, so "a||b" gives three fields, but
// nothing follows a final bar, so "a|b|" gives two. An empty value gives none.
inline std::vector<std::string> Fields(const std::string& value) {
  std::vector<std::string> f;
  std::istringstream in(value);
  for (std::string piece; std::getline(in, piece, '|');) f.push_back(piece);
  return f;
}

// A field that is missing or does not start with a number reads as 0. Where 0 must be told apart
// from "not given", the caller checks the field count itself, as the latency fields do.
inline int Int(const std::vector<std::string>& f, size_t i) { return i < f.size() ? std::atoi(f[i].c_str()) : 0; }
// The pointer leads into f and lasts only as long as that vector does. ReadScenario hands it
// straight to Put, which copies it.
inline const char* Text(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i].c_str() : ""; }

template <size_t N>
void Put(char (&field)[N], const char* text) {
  // The array's size comes from its type, so a text that is too long is cut to N-1 characters and
  // still terminated. The "%s" format keeps a percent sign in the text from being read as a
  // format.
  std::snprintf(field, N, "%s", text);
}

// Adds to g without resetting it: a repeated single-value key overwrites the earlier one, while a
// list key appends a row, also across two calls. False means the file could not be opened, and g
// is then unchanged.
inline bool ReadScenario(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    // The split is at the first equals sign, so a value may hold more of them, as a URL with a
    // query does. Lines with none are skipped, which lets blank lines through.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Neither part is trimmed, so "room = 4" has the key "room " with a blank and matches nothing.
    // One line carries one key: in "sign_in=1, sign_in_state=2" the rest after the 1 is ignored.
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    // Split for every key, though only the list rows use the pieces. Plain texts such as account
    // take the unsplit value and may therefore contain a bar.
    const std::vector<std::string> f = Fields(value);
    if (key == "connected") {
      g.connected = std::atoi(value.c_str()) != 0;
    } else if (key == "sign_in") {
      g.sign_in = std::atoi(value.c_str()) != 0;
    } else if (key == "sign_in_state") {
      g.sign_in_state = std::atoi(value.c_str());
    } else if (key == "account") {
      g.account = value;
    } else if (key == "lobby") {
      // Value-initialised so that members the scenario has no field for are zero. The rows below
      // rely on the same.
      RecompLauncherCNetplayLobby l{};
      Put(l.id, Text(f, 0));
      Put(l.name, Text(f, 1));
      l.players = Int(f, 2);
      l.max_players = Int(f, 3);
      l.has_password = Int(f, 4);
      l.lobby_type = Int(f, 5);
      Put(l.country, Text(f, 6));
      // Latency is the eighth field. A row that stops after the country has seven fields and gets
      // -1, so it stays distinct from a given latency of 0. A bare bar at the end adds no field
      // and also gives -1.
      l.latency_ms = f.size() > 7 ? Int(f, 7) : -1;
      g.lobbies.push_back(l);
    } else if (key == "seat") {
      RecompLauncherCNetplaySeat seat{};
      seat.seat = Int(f, 0);
      Put(seat.name, Text(f, 1));
      seat.ready = Int(f, 2);
      seat.is_host = Int(f, 3);
      seat.is_self = Int(f, 4);
      // The same rule as for lobbies, here with latency as the sixth field.
      seat.latency_ms = f.size() > 5 ? Int(f, 5) : -1;
      g.seats.push_back(seat);
    } else if (key == "in_lobby") {
      g.in_lobby = std::atoi(value.c_str()) != 0;
    } else if (key == "host") {
      g.host = std::atoi(value.c_str()) != 0;
    } else if (key == "room") {
      g.room = std::atoi(value.c_str());
    } else if (key == "player") {
      RecompLauncherCNetplayOnlinePlayer p{};
      Put(p.name, Text(f, 0));
      Put(p.account_id, Text(f, 1));
      Put(p.country, Text(f, 2));
      p.in_lobby = Int(f, 3);
      p.hosting = Int(f, 4);
      p.is_self = Int(f, 5);
      g.players.push_back(p);
    } else if (key == "chat") {
      RecompLauncherCNetplayChatMessage c{};
      Put(c.name, Text(f, 0));
      Put(c.account_id, Text(f, 1));
      Put(c.text, Text(f, 2));
      // Ids and sequence numbers count from 1 in file order, because the size is read before the
      // row is added: the first chat line becomes msg-1 with sequence 1, the second msg-2 with 2.
      std::snprintf(c.message_id, sizeof c.message_id, "msg-%zu", g.chat.size() + 1);
      c.sequence = int32_t(g.chat.size() + 1);
      g.chat.push_back(c);
    } else if (key == "address") {
      RecompLauncherCNetplayAddress a{};
      Put(a.address, Text(f, 0));
      Put(a.label, Text(f, 1));
      g.addresses.push_back(a);
    } else if (key == "queue") {
      RecompLauncherCNetplayQueue q{};
      Put(q.id, Text(f, 0));
      Put(q.title, Text(f, 1));
      g.queues.push_back(q);
    } else if (key == "error") {
      g.error = value;
    } else if (key == "automatch") {
      g.automatch = std::atoi(value.c_str()) != 0;
    } else if (key == "automatch_state") {
      g.automatch_state = std::atoi(value.c_str());
    } else if (key == "wait_seconds") {
      g.wait_seconds = std::atoi(value.c_str());
    } else if (key == "waiting") {
      g.waiting = std::atoi(value.c_str());
    } else if (key == "join_result") {
      g.join_result = std::atoi(value.c_str());
    } else if (key == "create_result") {
      g.create_result = std::atoi(value.c_str());
    } else if (key == "lobby_url") {
      g.lobby_url = value;
    } else if (key == "default_name") {
      g.default_name = value;
    }
  }
  return true;
}

template <class T>
RecompLauncherCBool Row(const std::vector<T>& rows, int32_t index, T* out) {
  // An index outside the list, or a null out, answers 0 and leaves the caller's row as it was. The
  // negative check comes before the conversion to size_t below, where -1 would turn into a huge
  // index.
  if (!out || index < 0 || index >= int32_t(rows.size())) return 0;
  *out = rows[size_t(index)];
  return 1;
}

// Every entry the launcher reads, each logging itself. Text answers stay
// valid until the next call.
inline RecompLauncherCNetplayCallbacks FullTable() {
  // The lambdas capture nothing, so they convert to plain function pointers. Their return type
  // must then match the entry exactly, which is why results are wrapped in int32_t or
  // RecompLauncherCBool.
  RecompLauncherCNetplayCallbacks cb{};
  // The entries below ignore their user argument and go to g directly; the pointer is filled in so
  // that the table has a user value.
  cb.user = &g;
  // The comma runs Log first and then yields the right-hand value as the result. Most entries
  // below use this form.
  cb.lobby_url = [](void*) { return Log("lobby_url"), g.lobby_url.c_str(); };
  // Logged only, so lobby_url keeps giving the scenario's address afterwards. The text must not be
  // null, since it is appended to a std::string; the same goes for the other entries that log a
  // text argument.
  cb.set_lobby_url = [](void*, const char* url) { Log(std::string("set_lobby_url ") + url); };
  // Connecting succeeds at once: the next is_connected answers true, with no poll needed in
  // between. No entry sets the flag back.
  cb.connect = [](void*) { Log("connect"), g.connected = true; };
  cb.is_connected = [](void*) { return Log("is_connected"), RecompLauncherCBool(g.connected); };
  cb.poll = [](void*) { Log("poll"); };
  cb.set_player_name = [](void*, const char* name) { Log(std::string("set_player_name ") + name); };
  cb.default_player_name = [](void*) { return Log("default_player_name"), g.default_name.c_str(); };
  cb.refresh_lobbies = [](void*) { Log("refresh_lobbies"); };
  cb.lobby_count = [](void*) { return Log("lobby_count"), int32_t(g.lobbies.size()); };
  cb.lobby_get = [](void*, int32_t i, RecompLauncherCNetplayLobby* out) {
    // The index goes into the log, so a test can see which rows were asked for, including those
    // out of range.
    return Log("lobby_get " + std::to_string(i)), Row(g.lobbies, i, out);
  };
  // Answers 0 and leaves the buffer unwritten. The return type is spelled out because a plain 0
  // would make the lambda return int.
  cb.host_ip = [](void*, char* out, int32_t size) -> RecompLauncherCBool {
    Log("host_ip");
    return 0;
  };
  cb.public_ip = [](void*, char* out, int32_t size) -> RecompLauncherCBool {
    Log("public_ip");
    return 0;
  };
  cb.create_lobby = [](void*, const char* name, const char* endpoint, const char* password,
                       const RecompLauncherCNetplayGameIdentity*, uint8_t lan_only, int32_t max_players) {
    // The password and the game identity are left out of the log line. The uint8_t is promoted to
    // int by to_string, so lan shows as a number and not as a character.
    Log(std::string("create_lobby ") + name + " " + endpoint + " lan=" + std::to_string(lan_only) +
        " max=" + std::to_string(max_players));
    // The result is the scenario's create_result. Neither creating nor joining sets in_lobby, so a
    // run that should start inside a lobby needs in_lobby=1 in its scenario.
    return int32_t(g.create_result);
  };
  cb.join_lobby = [](void*, const char* id, const char* password, const char* bind) {
    Log(std::string("join_lobby ") + id);
    return int32_t(g.join_result);
  };
  // Ends only the in_lobby state; the host flag and the seat rows go on answering as the scenario
  // set them.
  cb.leave_lobby = [](void*) { Log("leave_lobby"), g.in_lobby = false; };
  cb.in_lobby = [](void*) { return Log("in_lobby"), RecompLauncherCBool(g.in_lobby); };
  cb.is_host = [](void*) { return Log("is_host"), RecompLauncherCBool(g.host); };
  cb.seat_count = [](void*) { return Log("seat_count"), int32_t(g.seats.size()); };
  cb.seat_get = [](void*, int32_t i, RecompLauncherCNetplaySeat* out) {
    // Unlike the lobby and player entries this logs no index, so reading two seats gives two
    // identical lines.
    Log("seat_get");
    if (i < 0 || i >= int32_t(g.seats.size())) return RecompLauncherCBool(0);
    *out = g.seats[size_t(i)];
    return RecompLauncherCBool(1);
  };
  // Reports 1 without touching g.seats, so the seats read back in their old order. set_ready
  // likewise leaves the ready marks alone.
  cb.move_seat = [](void*, int32_t, int32_t, int32_t, int32_t) { return Log("move_seat"), int32_t(1); };
  cb.set_ready = [](void*, RecompLauncherCBool) { Log("set_ready"); };
  cb.start_match = [](void*, const RecompLauncherCNetplayGameIdentity*) { return Log("start_match"), int32_t(1); };
  // Stays 0 even after start_match has answered 1, so the table never reports a match as ready to
  // launch.
  cb.launch_ready = [](void*) { return Log("launch_ready"), RecompLauncherCBool(0); };
  cb.ack_launch = [](void*) { Log("ack_launch"); };
  cb.session = [](void*, RecompLauncherCNetplaySession*) { return Log("session"), RecompLauncherCBool(0); };
  cb.local_address_get = [](void*, int32_t i, RecompLauncherCNetplayAddress* out) {
    return Log("local_address_get " + std::to_string(i)), Row(g.addresses, i, out);
  };
  cb.kick = [](void*, int32_t) { Log("kick"); };
  // Reading does not use the error up: the same text comes back on each call until clear_error
  // empties it.
  cb.last_error = [](void*) { return Log("last_error"), g.error.c_str(); };
  cb.clear_error = [](void*) { Log("clear_error"), g.error.clear(); };
  // A fixed answer. set_input_delay records its number but does not change this 6;
  // rollback_enabled and prediction_frames behave the same with their setters.
  cb.input_delay = [](void*) { return Log("input_delay"), int32_t(6); };
  cb.set_input_delay = [](void*, int32_t n) { Log("set_input_delay " + std::to_string(n)); };
  cb.match_flag_1 = [](void*) { return Log("match_flag_1"), RecompLauncherCBool(0); };
  cb.room_player_limit = [](void*) { return Log("room_player_limit"), int32_t(g.room); };
  cb.match_flag_2 = [](void*) { return Log("match_flag_2"), RecompLauncherCBool(0); };
  cb.rollback_enabled = [](void*) { return Log("rollback_enabled"), RecompLauncherCBool(1); };
  cb.set_rollback_enabled = [](void*, uint8_t on) { Log("set_rollback_enabled " + std::to_string(on)); };
  cb.prediction_frames = [](void*) { return Log("prediction_frames"), int32_t(10); };
  cb.set_prediction_frames = [](void*, int32_t n) { Log("set_prediction_frames " + std::to_string(n)); };
  cb.multitap_analog = [](void*) { return Log("multitap_analog"), RecompLauncherCBool(0); };
  cb.set_multitap_analog = [](void*, RecompLauncherCBool) { Log("set_multitap_analog"); };
  cb.is_connecting = [](void*) { return Log("is_connecting"), RecompLauncherCBool(0); };
  cb.cancel_mod_download = [](void*) { Log("cancel_mod_download"); };
  cb.mod_download_percent = [](void*) { return Log("mod_download_percent"), int32_t(0); };
  cb.mod_transfer_error = [](void*, char*, int32_t) { return Log("mod_transfer_error"), RecompLauncherCBool(0); };
  cb.lobby_type_supported = [](void*) { return Log("lobby_type_supported"), RecompLauncherCBool(0); };
  cb.lobby_type = [](void*) { return Log("lobby_type"), int32_t(0); };
  cb.set_lobby_type = [](void*, int32_t t) { Log("set_lobby_type " + std::to_string(t)); };
  cb.mod_plan_changed = [](void*) { Log("mod_plan_changed"); };
  cb.mod_plan_count = [](void*) { return Log("mod_plan_count"), int32_t(0); };
  cb.mod_plan_get = [](void*, int32_t, RecompLauncherCNetplayModPlanEntry*) {
    return Log("mod_plan_get"), RecompLauncherCBool(0);
  };
  cb.mods_missing_count = [](void*) { return Log("mods_missing_count"), int32_t(0); };
  // Answers 1 but starts nothing: mods_missing_count and mod_download_percent go on answering 0.
  cb.download_missing_mods = [](void*) { return Log("download_missing_mods"), int32_t(1); };
  cb.mod_download_supported = [](void*) { return Log("mod_download_supported"), RecompLauncherCBool(0); };
  cb.download_mod = [](void*, int32_t) { return Log("download_mod"), int32_t(1); };
  cb.mod_plan_state = [](void*, int32_t) { return Log("mod_plan_state"), int32_t(0); };
  cb.request_seat = [](void*, int32_t) { return Log("request_seat"), int32_t(1); };
  cb.request_swap = [](void*, int32_t) { return Log("request_swap"), int32_t(1); };
  cb.swap_request_from = [](void*, char*, int32_t, int32_t*) { return Log("swap_request_from"), RecompLauncherCBool(0); };
  cb.answer_swap = [](void*, RecompLauncherCBool) { Log("answer_swap"); };
  cb.swap_state = [](void*) { return Log("swap_state"), int32_t(0); };
  cb.ack_swap = [](void*) { Log("ack_swap"); };
  cb.spectators_allowed = [](void*) { return Log("spectators_allowed"), RecompLauncherCBool(0); };
  cb.set_spectators_allowed = [](void*, uint8_t on) { Log("set_spectators_allowed " + std::to_string(on)); };
  cb.lobby_has_spectators = [](void*) { return Log("lobby_has_spectators"), RecompLauncherCBool(0); };
  cb.spectator_slots = [](void*) { return Log("spectator_slots"), int32_t(0); };
  cb.spectator_base = [](void*, int32_t) { return Log("spectator_base"), int32_t(0); };
  cb.offer_memcard = [](void*, int32_t, int32_t) { Log("offer_memcard"); };
  cb.memcard_sharing = [](void*) { return Log("memcard_sharing"), int32_t(0); };
  cb.set_memcard_sharing = [](void*, RecompLauncherCBool) { Log("set_memcard_sharing"); };
  // Reports 1, yet lobby_chat_count stays 0. The scenario's chat rows appear only through the
  // server_chat entries.
  cb.lobby_chat_send = [](void*, const char*) { return Log("lobby_chat_send"), RecompLauncherCBool(1); };
  cb.lobby_chat_count = [](void*) { return Log("lobby_chat_count"), int32_t(0); };
  cb.lobby_chat_get = [](void*, int32_t, RecompLauncherCNetplayChatMessage*) {
    return Log("lobby_chat_get"), RecompLauncherCBool(0);
  };
  cb.host_may_spectate = [](void*) { return Log("host_may_spectate"), int32_t(0); };
  cb.online_player_count = [](void*) { return Log("online_player_count"), int32_t(g.players.size()); };
  cb.online_player_get = [](void*, int32_t i, RecompLauncherCNetplayOnlinePlayer* out) {
    return Log("online_player_get " + std::to_string(i)), Row(g.players, i, out);
  };
  cb.server_chat_send = [](void*, const char* text) {
    Log(std::string("server_chat_send ") + text);
    // The text is logged but not added to g.chat, and the answer is 0, so a sent line does not
    // show up in later server_chat_get calls.
    return RecompLauncherCBool(0);
  };
  cb.server_chat_count = [](void*) { return Log("server_chat_count"), int32_t(g.chat.size()); };
  cb.server_chat_get = [](void*, int32_t i, RecompLauncherCNetplayChatMessage* out) {
    return Log("server_chat_get " + std::to_string(i)), Row(g.chat, i, out);
  };
  cb.name_rejected = [](void*, const char* name) { return Log("name_rejected"), RecompLauncherCBool(0); };
  cb.sign_in_offered = [](void*) { return Log("sign_in_offered"), RecompLauncherCBool(g.sign_in); };
  // Leaves sign_in_state as it is; the state comes from the scenario alone, and sign_out does not
  // reset it either.
  cb.begin_sign_in = [](void*) { return Log("begin_sign_in"), int32_t(0); };
  cb.sign_in_state = [](void*) { return Log("sign_in_state"), int32_t(g.sign_in_state); };
  cb.account_display_name = [](void*) { return Log("account_display_name"), g.account.c_str(); };
  cb.account_handle = [](void*) { return Log("account_handle"), ""; };
  cb.sign_in_error = [](void*) { return Log("sign_in_error"), ""; };
  cb.sign_out = [](void*) { Log("sign_out"); };
  cb.set_account_display_name = [](void*, const char*) {
    return Log("set_account_display_name"), RecompLauncherCBool(0);
  };
  cb.report_messages = [](void*, const char* const* ids, int32_t count, const char* reason, const char*) {
    // ids[0] is read only when count is above 0, so an empty report logs a blank in its place.
    // With several ids just the first is logged: msg-1 and msg-2 with reason spam give
    // "report_messages msg-1 spam".
    Log(std::string("report_messages ") + (count > 0 ? ids[0] : "") + " " + reason);
    return int32_t(0);
  };
  // The brackets make an empty list visible in the log, as "set_blocked_accounts []".
  cb.set_blocked_accounts = [](void*, const char* ids) { Log(std::string("set_blocked_accounts [") + ids + "]"); };
  cb.set_browse_mode = [](void*, int32_t mode) { Log("set_browse_mode " + std::to_string(mode)); };
  cb.automatch_offered = [](void*) { return Log("automatch_offered"), RecompLauncherCBool(g.automatch); };
  cb.automatch_queue_count = [](void*) { return Log("automatch_queue_count"), int32_t(g.queues.size()); };
  cb.automatch_queue_get = [](void*, int32_t i, RecompLauncherCNetplayQueue* out) {
    return Log("automatch_queue_get " + std::to_string(i)), Row(g.queues, i, out);
  };
  cb.automatch_join = [](void*, const char* id) {
    Log(std::string("automatch_join [") + id + "]");
    // Joining moves the state to 1 whatever id is passed, even one that matches no queue, and
    // although the entry returns 0. automatch_leave puts it back to 0, also when the scenario
    // started it at another value.
    g.automatch_state = 1;
    return RecompLauncherCBool(0);
  };
  cb.automatch_leave = [](void*) { Log("automatch_leave"), g.automatch_state = 0; };
  cb.automatch_state = [](void*) { return Log("automatch_state"), int32_t(g.automatch_state); };
  // The scenario's number, not a running clock: it stays the same however long the caller waits in
  // the queue.
  cb.automatch_wait_seconds = [](void*) { return Log("automatch_wait_seconds"), int32_t(g.wait_seconds); };
  cb.automatch_waiting_count = [](void*) { return Log("automatch_waiting_count"), int32_t(g.waiting); };
  cb.automatch_offer_get = [](void*, RecompLauncherCNetplayMatchOffer*) {
    // No match offer is ever handed out, so automatch_answer only logs what it is given and leaves
    // the state alone.
    return Log("automatch_offer_get"), RecompLauncherCBool(0);
  };
  cb.automatch_answer = [](void*, RecompLauncherCBool accept) { Log("automatch_answer " + std::to_string(accept)); };
  cb.automatch_status = [](void*) { return Log("automatch_status"), ""; };
  cb.connection_type_count = [](void*) { return Log("connection_type_count"), int32_t(0); };
  cb.connection_type_get = [](void*, int32_t, int32_t*) { return Log("connection_type_get"), ""; };
  cb.connection_type = [](void*) { return Log("connection_type"), int32_t(0); };
  cb.set_connection_type = [](void*, int32_t) { Log("set_connection_type"); };
  // A constant 2 that does not follow the scenario's room value, which only room_player_limit
  // reports.
  cb.largest_room = [](void*, RecompLauncherCBool) { return Log("largest_room"), int32_t(2); };
  cb.rollback_for_players = [](void*, int32_t) { return Log("rollback_for_players"), int32_t(-1); };
  cb.accept_launch_record = [](void*, const char*, char*, int32_t) { return Log("accept_launch_record"), int32_t(1); };
  cb.match_relay_text = [](void*, char*, int32_t) { return Log("match_relay_text"), RecompLauncherCBool(0); };
  cb.set_local_ready = [](void*, RecompLauncherCBool) { Log("set_local_ready"); };
  return cb;
}

// A table holding only its user pointer: a client that offers nothing.
inline RecompLauncherCNetplayCallbacks UserOnlyTable() {
  // Value-initialised, so the entries are null and a caller has to test one before calling it.
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = &g;
  return cb;
}

}  // namespace demo_netplay
