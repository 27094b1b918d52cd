/*
 * Holds both players' key tables in one static record, fills them from a text file and turns a
 * keyboard state array into button bits. Start-up picks the path, sets the defaults and then lets
 * the file's lines overwrite them, so a button the file leaves out keeps its default. Setters
 * change only the tables: the next keyboard read sees the change, but it reaches the disk only
 * through a save. Reading and writing the text work on tables passed in, so they also serve
 * callers with their own button list.
 */
#include "host/keybinds.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/host_paths.h"
#include "base/util.h"

namespace {

// A row's position is the button's index in both tables and in the index-based accessors. Names
// must stay lower case, because the reader lowers the file's names before comparing them.
const KeybindButton s_buttons[kKeybindButtons] = {
    {"a", 27}, {"b", 29},      {"x", 22},      {"y", 4},     {"l", 6},     {"r", 25},
    {"start", 40}, {"select", 229}, {"up", 82}, {"down", 81}, {"left", 80}, {"right", 79},
};

// Indices into s_buttons and the tables, so the order must match the rows above; the bit order of
// the keyboard read is built from them.
enum { kA, kB, kX, kY, kL, kR, kStart, kSelect, kUp, kDown, kLeft, kRight };

// The loaded bindings and the file they came from, in one record.
struct KeybindsState {
  KeybindSet binds;
  char ini_path[512];
};
KeybindsState s_keybinds_state;
constexpr KeybindsState* s_keybinds = &s_keybinds_state;

// A save rebuilds the whole file from this text and the tables, so comments a user added to the
// file do not survive it.
const char kHeader[] =
    "# SNES Controller Keybinds\n"
    "# Edit values to customize. Restart the game to apply.\n"
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
    "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"
    "#\n"
    "# Both players default to the same keys. Only a player whose Input\n"
    "# source is Keyboard reads them, so this is not a conflict unless you\n"
    "# put BOTH players on the keyboard -- rebind one if you do.\n"
    "\n";

// Only the value 2 selects player 2; 0 or any other number falls to player 1.
uint32_t* Player(int player) { return player == 2 ? s_keybinds->binds.p2 : s_keybinds->binds.p1; }

void SetDefaults(uint32_t* binds) {
  for (int i = 0; i < kKeybindButtons; i++) binds[i] = s_buttons[i].default_scancode;
}

}  // namespace

uint32_t keybinds_scancode_from_text(const char* key) {
  if (!key || !*key) return 0;
  SDL_Scancode sc = SDL_GetScancodeFromName(key);
  if (sc != SDL_SCANCODE_UNKNOWN) return uint32_t(sc);
  // The copy holds 31 characters; longer text is cut, which cannot create a false match because
  // every alias is far shorter.
  char lower[32];
  size_t n = 0;
  for (; key[n] && n < sizeof(lower) - 1; n++) lower[n] = char(tolower(static_cast<unsigned char>(key[n])));
  lower[n] = 0;
  static const struct {
    const char* alias;
    uint32_t scancode;
  } kAliases[] = {
      {"enter", 40}, {"return", 40},   {"tab", 43},        {"space", 44},  {"lshift", 225},    {"rshift", 229},
      {"lctrl", 224}, {"rctrl", 228},  {"backslash", 49},  {"escape", 41}, {"esc", 41},        {"backspace", 42},
  };
  for (const auto& a : kAliases)
    if (strcmp(lower, a.alias) == 0) return a.scancode;
  return 0;
}

namespace {

// The whole file is built first and replaces the old one in one step: a
// failed write keeps every binding the user had.
bool WriteFile(const char* path) {
  const std::string text = keybinds_file_text(kHeader, s_buttons, kKeybindButtons, s_keybinds->binds.p1, s_keybinds->binds.p2);
  return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace

std::string keybinds_file_text(const char* header, const KeybindButton* buttons, int count, const uint32_t* p1,
                               const uint32_t* p2) {
  std::string text = header;
  for (int player = 1; player <= 2; player++) {
    text += player == 1 ? "[player1]\n" : "[player2]\n";
    const uint32_t* binds = player == 1 ? p1 : p2;
    for (int i = 0; i < count; i++) {
      // An unbound button and a scancode SDL has no name for both become "None", so the latter
      // reads back as 0.
      const char* name = binds[i] ? SDL_GetScancodeName(SDL_Scancode(binds[i])) : "";
      char line[160];
      snprintf(line, sizeof(line), "%-7s = %s\n", buttons[i].name, name && *name ? name : "None");
      text += line;
    }
    text += "\n";
  }
  return text;
}

// Lines count only after a player header: until then, and after a header of another section, binds
// is null and they are skipped.
void keybinds_read_tables(FILE* f, const KeybindButton* buttons, int count, uint32_t* p1, uint32_t* p2) {
  char line[256];
  uint32_t* binds = nullptr;
  while (fgets(line, sizeof(line), f)) {
    char* s = trim(line);
    if (!*s || *s == '#' || *s == ';') continue;
    if (*s == '[') {
      char* close = strchr(s + 1, ']');
      if (close) *close = 0;
      // Section names are compared with case, unlike button names.
      binds = !strcmp(s + 1, "player1") ? p1 : !strcmp(s + 1, "player2") ? p2 : nullptr;
      continue;
    }
    if (!binds) continue;
    // The split is at the first '=', so the value may itself be that character: "a = =" binds a to
    // the key named "=".
    char* eq = strchr(s, '=');
    if (!eq) continue;
    *eq = 0;
    char* name = trim(s);
    for (char* p = name; *p; p++) *p = char(tolower(static_cast<unsigned char>(*p)));
    for (int i = 0; i < count; i++)
      if (strcmp(name, buttons[i].name) == 0) {
        // Text that names no key, "None" included, stores 0 and so removes the default. When a
        // button appears twice, the later line wins.
        binds[i] = keybinds_scancode_from_text(trim(eq + 1));
        break;
      }
  }
}

// True means the file opened, even if it held no usable line.
bool keybinds_read_file(const char* path, const KeybindButton* buttons, int count, uint32_t* p1, uint32_t* p2) {
  FILE* f = path && *path ? OpenRegularFile(path) : nullptr;  // never blocks on a FIFO
  if (!f) return false;
  keybinds_read_tables(f, buttons, count, p1, p2);
  fclose(f);
  return true;
}

// Works in place: the text must be writable, and the result points inside it, so it is not a
// separate block to free.
char* trim(char* s) {
  while (isspace(static_cast<unsigned char>(*s))) s++;
  size_t n = strlen(s);
  while (n && isspace(static_cast<unsigned char>(s[n - 1]))) s[--n] = 0;
  return s;
}

bool keybinds_default_path(char* out, unsigned size) {
  if (!out || !size) return false;
  // The 511 limit keeps the path within the 512-byte ini_path, whatever size the caller offers.
  if (velkor_kept_file_path("keybinds.ini", out, size) && strlen(out) <= 511) return true;
  if (size < sizeof("keybinds.ini")) return false;
  strcpy(out, "keybinds.ini");
  return true;
}

void keybinds_init(const char* /*program_path*/) {
  if (!keybinds_default_path(s_keybinds->ini_path, sizeof(s_keybinds->ini_path))) strcpy(s_keybinds->ini_path, "keybinds.ini");
  SetDefaults(s_keybinds->binds.p1);
  SetDefaults(s_keybinds->binds.p2);
  // A read-only program folder may hold a keybinds.ini of its own: it is
  // read, and changes go to the working directory's copy.
  char beside[512];
  // The second file is tried only when the first does not open, and not when both paths are the
  // same. ini_path stays as it was, so later saves still go to the first place.
  const bool read = keybinds_read_file(s_keybinds->ini_path, s_buttons, kKeybindButtons, s_keybinds->binds.p1, s_keybinds->binds.p2) ||
                    (velkor_exe_dir_path("keybinds.ini", beside, sizeof(beside)) && strcmp(beside, s_keybinds->ini_path) != 0 &&
                     keybinds_read_file(beside, s_buttons, kKeybindButtons, s_keybinds->binds.p1, s_keybinds->binds.p2));
  // With no file to read, the tables still hold the defaults, and these are what gets written.
  if (!read) {
    if (WriteFile(s_keybinds->ini_path)) printf("[Keybinds] Wrote %s\n", s_keybinds->ini_path);
    return;
  }
  printf("[Keybinds] Loaded %s\n", s_keybinds->ini_path);
}

uint32_t keybinds_read_player_runner(const bool* state, int player) {
  if (!state) return 0;
  // Maps each output bit to a table index: bit 3 takes kStart, so holding the default Start key,
  // scancode 40, gives 0x8.
  static const uint8_t kOrder[kKeybindButtons] = {kB, kY, kSelect, kStart, kUp, kDown,
                                                  kLeft, kRight, kA, kX, kL, kR};
  const uint32_t* binds = Player(player);
  uint32_t bits = 0;
  for (int bit = 0; bit < kKeybindButtons; bit++) {
    uint32_t sc = binds[kOrder[bit]];
    // Stored scancodes are not range-checked when set, so this test keeps the index inside SDL's
    // state array; 0 means unbound.
    if (sc && sc < SDL_SCANCODE_COUNT && state[sc]) bits |= 1u << bit;
  }
  return bits;
}

uint32_t keybinds_read_player(const bool* state, int player) {
  uint32_t runner = keybinds_read_player_runner(state, player);
  uint32_t bits = 0;
  // Mirrors the twelve bits: Start moves from bit 3 to bit 8, so 0x8 becomes 0x100.
  for (int bit = 0; bit < kKeybindButtons; bit++)
    if (runner & (1u << bit)) bits |= 1u << (11 - bit);
  return bits;
}

// Points at the live tables, so later setter calls show through it.
const KeybindSet* keybinds_get() { return &s_keybinds->binds; }
int keybinds_button_count() { return kKeybindButtons; }
const char* keybinds_button_name(int index) {
  return index >= 0 && index < kKeybindButtons ? s_buttons[index].name : "?";
}
uint32_t keybinds_get_button(int player, int index) {
  return index >= 0 && index < kKeybindButtons ? Player(player)[index] : 0;
}
void keybinds_set_button(int player, int index, uint32_t scancode) {
  if (index >= 0 && index < kKeybindButtons) Player(player)[index] = scancode;
}
void keybinds_reset_player(int player) { SetDefaults(Player(player)); }
const char* keybinds_path() { return s_keybinds->ini_path; }

bool keybinds_save() {
  // The path is empty until keybinds_init has run; the plain name then means the working
  // directory.
  const char* path = s_keybinds->ini_path[0] ? s_keybinds->ini_path : "keybinds.ini";
  if (!WriteFile(path)) return false;
  printf("[Keybinds] Wrote %s\n", path);
  return true;
}
