// The launcher model's views, restoring defaults, the normalisation of stored
// values, the name tables and the console profiles.
#include <gtest/gtest.h>

#include <vector>

#include "tests/launcher/model_fixture.h"

namespace {

// The hook is a plain function without a user pointer, so its calls are recorded in a global that
// the test has to clear first.
std::vector<int> g_activations;
void RecordActivation(int active) { g_activations.push_back(active); }

// A depth or interval outside its list falls back to 50 or 15, while run-ahead is clamped: 9
// becomes 4 and -3 becomes 0. Where run-ahead is not offered, the stored 9 is left alone.
TEST(LauncherModel, NormalisationOfStoredValues) {
  struct {
    int depth, interval, run_ahead;
    bool offered;
    int want_depth, want_interval, want_run_ahead;
  } cases[] = {
      {100, 30, 2, true, 100, 30, 2},  {120, 7, 9, true, 50, 15, 4},  {0, 0, -3, true, 50, 15, 0},
      {200, 1, 9, false, 200, 1, 9},
  };
  for (auto c : cases) {
    auto m = MakeModel();
    m->run_ahead_offered = c.offered;
    // The normalisation is reached through restoring defaults, which does nothing unless defaults
    // are present.
    m->defaults_present = 1;
    m->defaults.RewindDepth = c.depth;
    m->defaults.RewindInterval = c.interval;
    m->defaults.RunAhead = c.run_ahead;
    m->restore_confirm_open = 1;
    launcher_model_restore_defaults(m.get());
    EXPECT_EQ(m->settings.RewindDepth, c.want_depth);
    EXPECT_EQ(m->settings.RewindInterval, c.want_interval);
    EXPECT_EQ(m->settings.RunAhead, c.want_run_ahead);
    EXPECT_EQ(m->restore_confirm_open, 0);
  }
}

TEST(LauncherModel, RestoreDefaultsNeedsDefaults) {
  auto m = MakeModel();
  m->settings.Volume = 33;
  m->settings.RewindInterval = 7;
  EXPECT_FALSE(launcher_model_can_restore_defaults(m.get()));
  launcher_model_request_restore_defaults(m.get());
  EXPECT_EQ(m->restore_confirm_open, 0);
  // With no defaults the call must not even normalise: an interval of 7 is not a listed value and
  // would otherwise turn into 15.
  launcher_model_restore_defaults(m.get());
  EXPECT_EQ(m->settings.Volume, 33);
  EXPECT_EQ(m->settings.RewindInterval, 7);

  m->defaults_present = 1;
  m->defaults.Volume = 80;
  EXPECT_TRUE(launcher_model_can_restore_defaults(m.get()));
  launcher_model_request_restore_defaults(m.get());
  EXPECT_EQ(m->restore_confirm_open, 1);
  launcher_model_cancel_restore_defaults(m.get());
  EXPECT_EQ(m->restore_confirm_open, 0);
  EXPECT_EQ(m->settings.Volume, 33);
  // Restoring does not need the confirmation to be open; it was cancelled just before.
  launcher_model_restore_defaults(m.get());
  EXPECT_EQ(m->settings.Volume, 80);

  EXPECT_FALSE(launcher_model_can_restore_defaults(nullptr));
  launcher_model_request_restore_defaults(nullptr);
  launcher_model_restore_defaults(nullptr);
  launcher_model_cancel_restore_defaults(nullptr);
  launcher_model_normalize_settings(nullptr);
}

// The hook must run once each time online play becomes active or inactive, not at each change of
// view.
TEST(LauncherModel, ViewsAndTheOnlinePlayHook) {
  g_activations.clear();
  auto m = MakeModel();
  m->netplay_activate = RecordActivation;
  launcher_model_set_view(m.get(), kViewLobby);  // online play not offered
  EXPECT_EQ(m->view, kViewLobby);
  EXPECT_TRUE(g_activations.empty());

  m->netplay_offered = 1;
  // 10 and -1 are no views and are ignored. The first valid call then activates online play
  // although the lobby is already shown, and the second finds it active and does not call the hook
  // again.
  launcher_model_set_view(m.get(), 10);
  launcher_model_set_view(m.get(), -1);
  EXPECT_EQ(m->view, kViewLobby);
  launcher_model_set_view(m.get(), kViewLobby);
  launcher_model_set_view(m.get(), kViewLobby);
  EXPECT_EQ(g_activations, std::vector<int>{1});
  // The settings view keeps online play active, so a player can visit it without dropping the
  // connection state; the dashboard ends it.
  launcher_model_set_view(m.get(), kViewSettings);
  EXPECT_EQ(m->netplay_active, 1);
  launcher_model_set_view(m.get(), kViewDashboard);
  EXPECT_EQ(g_activations, (std::vector<int>{1, 0}));
  EXPECT_EQ(m->netplay_active, 0);
  launcher_model_set_view(m.get(), kViewDashboard);
  EXPECT_EQ(g_activations.size(), 2u);

  m->netplay_activate = nullptr;  // no hook: the flag still follows
  launcher_model_set_view(m.get(), kViewSignIn);
  EXPECT_EQ(m->netplay_active, 1);

  // Assigned directly to start from a known state. Entering the same view again keeps the pending
  // list request, and leaving it drops the request.
  m->view = kViewNetplay;
  m->lobby_list_requested = 1;
  launcher_model_set_view(m.get(), kViewNetplay);
  EXPECT_EQ(m->lobby_list_requested, 1);
  launcher_model_set_view(m.get(), kViewMods);
  EXPECT_EQ(m->lobby_list_requested, 0);

  // Player numbers are clamped to 0 to 7, unlike view numbers, which are refused when out of
  // range.
  launcher_model_open_config(m.get(), 12);
  EXPECT_EQ(m->view, kViewController);
  EXPECT_EQ(m->config_player, 7);
  launcher_model_open_config(m.get(), -2);
  EXPECT_EQ(m->config_player, 0);
  launcher_model_set_view(nullptr, 1);
  launcher_model_open_config(nullptr, 1);
}

// Checks the last valid index of the button and hotkey tables and the one after it, which must
// give "?" instead of reading past the end.
TEST(LauncherModel, NameTables) {
  EXPECT_STREQ(launcher_button_name(11), "Select");
  EXPECT_STREQ(launcher_button_name(12), "?");
  EXPECT_STREQ(launcher_button_name(-1), "?");
  EXPECT_STREQ(launcher_hotkey_name(0), "Fullscreen");
  EXPECT_STREQ(launcher_hotkey_name(17), "Fast-forward toggle");
  EXPECT_STREQ(launcher_hotkey_name(18), "?");
  EXPECT_STREQ(launcher_view_name(7), "Lobby");
  EXPECT_STREQ(launcher_view_name(8), "?");
  EXPECT_STREQ(kP1Defaults[11], "RShift");
}

// The ids fix the order of the table as well as its content, so a new profile needs an entry in
// the list here.
TEST(LauncherModel, ProfileTable) {
  const char* ids[] = {"snes", "psx", "n64", "nes", "genesis", "gb", "gbc", "gba", "nds", "smsgg", "vb"};
  for (int i = 0; i < kSystemProfileCount; ++i) {
    const SystemProfile& p = kSystemProfiles[i];
    EXPECT_STREQ(p.id, ids[i]);
    ASSERT_NE(p.buttons, nullptr) << p.id;
    EXPECT_LE(p.button_count, 24) << p.id;
    // Each button's index must equal its position, because the bind order refers to buttons by
    // number.
    for (int b = 0; b < p.button_count; ++b) EXPECT_EQ(p.buttons[b].index, b) << p.id;
    for (int o = 0; o < p.gamepad_bind_order_len; ++o) EXPECT_LT(p.gamepad_bind_order[o], p.button_count) << p.id;
    ASSERT_NE(p.controller_panels, nullptr);
    EXPECT_STREQ(p.controller_panels[0], "controller_config");
  }
  const SystemProfile* snes = ProfileById("snes");
  EXPECT_STREQ(snes->platform_name, "SUPER NINTENDO");
  EXPECT_EQ(snes->button_count, 12);
  EXPECT_EQ(snes->max_players, 2);
  EXPECT_STREQ(snes->buttons[11].name, "Select");
  EXPECT_STREQ(snes->file_filter_label, "SNES ROM (.sfc .smc .fig .swc)");
  EXPECT_EQ(snes->file_pattern_count, 4);
  EXPECT_STREQ(snes->settings_panels[2], "hotkeys");
  // A null entry ends the panel list, so snes has exactly three panels.
  EXPECT_EQ(snes->settings_panels[3], nullptr);
  EXPECT_EQ(ProfileById("psx")->button_count, 24);
  EXPECT_STREQ(ProfileById("psx")->media_noun, "Disc");
  EXPECT_EQ(ProfileById("n64")->tpak_ports_unlimited, 1);
  EXPECT_EQ(ProfileById("genesis")->pad_mode_count, 2);
  EXPECT_EQ(ProfileById("smsgg")->file_pattern_count, 0);
  EXPECT_STREQ(ProfileById("gbc")->screen_kinds[6], "Super Game Boy (No Border)");
}

}  // namespace
