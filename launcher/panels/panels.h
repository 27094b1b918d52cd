// The panel registry: every box a launcher page can show (game card,
// controller, saves, video, audio, ...) with its page, column, availability
// test and draw function, in one static table, `kPanelRegistry`.
//
// A console profile names the panels each page may show (three
// null-terminated id lists in `SystemProfile`); a page asks for a panel with
// `find_composed`, which answers only for listed, registered and available
// panels. A page skips what it is not given and closes the gap.
#pragma once
#include <cstdint>

struct LauncherModel;
struct LauncherTheme;

struct LauncherPanel {
  const char* id;   // null ends the table
  uint32_t page;    // 0 dashboard, 1 settings, 2 controller configuration
  uint32_t column;  // 0..2, the place within its page
  bool (*available)(const LauncherModel* model);  // null: always
  void (*draw)(LauncherModel* model, const LauncherTheme& theme);
};

extern const LauncherPanel kPanelRegistry[];

// The registry row of `id` when `list` (null-terminated) names it, the
// registry has it and it is available for `model`; otherwise null.
const LauncherPanel* find_composed(const char* const* list, const char* id, const LauncherModel* model);

const LauncherPanel* launcher_panels_all();
const LauncherPanel* launcher_panel_find(const char* id);
bool launcher_panel_available(const LauncherPanel* row, const LauncherModel* model);
// "Dear ImGui".
const char* launcher_backend_name();

// The availability tests.
bool avail_identity(const LauncherModel* m);
bool avail_save(const LauncherModel* m);
bool avail_tpak(const LauncherModel* m);
bool avail_input(const LauncherModel* m);
bool avail_system(const LauncherModel* m);
bool avail_solar(const LauncherModel* m);

// The panels' draw functions.
void panel_game_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_controller_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_identity_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_save_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_tpak_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_video_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_audio_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_input_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_system_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_solar_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_hotkeys_draw(LauncherModel* m, const LauncherTheme& theme);
void panel_controller_config_draw(LauncherModel* m, const LauncherTheme& theme);
