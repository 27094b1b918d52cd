// The lobby room over an in-process fake client that logs each call: the
// room picture (seat, spectator, waiting and files lists), the lobby's mod
// files, seat drags, PLAY's reasons and the match start with its delay and
// prediction, the step into the match, and the footer and room pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/netplay/lobby.h"
#include "launcher/pages/pages.h"
#include "launcher/shell/root.h"
#include "launcher/config/netplay_table.h"
#include "mods/recomp_launcher_mods.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/ui_harness.h"

namespace {

// One mod of the lobby's plan, as `mod_plan_get` copies it out. `features` is a comma-separated
// list of feature ids, which are looked up in the mod provider under "id/feature".
struct Plan {
  const char* id;
  const char* title;
  bool installed;
  const char* features;
};

// A file that a feature needs. It counts as missing only when it is `required` and not `valid`.
// `path` comes last with a default, so the brace lists in the tests can leave it out.
struct Res {
  const char* id;
  const char* label;
  bool required;
  bool valid;
  const char* path = "";
};

// The client's side of the lobby: answers for the callbacks to give and a log of what was asked.
// The callbacks read it at each call, so a test can change a field between two frames. The -1
// defaults do not remove an entry by themselves; `Table` leaves those entries null and a test adds
// them when it needs them.
struct Fake {
  // Requests to the client are logged, plain state getters mostly are not. `input_delay` and
  // `prediction_frames` are the getters that log too, which lets a test count how often the
  // settings are read.
  std::vector<std::string> calls;
  bool host = true, in_lobby = true;
  int room = 0;  // room_player_limit
  bool spectators = false;
  int spectator_slots = 0, spectator_base = 0;
  int lobby_type = -1;  // -1: no lobby_type entry
  int type_supported = -1;
  std::vector<RecompLauncherCNetplaySeat> seats;
  std::vector<Plan> plans;
  int move_result = 0, seat_result = 0, swap_result = 0, start_result = 0;
  int may_spectate = -1;  // -1: no entry
  bool launch_ready = false;
  // Zeroed, so `active` is 0 until a test sets it and a launch attempt finds no running match.
  RecompLauncherCNetplaySession session{};
  int mods_missing = -1;  // -1: no entry
  int input_delay = 6, prediction = 10, rollback = 1;
  bool swap_request = false;
};

Fake* F(void* u) { return static_cast<Fake*>(u); }
void Log(void* u, const std::string& call) { F(u)->calls.push_back(call); }

// The defaults describe a ready guest with a latency of 40 ms who is not this player. The
// remaining fields are zero, so such a seat reports no mod state and no memory card unless the
// test fills that in.
RecompLauncherCNetplaySeat Seat(int index, const char* name, bool ready = true, bool host = false, bool self = false,
                                int latency = 40) {
  RecompLauncherCNetplaySeat s{};
  s.seat = index;
  std::snprintf(s.name, sizeof s.name, "%s", name);
  s.ready = ready;
  s.is_host = host;
  s.is_self = self;
  s.latency_ms = latency;
  return s;
}

// `index` is the member index, not the place in the spectator list. With a spectator base of 4,
// index 5 is the second spectator, slot 1.
RecompLauncherCNetplaySeat Spectator(int index, const char* name) {
  RecompLauncherCNetplaySeat s = Seat(index, name);
  s.is_spectator = 1;
  return s;
}

// Builds the table over `fake`, which has to outlive it. Entries that are not set here stay null
// and act as features the client lacks: kicking, chat, the lobby type, `host_may_spectate`,
// `mods_missing_count` and the memory card offer are added by the tests that need them.
RecompLauncherCNetplayCallbacks Table(Fake* fake) {
  RecompLauncherCNetplayCallbacks cb{};
  cb.user = fake;
  cb.is_host = [](void* u) -> RecompLauncherCBool { return F(u)->host; };
  cb.in_lobby = [](void* u) -> RecompLauncherCBool { return F(u)->in_lobby; };
  cb.seat_count = [](void* u) { return int32_t(F(u)->seats.size()); };
  cb.seat_get = [](void* u, int32_t i, RecompLauncherCNetplaySeat* out) -> RecompLauncherCBool {
    // An index out of range returns 0 and leaves `out` as it was.
    if (i < 0 || i >= int32_t(F(u)->seats.size())) return 0;
    *out = F(u)->seats[size_t(i)];
    return 1;
  };
  cb.room_player_limit = [](void* u) { return int32_t(F(u)->room); };
  cb.lobby_has_spectators = [](void* u) -> RecompLauncherCBool { return F(u)->spectators; };
  cb.spectator_slots = [](void* u) { return int32_t(F(u)->spectator_slots); };
  cb.spectator_base = [](void* u, int32_t) { return int32_t(F(u)->spectator_base); };
  cb.mod_plan_count = [](void* u) { return int32_t(F(u)->plans.size()); };
  cb.mod_plan_get = [](void* u, int32_t i, RecompLauncherCNetplayModPlanEntry* out) -> RecompLauncherCBool {
    if (i < 0 || i >= int32_t(F(u)->plans.size())) return 0;
    const Plan& p = F(u)->plans[size_t(i)];
    std::snprintf(out->id, sizeof out->id, "%s", p.id);
    std::snprintf(out->title, sizeof out->title, "%s", p.title);
    std::snprintf(out->features, sizeof out->features, "%s", p.features);
    out->installed = p.installed;
    return 1;
  };
  // All four arguments go into the log unchanged, so the seat drop test can check the last two
  // flags as well as the seats.
  cb.move_seat = [](void* u, int32_t from, int32_t to, int32_t a, int32_t b) {
    Log(u, "move_seat " + std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(a) + " " +
               std::to_string(b));
    return int32_t(F(u)->move_result);
  };
  cb.request_seat = [](void* u, int32_t seat) {
    Log(u, "request_seat " + std::to_string(seat));
    return int32_t(F(u)->seat_result);
  };
  cb.request_swap = [](void* u, int32_t seat) {
    Log(u, "request_swap " + std::to_string(seat));
    return int32_t(F(u)->swap_result);
  };
  cb.set_rollback_enabled = [](void* u, uint8_t on) { Log(u, "set_rollback_enabled " + std::to_string(on)); };
  cb.set_input_delay = [](void* u, int32_t f) { Log(u, "set_input_delay " + std::to_string(f)); };
  cb.set_prediction_frames = [](void* u, int32_t f) { Log(u, "set_prediction_frames " + std::to_string(f)); };
  cb.input_delay = [](void* u) {
    Log(u, "input_delay");
    return int32_t(F(u)->input_delay);
  };
  cb.prediction_frames = [](void* u) {
    Log(u, "prediction_frames");
    return int32_t(F(u)->prediction);
  };
  cb.rollback_enabled = [](void* u) -> RecompLauncherCBool { return F(u)->rollback; };
  cb.set_ready = [](void* u, RecompLauncherCBool r) { Log(u, "set_ready " + std::to_string(r)); };
  cb.start_match = [](void* u, const RecompLauncherCNetplayGameIdentity*) {
    Log(u, "start_match");
    return int32_t(F(u)->start_result);
  };
  cb.launch_ready = [](void* u) -> RecompLauncherCBool { return F(u)->launch_ready; };
  cb.ack_launch = [](void* u) { Log(u, "ack_launch"); };
  // Returns 1 even for an inactive session, so the launcher has to look at `active` itself before
  // it starts a match. `LaunchStep` relies on that.
  cb.session = [](void* u, RecompLauncherCNetplaySession* out) -> RecompLauncherCBool {
    *out = F(u)->session;
    return 1;
  };
  cb.leave_lobby = [](void* u) { Log(u, "leave_lobby"); };
  // The request always comes from Bea in seat 1, which the dialog shows as P2 because seats are
  // numbered from one on screen. It stays pending until the test turns `swap_request` off,
  // whatever is answered.
  cb.swap_request_from = [](void* u, char* name, int32_t size, int32_t* seat) -> RecompLauncherCBool {
    if (!F(u)->swap_request) return 0;
    std::snprintf(name, size_t(size), "Bea");
    *seat = 1;
    return 1;
  };
  cb.answer_swap = [](void* u, RecompLauncherCBool yes) { Log(u, "answer_swap " + std::to_string(yes)); };
  return cb;
}

// A mod provider whose features' resources come from a map.
struct Provider {
  std::map<std::string, std::vector<Res>> resources;  // "package/feature"
  std::string error;
  // Nonzero means that the mods were set up for the match; 0 is a failure, explained by `error`.
  int clear_result = 1;
  std::vector<std::string> calls;
};
Provider* P(void* u) { return static_cast<Provider*>(u); }

// The table keeps the pointer `p`, and the model keeps a pointer to the table. A test has to hold
// both for as long as the model may use them.
RecompLauncherCModProvider ProviderTable(Provider* p) {
  RecompLauncherCModProvider mods{};
  mods.user = p;
  mods.feature_resource_count = [](void* u, const char* pkg, const char* feature) {
    // Resources are looked up by package and feature together. An unknown pair has no resources
    // and is not an error, which the label tests use for their fallback to the feature id.
    auto it = P(u)->resources.find(std::string(pkg) + "/" + feature);
    return it == P(u)->resources.end() ? 0 : int(it->second.size());
  };
  mods.feature_resource_get = [](void* u, const char* pkg, const char* feature, int i,
                                 RecompLauncherCModResource* out) {
    auto it = P(u)->resources.find(std::string(pkg) + "/" + feature);
    if (it == P(u)->resources.end() || i < 0 || i >= int(it->second.size())) return 0;
    const Res& r = it->second[size_t(i)];
    std::snprintf(out->id, sizeof out->id, "%s", r.id);
    std::snprintf(out->label, sizeof out->label, "%s", r.label);
    std::snprintf(out->path, sizeof out->path, "%s", r.path);
    out->required = r.required;
    out->valid = r.valid;
    return 1;
  };
  // Points into the provider's own string, so the text is good only until `error` is changed.
  mods.error = [](void* u) { return P(u)->error.c_str(); };
  mods.clear_for_match = [](void* u, const char* path) {
    P(u)->calls.push_back(std::string("clear_for_match ") + path);
    return P(u)->clear_result;
  };
  return mods;
}

const char* const kNoHost = "This room cannot run the match with the host in the spectator table.";

// A model in the lobby view, wired to the fake client and with a verified ROM selected, so that a
// test which is not about a missing game is not stopped by one.
class Lobby : public ::testing::Test {
 protected:
  void SetUp() override {
    cb_ = Table(&fake_);
    m_->netplay_offered = 1;
    m_->netplay = &cb_;
    m_->view = kViewLobby;
    SelectVerifiedRom(m_.get());
  }
  // Builds a new snapshot from the client's present answers. It is not a pure read: a usable room
  // size is also stored in the model's `room_max_players`.
  LobbySnapshot Snap() {
    LobbySnapshot s;
    np_lobby_snapshot(m_.get(), &cb_, &s);
    return s;
  }
  // Looks for the whole logged text, arguments included, anywhere in the log. Tests clear the log
  // first when an earlier step may have logged the same call.
  bool Called(const std::string& call) const {
    for (const std::string& c : fake_.calls)
      if (c == call) return true;
    return false;
  }

  Fake fake_;
  RecompLauncherCNetplayCallbacks cb_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(Lobby, SnapshotPlacesSeatsAndCachesTheRoomSize) {
  // A precondition: without a launchable game `needs_game` would be true and the check below would
  // mean nothing.
  ASSERT_TRUE(launcher_model_can_launch(m_.get()));
  fake_.seats = {Seat(0, "Ana", true, true, true), Seat(1, "Bea"), Seat(9, "Nine"), Seat(5, "Five")};
  // The room holds 12 but the snapshot shows 8 seats, its upper limit here. The model still keeps
  // the full 12. Of the four members, seats 0, 1 and 5 fit and seat 9 does not, hence three
  // seated.
  fake_.room = 12;
  LobbySnapshot s = Snap();
  EXPECT_EQ(s.seat_count, 8);
  EXPECT_EQ(m_->room_max_players, 12);
  EXPECT_TRUE(s.is_host);
  EXPECT_TRUE(s.seat_used[0] && s.seat_used[1] && s.seat_used[5]);
  EXPECT_EQ(s.seated, 3) << "seat index 9 is dropped";
  EXPECT_FALSE(s.needs_game);

  // An answer of 1 falls back to the cached size, whatever was seated.
  fake_.room = 1;
  // Set to 4 by hand, so a result of 4 can only come from the cache and not from the 12 stored by
  // the first snapshot.
  m_->room_max_players = 4;
  s = Snap();
  EXPECT_EQ(s.seat_count, 4);
  EXPECT_EQ(s.seated, 2) << "seat 5 lies beyond the room";
  EXPECT_EQ(m_->room_max_players, 4);

  // Leave Lobby forgets it.
  UiHarness ui;
  auto footer = [&] { draw_lobby_footer(m_.get(), ui.theme, 0.0f, 0.0f, 1000.0f); };
  ui.Frame(footer);
  ASSERT_TRUE(ui.Click("Leave Lobby", footer));
  // Once the size is forgotten, the next lobby cannot fall back to the size of this one.
  EXPECT_EQ(m_->room_max_players, 0);
  EXPECT_EQ(m_->view, kViewNetplay);
  EXPECT_TRUE(Called("leave_lobby"));
}

TEST_F(Lobby, SnapshotSpectatorsWaitingAndFiles) {
  struct Case {
    int slots, base;
    // Two slots give two spectators, nine are cut to four, and a base of 0 or below gives none,
    // since spectator indices have to come after the players' seats.
    int want_count;
  } cases[] = {{2, 4, 2}, {9, 4, 4}, {2, 0, 0}, {2, -1, 0}};
  for (const Case& c : cases) {
    fake_.spectators = true;
    fake_.spectator_slots = c.slots;
    fake_.spectator_base = c.base;
    // With a base of 4 Cy has index 5 and lands in slot 1, while Low has index 3, below the base,
    // and must not turn up in slot 0.
    fake_.seats = {Seat(0, "Ana", true, true, true), Spectator(c.base + 1, "Cy"), Spectator(c.base - 1, "Low")};
    const LobbySnapshot s = Snap();
    EXPECT_EQ(s.spectator_count, c.want_count) << c.slots << " " << c.base;
    if (c.want_count > 0) {
      EXPECT_TRUE(s.spectator_used[1]);
      EXPECT_STREQ(s.spectators[1].name, "Cy");
      EXPECT_FALSE(s.spectator_used[0]) << "a spectator below the base is dropped";
    }
  }

  Provider prov;
  // Only "pack/music" is known to the provider. For "pack/voices" there is no label to find, so
  // Di's entry shows the feature id "voices" instead.
  prov.resources["pack/music"] = {{"bgm", "Soundtrack disc", true, true}};
  const RecompLauncherCModProvider mods = ProviderTable(&prov);
  m_->mod_provider = &mods;
  fake_.spectators = false;
  // Each seat covers one rule. Bea is not ready and is waited for. Cy is ready but misses two
  // mods, so is waited for too. Di misses only files and goes to the files list. The host is not
  // ready, yet is on neither list, and neither is this player.
  RecompLauncherCNetplaySeat bea = Seat(1, "Bea", false);
  RecompLauncherCNetplaySeat cy = Seat(2, "Cy");
  cy.reports_mod_state = 1;
  cy.missing_mods = 2;
  RecompLauncherCNetplaySeat di = Seat(3, "Di");
  di.reports_mod_state = 1;
  di.missing_files = 1;
  std::snprintf(di.missing_files_text, sizeof di.missing_files_text, "pack/music;pack/voices");
  RecompLauncherCNetplaySeat me = Seat(4, "Me", true, false, true);
  me.reports_mod_state = 1;
  me.missing_files = 1;
  fake_.seats = {Seat(0, "Ana", false, true), bea, cy, di, me};
  fake_.room = 6;
  const LobbySnapshot s = Snap();
  EXPECT_EQ(s.waiting_count, 2) << "the host is never waited for";
  EXPECT_STREQ(s.waiting_names, "Bea, Cy");
  EXPECT_EQ(s.files_count, 1) << "this player's own missing files are its own prompt";
  EXPECT_STREQ(s.files_names, "Di (Soundtrack disc, voices)");
}

// A room counts as linked consoles when it has room for enough players and the lobby type is 1 or
// the client supports the type choice. Three seats are too few even with both, while eight seats
// pass with type 0 because the choice is supported.
TEST_F(Lobby, SnapshotLinkedConsolesAndNeedsGame) {
  struct Case {
    int room, type, supported;
    bool linked;
  } cases[] = {
      {4, 1, -1, true},   {4, 2, 1, true},  {4, 2, 0, false}, {4, -1, 1, true},
      {4, -1, -1, false}, {3, 1, 1, false}, {8, 0, 1, true},
  };
  for (const Case& c : cases) {
    fake_.room = c.room;
    // The unary plus turns the lambda into a function pointer, which gives the conditional a
    // common type with `nullptr`. A negative value removes the entry, so a row can tell an absent
    // callback from one that answers 0.
    cb_.lobby_type = c.type < 0 ? nullptr : +[](void* u) { return int32_t(F(u)->lobby_type); };
    cb_.lobby_type_supported =
        c.supported < 0 ? nullptr : +[](void* u) -> RecompLauncherCBool { return F(u)->type_supported; };
    fake_.lobby_type = c.type;
    fake_.type_supported = c.supported;
    EXPECT_EQ(Snap().linked_consoles, c.linked) << c.room << " " << c.type << " " << c.supported;
  }
  // Deselecting the ROM alone is enough, whatever the room looks like.
  m_->rom_selected = 0;
  EXPECT_TRUE(Snap().needs_game);
}

// Covers two lists built from the same resources: the files this player lacks for the lobby's
// plan, and the readable names for a list of features that another player reports as incomplete.
TEST(LobbyFiles, MissingFilesAndLabels) {
  Fake fake;
  RecompLauncherCNetplayCallbacks cb = Table(&fake);
  Provider prov;
  // "Disc A" appears under two features on purpose, to show that a label is listed once and
  // credited to the first feature that needs it.
  prov.resources["a/one"] = {{"r1", "Disc A", true, false}, {"r2", "Optional", false, false}};
  prov.resources["a/two"] = {{"r3", "Disc A", true, false}, {"r4", "Disc B", true, true}};
  prov.resources["b/three"] = {{"r5", "Disc C", true, false}};
  prov.resources["c/four"] = {{"r6", "Disc D", true, false}};
  const RecompLauncherCModProvider mods = ProviderTable(&prov);
  auto m = MakeModel();
  m->mod_provider = &mods;
  // The empty parts of ",one,,two" have to be skipped. Pack A then gives Disc A once, because
  // "Optional" is not required, the second Disc A is a repeat and Disc B is valid. Pack B adds
  // Disc C. Pack C is not installed, so its Disc D is left out.
  fake.plans = {{"a", "Pack A", true, ",one,,two"}, {"b", "Pack B", true, "three"}, {"c", "Pack C", false, "four"}};
  const std::vector<LobbyMissingFile> missing = lobby_local_missing_files(m.get(), &cb);
  ASSERT_EQ(missing.size(), 2u) << "one entry per label; valid, optional and uninstalled ones are not missing";
  EXPECT_EQ(missing[0].feature_id, "one");
  EXPECT_STREQ(missing[0].resource.label, "Disc A");
  EXPECT_EQ(missing[1].title, "Pack B");

  // The list is split at semicolons. The empty part and "x", which has no slash, are dropped, Disc
  // A is named once and "c/none" falls back to its feature id. Disc B is named although it is
  // valid here, because the list speaks of another player's files.
  EXPECT_EQ(lobby_files_labels(m.get(), "a/one;;a/two;x;c/none"), "Disc A, Disc B, none");
  EXPECT_EQ(lobby_files_labels(m.get(), ""), "");
  // Without a provider there are no labels, so the feature ids stand in, and nothing can be said
  // to be missing locally.
  m->mod_provider = nullptr;
  EXPECT_EQ(lobby_files_labels(m.get(), "a/one;b/three"), "one, three");
  EXPECT_TRUE(lobby_local_missing_files(m.get(), &cb).empty());
}

// Drops a member on a seat and checks the one request that goes out and the text shown. The host
// moves members directly, while a guest may only ask for its own move: for a free seat with
// `request_seat`, for a taken one with `request_swap`.
TEST_F(Lobby, SeatDrops) {
  fake_.spectators = true;
  fake_.spectator_slots = 2;
  // Players sit at 0 to 3 and the two spectator slots are 8 and 9, so the numbers in the rows show
  // which table a drop starts from and ends in.
  fake_.spectator_base = 8;
  fake_.room = 4;
  struct Case {
    const char* what;
    bool host;
    int self;  // member index of this player
    int host_at;
    int from, to;
    int may_spectate;  // -1 absent
    bool no_swap;
    int seat_result;
    // The expected log text and status line. Both empty means that the drop is ignored without a
    // word, as when a guest drags someone else.
    std::string call, status;
  } cases[] = {
      {"host moves another", true, 0, 0, 1, 2, -1, false, 0, "move_seat 1 2 1 0", ""},
      {"host into the spectators, not allowed", true, 0, 0, 0, 9, 0, false, 0, "", kNoHost},
      {"host into the spectators, allowed", true, 0, 0, 0, 9, 1, false, 0, "move_seat 0 9 1 1", ""},
      {"guest drags another", false, 1, 0, 2, 3, -1, false, 0, "", ""},
      {"guest onto itself", false, 1, 0, 1, 1, -1, false, 0, "", ""},
      {"guest to a free seat", false, 1, 0, 1, 3, -1, false, 0, "request_seat 3", ""},
      {"guest, seat refused", false, 1, 0, 1, 3, -1, false, 1, "request_seat 3",
       "Could not move to P4 (seat refused by the host)."},
      {"guest swaps within", false, 1, 0, 1, 2, -1, false, 0, "request_swap 2", ""},
      {"guest, no swap within", false, 1, 0, 1, 2, -1, true, 0, "", ""},
      {"guest, no swap across", false, 8, 0, 8, 2, -1, true, 0, "", "P3 is taken."},
      {"guest spectator onto the host", false, 8, 0, 8, 0, 0, false, 0, "", kNoHost},
      {"guest spectator onto the host, allowed", false, 8, 0, 8, 0, 1, false, 0, "request_swap 0", ""},
  };
  for (const Case& c : cases) {
    fake_.calls.clear();
    m_->netplay_status[0] = '\0';
    fake_.seats = {Seat(0, "Ana", true, c.host_at == 0, c.self == 0), Seat(1, "Bea", true, false, c.self == 1),
                   Seat(2, "Cy"), Spectator(8, "Sam")};
    // `Spectator` has no argument for this, so the flag is set afterwards for the rows in which
    // this player is Sam at index 8.
    fake_.seats[3].is_self = c.self == 8;
    fake_.host = c.host;
    fake_.may_spectate = c.may_spectate;
    fake_.seat_result = c.seat_result;
    cb_.host_may_spectate = c.may_spectate < 0 ? nullptr : +[](void* u) { return int32_t(F(u)->may_spectate); };
    // A row without swaps removes an entry of the table. The copy puts it back after the drop, so
    // the next row does not inherit the gap.
    RecompLauncherCNetplayCallbacks saved = cb_;
    if (c.no_swap) cb_.request_swap = nullptr;
    const LobbySnapshot s = Snap();
    // Each view maps a range of member indices to its snapshot arrays: players from 0, spectators
    // from the base of 8. The letter is used in messages with a number counted from one, so seat 3
    // is called P4 and seat 2 is P3.
    const LobbySeatView views[2] = {{s.seats, s.seat_used, s.seat_count, 0, false, "P"},
                                    {s.spectators, s.spectator_used, s.spectator_count, s.spectator_base, true, "S"}};
    np_lobby_seat_drop(m_.get(), &cb_, views, 2, c.host, c.from, c.to);
    cb_ = saved;
    std::string moves;
    // `rfind` with position 0 tests for a prefix. Other logged calls are left out, and two moves
    // in one drop would be joined and fail the comparison.
    for (const std::string& call : fake_.calls)
      if (call.rfind("move_", 0) == 0 || call.rfind("request_", 0) == 0) moves += call;
    EXPECT_EQ(moves, c.call) << c.what;
    EXPECT_EQ(std::string(m_->netplay_status), c.status) << c.what;
  }
}

// All five reasons hold at the start. Each pass checks the reason shown and then removes just that
// one, so the next in order must appear. This fixes the priority as well as the wording.
TEST(LobbyPlay, BlockedReasonsInOrder) {
  LobbySnapshot s{};
  s.seated = 1;
  s.needs_game = true;
  s.local_missing_files = 1;
  s.waiting_count = 1;
  s.files_count = 1;
  const char* want[] = {
      "Waiting for another player to join",
      "Select your copy of the game first",
      "Select the files this lobby's mods need first",
      "Waiting for every player to be ready (their copy of the game, or this lobby's mods)",
      "Waiting for every player to select the files this lobby's mods need",
  };
  for (const char* reason : want) {
    ASSERT_NE(np_lobby_play_blocked(s), nullptr);
    EXPECT_STREQ(np_lobby_play_blocked(s), reason);
    // Removes the first obstacle that still holds. The chain has to follow the order of `want`,
    // otherwise a reason that is not being shown would be cleared and the next pass would fail.
    if (s.seated <= 1) s.seated = 2;
    else if (s.needs_game) s.needs_game = false;
    else if (s.local_missing_files) s.local_missing_files = 0;
    else if (s.waiting_count) s.waiting_count = 0;
    else s.files_count = 0;
  }
  EXPECT_EQ(np_lobby_play_blocked(s), nullptr);
}

// The delay follows the worst known latency of the other players: 250 and 30 ms give 10, and a
// very slow link stops at 20. Without any known latency it is 4. With rollback on, the prediction
// is the delay plus 4, so 7 gives 11 and 10 gives 14.
TEST_F(Lobby, StartChoosesDelayAndPrediction) {
  struct Case {
    bool rollback, delay_manual;
    std::vector<int> latencies;  // of the other players; -1 unknown
    std::vector<std::string> sent;
  } cases[] = {
      {false, false, {100}, {"set_input_delay 7"}},
      {false, false, {1000}, {"set_input_delay 20"}},
      {false, false, {}, {"set_input_delay 4"}},
      {false, false, {-1}, {"set_input_delay 4"}},
      {true, false, {100, -1}, {"set_input_delay 7", "set_prediction_frames 11"}},
      {true, false, {250, 30}, {"set_input_delay 10", "set_prediction_frames 14"}},
      {true, true, {250}, {"set_prediction_frames 10"}},
      {false, true, {250}, {}},
  };
  for (const Case& c : cases) {
    fake_.calls.clear();
    // This player's own row carries 900 ms, which must not count. With another player at 100 ms
    // the delay is still 7.
    fake_.seats = {Seat(0, "Ana", true, true, true, 900)};
    for (size_t i = 0; i < c.latencies.size(); ++i)
      fake_.seats.push_back(Seat(int(i) + 1, "Other", true, false, false, c.latencies[i]));
    m_->net_rollback = c.rollback;
    // A manual delay is not sent again, but the automatic prediction still builds on it: 6 plus 4
    // gives the 10 in the seventh row. With rollback off nothing is sent in that case.
    m_->net_delay_manual = c.delay_manual;
    m_->net_prediction_manual = 0;
    m_->net_input_delay = 6;
    np_start_match(m_.get());
    std::vector<std::string> sent;
    for (const std::string& call : fake_.calls)
      if (call.rfind("set_input_delay", 0) == 0 || call.rfind("set_prediction", 0) == 0) sent.push_back(call);
    EXPECT_EQ(sent, c.sent) << c.rollback << " " << c.delay_manual << " " << c.latencies.size();
  }
}

// Three starts in a row: accepted but not settled yet, refused with mods missing, and accepted
// with the match already settled.
TEST_F(Lobby, StartReadinessAndOutcome) {
  fake_.seats = {Seat(0, "Ana", true, true, true), Seat(1, "Bea")};
  np_start_match(m_.get());
  EXPECT_TRUE(Called("set_ready 1")) << "no mods_missing_count: ready";
  EXPECT_STREQ(m_->netplay_status, "Starting match\xE2\x80\xA6");

  // From here on the client can tell how many mods are missing. Two missing ones make the host
  // report itself as not ready, and zero makes it ready again.
  cb_.mods_missing_count = [](void* u) { return int32_t(F(u)->mods_missing); };
  fake_.mods_missing = 2;
  fake_.start_result = 1;
  // The first start logged "set_ready 1". Clearing the log keeps the checks of each start to its
  // own calls.
  fake_.calls.clear();
  np_start_match(m_.get());
  EXPECT_TRUE(Called("set_ready 0"));
  EXPECT_STREQ(m_->netplay_status, "Could not start lobby (need at least two players, or server rejected start).");
  EXPECT_EQ(m_->close_request, kCloseNone);

  // Accepted and already settled: straight into the match.
  fake_.mods_missing = 0;
  fake_.start_result = 0;
  // With the match settled, `np_start_match` also performs the launch step in the same call, so it
  // is acknowledged, the launcher asked to close for play and the "Starting match" text removed.
  fake_.launch_ready = true;
  fake_.session.active = 1;
  fake_.calls.clear();
  np_start_match(m_.get());
  EXPECT_TRUE(Called("set_ready 1"));
  EXPECT_TRUE(Called("ack_launch"));
  EXPECT_EQ(m_->close_request, kClosePlay);
  EXPECT_STREQ(m_->netplay_status, "");
}

// Walks `np_try_launch` through its checks in order: an active session, a selected ROM, the mods
// set up for the match, then the handover. Whether a failure acknowledges the match decides if it
// is tried again.
TEST_F(Lobby, LaunchStep) {
  Provider prov;
  const RecompLauncherCModProvider mods = ProviderTable(&prov);
  m_->mod_provider = &mods;

  // An inactive session is ignored and not acknowledged.
  np_try_launch(m_.get());
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_EQ(m_->close_request, kCloseNone);

  fake_.session.active = 1;
  fake_.session.session_number = 77;
  // An arbitrary nonzero byte in a reserved field. It has to reach the committed settings, which
  // shows that the session is copied whole and not field by field.
  fake_.session.reserved1[5] = 0xA5;
  m_->rom_selected = 0;
  // A missing ROM ends the attempt for good: the match is acknowledged without being played, and
  // the mod provider is not even asked.
  np_try_launch(m_.get());
  EXPECT_STREQ(m_->netplay_status, "Cannot start: select your ROM first.");
  EXPECT_TRUE(Called("ack_launch"));
  EXPECT_EQ(m_->close_request, kCloseNone);
  EXPECT_TRUE(prov.calls.empty());

  SelectVerifiedRom(m_.get());
  fake_.calls.clear();
  prov.clear_result = 0;
  prov.error = "pack A cannot load";
  // A mod failure is not acknowledged, so the match stays ready and the second call asks the
  // provider again.
  np_try_launch(m_.get());
  np_try_launch(m_.get());
  EXPECT_EQ(prov.calls.size(), 2u) << "tried again while the match stays ready";
  EXPECT_STREQ(m_->netplay_status, "Cannot start: pack A cannot load");
  EXPECT_STREQ(m_->mod_status, "pack A cannot load");
  EXPECT_FALSE(Called("ack_launch"));
  // An empty error text is replaced by a general sentence, so the status never ends after "Cannot
  // start: ".
  prov.error.clear();
  np_try_launch(m_.get());
  EXPECT_STREQ(m_->netplay_status, "Cannot start: The mod operation failed.");

  prov.clear_result = 1;
  np_try_launch(m_.get());
  EXPECT_TRUE(Called("ack_launch"));
  EXPECT_EQ(m_->close_request, kClosePlay);
  EXPECT_EQ(m_->netplay_session.session.session_number, 77u);
  EXPECT_EQ(m_->netplay_session.session.reserved1[5], 0xA5) << "reserved bytes pass untouched";
  LauncherSettings handed{};
  launcher_model_commit(m_.get(), &handed);
  EXPECT_EQ(handed.netplay_session.session.session_number, 77u) << "the entry hands the committed settings over";
  EXPECT_EQ(handed.netplay_session.session.reserved1[5], 0xA5);
  // The mods are set up for the path of the ROM that the model has selected.
  EXPECT_EQ(prov.calls.back(), std::string("clear_for_match ") + launcher_model_rom_path(m_.get()));
}

// The port is what follows the last colon, so "fe80::1:9000" gives "fe80::1" and "9000". Without a
// colon the whole text is the address and the port is 7777. An empty endpoint gives an empty
// address and the same port.
TEST(LobbyEndpoint, AddressAndPort) {
  struct Case {
    const char* endpoint;
    const char* address;
    const char* port;
  } cases[] = {{"192.168.1.20:7000", "192.168.1.20", "7000"},
               {"192.168.1.20", "192.168.1.20", "7777"},
               {"", "", "7777"},
               {"fe80::1:9000", "fe80::1", "9000"}};
  for (const Case& c : cases) {
    // Left uninitialised for every case, so both buffers have to be filled even when the endpoint
    // is empty.
    char address[96], port[16];
    lobby_endpoint_parts(c.endpoint, address, sizeof address, port, sizeof port);
    EXPECT_STREQ(address, c.address) << c.endpoint;
    EXPECT_STREQ(port, c.port) << c.endpoint;
  }
}

// Draws the lobby's pages over the same fake client. Checks look at the items logged while
// drawing, so a label has to match in full, including leading spaces and the hidden "##" ids.
class LobbyPage : public Lobby {
 protected:
  void Page() { draw_lobby(m_.get(), ui_.theme); }
  void Footer() { draw_lobby_footer(m_.get(), ui_.theme, 0.0f, 0.0f, 1000.0f); }
  UiHarness ui_;
};

TEST_F(LobbyPage, RowsShowStatusAndLatency) {
  // A latency of -1 means unknown. Cy is ready but lacks a mod, and the row says "Needs mods"
  // because of that.
  RecompLauncherCNetplaySeat cy = Seat(2, "Cy", true, false, false, -1);
  cy.reports_mod_state = 1;
  cy.missing_mods = 1;
  fake_.seats = {Seat(0, "Ana", true, true, true), Seat(1, "Bea", false, false, false, 87), cy};
  // Three of the four seats are taken, so one row is left to show "Open slot".
  fake_.room = 4;
  ui_.Frame([&] { Page(); });
  EXPECT_NE(UiHarness::Item("  3 / 4 seated"), nullptr);
  EXPECT_NE(UiHarness::Item("87 ms"), nullptr);
  EXPECT_NE(UiHarness::Item("Not ready"), nullptr);
  EXPECT_NE(UiHarness::Item("Needs mods"), nullptr);
  EXPECT_NE(UiHarness::Item("Open slot"), nullptr);
  EXPECT_EQ(UiHarness::Item("-1 ms"), nullptr) << "an unknown latency shows a dash";
  EXPECT_NE(UiHarness::Item("This build does not have lobby chat."), nullptr);
}

TEST_F(LobbyPage, GamePromptLaterHoldsUntilTheGameIsNeededAgain) {
  fake_.seats = {Seat(0, "Ana", true, true, true), Seat(1, "Bea")};
  auto page = [&] { Page(); };
  // Draws two frames before it looks, which gives a popup requested in the first one the chance to
  // be drawn in the second.
  auto prompt = [&] {
    ui_.Frame(page);
    ui_.Frame(page);
    return UiHarness::Item("Later") != nullptr;
  };
  m_->rom_selected = 0;
  ASSERT_TRUE(prompt());
  EXPECT_NE(UiHarness::ItemStarting("Every player runs the match from their own copy of"), nullptr);
  ASSERT_TRUE(ui_.Click("Later", page));
  EXPECT_FALSE(prompt());
  // Asked a second time to show that the dismissal lasts and does not just skip one check.
  EXPECT_FALSE(prompt());

  // Selecting a game ends the dismissal. When the game is then lost the prompt may appear again,
  // although Later was pressed before.
  SelectVerifiedRom(m_.get());
  EXPECT_FALSE(prompt());
  m_->rom_selected = 0;
  EXPECT_TRUE(prompt()) << "needed again: asks again";
}

TEST_F(LobbyPage, KickAndLobbyChat) {
  // Static, because the chat callbacks capture nothing and ignore their `user` pointer, yet still
  // have to reach these two.
  static std::vector<std::string> sent;
  static int chat_result;
  cb_.kick = [](void* u, int32_t seat) { Log(u, "kick " + std::to_string(seat)); };
  cb_.lobby_chat_send = [](void*, const char* text) -> RecompLauncherCBool {
    sent.push_back(text);
    return chat_result;
  };
  // With no messages to show, the room prints its greeting in place of the chat lines.
  cb_.lobby_chat_count = [](void*) { return int32_t(0); };
  cb_.lobby_chat_get = [](void*, int32_t, RecompLauncherCNetplayChatMessage*) -> RecompLauncherCBool { return 0; };
  fake_.seats = {Seat(0, "Ana", true, true, true), Seat(1, "Bea")};
  auto page = [&] { Page(); };
  ui_.Frame(page);
  ui_.Frame(page);
  EXPECT_NE(UiHarness::Item("Say hello \xE2\x80\x94 everyone in the room sees this."), nullptr);
  ASSERT_TRUE(ui_.Click("##kick", page));
  EXPECT_TRUE(Called("kick 1")) << "only the other player's row can be kicked";

  // A nonzero answer is a refused message. The text goes out trimmed on both sides as "gg", but
  // the input keeps "  gg" for another try and the status line says that chat is not available.
  chat_result = 1;
  std::strcpy(m_->chat_input, "  gg  ");
  ASSERT_TRUE(ui_.Click("Send", page));
  EXPECT_EQ(sent, std::vector<std::string>{"gg"});
  EXPECT_STREQ(m_->chat_input, "  gg") << "kept, its trailing spaces cut";
  EXPECT_STREQ(m_->netplay_status, "Chat is not available in this room.");

  // A guest gets no kick button.
  fake_.host = false;
  ui_.Frame(page);
  EXPECT_EQ(UiHarness::Item("##kick"), nullptr);
}

TEST_F(LobbyPage, MemoryCardOfferOnPsx) {
  // This replaces the model prepared by `SetUp`, so the netplay fields have to be set again. The
  // card offer is tested on this platform's model.
  m_ = MakeModel("psx");
  m_->netplay_offered = 1;
  m_->netplay = &cb_;
  m_->settings.memcard_inserted[0] = 1;
  lobby_set_rom_prompt_dismissed(true);  // a psx model without a disc: keep the game prompt away
  cb_.offer_memcard = [](void* u, int32_t usable, int32_t offer) {
    Log(u, "offer_memcard " + std::to_string(usable) + " " + std::to_string(offer));
  };
  // This player's own seat, able to bring a card and having one, but with nothing offered yet. The
  // click therefore asks for the offer to be switched on.
  RecompLauncherCNetplaySeat me = Seat(1, "Me", true, false, true);
  me.memcard_capable = me.has_memcard = 1;
  fake_.host = false;
  fake_.seats = {Seat(0, "Ana", true, true), me};
  auto page = [&] { Page(); };
  ui_.Frame(page);
  EXPECT_TRUE(Called("offer_memcard 1 -1")) << "each frame: the card's state, the offer unchanged";
  // The id counts seats from one, so seat 1 is "p2".
  ASSERT_TRUE(ui_.Click("##p2_memcard", page));
  EXPECT_TRUE(Called("offer_memcard 1 1"));
  // The dismissal is kept outside the model, so a new model does not reset it. It is put back for
  // the tests that expect the game prompt.
  lobby_set_rom_prompt_dismissed(false);
}

// A guest follows the host's settings and reads them from the client in each frame. The host reads
// them once and then works on its own values.
TEST_F(LobbyPage, MatchSettingsReadGuestEveryFrameHostOnce) {
  auto settings = [&](bool host) { draw_lobby_match_settings(m_.get(), ui_.theme, &cb_, host); };
  auto reads = [&] {
    int n = 0;
    for (const std::string& c : fake_.calls) n += c == "input_delay";
    return n;
  };
  // Both values lie outside their range, so 25 comes back as a delay of 20 and 1 as a prediction
  // of 2.
  fake_.input_delay = 25;
  fake_.prediction = 1;
  fake_.rollback = 0;
  ui_.Frame([&] { settings(false); });
  ui_.Frame([&] { settings(false); });
  EXPECT_EQ(reads(), 2);
  EXPECT_EQ(m_->net_input_delay, 20) << "clamped";
  EXPECT_EQ(m_->net_prediction, 2);
  EXPECT_EQ(m_->net_rollback, 0);

  fake_.calls.clear();
  // This flag is global and remembers that the host has read the settings. It has to be cleared
  // here, or a page drawn earlier could leave the host with no read to count.
  g_lobby_settings_synced = false;
  ui_.Frame([&] { settings(true); });
  ui_.Frame([&] { settings(true); });
  EXPECT_EQ(reads(), 1);
}

TEST_F(LobbyPage, MultitapAnalogOnlyWhereAvailable) {
  auto settings = [&] { draw_lobby_match_settings(m_.get(), ui_.theme, &cb_, true); };
  ui_.Frame(settings);
  EXPECT_EQ(UiHarness::Item("Multitap analog (hack)"), nullptr) << "not a PlayStation room";

  m_ = MakeModel("psx");
  // The option is checked with a PlayStation model, four players and a client that can receive the
  // setting. The click has to reach both the client and the model's own settings.
  m_->player_count = 4;
  cb_.set_multitap_analog = [](void* u, RecompLauncherCBool on) {
    Log(u, "set_multitap_analog " + std::to_string(on));
  };
  ui_.Frame(settings);
  ui_.Frame(settings);
  ASSERT_TRUE(ui_.Click("Multitap analog (hack)", settings));
  EXPECT_TRUE(Called("set_multitap_analog 1"));
  EXPECT_EQ(m_->settings.multitap_analog, 1);
}

// A settled match may arrive while either page is on screen, so drawing the page is enough to
// enter it. No button is pressed here.
TEST_F(LobbyPage, BrowserAndRoomTakeOverASettledMatch) {
  fake_.launch_ready = true;
  fake_.session.active = 1;
  fake_.session.session_number = 5;
  m_->lobby_list_requested = 1;
  ui_.Frame([&] { draw_netplay(m_.get(), ui_.theme); });
  EXPECT_EQ(m_->close_request, kClosePlay) << "the browser";
  EXPECT_TRUE(Called("ack_launch"));

  // Both traces of the first takeover are removed, so the room has to acknowledge and close by
  // itself.
  m_->close_request = kCloseNone;
  fake_.calls.clear();
  ui_.Frame([&] { Page(); });
  EXPECT_EQ(m_->close_request, kClosePlay) << "the room";
  EXPECT_TRUE(Called("ack_launch"));
}

TEST_F(LobbyPage, GuestFooterAndSwapDecline) {
  fake_.host = false;
  // A guest without a game is offered the ROM choice in the footer. PLAY is the host's button and
  // must not appear.
  m_->rom_selected = 0;
  ui_.Frame([&] { Footer(); });
  EXPECT_NE(UiHarness::Item("Select ROM\xE2\x80\xA6"), nullptr);
  EXPECT_EQ(UiHarness::Item("PLAY"), nullptr);
  EXPECT_NE(UiHarness::Item("Room Info"), nullptr);

  SelectVerifiedRom(m_.get());
  fake_.seats = {Seat(0, "Ana", true, true), Seat(1, "Me", true, false, true)};
  fake_.swap_request = true;
  ui_.Frame([&] { Page(); });
  ui_.Frame([&] { Page(); });
  ASSERT_NE(UiHarness::Item("Bea wants to swap seats with you."), nullptr);
  EXPECT_NE(UiHarness::Item("They are in P2; you would move there."), nullptr);
  // Declining answers 0 and also starts a quiet period in which further requests are refused
  // without a dialog.
  ASSERT_TRUE(ui_.Click("Keep my seat", [&] { Page(); }));
  EXPECT_TRUE(Called("answer_swap 0"));
  // The fake goes on reporting the same request. With the log cleared, the answer found after the
  // next frame was given without a click.
  fake_.calls.clear();
  ui_.Frame([&] { Page(); });
  EXPECT_TRUE(Called("answer_swap 0")) << "refused at once";
  EXPECT_EQ(UiHarness::Item("Bea wants to swap seats with you."), nullptr);
  EXPECT_NE(UiHarness::Item("Declining seat requests for another 30 s."), nullptr);
}

}  // namespace

namespace {

TEST(LobbyHeader, ModsStatus) {
  struct Features {
    std::vector<std::pair<std::string, bool>> list;  // name, enabled
  };
  // Static for the callbacks, which ignore `user` and read the list that the current case has put
  // here.
  static Features features;
  RecompLauncherCModProvider mods{};
  mods.feature_count = [](void*) { return int(features.list.size()); };
  mods.feature_get = [](void*, int i, RecompLauncherCModFeature* out) {
    if (i < 0 || i >= int(features.list.size())) return 0;
    std::snprintf(out->id, sizeof out->id, "f%d", i);
    std::snprintf(out->name, sizeof out->name, "%s", features.list[size_t(i)].first.c_str());
    out->enabled = features.list[size_t(i)].second;
    return 1;
  };
  auto m = MakeModel();
  char text[192];
  // Without a mod provider there is nothing to say about mods, so the plain title is used.
  np_lobby_mods_status(m.get(), text, sizeof text);
  EXPECT_STREQ(text, "LOBBY");

  m->mod_provider = &mods;
  struct Case {
    std::vector<std::pair<std::string, bool>> list;
    const char* want;
  } cases[] = {
      {{}, "Mods: vanilla match"},
      {{{"Turbo", false}}, "Mods: vanilla match"},
      {{{"Turbo", false}, {"Night race", true}}, "Mods: Night race"},
      {{{"Turbo", true}, {"Off", false}, {"Night race", true}, {"Rain", true}}, "Mods: Turbo +2 more"},
  };
  // Only enabled features count. The first one is named and the rest are a number: of the four in
  // the last row three are on, which gives "Turbo +2 more". With none enabled the match is called
  // vanilla.
  for (const Case& c : cases) {
    features.list = c.list;
    np_lobby_mods_status(m.get(), text, sizeof text);
    EXPECT_STREQ(text, c.want);
  }
  // A provider that cannot count its features reads the same as one with none enabled.
  mods.feature_count = nullptr;
  np_lobby_mods_status(m.get(), text, sizeof text);
  EXPECT_STREQ(text, "Mods: vanilla match");
}

}  // namespace

namespace {

// The guest's plan as the client reports it.
struct PlanFake {
  // The plan, its download states and the number of missing mods are separate answers. Nothing
  // here derives one from another, so a test has to set each to fit its case.
  std::vector<RecompLauncherCNetplayModPlanEntry> plan;
  // Values from 0 to 99 are the progress of a running download. The page shows no bar for the
  // other values tested, and tells a failure, -2, from the rest.
  std::vector<int> states;  // mod_plan_state per entry
  int missing = 0, overall = -1, download_result = 0;
  bool supported = true;
  std::vector<std::string> calls;
};
PlanFake* PF(void* u) { return static_cast<PlanFake*>(u); }

// The id is "pkg." plus the title, case kept. A nonempty `status` says why the entry does not fit
// this player's game.
RecompLauncherCNetplayModPlanEntry Entry(const char* title, bool installed, const char* status = "") {
  RecompLauncherCNetplayModPlanEntry e{};
  std::snprintf(e.id, sizeof e.id, "pkg.%s", title);
  std::snprintf(e.title, sizeof e.title, "%s", title);
  std::snprintf(e.version, sizeof e.version, "1.0");
  std::snprintf(e.status, sizeof e.status, "%s", status);
  e.installed = installed;
  return e;
}

// The mods dialog over its own small client table, since the plan entries here need states and
// versions that the plain `Fake` does not hold. The empty provider is filled by the tests that
// need resources or features.
class LobbyMods : public ::testing::Test {
 protected:
  void SetUp() override {
    cb_.user = &fake_;
    cb_.mod_plan_count = [](void* u) { return int32_t(PF(u)->plan.size()); };
    cb_.mod_plan_get = [](void* u, int32_t i, RecompLauncherCNetplayModPlanEntry* out) -> RecompLauncherCBool {
      if (i < 0 || i >= int32_t(PF(u)->plan.size())) return 0;
      *out = PF(u)->plan[size_t(i)];
      return 1;
    };
    cb_.mod_plan_state = [](void* u, int32_t i) {
      // An entry without a state of its own answers -1, so a test that does not care about
      // downloads can leave the list empty.
      return i < int32_t(PF(u)->states.size()) ? int32_t(PF(u)->states[size_t(i)]) : int32_t(-1);
    };
    cb_.mods_missing_count = [](void* u) { return int32_t(PF(u)->missing); };
    cb_.mod_download_percent = [](void* u) { return int32_t(PF(u)->overall); };
    cb_.mod_download_supported = [](void* u) -> RecompLauncherCBool { return PF(u)->supported; };
    cb_.download_mod = [](void* u, int32_t i) {
      PF(u)->calls.push_back("download_mod " + std::to_string(i));
      return int32_t(PF(u)->download_result);
    };
    cb_.download_missing_mods = [](void* u) {
      PF(u)->calls.push_back("download_missing_mods");
      return int32_t(PF(u)->download_result);
    };
    cb_.mod_plan_changed = [](void* u) { PF(u)->calls.push_back("mod_plan_changed"); };
    mods_ = ProviderTable(&prov_);
    m_->mod_provider = &mods_;
    m_->lobby_mods_open = 1;
  }
  void Modal(bool host) { draw_lobby_mods_modal(m_.get(), ui_.theme, &cb_, host); }
  // Draws the guest's dialog twice, so the log of the last frame comes from a dialog that was
  // already open.
  void Guest() {
    ui_.Frame([&] { Modal(false); });
    ui_.Frame([&] { Modal(false); });
  }

  UiHarness ui_;
  PlanFake fake_;
  Provider prov_;
  RecompLauncherCModProvider mods_{};
  RecompLauncherCNetplayCallbacks cb_{};
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(LobbyMods, GuestPlanRowsAndBulkDownload) {
  Guest();
  EXPECT_NE(UiHarness::Item("The host has not enabled any mods \xE2\x80\x94 vanilla match."), nullptr);
  EXPECT_EQ(UiHarness::ItemStarting("Download"), nullptr);

  // Four rows for four states. Turbo is installed, Night is at 42 percent and shows a bar, Rain's
  // download failed and Fog was never fetched. Turbo's status text must not raise the warning
  // about another dump, because it is already installed.
  fake_.plan = {Entry("Turbo", true, "built for another image"), Entry("Night", false), Entry("Rain", false),
                Entry("Fog", false)};
  fake_.states = {100, 42, -2, -5};
  // One missing mod gives a button named "Download", two or more give "Download All".
  fake_.missing = 1;
  Guest();
  EXPECT_NE(UiHarness::Item("Downloading\xE2\x80\xA6 42%"), nullptr) << "a bar for 0..99";
  EXPECT_EQ(UiHarness::ItemStarting("Downloading\xE2\x80\xA6 100"), nullptr);
  EXPECT_NE(UiHarness::Item("1.0  \xE2\x80\x94 download failed"), nullptr);
  EXPECT_NE(UiHarness::Item("1.0  \xE2\x80\x94 not installed"), nullptr);
  int gets = 0;
  for (const LauncherLoggedItem& item : launcher_item_log_last_frame()) gets += item.label == "##get";
  EXPECT_EQ(gets, 3) << "100, -2 and -5 show the button";
  EXPECT_NE(UiHarness::Item("Download"), nullptr);
  EXPECT_EQ(UiHarness::ItemStarting("One or more mods target a different dump"), nullptr)
      << "an installed entry's status does not count";

  fake_.missing = 2;
  // The same kind of text on an entry that is not installed does raise the warning.
  fake_.plan[3] = Entry("Fog", false, "needs the other image");
  Guest();
  EXPECT_NE(UiHarness::Item("Download All"), nullptr);
  EXPECT_NE(UiHarness::ItemStarting("One or more mods target a different dump"), nullptr);

  fake_.download_result = 1;
  ASSERT_TRUE(ui_.Click("Download All", [&] { Modal(false); }));
  EXPECT_EQ(fake_.calls.back(), "download_missing_mods");
  EXPECT_STREQ(m_->mod_status,
               "The download did not start. Leave and re-join to be offered these mods, or install them yourself.");

  // This answer means that another download is running. The message names the mod whose button was
  // pressed: the first "##get" belongs to Turbo, entry 0.
  fake_.download_result = -2;
  ASSERT_TRUE(ui_.Click(
      "##get", [&] { Modal(false); }, 0));
  EXPECT_EQ(fake_.calls.back(), "download_mod 0");
  EXPECT_STREQ(m_->mod_status, "Already downloading \xE2\x80\x94 let it finish, then get Turbo.");
  // A download that starts has to remove the message left by the refused one.
  fake_.download_result = 0;
  ASSERT_TRUE(ui_.Click(
      "##get", [&] { Modal(false); }, 0));
  EXPECT_STREQ(m_->mod_status, "");

  // Without download support the buttons disappear and a sentence takes their place, as the player
  // has to install the mods in some other way.
  fake_.supported = false;
  Guest();
  EXPECT_EQ(UiHarness::Item("##get"), nullptr);
  EXPECT_NE(UiHarness::ItemStarting("This build cannot download mods from the host yet."), nullptr);

  fake_.missing = 0;
  Guest();
  EXPECT_NE(UiHarness::Item("You have every mod this lobby needs."), nullptr);
}

// A change by the host is announced to the client with `mod_plan_changed`, but only once the
// provider has accepted it.
TEST_F(LobbyMods, HostTogglePlanChangeAndRefusal) {
  static std::vector<RecompLauncherCModFeature> features;
  static int enable_result;
  features.assign(1, RecompLauncherCModFeature{});
  std::snprintf(features[0].id, sizeof features[0].id, "night");
  std::snprintf(features[0].package_id, sizeof features[0].package_id, "pkg.night");
  std::snprintf(features[0].name, sizeof features[0].name, "Night race");
  mods_.feature_count = [](void*) { return int(features.size()); };
  mods_.feature_get = [](void*, int i, RecompLauncherCModFeature* out) {
    if (i < 0 || i >= int(features.size())) return 0;
    *out = features[size_t(i)];
    return 1;
  };
  mods_.feature_enable = [](void*, const char*, const char*, int on) {
    // A refused change leaves the feature as it was, like a provider that reports failure and
    // keeps its state.
    if (enable_result) features[0].enabled = on;
    return enable_result;
  };
  enable_result = 1;
  auto host = [&] { Modal(true); };
  ui_.Frame(host);
  ui_.Frame(host);
  ASSERT_TRUE(ui_.Click("##en", host));
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"mod_plan_changed"});
  EXPECT_EQ(features[0].enabled, 1);

  enable_result = 0;
  prov_.error = "";
  ASSERT_TRUE(ui_.Click("##en", host));
  // Still only the announcement of the first click: the refused one adds none and shows the
  // general error text, since the provider gives no reason.
  EXPECT_EQ(fake_.calls.size(), 1u);
  EXPECT_STREQ(m_->mod_status, "The mod operation failed.");

  features.clear();
  ui_.Frame(host);
  EXPECT_NE(UiHarness::Item("No mod features installed."), nullptr);
}

// The prompt remembers what was missing when it was dismissed. Supplying a file shrinks the list
// and keeps it closed; a file that was not there before opens it again.
TEST_F(LobbyMods, FilesPromptOpensOnlyWhenTheListGrows) {
  prov_.resources["pkg.a/f"] = {{"r1", "Disc A", true, false}, {"r2", "Disc B", true, false}};
  fake_.plan = {Entry("A", true)};
  // `Entry` made the id "pkg.A", while the resource is stored under "pkg.a/f". The id has to match
  // exactly for the files to be found.
  std::snprintf(fake_.plan[0].id, sizeof fake_.plan[0].id, "pkg.a");
  std::snprintf(fake_.plan[0].features, sizeof fake_.plan[0].features, "f");
  auto draw = [&] { draw_lobby_mod_files_popup(m_.get(), ui_.theme, &cb_, false); };
  auto shown = [&] {
    ui_.Frame(draw);
    ui_.Frame(draw);
    return UiHarness::Item("Later") != nullptr;
  };
  EXPECT_TRUE(shown());
  EXPECT_NE(UiHarness::Item("Disc B"), nullptr);
  ASSERT_TRUE(ui_.Click("Later", draw));
  EXPECT_FALSE(shown());

  prov_.resources["pkg.a/f"][0].valid = true;  // one supplied: stays closed
  EXPECT_FALSE(shown());
  prov_.resources["pkg.a/f"].push_back({"r3", "Disc C", true, false});  // a new one: reopens
  EXPECT_TRUE(shown());

  // With nothing missing the prompt closes by itself, without a click on Later.
  prov_.resources["pkg.a/f"].clear();
  EXPECT_FALSE(shown());
}

}  // namespace

namespace {

// A card is in only if the launcher can bring it, the player has one, it is offered and the host
// allows it. The icon can be clicked by the host for another player's offered card, and by a
// player for their own. The checks run from the launcher's ability downwards, so an older build is
// named even when a card is marked as offered.
TEST(LobbyCard, IconStates) {
  struct Case {
    bool capable, has, offered, self, host, allowed;
    bool on, clickable;
    const char* tip_start;
  } cases[] = {
      {true, true, true, false, true, true, true, true, "P2's memory card is in: Bea brings"},
      {true, true, true, false, false, true, true, false, "P2's memory card is in: Bea brings"},
      {true, true, true, false, true, false, false, true, "Guest memory cards are turned off by the host"},
      {true, true, false, false, true, true, false, false, "Bea has a memory card but has not offered it."},
      {true, true, false, true, false, true, false, true, "Bring your memory card:"},
      {false, true, true, false, true, true, false, false, "Bea's launcher cannot bring a memory card (older build)."},
      {true, false, false, true, false, true, false, false, "No memory card enabled in your slot 1."},
      {true, false, false, false, false, true, false, false, "Bea has no slot-1 memory card to bring."},
  };
  for (const Case& c : cases) {
    RecompLauncherCNetplaySeat seat = Seat(1, "Bea", true, false, c.self);
    seat.memcard_capable = c.capable;
    seat.has_memcard = c.has;
    seat.memcard_offered = c.offered;
    const LobbyCardState st = np_lobby_card_state(seat, c.host, c.allowed);
    EXPECT_EQ(st.on, c.on) << c.tip_start;
    EXPECT_EQ(st.clickable, c.clickable) << c.tip_start;
    // Compares only the start of the tooltip, as the text goes on with details and hints that are
    // checked below.
    EXPECT_EQ(std::string(st.tooltip).rfind(c.tip_start, 0), 0u) << st.tooltip;
  }
  RecompLauncherCNetplaySeat seat = Seat(1, "Bea");
  seat.memcard_capable = seat.has_memcard = seat.memcard_offered = 1;
  // The hint about clicking is given only to someone who can click. For the same offered card the
  // host reads how to turn it off, or how to allow it when cards are disallowed, and another guest
  // reads no hint.
  EXPECT_NE(std::strstr(np_lobby_card_state(seat, true, true).tooltip, "Click to turn it off."), nullptr);
  EXPECT_EQ(std::strstr(np_lobby_card_state(seat, false, true).tooltip, "Click"), nullptr);
  EXPECT_NE(std::strstr(np_lobby_card_state(seat, true, false).tooltip, "Click to allow P2's card."), nullptr);
}

}  // namespace
