// The moderation list (config/recomp_moderation.h) and moderation.ini.
#include "launcher/config/recomp_moderation.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/util.h"

namespace {

constexpr int kMaxEntries = 512;
constexpr size_t kIdMax = 39, kLabelMax = 63;

struct Entry {
  char id[kIdMax + 1];
  char label[kLabelMax + 1];
  int level;
};

struct List {
  Entry entries[kMaxEntries];
  int count;
  bool loaded;
  char path[1024];
} g_list;

constexpr const char kHeader[] =
    "# Players you have chosen not to hear from, or not to meet.\n"
    "#\n"
    "# The key on the left is the opaque account id the lobby server gives each\n"
    "# player. The name on the right is only a label for your eyes: it is never\n"
    "# matched on and holds whatever the player was last called, so renaming\n"
    "# does not escape the list and nobody inherits an entry by taking a name.\n"
    "#\n"
    "# [ignored]  their chat is hidden.\n"
    "# [blocked]  hidden everywhere, and the matchmaker is asked not to pair\n"
    "#            you with them.\n"
    "#\n"
    "# One line per player: account id = name.\n"
    "# Written by the launcher; safe to edit by hand while it is closed.\n";

void CopyCut(char* dst, size_t max, const char* src) { snprintf(dst, max + 1, "%s", src ? src : ""); }

bool IsControl(char c) { return (unsigned char)c < 0x20 || c == 0x7F; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Drops blanks (and line ends) from the end of a stored text, as the reader
// drops them from the end of every line: a label cut to its length could
// otherwise end in one and read back shorter.
void TrimEnd(char* text) {
  size_t n = strlen(text);
  while (n && IsBlank(text[n - 1])) text[--n] = 0;
}

// An id that reads back as itself from "<id> = <label>": not empty, on one
// line, no "=" (the reader splits there), no blank at either end (trimmed
// away), and not starting like a comment or a section line.
bool IdWritable(const char* id) {
  const size_t n = strlen(id);
  if (n == 0 || IsBlank(id[0]) || IsBlank(id[n - 1]) || id[0] == '#' || id[0] == ';' || id[0] == '[') return false;
  for (const char* p = id; *p; ++p)
    if (*p == '=' || IsControl(*p)) return false;
  return true;
}

// A label as it is stored and written: on one line (a line break or any
// other control character becomes a space, so a name can never start a
// line of its own in the file), cut to its length, without blanks at
// either end.
void SetLabel(char* dst, const char* label) {
  std::string clean = label ? label : "";
  for (char& c : clean)
    if (IsControl(c)) c = ' ';
  const size_t a = clean.find_first_not_of(' ');
  CopyCut(dst, kLabelMax, a == std::string::npos ? "" : clean.c_str() + a);
  TrimEnd(dst);
}

int Find(const char* id) {
  for (int i = 0; i < g_list.count; ++i)
    if (strcmp(g_list.entries[i].id, id) == 0) return i;
  return -1;
}

// Spaces, tabs, carriage returns and line feeds off both ends.
std::string Trim(const std::string& s) {
  const char* blank = " \t\r\n";
  const size_t a = s.find_first_not_of(blank);
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(blank) - a + 1);
}

void Read(FILE* f) {
  char buffer[512];
  int level = 0;  // before the first section: entries are skipped
  while (fgets(buffer, sizeof buffer, f)) {
    const std::string line = Trim(buffer);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      level = line == "[ignored]" ? kModerationIgnored : line == "[blocked]" ? kModerationBlocked : 0;
      continue;
    }
    if (!level) continue;
    if (g_list.count >= kMaxEntries) return;
    const size_t eq = line.find('=');
    const std::string id = Trim(line.substr(0, eq));
    const std::string label = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
    if (id.empty() || id.size() > kIdMax) continue;
    Entry& e = g_list.entries[g_list.count++];
    CopyCut(e.id, kIdMax, id.c_str());
    CopyCut(e.label, kLabelMax, label.c_str());
    TrimEnd(e.label);
    e.level = level;
  }
}

}  // namespace

void recomp_moderation_load(const char* folder) {
  g_list.count = 0;
  g_list.loaded = true;
  snprintf(g_list.path, sizeof g_list.path, "%s/moderation.ini", folder && *folder ? folder : ".");
  FILE* f = OpenRegularFile(g_list.path);  // never blocks on a FIFO
  if (!f) return;
  Read(f);
  fclose(f);
}

int recomp_moderation_save(void) {
  if (!g_list.loaded) return -1;
  std::string text = kHeader;
  for (int level : {int(kModerationIgnored), int(kModerationBlocked)}) {
    bool section = false;
    for (int i = 0; i < g_list.count; ++i) {
      const Entry& e = g_list.entries[i];
      if (e.level != level) continue;
      // A later entry of an id already on the list is never matched (the
      // first one wins); written, it could land in the earlier section and
      // win after a reload, so it is left out.
      if (Find(e.id) != i) continue;
      if (!section) text += level == kModerationIgnored ? "\n[ignored]\n" : "\n[blocked]\n";
      section = true;
      text += std::string(e.id) + " = " + e.label + "\n";
    }
  }
  return WriteFileAtomically(g_list.path, text.data(), text.size()) ? 0 : -1;
}

int recomp_moderation_level(const char* account_id) {
  if (!account_id || !*account_id) return 0;
  const int i = Find(account_id);
  return i < 0 ? 0 : g_list.entries[i].level;
}

bool recomp_moderation_is_ignored(const char* account_id) { return recomp_moderation_level(account_id) != 0; }

bool recomp_moderation_is_blocked(const char* account_id) {
  return recomp_moderation_level(account_id) == kModerationBlocked;
}

void recomp_moderation_set(const char* account_id, const char* label, int level) {
  if (!account_id || !*account_id) return;
  const int i = Find(account_id);
  char id[kIdMax + 1];
  CopyCut(id, kIdMax, account_id);
  if (i >= 0 && level != 0) {
    Entry& e = g_list.entries[i];
    char clean[kLabelMax + 1];
    SetLabel(clean, label);
    if (*clean) memcpy(e.label, clean, sizeof clean);
    e.level = level;
  } else if (i >= 0) {
    g_list.entries[i] = g_list.entries[--g_list.count];
  } else if (level != 0 && g_list.count < kMaxEntries && IdWritable(id)) {
    // An id that could not be written as one entry line is refused.
    Entry& e = g_list.entries[g_list.count++];
    CopyCut(e.id, kIdMax, id);
    SetLabel(e.label, label);
    e.level = level;
  } else {
    return;
  }
  recomp_moderation_save();
}

int recomp_moderation_count(void) { return g_list.count; }

bool recomp_moderation_get(int index, char* id, int id_size, char* label, int label_size, int* level) {
  if (index < 0 || index >= g_list.count) return false;
  const Entry& e = g_list.entries[index];
  if (id && id_size > 0) snprintf(id, size_t(id_size), "%s", e.id);
  if (label && label_size > 0) snprintf(label, size_t(label_size), "%s", e.label);
  if (level) *level = e.level;
  return true;
}

int recomp_moderation_blocked_list(char* buffer, int size) {
  const bool writable = buffer && size > 0;
  if (writable) buffer[0] = 0;
  size_t length = 0;
  bool stopped = false;
  for (int i = 0; i < g_list.count; ++i) {
    const Entry& e = g_list.entries[i];
    if (e.level != kModerationBlocked) continue;
    const size_t sep = length ? 1 : 0, len = strlen(e.id);
    if (writable && !stopped && length + sep + len + 1 <= size_t(size)) {
      if (sep) buffer[length] = ';';
      memcpy(buffer + length + sep, e.id, len + 1);
    } else {
      stopped = true;
    }
    length += sep + len;
  }
  return int(length);
}
