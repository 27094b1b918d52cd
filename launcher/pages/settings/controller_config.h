// The controller page (view 2): one player's input source, saved pad
// profile, dead zone, controller pak, mouse and motion options, the camera
// keys of a 3D mod, the binding tables with their capture and auto map, the
// light gun and the host's shortcut keys; plus the shortcut helpers the
// assist tools page shares. Call the draw functions inside an ImGui frame.
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

void draw_controller_config_view(LauncherModel* model, const LauncherTheme& theme);
// The binding section alone ("cfg_binds").
void draw_controller_bind_tables(LauncherModel* model, const LauncherTheme& theme);

// The gyro meter's output for a rate in radians per second at `sensitivity`:
// -(rate x 128) x sensitivity, clamped to -1536..1536.
float gyro_meter_output(float rate, float sensitivity);

// The stored code of shortcut `slot`: the key of action i at i, its pad code
// at 8 + i (the settings block's values, which captures and resets change);
// 0 outside 0..15.
int assist_stored_code(const LauncherModel* model, int slot);
// Whether shortcut bindings may show a controller column (always, except on
// the PlayStation profile without player 1's gamepad connected).
bool assist_pad_column_available(const LauncherModel* model);
// The label of a shortcut pad code into `out` (`size` bytes with the
// terminator); on the PlayStation profile a single button reads
// "select + <button>".
void assist_pad_label(const LauncherModel* model, int code, char* out, size_t size);
// The hint about single-button shortcuts on the PlayStation profile.
void draw_assist_pad_chord_hint(const LauncherModel* model, const LauncherTheme& theme);
// The rows of a shortcut table, inside its BeginTable: each action's name,
// its key and, with `pad_column`, its controller binding, a click on either
// arming a capture; `look` gives the buttons' width and what an armed one
// reads.
struct AssistRowLook {
  float button_width;
  const char* key_prompt;
  const char* pad_prompt;
};
void assist_binding_rows(LauncherModel* model, bool pad_column, const AssistRowLook& look);
// Under a shortcut table: the PlayStation profile's chord hint with a
// controller column, else why the controller column is hidden.
void assist_hidden_hint(const LauncherModel* model, const LauncherTheme& theme, bool pad_column);
