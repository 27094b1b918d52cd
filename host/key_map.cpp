// Key map and gamepad map.
//
// [SECTION] Command names and defaults
// [SECTION] Key map (hash of key codes)
// [SECTION] Gamepad map (chord chains)
// [SECTION] [KeyMap] and [GamepadMap] values
// [SECTION] Defaults and reloads
#include "host/key_map.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_keycode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/host_services.h"
#include "base/util.h"

// ===========================================================================
// [SECTION] Command names and defaults
// ===========================================================================

const KeyNameId kKeyNameId[kKeyNameCount] = {
    {"Null", 0, 65535},          {"Controls", 1, 12},        {"ControlsP2", 13, 12},
    {"Load", 25, 20},            {"Save", 45, 20},           {"Fullscreen", 65, 1},
    {"Reset", 66, 1},            {"Pause", 67, 1},           {"PauseDimmed", 68, 1},
    {"Turbo", 69, 1},            {"WindowBigger", 70, 1},    {"WindowSmaller", 71, 1},
    {"VolumeUp", 75, 1},         {"VolumeDown", 76, 1},      {"DisplayPerf", 72, 1},
    {"ToggleRenderer", 73, 1},   {"ToggleWidescreen", 74, 1}, {"SaveStateMenu", 77, 1},
    {"Rewind", 78, 1},           {"Screenshot", 79, 1},      {"OpenLauncher", 80, 1},
};

// Indexed by command number; 0 means no default key. A code is a key number plus modifier bits: F1
// is 0x23A and Shift+F1 is 0x23A + 0x800 = 0xA3A. The table is not const because the two ConfigUse
// functions below change entries.
uint16_t kDefaultKbdControls[kCmdCount] = {
    0,
    // Player 1: Up, Down, Left, Right, Select, Start, A, B, X, Y, L, R
    0x252, 0x251, 0x250, 0x24F, 0x2E5, 0x00D, 0x078, 0x07A, 0x073, 0x061, 0x063, 0x076,
    // Player 2
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // Load slots 1..20: F1..F10
    0x23A, 0x23B, 0x23C, 0x23D, 0x23E, 0x23F, 0x240, 0x241, 0x242, 0x243,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // Save slots 1..20: Shift+F1..Shift+F10
    0xA3A, 0xA3B, 0xA3C, 0xA3D, 0xA3E, 0xA3F, 0xA40, 0xA41, 0xA42, 0xA43,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // Fullscreen .. OpenLauncher
    0x40D, 0x1072, 0x870, 0x070, 0x009, 0, 0, 0x066, 0x072, 0x477, 0x257, 0x256, 0x244, 0x245, 0, 0,
};

// Position i is command kCmdP1First + i (Up, Down, Left, Right, Select, Start, A, B, X, Y, L, R);
// the value is a button number as in kGamepadKeyNames. Command A gets button 1, which that table
// calls B, and command B gets button 0.
const uint8_t kDefaultGamepadCmds[12] = {11, 12, 13, 14, 4, 6, 1, 0, 3, 2, 9, 10};

namespace {

// Entries link by number instead of by pointer, so a chain survives the realloc that moves the
// array, and a zeroed head is an empty chain.
struct KeyMapEntry {
  uint16_t code, command, next;  // next: 1-based entry number, 0 = end
};
// The chain is code % 255: F1, 0x23A = 570, goes to chain 60.
constexpr int kKeyChains = 255;
constexpr uint32_t kKeyGrowStep = 256;
// Compared with the capacity only when the table must grow. Steps of 256 go from 9984 to 10240, so
// 10240 entries fit, still well within the 16-bit links.
constexpr uint32_t kKeyLimit = 10000;

// `chord_mask` has one bit for each button that must be held when the chain's own button triggers;
// 0 is a plain button.
struct JoyMapEntry {
  uint32_t chord_mask;
  uint16_t command, next;  // next: 1-based, 0 = end
};
constexpr uint32_t kJoyGrowStep = 64;
// As with the keys, the capacity decides: steps of 64 pass 960 and end at 1024 entries.
constexpr uint32_t kJoyLimit = 1000;

// The two tables and the parse flags, in one record.
struct KeyMapState {
  bool state_menu_defaults;
  // Names that a [KeyMap] line has set. KeyMap_InstallDefaults leaves them alone, even if the line
  // bound no key.
  bool key_name_given[kKeyNameCount];
  // The same for the pad, but per player: set by `Controls` and by `ControlsP2`.
  bool pad_given[2];
  bool keymap_migrated;  // a binding was moved off its former default while parsing
  // The key hash: chains of entries by key code.
  uint16_t keymap_hash_first[kKeyChains];
  KeyMapEntry* keymap_hash;
  uint32_t keymap_hash_size, keymap_hash_capacity;
  // The pad chains, one per button and player.
  uint16_t joymap_first[kPadChainCount];
  JoyMapEntry* joymap_ents;
  uint32_t joymap_size, joymap_capacity;
};
KeyMapState s_maps_state;
constexpr KeyMapState* s_maps = &s_maps_state;

}  // namespace

bool KeyMapMigrated() { return s_maps->keymap_migrated; }
// KeyMap_Clear does not touch this flag, so it lasts through reloads until it is forgotten here.
void KeyMapForgetMigration() { s_maps->keymap_migrated = false; }

int KeyNameIndex(const char* name) {
  for (int i = 0; i < kKeyNameCount; i++)
    if (StringEqualsNoCase(name, kKeyNameId[i].name)) return i;
  return -1;
}

// Swaps two pairs in the table, so no key is listed twice: the menu and rewind give up F11 and F12
// to load slots 7 and 8 and take their F7 and F8. Call it before the key map is parsed, because
// BindKeyItem reads the flag and KeyMap_InstallDefaults reads the table.
void ConfigUseStateMenuDefaults() {
  s_maps->state_menu_defaults = true;
  kDefaultKbdControls[31] = 0x244;  // load slot 7: F11
  kDefaultKbdControls[32] = 0x245;  // load slot 8: F12
  kDefaultKbdControls[kCmdSaveStateMenu] = 0x240;  // F7
  kDefaultKbdControls[kCmdRewind] = 0x241;         // F8
}

// The table has no key for this command until this call, which must therefore precede
// KeyMap_InstallDefaults.
void ConfigUseInGameLauncherDefaults() { kDefaultKbdControls[kCmdOpenLauncher] = 0x106C; }  // Ctrl+l

// ===========================================================================
// [SECTION] Key map (hash of key codes)
// ===========================================================================

namespace {

// Load and save slots form one unbroken range that ends where Fullscreen begins.
bool IsSlotCommand(int c) { return c >= kCmdLoadFirst && c < kCmdFullscreen; }
bool IsMenuCommand(int c) { return c == kCmdSaveStateMenu || c == kCmdRewind; }

// Covers both players, whose ranges lie next to each other.
bool IsPadCommand(int c) { return c >= kCmdP1First && c < kCmdLoadFirst; }

}  // namespace

// A key code bound twice keeps one command: a save-state menu key wins over
// a slot key, and a hotkey over a pad button (in play a key does the hotkey
// only, whichever line named it first); any other second binding is dropped.
bool KeyMapHash_Add(uint16_t code, uint16_t command) {
  // Growing comes before the chain walk because `link` may point into the array, and realloc would
  // leave it dangling.
  if (s_maps->keymap_hash_size == s_maps->keymap_hash_capacity) {
    if (s_maps->keymap_hash_capacity >= kKeyLimit) Die("Too many keys");
    void* grown = realloc(s_maps->keymap_hash, (s_maps->keymap_hash_capacity + kKeyGrowStep) * sizeof(KeyMapEntry));
    if (!grown) Die("realloc failure");
    s_maps->keymap_hash = static_cast<KeyMapEntry*>(grown);
    s_maps->keymap_hash_capacity += kKeyGrowStep;
  }
  uint32_t index = s_maps->keymap_hash_size++;
  s_maps->keymap_hash[index] = KeyMapEntry{code, command, 0};
  // `link` is the place that holds the next number, first the chain head, then the `next` of each
  // entry. The write after the loop thus serves an empty chain and a tail alike.
  uint16_t* link = &s_maps->keymap_hash_first[code % kKeyChains];
  while (*link) {
    KeyMapEntry& e = s_maps->keymap_hash[*link - 1];
    if (e.code == code) {
      s_maps->keymap_hash_size--;  // the new entry is dropped again
      // The result tells BindKeyItem whether to print "Duplicate key". A menu key that takes over
      // a slot key is not reported.
      if (IsSlotCommand(e.command) && IsMenuCommand(command)) {
        e.command = command;
        return true;
      }
      if (IsPadCommand(e.command) && !IsPadCommand(command)) {
        e.command = command;
        return false;  // still reported: the pad button lost its key
      }
      // The earlier binding stays. A slot key losing to a menu key is passed over in silence; any
      // other clash is reported.
      return IsMenuCommand(e.command) && IsSlotCommand(command);
    }
    link = &e.next;
  }
  *link = uint16_t(index + 1);
  return true;
}

// Keeps the allocated array for the next fill; with the heads zeroed, the old entries can no
// longer be reached.
void KeyMap_Clear() {
  memset(s_maps->keymap_hash_first, 0, sizeof(s_maps->keymap_hash_first));
  s_maps->keymap_hash_size = 0;
  memset(s_maps->key_name_given, 0, sizeof(s_maps->key_name_given));
}

// Builds the code exactly as BindKeyItem does, and the two must stay in step. Modifiers have to
// match in full: F1 bound alone is not found while Shift is held. The result is 0 for an unbound
// key and for one reserved by Null.
int FindCmdForSdlKey(uint32_t keycode, uint16_t modifiers) {
  // A code has room for nine key bits and the scancode flag. Larger key values are refused, as
  // cutting them down would make them look like some other key.
  if (keycode & ~(SDLK_SCANCODE_MASK | 0x1FFu)) return 0;
  uint16_t code = uint16_t(keycode & 0x1FF);
  if (keycode & SDLK_SCANCODE_MASK) code |= kKeyScancodeBit;
  // A modifier key that is pressed can show up in `modifiers` itself. Its own flag is left out, so
  // a binding to the bare key is still found.
  bool is_alt = keycode == SDLK_LALT || keycode == SDLK_RALT;
  bool is_ctrl = keycode == SDLK_LCTRL || keycode == SDLK_RCTRL;
  bool is_shift = keycode == SDLK_LSHIFT || keycode == SDLK_RSHIFT;
  if ((modifiers & SDL_KMOD_SHIFT) && !is_shift) code |= kKeyShift;
  if ((modifiers & SDL_KMOD_CTRL) && !is_ctrl) code |= kKeyCtrl;
  if ((modifiers & SDL_KMOD_ALT) && !is_alt) code |= kKeyAlt;
  for (uint16_t i = s_maps->keymap_hash_first[code % kKeyChains]; i; i = s_maps->keymap_hash[i - 1].next)
    if (s_maps->keymap_hash[i - 1].code == code) return s_maps->keymap_hash[i - 1].command;
  return 0;
}

// Turns the physical key into a key code through the current layout, then looks it up. Pad buttons
// lie below kCmdLoadFirst and come back as 0, the same as no binding.
int KeyMapHotkeyOfScancode(uint32_t scancode, uint16_t modifiers) {
  if (scancode == 0 || scancode >= SDL_SCANCODE_COUNT) return 0;
  const SDL_Keycode key = SDL_GetKeyFromScancode(SDL_Scancode(scancode), SDL_Keymod(modifiers), true);
  const int command = FindCmdForSdlKey(key, modifiers);
  return command >= kCmdLoadFirst ? command : 0;
}

// Examples: the first player 2 command gives "player 2's Up", the second load command "Load slot
// 2". Text that does not fit `size` is cut by snprintf.
void KeyMapCommandName(int command, char* out, unsigned size) {
  if (!out || size == 0) return;
  static const char* const kPadButtons[12] = {"Up", "Down", "Left", "Right", "Select", "Start",
                                              "A",  "B",    "X",    "Y",     "L",      "R"};
  if (IsPadCommand(command)) {
    const bool p2 = command >= kCmdP2First;
    snprintf(out, size, "player %d's %s", p2 ? 2 : 1, kPadButtons[command - (p2 ? kCmdP2First : kCmdP1First)]);
  } else if (IsSlotCommand(command)) {
    const bool save = command >= kCmdSaveFirst;
    snprintf(out, size, "%s slot %d", save ? "Save" : "Load", command - (save ? kCmdSaveFirst : kCmdLoadFirst) + 1);
  } else {
    const char* name = "?";
    // Ranges were handled above, so just the single commands are searched. Command 0 belongs to
    // Null, whose count is not 1, and yields "?".
    for (const KeyNameId& k : kKeyNameId)
      if (k.count == 1 && k.first_command == command) name = k.name;
    snprintf(out, size, "%s", name);
  }
}

// ===========================================================================
// [SECTION] Gamepad map (chord chains)
// ===========================================================================

void GamepadMap_Add(int chain, uint32_t mask, uint16_t command) {
  // A chain is a button number, plus kPadButtonCount for player 2.
  if (chain < 0 || chain >= kPadChainCount) return;
  if (s_maps->joymap_size == s_maps->joymap_capacity) {
    if (s_maps->joymap_capacity >= kJoyLimit) Die("Too many joypad keys");
    void* grown = realloc(s_maps->joymap_ents, (s_maps->joymap_capacity + kJoyGrowStep) * sizeof(JoyMapEntry));
    if (!grown) Die("realloc failure");
    s_maps->joymap_ents = static_cast<JoyMapEntry*>(grown);
    s_maps->joymap_capacity += kJoyGrowStep;
  }
  uint32_t index = s_maps->joymap_size++;
  int bits = __builtin_popcount(mask);
  uint16_t* link = &s_maps->joymap_first[chain];
  // The chain is kept sorted by the number of held buttons, largest first, because the lookup
  // takes the first match. If L1+A and plain A share a chain, L1+A must be tested first or it
  // would never trigger. Among equal counts the newest entry goes in front.
  while (*link) {
    const JoyMapEntry& e = s_maps->joymap_ents[*link - 1];
    if (e.chord_mask == 0 || __builtin_popcount(e.chord_mask) <= bits) break;
    link = &s_maps->joymap_ents[*link - 1].next;
  }
  s_maps->joymap_ents[index] = JoyMapEntry{mask, command, *link};
  *link = uint16_t(index + 1);
}

// Matches when no required button is missing from `held`; extra held buttons do not matter. With a
// mask of 0x600 (L1 and R1) and just L1 held, 0x600 & ~0x200 leaves 0x400, so the entry is
// skipped.
int FindCmdForGamepadButton(int chain, uint32_t held) {
  if (chain < 0 || chain >= kPadChainCount) return 0;
  for (uint16_t i = s_maps->joymap_first[chain]; i; i = s_maps->joymap_ents[i - 1].next)
    if ((s_maps->joymap_ents[i - 1].chord_mask & ~held) == 0) return s_maps->joymap_ents[i - 1].command;
  return 0;
}

void GamepadMap_Clear() {
  memset(s_maps->joymap_first, 0, sizeof(s_maps->joymap_first));
  s_maps->joymap_size = 0;
  // Without this, a reload that no longer names a player's controls would leave that player
  // without defaults.
  s_maps->pad_given[0] = s_maps->pad_given[1] = false;
}

// ===========================================================================
// [SECTION] [KeyMap] and [GamepadMap] values
// ===========================================================================

namespace {

// Which command the n-th item of a name binds; -1 when the name takes no more.
int ItemCommand(int name_index, int n) {
  // For Load (first 25, count 20) item 2 is command 27 and item 20 is refused. A single command
  // gives the same number for every n, so one name can take several keys.
  const KeyNameId& k = kKeyNameId[name_index];
  if (name_index == 0) return 0;  // Null: every item reserves its key
  if (k.count == 1) return k.first_command;
  return n < k.count ? k.first_command + n : -1;
}

void BindKeyItem(int command, char* item) {
  // An unbound item adds nothing, but the caller has already counted it, so the items after it
  // keep their commands.
  if (!*item || StringEqualsNoCase(item, "None") || StringEqualsNoCase(item, "(unbound)")) return;
  uint16_t mods = 0;
  // Prefixes may come in any order, and what is left is the key's name.
  for (;;) {
    if (const char* r = StringStartsWithNoCase(item, "Shift+")) mods |= kKeyShift, item = const_cast<char*>(r);
    else if (const char* r2 = StringStartsWithNoCase(item, "Ctrl+")) mods |= kKeyCtrl, item = const_cast<char*>(r2);
    else if (const char* r3 = StringStartsWithNoCase(item, "Alt+")) mods |= kKeyAlt, item = const_cast<char*>(r3);
    else break;
  }
  SDL_Keycode key = SDL_GetKeyFromName(item);
  uint16_t code = 0;
  bool migrated = false;
  // The volume keys' former default is rewritten to the keypad key when modifiers and key match
  // exactly. The same key on another command is bound as written.
  if (command == kCmdVolumeUp && mods == kKeyShift && key == SDLK_EQUALS) {
    code = 0x257;  // Keypad +
    migrated = true;
  } else if (command == kCmdVolumeDown && mods == kKeyShift && key == SDLK_MINUS) {
    code = 0x256;  // Keypad -
    migrated = true;
  } else if (s_maps->state_menu_defaults && mods == 0 && command == 31 && key == SDLK_F7) {
    // A plain F7 on load slot 7 follows the slot to its new default, as F7 now opens the menu.
    // This move does not count as a migration.
    code = 0x244;  // F11
  } else if (s_maps->state_menu_defaults && mods == 0 && command == 32 && key == SDLK_F8) {
    code = 0x245;  // F12
  } else if (key == SDLK_UNKNOWN) {
    fprintf(stderr, "Unknown key: '%s'\n", item);
    return;
  } else {
    // Packs the key into the table's form: SDLK_F1 has the scancode flag and low bits 0x03A, which
    // gives 0x23A. FindCmdForSdlKey must build the same value.
    code = uint16_t(mods | ((key & SDLK_SCANCODE_MASK) ? kKeyScancodeBit : 0) | (key & 0x1FF));
  }
  if (migrated) s_maps->keymap_migrated = true;
  if (code == 0 || !KeyMapHash_Add(code, uint16_t(command))) fprintf(stderr, "Duplicate key: '%s'\n", item);
}

// Pad button names, matched in this order as a prefix, any letter case.
const struct {
  // The one-letter names come last on purpose: were "B" tried first, "Back" would match it and
  // fail on the remaining "ack".
  const char* name;
  uint8_t button;
} kGamepadKeyNames[] = {
    {"Back", 4},      {"Guide", 5},      {"Start", 6},     {"L3", 7},       {"R3", 8},
    {"L1", 9},        {"R1", 10},        {"DpadUp", 11},   {"DpadDown", 12}, {"DpadLeft", 13},
    {"DpadRight", 14}, {"L2", 15},       {"R2", 16},       {"Lb", 9},       {"Rb", 10},
    {"A", 0},         {"B", 1},          {"X", 2},         {"Y", 3},
};

// A chord "Name+Name+...+Name": every name but the last adds its button to
// the mask; the last triggers. False for unknown names or trailing text.
bool ParseChord(const char* item, uint32_t* mask, int* button) {
  *mask = 0;
  // "L1+R1+A" gives mask 1 << 9 | 1 << 10 = 0x600 and button 0. `*button` is written only on
  // success, whereas `*mask` may hold part of a chord after a failure.
  const char* p = item;
  for (;;) {
    int found = -1;
    for (const auto& g : kGamepadKeyNames)
      if (const char* rest = StringStartsWithNoCase(p, g.name)) {
        found = g.button;
        p = rest;
        break;
      }
    if (found < 0) return false;
    while (*p == ' ' || *p == '\t') p++;
    if (*p == '+') {
      *mask |= 1u << found;
      p++;
      continue;
    }
    // Text after the last name, as in "Ax", rejects the whole chord.
    if (*p) return false;
    *button = found;
    return true;
  }
}

}  // namespace

void KeyMap_ParseValue(int name_index, char* value) {
  // Set before any item is looked at, so an empty value or "None" also turns the name's defaults
  // off.
  s_maps->key_name_given[name_index] = true;
  char* cursor = value;
  for (int n = 0; cursor; n++) {
    char* item = NextDelim(&cursor, ',');
    int command = ItemCommand(name_index, n);
    // Items beyond the name's range are ignored, for example a 13th one for Controls.
    if (command < 0) break;
    BindKeyItem(command, item);
  }
}

void GamepadMap_ParseValue(int name_index, char* value) {
  // Indices 1 and 2 are Controls and ControlsP2 in kKeyNameId. Other names do not suppress the
  // default pad buttons; they are added beside them.
  if (name_index == 1) s_maps->pad_given[0] = true;
  if (name_index == 2) s_maps->pad_given[1] = true;
  const KeyNameId& k = kKeyNameId[name_index];
  // Only ControlsP2 listens to the second pad; hotkeys and slots go on the first one's chains.
  int player_offset = name_index == 2 ? kPadButtonCount : 0;
  char* cursor = value;
  for (int n = 0; cursor; n++) {
    char* item = NextDelim(&cursor, ',');
    // Unlike a key line, a single command takes one chord here, the first.
    if (k.count == 1 && n > 0) break;
    int command = ItemCommand(name_index, n);
    if (command < 0) break;
    // Skipped, though its position is used up: in "A,,B" the chord B goes to the third command.
    if (!*item) continue;
    uint32_t mask;
    int button;
    if (!ParseChord(item, &mask, &button)) {
      fprintf(stderr, "Unknown gamepad button: '%s'\n", item);
      continue;
    }
    GamepadMap_Add(button + player_offset, mask, uint16_t(command));
  }
}

// ===========================================================================
// [SECTION] Defaults and reloads
// ===========================================================================

void KeyMap_InstallDefaults() {
  // Starts at 1 because Null has no defaults, and its huge count would run far past the table.
  for (int i = 1; i < kKeyNameCount; i++) {
    if (s_maps->key_name_given[i]) continue;
    const KeyNameId& k = kKeyNameId[i];
    // Runs after the file's bindings are in. The result is not looked at, so a clash between a
    // default and a configured key is settled by the rules of KeyMapHash_Add without a message.
    for (int c = k.first_command; c < k.first_command + k.count; c++)
      if (kDefaultKbdControls[c]) KeyMapHash_Add(kDefaultKbdControls[c], uint16_t(c));
  }
}

void GamepadMap_InstallDefaults() {
  for (int i = 0; i < 12; i++) {
    // Each player is decided separately: setting Controls alone still leaves player 2 with the
    // defaults. Mask 0 makes them plain buttons, behind any chord on the same chain.
    if (!s_maps->pad_given[0]) GamepadMap_Add(kDefaultGamepadCmds[i], 0, uint16_t(kCmdP1First + i));
    if (!s_maps->pad_given[1])
      GamepadMap_Add(kDefaultGamepadCmds[i] + kPadButtonCount, 0, uint16_t(kCmdP2First + i));
  }
}

// Adds the bindings of both files to the present table, so the caller must clear it first. The
// defaults wait until both are read, since a name given in either one turns its defaults off.
void ReloadSection(const char* path, const char* header, bool pad) {
  const char* files[2] = {path ? path : "config.ini", "config.local.ini"};
  for (const char* file : files) {
    char* text = reinterpret_cast<char*>(ReadWholeFile(file, nullptr));
    // A file that cannot be read is passed over; with neither present, the defaults alone remain.
    if (!text) continue;
    bool on = false;
    for (char* cursor = text; cursor;) {
      char* line = NextLineStripComments(&cursor);
      if (!*line) continue;
      if (line[0] == '[') {
        // Any other header ends the section, and the wanted one may appear more than once in a
        // file.
        on = StringEqualsNoCase(line, header);
        continue;
      }
      if (!on) continue;
      char* value = SplitKeyValue(line);
      if (!value) continue;
      if (pad && (StringEqualsNoCase(line, "EnableGamepad1") || StringEqualsNoCase(line, "EnableGamepad2") ||
                  StringEqualsNoCase(line, "GamepadDeadzone")))
        continue;
      // The section's other keys are settings of the configuration, not
      // bindings: the gamepad's three are passed over above, [KeyMap] has none.
      const int index = KeyNameIndex(line);
      // Unknown names are skipped without a message.
      if (index < 0) continue;
      if (pad) GamepadMap_ParseValue(index, value);
      else KeyMap_ParseValue(index, value);
    }
    // The tables store numbers, not pieces of this text, so it can go as soon as the file is done.
    free(text);
  }
  if (pad) GamepadMap_InstallDefaults();
  else KeyMap_InstallDefaults();
}

// Clearing comes first, or the old bindings would still hold their keys and the new lines would be
// dropped as duplicates.
void ConfigReloadKeyMap(const char* path) {
  KeyMap_Clear();
  ReloadSection(path, "[KeyMap]", false);
}

void ConfigReloadGamepadMap(const char* path) {
  // Also resets the per-player flags, which the new pass sets again from the files.
  GamepadMap_Clear();
  ReloadSection(path, "[GamepadMap]", true);
}
