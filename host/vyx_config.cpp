// config.ini reader: the record's defaults, the file grammar and the keys of
// every section.
//
// [SECTION] Record and defaults
// [SECTION] Built-in default text
// [SECTION] Value helpers
// [SECTION] Keys by section (HandleIniConfig)
// [SECTION] File grammar (ParseOneConfigFile, ParseConfigFile)
#include "host/vyx_config.h"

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

bool s_source_given[2];
bool s_deadzone_migrated;
bool s_keymap_migrated;

// Texts of every configuration file read; text settings point into them, so
// they live for the whole run.
std::vector<char*>& KeptTexts() {
  static auto* texts = new std::vector<char*>;  // never destroyed: reachable to the end
  return *texts;
}

}  // namespace

void ConfigForgetKeptTexts() {
  for (char* text : KeptTexts()) free(text);
  KeptTexts().clear();
  g_config.shader = nullptr;
  g_config.memory_buffer = nullptr;
}

namespace {

void CopyText(char* field, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n > size - 1) n = size - 1;
  memcpy(field, text, n);
  field[n] = 0;
}

}  // namespace

void ConfigSetDefaults() {
  char* kept = g_config.memory_buffer;
  memset(&g_config, 0, sizeof(g_config));
  g_config.memory_buffer = kept;
  g_config.enable_audio = 1;
  g_config.audio_freq = 32040;
  g_config.audio_channels = 2;
  g_config.audio_samples = 512;
  g_config.coverage_capture = -1;
  g_config.vsync = 1;
  g_config.rewind_enabled = 1;
  g_config.rewind_depth = 60;
  g_config.rewind_interval = 6;
  g_config.volume = 100;
  g_config.enable_snes9x_oracle = 1;
  g_config.enable_gamepad1 = 1;
  g_config.enable_gamepad2 = 1;
  g_config.source_p1 = 1;
  g_config.source_p2 = 0;
  g_config.gamepad_deadzone = 3277;
}

bool ConfigHasPlayerSource(int player) {
  return player == 0 || player == 1 ? s_source_given[player] : false;
}

bool ConfigKeyMapMigrated() { return s_keymap_migrated; }
bool ConfigDeadzoneMigrated() { return s_deadzone_migrated; }
void ConfigNoteKeyMapMigrated() { s_keymap_migrated = true; }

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

const char* ConfigDefaultTextStateMenu() {
  static const std::string text = [] {
    std::string t = kDefaultConfigIniContent;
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
  const char* p = value;
  while (*p == ' ' || *p == '\t') p++;
  if (*p == '+' || *p == '-') p++;
  if (*p < '0' || *p > '9') return false;
  *out = ParseInt(value);
  return true;
}

template <typename T>
bool SetInt(T* field, const char* value) {
  long v;
  if (!ReadInt(value, &v)) return false;
  *field = T(v);
  return true;
}

bool SetBool(uint8_t* field, const char* value) {
  bool b;
  if (!ParseBool(value, &b)) return false;
  *field = b;
  return true;
}

// VSync: "adaptive" or "2" give 2, otherwise a boolean.
bool SetVsync(const char* value) {
  if (StringEqualsNoCase(value, "adaptive") || strcmp(value, "2") == 0) {
    g_config.vsync = 2;
    return true;
  }
  return SetBool(&g_config.vsync, value);
}

bool SetWindowSize(char* value) {
  if (StringEqualsNoCase(value, "Auto")) {
    g_config.window_width = g_config.window_height = 0;
    return true;
  }
  char* x = strchr(value, 'x');
  long width, height;
  if (!ReadInt(value, &width)) return false;
  g_config.window_width = int32_t(width);
  if (!x || !ReadInt(x + 1, &height)) return false;
  g_config.window_height = int32_t(height);
  return true;
}

bool SetDisplayAspect(const char* value) {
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

// ===========================================================================
// [SECTION] Keys by section (HandleIniConfig)
// ===========================================================================

bool HandleGeneral(const char* key, char* value) {
  if (StringEqualsNoCase(key, "Autosave")) {
    long v;
    if (!ReadInt(value, &v)) return false;
    g_config.autosave = v != 0;
    return true;
  }
  if (StringEqualsNoCase(key, "DisableFrameDelay")) return SetBool(&g_config.disable_frame_delay, value);
  if (StringEqualsNoCase(key, "DisplayPerfInTitle")) return SetBool(&g_config.display_perf_in_title, value);
  if (StringEqualsNoCase(key, "EnableSnes9xOracle")) return SetBool(&g_config.enable_snes9x_oracle, value);
  if (StringEqualsNoCase(key, "SkipLauncher")) return SetBool(&g_config.skip_launcher, value);
  if (StringEqualsNoCase(key, "RunAhead")) return SetInt(&g_config.run_ahead, value);
  return false;
}

bool HandleGraphics(const char* key, char* value) {
  if (StringEqualsNoCase(key, "WindowSize")) return SetWindowSize(value);
  if (StringEqualsNoCase(key, "Fullscreen")) return SetInt(&g_config.fullscreen, value);
  if (StringEqualsNoCase(key, "WindowScale")) return SetInt(&g_config.window_scale, value);
  if (StringEqualsNoCase(key, "NewRenderer")) return SetBool(&g_config.new_renderer, value);
  if (StringEqualsNoCase(key, "IgnoreAspectRatio")) return SetBool(&g_config.ignore_aspect_ratio, value);
  if (StringEqualsNoCase(key, "LinearFiltering")) return SetBool(&g_config.linear_filtering, value);
  if (StringEqualsNoCase(key, "NoSpriteLimits")) return SetBool(&g_config.no_sprite_limits, value);
  if (StringEqualsNoCase(key, "Widescreen")) return SetBool(&g_config.widescreen, value);
  if (StringEqualsNoCase(key, "FrameBlend")) return SetBool(&g_config.frame_blend, value);
  if (StringEqualsNoCase(key, "DisplayAspect")) return SetDisplayAspect(value);
  if (StringEqualsNoCase(key, "OutputMethod")) {
    g_config.output_method = StringEqualsNoCase(value, "SDL-Software") ? 1
                             : StringEqualsNoCase(value, "OpenGL")     ? 2
                                                                       : 0;
    return true;
  }
  if (StringEqualsNoCase(key, "Shader")) {
    g_config.shader = *value ? value : nullptr;
    return true;
  }
  if (StringEqualsNoCase(key, "VSync")) return SetVsync(value);
  if (StringEqualsNoCase(key, "Renderer")) {
    CopyText(g_config.renderer, sizeof(g_config.renderer), value);
    return true;
  }
  return false;
}

bool HandleVideo(const char* key, char* value) {
  if (StringEqualsNoCase(key, "FrameBlend")) return SetBool(&g_config.frame_blend, value);
  if (StringEqualsNoCase(key, "Vsync")) return SetVsync(value);
  if (StringEqualsNoCase(key, "Renderer")) {
    CopyText(g_config.renderer, sizeof(g_config.renderer), value);
    return true;
  }
  if (StringEqualsNoCase(key, "LinearFilter")) return SetBool(&g_config.linear_filtering, value);
  if (StringEqualsNoCase(key, "RunAhead")) return SetInt(&g_config.run_ahead, value);
  return true;  // other keys of these sections are accepted and ignored
}

bool HandleSound(const char* key, char* value) {
  if (StringEqualsNoCase(key, "EnableAudio")) return SetBool(&g_config.enable_audio, value);
  if (StringEqualsNoCase(key, "Volume")) {
    long v;
    if (!ReadInt(value, &v)) return false;
    g_config.volume = int32_t(v < 0 ? 0 : v > 100 ? 100 : v);
    return true;
  }
  if (StringEqualsNoCase(key, "AudioFreq")) return SetInt(&g_config.audio_freq, value);
  if (StringEqualsNoCase(key, "AudioChannels")) return SetInt(&g_config.audio_channels, value);
  if (StringEqualsNoCase(key, "AudioSamples")) return SetInt(&g_config.audio_samples, value);
  return false;
}

bool HandleGamepadMap(const char* key, char* value) {
  if (StringEqualsNoCase(key, "EnableGamepad1")) return SetBool(&g_config.enable_gamepad1, value);
  if (StringEqualsNoCase(key, "EnableGamepad2")) return SetBool(&g_config.enable_gamepad2, value);
  if (StringEqualsNoCase(key, "GamepadDeadzone")) {
    long v;
    if (!ReadInt(value, &v)) return false;
    if (v == 10000) {  // the former default (30 %) becomes the current one (10 %)
      v = 3277;
      s_deadzone_migrated = true;
    }
    g_config.gamepad_deadzone = int32_t(v);
    return true;
  }
  int index = KeyNameIndex(key);
  if (index < 0) return false;
  GamepadMap_ParseValue(index, value);
  return true;
}

bool HandleController(const char* key, char* value) {
  if (StringEqualsNoCase(key, "RewindGesture")) {
    CopyText(g_config.rewind_gesture, sizeof(g_config.rewind_gesture), value);
    return true;
  }
  if (StringEqualsNoCase(key, "LauncherGesture")) {
    CopyText(g_config.launcher_gesture, sizeof(g_config.launcher_gesture), value);
    return true;
  }
  int player = StringEqualsNoCase(key, "SourceP1") ? 0 : StringEqualsNoCase(key, "SourceP2") ? 1 : -1;
  if (player < 0) return true;  // the launcher's GuidP1 / GuidP2 and the like
  long v;
  if (!ReadInt(value, &v) || v < 0 || v > 2) return false;
  (player ? g_config.source_p2 : g_config.source_p1) = uint32_t(v);
  s_source_given[player] = true;
  return true;
}

bool HandleRewind(const char* key, char* value) {
  if (StringEqualsNoCase(key, "Enabled")) return SetBool(&g_config.rewind_enabled, value);
  if (StringEqualsNoCase(key, "Depth")) return SetInt(&g_config.rewind_depth, value);
  if (StringEqualsNoCase(key, "Interval")) return SetInt(&g_config.rewind_interval, value);
  return true;
}

bool HandleDiagnostics(const char* key, char* value) {
  if (StringEqualsNoCase(key, "ExposeCoverageMod")) return SetBool(&g_config.expose_coverage_mod, value);
  if (StringEqualsNoCase(key, "CoverageCapture")) {
    bool b;
    if (!ParseBool(value, &b)) return false;
    g_config.coverage_capture = b;
    return true;
  }
  return false;
}

}  // namespace

bool HandleIniConfig(int section, const char* key, char* value) {
  switch (section) {
    case kSectionGeneral: return HandleGeneral(key, value);
    case kSectionGraphics: return HandleGraphics(key, value);
    case kSectionVideo: return HandleVideo(key, value);
    case kSectionSound: return HandleSound(key, value);
    case kSectionKeyMap: {
      int index = KeyNameIndex(key);
      if (index < 0) return false;
      KeyMap_ParseValue(index, value);
      return true;
    }
    case kSectionGamepadMap: return HandleGamepadMap(key, value);
    case kSectionNetplay:
      if (!StringEqualsNoCase(key, "PlayerName")) return false;
      CopyText(g_config.player_name, sizeof(g_config.player_name), value);
      return true;
    case kSectionController: return HandleController(key, value);
    case kSectionControllerProfile: return true;
    case kSectionRewind: return HandleRewind(key, value);
    case kSectionDiagnostics: return HandleDiagnostics(key, value);
    default: return false;  // [Features] and anything else
  }
}

// ===========================================================================
// [SECTION] File grammar (ParseOneConfigFile, ParseConfigFile)
// ===========================================================================

namespace {

constexpr int kMaxIncludeDepth = 11;
// Distinct includes are few in any real set-up; the bound only stops a
// file that names many others from multiplying them without end.
constexpr int kMaxIncludedFiles = 256;

}  // namespace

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
  if (StringStartsWithNoCase(header, "[Controller.")) return kSectionControllerProfile;
  return kSectionUnknown;
}

namespace {

// The files of the current !include chain, by their real path.
IncludeChain& Includes() {
  static IncludeChain chain(kMaxIncludedFiles);
  return chain;
}

// The real path where there is one, so "./a.ini" and "a.ini" are one file.
std::string FileIdentity(const char* path) {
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
  if (depth >= kMaxIncludeDepth) {
    fprintf(stderr, "Warning: Unable to read %s: !include nested more than %d deep\n", full, kMaxIncludeDepth);
    return false;
  }
  switch (Includes().Check(FileIdentity(full))) {
    case IncludeChain::Verdict::kRead: return true;
    case IncludeChain::Verdict::kLoop:
      fprintf(stderr, "Warning: %s includes itself (an !include loop); the include is skipped\n", full);
      return false;
    case IncludeChain::Verdict::kLoopSaidBefore: return false;
    case IncludeChain::Verdict::kTooMany:
      fprintf(stderr, "Warning: Unable to read %s: more than %d files included\n", full, kMaxIncludedFiles);
      return false;
  }
  return false;
}

}  // namespace

bool ParseOneConfigFile(const char* path, int depth) {
  char* text = reinterpret_cast<char*>(ReadWholeFile(path, nullptr));
  if (!text) return false;
  Includes().Enter(FileIdentity(path));
  struct LeaveChain {
    ~LeaveChain() { Includes().Leave(); }
  } leave_chain;
  KeptTexts().push_back(text);
  g_config.memory_buffer = text;

  int section = kSectionNone;
  int lineno = 0;
  for (char* cursor = text; cursor;) {
    char* line = NextLineStripComments(&cursor);
    lineno++;
    if (!*line) continue;
    if (line[0] == '[') {
      section = ConfigSectionOfHeader(line);
      if (section == kSectionUnknown) fprintf(stderr, "%s:%d: Invalid .ini section %s\n", path, lineno, line);
      continue;
    }
    if (const char* rest = SkipPrefix(line, "!include ")) {
      char* name_cursor = const_cast<char*>(rest);
      char* name = NextPossiblyQuotedString(&name_cursor);
      char* full = ReplaceFilenameWithNewPath(path, name ? name : "");
      if (IncludeAllowed(full, depth) && !ParseOneConfigFile(full, depth + 1))
        fprintf(stderr, "Warning: Unable to read %s\n", full);
      free(full);
      continue;
    }
    if (section == kSectionNone) {
      fprintf(stderr, "%s:%d: Expecting [section]\n", path, lineno);
      continue;
    }
    char* value = SplitKeyValue(line);
    if (!value) {
      fprintf(stderr, "%s:%d: Expecting 'key=value'\n", path, lineno);
      continue;
    }
    if (section == kSectionUnknown) continue;
    if (!HandleIniConfig(section, line, value))
      fprintf(stderr, "%s:%d: Can't parse '%s'\n", path, lineno, line);
  }
  return true;
}

namespace {

const char* s_default_text = kDefaultConfigIniContent;

// The settings rows of the text a missing config.ini is written from, laid
// over the record's defaults: a file that lacks a row, or whose row cannot
// be used, runs on the value a fresh file would hold. Key lists are left to
// the key map's own defaults.
void LayDefaultText() {
  char* text = strdup(s_default_text);
  if (!text) Die("malloc failed");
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
    if (section == kSectionGamepadMap && KeyNameIndex(line) >= 0) continue;
    HandleIniConfig(section, line, value);
  }
}

}  // namespace

void ConfigSetDefaultText(const char* text) { s_default_text = text ? text : kDefaultConfigIniContent; }

void ParseConfigFile(const char* path) {
  ConfigSetDefaults();
  LayDefaultText();
  s_source_given[0] = s_source_given[1] = false;
  s_deadzone_migrated = s_keymap_migrated = false;
  KeyMap_Clear();
  GamepadMap_Clear();
  const char* file = path ? path : "config.ini";
  Includes().Reset();
  if (!ParseOneConfigFile(file, 0)) fprintf(stderr, "Warning: Unable to read config file %s\n", file);
  if (FILE* local = OpenRegularFile("config.local.ini")) {
    fclose(local);
    Includes().Reset();
    if (!ParseOneConfigFile("config.local.ini", 0))
      fprintf(stderr, "Warning: Unable to read config file %s\n", "config.local.ini");
  }
  KeyMap_InstallDefaults();
  GamepadMap_InstallDefaults();
}
