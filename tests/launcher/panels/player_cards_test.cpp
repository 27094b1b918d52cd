// The player cards drawn headless: how many per row, the pad picture's size,
// the pad-mode buttons, the source list with connected, remembered and taken
// pads, and player 1's online seat in the card title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/shell/loop.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/player_cards.h"
#include "launcher/binds/pad_binds.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

const LauncherLoggedItem* Child(const char* name) {
  const std::string piece = std::string("/") + name + "_";
  for (const auto& item : launcher_item_log_last_frame())
    if (item.label.find(piece) != std::string::npos) return &item;
  return nullptr;
}

class PlayerCards : public ::testing::Test {
 protected:
  void SetUp() override { g_pad_count = 0; }
  void TearDown() override {
    g_pad_count = 0;
    g_pad = LauncherTexture{};
  }
  void Draw(float width = 1100.0f) {
    ui_.size.x = width;
    ui_.Frame([&] { panel_controller_draw(m_.get(), ui_.theme); });
  }
  // A few frames: nested auto-sized regions settle one level per frame.
  void Settle(float width = 1100.0f) {
    for (int i = 0; i < 4; ++i) Draw(width);
  }
  void Connect(int index, uint32_t instance, const char* name, const char* guid) {
    g_pads[index] = LauncherGamepadInfo{};
    g_pads[index].instance_id = instance;
    std::snprintf(g_pads[index].name, sizeof g_pads[index].name, "%s", name);
    std::snprintf(g_pads[index].guid, sizeof g_pads[index].guid, "%s", guid);
    g_pad_count = std::max(g_pad_count, index + 1);
  }
  // Opens player p's source combo and returns the frame's rows.
  void OpenSources(int p) {
    const auto& items = launcher_item_log_last_frame();
    int seen = 0;
    for (const auto& item : items)
      if (item.label == "##src" && seen++ == p) {
        ImGui::GetIO().AddMousePosEvent(item.x + item.w / 2, item.y + item.h / 2);
        Draw();
        ImGui::GetIO().AddMouseButtonEvent(0, true);
        Draw();
        ImGui::GetIO().AddMouseButtonEvent(0, false);
        Settle();
        return;
      }
    FAIL() << "no source combo for player " << p;
  }

  UiHarness ui_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(PlayerCards, Grid) {
  struct Case {
    float avail;
    int players, columns;
    float width;
  } cases[] = {{616, 2, 2, 300}, {615, 2, 1, 615}, {1000, 8, 3, (1000 - 32) / 3.0f}, {900, 1, 1, 900}, {0.5f, 2, 1, 0.5f}};
  for (const Case& c : cases) {
    const PlayerCardGrid g = player_card_grid(c.avail, c.players, 16.0f);
    EXPECT_EQ(g.columns, c.columns) << c.avail;
    EXPECT_FLOAT_EQ(g.card_width, c.width) << c.avail;
  }
  const PadPictureSize s = player_pad_picture_size(240, 120);
  EXPECT_FLOAT_EQ(s.w, 120.0f);
  EXPECT_FLOAT_EQ(s.h, 60.0f);
  EXPECT_FLOAT_EQ(player_pad_picture_size(100, 200).h, 78.0f);

  // Three players in two columns: the third starts a row below the first.
  m_->player_count = 3;
  m_->max_players = 3;
  const float pad = ImGui::GetStyle().WindowPadding.x;
  Settle(616.0f + 2 * pad);
  const LauncherLoggedItem *a = Child("pc0"), *b = Child("pc1"), *c = Child("pc2");
  ASSERT_TRUE(a && b && c);
  EXPECT_FLOAT_EQ(a->w, 300.0f);
  EXPECT_FLOAT_EQ(b->x, a->x + 316.0f);
  EXPECT_FLOAT_EQ(b->y, a->y);
  EXPECT_FLOAT_EQ(c->x, a->x);
  EXPECT_GE(c->y, a->y + a->h + 16.0f);
}

TEST_F(PlayerCards, PadModesAndIndicator) {
  m_->pad_modes_used = 1;
  m_->per_player_pad_modes = 1;
  m_->settings.player_source[0] = 1;
  m_->settings.pad_mode[0] = 2;
  Settle();
  const LauncherLoggedItem* analog = ui_.Item("Analog");  // player 2's card comes last
  ASSERT_NE(analog, nullptr);
  bool first_disabled = false;
  for (const auto& item : launcher_item_log_last_frame())
    if (item.label == "Analog") {
      first_disabled = item.disabled;
      break;
    }
  EXPECT_TRUE(first_disabled);  // the keyboard has no analog mode
  EXPECT_FALSE(analog->disabled);
  ASSERT_TRUE(ui_.Click("Analog", [&] { panel_controller_draw(m_.get(), ui_.theme); }));
  EXPECT_EQ(m_->settings.pad_mode[1], 1);

  m_->hide_player_cards = 1;
  Draw();
  EXPECT_EQ(Child("pc0"), nullptr);
}

// The indicator tells what is true: a gamepad source is "connected" only
// with a pad of that player plugged in.
TEST_F(PlayerCards, IndicatorIsConnectedOnlyWithThePlayersPad) {
  struct Case {
    const char* what;
    int source[2];
    const char* guid[2];
    int pads;  // plugged in: "03000000aaaa", then "03000000bbbb"
    const char* status[2];
  } cases[] = {
      {"no source, keyboard", {0, 1}, {"", ""}, 0, {"not assigned", "connected"}},
      {"gamepads, none plugged in (the first start)", {2, 2}, {"", ""}, 0, {"no gamepad", "no gamepad"}},
      {"gamepads, one plugged in: the first player's", {2, 2}, {"", ""}, 1, {"connected", "no gamepad"}},
      {"keyboard and gamepad, one plugged in", {1, 2}, {"", ""}, 1, {"connected", "connected"}},
      {"gamepads, two plugged in", {2, 2}, {"", ""}, 2, {"connected", "connected"}},
      {"a chosen pad that is not there", {2, 0}, {"03000000cccc", ""}, 2, {"no gamepad", "not assigned"}},
      {"a chosen pad that is there", {2, 0}, {"03000000bbbb", ""}, 2, {"connected", "not assigned"}},
      {"the only pad is the other player's choice", {2, 2}, {"", "03000000aaaa"}, 1, {"no gamepad", "connected"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_pad_count = 0;
    if (c.pads > 0) Connect(0, 7, "Pad A", "03000000aaaa");
    if (c.pads > 1) Connect(1, 8, "Pad B", "03000000bbbb");
    for (int p = 0; p < 2; ++p) {
      m_->settings.player_source[p] = c.source[p];
      std::snprintf(m_->settings.pad_guid[p], sizeof m_->settings.pad_guid[p], "%s", c.guid[p]);
      m_->pad_instance[p] = 0;
    }
    Settle();
    for (int p = 0; p < 2; ++p) EXPECT_STREQ(player_card_status(m_.get(), p), c.status[p]) << "player " << p + 1;
    // The card shows it: the first card's text, then the second's.
    const bool same = std::strcmp(c.status[0], c.status[1]) == 0;
    EXPECT_NE(launcher_item_log_find_nth(c.status[1], same ? 1 : 0), nullptr);
    EXPECT_NE(launcher_item_log_find_nth(c.status[0], 0), nullptr);
  }
}

// A connected pad chosen for player 1 is listed but disabled for player 2; a
// remembered pad that is unplugged reads "(disconnected)".
TEST_F(PlayerCards, SourcesOfferEachPadOnce) {
  Connect(0, 7, "Arcade Stick", "03000000aaaa");
  Connect(1, 9, "Gamepad", "03000000bbbb");
  Settle();
  OpenSources(0);
  ASSERT_NE(ui_.Item("Arcade Stick"), nullptr);
  ASSERT_NE(ui_.Item("Controller"), nullptr);
  ASSERT_TRUE(ui_.Click("Arcade Stick", [&] { panel_controller_draw(m_.get(), ui_.theme); }));
  EXPECT_EQ(m_->settings.player_source[0], 2);
  EXPECT_STREQ(m_->settings.pad_guid[0], "03000000aaaa");
  EXPECT_EQ(m_->pad_instance[0], 7);

  Draw();
  OpenSources(1);
  const LauncherLoggedItem* taken = ui_.Item("Arcade Stick");
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(taken->disabled);
  EXPECT_FALSE(ui_.Item("Controller")->disabled);
  ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, true);
  Draw();
  ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, false);
  Draw();

  g_pad_count = 0;  // unplugged
  Draw();
  OpenSources(0);
  EXPECT_NE(ui_.Item("Arcade Stick (disconnected)"), nullptr);
  g_pad_count = 0;
  m_->settings.player_source[0] = 1;
  Draw();
  ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, true);
  Draw();
  ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, false);
  Draw();
  OpenSources(0);
  const LauncherLoggedItem* none = ui_.Item("(no gamepad connected)");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->disabled);
}

struct Seats {
  bool session_ok = false;
  RecompLauncherCNetplaySession session{};
  std::vector<std::pair<int, std::string>> seats;
  std::string default_name = "Ana";
};

TEST_F(PlayerCards, NetplaySeat) {
  Seats s;
  RecompLauncherCNetplayCallbacks cb{};
  m_->netplay = &cb;
  EXPECT_EQ(player_card_seat(m_.get()), 1);  // no user pointer
  cb.user = &s;
  cb.session = [](void* u, RecompLauncherCNetplaySession* out) -> RecompLauncherCBool {
    auto* f = static_cast<Seats*>(u);
    *out = f->session;
    return f->session_ok;
  };
  cb.default_player_name = [](void* u) { return static_cast<Seats*>(u)->default_name.c_str(); };
  cb.seat_count = [](void* u) { return int32_t(static_cast<Seats*>(u)->seats.size()); };
  cb.seat_get = [](void* u, int32_t i, RecompLauncherCNetplaySeat* out) -> RecompLauncherCBool {
    auto* f = static_cast<Seats*>(u);
    out->seat = f->seats[size_t(i)].first;
    std::snprintf(out->name, sizeof out->name, "%s", f->seats[size_t(i)].second.c_str());
    return 1;
  };
  struct Case {
    bool ok;
    int active, slot;
    std::vector<std::pair<int, std::string>> seats;
    const char* own;
    int seat;
  } cases[] = {
      {true, 1, 2, {}, "", 3},                            // the settled session's seat
      {true, 0, 2, {{0, "Bo"}, {1, "Ana"}}, "", 2},        // inactive: the default name's seat
      {false, 1, 2, {{0, "Bo"}, {-1, "Ana"}}, "", 2},      // a negative index counts by position
      {true, 1, -1, {{4, "Cy"}, {0, "Ana"}}, "Cy", 5},     // the model's own name first
      {true, 1, -1, {{0, "Bo"}}, "", 1},                  // nobody matches
  };
  for (const Case& c : cases) {
    s.session_ok = c.ok;
    s.session.active = c.active;
    s.session.local_slot = c.slot;
    s.seats = c.seats;
    std::snprintf(m_->player_name, sizeof m_->player_name, "%s", c.own);
    EXPECT_EQ(player_card_seat(m_.get()), c.seat) << c.own << " " << c.slot;
  }
  m_->netplay_offered = 1;
  Draw();  // the title is drawn text; the card itself is there
  EXPECT_NE(Child("player0"), nullptr);
}

// The PlayStation profile lists the pads its store remembers before the
// connected ones: one not plugged in as "(disconnected)", a generic stored
// name replaced by the connected pad's own, a name the user gave kept; a
// choice applies that pad's profile.
TEST_F(PlayerCards, PlayStationListsRememberedPads) {
  TempDir dir;
  m_ = MakeModel("psx");
  launcher_binds_load(m_.get(), (dir / "config.ini").c_str(), (dir / "keybinds.ini").c_str());
  const std::string store = dir / "input.ini";
  constexpr char kPlain[] = "03000000aaaa0000000000000000aaaa";
  constexpr char kNamed[] = "03000000bbbb0000000000000000bbbb";
  constexpr char kAway[] = "03000000cccc0000000000000000cccc";
  hvk_psx_pad_binds_remember(store.c_str(), kPlain, "", -1);
  hvk_psx_pad_binds_remember(store.c_str(), kNamed, "", -1);
  hvk_psx_pad_binds_rename(store.c_str(), kNamed, "Left hand");
  hvk_psx_pad_binds_remember(store.c_str(), kAway, "Old Pad", 40);
  ASSERT_EQ(launcher_binds_psx_known_count(), 3);
  Connect(0, 11, "Arcade Stick", "03000000dddd0000000000000000dddd");
  Connect(1, 7, "DualSense", kPlain);
  Connect(2, 9, "Wireless Controller", kNamed);
  Settle();
  OpenSources(0);
  std::vector<std::string> rows;
  for (const auto& item : launcher_item_log_last_frame())
    if (item.label != "##src" && item.label.find('/') == std::string::npos && item.label.find("##") == std::string::npos)
      rows.push_back(item.label);
  const std::vector<std::string> pads = {"DualSense", "Left hand", "Old Pad (disconnected)", "Arcade Stick"};
  auto at = std::search(rows.begin(), rows.end(), pads.begin(), pads.end());
  EXPECT_NE(at, rows.end()) << testing::PrintToString(rows);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "DualSense"), 1) << "the connected pad is listed once";

  ASSERT_TRUE(ui_.Click("Old Pad (disconnected)", [&] { panel_controller_draw(m_.get(), ui_.theme); }));
  EXPECT_EQ(m_->settings.player_source[0], 2);
  EXPECT_STREQ(m_->settings.pad_guid[0], kAway);
  EXPECT_EQ(m_->settings.player_deadzone[0], 40) << "the remembered pad's own dead zone";
}

}  // namespace
