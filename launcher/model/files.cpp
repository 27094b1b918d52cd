// Remembered setup files and the file utilities of the launcher model
// (model/files.h).
#include "launcher/model/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/util.h"
#include "host/host_paths.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/util.h"

using launcher_model_detail::PathFileName;

namespace {

// Changes ASCII letters only and ignores the locale, so stems compare alike on every system.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Both separators count, whatever the platform.
bool HasDirectory(const char* name) { return strchr(name, '/') || strchr(name, '\\'); }

// Writes "content\n" to `path`, or removes it when there is no content.
void WriteOrRemove(const char* path, const char* content) {
  if (content && content[0]) {
    const std::string text = std::string(content) + "\n";
    WriteFileAtomically(path, text.data(), text.size());
  } else {
    remove(path);
  }
}

}  // namespace

// Gives the directory without trailing separators, though a lone "/" is kept. On failure `out` is
// an empty string, provided it has room for one.
bool lm_exe_directory(char* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  if (!velkor_exe_dir_path("", out, capacity)) {
    out[0] = '\0';
    return false;
  }
  size_t n = strlen(out);
  while (n > 1 && (out[n - 1] == '/' || out[n - 1] == '\\')) out[--n] = '\0';
  return true;
}

// `out` must hold at least 1024 bytes, as the signature does not carry its size.
bool lm_read_first_line(const char* path, char* out) { return ReadFirstLine(path, out, 1024); }

// On success the caller owns the buffer and releases it with free.
bool lm_read_whole_file(const char* path, uint8_t** out, size_t* out_length) {
  if (!out || !out_length || !path || !path[0]) return false;
  *out = ReadWholeFile(path, out_length);
  return *out != nullptr;
}

// The source is read completely before anything is written, so an unreadable source leaves the
// destination as it was. Failures are not reported.
void lm_copy_file(const char* source, const char* destination) {
  if (!destination || !destination[0]) return;
  uint8_t* data = nullptr;
  size_t size = 0;
  if (!lm_read_whole_file(source, &data, &size)) return;
  WriteFileAtomically(destination, data, size);
  free(data);
}

// Writes the file name in lower case without its last extension and returns its length.
// "Quest.v2.CUE" gives "quest.v2", while ".cfg" stays whole because its dot comes first. `out`
// needs 128 bytes; longer stems are cut at 127.
int lm_path_stem(const char* path, char* out) {
  if (!out) return 0;
  out[0] = '\0';
  if (!path) return 0;
  const char* name = PathFileName(path);
  size_t length = strlen(name);
  const char* dot = strrchr(name, '.');
  if (dot && dot != name) length = size_t(dot - name);
  if (length > 127) length = 127;
  for (size_t i = 0; i < length; ++i) out[i] = Lower(name[i]);
  out[length] = '\0';
  return int(length);
}

// Two null strings are equal; a null and a text are not.
bool lps_streq_ci(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return StringEqualsNoCase(a, b) != 0;
}

bool lm_same_cache_name(const char* a, const char* b) {
  return a && b && lps_streq_ci(PathFileName(a), PathFileName(b));
}

// A name that carries its own directory is used as it stands. A result that does not fit is
// refused and emptied, since a shortened path could name another file.
bool lm_cache_candidate_path(const char* directory, const char* name, char* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = '\0';
  if (!name || !name[0]) return false;
  int n;
  if (HasDirectory(name) || !directory || !directory[0])
    n = snprintf(out, capacity, "%s", name);
  else
    n = snprintf(out, capacity, "%s/%s", directory, name);
  if (n < 0 || size_t(n) >= capacity) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// Without a directory the file goes to the working directory. Empty content removes the file, so a
// cleared setting is not read back later.
void lm_write_sidecar_in_dir(const char* directory, const char* name, const char* content) {
  if (!name || !name[0]) return;
  char path[1100];
  int n;
  if (!directory || !directory[0]) {
    n = snprintf(path, sizeof path, "%s", name);
  } else {
    const char last = directory[strlen(directory) - 1];
    n = snprintf(path, sizeof path, "%s%s%s", directory, last == '/' || last == '\\' ? "" : "/", name);
  }
  if (n < 0 || size_t(n) >= sizeof path) return;
  WriteOrRemove(path, content);
}

// Stores the game file, disc set and BIOS for the next start, then hands the same choices to the
// host's callback. host_keeps_setup suppresses the files but not the callback.
void lm_persist_setup_sidecars(const LauncherModel* m) {
  if (!m) return;
  const char* rom_line = m->rom_path[0] ? m->rom_path : nullptr;
  const char* bios_line = m->uses_bios && m->settings.bios_path[0] ? m->settings.bios_path : nullptr;

  // The effective path of each disc slot: the user's choice, else the
  // configuration's default, else empty.
  const int slots = m->disc_count > 8 ? 8 : m->disc_count;
  const char* slot_paths[8] = {};
  std::string disc_text;
  bool any_ready = false;
  for (int i = 0; i < slots; ++i) {
    const char* path = m->disc_paths[i];
    if (!path[0]) path = m->discs && m->discs[i].default_path ? m->discs[i].default_path : "";
    slot_paths[i] = path;
    any_ready = any_ready || lm_file_opens(path);
    if (i) disc_text += '\n';
    disc_text += path;
  }
  const char* disc_content = rom_line;
  // With several slots and at least one that opens, disc.cfg holds one line per slot. Empty slots
  // keep a blank line, so the line position still tells the slot. Otherwise, or from 4160 bytes
  // up, it holds the game file alone.
  if (slots > 1 && any_ready && disc_text.size() < 4160) disc_content = disc_text.c_str();

  if (!m->host_keeps_setup) {
    const char* const names[3] = {"rom.cfg", "disc.cfg", "bios.cfg"};
    const char* const contents[3] = {rom_line, disc_content, bios_line};
    for (int i = 0; i < 3; ++i) lm_write_sidecar_in_dir(nullptr, names[i], contents[i]);
    char exe_dir[1100];
    if (lm_exe_directory(exe_dir, sizeof exe_dir))
      for (int i = 0; i < 3; ++i) lm_write_sidecar_in_dir(exe_dir, names[i], contents[i]);
    // Beside a newly built executable, when a rebuild reported one.
    const char* built = m->relaunch_exe;
    // The later of the two separators ends the directory. An executable directly under the root is
    // skipped, because its directory part would be empty.
    const char* cut = strrchr(built, '/');
    const char* backslash = strrchr(built, '\\');
    if (backslash > cut) cut = backslash;
    if (built[0] && cut && cut > built && size_t(cut - built) < 1024) {
      const std::string built_dir(built, size_t(cut - built));
      for (int i = 0; i < 3; ++i) lm_write_sidecar_in_dir(built_dir.c_str(), names[i], contents[i]);
    }
  }

  // The disc-set callback is preferred when there are several slots, otherwise the single-file one
  // is used. Both get empty strings in place of null.
  if (slots > 1 && m->setup_disc_set_fn) {
    for (int i = 0; i < slots; ++i)
      if (!slot_paths[i]) slot_paths[i] = "";
    m->setup_disc_set_fn(m->setup_user, slot_paths, slots, bios_line ? bios_line : "");
  } else if (m->setup_single_fn) {
    m->setup_single_fn(m->setup_user, rom_line ? rom_line : "", bios_line ? bios_line : "");
  }
}
