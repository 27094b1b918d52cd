// The binding back end for the SNES profile (binds/launcher_binds.h): keyboard keys
// in keybinds.ini (binds/stores.h), the pad order of each player in config.ini
// [GamepadMap] Controls / ControlsP2, controller profiles in
// [Controller.<GUID>], and the hotkeys in [KeyMap]. Nothing of config.ini is
// cached: every query reads it whole, every change goes through
// `launcher_ini_kv_write`. The "gba" profile and profiles without a store of
// their own share the keyboard path; the console profiles with stores of
// their own branch off to binds/consoles.cpp.
//
// Index of this file:
// [SECTION] Tables and paths
// [SECTION] config.ini readers
// [SECTION] Labels
// [SECTION] Operations
#include "launcher/binds/launcher_binds.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_scancode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "base/util.h"
#include "host/key_map.h"
#include "launcher/binds/stores.h"
#include "launcher/binds/consoles.h"
#include "launcher/model/launcher_model.h"

//-----------------------------------------------------------------------------
// [SECTION] Tables and paths
//-----------------------------------------------------------------------------

namespace {

// The paths of the last load, copied: a caller may pass a temporary (empty:
// none given).
std::string g_launcher_config_path;
std::string g_launcher_keybinds_path;

constexpr int kSnesButtons = 12;
constexpr int kGbaButtons = 10;
// Longest pad input name kept from a Controls list; a longer one is cut to this length when the
// list is read.
constexpr int kNameMax = 47;

// From the launcher's button order (that of kSnesUiNames) to the index in the keybinds table,
// which starts with a, b, x, y and has the directions at 8 to 11. Launcher button 4 (A) is
// keybinds entry 0, and button 0 (Up) is entry 8.
const int kKbIndexSnes[kSnesButtons] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};
// The same mapping for the ten GBA buttons. Entries 2 and 3 (x and y) are left out, so from button
// 6 on the rows differ: button 6 is entry 4 (l) here, but entry 2 (x) in the SNES row.
const int kGbaKbIndex[kGbaButtons] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};
// From the launcher's button order to the position in a Controls list, which runs through the
// directions, Select, Start, A, B, X, Y, L, R. Launcher button 10 (Start) is at position 5 and
// button 11 (Select) at position 4.
const int kSnesUiToGamepadConfig[kSnesButtons] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
// Indexed by position in the Controls list. The entries name inputs of the physical pad, not SNES
// buttons: position 6 is the SNES A button and holds "B", position 7 is the SNES B button and
// holds "A".
const char* const kSnesGamepadDefaultControls[kSnesButtons] = {
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Back", "Start", "B", "A", "Y", "X", "Lb", "Rb"};
const char* const kSnesUiNames[kSnesButtons] = {"Up", "Down", "Left", "Right", "A",     "B",
                                                "X",  "Y",    "L",    "R",     "Start", "Select"};
// Names for the key codes 513 to 517, in that order.
const char* const kMouseNames[5] = {"Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5"};
// Indexed by the captured button number, in the order of SDL's gamepad buttons 0 to 14. The names
// go into config.ini as they stand, so changing one changes what is written there.
const char* const kPadButtonNames[15] = {"A",  "B",  "X",  "Y",      "Back",     "Guide",    "Start",    "L3",
                                         "R3", "Lb", "Rb", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

// The [KeyMap] keys, indexed by the launcher's hotkey number. kHotkeyDef and the model's
// hotkey_labels use the same index, so a new hotkey needs its entry at the same place in each, and
// the bounds of 18 and 17 further down have to follow.
const char* const kHotkeyKey[18] = {"Fullscreen",   "Reset",         "Pause",       "PauseDimmed",    "Turbo",
                                    "WindowBigger", "WindowSmaller", "VolumeUp",    "VolumeDown",     "DisplayPerf",
                                    "ToggleRenderer", "SolarBrighter", "SolarDimmer", "SolarLive",    "Rewind",
                                    "SaveStateMenu", "OpenLauncher",  "TurboToggle"};
// Labels shown for hotkeys that config.ini does not mention. They are display text and are not
// written to the file; an empty one gives an empty label, not "(unbound)".
const char* const kHotkeyDef[18] = {"Alt+Return", "Ctrl+R", "Shift+P", "P", "Tab", "", "", "Keypad +", "Keypad -",
                                    "F", "R", "", "", "", "F8", "F7", "Ctrl+L", "F9"};

using PadOrder = std::string[kSnesButtons];

// Without a configured path the name is relative, so it means the working directory. The pointer
// belongs to the global string and holds until the next load assigns a new path.
const char* ConfigPath() {
  return g_launcher_config_path.empty() ? "config.ini" : g_launcher_config_path.c_str();
}

// Null both when there is no profile and when the profile has no id, so the comparisons below
// answer false in either case. The model itself must not be null.
const char* ProfileId(const LauncherModel* m) { return m->profile && m->profile->id ? m->profile->id : nullptr; }
bool IsSnes(const LauncherModel* m) {
  const char* id = ProfileId(m);
  return id && strcmp(id, "snes") == 0;
}
bool IsGba(const LauncherModel* m) {
  const char* id = ProfileId(m);
  return id && strcmp(id, "gba") == 0;
}
// Profiles whose stores come with their own binding files.
bool HasOwnStore(const LauncherModel* m) { return launcher_binds_console_profile(m); }

void SetLabel(char (&label)[32], const char* text) { snprintf(label, sizeof label, "%s", text ? text : ""); }

// Readers and writers both build the section name here, so they agree even on a GUID that is cut:
// "Controller." takes 11 of the 95 usable characters and leaves 84.
std::string SectionOfProfile(const char* guid) {
  char section[96];
  snprintf(section, sizeof section, "Controller.%s", guid);
  return section;
}

//-----------------------------------------------------------------------------
// [SECTION] config.ini readers
//-----------------------------------------------------------------------------

std::string ReadConfig(bool* ok) {
  // `ok` tells a file that could not be read from one without matching keys, since the text is
  // empty in the first case too. The buffer is copied into the string and then released here.
  size_t size = 0;
  uint8_t* data = ReadWholeFile(ConfigPath(), &size);
  *ok = data != nullptr;
  std::string text = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  free(data);
  return text;
}

// Calls `line_fn(line)` for each non-empty line, blanks and tabs stripped at
// the front and blanks, tabs and "\r" at the end, comments skipped.
template <typename Fn>
void ForEachLine(const std::string& text, bool semicolon_comments, Fn line_fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t a = start, b = end;
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r')) --b;
    // Moved on before the line is judged, so that `continue` cannot loop on the same line. For a
    // last line without "\n", `end` is the size and this goes one past it, which ends the loop.
    start = end + 1;
    if (a == b || text[a] == '#' || (semicolon_comments && text[a] == ';')) continue;
    // A false result from the callback ends the whole walk, not just this line.
    if (!line_fn(text.substr(a, b - a))) return;
  }
}

// The name of a header line (up to "]" or the end); false for other lines.
bool HeaderName(const std::string& line, std::string* name) {
  if (line.empty() || line[0] != '[') return false;
  // Text after the bracket is ignored, so "[KeyMap] # keys" gives "KeyMap". Blanks inside the
  // brackets are kept: "[ KeyMap ]" gives " KeyMap " and matches no section asked for here.
  const size_t close = line.find(']');
  *name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  return true;
}

// The lengths are compared first because strncasecmp looks at a.size() characters only; without
// that, "Controls" would match "ControlsP2".
bool EqualNoCase(const std::string& a, const char* b) {
  return a.size() == strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// Strips blanks and tabs at the chosen ends, and "\r" at the back only. A string of nothing but
// blanks becomes empty.
std::string TrimBlanks(const std::string& s, bool front, bool back) {
  size_t a = 0, b = s.size();
  if (front)
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  if (back)
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Calls `key_fn(key, raw value)` for each "key = value" line inside the
// sections named `section` (case ignored); returning false stops the walk.
template <typename Fn>
void ForEachKeyIn(const std::string& text, const char* section, bool semicolon_comments, Fn key_fn) {
  // Starts false, so keys above the first header belong to no section. Each header sets it anew,
  // which means a section that appears twice is read in both places.
  bool inside = false;
  ForEachLine(text, semicolon_comments, [&](const std::string& line) {
    std::string header;
    if (HeaderName(line, &header)) {
      inside = EqualNoCase(header, section);
      return true;
    }
    // The first "=" splits the line, so a value may hold more of them. The key needs trimming at
    // its back only, as ForEachLine has already stripped the front of the line; the value keeps
    // the blanks after "=" for the callback to trim.
    const size_t eq = line.find('=');
    if (!inside || eq == std::string::npos) return true;
    return key_fn(TrimBlanks(line.substr(0, eq), false, true), line.substr(eq + 1));
  });
}

std::string JoinOrder(const PadOrder& names) {
  std::string text;
  for (int i = 0; i < kSnesButtons; ++i) {
    if (i) text += ", ";
    text += names[i];
  }
  // 767 is what snes_profile_get can return with its capacity of 768. Twelve names of 47
  // characters and eleven separators make 586, so an order read by the function below is not cut.
  if (text.size() > 767) text.resize(767);
  return text;
}

// Fills all twelve names in every case: the defaults go in first, and a missing file, key or list
// item leaves them there. `player_index` counts from 0, unlike the `player` of the public
// functions.
void snes_gamepad_read_config_order(int player_index, PadOrder& names) {
  for (int i = 0; i < kSnesButtons; ++i) names[i] = kSnesGamepadDefaultControls[i];
  bool ok = false;
  const std::string text = ReadConfig(&ok);
  if (!ok) return;
  const char* wanted = player_index == 0 ? "Controls" : "ControlsP2";
  ForEachKeyIn(text, "GamepadMap", false, [&](const std::string& key, std::string value) {
    if (key.empty() || !EqualNoCase(key, wanted)) return true;
    // A comment may follow the list on its line; without this cut it would become part of the last
    // name.
    value = value.substr(0, value.find('#'));
    size_t start = 0;
    // An empty item overwrites the default and means unbound, while items missing at the end keep
    // theirs. "DpadUp,,DpadLeft" clears position 1 and leaves positions 3 to 11 at the defaults.
    // Items after the twelfth are ignored.
    for (int item = 0; item < kSnesButtons; ++item) {
      const size_t comma = value.find(',', start);
      std::string name = TrimBlanks(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                                    true, true);
      if (name.size() > size_t(kNameMax)) name.resize(kNameMax);
      names[item] = name;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return false;  // the first matching line decides
  });
}

void snes_gamepad_write_config_order(int player_index, const PadOrder& names) {
  launcher_ini_kv_write(ConfigPath(), "GamepadMap", player_index == 0 ? "Controls" : "ControlsP2",
                        JoinOrder(names).c_str());
}

// One key of a controller profile; true when its value is non-empty.
bool snes_profile_get(const char* guid, const char* key, std::string* value, size_t capacity) {
  // Cleared before any return, so the caller never sees the value of an earlier query in a reused
  // string.
  value->clear();
  if (!guid || !guid[0]) return false;
  bool ok = false;
  const std::string text = ReadConfig(&ok);
  if (!ok) return false;
  const std::string section = SectionOfProfile(guid);
  bool found = false;
  // Lines starting with ";" are comments here, unlike in [GamepadMap] and [KeyMap]. A "#" within a
  // value is not cut off, so a controller name may contain one.
  ForEachKeyIn(text, section.c_str(), true, [&](const std::string& line_key, const std::string& raw) {
    if (!EqualNoCase(line_key, key)) return true;
    *value = TrimBlanks(raw, true, true);
    // `capacity` counts a terminator as a char buffer would, so 64 keeps 63 characters. It must be
    // at least 1, or the subtraction wraps around.
    if (value->size() > capacity - 1) value->resize(capacity - 1);
    found = true;
    return false;
  });
  // An empty value counts as missing, which is how launcher_binds_delete_snes_gamepad can remove a
  // profile by emptying its keys. The first matching line decides, even when it is empty and a
  // later one is not.
  return found && !value->empty();
}

//-----------------------------------------------------------------------------
// [SECTION] Labels
//-----------------------------------------------------------------------------

void KeyLabel(char (&label)[32], uint32_t code) { launcher_binds_key_label(label, code); }

// Translates a config name to the text on screen, ignoring case: both "Lb" and "L1" show as "L1".
// A name outside the table, such as "A", is shown as it is, cut to the 31 characters a label can
// hold.
std::string snes_gamepad_label(const std::string& name) {
  static const struct {
    const char* name;
    const char* label;
  } kLabels[] = {{"L1", "L1"},         {"Lb", "L1"},           {"R1", "R1"},           {"Rb", "R1"},
                 {"L2", "L2"},         {"R2", "R2"},           {"L3", "L3"},           {"R3", "R3"},
                 {"Back", "Back"},     {"Guide", "Guide"},     {"Start", "Start"},     {"DpadUp", "D-Pad Up"},
                 {"DpadDown", "D-Pad Down"}, {"DpadLeft", "D-Pad Left"}, {"DpadRight", "D-Pad Right"}};
  if (name.empty()) return "(unbound)";
  for (const auto& l : kLabels)
    if (EqualNoCase(name, l.name)) return l.label;
  return name.substr(0, 31);
}

// Rebuilds one player's labels from the stores. Keyboard labels come from the keybinds table in
// memory, pad labels from a fresh read of config.ini, so a changed pad order has to be written
// before this is called.
void reload_player_display(LauncherModel* m, int player) {
  if (HasOwnStore(m)) return launcher_binds_console_reload_player(m, player);
  // Callers loop over players 1 to 8 for the profiles with their own stores; the shared keyboard
  // path has two and ignores the rest.
  if (player < 1 || player > 2) return;
  const int p = player - 1;
  if (IsGba(m)) {
    for (int j = 0; j < kGbaButtons; ++j) KeyLabel(m->key_labels[p][j], holvek_keybinds_get_button(player, kGbaKbIndex[j]));
    return;
  }
  // Profiles that are neither "snes" nor "gba" get the twelve SNES keys as well, but no pad labels
  // from here.
  for (int j = 0; j < kSnesButtons; ++j) KeyLabel(m->key_labels[p][j], holvek_keybinds_get_button(player, kKbIndexSnes[j]));
  if (!IsSnes(m)) return;
  PadOrder names;
  snes_gamepad_read_config_order(p, names);
  for (int j = 0; j < kSnesButtons; ++j)
    SetLabel(m->pad_labels[p][j], snes_gamepad_label(names[kSnesUiToGamepadConfig[j]]).c_str());
}

// The player's controller profile into [GamepadMap] and the model.
void ApplyProfile(LauncherModel* m, int p) {
  // Taken from the model, so the player's GUID must be set there before the call. A profile
  // without a Controls value leaves [GamepadMap] as it is.
  const char* guid = m->settings.pad_guid[p];
  std::string value;
  if (snes_profile_get(guid, "Controls", &value, 768))
    launcher_ini_kv_write(ConfigPath(), "GamepadMap", p == 0 ? "Controls" : "ControlsP2", value.c_str());
  // Used when the profile has no Deadzone. Stored values are held to 0 to 100, so 150 becomes 100;
  // text that is no number reads as 0, not as 10.
  int deadzone = 10;
  if (snes_profile_get(guid, "Deadzone", &value, 64)) {
    const long v = strtol(value.c_str(), nullptr, 10);
    deadzone = v < 0 ? 0 : v > 100 ? 100 : int(v);
  }
  m->settings.player_deadzone[p] = deadzone;
  if (snes_profile_get(guid, "Name", &value, 64)) snprintf(m->pad_name[p], sizeof m->pad_name[p], "%s", value.c_str());
  // Last, because it reads back the order written above. The model's index counts from 0 and the
  // display functions from 1.
  reload_player_display(m, p + 1);
}

// The common guard of the controller profile operations. It checks for a null model first, so
// those functions may be called with one.
bool SnesPlayerWithGuid(const LauncherModel* m, int player) {
  return m && IsSnes(m) && (player == 1 || player == 2) && m->settings.pad_guid[player - 1][0];
}

}  // namespace

// `label` must have room for 32 bytes. Codes 513 to 517 are mouse buttons and lie above SDL's
// scancodes, which end below SDL_SCANCODE_COUNT (512): 513 is "Mouse1". Zero, codes outside both
// ranges and scancodes SDL has no name for read "(unbound)".
void launcher_binds_key_label(char* label, uint32_t code) {
  const char* text = "(unbound)";
  if (code >= 513 && code <= 517) {
    text = kMouseNames[code - 513];
  } else if (code != 0 && code < SDL_SCANCODE_COUNT) {
    const char* name = SDL_GetScancodeName(SDL_Scancode(code));
    if (name && *name) text = name;
  }
  snprintf(label, 32, "%s", text);
}

// Empty, not null, when the last load was given no path. The pointer is good until the next load.
const char* launcher_binds_given_path(void) { return g_launcher_keybinds_path.c_str(); }

//-----------------------------------------------------------------------------
// [SECTION] Operations
//-----------------------------------------------------------------------------

void launcher_binds_load(LauncherModel* m, const char* config_path, const char* keybinds_path) {
  if (!m) return;
  // Both paths are stored before anything is read, as ReadConfig finds its file through them. An
  // empty keybinds path is passed on as null below, because holvek_keybinds_init takes "" for a
  // path without a folder and would use the working directory.
  g_launcher_keybinds_path = keybinds_path ? keybinds_path : "";
  g_launcher_config_path = config_path ? config_path : "";
  // The host's keybinds.ini: the configuration's file, else the one beside
  // the executable.
  if (HasOwnStore(m)) launcher_binds_console_load(m);
  else holvek_keybinds_init(keybinds_path && keybinds_path[0] ? keybinds_path : nullptr);
  for (int player = 1; player <= 8; ++player) reload_player_display(m, player);
  launcher_binds_refresh_camera(m);
  // The defaults go in first, so they stay for hotkeys without a line and for all of them when
  // config.ini cannot be read.
  for (int i = 0; i < 18; ++i) SetLabel(m->hotkey_labels[i], kHotkeyDef[i]);
  bool ok = false;
  const std::string text = ReadConfig(&ok);
  if (!ok) return;
  ForEachKeyIn(text, "KeyMap", false, [&](const std::string& key, const std::string& raw) {
    // The front is trimmed, then the comment cut, then the end trimmed; the last step has to
    // follow the cut, so that "Ctrl+R  # reset" leaves "Ctrl+R" without the blanks.
    std::string value = TrimBlanks(raw, true, false);
    value = TrimBlanks(value.substr(0, value.find('#')), false, true);
    for (int i = 0; i < 18; ++i) {
      if (!EqualNoCase(key, kHotkeyKey[i])) continue;
      const bool unbound = value.empty() || EqualNoCase(value, "None") || EqualNoCase(value, "(unbound)");
      SetLabel(m->hotkey_labels[i], unbound ? "(unbound)" : value.substr(0, 31).c_str());
    }
    // The walk goes on to the end, so for a key given twice the last line is the one shown. The
    // Controls list does the opposite and takes the first.
    return true;
  });
}

// Rebuilds the labels without loading keybinds.ini again: on the shared keyboard path the keys are
// those in memory, while the pad order is read from config.ini.
void launcher_binds_refresh(LauncherModel* m) {
  if (!m) return;
  for (int player = 1; player <= 8; ++player) reload_player_display(m, player);
}

// `button` is in the launcher's order and `key_code` is a scancode or mouse code, with 0 for
// unbound. The change is saved at once, and saving writes the keys of both players.
void launcher_binds_set_button(LauncherModel* m, int player, int button, int key_code) {
  if (HasOwnStore(m)) return launcher_binds_console_set_button(m, player, button, key_code);
  if (!m || player < 1 || player > 2) return;
  const bool gba = IsGba(m);
  if (button < 0 || button >= (gba ? kGbaButtons : kSnesButtons)) return;
  holvek_keybinds_set_button(player, gba ? kGbaKbIndex[button] : kKbIndexSnes[button], uint32_t(key_code));
  holvek_keybinds_save();
  KeyLabel(m->key_labels[player - 1][button], uint32_t(key_code));
  // A key a hotkey already has: in play it does the hotkey, not the button.
  m->bind_warning[0] = 0;
  // An unbound button (0) is not looked up, and a result of 0 means that no hotkey has the key.
  if (const int hotkey = key_code > 0 ? KeyMapHotkeyOfScancode(uint32_t(key_code), 0) : 0) {
    char name[48];
    KeyMapCommandName(hotkey, name, sizeof name);
    for (int i = 0; i < 18; ++i)  // the name the hotkey list shows
      if (std::strcmp(name, kHotkeyKey[i]) == 0) std::snprintf(name, sizeof name, "%s", launcher_hotkey_name(i));
    const char* key = SDL_GetScancodeName(SDL_Scancode(key_code));
    // kSnesUiNames fits the SNES order only. GBA button 6 is L, but entry 6 there is "X", so the
    // GBA message says just "button".
    snprintf(m->bind_warning, sizeof m->bind_warning,
             "%s is also the key of the %s hotkey: in play %s does %s, not player %d's %s.", key, name, key, name,
             player, gba ? "button" : kSnesUiNames[button]);
  }
}

namespace {

// The SNES profile's branch of launcher_binds_set_pad_button, for player
// index p (0 or 1) and launcher button index `button`.
void snes_gamepad_set_button(LauncherModel* m, int p, int button, int kind, int number, int direction) {
  if (p < 0 || p > 1 || button < 0 || button >= kSnesButtons) return;
  // Null stands for an input that cannot be bound and leaves everything unchanged, whereas an
  // empty name is a real value that clears the button.
  const char* name = nullptr;  // the captured input's name; "" clears
  if (kind == 0) {
    name = "";
  } else if (kind == 1 && number >= 0 && number < 15) {
    // kind 1 is a button, kind 2 an axis. Of the axes, 4 and 5 (the triggers in SDL's numbering)
    // are accepted, and not in the negative direction; stick movements are ignored.
    name = kPadButtonNames[number];
  } else if (kind == 2 && direction >= 0 && (number == 4 || number == 5)) {
    name = number == 4 ? "L2" : "R2";
  }
  if (!name) return;
  PadOrder names;
  // The order is stored as a single line, so the other eleven names are read first and written
  // back with the new one. The change goes to [GamepadMap]; the controller's own profile gets it
  // through launcher_binds_save_snes_gamepad.
  snes_gamepad_read_config_order(p, names);
  names[kSnesUiToGamepadConfig[button]].assign(name);
  snes_gamepad_write_config_order(p, names);
  SetLabel(m->pad_labels[p][button], snes_gamepad_label(name).c_str());
}

}  // namespace

void launcher_binds_set_pad_button(LauncherModel* m, int player, int button, int kind, int number, int direction) {
  if (HasOwnStore(m)) return launcher_binds_console_set_pad_button(m, player, button, kind, number, direction);
  if (!m || !IsSnes(m) || player < 1 || player > 2) return;
  snes_gamepad_set_button(m, player - 1, button, kind, number, direction);
}

// Restores keys and, for SNES, the pad order in [GamepadMap]. The controller's stored profile and
// the dead zone are not touched, so applying that profile later brings its order back.
void launcher_binds_reset_player(LauncherModel* m, int player) {
  if (HasOwnStore(m)) return launcher_binds_console_reset_player(m, player);
  if (!m || player < 1 || player > 2) return;
  holvek_keybinds_reset_player(player);
  holvek_keybinds_save();
  if (IsSnes(m)) {
    PadOrder names;
    for (int i = 0; i < kSnesButtons; ++i) names[i] = kSnesGamepadDefaultControls[i];
    snes_gamepad_write_config_order(player - 1, names);
  }
  reload_player_display(m, player);
}

// `key_code` is an SDL keycode here, not a scancode as in launcher_binds_set_button. A code of 0,
// or a key without a name, stores "None".
void launcher_binds_set_hotkey(LauncherModel* m, int hotkey, int key_code, int modifiers) {
  if (!m || hotkey < 0 || hotkey > 17) return;
  std::string text = "None";
  const char* name = key_code ? SDL_GetKeyName(SDL_Keycode(key_code)) : nullptr;
  if (name && *name) {
    text.clear();
    // Left and right modifiers are not told apart, and the order is fixed: Ctrl, Alt, Shift, then
    // the key, as in "Ctrl+Shift+P".
    if (modifiers & (SDL_KMOD_LCTRL | SDL_KMOD_RCTRL)) text += "Ctrl+";
    if (modifiers & (SDL_KMOD_LALT | SDL_KMOD_RALT)) text += "Alt+";
    if (modifiers & (SDL_KMOD_LSHIFT | SDL_KMOD_RSHIFT)) text += "Shift+";
    text += name;
    if (text.size() > 63) text.resize(63);
  }
  // Has to come before ConfigReloadKeyMap, which is given the file's path and not the new text.
  launcher_ini_kv_write(ConfigPath(), "KeyMap", kHotkeyKey[hotkey], text.c_str());
  SetLabel(m->hotkey_labels[hotkey], text == "None" ? "(unbound)" : text.c_str());
  ConfigReloadKeyMap(ConfigPath());  // the pad keys' check below and the game see the new key
  // A key a pad uses: in play it does the hotkey, not the button.
  m->bind_warning[0] = 0;
  // The pads' keys are kept as scancodes, so the keycode is converted before comparing. Modifiers
  // play no part: with the default keys, Ctrl+X reports player 1's A button, which has X (scancode
  // 27).
  const SDL_Scancode sc = key_code ? SDL_GetScancodeFromKey(SDL_Keycode(key_code), nullptr) : SDL_SCANCODE_UNKNOWN;
  if (sc == SDL_SCANCODE_UNKNOWN || HasOwnStore(m) || !IsSnes(m)) return;
  for (int player = 1; player <= 2; ++player)
    for (int j = 0; j < kSnesButtons; ++j) {
      if (holvek_keybinds_get_button(player, kKbIndexSnes[j]) != uint32_t(sc)) continue;
      const char* key = SDL_GetScancodeName(sc);
      snprintf(m->bind_warning, sizeof m->bind_warning,
               "%s is also player %d's %s button: in play %s does %s only.", key, player, kSnesUiNames[j],
               text.c_str(), launcher_hotkey_name(hotkey));
      // One warning is enough for the single message field; player 1's buttons are checked before
      // player 2's.
      return;
    }
}

// Copies the order in force from [GamepadMap] to the section of the player's controller, the
// reverse of ApplyProfile. An empty name is not written, so a stored one survives.
void launcher_binds_save_snes_gamepad(LauncherModel* m, int player) {
  if (!SnesPlayerWithGuid(m, player)) return;
  const int p = player - 1;
  const std::string section = SectionOfProfile(m->settings.pad_guid[p]);
  PadOrder names;
  snes_gamepad_read_config_order(p, names);
  launcher_ini_kv_write(ConfigPath(), section.c_str(), "Controls", JoinOrder(names).c_str());
  const int32_t dz = m->settings.player_deadzone[p];
  launcher_ini_kv_write(ConfigPath(), section.c_str(), "Deadzone",
                        std::to_string(dz < 0 ? 0 : dz > 100 ? 100 : dz).c_str());
  if (m->pad_name[p][0]) launcher_ini_kv_write(ConfigPath(), section.c_str(), "Name", m->pad_name[p]);
}

// The model is updated directly, so the new name shows without a reload. NameCustom goes to "1"
// here and back to "0" when the profile is deleted.
void launcher_binds_rename_snes_gamepad(LauncherModel* m, int player, const char* name) {
  if (!SnesPlayerWithGuid(m, player) || !name || !name[0]) return;
  const int p = player - 1;
  const std::string section = SectionOfProfile(m->settings.pad_guid[p]);
  launcher_ini_kv_write(ConfigPath(), section.c_str(), "Name", name);
  launcher_ini_kv_write(ConfigPath(), section.c_str(), "NameCustom", "1");
  snprintf(m->pad_name[p], sizeof m->pad_name[p], "%s", name);
}

// Empties the values and leaves the section in place. The profile then counts as absent and its
// dead zone falls back to 10 when applied; the order in [GamepadMap] and the name in the model
// stay.
void launcher_binds_delete_snes_gamepad(LauncherModel* m, int player) {
  if (!SnesPlayerWithGuid(m, player)) return;
  const std::string section = SectionOfProfile(m->settings.pad_guid[player - 1]);
  launcher_ini_kv_write(ConfigPath(), section.c_str(), "Controls", "");
  launcher_ini_kv_write(ConfigPath(), section.c_str(), "Name", "");
  launcher_ini_kv_write(ConfigPath(), section.c_str(), "NameCustom", "0");
  launcher_ini_kv_write(ConfigPath(), section.c_str(), "Deadzone", "");
}

// Either an order or a name makes a profile; a Deadzone alone does not.
int launcher_binds_snes_profile_exists(const LauncherModel* m, int player) {
  if (!SnesPlayerWithGuid(m, player)) return 0;
  const char* guid = m->settings.pad_guid[player - 1];
  std::string value;
  return snes_profile_get(guid, "Controls", &value, 768) || snes_profile_get(guid, "Name", &value, 64) ? 1 : 0;
}

void launcher_binds_apply_snes_pad_profile(LauncherModel* m, int player) {
  if (SnesPlayerWithGuid(m, player)) ApplyProfile(m, player - 1);
}

void launcher_binds_hydrate_snes_pad_names(LauncherModel* m, const LauncherGamepadInfo* pads, int count) {
  if (!m || !IsSnes(m)) return;
  if (pads) {
    for (int p = 0; p < 2; ++p) {
      // Source 2 is a gamepad. This pass gives a connected pad to players who chose one but have
      // no GUID yet; a player with a GUID keeps it, connected or not.
      if (m->settings.player_source[p] != 2 || m->settings.pad_guid[p][0] || count <= 0) continue;
      const int other = 1 - p;
      for (int i = 0; i < count; ++i) {
        if (!pads[i].guid[0]) continue;
        // Compared by GUID, which identical controllers can share, so a second pad with the other
        // player's GUID is passed over.
        const bool held = m->settings.player_source[other] == 2 && strcmp(m->settings.pad_guid[other], pads[i].guid) == 0;
        if (held) continue;
        // Must precede ApplyProfile, which looks up the profile by the GUID in the model.
        launcher_model_set_source(m, p, 2, int(pads[i].instance_id), pads[i].name, pads[i].guid);
        ApplyProfile(m, p);
        break;
      }
    }
  }
  // The second pass settles the names, also when no pad list is given. A name stored in the
  // profile wins over the one the device reports.
  for (int p = 0; p < 2; ++p) {
    if (m->settings.player_source[p] != 2 || !m->settings.pad_guid[p][0]) continue;
    std::string name;
    if (snes_profile_get(m->settings.pad_guid[p], "Name", &name, 64)) {
      snprintf(m->pad_name[p], sizeof m->pad_name[p], "%s", name.c_str());
      continue;
    }
    for (int i = 0; pads && i < count; ++i) {
      if (strcmp(pads[i].guid, m->settings.pad_guid[p]) != 0) continue;
      snprintf(m->pad_name[p], sizeof m->pad_name[p], "%s", pads[i].name);
      m->pad_instance[p] = int32_t(pads[i].instance_id);
      break;
    }
  }
}
