// config.ini writer: the persisted rows replace their lines in place, missing
// rows are appended to their section or to new sections, every other line is
// kept. The new text replaces the file through a temporary file and a rename.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/host_services.h"
#include "host/vyx_config.h"
#include "base/util.h"

namespace {

bool s_rewind_keys;

// One row of the settings table (host/vyx_config.h) the writer keeps.
struct ConfigRow {
  const ConfigKey* key;
  const char* section;  // its name ("Graphics")
  char value[600];
  bool written;
  bool skip;           // not persisted this time: neither replaced nor added
  int reader_section;  // ConfigSection
};

// True when the reader gives back exactly this value: no comment sign, no
// line break, no blanks at either end, and not cut at the row's size.
bool ValueReadsBack(const char* value) {
  const size_t n = strlen(value);
  if (n + 1 >= sizeof(ConfigRow::value)) return false;
  if (strpbrk(value, "#\r\n")) return false;
  return n == 0 || (value[0] != ' ' && value[0] != '\t' && value[n - 1] != ' ' && value[n - 1] != '\t');
}

void CfgBuf_EmitKV(std::string* out, const ConfigRow& row) {
  *out += row.key->key;
  *out += " = ";
  *out += row.value;
  *out += '\n';
}

bool Persisted(ConfigWrite write) {
  switch (write) {
    case kWriteAlways: return true;
    case kWriteWithRewindKeys: return s_rewind_keys;
    case kWriteAfterKeyMapMigration: return ConfigKeyMapMigrated();
    case kWriteNever: return false;
  }
  return false;
}

// The table's written rows in its order, each value as the writer keeps it.
std::vector<ConfigRow> FillRows() {
  std::vector<ConfigRow> rows;
  for (int i = 0; i < kConfigKeyCount; i++) {
    const ConfigKey& key = kConfigKeys[i];
    if (key.write == kWriteNever) continue;
    ConfigRow row{&key, ConfigSectionName(key.section), {}, false, !Persisted(key.write), key.section};
    ConfigWriteKey(key, row.value, sizeof(row.value));
    rows.push_back(row);
  }
  for (ConfigRow& row : rows) {
    if (row.skip || ValueReadsBack(row.value)) continue;
    // The reader cuts a value at "#" and trims its ends; such a value would
    // come back as something else, so the file keeps what it had.
    fprintf(stderr, "Warning: config.ini cannot hold %s = \"%s\" (a '#', a line break or blanks at its ends); "
            "the file keeps its old value\n", row.key->key, row.value);
    row.skip = true;
  }
  for (ConfigRow& row : rows) row.written = row.skip;
  return rows;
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

void FlushSection(std::string* out, std::vector<ConfigRow>& rows, int section) {
  for (ConfigRow& row : rows)
    if (!row.written && row.reader_section == section) {
      CfgBuf_EmitKV(out, row);
      row.written = true;
    }
}

// Older files keep some rows in [Video] / [Emulation] under older names (the
// table's [Video] rows); the reader still applies them there. The older name
// of `row` that `key` spells, or null.
const char* OlderName(const ConfigRow& row, const char* key) {
  const ConfigKey* older = ConfigFindKey(kSectionVideo, key);
  if (!older || older->size == 0 || older->offset != row.key->offset || older->size != row.key->size) return nullptr;
  return older->key;
}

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
  std::vector<ConfigRow> rows = FillRows();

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
        for (ConfigRow& row : rows) {
          if (row.written || row.reader_section != section) continue;
          if (!LineSetsKey(line, row.key->key)) continue;
          CfgBuf_EmitKV(&out, row);
          row.written = true;
          handled = true;
          break;
        }
        // Any later live line that the reader would apply to a row (a key
        // repeated, a section repeated, an older name in [Video]) would win
        // over the row on the next read: it gets the same value.
        const std::string key = handled ? std::string() : LiveKey(line);
        for (const ConfigRow& row : rows) {
          if (handled || key.empty()) break;
          if (row.skip) continue;
          const char* spelled = nullptr;
          if (row.reader_section == section && StringEqualsNoCase(key.c_str(), row.key->key)) spelled = row.key->key;
          if (section == kSectionVideo) {
            if (const char* older = OlderName(row, key.c_str())) spelled = older;
          }
          if (!spelled) continue;
          out += spelled;
          out += " = ";
          out += row.value;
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
  for (ConfigRow& row : rows) {
    if (row.written) continue;
    out += "\n[";
    out += row.section;
    out += "]\n";
    FlushSection(&out, rows, row.reader_section);
  }
  if (!WriteFileAtomically(path, out.data(), out.size())) fprintf(stderr, "Warning: unable to write config file %s\n", path);
}
