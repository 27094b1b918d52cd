// The lobby room's picture of the room and of the lobby's mod files
// (netplay/lobby.h): pure reads of the online-play client and the
// mod provider, no drawing.
//
// [SECTION] Mod files
// [SECTION] Snapshot
// [SECTION] Header status
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/lobby.h"
#include "launcher/netplay/ui.h"

namespace {

// Appends "sep + item" to a fixed text field, cut to the field.
template <size_t N> void append(char (&field)[N], const char* sep, const char* item) {
  // The field must already hold a terminated string, which the memset in np_lobby_snapshot
  // ensures. That keeps used below N, so there is room for at least the terminator, and a full
  // field simply stays as it is.
  const size_t used = std::strlen(field);
  std::snprintf(field + used, N - used, "%s%s", sep, item);
}

// Drops empty pieces and keeps spaces: "a,,b" gives "a" and "b". Null or empty text gives an empty
// list.
std::vector<std::string> split(const char* text, char sep) {
  std::vector<std::string> out;
  std::string piece;
  for (const char* p = text ? text : "";; ++p) {
    // The end of the text is handled like a separator so that the last piece is stored before the
    // loop stops.
    if (*p == sep || *p == '\0') {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece += *p;
    }
  }
  return out;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Mod files
//-----------------------------------------------------------------------------

std::vector<LobbyMissingFile> lobby_local_missing_files(const LauncherModel* m,
                                                        const RecompLauncherCNetplayCallbacks* cb) {
  std::vector<LobbyMissingFile> out;
  const RecompLauncherCModProvider* mods = m ? m->mod_provider : nullptr;
  // An empty result therefore also covers the case where the client or the provider cannot answer,
  // and the lobby is not held up by it.
  if (!m || !cb || !mods || !cb->mod_plan_count || !cb->mod_plan_get || !mods->feature_resource_count ||
      !mods->feature_resource_get)
    return out;
  const int plans = cb->mod_plan_count(cb->user);
  for (int i = 0; i < plans; ++i) {
    RecompLauncherCNetplayModPlanEntry entry{};
    // A mod that is not installed is left to the client's count of missing mods; only installed
    // ones are asked for their files.
    if (!cb->mod_plan_get(cb->user, i, &entry) || !entry.installed) continue;
    entry.id[sizeof entry.id - 1] = '\0';
    entry.title[sizeof entry.title - 1] = '\0';
    entry.features[sizeof entry.features - 1] = '\0';
    for (const std::string& feature : split(entry.features, ',')) {
      const int n = mods->feature_resource_count(mods->user, entry.id, feature.c_str());
      for (int r = 0; r < n; ++r) {
        RecompLauncherCModResource res{};
        if (!mods->feature_resource_get(mods->user, entry.id, feature.c_str(), r, &res)) continue;
        // Optional files and files already in order do not hold up the match.
        if (!res.required || res.valid) continue;
        res.label[sizeof res.label - 1] = '\0';
        // Files are told apart by label alone. If two features both need a file with the same
        // label, the user is asked once, under the first feature that named it.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const LobbyMissingFile& f) {
          return std::strcmp(f.resource.label, res.label) == 0;
        });
        if (!seen) out.push_back({entry.id, feature, entry.title, res});
      }
    }
  }
  return out;
}

// Turns text such as "packA/feat1;packB/feat2" into a readable list of file labels joined by
// commas, without repeats and in the order found.
std::string lobby_files_labels(const LauncherModel* m, const char* text) {
  std::vector<std::string> labels;
  const RecompLauncherCModProvider* mods = m ? m->mod_provider : nullptr;
  const bool ask = mods && mods->feature_resource_count && mods->feature_resource_get;
  auto add = [&](const std::string& label) {
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  };
  for (const std::string& piece : split(text, ';')) {
    const size_t slash = piece.find('/');
    // A piece without a slash is dropped. Only the first slash divides, so "a/b/c" means package
    // "a" and feature "b/c".
    if (slash == std::string::npos) continue;
    const std::string package = piece.substr(0, slash), feature = piece.substr(slash + 1);
    bool named = false;
    const int n = ask ? mods->feature_resource_count(mods->user, package.c_str(), feature.c_str()) : 0;
    for (int r = 0; r < n; ++r) {
      RecompLauncherCModResource res{};
      // Whether the file is valid is deliberately not looked at: that flag describes this machine,
      // while the text may come from another player.
      if (!mods->feature_resource_get(mods->user, package.c_str(), feature.c_str(), r, &res) || !res.required) continue;
      res.label[sizeof res.label - 1] = '\0';
      add(res.label);
      named = true;
    }
    // If the provider here knows no required file for the feature, the feature's own name is
    // shown, so the entry does not vanish.
    if (!named) add(feature);
  }
  std::string joined;
  for (const std::string& label : labels) joined += (joined.empty() ? "" : ", ") + label;
  return joined;
}

//-----------------------------------------------------------------------------
// [SECTION] Snapshot
//-----------------------------------------------------------------------------

void np_lobby_snapshot(LauncherModel* m, const RecompLauncherCNetplayCallbacks* cb, LobbySnapshot* s) {
  // Comes before the null checks, so a caller without a model or client still gets an empty
  // snapshot. It also means LobbySnapshot must hold only plain data, with no strings or vectors.
  std::memset(s, 0, sizeof *s);
  if (!m || !cb) return;
  s->is_host = cb->is_host && cb->is_host(cb->user) != 0;
  const int members = cb->seat_count ? cb->seat_count(cb->user) : 0;

  int room = 0;
  const int limit = cb->room_player_limit ? cb->room_player_limit(cb->user) : 0;
  // A limit above 1 from the client wins and is remembered in the model, where it serves as the
  // fallback if the client later reports none.
  if (limit > 1) {
    room = limit;
    m->room_max_players = limit;
  } else {
    room = m->room_max_players > 0 ? m->room_max_players : launcher_model_netplay_room_max_players(m, m->host_on_lan);
  }
  // The clamp applies only to the seats shown; the tests further down use the unclamped room
  // value.
  s->seat_count = std::clamp(room, 2, 8);

  if (cb->lobby_has_spectators && cb->lobby_has_spectators(cb->user)) {
    s->spectator_count = cb->spectator_slots ? std::min(int(cb->spectator_slots(cb->user)), 4) : 0;
    s->spectator_base = cb->spectator_base ? cb->spectator_base(cb->user, 0) : 0;
    // Spectators need a positive first seat number, because their index is worked out from it
    // below.
    if (s->spectator_base <= 0 || s->spectator_count < 0) s->spectator_count = 0;
  }

  for (int i = 0; cb->seat_get && i < members; ++i) {
    RecompLauncherCNetplaySeat seat{};
    if (!cb->seat_get(cb->user, i, &seat)) continue;
    seat.name[sizeof seat.name - 1] = '\0';
    seat.missing_files_text[sizeof seat.missing_files_text - 1] = '\0';
    const bool named = seat.name[0] != '\0';
    if (!seat.is_spectator) {
      // Seats outside 0 to 7 are skipped before the number is used as an array index.
      if (seat.seat < 0 || seat.seat > 7) continue;
      s->seats[seat.seat] = seat;
      // A seat counts as taken only if it has a name; its record is stored either way.
      s->seat_used[seat.seat] = named;
    } else {
      // Turns the seat number into an index: with a base of 8, seat 9 becomes spectator 1.
      const int k = seat.seat - s->spectator_base;
      if (k < 0 || k >= s->spectator_count) continue;
      s->spectators[k] = seat;
      s->spectator_used[k] = named;
    }
  }

  // The first two seats count for every room size, the others only inside the room. With room = 4
  // and names in seats 0, 1 and 3 the result is 3.
  s->seated = int(s->seat_used[0]) + int(s->seat_used[1]);
  for (int i = 2; i < 8; ++i)
    if (i < room && s->seat_used[i]) ++s->seated;

  for (int i = 0; i < s->seat_count; ++i) {
    const RecompLauncherCNetplaySeat& seat = s->seats[i];
    // The host is not waited for, since the host is the one who presses PLAY.
    if (!s->seat_used[i] || seat.is_host) continue;
    const bool lacks_mods = seat.reports_mod_state && seat.missing_mods > 0;
    // Files are reported only once the player has all the mods. The local player is left out
    // because local_missing_files covers them below.
    if (seat.reports_mod_state && !seat.is_self && seat.missing_mods <= 0 && seat.missing_files > 0) {
      const std::string labels = lobby_files_labels(m, seat.missing_files_text);
      char entry[256];
      std::snprintf(entry, sizeof entry, "%s (%s)", seat.name, labels.c_str());
      append(s->files_names, s->files_count ? ", " : "", entry);
      ++s->files_count;
    }
    // Independent of the file check above: a ready player who lacks only files raises files_count
    // alone, while one who is not ready can raise both.
    if (!seat.ready || lacks_mods) {
      append(s->waiting_names, s->waiting_count ? ", " : "", seat.name);
      ++s->waiting_count;
    }
  }

  // The footer uses this count to tell the local player to choose files before it mentions waiting
  // for others.
  const std::vector<LobbyMissingFile> missing = lobby_local_missing_files(m, cb);
  s->local_missing_files = int(missing.size());
  for (size_t i = 0; i < missing.size(); ++i) append(s->local_missing_names, i ? ", " : "", missing[i].resource.label);

  s->needs_game = !launcher_model_can_launch(m);

  // Rooms of up to 3 keep the value false. In larger ones a type of 1 settles it, and otherwise
  // the client's support entry decides.
  if (room > 3) {
    const int type = cb->lobby_type ? cb->lobby_type(cb->user) : 0;
    if (cb->lobby_type && type == 1) s->linked_consoles = true;
    else s->linked_consoles = cb->lobby_type_supported && cb->lobby_type_supported(cb->user) != 0;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Header status
//-----------------------------------------------------------------------------

void np_lobby_mods_status(const LauncherModel* m, char* out, size_t size) {
  if (!out || size == 0) return;
  const RecompLauncherCModProvider* mods = m ? m->mod_provider : nullptr;
  if (!mods) {
    std::snprintf(out, size, "LOBBY");
    return;
  }
  int count = 0;
  char first[128] = "";
  const int n = mods->feature_count ? mods->feature_count(mods->user) : 0;
  for (int i = 0; mods->feature_get && i < n; ++i) {
    RecompLauncherCModFeature feature{};
    if (!mods->feature_get(mods->user, i, &feature) || !feature.enabled) continue;
    // The same filter as in the host's mod list, so the header does not count a feature that the
    // list hides.
    if (!launcher_mod_feature_listed(mods, &feature)) continue;
    // Only the first name is kept, cut to the 127 characters that fit.
    if (count++ == 0) std::snprintf(first, sizeof first, "%.127s", feature.name);
  }
  // Three listed features with "A" first read "Mods: A +2 more".
  if (count == 0) std::snprintf(out, size, "Mods: vanilla match");
  else if (count == 1) std::snprintf(out, size, "Mods: %s", first);
  else std::snprintf(out, size, "Mods: %s +%d more", first, count - 1);
}
