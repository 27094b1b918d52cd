// ROM resolution, rom.cfg and the file chooser.
//
// [SECTION] rom.cfg
// [SECTION] File chooser
// [SECTION] Resolution
#include "host/rom_resolve.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "base/util.h"

#include "host/host_paths.h"
#include "host/rom_image_verify.h"

// Handed to the spawned pickers, which need the user's environment to reach the display.
extern char** environ;

// ===========================================================================
// [SECTION] rom.cfg
// ===========================================================================

namespace {

void StripLineEnd(char* s) {
  // Strips a whole run of line ends, so "\r\n" goes as well as "\n"; testing n first keeps an
  // empty string from being read before its start.
  size_t n = strlen(s);
  while (n && (s[n - 1] == '\n' || s[n - 1] == '\r')) s[--n] = 0;
}

// Copies at most size - 1 bytes and ends the text: "abcdef" into 5 bytes gives "abcd". With size 0
// nothing is written.
void CopyCut(char* out, size_t size, const char* text) {
  if (!size) return;
  size_t n = strlen(text);
  if (n > size - 1) n = size - 1;
  memcpy(out, text, n);
  out[n] = 0;
}

// Where rom.cfg is kept: beside the executable, or in the working
// directory when the executable's folder takes no writes.
const char* RomCachePath(char* buf, size_t size) {
  char path[1024];
  // A path longer than 511 bytes falls back to the plain name, which is relative to the working
  // directory.
  if (velkor_kept_file_path("rom.cfg", path, sizeof(path)) && strlen(path) <= 511 && strlen(path) < size) {
    strcpy(buf, path);
    return buf;
  }
  return "rom.cfg";
}

// The path on rom.cfg's line at `path`: one too long for `out` is refused.
bool ReadCachedRom(const char* path, char* out, size_t size) {
  char line[4096];
  // The length is checked before the copy; a path cut short could name a different file.
  if (!ReadFirstLine(path, line, sizeof(line)) || !velkor_rom_path_fits(line, size)) return false;
  strcpy(out, line);
  return true;
}

}  // namespace

bool velkor_rom_path_fits(const char* path, size_t size) {
  const size_t n = path ? strlen(path) : 0;
  // Strictly less, to leave room for the terminating zero: a size of 512 takes 511 bytes. A null
  // path counts as empty.
  if (n < size) return true;
  fprintf(stderr, "ROM path refused: it is %zu bytes long, and a path may have at most %zu bytes: %s\n", n,
          size ? size - 1 : 0, path);
  return false;
}

bool velkor_rom_cache_read(char* out, size_t size) {
  if (!out || !size) return false;
  // Cleared first and written again only on success, so a failed read leaves an empty string.
  out[0] = 0;
  char buf[512];
  if (ReadCachedRom(RomCachePath(buf, sizeof(buf)), out, size)) return true;
  // A read-only program folder may still hold a rom.cfg of its own.
  char beside[1024];
  return velkor_exe_dir_path("rom.cfg", beside, sizeof(beside)) && strcmp(beside, buf) != 0 &&
         ReadCachedRom(beside, out, size);
}

bool velkor_rom_cache_write(const char* path) {
  if (!path || !*path) return false;
  char buf[512];
  const std::string line = std::string(path) + "\n";
  // Written through WriteFileAtomically with a line end, the form in which ReadCachedRom expects
  // the path.
  return WriteFileAtomically(RomCachePath(buf, sizeof(buf)), line.data(), line.size());
}

// An empty optional means the file could not be opened, while an existing empty file gives an
// empty string. velkor_rom_cache_put_back relies on that difference to choose between removing and
// rewriting.
std::optional<std::string> velkor_rom_cache_snapshot() {
  char buf[512];
  FILE* f = OpenRegularFile(RomCachePath(buf, sizeof(buf)));
  if (!f) return std::nullopt;
  std::string text;
  char chunk[512];
  for (size_t n; (n = fread(chunk, 1, sizeof(chunk), f)) > 0;) text.append(chunk, n);
  fclose(f);
  return text;
}

void velkor_rom_cache_put_back(const std::optional<std::string>& saved) {
  // Skips the write when nothing has changed; two empty optionals compare equal too, so an absent
  // file stays absent.
  if (velkor_rom_cache_snapshot() == saved) return;
  char buf[512];
  const char* path = RomCachePath(buf, sizeof(buf));
  if (!saved) {
    remove(path);
    return;
  }
  WriteFileAtomically(path, saved->data(), saved->size());
}

// ===========================================================================
// [SECTION] File chooser
// ===========================================================================

bool run_picker_cmd(const char* const* argv, char* out, size_t size) {
  int pipefd[2];
  // Close-on-exec keeps both pipe descriptors out of the picker. The copy that adddup2 makes on
  // descriptor 1 does not carry the flag and stays open as its standard output.
  if (pipe2(pipefd, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Input comes from /dev/null and error output goes there, so a picker can neither take the
  // terminal's input nor clutter its output.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before reading starts, or the read loop would never see end of
  // file once the picker exits.
  close(pipefd[1]);
  if (err != 0) {  // not installed
    close(pipefd[0]);
    return false;
  }
  // The first line (at most 1023 characters); the rest is drained so the
  // picker never blocks on a full pipe.
  char line[1024];
  size_t used = 0;
  bool line_done = false;
  char chunk[512];
  for (;;) {
    ssize_t n = read(pipefd[0], chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !line_done; i++) {
      // After a newline or a full buffer the remaining bytes are still read but no longer stored.
      if (chunk[i] == '\n' || used == sizeof(line) - 1) line_done = true;
      if (chunk[i] != '\n' && used < sizeof(line) - 1) line[used++] = chunk[i];
    }
  }
  close(pipefd[0]);
  line[used] = 0;
  int status = 0;
  // Reached only after the pipe has ended, and run whatever was read, so the child is reaped and
  // leaves no zombie. An interrupted wait is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  StripLineEnd(line);
  // A picker that was killed, exited with an error, or printed nothing or a path too long for
  // `out` counts as no choice, and `out` is left alone.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !line[0] || strlen(line) >= size) return false;
  strcpy(out, line);
  return true;
}

bool velkor_pick_rom_file(char* out, size_t size) {
  if (!out || !size) return false;
  out[0] = 0;
  const char* home = getenv("HOME");
  if (!home || !*home) home = "/";
  const char* const zenity[] = {"zenity", "--file-selection", "--title=Select SNES ROM",
                                "--file-filter=SNES ROMs (.sfc .smc) | *.sfc *.smc *.SFC *.SMC",
                                "--file-filter=All files | *", nullptr};
  const char* const kdialog[] = {"kdialog", "--getopenfilename", home, "*.sfc *.smc *.SFC *.SMC|SNES ROMs", nullptr};
  const char* const qarma[] = {"qarma", "--file-selection", "--title=Select SNES ROM", nullptr};
  const char* const osascript[] = {"osascript", "-e", "POSIX path of (choose file with prompt \"Select SNES ROM\")",
                                   nullptr};
  const char* const* pickers[] = {zenity, kdialog, qarma, osascript};
  // Tried in order until one yields a path. A cancelled dialog looks the same as a missing program
  // here, so the next picker is tried after either.
  for (const char* const* picker : pickers)
    if (run_picker_cmd(picker, out, size)) return true;
  out[0] = 0;
  fprintf(stderr,
          "[Launcher] No ROM specified and no graphical file chooser found (install zenity or kdialog), and no "
          "cached rom.cfg.\nPass the ROM path as the first argument.\n");
  return false;
}

// ===========================================================================
// [SECTION] Resolution
// ===========================================================================

namespace {

const char* CommandLineRom(int argc, char** argv) {
  // The first non-empty argument without a leading dash wins. Options are not interpreted, so a
  // word after one is taken as the ROM, and a file whose name starts with a dash has to be given
  // as "./-name".
  for (int i = 1; i < argc; i++)
    if (argv[i] && argv[i][0] && argv[i][0] != '-') return argv[i];
  return nullptr;
}

// The command line's ROM, made absolute where that fits; false (with the
// refusal said) when not even the path as given fits.
bool TakeCommandLineRom(const char* rom, char* out, size_t size) {
  // The absolute form can be too long where the path as given still fits, so the shorter text is
  // the second choice. CopyCut cuts nothing here, as the length has been checked by then.
  if (velkor_abspath(rom, out, size)) return true;
  out[0] = 0;
  if (!velkor_rom_path_fits(rom, size)) return false;
  CopyCut(out, size, rom);
  return true;
}

bool Accept(char* out) {
  // The result is ignored on purpose of the flow: a rom.cfg that cannot be written does not stop
  // the launch.
  velkor_rom_cache_write(out);
  printf("[Launcher] ROM: %s\n", out);
  return true;
}

bool NoRom() {
  fprintf(stderr, "[Launcher] No ROM selected - exiting.\n");
  return false;
}

// The shared steps of the SHA-256 and CRC-32 variants.
// Without an expected digest `verify` accepts every candidate.
bool Resolve(int argc, char** argv, char* out, size_t size, const std::function<bool(const char*)>& verify,
             const char* mismatch_format) {
  if (!out || !size) return false;
  out[0] = 0;
  if (const char* rom = CommandLineRom(argc, argv)) {
    if (!TakeCommandLineRom(rom, out, size)) return false;
    // A ROM named on the command line is taken even when it fails the check, and Accept then
    // remembers it. A remembered or picked path has to pass `verify`; on the next start without an
    // argument a mismatch therefore opens the chooser. The format must hold exactly one %s.
    if (!verify(out)) fprintf(stderr, mismatch_format, out);
    return Accept(out);
  }
  if (!velkor_rom_cache_read(out, size) && !velkor_pick_rom_file(out, size)) return NoRom();
  // Repeats until a pick passes or the chooser yields nothing, which ends in NoRom.
  while (!verify(out))
    if (!velkor_pick_rom_file(out, size)) return NoRom();
  return Accept(out);
}

}  // namespace

bool velkor_launcher_resolve_rom_sha256(int argc, char** argv, char* out, size_t size, const uint8_t* expected) {
  return Resolve(
      argc, argv, out, size,
      [expected](const char* path) { return velkor_rom_verify_sha256(path, expected); },
      "[Launcher] Warning: SHA-256 mismatch for '%s' - continuing anyway\n");
}

bool velkor_launcher_resolve_rom(int argc, char** argv, char* out, size_t size, uint32_t expected_crc32) {
  return Resolve(
      argc, argv, out, size,
      [expected_crc32](const char* path) { return velkor_rom_verify_crc32(path, expected_crc32); },
      "[Launcher] Warning: CRC mismatch for '%s' - continuing anyway\n");
}

bool velkor_launcher_resolve_rom_sha256_multi(int argc, char** argv, char* out, size_t size,
                                              const uint8_t (*digests)[32], size_t count) {
  if (!out || !size) return false;
  out[0] = 0;
  if (const char* rom = CommandLineRom(argc, argv)) {
    if (!TakeCommandLineRom(rom, out, size)) return false;
  } else {
    if (!velkor_rom_cache_read(out, size) && !velkor_pick_rom_file(out, size)) return NoRom();
    // Only readability is demanded of a remembered or picked file. A digest that matches nothing
    // leads to a warning below, not to another pick.
    while (!velkor_rom_is_readable(out)) {
      fprintf(stderr, "[Launcher] '%s' is not readable - pick again.\n", out);
      if (!velkor_pick_rom_file(out, size)) return NoRom();
    }
  }
  // With no digests there is nothing to compare, so the ROM is not loaded at all and just the
  // notice is given.
  if (count == 0) velkor_rom_note_unchecked();
  else if (velkor_rom_match_sha256(out, digests, count) < 0)
    fprintf(stderr,
            "[Launcher] Warning: '%s' is not a recognized ROM for this build - loading anyway; the game may "
            "misbehave.\n",
            out);
  return Accept(out);
}

bool velkor_default_rom_path(const char* name, char* out, size_t size) {
  if (!name || !*name || !out || !size) return false;
  char path[1024];
  // The copy beside the executable takes precedence. If it is unreadable or its path does not fit,
  // the bare name is tried, relative to the working directory.
  if (velkor_exe_dir_path(name, path, sizeof(path)) && velkor_rom_is_readable(path) && strlen(path) < size) {
    strcpy(out, path);
    return true;
  }
  if (velkor_rom_is_readable(name) && strlen(name) < size) {
    strcpy(out, name);
    return true;
  }
  return false;
}
