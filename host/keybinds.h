// keybinds.ini: the keyboard keys of the twelve SNES buttons of each player.
//
// The system hotkeys live in config.ini's [KeyMap]; the pad buttons of the
// two players live here, in sections [player1] and [player2], one line per
// button ("a = X"), values being SDL scancode names or "None". The host reads
// the file at start-up and after the launcher edited bindings, creates it
// with the defaults when it is missing, and turns SDL's keyboard state into a
// player's button bits every frame.
//
// The file sits next to the executable (the working directory when the
// executable's directory cannot be found), the one place the host and the
// launcher both read and write, whatever the working directory is.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kKeybindButtons = 12;  // a b x y l r start select up down left right

struct KeybindSet {
  uint32_t p1[kKeybindButtons];  // SDL scancodes, 0 = unbound
  uint32_t p2[kKeybindButtons];
};

// The file's path for host and launcher alike.
bool keybinds_default_path(char* out, unsigned size);
// Sets the path (program_path is kept for callers; the file is found next to
// the executable), the defaults, then reads the file or creates it.
void keybinds_init(const char* program_path);
// Button bits in InputWord order (bit 0 b, 1 y, 2 select, 3 start, 4 up,
// 5 down, 6 left, 7 right, 8 a, 9 x, 10 l, 11 r). `state` is SDL's keyboard
// state array; player 2 is selected by the value 2.
uint32_t keybinds_read_player_runner(const bool* state, int player);
// The same bits in the controller's serial order (bit 11 b ... bit 0 r).
uint32_t keybinds_read_player(const bool* state, int player);

const KeybindSet* keybinds_get();
int keybinds_button_count();
const char* keybinds_button_name(int index);
uint32_t keybinds_get_button(int player, int index);
void keybinds_set_button(int player, int index, uint32_t scancode);
void keybinds_reset_player(int player);
bool keybinds_save();
// The scancode of a key's text in keybinds.ini: SDL's name, else one of the
// file's aliases ("enter", "rshift", "esc", ...); 0 (unbound) for empty or
// unknown text.
uint32_t keybinds_scancode_from_text(const char* text);
const char* keybinds_path();
char* trim(char* s);

// The file's format, shared with the launcher's copy of the store (which
// keeps four more buttons a player): sections [player1] and [player2], one
// "name = key" line per button.
struct KeybindButton {
  const char* name;
  uint32_t default_scancode;
};
// The whole file: `header`, then each player's `count` buttons, unbound as
// "None".
std::string keybinds_file_text(const char* header, const KeybindButton* buttons, int count, const uint32_t* p1,
                               const uint32_t* p2);
// Reads the two players' lines of an open file into the tables (button names
// without regard to case; lines of other sections and unknown names are
// skipped).
void keybinds_read_tables(FILE* file, const KeybindButton* buttons, int count, uint32_t* p1, uint32_t* p2);
// The same for the file at `path`; false (tables untouched) when it does not
// open.
bool keybinds_read_file(const char* path, const KeybindButton* buttons, int count, uint32_t* p1, uint32_t* p2);
