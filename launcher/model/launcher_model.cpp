// The launcher model (model/launcher_model.h): views, restoring the host's
// defaults, the normalisation of stored values and the name tables.
#include "launcher/model/launcher_model.h"

#include "launcher/model/util.h"

using namespace launcher_model_detail;

// The order is the button index used by launcher_button_name, whose bound of 12 is a literal and
// must change together with this table.
const char* const kButtonNames[12] = {"Up", "Down", "Left", "Right", "A", "B",
                                      "X",  "Y",    "L",    "R",     "Start", "Select"};
const char* const kHotkeyNames[18] = {"Fullscreen",        "Reset",         "Pause",        "Pause (dimmed)",
                                      "Fast-forward",      "Window bigger", "Window smaller", "Volume up",
                                      "Volume down",       "FPS readout",   "Toggle renderer", "Solar level up",
                                      "Solar level down",  "Resume live solar", "Rewind",   "Save states menu",
                                      "Open launcher",     "Fast-forward toggle"};
// Indexed by LauncherView, but covering only ids 0 to 7; kViewNetplayMode and kViewSignIn are
// valid views whose name comes out as "?".
const char* const kViewNames[8] = {"Dashboard", "Settings", "Controller", "Netplay",
                                   "Mods",      "Assist Tools", "Credits", "Lobby"};
// Parallel to kButtonNames: index 4 pairs button "A" with key "X", and index 10 pairs "Start" with
// "Enter".
const char* const kP1Defaults[12] = {"Up", "Down", "Left", "Right", "X", "Z", "S", "A", "D", "C", "Enter", "RShift"};

namespace {

bool IsOnlineView(int view) {
  return view == kViewNetplay || view == kViewLobby || view == kViewNetplayMode || view == kViewSignIn;
}

}  // namespace

void launcher_model_normalize_settings(LauncherModel* m) {
  if (!m) return;
  LauncherSettings& s = m->settings;
  const int depth = s.RewindDepth;
  // An unlisted value takes the fallback, not its nearest neighbour: a depth of 190 becomes 50,
  // not 200.
  if (depth != 50 && depth != 100 && depth != 150 && depth != 200) s.RewindDepth = 50;
  const int interval = s.RewindInterval;
  if (interval != 1 && interval != 4 && interval != 8 && interval != 12 && interval != 15 && interval != 30)
    s.RewindInterval = 15;
  if (m->run_ahead_offered) s.RunAhead = Clamp(s.RunAhead, 0, 4);
}

void launcher_model_set_view(LauncherModel* m, int view) {
  // Ids outside the table (negative ones as well) would leave the pages
  // without a page to draw.
  if (!m || view < 0 || view > kViewSignIn) return;
  // The active flag makes the callback fire once per session: moving from Netplay to Lobby finds
  // it already set. Other pages, such as Settings, leave the session active; only the Dashboard
  // ends it.
  if (IsOnlineView(view) && m->netplay_offered && !m->netplay_active) {
    m->netplay_active = 1;
    if (m->netplay_activate) m->netplay_activate(1);
  } else if (view == kViewDashboard && m->netplay_active) {
    m->netplay_active = 0;
    if (m->netplay_activate) m->netplay_activate(0);
  }
  // Compares the old view with the new one, so it must run before the view is assigned. Selecting
  // Netplay again while on it keeps the request flag.
  if (m->view == kViewNetplay && view != kViewNetplay) m->lobby_list_requested = 0;
  m->view = view;
}

void launcher_model_open_config(LauncherModel* m, int player) {
  if (!m) return;
  m->view = kViewController;
  // An out-of-range player is pulled to the nearest end: -1 becomes 0 and 9 becomes 7.
  m->config_player = Clamp(player, 0, 7);
}

bool launcher_model_can_restore_defaults(const LauncherModel* m) { return m && m->defaults_present; }

void launcher_model_request_restore_defaults(LauncherModel* m) {
  // Only raises the confirmation flag; the settings stay untouched until
  // launcher_model_restore_defaults runs.
  if (m && m->defaults_present) m->restore_confirm_open = 1;
}

void launcher_model_restore_defaults(LauncherModel* m) {
  if (!m || !m->defaults_present) return;
  // Replaces the whole settings block, so every edit made in it is lost. Normalising has to follow
  // the copy, because the host's defaults may themselves hold values outside the accepted lists.
  m->settings = m->defaults;
  launcher_model_normalize_settings(m);
  m->restore_confirm_open = 0;
}

void launcher_model_cancel_restore_defaults(LauncherModel* m) {
  if (m) m->restore_confirm_open = 0;
}

const char* launcher_button_name(int index) { return index >= 0 && index < 12 ? kButtonNames[index] : "?"; }
const char* launcher_hotkey_name(int index) { return index >= 0 && index < 18 ? kHotkeyNames[index] : "?"; }
const char* launcher_view_name(int index) { return index >= 0 && index < 8 ? kViewNames[index] : "?"; }
