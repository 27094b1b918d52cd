// Where the program lives: its executable's path and directory, absolute
// paths, and the working directory anchored next to the executable.
//
// Settings, saves and remembered files (config.ini, keybinds.ini, rom.cfg,
// mods/preloaded) are kept next to the executable when that directory is
// writable. The executable's path is `APPIMAGE` when that variable is set and
// not empty (an AppImage runs from a temporary mount; the image file is what
// the user sees), else the target of /proc/self/exe. A directory that cannot
// be found counts as "./", and every executable-relative lookup declines it.
#pragma once
#include <cstddef>

// `path` made absolute against the working directory (no normalisation).
// False for a null or empty path, no buffer, or a result that does not fit.
bool velkor_abspath(const char* path, char* out, size_t size);
// The executable's path; false when it cannot be found or does not fit.
bool velkor_exe_path(char* out, size_t size);
// The shared lookup behind the functions here.
bool get_exe_path(char* out, size_t size);
// The executable's directory (ending in its separator) followed by `name`;
// false when the directory is unknown or relative ("./") or it does not fit.
bool velkor_exe_dir_path(const char* name, char* out, size_t size);
// The executable's file name without directory and without a final ".exe".
bool velkor_exe_basename(char* out, size_t size);
// Where a file kept beside the executable (rom.cfg, keybinds.ini) goes: the
// executable's directory when files can be written there, else `name` in
// the working directory, made absolute (the first time for each name a line
// on standard error says so, naming both folders); `name` itself when the
// executable's directory is unknown. False when it does not fit.
bool velkor_kept_file_path(const char* name, char* out, size_t size);
// True when `path` is a file that opens for writing, or a file its folder
// lets the program create.
bool velkor_file_can_be_written(const char* path);
// Makes the executable's directory the working directory when it is
// writable; true when it did.
bool velkor_anchor_to_exe_dir();
