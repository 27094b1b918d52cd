// The item log: every widget Dear ImGui lays out in a frame (id, label,
// rectangle, disabled and checked state), gathered through Dear ImGui's own
// item hooks. It is off unless a test run turns it on: then the front-end
// loop attaches it to its context, closes each frame with
// `launcher_item_log_end_frame`, and the script driver finds click targets
// by label (`press:`); with a file named, every frame whose items differ
// from the last written one is appended to it as a block
//
//   frame N
//   ID<TAB>LABEL<TAB>X<TAB>Y<TAB>W<TAB>H<TAB>DISABLED<TAB>CHECKED
//
// (ID in hex, the rectangle in logical units, DISABLED and CHECKED 0 or 1;
// CHECKED is 1 only for a ticked check box or radio button).
#pragma once
#include <string>
#include <vector>

struct LauncherLoggedItem {
  unsigned id = 0;
  std::string label;  // as passed to the widget, "##" part included
  float x = 0, y = 0, w = 0, h = 0;
  bool disabled = false;
  bool checked = false;
};

// Turns the log on for the next context that attaches; `path` may be null
// or empty (kept in memory only). Truncates the file.
void launcher_item_log_enable(const char* path);
void launcher_item_log_disable();
bool launcher_item_log_enabled();
// Hooks the current Dear ImGui context's items when the log is on.
void launcher_item_log_attach();
// After ImGui::Render: the frame's items become the last frame's.
void launcher_item_log_end_frame();
const std::vector<LauncherLoggedItem>& launcher_item_log_last_frame();
// Names the item `id` of this frame in the log, for widgets that do not
// report their label themselves (combos); no effect while the log is off.
void launcher_item_log_label(unsigned id, const char* label);
// Names the last drawn text (an item without id of its own) in the log as
// `text`, for tests that read what a page says; no effect while the log is
// off.
void launcher_item_log_text(const char* text);
// The last frame's item whose label, or its shown part before "##", is
// `label`; the last such item drawn wins. Null when none.
const LauncherLoggedItem* launcher_item_log_find(const char* label);
// The `n`-th such item in drawing order (0 first); null when fewer.
const LauncherLoggedItem* launcher_item_log_find_nth(const char* label, int n);
