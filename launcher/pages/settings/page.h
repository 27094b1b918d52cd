// The settings page (view 1) and its panels.
//
// `draw_settings` lays the profile's settings panels out in one or two
// columns: the video panel on the left, the audio panel on the right with
// the further right-column panels under it, and the hotkey panel under both
// (in the right column for the PlayStation profile). The panels' draw
// functions are the registry's (panels/panels.h); the rows here change the
// model's settings block at once, nothing is written to disk until Play or
// close.
//
// The shader row lists the GLSL shaders and presets under the launcher's
// `assets/shaders` folder (rescanned every frame it is drawn) and stores the
// chosen file's path in the settings.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

// True when the last settings view was laid out in two columns.
extern bool g_settings_two_col;

// The video panel's rows and the rows other pages reuse; the window-scale,
// fullscreen and run-ahead rows write their value back through the model
// every frame they are drawn (an out-of-range stored value is clamped then).
void draw_display_controls(LauncherModel* model, const LauncherTheme& theme);
void row_window_scale(LauncherModel* model, const LauncherTheme& theme);
void row_fullscreen(LauncherModel* model, const LauncherTheme& theme);
void row_run_ahead(LauncherModel* model, const LauncherTheme& theme);
void draw_aspect_row(LauncherModel* model, const LauncherTheme& theme);

// The combo previews of those three rows for a stored value ("" when it is
// out of range; a window scale below 2 shows "1x").
const char* window_scale_preview(int scale);
const char* fullscreen_preview(int mode);
const char* run_ahead_preview(int frames);

// One listed shader or preset: its display name and its full path with "/"
// separators.
struct ShaderPresetEntry {
  std::string name;
  std::string path;
};
extern std::vector<ShaderPresetEntry> g_shader_presets;

// Rebuilds `g_shader_presets` from `asset("assets/shaders")`: regular files
// (or links to them) ending ".glsl" or ".glslp" in any case, none under a
// folder (or named) starting "." or "_", sorted by name. A missing folder
// gives an empty list.
void refresh_shader_presets();
// True when `configured` names the same existing file as `preset_path`, taken
// as given (relative to the working directory) or against the executable's
// folder.
bool shader_path_matches(const char* preset_path, const char* configured);
// The display name of a preset at `relative` (to the presets folder): the
// last extension dropped, "-", "/" and "_" as spaces, each word capitalised.
std::string shader_preset_name(const std::string& relative);
void draw_shader_row(LauncherModel* model, const LauncherTheme& theme);

void draw_audio_controls(LauncherModel* model, const LauncherTheme& theme);
void draw_system_controls(LauncherModel* model, const LauncherTheme& theme);

// The short label of a gamepad button ("select" for SDL's "back", "l1",
// "r1", "l3", "r3"; "button" when SDL has no name).
const char* settings_pad_button_label(int button);
// The label of a gamepad binding code into `out` (at most `size` bytes with
// the terminator): 1..99 a button (code - 1), 100..999 an axis direction
// ((code - 100) / 2, odd codes positive), 1000 and up a chord of buttons
// (bit i of code - 1000), anything else "(unbound)".
void settings_pad_label(int code, char* out, size_t size);
