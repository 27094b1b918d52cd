// The launcher's entry from the host.
//
// All of a launcher run happens inside one call of
// `recomp_launcher_run_window`: either it completes a match launch that an
// outside lobby process handed over in RECOMP_NETPLAY_LAUNCH (no window), or
// it opens the window at the size kept in "launcher-window.ini" beside
// config.ini, loads the settings rows, initialises the model and the binding
// stores, picks the theme, runs the window loop, and commits the settings
// back to the host and to config.ini. With HOLVEK_PICKER_SELFTEST set it
// runs the file-picker self-test instead and opens nothing.
#pragma once
#include <cstddef>

struct LauncherSettings;
struct LauncherConfig;

// Results of recomp_launcher_run_window.
enum LauncherRunResult {
  kLauncherRunPlay = 0,       // start (or resume) the game with the ROM in out_rom_path
  kLauncherRunQuit = 1,       // the user quit, or a launch hand-off failed
  kLauncherRunNoWindow = 2,   // no window could be opened, or the picker self-test ran
  kLauncherRunPlayOther = 3,  // start the program recomp_launcher_relaunch_exe names
};

// `settings` goes in with the host's values and comes back with the
// committed ones; `config` may be null (no settings rows, no size file,
// default theme, and a launch hand-off fails); `reserved` is not read.
// For play and play-another-program the ROM path to play is written to
// `out_rom_path` (cut to its size; nothing for a null buffer or size 0).
int recomp_launcher_run_window(const char* title, LauncherSettings* settings, const LauncherConfig* config,
                               const char* reserved, const char* rom_path, char* out_rom_path,
                               size_t out_rom_path_size);
// Nonzero keeps SDL initialised when the launcher window closes (around the
// in-game launcher).
void recomp_launcher_set_preserve_sdl(int preserve);
// The executable chosen by the last run that ended in play-another-program:
// 1 with the path in `buf` (cut to `size`), 0 when there is none.
int recomp_launcher_relaunch_exe(char* buf, size_t size);

// launcher-window.ini: the file beside `config_path` (up to its last "/" or
// "\"; the working directory when it has none). False for a null or empty
// path, or when the path would exceed 1023 characters.
bool launcher_window_size_path(const char* config_path, char* out, size_t size);
// True when the file holds a valid logical_width and logical_height line
// (200..16384, the last line of each key wins); the values are written then.
bool launcher_window_size_read(const char* path, int* width, int* height);
// Rewrites the file whole; nothing when a value lies outside 200..16384.
void launcher_window_size_write(const char* path, int width, int height);
