// keybinds.ini as the launcher keeps it (binds/stores.h): the keys of the two
// SNES pads plus l2, r2, l3 and r3 for consoles with more buttons. The file
// is the one the host reads (host/keybinds.h: beside the executable unless a
// path is given), read and written by the host's routines for its format
// (host/keybinds.h), and replaced whole through the atomic writer.
#include <cerrno>
#include <cstdio>
#include <array>
#include <cstring>
#include <string>

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include "base/util.h"
#include "host/keybinds.h"
#include "launcher/binds/stores.h"

namespace {

constexpr int kButtons = 16;
using BindRow = std::array<uint32_t, kButtons>;

// The defaults (SDL scancodes, 0 = unbound), the same for both players, in
// the order of s_buttons.
constexpr BindRow s_default_binds = {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0};

// The host's twelve, then the buttons of consoles with more.
const KeybindButton s_buttons[kButtons] = {
    {"a", s_default_binds[0]},     {"b", s_default_binds[1]},      {"x", s_default_binds[2]},
    {"y", s_default_binds[3]},     {"l", s_default_binds[4]},      {"r", s_default_binds[5]},
    {"start", s_default_binds[6]}, {"select", s_default_binds[7]}, {"up", s_default_binds[8]},
    {"down", s_default_binds[9]},  {"left", s_default_binds[10]},  {"right", s_default_binds[11]},
    {"l2", s_default_binds[12]},   {"r2", s_default_binds[13]},    {"l3", s_default_binds[14]},
    {"r3", s_default_binds[15]},
};

// Player 1, then player 2; both start out holding the defaults.
std::array<BindRow, 2> s_binds = {s_default_binds, s_default_binds};
static_assert(sizeof s_binds == 2 * kButtons * sizeof(uint32_t), "holvek_keybinds_get hands out both rows as one");
char s_ini_path[512];

const char kHeader[] =
    "# Controller Keybinds\n"
    "# Edit values to customize. Restart the game to apply.\n"
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
    "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"
    "#\n"
    "# l2/r2/l3/r3 are only used by systems with a deeper button set than\n"
    "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.\n"
    "#\n"
    "# Both players default to the same keys. Only a player whose Input\n"
    "# source is Keyboard reads them, so this is not a conflict unless you\n"
    "# put BOTH players on the keyboard -- rebind one if you do.\n"
    "\n";

uint32_t* Player(int player) { return s_binds[player == 2 ? 1 : 0].data(); }

// keybinds.ini in the directory of `path`; the host's file for a null path;
// the working directory for a path without a folder or with a very long one.
void SetPath(const char* path) {
  if (!path) {
    if (!keybinds_default_path(s_ini_path, sizeof s_ini_path)) snprintf(s_ini_path, sizeof s_ini_path, "keybinds.ini");
    return;
  }
  const char* slash = strrchr(path, '/');
  const char* backslash = strrchr(path, '\\');
  const char* sep = slash > backslash ? slash : backslash;
  const size_t dir = sep ? size_t(sep - path) + 1 : 0;
  if (!sep || dir > 498) {
    snprintf(s_ini_path, sizeof s_ini_path, "keybinds.ini");
    return;
  }
  snprintf(s_ini_path, sizeof s_ini_path, "%.*skeybinds.ini", int(dir), path);
}

bool WriteTable() {
  const std::string text = keybinds_file_text(kHeader, s_buttons, kButtons, s_binds[0].data(), s_binds[1].data());
  if (WriteFileAtomically(s_ini_path, text.data(), text.size())) return true;
  fprintf(stderr, "[launcher] could not write %s (%s)\n", s_ini_path, strerror(errno));
  return false;
}

}  // namespace

void holvek_keybinds_init(const char* path) {
  SetPath(path);
  if (!keybinds_read_file(s_ini_path, s_buttons, kButtons, s_binds[0].data(), s_binds[1].data())) {
    if (WriteTable()) printf("[Keybinds] Wrote %s\n", s_ini_path);
    return;
  }
  printf("[Keybinds] Loaded %s\n", s_ini_path);
}

const uint32_t* holvek_keybinds_get(void) { return &s_binds[0][0]; }
int holvek_keybinds_button_count(void) { return kButtons; }
const char* holvek_keybinds_button_name(int button) {
  return button >= 0 && button < kButtons ? s_buttons[button].name : "?";
}

uint32_t holvek_keybinds_get_button(int player, int button) {
  return button >= 0 && button < kButtons ? Player(player)[button] : 0;
}

void holvek_keybinds_set_button(int player, int button, uint32_t scancode) {
  if (button >= 0 && button < kButtons) Player(player)[button] = scancode;
}

void holvek_keybinds_reset_player(int player) {
  uint32_t* binds = Player(player);
  for (int i = 0; i < kButtons; ++i) binds[i] = s_default_binds[i];
}

void holvek_keybinds_save(void) {
  if (!s_ini_path[0]) SetPath(nullptr);
  if (WriteTable()) printf("[Keybinds] Wrote %s\n", s_ini_path);
}

const char* holvek_keybinds_path(void) { return s_ini_path; }

uint32_t holvek_keybinds_read_player(const bool* state, int player) {
  if (!state) return 0;
  // Button index -> bit of the pad word shifted right by four.
  static const int kBit[12] = {3, 11, 2, 10, 1, 0, 8, 9, 7, 6, 5, 4};
  const uint32_t* binds = Player(player);
  uint32_t mask = 0;
  for (int i = 0; i < 12; ++i)
    if (binds[i] && binds[i] < SDL_SCANCODE_COUNT && state[binds[i]]) mask |= 1u << kBit[i];
  return mask;
}
