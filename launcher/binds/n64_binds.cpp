// The N64 profile's input bindings (binds/stores.h): two slots per input on
// the keyboard and on the gamepad (one mapping for every pad), in the
// line-oriented input.cfg the N64 game's own runtime reads as well.
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/binds/files.h"
#include "launcher/binds/stores.h"

namespace {

// These counts fix the shape of the name tables, both default tables and the range checks. The
// defaults are copied as one raw block per device, so the counts must agree with the dimensions of
// N64BindTable.
constexpr int kDevices = 2;
constexpr int kInputs = 18;
constexpr int kSlots = 2;

// The position in this list is the input number used in the bind table, both default tables and
// the get and set calls. A new order would therefore change what a caller's number means.
const char* const kN64InputKey[kInputs] = {"A",         "B",          "Z",        "START",    "DPAD_UP",  "DPAD_DOWN",
                                           "DPAD_LEFT", "DPAD_RIGHT", "L",        "R",        "C_UP",     "C_DOWN",
                                           "C_LEFT",    "C_RIGHT",    "STICK_UP", "STICK_DOWN", "STICK_LEFT",
                                           "STICK_RIGHT"};
const char* const kDeviceName[kDevices] = {"kb", "pad"};
// The field kinds of types 1 to 7.
const char* const kKindName[8] = {nullptr, "key", "button", "axis+", "axis-", "joybtn", "joyaxis+", "joyaxis-"};

// The unbound slot: kind 0 with value -1. A get with an out-of-range index returns the same pair.
constexpr N64Binding kNone = {0, -1};

// X Z for A B, Left Shift or Space for Z, Return or Keypad Enter for Start,
// the arrows for the d-pad, Q E for the shoulders, I K J L for the C buttons
// and W S A D for the stick.
const N64Binding kN64DefaultsKb[kInputs][kSlots] = {
    {{1, 27}, kNone},  {{1, 29}, kNone},  {{1, 225}, {1, 44}}, {{1, 40}, {1, 88}}, {{1, 82}, kNone},
    {{1, 81}, kNone},  {{1, 80}, kNone},  {{1, 79}, kNone},    {{1, 20}, kNone},   {{1, 8}, kNone},
    {{1, 12}, kNone},  {{1, 14}, kNone},  {{1, 13}, kNone},    {{1, 15}, kNone},   {{1, 26}, kNone},
    {{1, 22}, kNone},  {{1, 4}, kNone},   {{1, 7}, kNone}};
// South and east for A and B, either trigger for Z, Start, the d-pad, the
// shoulders, the right stick for the C buttons and the left stick.
const N64Binding kN64DefaultsPad[kInputs][kSlots] = {
    {{2, 0}, kNone},  {{2, 1}, kNone},  {{3, 4}, {3, 5}}, {{2, 6}, kNone},  {{2, 11}, kNone}, {{2, 12}, kNone},
    {{2, 13}, kNone}, {{2, 14}, kNone}, {{2, 9}, kNone},  {{2, 10}, kNone}, {{4, 3}, kNone},  {{3, 3}, kNone},
    {{4, 2}, kNone},  {{3, 2}, kNone},  {{4, 1}, kNone},  {{3, 1}, kNone},  {{4, 0}, kNone},  {{3, 0}, kNone}};

// Written at the top of every save. The file is rebuilt from the table alone, so other comments or
// unknown lines in it do not survive a change.
const char kN64Header[] =
    "# Arenafold input bindings - managed by the launcher's\n"
    "# per-controller rebinding menu. Format: <dev>.<input>.<idx>=<field>\n"
    "#   dev:   kb (keyboard) | pad (controller, shared by all gamepads)\n"
    "#   field: key:<scancode> | button:<n> | axis+:<n> | axis-:<n> | none\n";

// The bindings of the file last loaded, once it has been.
struct N64Store {
  // One table for the process, not one per path. Once it is loaded, get, set and reset use it
  // whatever path they are given; only hvk_n64_binds_init reads a file again.
  N64BindTable table;
  bool loaded = false;
} s_store;

const char* PathOr(const char* path) { return path && path[0] ? path : "input.cfg"; }

// Device 0 takes the keyboard defaults, any other number the gamepad ones. Both slots of all 18
// inputs are replaced.
void SetDefaults(N64BindTable* table, int device) {
  memcpy(table->slot[device], device == 0 ? kN64DefaultsKb : kN64DefaultsPad, sizeof table->slot[device]);
}

// A whole decimal number (an optional sign, then digits only) that fits in
// 32 bits.
bool WholeNumber(const std::string& text, int32_t* out) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  // Refuses a lone sign and more than eleven digits. A 32-bit value needs ten digits at most, so
  // this also keeps the conversion below from overflowing: "-2147483648" passes, a run of twelve
  // zeros does not.
  if (i == text.size() || i + 11 < text.size()) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  // Base 10 is fixed, so "010" is ten and not an octal eight.
  const long long value = strtoll(text.c_str(), nullptr, 10);
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *out = int32_t(value);
  return true;
}

// Splits a field at its first colon: "key:27" becomes {1, 27}. Blanks are not trimmed and a second
// colon spoils the number, so "key: 27" and "key:1:2" both fail. On failure `out` is left as it
// was.
bool ParseField(const std::string& field, N64Binding* out) {
  if (field == "none") {
    *out = kNone;
    return true;
  }
  const size_t colon = field.find(':');
  if (colon == std::string::npos) return false;
  const std::string kind = field.substr(0, colon);
  // Starts at 1 because entry 0 is null and must not be compared with a string.
  for (int32_t type = 1; type < 8; ++type) {
    if (kind != kKindName[type]) continue;
    int32_t value = 0;
    if (!WholeNumber(field.substr(colon + 1), &value)) return false;
    *out = {type, value};
    return true;
  }
  return false;
}

void WriteFile(const char* path) { bind_file_replace(PathOr(path), hvk_n64_binds_file_text(&s_store.table)); }

// Lets get, set and reset work without an earlier init; the first of them reads the file.
void EnsureLoaded(const char* path) {
  if (!s_store.loaded) hvk_n64_binds_init(path);
}

bool InRange(int device, int input, int slot) {
  return device >= 0 && device < kDevices && input >= 0 && input < kInputs && slot >= 0 && slot < kSlots;
}

}  // namespace

// Starts from the full defaults and lets each well-formed line replace one slot. An input the text
// does not mention keeps its default, and a malformed line is skipped without stopping the rest.
void hvk_n64_binds_read_text(const char* text, size_t size, N64BindTable* table) {
  SetDefaults(table, 0);
  SetDefaults(table, 1);
  for (const std::string& raw : bind_file_lines(text, size)) {
    std::string line = bind_file_line_cut(raw, 255);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    // The outer dots part the name: "kb.DPAD_UP.0" gives "kb", "DPAD_UP" and "0". Further dots
    // would end up in the input name, which then matches nothing.
    const size_t first_dot = name.find('.');
    const size_t last_dot = name.rfind('.');
    if (first_dot == std::string::npos || first_dot == last_dot) continue;
    const std::string device_name = name.substr(0, first_dot);
    const std::string input_name = name.substr(first_dot + 1, last_dot - first_dot - 1);
    const std::string slot_name = name.substr(last_dot + 1);
    int device = 0, input = 0;
    while (device < kDevices && device_name != kDeviceName[device]) ++device;
    while (input < kInputs && input_name != kN64InputKey[input]) ++input;
    if (device == kDevices || input == kInputs) continue;
    int32_t slot = -1;
    // The digit test comes first because WholeNumber accepts a sign. It keeps "-1" from becoming a
    // negative index; an empty slot name is refused by WholeNumber itself.
    if (slot_name.find_first_not_of("0123456789") != std::string::npos || !WholeNumber(slot_name, &slot) ||
        slot > 1)
      continue;
    N64Binding binding;
    // Parsed into a local first, so a bad field changes neither slot.
    if (!ParseField(line.substr(eq + 1), &binding)) continue;
    // The order of lines matters. Keyboard Z defaults to 225 and 44; the single line
    // "kb.Z.0=key:29" leaves 29 and an empty slot 1. A slot-1 line has to follow its slot-0 line
    // to survive, which is the order the writer uses.
    table->slot[device][input][slot] = binding;
    if (slot == 0) table->slot[device][input][1] = kNone;  // a slot-0 line leaves slot 1 empty
  }
}

// Writes the table so that reading the text back gives the same bindings, although the reader
// starts from defaults.
std::string hvk_n64_binds_file_text(const N64BindTable* table) {
  std::string out = kN64Header;
  char line[96];
  for (int device = 0; device < kDevices; ++device) {
    const N64Binding(*defaults)[kSlots] = device == 0 ? kN64DefaultsKb : kN64DefaultsPad;
    for (int input = 0; input < kInputs; ++input) {
      for (int slot = 0; slot < kSlots; ++slot) {
        // An empty slot 1 needs no line: each slot-0 default is a binding, so slot 0 is written in
        // any case, and reading that line empties slot 1.
        const N64Binding& b = table->slot[device][input][slot];
        // A cleared slot 0 whose default is a binding is written as "none":
        // without the line the next load would bring the default back.
        if (b.kind == 0 && (slot == 1 || defaults[input][0].kind == 0)) continue;
        // The set call stores a kind unchecked; one outside 1 to 7 has no name here and is written
        // as "none".
        if (b.kind >= 1 && b.kind <= 7)
          snprintf(line, sizeof line, "%s.%s.%d=%s:%d\n", kDeviceName[device], kN64InputKey[input], slot,
                   kKindName[b.kind], b.value);
        else
          snprintf(line, sizeof line, "%s.%s.%d=none\n", kDeviceName[device], kN64InputKey[input], slot);
        out += line;
      }
    }
  }
  return out;
}

// Reads the file even when a table is already loaded, and replaces that table. It creates no file;
// the first set or reset does the writing.
void hvk_n64_binds_init(const char* path) {
  std::string text;
  bind_file_read(PathOr(path), &text);
  hvk_n64_binds_read_text(text.data(), text.size(), &s_store.table);
  s_store.loaded = true;
}

// Either output pointer may be null. An index out of range gives kind 0 and value -1 without
// loading the file.
void hvk_n64_binds_get(const char* path, int device, int input, int slot, int* kind, int* value) {
  N64Binding b = kNone;
  if (InRange(device, input, slot)) {
    EnsureLoaded(path);
    b = s_store.table.slot[device][input][slot];
  }
  if (kind) *kind = b.kind;
  if (value) *value = b.value;
}

void hvk_n64_binds_set(const char* path, int device, int input, int slot, int kind, int value) {
  if (!InRange(device, input, slot)) return;
  // Must come before the change: the write below saves the whole table, so the file's other
  // bindings have to be in memory first.
  EnsureLoaded(path);
  // The other slot stays. Clearing slot 0 of Z while slot 1 holds key 44 saves "kb.Z.0=none"
  // followed by "kb.Z.1=key:44", which reads back the same.
  s_store.table.slot[device][input][slot] = {kind, value};
  WriteFile(path);
}

void hvk_n64_binds_reset_device(const char* path, int device) {
  if (device < 0 || device >= kDevices) return;
  EnsureLoaded(path);
  SetDefaults(&s_store.table, device);
  WriteFile(path);
}

void hvk_n64_binds_label(int kind, int value, char* out, int size) {
  if (!out || size <= 0) return;
  // Indexed by SDL's gamepad button number, so the order must follow SDL's enumeration: 0 is the
  // south button, 6 is Start, 11 is d-pad up.
  static const char* const kButtons[15] = {"A",  "B",  "X",        "Y",          "Back",       "Guide",
                                           "Start", "L3", "R3",     "LB",         "RB",         "D-Pad Up",
                                           "D-Pad Down", "D-Pad Left", "D-Pad Right"};
  // Indexed by SDL's gamepad axis number. A positive Y axis points down, and the triggers carry
  // the same label in both axis lists.
  static const char* const kAxisPlus[6] = {"L-Stick Right", "L-Stick Down", "R-Stick Right",
                                           "R-Stick Down",  "LT",           "RT"};
  static const char* const kAxisMinus[6] = {"L-Stick Left", "L-Stick Up", "R-Stick Left", "R-Stick Up", "LT", "RT"};
  const size_t n = size_t(size);
  switch (kind) {
    case 1: {
      // The range test comes before the cast to SDL's enumeration. A code outside it, or one SDL
      // has no name for, is shown as "Key" and its number.
      const char* name = value >= 0 && value < SDL_SCANCODE_COUNT ? SDL_GetScancodeName(SDL_Scancode(value)) : "";
      if (name && name[0])
        snprintf(out, n, "%s", name);
      else
        snprintf(out, n, "Key %d", value);
      break;
    }
    case 2: snprintf(out, n, "%s", value >= 0 && value < 15 ? kButtons[value] : "Button"); break;
    case 3: snprintf(out, n, "%s", value >= 0 && value < 6 ? kAxisPlus[value] : "Axis+"); break;
    case 4: snprintf(out, n, "%s", value >= 0 && value < 6 ? kAxisMinus[value] : "Axis-"); break;
    // Kinds 5 to 7 show the bare number, as no name table covers them.
    case 5: snprintf(out, n, "Btn %d", value); break;
    case 6: snprintf(out, n, "Axis %d+", value); break;
    case 7: snprintf(out, n, "Axis %d-", value); break;
    default: snprintf(out, n, "%s", "—");
  }
}
