// config.ini reader: the record's defaults, the file grammar and the keys of
// every section.
//
// [SECTION] Record and defaults
// [SECTION] Built-in default text
// [SECTION] Value helpers
// [SECTION] The key table
// [SECTION] Keys by section (HandleIniConfig)
// [SECTION] File grammar (ParseOneConfigFile, ParseConfigFile)
#include "host/vyx_config.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/host_services.h"
#include "host/include_chain.h"
#include "host/key_map.h"
#include "base/util.h"

// ===========================================================================
// [SECTION] Record and defaults
// ===========================================================================

Config g_config;

namespace {

// Whether a configuration file gave a usable SourceP1 or SourceP2 row; rows of the default text do
// not count.
bool s_source_given[2];
// Set when a deadzone row held the former default and was replaced during the last parse.
bool s_deadzone_migrated;

// Texts of every configuration file read; text settings point into them, so
// they live for the whole run.
std::vector<char*>& KeptTexts() {
  static auto* texts = new std::vector<char*>;  // never destroyed: reachable to the end
  return *texts;
}

}  // namespace

// Frees every text and clears the two settings that point into them, which would dangle otherwise.
// Values of text rows are copies inside the record and survive.
void ConfigForgetKeptTexts() {
  for (char* text : KeptTexts()) free(text);
  KeptTexts().clear();
  g_config.shader = nullptr;
  g_config.memory_buffer = nullptr;
}

namespace {

// Cuts the text to fit and always ends it with a zero: a 16-byte field keeps at most 15
// characters. `size` must be at least 1, since size - 1 would wrap at 0.
void CopyText(char* field, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n > size - 1) n = size - 1;
  memcpy(field, text, n);
  field[n] = 0;
}

}  // namespace

void ConfigSetDefaults() {
  // The pointer to the last text is carried across the clearing. The shader pointer is not, so it
  // ends up null.
  char* kept = g_config.memory_buffer;
  memset(&g_config, 0, sizeof(g_config));
  g_config.memory_buffer = kept;
  // The record is already zero, so just the rows with a nonzero default need storing. Alias rows
  // declare none and cannot disturb the main row of the same field.
  for (int i = 0; i < kConfigKeyCount; i++)
    if (kConfigKeys[i].default_value) ConfigStoreInt(kConfigKeys[i], &g_config, kConfigKeys[i].default_value);
}

// Any player number other than 0 and 1 answers false without touching the array.
bool ConfigHasPlayerSource(int player) {
  return player == 0 || player == 1 ? s_source_given[player] : false;
}

bool ConfigKeyMapMigrated() { return KeyMapMigrated(); }
bool ConfigDeadzoneMigrated() { return s_deadzone_migrated; }

// ===========================================================================
// [SECTION] Built-in default text
// ===========================================================================

const char kDefaultConfigIniContent[] =
    "[General]\n"
    "# Automatically save state on quit and reload on start\n"
    "Autosave = 0\n"
    "\n"
    "# Disable the SDL_Delay that happens each frame (slightly better\n"
    "# perf if your display is set to exactly 60hz)\n"
    "DisableFrameDelay = 0\n"
    "\n"
    "[Graphics]\n"
    "# Window size (Auto or WidthxHeight)\n"
    "WindowSize = Auto\n"
    "\n"
    "# Fullscreen mode (0=windowed, 1=desktop fullscreen, 2=fullscreen w/mode change)\n"
    "Fullscreen = 0\n"
    "\n"
    "# Window scale (1=100%, 2=200%, 3=300%, etc.)\n"
    "WindowScale = 3\n"
    "\n"
    "# Use the optimized SNES PPU implementation\n"
    "NewRenderer = 1\n"
    "\n"
    "# Don't keep the aspect ratio\n"
    "IgnoreAspectRatio = 0\n"
    "\n"
    "# Remove the sprite limits per scan line\n"
    "NoSpriteLimits = 1\n"
    "\n"
    "[Sound]\n"
    "EnableAudio = 1\n"
    "# 0..100; VolumeUp / VolumeDown move it in 5% steps and show a bar.\n"
    "Volume = 100\n"
    "AudioFreq = 32000\n"
    "AudioChannels = 2\n"
    "AudioSamples = 512\n"
    "\n"
    "[KeyMap]\n"
    "# This section is for system-level shortcuts (save/load state,\n"
    "# fullscreen, pause, etc.). The 12 SNES controller buttons live\n"
    "# in keybinds.ini next to the executable.\n"
    "Fullscreen = Alt+Return\n"
    "Reset = Ctrl+r\n"
    "Pause = Shift+p\n"
    "PauseDimmed = p\n"
    "Turbo = Tab\n"
    "WindowBigger = Ctrl+Up\n"
    "WindowSmaller = Ctrl+Down\n"
    "VolumeUp = Keypad +\n"
    "VolumeDown = Keypad -\n"
    "DisplayPerf = f\n"
    "ToggleRenderer = r\n"
    "SaveStateMenu = F11\n"
    "Rewind = F12\n"
    "Load =      F1,     F2,     F3,     F4,     F5,     F6,     F7,     F8,     F9,     F10\n"
    "Save = Shift+F1,Shift+F2,Shift+F3,Shift+F4,Shift+F5,Shift+F6,Shift+F7,Shift+F8,Shift+F9,Shift+F10\n"
    "\n"
    "[GamepadMap]\n"
    "# Enable each player's gamepad slot. SDL_GameController-compatible\n"
    "# controllers (Xbox, PlayStation, Switch Pro, etc.) auto-detect\n"
    "# when plugged in. Set to false to force keyboard-only.\n"
    "EnableGamepad1 = true\n"
    "EnableGamepad2 = true\n"
    "\n"
    "# Default Xbox-layout mapping. Order matches kKeys_Controls:\n"
    "#   Up, Down, Left, Right, Select, Start, A, B, X, Y, L, R\n"
    "# Edit + restart to rebind. Shoulder = L1/Lb (top), trigger = L2.\n"
    "Controls =   DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, B, A, Y, X, Lb, Rb\n"
    "ControlsP2 = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, B, A, Y, X, Lb, Rb\n";

// The built-in text with its SaveStateMenu, Rewind and Load rows exchanged: the menu and rewind
// move to F7 and F8, and load slots 7 and 8 move to F11 and F12. It is built at the first call,
// and the pointer stays good for the run.
const char* ConfigDefaultTextStateMenu() {
  static const std::string text = [] {
    std::string t = kDefaultConfigIniContent;
    // Both search texts must match the built-in text letter for letter. They bound the stretch
    // that is replaced, and substr throws if the second one is not found.
    size_t from = t.find("SaveStateMenu = F11\n");
    size_t to = t.find("Save = Shift+F1");
    return t.substr(0, from) +
           "SaveStateMenu = F7\nRewind = F8\nLoad = F1,F2,F3,F4,F5,F6,F11,F12,F9,F10\n" +
           t.substr(to);
  }();
  return text.c_str();
}

// ===========================================================================
// [SECTION] Value helpers
// ===========================================================================

namespace {

// Base 10 after optional blanks and sign; trailing text ignored.
long ParseInt(const char* value) { return strtol(value, nullptr, 10); }

// The same, but a value without digits ("banana", "maybe", "") is not a
// number: the row is reported and the setting keeps its default.
bool ReadInt(const char* value, long* out) {
  // Walks the same prefix strtol would skip, to make sure a digit follows. So "-5" and "12abc"
  // pass as -5 and 12, while "- 5" is refused and `out` is left alone.
  const char* p = value;
  while (*p == ' ' || *p == '\t') p++;
  if (*p == '+' || *p == '-') p++;
  if (*p < '0' || *p > '9') return false;
  *out = ParseInt(value);
  return true;
}

// A refused value leaves the field as it was, so the default or an earlier row stays in force.
bool SetBool(uint8_t* field, const char* value) {
  bool b;
  if (!ParseBool(value, &b)) return false;
  *field = b;
  return true;
}

// VSync: "adaptive" or "2" give 2, otherwise a boolean.
bool SetVsync(char* value) {
  // This must come before the boolean, which can store nothing but 0 or 1 and so has no way to say
  // adaptive.
  if (StringEqualsNoCase(value, "adaptive") || strcmp(value, "2") == 0) {
    g_config.vsync = 2;
    return true;
  }
  return SetBool(&g_config.vsync, value);
}

bool SetWindowSize(char* value) {
  if (StringEqualsNoCase(value, "Auto")) {
    // 0 by 0 stands for Auto; ShowWindowSize turns the pair back into that word.
    g_config.window_width = g_config.window_height = 0;
    return true;
  }
  // Number reading stops at the first character that is no digit, so "800x600" gives 800 from the
  // start and 600 from just past the x. The separator is a small x; a capital one is not found.
  char* x = strchr(value, 'x');
  long width, height;
  if (!ReadInt(value, &width)) return false;
  g_config.window_width = int32_t(width);
  if (!x || !ReadInt(x + 1, &height)) return false;
  g_config.window_height = int32_t(height);
  return true;
}

bool SetDisplayAspect(char* value) {
  // The row index is the stored value, and each row lists the spellings accepted for it: "8:7",
  // "SquarePixels" and "1" all store 1. ShowDisplayAspect relies on the same order.
  static const char* const kNames[3][3] = {
      {"4:3", "CRT", "0"}, {"8:7", "SquarePixels", "1"}, {"1:1", "SquareFrame", "2"}};
  for (int v = 0; v < 3; v++)
    for (const char* name : kNames[v])
      if (StringEqualsNoCase(value, name)) {
        g_config.display_aspect = uint8_t(v);
        return true;
      }
  return false;
}

}  // namespace

// ===========================================================================
// [SECTION] The key table
// ===========================================================================

namespace {

// Reads a number, not a boolean word: any nonzero number turns it on, and "true" is refused
// because it has no digits.
bool SetAutosave(char* value) {
  long v;
  if (!ReadInt(value, &v)) return false;
  g_config.autosave = v != 0;
  return true;
}

// Never refuses: a name it does not know selects 0, plain SDL. The numbers are the indices of the
// name list in ShowOutputMethod.
bool SetOutputMethod(char* value) {
  g_config.output_method = StringEqualsNoCase(value, "SDL-Software") ? 1
                           : StringEqualsNoCase(value, "OpenGL")     ? 2
                                                                     : 0;
  return true;
}

// Keeps the pointer, not a copy, so the value must lie in memory that outlives the setting. The
// parser meets this by keeping every file's text. An empty value means no shader.
bool SetShader(char* value) {
  g_config.shader = *value ? value : nullptr;
  return true;
}


bool SetVolume(char* value) {
  long v;
  if (!ReadInt(value, &v)) return false;
  // Out-of-range volumes are clamped, not refused: "150" becomes 100 and "-5" becomes 0.
  g_config.volume = int32_t(v < 0 ? 0 : v > 100 ? 100 : v);
  return true;
}

// Any row that reads 10000 is taken for the former default, whoever wrote it. The flag lets a
// caller learn through ConfigDeadzoneMigrated that the value in force differs from the file's.
bool SetDeadzone(char* value) {
  long v;
  if (!ReadInt(value, &v)) return false;
  if (v == 10000) {  // the former default (30 %) becomes the current one (10 %)
    v = 3277;
    s_deadzone_migrated = true;
  }
  g_config.gamepad_deadzone = int32_t(v);
  return true;
}

// A number outside 0 to 2 is refused and does not mark the source as given, so
// ConfigHasPlayerSource answers true only after a usable row.
bool SetSource(int player, const char* value) {
  long v;
  if (!ReadInt(value, &v) || v < 0 || v > 2) return false;
  (player ? g_config.source_p2 : g_config.source_p1) = uint32_t(v);
  s_source_given[player] = true;
  return true;
}
// The table's parse function receives the value alone, so each player needs a function of its own.
bool SetSourceP1(char* value) { return SetSource(0, value); }
bool SetSourceP2(char* value) { return SetSource(1, value); }

// The field has three states: the table's default of -1 means no row set it, and a row can make it
// 0 or 1 but not -1 again.
bool SetCoverageCapture(char* value) {
  bool b;
  if (!ParseBool(value, &b)) return false;
  g_config.coverage_capture = b;
  return true;
}

void ShowWindowSize(char* out, size_t size) {
  // Auto is shown only when both sizes are 0.
  if (!g_config.window_width && !g_config.window_height) snprintf(out, size, "Auto");
  else snprintf(out, size, "%dx%d", int(g_config.window_width), int(g_config.window_height));
}
void ShowOutputMethod(char* out, size_t size) {
  static const char* const kNames[3] = {"SDL", "SDL-Software", "OpenGL"};
  // The index is checked because the field may also be filled by code other than SetOutputMethod;
  // a value past the list shows as the first name.
  snprintf(out, size, "%s", kNames[g_config.output_method < 3 ? g_config.output_method : 0]);
}
void ShowDisplayAspect(char* out, size_t size) {
  static const char* const kNames[3] = {"4:3", "8:7", "1:1"};
  snprintf(out, size, "%s", kNames[g_config.display_aspect < 3 ? g_config.display_aspect : 0]);
}
void ShowShader(char* out, size_t size) { snprintf(out, size, "%s", g_config.shader ? g_config.shader : ""); }
// The words are ones SetVsync reads back to the same value, so showing and parsing round-trip.
void ShowVsync(char* out, size_t size) {
  snprintf(out, size, "%s", g_config.vsync == 2 ? "adaptive" : g_config.vsync ? "1" : "0");
}
void ShowAutosave(char* out, size_t size) { snprintf(out, size, "%d", g_config.autosave ? 1 : 0); }
void ShowVolume(char* out, size_t size) { snprintf(out, size, "%d", int(g_config.volume)); }
void ShowDeadzone(char* out, size_t size) { snprintf(out, size, "%d", int(g_config.gamepad_deadzone)); }
void ShowSourceP1(char* out, size_t size) { snprintf(out, size, "%u", unsigned(g_config.source_p1)); }
void ShowSourceP2(char* out, size_t size) { snprintf(out, size, "%u", unsigned(g_config.source_p2)); }
void ShowCoverageCapture(char* out, size_t size) {
  // The unset state shows as an empty text, which keeps it apart from an explicit 0.
  snprintf(out, size, "%s", g_config.coverage_capture < 0 ? "" : g_config.coverage_capture ? "1" : "0");
}
// Shows a fixed text instead of a setting: the key map's rows have no field in the record, and the
// table uses these just to write the new volume keys.
void ShowKeypadPlus(char* out, size_t size) { snprintf(out, size, "%s", "Keypad +"); }
void ShowKeypadMinus(char* out, size_t size) { snprintf(out, size, "%s", "Keypad -"); }

// The writer's own forms: an automatic scale is kept as the fresh file's 3,
// the gamepad switches as true/false, an empty renderer as "auto".
void WriteWindowScale(char* out, size_t size) {
  snprintf(out, size, "%d", g_config.window_scale ? g_config.window_scale : 3);
}
void WriteTrueFalse1(char* out, size_t size) { snprintf(out, size, "%s", g_config.enable_gamepad1 ? "true" : "false"); }
void WriteTrueFalse2(char* out, size_t size) { snprintf(out, size, "%s", g_config.enable_gamepad2 ? "true" : "false"); }
void WriteRenderer(char* out, size_t size) {
  snprintf(out, size, "%s", g_config.renderer[0] ? g_config.renderer : "auto");
}

}  // namespace

// Expands to two initialisers, the field's offset and its size, through which the generic code
// reaches the record. The size is held in 8 bits, so a field in the table can be at most 255 bytes
// long.
#define CFG_FIELD(field) uint16_t(offsetof(Config, field)), uint8_t(sizeof(Config::field))
// The bool, int and text forms leave both functions null, because the row's kind alone tells
// ConfigApplyKey and ConfigShowKey what to do.
#define CFG_BOOL(section, key, field, values, meaning) \
  ConfigKey{section, key, kConfigKeyBool, CFG_FIELD(field), nullptr, nullptr, values, meaning}
#define CFG_INT(section, key, field, values, meaning) \
  ConfigKey{section, key, kConfigKeyInt, CFG_FIELD(field), nullptr, nullptr, values, meaning}
#define CFG_TEXT(section, key, field, values, meaning) \
  ConfigKey{section, key, kConfigKeyText, CFG_FIELD(field), nullptr, nullptr, values, meaning}
// For values that need their own grammar. `parse` writes the setting itself, while the field still
// serves defaults and comparisons.
#define CFG_CUSTOM(section, key, field, parse, show, values, meaning) \
  ConfigKey{section, key, kConfigKeyCustom, CFG_FIELD(field), parse, show, values, meaning}
// A row the key map reads ([KeyMap]); the table only writes it.
#define CFG_KEYS(key, show) ConfigKey{kSectionKeyMap, key, kConfigKeyCustom, 0, 0, nullptr, show, "", nullptr}

// A row without a meaning is an alias or a switch for developers: it is
// read like the others and left out of README.md's table. Rows are in the
// order the writer appends them (see the header).
const ConfigKey kConfigKeys[] = {
    // [Graphics]
    CFG_CUSTOM(kSectionGraphics, "WindowSize", window_width, SetWindowSize, ShowWindowSize, "Auto, WidthxHeight",
               "the window's size (one larger than the display opens at the display's size)"),
    CFG_INT(kSectionGraphics, "WindowScale", window_scale, "1, 2, 3, ...", "the window's size as a multiple of the picture")
        .Written(kWriteAlways, WriteWindowScale).Launcher("WindowScale", kLauncherWindowScale, 0, 255),
    CFG_INT(kSectionGraphics, "Fullscreen", fullscreen, "0 windowed, 1 desktop, 2 mode change",
            "full screen at start").Written().Launcher("Fullscreen", kLauncherIntOrZero, 0, 2),
    CFG_BOOL(kSectionGraphics, "NewRenderer", new_renderer, "0, 1", "draw with the faster of the two picture renderers"),
    CFG_BOOL(kSectionGraphics, "IgnoreAspectRatio", ignore_aspect_ratio, "0, 1", "stretch the picture to the window")
        .Launcher("IgnoreAspectRatio", kLauncherFlag),
    CFG_CUSTOM(kSectionGraphics, "DisplayAspect", display_aspect, SetDisplayAspect, ShowDisplayAspect, "4:3, 8:7, 1:1",
               "the picture's shape").Written().Launcher("DisplayAspect", kLauncherAspect, 0, 2, kLauncherIfAspectOffered),
    CFG_CUSTOM(kSectionGraphics, "OutputMethod", output_method, SetOutputMethod, ShowOutputMethod,
               "SDL, SDL-Software, OpenGL", "how the picture reaches the screen when `Renderer` is `auto` or empty")
        .Written().Restarts(kRestartRenderer).Launcher("OutputMethod", kLauncherIntOrZero, 0, 2),
    CFG_BOOL(kSectionGraphics, "LinearFiltering", linear_filtering, "0, 1", "smooth the picture when it is scaled")
        .Written().Launcher("LinearFiltering", kLauncherFlag),
    CFG_BOOL(kSectionGraphics, "NoSpriteLimits", no_sprite_limits, "0, 1", "draw every sprite of a line"),
    CFG_CUSTOM(kSectionGraphics, "Shader", shader, SetShader, ShowShader, "a shader preset file",
               "a shader for the OpenGL output")
        .Written().Launcher("Shader", kLauncherShaderPath, 0, 0, kLauncherIfShadersOffered),
    CFG_BOOL(kSectionGraphics, "Widescreen", widescreen, "0, 1", "a wider picture (this game has none)").Written(),
    CFG_BOOL(kSectionGraphics, "FrameBlend", frame_blend, "0, 1", "blend each frame with the one before")
        .Written().Launcher("FrameBlend", kLauncherFlag),
    CFG_CUSTOM(kSectionGraphics, "VSync", vsync, SetVsync, ShowVsync, "0, 1, adaptive", "wait for the display's refresh")
        .Default(1).Written().Launcher("VSync", kLauncherVSyncCode),
    CFG_TEXT(kSectionGraphics, "Renderer", renderer, "auto, opengl, software, an SDL render driver",
             "the picture's renderer; `auto` leaves it to `OutputMethod`")
        .Written(kWriteAlways, WriteRenderer).Restarts(kRestartRenderer).Launcher("Renderer", kLauncherRendererIndex),
    // [Sound]
    CFG_BOOL(kSectionSound, "EnableAudio", enable_audio, "0, 1", "play sound; 0 plays without a sound device")
        .Default(1).Written().Restarts(kRestartAudioOutput).Launcher("EnableAudio", kLauncherFlag),
    CFG_INT(kSectionSound, "AudioFreq", audio_freq, "Hz", "the sound device's rate")
        .Default(32040).Written().Restarts(kRestartAudioRate).Launcher("AudioFreq", kLauncherIntOrKept, 0, 65535),
    CFG_CUSTOM(kSectionSound, "Volume", volume, SetVolume, ShowVolume, "0 to 100", "the volume in percent")
        .Default(100).Written().Launcher("Volume", kLauncherIntClamped, 0, 100),
    CFG_INT(kSectionSound, "AudioChannels", audio_channels, "1, 2", "mono or stereo").Default(2),
    CFG_INT(kSectionSound, "AudioSamples", audio_samples, "sample frames", "the sound device's buffer").Default(512),
    // [GamepadMap] (its button rows are the key map's)
    CFG_BOOL(kSectionGamepadMap, "EnableGamepad1", enable_gamepad1, "0, 1", "player 1 may use a gamepad")
        .Default(1).Written(kWriteAlways, WriteTrueFalse1),
    CFG_BOOL(kSectionGamepadMap, "EnableGamepad2", enable_gamepad2, "0, 1", "player 2 may use a gamepad")
        .Default(1).Written(kWriteAlways, WriteTrueFalse2),
    CFG_CUSTOM(kSectionGamepadMap, "GamepadDeadzone", gamepad_deadzone, SetDeadzone, ShowDeadzone, "0 to 32767",
               "how far a stick moves before it counts")
        .Default(3277).Written().Launcher("Deadzone", kLauncherPercentOfAxis, 0, 100),
    // [General]
    CFG_CUSTOM(kSectionGeneral, "Autosave", autosave, SetAutosave, ShowAutosave, "0, 1",
               "save a state when the program closes and load it at the next start"),
    CFG_BOOL(kSectionGeneral, "DisableFrameDelay", disable_frame_delay, "0, 1",
             "skip the pause between frames (for a display at exactly 60 Hz)"),
    CFG_BOOL(kSectionGeneral, "DisplayPerfInTitle", display_perf_in_title, "0, 1",
             "show the frame rate in the window title"),
    CFG_BOOL(kSectionGeneral, "EnableSnes9xOracle", enable_snes9x_oracle, "0, 1", nullptr).Default(1),
    CFG_BOOL(kSectionGeneral, "SkipLauncher", skip_launcher, "0, 1",
             "start the game without the launcher (a ROM on the command line does too)")
        .Written().Launcher("SkipLauncher", kLauncherFlag),
    CFG_INT(kSectionGeneral, "RunAhead", run_ahead, "frames, 0 = off",
            "run this many frames ahead and show the last, for less input lag")
        .Written().Launcher("RunAhead", kLauncherInt),
    CFG_INT(kSectionGeneral, "TurboSpeed", turbo_speed, "times real time, 0 = as fast as it runs",
            "how fast the Turbo key runs the game (sound is muted meanwhile)")
        .Default(4),
    // [Netplay]
    CFG_TEXT(kSectionNetplay, "PlayerName", player_name, "a name", "your name in online play").Written(),
    // [Controller]
    CFG_TEXT(kSectionController, "RewindGesture", rewind_gesture, "buttons joined by +, empty = Select+R3",
             "the pad buttons that rewind"),
    CFG_TEXT(kSectionController, "LauncherGesture", launcher_gesture, "buttons joined by +, empty = Select+L3",
             "the pad buttons that open the launcher in game"),
    CFG_CUSTOM(kSectionController, "SourceP1", source_p1, SetSourceP1, ShowSourceP1, "0 none, 1 keyboard, 2 gamepad",
               "player 1's input").Default(1).Written().Launcher("SourceP1", kLauncherPlayerSource, 0, 2),
    CFG_CUSTOM(kSectionController, "SourceP2", source_p2, SetSourceP2, ShowSourceP2, "0 none, 1 keyboard, 2 gamepad",
               "player 2's input").Written().Launcher("SourceP2", kLauncherPlayerSource, 0, 2),
    // [Rewind]
    CFG_BOOL(kSectionRewind, "Enabled", rewind_enabled, "0, 1", "keep snapshots to rewind through")
        .Default(1).Written(kWriteWithRewindKeys).Launcher("Enabled", kLauncherFlag, 0, 0, kLauncherWithRewindKeys),
    CFG_INT(kSectionRewind, "Depth", rewind_depth, "snapshots", "how many snapshots are kept")
        .Default(60).Written(kWriteWithRewindKeys)
        .Launcher("Depth", kLauncherIntOrKept, 1, INT32_MAX, kLauncherWithRewindKeys),
    CFG_INT(kSectionRewind, "Interval", rewind_interval, "frames", "frames between two snapshots")
        .Default(6).Written(kWriteWithRewindKeys)
        .Launcher("Interval", kLauncherIntOrKept, 1, INT32_MAX, kLauncherWithRewindKeys),
    // [KeyMap]: the volume keys' new default, written once an older one was moved
    CFG_KEYS("VolumeUp", ShowKeypadPlus).Written(kWriteAfterKeyMapMigration),
    CFG_KEYS("VolumeDown", ShowKeypadMinus).Written(kWriteAfterKeyMapMigration),
    // [Video] and [Emulation]: older names of the same settings
    CFG_BOOL(kSectionVideo, "FrameBlend", frame_blend, "0, 1", nullptr),
    CFG_CUSTOM(kSectionVideo, "Vsync", vsync, SetVsync, ShowVsync, "0, 1, adaptive", nullptr),
    CFG_TEXT(kSectionVideo, "Renderer", renderer, "", nullptr),
    CFG_BOOL(kSectionVideo, "LinearFilter", linear_filtering, "0, 1", nullptr),
    CFG_INT(kSectionVideo, "RunAhead", run_ahead, "frames", nullptr),
    // [Diagnostics]
    CFG_BOOL(kSectionDiagnostics, "ExposeCoverageMod", expose_coverage_mod, "0, 1", nullptr),
    CFG_CUSTOM(kSectionDiagnostics, "CoverageCapture", coverage_capture, SetCoverageCapture, ShowCoverageCapture,
               "0, 1", nullptr).Default(-1),
};
// Derived from the table, so adding a row needs no second edit.
const int kConfigKeyCount = int(sizeof(kConfigKeys) / sizeof(kConfigKeys[0]));

#undef CFG_FIELD
#undef CFG_BOOL
#undef CFG_INT
#undef CFG_TEXT
#undef CFG_CUSTOM
#undef CFG_KEYS

// Finds a row by section and key, ignoring case. Custom rows without a parser are passed over, so
// VolumeUp in [KeyMap] is not found here and HandleIniConfig hands it to the key map. Null means
// the table cannot read the key.
const ConfigKey* ConfigFindKey(int section, const char* key) {
  for (const ConfigKey& k : kConfigKeys)
    if (k.section == section && (k.kind != kConfigKeyCustom || k.parse) && StringEqualsNoCase(key, k.key)) return &k;
  return nullptr;
}

namespace {

// The offset is counted in bytes from the start of the record; a row with size 0 has no field
// behind it, and its address must not be used.
uint8_t* FieldOf(const ConfigKey& k, Config* config = &g_config) { return reinterpret_cast<uint8_t*>(config) + k.offset; }
const uint8_t* FieldOf(const ConfigKey& k, const Config& config) {
  return reinterpret_cast<const uint8_t*>(&config) + k.offset;
}

}  // namespace

// An integer stored in a field of 1, 2 or 4 bytes, cut to its width.
void ConfigStoreInt(const ConfigKey& k, Config* config, long v) {
  switch (k.size) {
    // The key map's rows have no field, so storing to them does nothing.
    case 0: break;
    case 1: *FieldOf(k, config) = uint8_t(v); break;
    case 2: {
      // Copied bytewise rather than through a cast pointer, which keeps the access within the
      // language's aliasing rules.
      const uint16_t w = uint16_t(v);
      memcpy(FieldOf(k, config), &w, 2);
      break;
    }
    default: {
      // A negative number keeps its bits: -1 is stored as FFFFFFFF and ConfigLoadInt gives -1
      // back.
      const uint32_t w = uint32_t(v);
      memcpy(FieldOf(k, config), &w, 4);
      break;
    }
  }
}

// One- and two-byte fields are read as unsigned and wider ones as signed. So -1 stored in a
// one-byte field comes back as 255, but in a four-byte field as -1.
long ConfigLoadInt(const ConfigKey& k, const Config& config) {
  switch (k.size) {
    case 0: return 0;
    case 1: return *FieldOf(k, config);
    case 2: {
      uint16_t w;
      memcpy(&w, FieldOf(k, config), 2);
      return w;
    }
    default: {
      int32_t w;
      memcpy(&w, FieldOf(k, config), 4);
      return w;
    }
  }
}

bool ConfigSameValue(const ConfigKey& k, const Config& a, const Config& b) {
  // Texts are compared up to their end, so leftover bytes behind the terminating zero do not make
  // two equal texts differ.
  if (k.kind == kConfigKeyText)
    return strncmp(reinterpret_cast<const char*>(FieldOf(k, a)), reinterpret_cast<const char*>(FieldOf(k, b)),
                   k.size) == 0;
  // Rows without a field compare zero bytes and so count as the same.
  return memcmp(FieldOf(k, a), FieldOf(k, b), k.size) == 0;
}

namespace {

void StoreInt(const ConfigKey& k, long v) { ConfigStoreInt(k, &g_config, v); }
long LoadInt(const ConfigKey& k) { return ConfigLoadInt(k, g_config); }

}  // namespace

// Applies one value to the live record and answers false when it cannot be used. The value has to
// be writable and, for a custom row such as Shader, must stay allocated afterwards.
bool ConfigApplyKey(const ConfigKey& k, char* value) {
  switch (k.kind) {
    case kConfigKeyBool: {
      bool b;
      if (!ParseBool(value, &b)) return false;
      *FieldOf(k) = b;
      return true;
    }
    case kConfigKeyInt: {
      long v;
      if (!ReadInt(value, &v)) return false;
      StoreInt(k, v);
      return true;
    }
    case kConfigKeyText:
      // Text is accepted whatever it says; one that is too long is cut to the field, not refused.
      CopyText(reinterpret_cast<char*>(FieldOf(k)), k.size, value);
      return true;
    // The parser is called unchecked. Rows from ConfigFindKey have one, but the key map's rows,
    // reached by walking the table, do not and must not be passed here.
    case kConfigKeyCustom: return k.parse(value);
  }
  return false;
}

void ConfigShowKey(const ConfigKey& k, char* out, size_t size) {
  // Without room for even the terminating zero nothing is written.
  if (!out || !size) return;
  switch (k.kind) {
    case kConfigKeyBool: snprintf(out, size, "%d", *FieldOf(k) ? 1 : 0); return;
    case kConfigKeyInt: snprintf(out, size, "%ld", LoadInt(k)); return;
    case kConfigKeyText: snprintf(out, size, "%s", reinterpret_cast<const char*>(FieldOf(k))); return;
    case kConfigKeyCustom: k.show(out, size); return;
  }
}

// The written form can differ from the shown one: an empty renderer shows as nothing but is
// written as "auto", and a gamepad switch shows as 1 but is written as "true". Rows without a
// writer use the shown form.
void ConfigWriteKey(const ConfigKey& k, char* out, size_t size) {
  if (k.write_show && out && size) k.write_show(out, size);
  else ConfigShowKey(k, out, size);
}

// Null for a row that names no restart, so the caller must test the answer before printing it.
const char* ConfigRestartReason(ConfigRestart restart) {
  switch (restart) {
    case kRestartAudioOutput: return "audio output";
    case kRestartRenderer: return "the renderer";
    case kRestartAudioRate: return "the audio rate";
    default: return nullptr;
  }
}

// Gives the name without brackets. [Emulation] is read as the Video section, so its rows come back
// under "Video". Sections without a fixed name, such as the controller profiles, give an empty
// text.
const char* ConfigSectionName(int section) {
  switch (section) {
    case kSectionGeneral: return "General";
    case kSectionGraphics: return "Graphics";
    case kSectionVideo: return "Video";
    case kSectionSound: return "Sound";
    case kSectionKeyMap: return "KeyMap";
    case kSectionGamepadMap: return "GamepadMap";
    case kSectionNetplay: return "Netplay";
    case kSectionController: return "Controller";
    case kSectionRewind: return "Rewind";
    case kSectionDiagnostics: return "Diagnostics";
    case kSectionFeatures: return "Features";
    default: return "";
  }
}

// ===========================================================================
// [SECTION] Keys by section (HandleIniConfig)
// ===========================================================================

bool HandleIniConfig(int section, const char* key, char* value) {
  // The table is asked first, so EnableGamepad1 is a setting even though the rest of [GamepadMap]
  // belongs to the key map.
  if (const ConfigKey* k = ConfigFindKey(section, key)) return ConfigApplyKey(*k, value);
  switch (section) {
    case kSectionKeyMap:
    case kSectionGamepadMap: {
      // What the table does not know in these two sections has to be a key map command, such as
      // Controls; a negative index means it is not one either.
      int index = KeyNameIndex(key);
      if (index < 0) return false;
      // The row counts as read once its name is known. Whatever the key map makes of the value
      // does not reach the caller.
      if (section == kSectionKeyMap) KeyMap_ParseValue(index, value);
      else GamepadMap_ParseValue(index, value);
      return true;
    }
    // Other keys of these sections are accepted and ignored: older names in
    // [Video], the launcher's GuidP1 / GuidP2 and the like in [Controller],
    // the launcher's own rows in [Controller.<name>] and [Rewind].
    case kSectionVideo:
    case kSectionController:
    case kSectionControllerProfile:
    case kSectionRewind: return true;
    default: return false;  // [Features] and anything else
  }
}

// ===========================================================================
// [SECTION] File grammar (ParseOneConfigFile, ParseConfigFile)
// ===========================================================================

namespace {

// The top file has depth 0 and the check is made with the including file's depth. A file at depth
// 10 may still include one, and that one, at depth 11, may not.
constexpr int kMaxIncludeDepth = 11;
// Distinct includes are few in any real set-up; the bound only stops a
// file that names many others from multiplying them without end.
constexpr int kMaxIncludedFiles = 256;

}  // namespace

// Expects the header with its brackets and compares it whole, ignoring case. Older section names
// map to the current ones here, so the table needs no rows for [Emulation].
int ConfigSectionOfHeader(const char* header) {
  static const struct {
    const char* header;
    int section;
  } kHeaders[] = {
      {"[General]", kSectionGeneral},       {"[Graphics]", kSectionGraphics},
      {"[Video]", kSectionVideo},           {"[Emulation]", kSectionVideo},
      {"[Sound]", kSectionSound},           {"[KeyMap]", kSectionKeyMap},
      {"[GamepadMap]", kSectionGamepadMap}, {"[Netplay]", kSectionNetplay},
      {"[Controller]", kSectionController}, {"[Rewind]", kSectionRewind},
      {"[Diagnostics]", kSectionDiagnostics}, {"[Features]", kSectionFeatures},
  };
  for (const auto& h : kHeaders)
    if (StringEqualsNoCase(header, h.header)) return h.section;
  // Any name after the dot is a controller profile. Plain [Controller] has no dot and was matched
  // above.
  if (StringStartsWithNoCase(header, "[Controller.")) return kSectionControllerProfile;
  return kSectionUnknown;
}

namespace {

// The files of the current !include chain, by their real path.
IncludeChain& Includes() {
  // One chain serves the whole recursion, so a file can be recognised at any depth;
  // ParseConfigFile resets it before each top file.
  static IncludeChain chain(kMaxIncludedFiles);
  return chain;
}

// The real path where there is one, so "./a.ini" and "a.ini" are one file.
std::string FileIdentity(const char* path) {
  // With a null buffer realpath allocates the result, which must be freed here. It fails for a
  // file that does not exist, and the path as given then serves as the identity.
  if (char* real = realpath(path, nullptr)) {
    std::string id(real);
    free(real);
    return id;
  }
  return path;
}

// Whether an !include of `full` is read: not past the depth cap, not a file
// still open on the chain (said once), not past the file bound.
bool IncludeAllowed(const char* full, int depth) {
  // The depth is tested before the chain is asked, so an include that is too deep is not put to
  // Check at all.
  if (depth >= kMaxIncludeDepth) {
    fprintf(stderr, "Warning: Unable to read %s: !include nested more than %d deep\n", full, kMaxIncludeDepth);
    return false;
  }
  switch (Includes().Check(FileIdentity(full))) {
    case IncludeChain::Verdict::kRead: return true;
    case IncludeChain::Verdict::kLoop:
      fprintf(stderr, "Warning: %s includes itself (an !include loop); the include is skipped\n", full);
      return false;
    // A loop met again is skipped in silence.
    case IncludeChain::Verdict::kLoopSaidBefore: return false;
    case IncludeChain::Verdict::kTooMany:
      fprintf(stderr, "Warning: Unable to read %s: more than %d files included\n", full, kMaxIncludedFiles);
      return false;
  }
  return false;
}

}  // namespace

bool ParseOneConfigFile(const char* path, int depth) {
  // The text is parsed in place: lines, keys and values are pointers into this buffer, which the
  // parser cuts up as it goes.
  char* text = reinterpret_cast<char*>(ReadWholeFile(path, nullptr));
  // Leaves before the chain is entered, so Enter and Leave stay paired for a file that cannot be
  // read.
  if (!text) return false;
  Includes().Enter(FileIdentity(path));
  // Leaves the chain on every way out of the function. The same file can then be included again
  // later without counting as a loop.
  struct LeaveChain {
    ~LeaveChain() { Includes().Leave(); }
  } leave_chain;
  // Handed over before any row is read, because a Shader row keeps a pointer into the text. From
  // here on the list owns it, and it must not be freed on return.
  KeptTexts().push_back(text);
  // Names the text opened last, so after an !include it points at the included file's text. It
  // does not own the memory.
  g_config.memory_buffer = text;

  // Local to each file: an included file starts outside any section, and the including file
  // continues in its own section after the include.
  int section = kSectionNone;
  int lineno = 0;
  for (char* cursor = text; cursor;) {
    char* line = NextLineStripComments(&cursor);
    // Counted before blank lines are skipped, so messages give the line as an editor shows it.
    lineno++;
    if (!*line) continue;
    if (line[0] == '[') {
      section = ConfigSectionOfHeader(line);
      // Said once for the header; the rows below it are then skipped without a message each.
      if (section == kSectionUnknown) fprintf(stderr, "%s:%d: Invalid .ini section %s\n", path, lineno, line);
      continue;
    }
    // Tested before the section check, so an !include may stand above the first header.
    if (const char* rest = SkipPrefix(line, "!include ")) {
      // Dropping const is allowed here, since the rest of the line lies in this function's own
      // writable buffer.
      char* name_cursor = const_cast<char*>(rest);
      char* name = NextPossiblyQuotedString(&name_cursor);
      char* full = ReplaceFilenameWithNewPath(path, name ? name : "");
      // A refused include has already been explained by IncludeAllowed, so the second warning is
      // left to a permitted file that could not be read. The included rows take effect at this
      // point: rows further down in this file override them.
      if (IncludeAllowed(full, depth) && !ParseOneConfigFile(full, depth + 1))
        fprintf(stderr, "Warning: Unable to read %s\n", full);
      free(full);
      continue;
    }
    if (section == kSectionNone) {
      fprintf(stderr, "%s:%d: Expecting [section]\n", path, lineno);
      continue;
    }
    // Splits in place: from here on `line` holds just the key, which is what the calls and
    // messages below use.
    char* value = SplitKeyValue(line);
    if (!value) {
      fprintf(stderr, "%s:%d: Expecting 'key=value'\n", path, lineno);
      continue;
    }
    // Placed after the split, so a row without a value is reported even in an unknown section.
    if (section == kSectionUnknown) continue;
    // Each row goes straight into the live record, so the last usable row for a setting wins, and
    // a refused one leaves the earlier value standing.
    if (!HandleIniConfig(section, line, value))
      fprintf(stderr, "%s:%d: Can't parse '%s'\n", path, lineno, line);
  }
  return true;
}

namespace {

// Only the pointer is held, so a text given to ConfigSetDefaultText must stay valid for every
// later parse.
const char* s_default_text = kDefaultConfigIniContent;

// The settings rows of the text a missing config.ini is written from, laid
// over the record's defaults: a file that lacks a row, or whose row cannot
// be used, runs on the value a fresh file would hold. Key lists are left to
// the key map's own defaults.
void LayDefaultText() {
  // The parser writes into the text and a string literal must not be written to, so it works on a
  // copy.
  char* text = strdup(s_default_text);
  if (!text) Die("malloc failed");
  // Kept like a file's text, since a Shader row in it would leave a pointer into the copy.
  KeptTexts().push_back(text);
  int section = kSectionNone;
  for (char* cursor = text; cursor;) {
    char* line = NextLineStripComments(&cursor);
    if (!*line) continue;
    if (line[0] == '[') {
      section = ConfigSectionOfHeader(line);
      continue;
    }
    char* value = SplitKeyValue(line);
    if (!value || section < 0 || section == kSectionKeyMap) continue;
    // Skips button rows such as Controls but lets EnableGamepad1 through, which is a setting in
    // the same section.
    if (section == kSectionGamepadMap && KeyNameIndex(line) >= 0) continue;
    // This is where the default text overrides the table: AudioFreq starts at 32040 from its row,
    // the built-in text lays 32000 over it, and a config.ini without that row runs at 32000. The
    // result is ignored, so an unusable row here goes unreported.
    HandleIniConfig(section, line, value);
  }
}

}  // namespace

// Takes effect at the next ParseConfigFile, not on the current settings. Null returns to the
// built-in text.
void ConfigSetDefaultText(const char* text) { s_default_text = text ? text : kDefaultConfigIniContent; }

void ParseConfigFile(const char* path) {
  // The layers go from weakest to strongest: table defaults, default text, the main file, then
  // config.local.ini. Each writes over the one before, so their order decides which value wins.
  ConfigSetDefaults();
  LayDefaultText();
  // Cleared after the default text is laid, because its rows pass through the same setters and
  // would otherwise count as the user's own. The same holds for the deadzone flag.
  s_source_given[0] = s_source_given[1] = false;
  s_deadzone_migrated = false;
  KeyMapForgetMigration();
  // Bindings from an earlier parse are dropped, so a key removed from the file does not stay
  // bound.
  KeyMap_Clear();
  GamepadMap_Clear();
  const char* file = path ? path : "config.ini";
  Includes().Reset();
  // A missing file is a warning, not an error: the program runs on the defaults laid above.
  if (!ParseOneConfigFile(file, 0)) fprintf(stderr, "Warning: Unable to read config file %s\n", file);
  // Opened just to learn whether it exists, because a missing local file is normal and deserves no
  // warning. It is looked up in the working directory, whatever path the main file has.
  if (FILE* local = OpenRegularFile("config.local.ini")) {
    fclose(local);
    // The local file is a top file of its own and starts with a fresh chain.
    Includes().Reset();
    if (!ParseOneConfigFile("config.local.ini", 0))
      fprintf(stderr, "Warning: Unable to read config file %s\n", "config.local.ini");
  }
  // Comes after both files, when their own bindings are already in place. LayDefaultText left the
  // key lists out so that these two calls supply them.
  KeyMap_InstallDefaults();
  GamepadMap_InstallDefaults();
}
