// The settings rows kept in config.ini (config/settings.h): reading them
// into the settings block, and writing back the rows the user changed in one
// rewrite of the file (`launcher_ini_kv_write_all`), so every other line of
// the user's file stays as it was.
#include "launcher/config/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/util.h"
#include "launcher/config/config.h"
#include "launcher/config/ini.h"

// Drives loading and saving from one table: a row ties a file key to the byte offset of its member
// in LauncherSettings and to the LauncherConfig flag that enables it. Loading goes through the
// file line by line and looks up the row for the section and key; saving goes through the rows,
// compares the settings with a baseline and turns differences into edits. Convert and Format are
// the two directions of the value mapping, so a change to one needs its match in the other.
// Nothing is kept here between calls.
#define SETTING(member) offsetof(LauncherSettings, member)
// The member must be a 32-bit flag, since GateOn copies four bytes from this offset.
#define GATE(flag) offsetof(LauncherConfig, flag)

// The last two numbers are the accepted range, checked on reading a bool or int and again before a
// number is written. Text rows leave them 0 and rely on the capacity, which counts the terminating
// NUL.
const LauncherSettingRow kSettings[kSettingsCount] = {
    {"Graphics", "WindowScale", SETTING(WindowScale), 4, kSettingAlways, kSettingInt, 1, 8},
    {"Graphics", "Fullscreen", SETTING(Fullscreen), 4, kSettingAlways, kSettingInt, 0, 2},
    {"Graphics", "IgnoreAspectRatio", SETTING(IgnoreAspectRatio), 4, kSettingAlways, kSettingBool, 0, 1},
    {"Graphics", "LinearFiltering", SETTING(LinearFiltering), 4, kSettingAlways, kSettingBool, 0, 1},
    {"Graphics", "OutputMethod", SETTING(OutputMethod), 4, kSettingAlways, kSettingOutputMethod, 0, 2},
    {"Graphics", "Shader", SETTING(Shader), 512, GATE(offers_shaders), kSettingText, 0, 0},
    {"Graphics", "DisplayAspect", SETTING(DisplayAspect), 4, GATE(offers_display_aspect), kSettingAspect, 0, 2},
    {"Graphics", "FrameBlend", SETTING(FrameBlend), 4, GATE(offers_frame_blend), kSettingBool, 0, 1},
    {"Graphics", "VSync", SETTING(VSync), 4, GATE(offers_vsync), kSettingVSync, 1, 3},
    {"Graphics", "Renderer", SETTING(Renderer), 64, GATE(offers_renderer_choice), kSettingText, 0, 0},
    {"Sound", "EnableAudio", SETTING(EnableAudio), 4, kSettingAlways, kSettingBool, 0, 1},
    {"Sound", "AudioFreq", SETTING(AudioFreq), 4, kSettingAlways, kSettingInt, 8000, 96000},
    {"Sound", "Volume", SETTING(Volume), 4, kSettingAlways, kSettingInt, 0, 100},
    {"Sound", "Msu1Enabled", SETTING(Msu1Enabled), 4, GATE(offers_msu1), kSettingBool, 0, 1},
    {"Sound", "Msu1Dir", SETTING(Msu1Dir), 512, GATE(offers_msu1), kSettingText, 0, 0},
    {"General", "SkipLauncher", SETTING(SkipLauncher), 4, kSettingAlways, kSettingBool, 0, 1},
    {"General", "RunAhead", SETTING(RunAhead), 4, GATE(offers_run_ahead), kSettingInt, 0, 4},
    {"Rewind", "Enabled", SETTING(RewindEnabled), 4, GATE(offers_rewind), kSettingBool, 0, 1},
    {"Rewind", "Depth", SETTING(RewindDepth), 4, GATE(offers_rewind), kSettingInt, 1, 600},
    {"Rewind", "Interval", SETTING(RewindInterval), 4, GATE(offers_rewind), kSettingInt, 1, 60},
    {"Controller", "SourceP1", SETTING(player_source[0]), 4, kSettingAlways, kSettingInt, 0, 2},
    {"Controller", "SourceP2", SETTING(player_source[1]), 4, kSettingAlways, kSettingInt, 0, 2},
    {"GamepadMap", "Deadzone", SETTING(player_deadzone[0]), 4, kSettingAlways, kSettingInt, 0, 100},
    {"GamepadMap", "DeadzoneP2", SETTING(player_deadzone[1]), 4, kSettingAlways, kSettingInt, 0, 100},
    {"Controller", "GuidP1", SETTING(pad_guid[0]), 40, kSettingAlways, kSettingText, 0, 0},
    {"Controller", "GuidP2", SETTING(pad_guid[1]), 40, kSettingAlways, kSettingText, 0, 0},
};

namespace {

// Longest line taken, in bytes without its line feed; a longer one is skipped whole rather than
// cut, so half a value is never stored.
constexpr int kMaxLine = 2047;

const char* const kOutputMethodNames[3] = {"SDL", "SDL-Software", "OpenGL"};
// The first name of each row is the one written; the others are only accepted on reading, so "CRT"
// loads as 0 and a later change back to 0 is saved as "4:3".
const char* const kAspectNames[3][3] = {{"4:3", "CRT", "0"}, {"8:7", "SquarePixels", "1"}, {"1:1", "SquareFrame", "2"}};

const char* ConfigPath(const LauncherConfig* config) {
  return config->config_path && config->config_path[0] ? config->config_path : "config.ini";
}

// kSettingAlways is a marker, not an offset, so it has to be tested before the flag is read.
bool GateOn(const LauncherSettingRow& row, const LauncherConfig* config) {
  if (row.gate == kSettingAlways) return true;
  int32_t flag;
  memcpy(&flag, reinterpret_cast<const char*>(config) + row.gate, sizeof flag);
  return flag != 0;
}

// Only for non-text rows: the offset is trusted to lead to an int32_t.
int32_t* IntMember(LauncherSettings* s, const LauncherSettingRow& row) {
  return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(s) + row.offset);
}
const int32_t* IntMember(const LauncherSettings* s, const LauncherSettingRow& row) {
  return reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(s) + row.offset);
}
char* TextMember(LauncherSettings* s, const LauncherSettingRow& row) {
  return reinterpret_cast<char*>(s) + row.offset;
}
const char* TextMember(const LauncherSettings* s, const LauncherSettingRow& row) {
  return reinterpret_cast<const char*>(s) + row.offset;
}

// Blanks, tabs, CR and LF trimmed in place at both ends.
char* Trim(char* s) {
  while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') ++s;
  size_t n = strlen(s);
  while (n && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n')) s[--n] = '\0';
  // The result may point past the start of the buffer, so callers must go on with it and not with
  // the pointer they passed.
  return s;
}

// An optional sign and digits only, without overflow.
bool ParseInt(const char* text, int32_t* out) {
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  if (!*p) return false;
  // Checked before strtoll, which would skip leading blanks and stop quietly at trailing text:
  // "12px" is refused, not read as 12.
  for (const char* q = p; *q; ++q)
    if (*q < '0' || *q > '9') return false;
  // strtoll sets errno only on failure, so an older ERANGE would otherwise reject a good number.
  errno = 0;
  const long long v = strtoll(text, nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *out = int32_t(v);
  return true;
}

// The stored value of a non-text row's file value; false leaves the member.
bool Convert(const LauncherSettingRow& row, const char* value, int32_t* out) {
  switch (row.type) {
    case kSettingBool:
      if (StringEqualsNoCase(value, "true")) return *out = 1, true;
      if (StringEqualsNoCase(value, "false")) return *out = 0, true;
      // A bool may also be a number; its row's range 0 to 1 then refuses "2".
      [[fallthrough]];
    case kSettingInt: {
      int32_t v;
      // Out of range is refused, not clamped: WindowScale = 9 leaves the member as it was.
      if (!ParseInt(value, &v) || v < row.min || v > row.max) return false;
      return *out = v, true;
    }
    case kSettingOutputMethod:
      for (int i = 0; i < 3; ++i)
        if (StringEqualsNoCase(value, kOutputMethodNames[i])) return *out = i, true;
      return false;
    // File and member numbers differ: "1" is stored as 1, "0" as 2 and "adaptive" as 3, so a file
    // value of "2" is refused.
    case kSettingVSync:
      if (StringEqualsNoCase(value, "1") || StringEqualsNoCase(value, "true")) return *out = 1, true;
      if (StringEqualsNoCase(value, "0") || StringEqualsNoCase(value, "false")) return *out = 2, true;
      if (StringEqualsNoCase(value, "adaptive")) return *out = 3, true;
      return false;
    case kSettingAspect:
      for (int i = 0; i < 3; ++i)
        for (const char* name : kAspectNames[i])
          if (StringEqualsNoCase(value, name)) return *out = i, true;
      return false;
    case kSettingText:
      return false;
  }
  return false;
}

void ApplyLine(LauncherSettings* settings, const LauncherConfig* config, const char* section, char* line) {
  // Splits at the first "=", so a text value may itself contain one.
  char* eq = strchr(line, '=');
  if (!eq) return;
  *eq = '\0';
  const char* key = Trim(line);
  char* value = Trim(eq + 1);
  for (const LauncherSettingRow& row : kSettings) {
    if (!StringEqualsNoCase(row.section, section) || !StringEqualsNoCase(row.key, key) || !GateOn(row, config))
      continue;
    if (row.type == kSettingText) {
      const size_t n = strlen(value);
      // Room for the NUL is needed: a capacity of 512 takes up to 511 bytes, and a longer text is
      // ignored instead of cut.
      if (n < size_t(row.capacity)) memcpy(TextMember(settings, row), value, n + 1);
      return;
    }
    // Cuts a trailing comment, so "3 ; large" becomes "3 " and needs the second Trim. Text rows
    // return before this, which keeps "#" and ";" in paths.
    value[strcspn(value, "#;")] = '\0';
    int32_t v;
    if (Convert(row, Trim(value), &v)) *IntMember(settings, row) = v;
    return;
  }
}

// The file value of a non-text row.
std::string Format(const LauncherSettingRow& row, int32_t v) {
  // Expects a value within the row's range, as it indexes the name tables unchecked;
  // launcher_settings_changes tests that first.
  switch (row.type) {
    case kSettingOutputMethod: return kOutputMethodNames[v];
    case kSettingVSync: return v == 1 ? "1" : v == 2 ? "0" : "adaptive";
    case kSettingAspect: return kAspectNames[v][0];
    default: return std::to_string(v);
  }
}

}  // namespace

bool launcher_settings_supported(const LauncherConfig* config) {
  return config && config->platform_name && StringEqualsNoCase(config->platform_name, "SUPER NINTENDO");
}

// Members without a usable line in the file keep what the caller put there, so defaults must be
// set before the call.
void launcher_settings_load(LauncherSettings* settings, const LauncherConfig* config) {
  if (!settings || !launcher_settings_supported(config)) return;
  FILE* f = OpenRegularFile(ConfigPath(config));  // never blocks on a FIFO
  if (!f) return;
  char section[64] = "";
  std::string line;
  for (;;) {
    line.clear();
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    bool too_long = false;
    while ((c = fgetc(f)) != EOF && c != '\n') {
      if (line.size() < size_t(kMaxLine)) {
        line += char(c);
      } else {
        too_long = true;
      }
    }
    // Ends only when nothing was read; a last line without a line feed is still applied, and the
    // EOF test at the loop's end stops after it.
    if (line.empty() && c == EOF) break;
    if (!too_long) {
      char* text = Trim(line.data());
      if (*text == '[') {
        char* close = strchr(text + 1, ']');
        if (close) {
          *close = '\0';
          snprintf(section, sizeof section, "%s", Trim(text + 1));
        } else {
          // An unclosed header clears the section, so the keys below it are skipped and not
          // credited to the section before.
          section[0] = '\0';
        }
      } else if (*text && *text != '#' && *text != ';' && section[0]) {
        ApplyLine(settings, config, section, text);
      }
    }
    if (c == EOF) break;
  }
  fclose(f);
}

std::vector<LauncherIniEdit> launcher_settings_changes(const LauncherSettings* settings,
                                                       const LauncherSettings* baseline, const LauncherConfig* config) {
  std::vector<LauncherIniEdit> edits;
  if (!settings || !baseline || !launcher_settings_supported(config)) return edits;
  for (const LauncherSettingRow& row : kSettings) {
    if (!GateOn(row, config)) continue;
    if (row.type == kSettingText) {
      const char* now = TextMember(settings, row);
      const char* before = TextMember(baseline, row);
      // Both texts must end within their capacity before strcmp may run over them.
      if (!memchr(now, 0, size_t(row.capacity)) || !memchr(before, 0, size_t(row.capacity))) continue;
      if (strcmp(now, before) == 0) continue;
      // Dropped here because launcher_ini_kv_write_all writes nothing if one edit holds a line
      // break; a single bad text would block the other changes too.
      if (strpbrk(now, "\r\n")) {
        fprintf(stderr, "[launcher] not writing [%s] %s: the text holds a line break\n", row.section, row.key);
        continue;
      }
      edits.push_back({row.section, row.key, now});
      continue;
    }
    const int32_t now = *IntMember(settings, row);
    if (now == *IntMember(baseline, row) || now < row.min || now > row.max) continue;
    edits.push_back({row.section, row.key, Format(row, now)});
  }
  // A changed source also sets a second key, which the table does not read back: player 1 going
  // from 1 to 2 gives SourceP1 = 2 and EnableGamepad1 = true.
  for (int p = 0; p < 2; ++p) {
    if (settings->player_source[p] == baseline->player_source[p]) continue;
    edits.push_back({"GamepadMap", p == 0 ? "EnableGamepad1" : "EnableGamepad2",
                     settings->player_source[p] == 2 ? "true" : "false"});
  }
  return edits;
}

void launcher_settings_save(const LauncherSettings* settings, const LauncherSettings* baseline,
                            const LauncherConfig* config) {
  const std::vector<LauncherIniEdit> edits = launcher_settings_changes(settings, baseline, config);
  // With no edits the file is not touched. A null or unsupported config also yields none, so
  // ConfigPath never sees a null pointer here.
  if (!edits.empty()) launcher_ini_kv_write_all(ConfigPath(config), edits.data(), edits.size());
}
