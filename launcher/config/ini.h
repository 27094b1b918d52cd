// The launcher's one-key INI writer, split into the text rewrite (pure, for
// tests and fuzzing) and the file step (`launcher_ini_kv_write`,
// binds/stores.h), which puts the result in place through base's atomic
// writer.
#pragma once
#include <cstddef>
#include <string>

// True when a section, key or value can be written: it holds no carriage
// return or line feed (a controller name from a device could otherwise add
// lines or sections to the file). Null counts as empty.
bool launcher_ini_text_writable(const char* text);

// `text` (`size` bytes, may be null) with one key of one section set to
// `value` (null: empty): the key's line in the first section of that name
// replaced (or its commented-out line, or a new line after the section's last
// non-blank line), or the section appended. Every other line is kept; line
// ends become "\n" and the result ends with one.
std::string launcher_ini_kv_rewrite(const char* text, size_t size, const char* section, const char* key,
                                    const char* value);

// One "key = value" line of one section.
struct LauncherIniEdit {
  std::string section, key, value;
};

// Every edit applied to the file's text in order (as `launcher_ini_kv_rewrite`
// does one), then the file replaced whole through base's atomic writer, once;
// a result equal to the file leaves it untouched. Nothing is written when an
// edit holds a line break or an existing file cannot be read. True when the
// file holds the edits afterwards.
bool launcher_ini_kv_write_all(const char* path, const LauncherIniEdit* edits, size_t count);

// Rewrites one "key = value" line of an INI file in place (the launcher's only
// way of changing a key of a shared file).
void launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value);
