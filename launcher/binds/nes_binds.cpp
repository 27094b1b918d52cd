// The NES profile's bind file (binds/stores.h): the keys of four NES pads, the
// light-gun switches and the twelve camera keys of a 3D view, in the
// keybinds.ini the NES game's own runtime reads as well. The launcher changes
// single keys through the one-key INI writer, so comments and the gamepad
// sections (which only the runtime reads) stay as they are.
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/keybinds.h"
#include "launcher/binds/files.h"
#include "launcher/binds/stores.h"
#include "launcher/config/ini.h"

namespace {

constexpr int kPlayers = 4;
constexpr int kKeys = 8;
constexpr int kCameraActions = 12;

// The position here is the button number of the get and set calls and the column in s_nes_binds
// and the default tables.
const char* const kNesKbKeyName[kKeys] = {"up", "down", "left", "right", "a", "b", "start", "select"};
// Arrows, Z X, Return and Backslash; W S A D, K L, Backslash and Right Shift.
// Player 2's start shares the Backslash key with player 1's select, as the
// runtime's own defaults have it.
const uint32_t kNesDefaultsP1[kKeys] = {82, 81, 80, 79, 29, 27, 40, 49};
const uint32_t kNesDefaultsP2[kKeys] = {26, 22, 4, 7, 14, 15, 49, 229};

const char* const kNesCameraKeyName[kCameraActions] = {
    "look_up",  "look_down", "look_left",      "look_right",    "roll_left", "roll_right",
    "zoom_in",  "zoom_out",  "sprite_smaller", "sprite_larger", "reset",     "toggle"};
// The numeric keypad: 8 2 4 6 look, 7 9 roll, + - zoom, 1 3 sprite size,
// 5 reset, 0 toggle.
const uint32_t kNesCameraDefaults[kCameraActions] = {96, 90, 92, 94, 95, 97, 87, 86, 89, 91, 93, 98};

// The order of a player's lines in a new file.
const int kFileOrder[kKeys] = {4, 5, 7, 6, 0, 1, 2, 3};

// Used only when a new file is created; later changes edit single keys and leave this text to the
// user.
const char kNesHeader[] =
    "# NES Controller Keybinds\n"
    "# Edit key names to customize. Use SDL key names.\n"
    "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right\n"
    "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift\n"
    "\n";

const char kNesGamepadNotes[] =
    "# Gamepad bindings (SDL game-controller button names).\n"
    "# Values may list multiple buttons separated by commas, e.g. \"a, b\".\n"
    "# Valid names: a b x y back start guide leftshoulder rightshoulder\n"
    "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).\n"
    "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.\n"
    "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).\n"
    "\n";

const char kNesGamepadSection[] =
    "a = a,b\n"
    "b = x,y\n"
    "select = back\n"
    "start = start\n"
    "up = dpup\n"
    "down = dpdown\n"
    "left = dpleft\n"
    "right = dpright\n"
    "deadzone = 16000\n"
    "analog = true\n"
    "\n";

// The process-wide copy of the file: SDL scancodes by player (from 0) and button, where 0 means
// unbound. Like the switches and camera keys below, it is not kept per path, and only
// hvk_nes_binds_init reads it again.
uint32_t s_nes_binds[kPlayers][kKeys];
int s_nes_zapper_mouse = 1;
int s_nes_zapper_crosshair = 1;
uint32_t s_nes_camera_binds[kCameraActions];
// Marks the camera keys the last read met, so that init can add lines for the others.
bool s_nes_camera_seen[kCameraActions];
// Set by init even when no file could be read; the defaults then count as loaded.
bool s_nes_binds_init = false;

const char* PathOr(const char* path) { return path && path[0] ? path : "keybinds.ini"; }

// Has to run before a read: ReadText only overlays what the file names. Players 3 and 4 have no
// default keys, and the marks of an earlier read are cleared.
void SetDefaults() {
  memcpy(s_nes_binds[0], kNesDefaultsP1, sizeof kNesDefaultsP1);
  memcpy(s_nes_binds[1], kNesDefaultsP2, sizeof kNesDefaultsP2);
  for (int p = 2; p < kPlayers; ++p) memset(s_nes_binds[p], 0, sizeof s_nes_binds[p]);
  s_nes_zapper_mouse = 1;
  s_nes_zapper_crosshair = 1;
  memcpy(s_nes_camera_binds, kNesCameraDefaults, sizeof kNesCameraDefaults);
  memset(s_nes_camera_seen, 0, sizeof s_nes_camera_seen);
}

// Null for 0, for a code past SDL's table and for one SDL gives an empty name. KeyText and
// Storable both decide through this, so the file and the memory agree on which codes are unbound.
const char* KeyName(uint32_t code) {
  const char* name = code && code < SDL_SCANCODE_COUNT ? SDL_GetScancodeName(SDL_Scancode(code)) : nullptr;
  return name && name[0] ? name : nullptr;
}

// SDL's name of a key, "None" for 0 or a code SDL has no name for.
std::string KeyText(uint32_t code) {
  const char* name = KeyName(code);
  return name ? name : "None";
}

// The file holds keys by name: a code without one (a mouse button, a code
// past SDL's table) is kept as what the file will say, unbound.
uint32_t Storable(uint32_t code) { return KeyName(code) ? code : 0; }

// The casts matter here and in Lower: the character functions are undefined for negative values,
// which a plain char holding a non-ASCII byte can have.
std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

// An exact comparison, so the reader lowers the key first. Returns -1 for an unknown name.
int IndexOf(const char* const* names, int count, const std::string& key) {
  for (int i = 0; i < count; ++i)
    if (key == names[i]) return i;
  return -1;
}

// Builds a new file from the values in memory, so the defaults must be set beforehand. Only
// players 1 and 2 get a section here.
std::string CreatedText() {
  std::string out = kNesHeader;
  for (int p = 0; p < 2; ++p) {
    out += "[player" + std::to_string(p + 1) + "]\n";
    // kFileOrder picks the line order without changing the button numbers: its first entry is 4,
    // so player 1 begins with the name "a" and code 29, written "a = Z".
    for (int key : kFileOrder) out += std::string(kNesKbKeyName[key]) + " = " + KeyText(s_nes_binds[p][key]) + "\n";
    out += '\n';
  }
  out += "[zapper]\n";
  out += "# Mouse as the Zapper light gun (default on for Zapper games):\n";
  out += "# left click = trigger, mouse position = aim.  Set false to disable.\n";
  out += std::string("mouse = ") + (s_nes_zapper_mouse ? "true" : "false") + "\n";
  out += "# Show a crosshair at the aim point (and hide the OS cursor).\n";
  out += std::string("crosshair = ") + (s_nes_zapper_crosshair ? "true" : "false") + "\n\n";
  out += "[camera]\n";
  out += "# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick.\n";
  for (int i = 0; i < kCameraActions; ++i)
    out += std::string(kNesCameraKeyName[i]) + " = " + KeyText(s_nes_camera_binds[i]) + "\n";
  out += '\n';
  out += kNesGamepadNotes;
  for (int pad = 1; pad <= 2; ++pad) {
    out += "[gamepad" + std::to_string(pad) + "]\n";
    out += kNesGamepadSection;
  }
  return out;
}

// kNone stands for text before the first header and for sections the launcher does not read, such
// as the gamepad ones.
enum class Section { kNone, kPlayer, kZapper, kCamera };

// Overlays the file on the values already set. Unknown keys are ignored, and the last line for a
// key wins.
void ReadText(const std::string& text) {
  Section section = Section::kNone;
  int player = 0;
  for (const std::string& raw : bind_file_lines(text.data(), text.size())) {
    const std::string line = Trim(bind_file_line_cut(raw, 255));
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // Takes the name up to the bracket, or the rest of the line without one. "[player2]" gives
      // "player2", whose last digit makes player index 1. Section names must match in case; keys
      // need not.
      const std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      // Dropped before the name is matched. Otherwise the lines of "[gamepad1]", which use the
      // same names as a player's keys, would overwrite the keys of the section before it.
      section = Section::kNone;
      if (name.size() == 7 && name.compare(0, 6, "player") == 0 && name[6] >= '1' && name[6] <= '4') {
        section = Section::kPlayer;
        player = name[6] - '1';
      } else if (name == "zapper") {
        section = Section::kZapper;
      } else if (name == "camera") {
        section = Section::kCamera;
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || section == Section::kNone) continue;
    const std::string key = Lower(Trim(line.substr(0, eq)));
    const std::string value = Trim(line.substr(eq + 1));
    if (section == Section::kPlayer) {
      const int i = IndexOf(kNesKbKeyName, kKeys, key);
      if (i >= 0) s_nes_binds[player][i] = keybinds_scancode_from_text(value.c_str());
    } else if (section == Section::kZapper) {
      // Only "true", "1" and "yes", in either case, switch a flag on. Any other text, an empty
      // value included, switches it off.
      const std::string flag = Lower(value.substr(0, 15));
      const int on = flag == "true" || flag == "1" || flag == "yes";
      if (key == "mouse") s_nes_zapper_mouse = on;
      if (key == "crosshair") s_nes_zapper_crosshair = on;
    } else {
      const int i = IndexOf(kNesCameraKeyName, kCameraActions, key);
      if (i < 0) continue;
      s_nes_camera_binds[i] = keybinds_scancode_from_text(value.c_str());
      // Marked whatever the value is, so a camera key the user left unbound is not taken for a
      // missing one.
      s_nes_camera_seen[i] = true;
    }
  }
}

// The first call on an unloaded store goes through the full init, so even a get may create the
// file or add camera lines to it.
void EnsureLoaded(const char* path) {
  if (!s_nes_binds_init) hvk_nes_binds_init(path);
}

// Takes the key's text from s_nes_camera_binds, so the new code must be stored before this is
// called.
LauncherIniEdit CameraEdit(int action) {
  return {"camera", kNesCameraKeyName[action], KeyText(s_nes_camera_binds[action])};
}

}  // namespace

// Sets the defaults, overlays the file and then completes it: a missing file is created whole, an
// existing one only gains absent camera keys.
void hvk_nes_binds_init(const char* path) {
  SetDefaults();
  s_nes_binds_init = true;
  std::string text;
  if (!bind_file_read(PathOr(path), &text)) {
    // Only a file that is absent is created. One that exists but cannot be read is left alone, so
    // its bindings are not replaced by defaults.
    if (access(PathOr(path), F_OK) != 0) bind_file_replace(PathOr(path), CreatedText());
    return;
  }
  ReadText(text);
  // An older file gains the camera keys it does not name yet.
  std::vector<LauncherIniEdit> missing;
  // A key not seen still holds its default from SetDefaults, and that is what its new line will
  // say.
  for (int i = 0; i < kCameraActions; ++i)
    if (!s_nes_camera_seen[i]) missing.push_back(CameraEdit(i));
  // All additions go in one call, and a complete file is not written at all.
  if (!missing.empty()) launcher_ini_kv_write_all(PathOr(path), missing.data(), missing.size());
}

// Returns 0 for an index out of range, the same as for an unbound key.
uint32_t hvk_nes_binds_get(const char* path, int player, int button) {
  if (player < 0 || player >= kPlayers || button < 0 || button >= kKeys) return 0;
  EnsureLoaded(path);
  return s_nes_binds[player][button];
}

void hvk_nes_binds_set(const char* path, int player, int button, uint32_t code) {
  if (player < 0 || player >= kPlayers || button < 0 || button >= kKeys) return;
  EnsureLoaded(path);
  // Memory gets 0 exactly when the line below writes "None", so a get returns the same now as
  // after a reload.
  s_nes_binds[player][button] = Storable(code);
  const std::string section = "player" + std::to_string(player + 1);
  launcher_ini_kv_write(PathOr(path), section.c_str(), kNesKbKeyName[button], KeyText(code).c_str());
}

// Restores one player and writes all eight of that player's keys in one call. For players 3 and 4
// each line becomes "None".
void hvk_nes_binds_reset(const char* path, int player) {
  if (player < 0 || player >= kPlayers) return;
  EnsureLoaded(path);
  if (player == 0) memcpy(s_nes_binds[0], kNesDefaultsP1, sizeof kNesDefaultsP1);
  else if (player == 1) memcpy(s_nes_binds[1], kNesDefaultsP2, sizeof kNesDefaultsP2);
  else memset(s_nes_binds[player], 0, sizeof s_nes_binds[player]);
  // Sections are numbered from 1 while the argument counts from 0: player 0 is "player1".
  const std::string section = "player" + std::to_string(player + 1);
  std::vector<LauncherIniEdit> edits;
  for (int i = 0; i < kKeys; ++i) edits.push_back({section, kNesKbKeyName[i], KeyText(s_nes_binds[player][i])});
  launcher_ini_kv_write_all(PathOr(path), edits.data(), edits.size());
}

// Either pointer may be null when only one switch is wanted.
void hvk_nes_zapper_get(const char* path, int* mouse, int* crosshair) {
  EnsureLoaded(path);
  if (mouse) *mouse = s_nes_zapper_mouse;
  if (crosshair) *crosshair = s_nes_zapper_crosshair;
}

// Replaces both switches, so nothing has to be loaded first. A load that comes later takes the
// switches from the file again.
void hvk_nes_zapper_set(const char* path, int mouse, int crosshair) {
  s_nes_zapper_mouse = mouse ? 1 : 0;
  s_nes_zapper_crosshair = crosshair ? 1 : 0;
  // The text comes from the stored flags, so any non-zero argument is saved as "true".
  const LauncherIniEdit edits[2] = {{"zapper", "mouse", s_nes_zapper_mouse ? "true" : "false"},
                                    {"zapper", "crosshair", s_nes_zapper_crosshair ? "true" : "false"}};
  launcher_ini_kv_write_all(PathOr(path), edits, 2);
}

uint32_t hvk_nes_camera_bind_get(const char* path, int action) {
  if (action < 0 || action >= kCameraActions) return 0;
  EnsureLoaded(path);
  return s_nes_camera_binds[action];
}

void hvk_nes_camera_bind_set(const char* path, int action, uint32_t code) {
  if (action < 0 || action >= kCameraActions) return;
  EnsureLoaded(path);
  s_nes_camera_binds[action] = Storable(code);
  // Built after the store above, so it carries the new key, or "None" for a code without a name.
  const LauncherIniEdit edit = CameraEdit(action);
  launcher_ini_kv_write_all(PathOr(path), &edit, 1);
}

// Restores all twelve camera keys and writes a line for each, changed or not. Player keys and
// light-gun switches are not touched.
void hvk_nes_camera_bind_reset(const char* path) {
  EnsureLoaded(path);
  memcpy(s_nes_camera_binds, kNesCameraDefaults, sizeof kNesCameraDefaults);
  std::vector<LauncherIniEdit> edits;
  for (int i = 0; i < kCameraActions; ++i) edits.push_back(CameraEdit(i));
  launcher_ini_kv_write_all(PathOr(path), edits.data(), edits.size());
}
