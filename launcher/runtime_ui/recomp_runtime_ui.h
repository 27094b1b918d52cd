// The in-game runtime menu: a small settings menu a host can show over a
// running game.
//
// A host describes sections of items (toggles, ranges, choices, actions and
// texts) whose values live in the host and are read and written through the
// description's callbacks; the menu keeps navigation, a status line with a
// frame timer and a toast. This game's host creates none (it opens the
// launcher in-game instead); the model is here for the hosts that do.
#pragma once
#include <cstdint>

struct RecompRuntimeUiItem {
  const char* key;      // dotted identifier, "display.fullscreen"
  const char* section;  // null or empty: "Settings"
  const char* label;
  const char* help;
  int32_t type;  // 0 toggle, 1 range, 2 choice, 3 action, 4 text
  int32_t min;
  int32_t max;
  int32_t step;
  const char* const* choice_labels;
  uint64_t choice_count;
  const int32_t* choice_values;  // null: min, min + 1, ...
};

struct RecompRuntimeUiDesc {
  const char* title;  // "Settings" when null
  const char* subtitle;
  const RecompRuntimeUiItem* items;
  uint64_t item_count;
  void* user;
  int (*get_value)(void* user, const RecompRuntimeUiItem* item, int* out);
  int (*set_value)(void* user, const RecompRuntimeUiItem* item, int value);
  int (*action)(void* user, const RecompRuntimeUiItem* item);
  int (*enabled)(void* user, const RecompRuntimeUiItem* item);
  void (*changed)(void* user);
  void (*open_changed)(void* user, int open);
  int (*get_text)(void* user, const RecompRuntimeUiItem* item, char* buffer, uint64_t capacity);
  int (*commit_text)(void* user, const RecompRuntimeUiItem* item, const char* text);
  const char* platform_key;  // the views' colour palette
  const char* theme_name;
  const char* select_hint;
  const char* back_hint;
};

struct RecompRuntimeUi {
  RecompRuntimeUiDesc desc;
  uint32_t layout_flags;  // bit 0: large layout
  const char** section_names;
  uint64_t section_count;
  uint64_t current_section;
  uint64_t selected_item;
  int32_t open;
  int32_t in_section;
  int32_t status_frames;
  char status_text[48];
  int32_t text_editing;
  char edit_buffer[128];
  float backdrop_alpha;
  float opacity;
  char toast_title[96];
  char toast_message[320];
  RecompRuntimeUiItem* standard_items;
  const char** view_mode_labels;
  int32_t* view_mode_values;
};

RecompRuntimeUi* recomp_runtime_ui_create(const RecompRuntimeUiDesc* desc);
void recomp_runtime_ui_destroy(RecompRuntimeUi* ui);
bool recomp_runtime_ui_is_open(const RecompRuntimeUi* ui);
void recomp_runtime_ui_open(RecompRuntimeUi* ui);
void recomp_runtime_ui_close(RecompRuntimeUi* ui);
uint64_t recomp_runtime_ui_section_item_count(const RecompRuntimeUi* ui, uint64_t section);
const RecompRuntimeUiItem* recomp_runtime_ui_section_item(const RecompRuntimeUi* ui, uint64_t section,
                                                          uint64_t n);
bool recomp_runtime_ui_item_enabled(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item);
bool recomp_runtime_ui_current_value(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, int* out);
void recomp_runtime_ui_adjust_current(RecompRuntimeUi* ui, int direction, int activate, int repeat);
void recomp_runtime_ui_current_text(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, char* buffer,
                                    uint64_t size);
int recomp_runtime_ui_commit_text(RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, const char* text);
bool recomp_runtime_ui_wants_text_input(const RecompRuntimeUi* ui);
void recomp_runtime_ui_set_backdrop(RecompRuntimeUi* ui, float dim, float opacity);
void recomp_runtime_ui_set_status(RecompRuntimeUi* ui, const char* text);
void recomp_runtime_ui_set_toast(RecompRuntimeUi* ui, const char* title, const char* body);
bool recomp_runtime_ui_toast_visible(const RecompRuntimeUi* ui);
void recomp_runtime_ui_enter_section(RecompRuntimeUi* ui, uint64_t section);
void recomp_runtime_ui_leave_section(RecompRuntimeUi* ui);
int recomp_runtime_ui_handle_input(RecompRuntimeUi* ui, int action, int pressed, int repeat);

// Draws the open menu (and the toast, also while the menu is closed) over a
// 0xAARRGGBB frame, rows stride bytes apart; scale max(1, height / 224).
// Lowers the status timer by one per drawn frame. Draws nothing for a null
// pointer, a non-positive size or a stride below 4 * width.
void recomp_runtime_ui_render_argb8888(RecompRuntimeUi* ui, uint32_t* pixels, int width, int height, int stride);

// The standard item set: a menu built from a bit set of well-known items
// (display, graphics, audio and system rows) plus host items after them.
struct RecompRuntimeUiStandardDesc {
  RecompRuntimeUiDesc base;  // its items and item_count are ignored
  uint32_t layout_flags;     // bit 0: large layout
  uint64_t item_flags;       // which standard items, RECOMP_RUNTIME_UI_ITEM_*
  uint32_t view_mode_flags;  // bit 1: fixed 16:9 offered; bit 2: adaptive offered
  const char* native_label;  // null: "Native"
  const char* fixed_label;   // null: "16:9 fixed"
  const char* adaptive_label;  // null: "Adaptive"
  int32_t max_window_scale;      // 0 or less: 8
  int32_t max_resolution_scale;  // 0 or less: 8
  const RecompRuntimeUiItem* extra_items;  // copied after the standard ones
  uint64_t extra_count;
};

enum : uint64_t {
  RECOMP_RUNTIME_UI_ITEM_FULLSCREEN = 0x1,
  RECOMP_RUNTIME_UI_ITEM_WINDOW_SCALE = 0x2,
  RECOMP_RUNTIME_UI_ITEM_VIEW_MODE = 0x4,
  RECOMP_RUNTIME_UI_ITEM_WIDESCREEN_HUD = 0x8,
  RECOMP_RUNTIME_UI_ITEM_INTEGER_SCALE = 0x10,
  RECOMP_RUNTIME_UI_ITEM_LINEAR_FILTER = 0x20,
  RECOMP_RUNTIME_UI_ITEM_TEXTURE_FILTER = 0x40,
  RECOMP_RUNTIME_UI_ITEM_RESOLUTION_SCALE = 0x80,
  RECOMP_RUNTIME_UI_ITEM_COLOR_CORRECTION = 0x100,
  RECOMP_RUNTIME_UI_ITEM_LCD_GHOSTING = 0x200,
  RECOMP_RUNTIME_UI_ITEM_AUDIO = 0x400,
  RECOMP_RUNTIME_UI_ITEM_VOLUME = 0x800,
  RECOMP_RUNTIME_UI_ITEM_RESUME = 0x1000,
  RECOMP_RUNTIME_UI_ITEM_SAVE_STATE = 0x2000,
  RECOMP_RUNTIME_UI_ITEM_LOAD_STATE = 0x4000,
  RECOMP_RUNTIME_UI_ITEM_RESET = 0x8000,
  RECOMP_RUNTIME_UI_ITEM_FMV_FILTER = 0x10000,
};

// A menu of the chosen standard items followed by the extra items; null for
// a null description, nothing to show, or when memory runs out. The menu owns
// the arrays it builds and frees them when destroyed.
RecompRuntimeUi* recomp_runtime_ui_create_standard(const RecompRuntimeUiStandardDesc* desc);
