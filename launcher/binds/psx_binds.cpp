// The PlayStation profile's keyboard binds (binds/stores.h): five players of
// 24 DualShock inputs, each with a first and an alternate key or mouse
// button, in the file the game's own runtime reads and regenerates.
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/binds/files.h"
#include "launcher/binds/stores.h"

namespace {

// Keeps one table of key codes for five players in memory and mirrors it to a text file. Loading
// starts from the defaults, lets the reader overlay the file's lines and then copies the result
// into the static arrays. The getters, setters, reset and save load the table on first use, and
// later calls work from memory. A change rewrites the whole file through the text writer. Reader
// and writer work on a PsxKeyTable passed to them, so they can run without touching the shared
// arrays.
constexpr int kPlayers = 5;
constexpr int kInputs = 24;

// The position in this list is the input number used by the binding arrays, the defaults and
// kPsxOnly, so all of them must keep the same order. The reader compares lower-cased keys with
// these names, which therefore have to stay lower case.
const char* const kPsxKbKeyName[kInputs] = {
    "up", "down", "left", "right", "triangle", "circle", "cross", "square",  "l1",     "l2",      "r1",      "r2",
    "l3", "r3",   "start", "select", "ls_up",  "ls_down", "ls_left", "ls_right", "rs_up", "rs_down", "rs_left", "rs_right"};

// Arrows, A S X Z for the face buttons, Q E W R for the shoulders, T Y for
// the stick clicks, Return and Right Shift; the left stick on the arrows as
// well, the right stick unbound.
const uint32_t kPsxDefaults[kInputs] = {82, 81, 80, 79, 4,  22, 27, 29, 20, 8,  26, 21,
                                        23, 28, 40, 229, 82, 81, 80, 79, 0,  0,  0,  0};

// The inputs the SNES key layout of the same file name does not have: a file
// without any of them is in that layout.
const bool kPsxOnly[kInputs] = {false, false, false, false, true,  true,  true, true, true, false, true, false,
                                false, false, false, false, true,  true,  true, true, true, true,  true, true};

// The range lies above SDL's scancodes, which end below 512, so one number can stand for a key or
// a mouse button without a clash.
constexpr uint32_t kMouseFirst = 513;  // mouse buttons 1..5: 513..517
constexpr uint32_t kMouseLast = 517;

const char kPsxHeader[] =
    "# Thessel keyboard-to-DualShock binds, written by the holvek launcher in the\n"
    "# layout the game's own runtime reads (and regenerates when it is missing).\n"
    "# Edit the values before a restart, or rebind live in the launcher's Controls page.\n"
    "# Values are SDL key names (Mouse1 to Mouse5 for mouse buttons), a second key\n"
    "# after a comma; \"None\" leaves an input unbound.\n"
    "\n";

// The live binds, first and alternate, indexed by player and input from 0. A code of 0 means
// unbound.
uint32_t s_psx_binds[kPlayers][kInputs];
uint32_t s_psx_binds_alt[kPlayers][kInputs];
// Set by hvk_psx_binds_init and not cleared again, so the lazy load happens at most once.
bool s_psx_binds_init = false;

const char* PathOr(const char* path) { return path && path[0] ? path : "keybinds.ini"; }

// Gives all five players the same first keys and no alternates. The copy takes a whole row of 24
// codes, so the table's rows must have that length.
void SetDefaults(PsxKeyTable* table) {
  for (int p = 0; p < kPlayers; ++p) {
    memcpy(table->first[p], kPsxDefaults, sizeof kPsxDefaults);
    memset(table->alt[p], 0, sizeof table->alt[p]);
  }
}

bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// Text made only of blanks leaves begin equal to end and comes back empty.
std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

// A slot's text as a code: SDL's key name, else one of the short names.
uint32_t CodeOf(const std::string& text) {
  // Nothing between separators, as after the comma in "W,", means unbound.
  if (text.empty()) return 0;
  // SDL's own names are tried first, so the alias list only decides for text SDL does not know,
  // such as "lshift" or "lmb".
  const SDL_Scancode scancode = SDL_GetScancodeFromName(text.c_str());
  if (scancode != SDL_SCANCODE_UNKNOWN) return uint32_t(scancode);
  const std::string name = Lower(text.substr(0, 31));
  static const struct {
    const char* name;
    uint32_t code;
  } kAliases[] = {{"enter", 40},   {"return", 40},    {"tab", 43},    {"space", 44},  {"lshift", 225},
                  {"rshift", 229}, {"lctrl", 224},    {"rctrl", 228}, {"lalt", 226},  {"ralt", 230},
                  {"backslash", 49}, {"escape", 41},  {"esc", 41},    {"backspace", 42}, {"none", 0},
                  {"lmb", 513},    {"mmb", 514},      {"rmb", 515}};
  for (const auto& alias : kAliases)
    if (name == alias.name) return alias.code;
  // Exactly one digit from 1 to 5 is accepted: "Mouse4" gives 513 + 3 = 516, while "mouse6" and
  // "mouse12" fall through to 0.
  if (name.size() == 6 && name.compare(0, 5, "mouse") == 0 && name[5] >= '1' && name[5] <= '5')
    return kMouseFirst + uint32_t(name[5] - '1');
  return 0;
}

// Mouse codes are turned back into their button number, so 515 becomes "Mouse3". A code that SDL
// has no name for is written as "None" and is unbound after the next load.
std::string SlotText(uint32_t code) {
  if (code == 0) return "None";
  if (code >= kMouseFirst && code <= kMouseLast) return "Mouse" + std::to_string(code - kMouseFirst + 1);
  const char* name = code < SDL_SCANCODE_COUNT ? SDL_GetScancodeName(SDL_Scancode(code)) : nullptr;
  return name && name[0] ? name : "None";
}

// The player a section header names: "[player" and a number 1..5 (case
// matters); -1 for any other section.
int SectionPlayer(const std::string& line) {
  // The digit test keeps out blanks and signs, which strtol would accept. strtol then stops at the
  // bracket: "[player3]" gives index 2, and "[player12]" reads as 12 and is refused.
  if (line.compare(0, 7, "[player") != 0 || line.size() < 8 || !isdigit(static_cast<unsigned char>(line[7])))
    return -1;
  const long n = strtol(line.c_str() + 7, nullptr, 10);
  return n >= 1 && n <= kPlayers ? int(n) - 1 : -1;
}

PsxKeyTable CurrentTable() {
  PsxKeyTable table;
  memcpy(table.first, s_psx_binds, sizeof s_psx_binds);
  memcpy(table.alt, s_psx_binds_alt, sizeof s_psx_binds_alt);
  return table;
}

void Keep(const PsxKeyTable& table) {
  memcpy(s_psx_binds, table.first, sizeof s_psx_binds);
  memcpy(s_psx_binds_alt, table.alt, sizeof s_psx_binds_alt);
}

void WriteFile(const char* path) {
  const PsxKeyTable table = CurrentTable();
  bind_file_replace(PathOr(path), hvk_psx_binds_file_text(&table));
}

// Only the first call reads a file. After that the path plays no part in what the getters return;
// it only says where a change is written.
void EnsureLoaded(const char* path) {
  if (!s_psx_binds_init) hvk_psx_binds_init(path);
}

bool InRange(int player, int input) { return player >= 0 && player < kPlayers && input >= 0 && input < kInputs; }

}  // namespace

// Overlays the file's lines on the defaults, so an input or a player the file leaves out keeps its
// default keys. False means the text was not in this layout and the table holds plain defaults.
bool hvk_psx_binds_read_text(const char* text, size_t size, PsxKeyTable* table) {
  SetDefaults(table);
  int player = -1;
  int psx_only_lines = 0;
  for (const std::string& raw : bind_file_lines(text, size)) {
    const std::string line = Trim(bind_file_line_cut(raw, 255));
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      // An unknown section sets -1, so its lines are skipped until the next player header instead
      // of landing in the player before it.
      player = SectionPlayer(line);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || player < 0) continue;
    const std::string key = Lower(Trim(line.substr(0, eq)));
    const std::string value = Trim(line.substr(eq + 1));
    int input = 0;
    while (input < kInputs && key != kPsxKbKeyName[input]) ++input;
    if (input == kInputs) continue;
    const size_t comma = value.find(',');
    // Without a comma the whole value is the first key. "Up, W" gives 82 and 26. If a key is
    // listed twice for a player, the later line replaces both slots.
    table->first[player][input] = CodeOf(Trim(value.substr(0, comma)));
    table->alt[player][input] = comma == std::string::npos ? 0 : CodeOf(Trim(value.substr(comma + 1)));
    // Counts lines by key alone, so "cross = None" still marks the file as being in this layout.
    psx_only_lines += kPsxOnly[input];
  }
  // A file with nothing but shared keys such as "up" or "start" ends here, as does an empty one.
  // What was read from it is dropped, since those values belong to the other layout.
  if (psx_only_lines == 0) {
    SetDefaults(table);
    return false;
  }
  // A player with no first key at all gets the default first keys back, while alternates from the
  // file stay. Unbinding every first key therefore lasts only until the next load.
  for (int p = 0; p < kPlayers; ++p) {
    bool any = false;
    for (int i = 0; i < kInputs; ++i) any = any || table->first[p][i] != 0;
    if (!any) memcpy(table->first[p], kPsxDefaults, sizeof kPsxDefaults);
  }
  return true;
}

std::string hvk_psx_binds_file_text(const PsxKeyTable* table) {
  std::string out = kPsxHeader;
  char line[160];
  for (int p = 0; p < kPlayers; ++p) {
    out += "[player" + std::to_string(p + 1) + "]\n";
    for (int i = 0; i < kInputs; ++i) {
      // An unbound first slot is still written when there is an alternate: "None, W" keeps W in
      // second place.
      const std::string first = SlotText(table->first[p][i]);
      if (table->alt[p][i])
        snprintf(line, sizeof line, "%-9s = %s, %s\n", kPsxKbKeyName[i], first.c_str(),
                 SlotText(table->alt[p][i]).c_str());
      else
        snprintf(line, sizeof line, "%-9s = %s\n", kPsxKbKeyName[i], first.c_str());
      out += line;
    }
    out += '\n';
  }
  return out;
}

// Also serves as a reload: calling it again replaces the binds in memory with what the file holds.
// A file in the expected layout is not rewritten here.
void hvk_psx_binds_init(const char* path) {
  PsxKeyTable table;
  SetDefaults(&table);
  Keep(table);
  s_psx_binds_init = true;
  std::string text;
  if (!bind_file_read(PathOr(path), &text)) {
    // Missing (or unreadable, which the writer then leaves alone): the
    // defaults, written.
    WriteFile(path);
    return;
  }
  const bool own_layout = hvk_psx_binds_read_text(text.data(), text.size(), &table);
  Keep(table);
  if (!own_layout) WriteFile(path);
}

uint32_t hvk_psx_binds_get(const char* path, int player, int input) {
  return hvk_psx_binds_get_slot(path, player, input, 0);
}

// Slot 1 is the alternate; any other number means the first. A player or input out of range gives
// 0, the same answer as an unbound slot, and loads nothing.
uint32_t hvk_psx_binds_get_slot(const char* path, int player, int input, int slot) {
  if (!InRange(player, input)) return 0;
  EnsureLoaded(path);
  return slot == 1 ? s_psx_binds_alt[player][input] : s_psx_binds[player][input];
}

void hvk_psx_binds_set(const char* path, int player, int input, uint32_t code) {
  hvk_psx_binds_set_slot(path, player, input, 0, code);
}

void hvk_psx_binds_set_slot(const char* path, int player, int input, int slot, uint32_t code) {
  if (!InRange(player, input)) return;
  // Loading has to come before the change. Otherwise the write below would replace the file with a
  // table of mostly zeros.
  EnsureLoaded(path);
  uint32_t& mine = slot == 1 ? s_psx_binds_alt[player][input] : s_psx_binds[player][input];
  uint32_t& other = slot == 1 ? s_psx_binds[player][input] : s_psx_binds_alt[player][input];
  // With W as the first key, setting W as the alternate clears the first. Only the two slots of
  // this input are compared; different inputs may share a key, as the default arrows do for d-pad
  // and left stick.
  if (code != 0 && other == code) other = 0;  // one input never holds a key twice
  mine = code;
  WriteFile(path);
}

// Affects one player and also removes that player's alternates; the other four are written back as
// they stand in memory.
void hvk_psx_binds_reset(const char* path, int player) {
  if (player < 0 || player >= kPlayers) return;
  EnsureLoaded(path);
  memcpy(s_psx_binds[player], kPsxDefaults, sizeof kPsxDefaults);
  memset(s_psx_binds_alt[player], 0, sizeof s_psx_binds_alt[player]);
  WriteFile(path);
}

void hvk_psx_binds_save(const char* path) {
  // Without this load, saving before any other call would write an empty table over the user's
  // binds.
  EnsureLoaded(path);
  WriteFile(path);
}
