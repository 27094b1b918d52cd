// Drawing helpers shared by the online-play pages and dialogs
// (launcher_netplay_*.cpp). Every text they draw is also named in the item
// log, so the headless tests can read what a frame showed.
#pragma once

struct LauncherColor;
struct LauncherModel;
struct RecompLauncherCNetplayCallbacks;

// The online-play client, or null when online play is not offered or the
// host handed in no table.
const RecompLauncherCNetplayCallbacks* np_table(const LauncherModel* m);

// The status line under the online pages: `text`, cut to the field (null
// clears it).
void np_status(LauncherModel* m, const char* text);

// `text` in colour `c`, unwrapped.
void np_colored_text(const LauncherColor& c, const char* text);

// `text` in colour `c`, wrapped at `width` units from the cursor.
void np_colored_wrapped_at(const LauncherColor& c, float width, const char* text);

// A modal popup open exactly while `flag` is set: opened, centred, once no
// other popup is up, and closed in the frame the flag clears. A given
// `width` holds while the height follows the contents. True while its
// contents are to be drawn; then call np_end_modal with the same flag.
bool np_begin_modal(const char* title, bool flag, float width = 0.0f);
void np_end_modal(bool flag);
