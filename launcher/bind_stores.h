// The keyboard binding stores of the console profiles.
//
// Each store is a module of free functions over one process-wide table: it
// loads on first use, rewrites its file on every change, keeps foreign lines
// of shared files and fails silently on file errors. Key codes are SDL
// scancodes (0 unbound), with 513..517 for mouse buttons 1..5.
#pragma once
#include <cstdint>

// Rewrites one "key = value" line of an INI file in place (the launcher's only
// way of changing a key of a shared file).
void launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value);

// keybinds.ini of the two SNES pads; buttons a, b, x, y, l, r, start, select,
// up, down, left, right, l2, r2, l3, r3.
// The file is keybinds.ini in the folder of `path`, or the host's file
// (host/keybinds.h) for a null path; it is replaced whole on every save.
// Player 2 is selected by the value 2, any other value selects player 1.
void holvek_keybinds_init(const char* path);
const uint32_t* holvek_keybinds_get(void);  // 32 codes, player 1 first
int holvek_keybinds_button_count(void);      // 16
const char* holvek_keybinds_button_name(int button);  // "?" outside 0..15
uint32_t holvek_keybinds_get_button(int player, int button);
void holvek_keybinds_set_button(int player, int button, uint32_t scancode);
void holvek_keybinds_reset_player(int player);
void holvek_keybinds_save(void);
const char* holvek_keybinds_path(void);  // empty before the first init
// The pad buttons held (bit 11 B, 10 Y, 9 Select, 8 Start, 7..4 Up, Down,
// Left, Right, 3 A, 2 X, 1 L, 0 R) in SDL's keyboard state; 0 for null.
uint32_t holvek_keybinds_read_player(const bool* state, int player);

// PlayStation keys: five players, 24 buttons, two slots each.
void hvk_psx_binds_init(const char* path);
uint32_t hvk_psx_binds_get_slot(const char* path, int player, int button, int slot);
void hvk_psx_binds_set_slot(const char* path, int player, int button, int slot, uint32_t code);
void hvk_psx_binds_save(const char* path);
void hvk_psx_binds_reset(const char* path, int player);

// N64 input.cfg: device 0 keyboard, 1 gamepad; 18 inputs, two slots.
void hvk_n64_binds_init(const char* path);
void hvk_n64_binds_get(const char* path, int device, int input, int slot, int* kind, int* value);
void hvk_n64_binds_set(const char* path, int device, int input, int slot, int kind, int value);
void hvk_n64_binds_reset_device(const char* path, int device);
void hvk_n64_binds_label(int kind, int value, char* out, int size);

// NES keys, light gun and camera actions.
void hvk_nes_binds_init(const char* path);
uint32_t hvk_nes_binds_get(const char* path, int player, int button);
void hvk_nes_binds_set(const char* path, int player, int button, uint32_t code);
void hvk_nes_binds_reset(const char* path, int player);
void hvk_nes_zapper_get(const char* path, int* mouse, int* crosshair);
void hvk_nes_zapper_set(const char* path, int mouse, int crosshair);
uint32_t hvk_nes_camera_bind_get(const char* path, int action);
void hvk_nes_camera_bind_set(const char* path, int action, uint32_t code);
void hvk_nes_camera_bind_reset(const char* path);

// Genesis settings.ini.
void hvk_genesis_binds_init(const char* path);
uint32_t hvk_genesis_binds_get_key(const char* path, int player, int button);
void hvk_genesis_binds_get_pad(const char* path, int player, int button, int* kind, int* code, int* direction);
void hvk_genesis_binds_set_key(const char* path, int player, int button, uint32_t code);
void hvk_genesis_binds_set_pad(const char* path, int player, int button, int kind, int code, int direction);
void hvk_genesis_binds_reset(const char* path, int player);

// Game Boy runtime_prefs.ini: eight buttons, two slots.
void hvk_gb_binds_init(const char* path);
uint32_t hvk_gb_binds_get_slot(const char* path, int button, int slot);
void hvk_gb_binds_set_slot(const char* path, int button, int slot, uint32_t code);
void hvk_gb_binds_reset(const char* path);
