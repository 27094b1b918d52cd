// The binding dispatcher: the model's bindings through the store of the
// running profile.
//
// `launcher_binds_load` remembers the configuration and key-bind paths (its
// own copies: the caller's strings may go) and loads the store of the
// model's profile; every other call writes one binding (or profile) to that
// store and refreshes the model's label texts. Players are numbered from 1
// where stated.
#pragma once
#include <cstdint>

#include "launcher/platform/launcher_input.h"

struct LauncherModel;

void launcher_binds_load(LauncherModel* m, const char* config_path, const char* keybinds_path);
void launcher_binds_refresh(LauncherModel* m);
void launcher_binds_refresh_camera(LauncherModel* m);
void launcher_binds_reset_camera(LauncherModel* m);
void launcher_binds_reset_player(LauncherModel* m, int player);
void launcher_binds_set_button(LauncherModel* m, int player, int button, int key_code);
void launcher_binds_set_button_slot(LauncherModel* m, int player, int button, int slot, int code);
void launcher_binds_set_camera(LauncherModel* m, int action, int code);
void launcher_binds_set_field(LauncherModel* m, int player, int input, int slot, int kind, int value);
void launcher_binds_set_hotkey(LauncherModel* m, int hotkey, int key_code, int modifiers);
void launcher_binds_set_pad_button(LauncherModel* m, int player, int button, int kind, int number, int direction);
// The NES light-gun switches into the bind file, whatever the profile.
void launcher_binds_set_zapper(int mouse, int crosshair);

// SNES controller profiles in config.ini [Controller.<guid>] (players 1 and 2).
void launcher_binds_apply_snes_pad_profile(LauncherModel* m, int player);
void launcher_binds_save_snes_gamepad(LauncherModel* m, int player);
void launcher_binds_rename_snes_gamepad(LauncherModel* m, int player, const char* name);
void launcher_binds_delete_snes_gamepad(LauncherModel* m, int player);
int launcher_binds_snes_profile_exists(const LauncherModel* m, int player);
void launcher_binds_hydrate_snes_pad_names(LauncherModel* m, const LauncherGamepadInfo* pads, int count);

// PlayStation and N64 per-controller profiles ("input.ini" beside the bind
// file), players 1 to 8; each does nothing on another profile. The PlayStation
// pad hand-out runs once a frame after the poll (`sync`) and before a launch
// (`prepare`, which saves every player's profile).
void launcher_binds_apply_psx_pad_profile(LauncherModel* m, int player);  // player 0..7
void launcher_binds_save_psx_gamepad(LauncherModel* m, int player);
void launcher_binds_save_psx_keyboard(LauncherModel* m, int player);
void launcher_binds_rename_psx_gamepad(LauncherModel* m, int player, const char* name);
void launcher_binds_delete_psx_gamepad(LauncherModel* m, int player);
void launcher_binds_hydrate_psx_pad_names(LauncherModel* m);
void launcher_binds_prepare_psx_launch(LauncherModel* m, const LauncherGamepadInfo* pads, int count);
void launcher_binds_sync_psx_pad_sources(LauncherModel* m, const LauncherGamepadInfo* pads, int count);
int launcher_binds_psx_known_count(void);
int launcher_binds_psx_known_at(int index, char guid[40], char label[64]);
bool launcher_binds_psx_name_is_custom(const char* guid);
void launcher_binds_save_n64_gamepad(LauncherModel* m, int player);
void launcher_binds_rename_n64_gamepad(LauncherModel* m, int player, const char* name);
void launcher_binds_delete_n64_gamepad(LauncherModel* m, int player);
