// The launcher's action bar: the strip along the bottom of the window that
// the root frame draws below every view.
//
// It holds the launcher's main decision, PLAY (RESUME in game), and around
// it the buttons of the current view: the skip-launcher check box on the
// dashboard, "Restore Defaults" on the settings view, QUIT GAME in game and
// NETPLAY on the first pages. PLAY goes through the launch-commit record
// (`launcher_commit_play`); everything else through model operations or the
// model's request fields (`close_request`, dialog flags).
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

// Draws the bar from the cursor position across the available width.
void draw_footer(LauncherModel* model, const LauncherTheme& theme);

// The tooltip of a PLAY that cannot be pressed (the first reason that
// applies).
const char* launcher_footer_play_blocked_reason(const LauncherModel* model);

// On the online-play browser the bar holds the online actions instead of
// PLAY: Host Lobby, Network Settings, Refresh and Join Direct (LAN) or the
// automatch button (below 708 units of width, in an "Actions" popup). The
// automatch button's label ("⚡ Automatch", or "⚡ Queued M:SS" while
// queued) made displayable into `out`, and its tooltip.
void launcher_footer_automatch_label(const LauncherModel* model, char* out, size_t size);
const char* launcher_footer_automatch_tooltip(const LauncherModel* model);
