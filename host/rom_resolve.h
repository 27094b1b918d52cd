// Finding the user's ROM when the launcher hands none over.
//
// Order: a ROM named on the command line (or the default ROM file the
// start-up passes in its place), else the path remembered in rom.cfg, else a
// native file chooser. A command-line ROM that does not match the expected
// identity is used with a warning; a remembered or picked one must match, and
// the chooser is offered again until one does or the user cancels.
//
// rom.cfg holds one line, the absolute path of the last ROM used; it lives
// next to the executable (the working directory when that cannot be found).
// The chooser runs zenity, kdialog, qarma and osascript in turn, each started
// directly with an argument vector (never through a shell), and takes the
// first line a picker prints when it exits with status 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// `argv` has the shape of a command line (entry 0 the program name);
// `expected` is the expected SHA-256 or null for no check.
bool velkor_launcher_resolve_rom_sha256(int argc, char** argv, char* out, size_t size, const uint8_t* expected);
bool velkor_launcher_resolve_rom(int argc, char** argv, char* out, size_t size, uint32_t expected_crc32);
bool velkor_launcher_resolve_rom_sha256_multi(int argc, char** argv, char* out, size_t size,
                                              const uint8_t (*digests)[32], size_t count);

// True when `path` fits a buffer of `size` bytes; a longer one is refused
// with a message naming the limit ("ROM path refused: ..."), never cut.
bool velkor_rom_path_fits(const char* path, size_t size);

bool velkor_rom_cache_read(char* out, size_t size);
bool velkor_rom_cache_write(const char* path);
// rom.cfg as it stands (nullopt when there is none), and putting it back:
// a ROM that resolution remembered but that then fails to load must not
// replace the one the user last played.
std::optional<std::string> velkor_rom_cache_snapshot();
void velkor_rom_cache_put_back(const std::optional<std::string>& saved);
bool velkor_pick_rom_file(char* out, size_t size);
// Runs one picker (argv[0] looked up on PATH) and takes its first output line.
bool run_picker_cmd(const char* const* argv, char* out, size_t size);

// The default ROM file: `name` next to the executable when that file opens,
// else `name` in the working directory when it opens; false otherwise.
bool velkor_default_rom_path(const char* name, char* out, size_t size);
