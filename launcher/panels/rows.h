// The row conventions the settings panels share: a label in the theme's
// dim colour aligned to the frame padding, then on the same line the
// control right-aligned (the cursor advances by the larger of the space
// left less the control's width and the theme's `space_m`). Texts pass
// through `launcher_i18n_text`. Call inside an ImGui frame.
#pragma once
#include <string>

struct LauncherColor;
struct LauncherTheme;

// The label, translated and dim; the cursor stays on its line.
void settings_row_label(const LauncherTheme& theme, const char* label);
// Moves the cursor so that a control `control_width` wide ends at the right.
void settings_right_align(const LauncherTheme& theme, float control_width);
// A labelled check box showing `value`; true when clicked.
bool settings_check_row(const LauncherTheme& theme, const char* label, const char* id, bool value);
// A labelled button `width` x 30 showing `shown` (translated), in the ID
// scope of the label; true when pressed.
bool settings_cycle_row(const LauncherTheme& theme, const char* label, const char* shown, float width);
// BeginCombo `width` wide, named `id` in the item log.
bool settings_begin_combo(const char* id, const char* preview, float width);
// The last item's tooltip (translated): after Dear ImGui's hover delay, or
// at once; optionally also while the item is disabled.
void settings_tooltip(const char* text, bool at_once, bool when_disabled);
// `text` wrapped in `colour` and named in the item log; when it differs from
// the text `last` holds (which it then holds), the card or page that scrolls
// brings it into view.
void settings_notice(const LauncherColor& colour, const char* text, std::string& last);
