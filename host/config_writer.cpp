// config.ini writer: the persisted rows replace their lines in place, missing
// rows are appended to their section or to new sections, every other line is
// kept. The new text replaces the file through a temporary file and a rename.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/host_services.h"
#include "host/vyx_config.h"
#include "base/util.h"

namespace {

bool s_rewind_keys;

struct ConfigRow {
  const char* section;
  const char* key;
  char value[600];
  bool written;
};

constexpr int kRowCount = 26;

// Formats a value into the row with that section and key; a missing row is a
// programming error.
__attribute__((format(printf, 5, 6))) void CfgSet(ConfigRow* rows, int count, const char* section,
                                                  const char* key, const char* format, ...) {
  for (int i = 0; i < count; i++) {
    if (!StringEqualsNoCase(rows[i].section, section) || !StringEqualsNoCase(rows[i].key, key)) continue;
    va_list ap;
    va_start(ap, format);
    vsnprintf(rows[i].value, sizeof(rows[i].value), format, ap);
    va_end(ap);
    return;
  }
  Die("WriteConfigFile: no kvs row for the requested key");
}

void CfgBuf_EmitKV(std::string* out, const ConfigRow& row) {
  *out += row.key;
  *out += " = ";
  *out += row.value;
  *out += '\n';
}

void FillRows(ConfigRow* rows) {
  static const char* const kKeys[kRowCount][2] = {
      {"Graphics", "WindowScale"},    {"Graphics", "Fullscreen"},     {"Graphics", "DisplayAspect"},
      {"Graphics", "OutputMethod"},   {"Graphics", "LinearFiltering"}, {"Graphics", "Shader"},
      {"Graphics", "Widescreen"},     {"Sound", "EnableAudio"},       {"Sound", "AudioFreq"},
      {"GamepadMap", "EnableGamepad1"}, {"GamepadMap", "EnableGamepad2"}, {"General", "SkipLauncher"},
      {"GamepadMap", "GamepadDeadzone"}, {"Netplay", "PlayerName"},   {"Graphics", "FrameBlend"},
      {"Graphics", "VSync"},          {"Graphics", "Renderer"},       {"General", "RunAhead"},
      {"Sound", "Volume"},            {"Controller", "SourceP1"},     {"Controller", "SourceP2"},
      {"Rewind", "Enabled"},          {"Rewind", "Depth"},            {"Rewind", "Interval"},
      {"KeyMap", "VolumeUp"},         {"KeyMap", "VolumeDown"},
  };
  for (int i = 0; i < kRowCount; i++) rows[i] = ConfigRow{kKeys[i][0], kKeys[i][1], {}, false};

  const Config& c = g_config;
  static const char* const kAspect[] = {"4:3", "8:7", "1:1"};
  static const char* const kOutput[] = {"SDL", "SDL-Software", "OpenGL"};
  CfgSet(rows, kRowCount, "Graphics", "WindowScale", "%d", c.window_scale ? c.window_scale : 3);
  CfgSet(rows, kRowCount, "Graphics", "Fullscreen", "%d", c.fullscreen);
  CfgSet(rows, kRowCount, "Graphics", "DisplayAspect", "%s", kAspect[c.display_aspect < 3 ? c.display_aspect : 0]);
  CfgSet(rows, kRowCount, "Graphics", "OutputMethod", "%s", kOutput[c.output_method < 3 ? c.output_method : 0]);
  CfgSet(rows, kRowCount, "Graphics", "LinearFiltering", "%d", c.linear_filtering ? 1 : 0);
  CfgSet(rows, kRowCount, "Graphics", "Shader", "%s", c.shader ? c.shader : "");
  CfgSet(rows, kRowCount, "Graphics", "Widescreen", "%d", c.widescreen ? 1 : 0);
  CfgSet(rows, kRowCount, "Sound", "EnableAudio", "%d", c.enable_audio ? 1 : 0);
  CfgSet(rows, kRowCount, "Sound", "AudioFreq", "%u", unsigned(c.audio_freq));
  CfgSet(rows, kRowCount, "GamepadMap", "EnableGamepad1", "%s", c.enable_gamepad1 ? "true" : "false");
  CfgSet(rows, kRowCount, "GamepadMap", "EnableGamepad2", "%s", c.enable_gamepad2 ? "true" : "false");
  CfgSet(rows, kRowCount, "General", "SkipLauncher", "%d", c.skip_launcher ? 1 : 0);
  CfgSet(rows, kRowCount, "GamepadMap", "GamepadDeadzone", "%d", c.gamepad_deadzone);
  CfgSet(rows, kRowCount, "Netplay", "PlayerName", "%s", c.player_name);
  CfgSet(rows, kRowCount, "Graphics", "FrameBlend", "%d", c.frame_blend ? 1 : 0);
  CfgSet(rows, kRowCount, "Graphics", "VSync", "%s", c.vsync == 2 ? "adaptive" : c.vsync ? "1" : "0");
  CfgSet(rows, kRowCount, "Graphics", "Renderer", "%s", c.renderer[0] ? c.renderer : "auto");
  CfgSet(rows, kRowCount, "General", "RunAhead", "%d", c.run_ahead);
  CfgSet(rows, kRowCount, "Sound", "Volume", "%d", c.volume);
  CfgSet(rows, kRowCount, "Controller", "SourceP1", "%u", c.source_p1);
  CfgSet(rows, kRowCount, "Controller", "SourceP2", "%u", c.source_p2);
  CfgSet(rows, kRowCount, "Rewind", "Enabled", "%d", c.rewind_enabled ? 1 : 0);
  CfgSet(rows, kRowCount, "Rewind", "Depth", "%d", c.rewind_depth);
  CfgSet(rows, kRowCount, "Rewind", "Interval", "%d", c.rewind_interval);
  CfgSet(rows, kRowCount, "KeyMap", "VolumeUp", "%s", "Keypad +");
  CfgSet(rows, kRowCount, "KeyMap", "VolumeDown", "%s", "Keypad -");
  for (int i = 21; i < 24; i++) rows[i].written = !s_rewind_keys;
  for (int i = 24; i < 26; i++) rows[i].written = !ConfigKeyMapMigrated();
}

// After blanks, an optional "#" and blanks: `key` (any case), blanks, "=".
bool LineSetsKey(const char* line, const char* key) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') p++;
  if (*p == '#') p++;
  while (*p == ' ' || *p == '\t') p++;
  p = StringStartsWithNoCase(p, key);
  if (!p) return false;
  while (*p == ' ' || *p == '\t') p++;
  return *p == '=';
}

void FlushSection(std::string* out, ConfigRow* rows, const std::string& section) {
  for (int i = 0; i < kRowCount; i++)
    if (!rows[i].written && StringEqualsNoCase(rows[i].section, section.c_str())) {
      CfgBuf_EmitKV(out, rows[i]);
      rows[i].written = true;
    }
}

// Writes `text` to `path` through "<path>.tmp": written, flushed to disk,
// then renamed over the target, so readers see the old file or the new one.
bool ReplaceFileAtomically(const char* path, const std::string& text) {
  std::string tmp = std::string(path) + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (left && ok) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else p += n, left -= size_t(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmp.c_str(), path) != 0) ok = false;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace

void ConfigEnableRewindKeys() { s_rewind_keys = true; }

void WriteConfigFile(const char* path) {
  if (!path) path = "config.ini";
  ConfigRow rows[kRowCount];
  FillRows(rows);

  std::string out;
  char* text = reinterpret_cast<char*>(ReadWholeFile(path, nullptr));
  if (text) {
    std::string section;
    bool in_section = false;
    for (char* line = text; *line;) {
      char* nl = strchr(line, '\n');
      char* next = nl ? nl + 1 : line + strlen(line);
      if (nl) *nl = 0;
      size_t len = strlen(line);
      if (len && line[len - 1] == '\r') line[--len] = 0;
      const char* s = line;
      while (*s == ' ' || *s == '\t') s++;
      bool handled = false;
      if (*s == '[') {
        if (in_section) FlushSection(&out, rows, section);
        const char* end = strchr(s + 1, ']');
        size_t n = end ? size_t(end - (s + 1)) : strlen(s + 1);
        section.assign(s + 1, n > 63 ? 63 : n);
        in_section = true;
      } else if (in_section) {
        for (int i = 0; i < kRowCount && !handled; i++) {
          if (rows[i].written || !StringEqualsNoCase(rows[i].section, section.c_str())) continue;
          if (!LineSetsKey(line, rows[i].key)) continue;
          CfgBuf_EmitKV(&out, rows[i]);
          rows[i].written = true;
          handled = true;
        }
        if (!handled && StringEqualsNoCase(section.c_str(), "Sound") &&
            (LineSetsKey(line, "Msu1Enabled") || LineSetsKey(line, "Msu1Dir")))
          handled = true;  // the launcher's MSU-1 rows no longer belong here
      }
      if (!handled) {
        out += line;
        out += '\n';
      }
      line = next;
    }
    if (in_section) FlushSection(&out, rows, section);
    free(text);
  }
  for (int i = 0; i < kRowCount; i++) {
    if (rows[i].written) continue;
    out += "\n[";
    out += rows[i].section;
    out += "]\n";
    FlushSection(&out, rows, rows[i].section);
  }
  if (!ReplaceFileAtomically(path, out)) fprintf(stderr, "Warning: unable to write config file %s\n", path);
}
