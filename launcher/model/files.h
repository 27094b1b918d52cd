// Remembered setup files and the launcher model's small file utilities.
//
// The launcher remembers what the user chose in three one-line text files:
// `rom.cfg` (the game file; the configuration may give it another name),
// `disc.cfg` (the disc set of a multi-disc configuration, one line per slot)
// and `bios.cfg`. A reader takes only the first line, at most 1023 bytes,
// without its trailing "\r" and "\n"; an empty first line is no entry. They
// are written in the working directory and again beside the executable, and
// every file error is silent: a file that cannot be written is simply not
// there, one that cannot be read yields nothing. Writes go through the atomic
// writer, so a failed write keeps the old file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

struct LauncherModel;

// The running executable's directory without its final separator; false
// (and empty) when it is unknown.
bool lm_exe_directory(char* out, size_t capacity);
// The first line of a text file into `out` (1024 bytes), trailing "\r" and
// "\n" removed; true when that line is not empty.
bool lm_read_first_line(const char* path, char* out);
// The whole file in a new heap buffer (at least one byte) the caller frees;
// false when it does not open or cannot be read whole.
bool lm_read_whole_file(const char* path, uint8_t** out, size_t* out_length);
// Copies a file whole through the atomic writer: the destination holds the
// old bytes or the new ones, never a part; nothing when the source cannot be
// read or the destination cannot be written.
void lm_copy_file(const char* source, const char* destination);
// True when the file opens for reading (null or empty: false).
inline bool lm_file_opens(const char* path) {
  std::FILE* f = path && path[0] ? std::fopen(path, "rb") : nullptr;
  if (f) std::fclose(f);
  return f != nullptr;
}
// At most capacity - 1 bytes of `source` (null: empty), always terminated.
inline void safe_copy(char* destination, size_t capacity, const char* source) {
  if (!destination || capacity == 0) return;
  const size_t n = source ? strnlen(source, capacity - 1) : 0;
  if (n) memcpy(destination, source, n);
  destination[n] = '\0';
}
// The file name without its last extension (a leading "." is kept), A-Z in
// lower case, at most 127 characters into `out` (128 bytes); the length.
int lm_path_stem(const char* path, char* out);
// True when the two paths' file names match, A-Z folded to lower case.
bool lm_same_cache_name(const char* a, const char* b);
// True when the strings match, A-Z folded to lower case.
bool lps_streq_ci(const char* a, const char* b);
// `name` inside `directory`: nothing for an empty name; the name unchanged
// when it has a directory part or there is no directory; else directory, "/"
// and name. True when the result is not empty and fits `capacity`.
bool lm_cache_candidate_path(const char* directory, const char* name, char* out, size_t capacity);

// Writes `content` and a "\n" to `name` in `directory`, or removes that file
// when the content is missing or empty. Nothing for an empty name or a path
// of 1100 bytes or more.
void lm_write_sidecar_in_dir(const char* directory, const char* name, const char* content);
// Writes or removes rom.cfg, disc.cfg and bios.cfg for the setup flow (in
// the working directory, beside the executable and beside a newly built
// executable), unless the host keeps the setup itself, then hands the choice
// to the host's setup callback.
void lm_persist_setup_sidecars(const LauncherModel* model);
