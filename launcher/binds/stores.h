// The keyboard binding stores of the console profiles.
//
// Each store is a module of free functions over one process-wide table: it
// loads on first use, rewrites its file on every change and keeps foreign
// lines of shared files. A file that cannot be read leaves the defaults; a
// failed write keeps the old file whole, prints one "[launcher] " line and
// keeps the change in memory. Key codes are SDL scancodes (0 unbound), with
// 513..517 for mouse buttons 1..5.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "launcher/config/ini.h"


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

// PlayStation keys: five players (0..4), 24 inputs (up, down, left, right,
// triangle, circle, cross, square, l1, l2, r1, r2, l3, r3, start, select and
// the eight stick directions), a first and an alternate slot each, in the
// bind file the game's own runtime reads (null path: "keybinds.ini"). The
// table is loaded once; every change rewrites the file at the path given.
// A file in the SNES key layout is replaced by the PlayStation defaults.
void hvk_psx_binds_init(const char* path);
uint32_t hvk_psx_binds_get(const char* path, int player, int input);
uint32_t hvk_psx_binds_get_slot(const char* path, int player, int input, int slot);  // slot 1: alternate
void hvk_psx_binds_set(const char* path, int player, int input, uint32_t code);
void hvk_psx_binds_set_slot(const char* path, int player, int input, int slot, uint32_t code);
void hvk_psx_binds_save(const char* path);
void hvk_psx_binds_reset(const char* path, int player);
// The key file as text, for tests and fuzzing.
struct PsxKeyTable {
  uint32_t first[5][24];
  uint32_t alt[5][24];
};
// The defaults overlaid with the text's lines; false when the text is in the
// SNES layout, the table then holding the defaults alone.
bool hvk_psx_binds_read_text(const char* text, size_t size, PsxKeyTable* table);
std::string hvk_psx_binds_file_text(const PsxKeyTable* table);

// N64 input.cfg: device 0 keyboard, 1 gamepad; 18 inputs, two slots. A
// binding is a kind (0 none, 1 key, 2 gamepad button, 3 and 4 gamepad axis
// + and -, 5 joystick button, 6 and 7 joystick axis + and -) and a value
// (-1 for none). Null or empty path: "input.cfg". Nothing is written until
// the first change.
void hvk_n64_binds_init(const char* path);
void hvk_n64_binds_get(const char* path, int device, int input, int slot, int* kind, int* value);
void hvk_n64_binds_set(const char* path, int device, int input, int slot, int kind, int value);
void hvk_n64_binds_reset_device(const char* path, int device);
void hvk_n64_binds_label(int kind, int value, char* out, int size);
// input.cfg as text, for tests and fuzzing.
struct N64Binding {
  int32_t kind;
  int32_t value;
};
struct N64BindTable {
  N64Binding slot[2][18][2];  // device, input, slot
};
void hvk_n64_binds_read_text(const char* text, size_t size, N64BindTable* table);  // over the defaults
std::string hvk_n64_binds_file_text(const N64BindTable* table);

// NES keybinds.ini (null or empty path: "keybinds.ini"): four players of
// eight keys (up, down, left, right, a, b, start, select), the light-gun
// switches ([zapper] mouse, crosshair) and twelve camera actions ([camera]
// look_up ... toggle). A missing file is created with the defaults and both
// [gamepad] sections; a load adds the camera keys a file does not name. Each
// change rewrites only its keys through `launcher_ini_kv_write`.
void hvk_nes_binds_init(const char* path);
uint32_t hvk_nes_binds_get(const char* path, int player, int button);
void hvk_nes_binds_set(const char* path, int player, int button, uint32_t code);
void hvk_nes_binds_reset(const char* path, int player);
void hvk_nes_zapper_get(const char* path, int* mouse, int* crosshair);
void hvk_nes_zapper_set(const char* path, int mouse, int crosshair);  // does not load first
uint32_t hvk_nes_camera_bind_get(const char* path, int action);
void hvk_nes_camera_bind_set(const char* path, int action, uint32_t code);
void hvk_nes_camera_bind_reset(const char* path);

// Genesis settings.ini (null or empty path: "settings.ini"): [input.p1] to
// [input.p4], "key.<Button> = <scancode>" and "pad.<Button> = button:<n>,
// axis:<n>:<+|->, none" for Up Down Left Right A B C Start X Y Z Mode. A
// change rewrites that player's lines; the rest of the file is kept. Pad
// kinds: 0 unbound, 1 gamepad button, 2 gamepad axis (direction -1 or +1).
void hvk_genesis_binds_init(const char* path);
uint32_t hvk_genesis_binds_get_key(const char* path, int player, int button);
void hvk_genesis_binds_get_pad(const char* path, int player, int button, int* kind, int* code, int* direction);
void hvk_genesis_binds_set_key(const char* path, int player, int button, uint32_t code);
void hvk_genesis_binds_set_pad(const char* path, int player, int button, int kind, int code, int direction);
void hvk_genesis_binds_reset(const char* path, int player);
void gen_load_ini(const char* path);
void gen_write_player(const char* path, int player);

// Game Boy runtime_prefs.ini: eight buttons (up, down, left, right, a, b,
// start, select), two slots, as "keyboard.<button>.<slot>=key:<scancode>"
// or "=none" lines among the runtime's own settings, which writing keeps. A
// null path reads and writes nothing. A key is held by one slot only.
void hvk_gb_binds_init(const char* path);  // never writes
uint32_t hvk_gb_binds_get(const char* path, int button);
uint32_t hvk_gb_binds_get_slot(const char* path, int button, int slot);
void hvk_gb_binds_set(const char* path, int button, uint32_t code);
void hvk_gb_binds_set_slot(const char* path, int button, int slot, uint32_t code);  // codes above 511 ignored
void hvk_gb_binds_reset(const char* path);
