// The constant per-console profiles of the launcher.
//
// One launcher library serves several consoles; the configuration's platform
// name picks a `SystemProfile`, which tells the pages which buttons, panels,
// file patterns and pictures the console has. This game's host declares
// "SUPER NINTENDO", so only the "snes" profile is reached here.
#pragma once
#include <cstdint>

#include "launcher/config/config.h"

struct LauncherModel;

struct SystemButton {
  const char* name;
  int32_t index;
};

struct SystemPadMode {
  int32_t id;
  const char* name;
  int32_t button_count;
};

struct SystemProfile {
  const char* id;             // "snes", "psx", "n64", ...
  const char* platform_name;  // "SUPER NINTENDO"
  const char* id2;
  const char* media_noun;  // "ROM" or "Disc"
  const SystemButton* buttons;
  int32_t button_count;  // at most 24
  const char* pad_image;
  const char* analog_pad_image;
  const char* digital_pad_image;
  int32_t max_players;
  const SystemPadMode* pad_modes;
  int32_t pad_mode_count;
  const int32_t* gamepad_bind_order;
  int32_t gamepad_bind_order_len;
  int32_t tpak_ports_unlimited;  // the configuration's pak-port count does not limit the ports
  bool (*memcard_preview)(const LauncherModel* model, int slot);  // empty in every profile
  int32_t widescreen_cells;
  const char* const* screen_kinds;
  int32_t screen_kind_count;
  LauncherIdentifyDiscFn identify_disc;
  const char* const* dashboard_panels;   // null-terminated
  const char* const* settings_panels;    // null-terminated
  const char* const* controller_panels;  // null-terminated
  const char* const* file_patterns;
  int32_t file_pattern_count;
  const char* file_filter_label;
  const char* renderer_labels[2];
  int32_t renderer_flag;
  const char* brand_image;  // null: "brand_mark.tga"; empty: none
  const char* wordmark_image;
  // Values only the pages read.
  int32_t media_kind;     // 1 for a disc platform
  int32_t save_kind;      // 0 none, 1 battery save, 2 memory cards
  int32_t memcard_slots;
  int32_t bind_slots;     // key slots per button on the controller page
  int32_t pad_bindable;
  const int32_t* bind_layout;
  int32_t bind_layout_cols;
  int32_t bind_layout_rows;
  int32_t fixed_audio_rate;
  uint32_t hotkey_mask;
  int32_t uses_bios;
  int32_t netplay_disc_handling;
};

// The eleven profiles, in the order "snes", "psx", "n64", "nes", "genesis",
// "gb", "gbc", "gba", "nds", "smsgg", "vb".
inline constexpr int kSystemProfileCount = 11;
extern const SystemProfile kSystemProfiles[kSystemProfileCount];
extern const int32_t kPsxGamepadBindOrder[24];
extern const char* const kScreenKindNames[4];
