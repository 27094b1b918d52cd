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
  bool skip;    // not persisted this time: neither replaced nor added
  int reader_section;  // `section` as the reader names it (ConfigSection)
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

// True when the reader gives back exactly this value: no comment sign, no
// line break, no blanks at either end, and not cut at the row's size.
bool ValueReadsBack(const char* value) {
  const size_t n = strlen(value);
  if (n + 1 >= sizeof(ConfigRow::value)) return false;
  if (strpbrk(value, "#\r\n")) return false;
  return n == 0 || (value[0] != ' ' && value[0] != '\t' && value[n - 1] != ' ' && value[n - 1] != '\t');
}

void CfgBuf_EmitKV(std::string* out, const ConfigRow& row) {
  *out += row.key;
  *out += " = ";
  *out += row.value;
  *out += '\n';
}

// A row's section as the reader names it.
int RowSection(const char* name) {
  char header[80];
  snprintf(header, sizeof(header), "[%s]", name);
  return ConfigSectionOfHeader(header);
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
  for (int i = 0; i < kRowCount; i++)
    rows[i] = ConfigRow{kKeys[i][0], kKeys[i][1], {}, false, false, RowSection(kKeys[i][0])};

  // Each row as the reader's key table shows its value; then the rows
  // this file writes its own way.
  for (int i = 0; i < kRowCount; i++)
    if (const ConfigKey* key = ConfigFindKey(rows[i].reader_section, rows[i].key))
      ConfigShowKey(*key, rows[i].value, sizeof(rows[i].value));
  const Config& c = g_config;
  CfgSet(rows, kRowCount, "Graphics", "WindowScale", "%d", c.window_scale ? c.window_scale : 3);
  CfgSet(rows, kRowCount, "GamepadMap", "EnableGamepad1", "%s", c.enable_gamepad1 ? "true" : "false");
  CfgSet(rows, kRowCount, "GamepadMap", "EnableGamepad2", "%s", c.enable_gamepad2 ? "true" : "false");
  CfgSet(rows, kRowCount, "Graphics", "Renderer", "%s", c.renderer[0] ? c.renderer : "auto");
  CfgSet(rows, kRowCount, "KeyMap", "VolumeUp", "%s", "Keypad +");
  CfgSet(rows, kRowCount, "KeyMap", "VolumeDown", "%s", "Keypad -");
  for (int i = 21; i < 24; i++) rows[i].skip = !s_rewind_keys;
  for (int i = 24; i < 26; i++) rows[i].skip = !ConfigKeyMapMigrated();
  for (int i = 0; i < kRowCount; i++) {
    if (rows[i].skip || ValueReadsBack(rows[i].value)) continue;
    // The reader cuts a value at "#" and trims its ends; such a value would
    // come back as something else, so the file keeps what it had.
    fprintf(stderr, "Warning: config.ini cannot hold %s = \"%s\" (a '#', a line break or blanks at its ends); "
            "the file keeps its old value\n", rows[i].key, rows[i].value);
    rows[i].skip = true;
  }
  for (int i = 0; i < kRowCount; i++) rows[i].written = rows[i].skip;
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

void FlushSection(std::string* out, ConfigRow* rows, int section) {
  for (int i = 0; i < kRowCount; i++)
    if (!rows[i].written && rows[i].reader_section == section) {
      CfgBuf_EmitKV(out, rows[i]);
      rows[i].written = true;
    }
}

// Older files keep some rows in [Video] / [Emulation] under older names; the
// reader still applies them there.
struct LegacyName {
  const char* row_key;
  const char* key;
};
constexpr LegacyName kVideoNames[] = {
    {"FrameBlend", "FrameBlend"}, {"VSync", "Vsync"}, {"Renderer", "Renderer"},
    {"LinearFiltering", "LinearFilter"}, {"RunAhead", "RunAhead"},
};

// The key a live line sets, as the reader sees it ("" when none): the text
// before "=" of the line cut at "#" and trimmed.
std::string LiveKey(const char* line) {
  std::string text(line);
  const size_t hash = text.find('#');
  if (hash != std::string::npos) text.resize(hash);
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return "";
  size_t b = 0, e = eq;
  while (b < e && (text[b] == ' ' || text[b] == '\t')) b++;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) e--;
  return text.substr(b, e - b);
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
    // The section as the reader will see it: a header it does not recognise
    // ("[General]x", "[General") takes no rows, so nothing is written where
    // the reader would ignore it.
    int section = kSectionNone;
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
        if (section != kSectionNone) FlushSection(&out, rows, section);
        std::string header(s);
        const size_t hash = header.find('#');
        if (hash != std::string::npos) header.resize(hash);
        while (!header.empty() && (header.back() == ' ' || header.back() == '\t')) header.pop_back();
        section = ConfigSectionOfHeader(header.c_str());
      } else if (section >= 0) {
        // The first line of a row's section that sets its key, live or
        // commented out, takes the row.
        for (int i = 0; i < kRowCount && !handled; i++) {
          if (rows[i].written || rows[i].reader_section != section) continue;
          if (!LineSetsKey(line, rows[i].key)) continue;
          CfgBuf_EmitKV(&out, rows[i]);
          rows[i].written = true;
          handled = true;
        }
        // Any later live line that the reader would apply to a row (a key
        // repeated, a section repeated, an older name in [Video]) would win
        // over the row on the next read: it gets the same value.
        const std::string key = handled ? std::string() : LiveKey(line);
        for (int i = 0; i < kRowCount && !handled && !key.empty(); i++) {
          if (rows[i].skip) continue;
          const char* spelled = nullptr;
          if (rows[i].reader_section == section && StringEqualsNoCase(key.c_str(), rows[i].key)) spelled = rows[i].key;
          if (section == kSectionVideo)
            for (const LegacyName& n : kVideoNames)
              if (StringEqualsNoCase(n.row_key, rows[i].key) && StringEqualsNoCase(key.c_str(), n.key)) spelled = n.key;
          if (!spelled) continue;
          out += spelled;
          out += " = ";
          out += rows[i].value;
          out += '\n';
          handled = true;
        }
        if (!handled && section == kSectionSound &&
            (LineSetsKey(line, "Msu1Enabled") || LineSetsKey(line, "Msu1Dir")))
          handled = true;  // the launcher's MSU-1 rows no longer belong here
      }
      if (!handled) {
        out += line;
        out += '\n';
      }
      line = next;
    }
    if (section != kSectionNone) FlushSection(&out, rows, section);
    free(text);
  }
  for (int i = 0; i < kRowCount; i++) {
    if (rows[i].written) continue;
    out += "\n[";
    out += rows[i].section;
    out += "]\n";
    FlushSection(&out, rows, rows[i].reader_section);
  }
  if (!WriteFileAtomically(path, out.data(), out.size())) fprintf(stderr, "Warning: unable to write config file %s\n", path);
}
