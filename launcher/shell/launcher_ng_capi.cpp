// The launcher's entry (shell/launcher_ng_capi.h): the launch-record hand-off, the
// window-size file and one launcher run.
//
// Index:
// [SECTION] Launch-record hand-off
// [SECTION] Window-size file
// [SECTION] Launcher run
#include "launcher/shell/launcher_ng_capi.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/util.h"
#include "launcher/shell/loop.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/platform/launcher_boot_timing.h"
#include "launcher/config/config.h"
#include "launcher/platform/launcher_files.h"
#include "launcher/model/launcher_model.h"
#include "launcher/platform/platform.h"
#include "launcher/config/settings.h"
#include "launcher/gui/theme.h"
#include "launcher/config/netplay_table.h"
#include "mods/recomp_launcher_mods.h"

namespace {

// Holds the program path for play-another-program between runs. Each run empties it first, so
// after a quit, a plain play, a hand-off or a window that failed to open,
// recomp_launcher_relaunch_exe finds nothing to report.
char g_last_relaunch_exe[512];

// Cuts the text to `size` - 1 characters and always terminates it. A null text becomes an empty
// string; a null buffer or a size of 0 is left alone.
void CopyOut(char* out, size_t size, const char* text) {
  if (out && size) snprintf(out, size, "%s", text ? text : "");
}

//-----------------------------------------------------------------------------
// [SECTION] Launch-record hand-off
//-----------------------------------------------------------------------------

constexpr long kMaxRecord = 4L * 1024 * 1024;

// Filled by whichever step of the hand-off fails first. HandOff prints `why` to stderr and
// WriteStatus passes it on to the waiting peer.
struct Failure {
  std::string why;
};

// Builds the text in a fixed buffer, so a message is cut at 1535 characters, for instance when it
// quotes a very long path.
std::string Format(const char* format, ...) {
  char text[1536];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The record's whole text, or a failure. Its size is checked before it is
// read, and again on what was read, in case it changed in between.
bool ReadRecord(const char* path, std::string* text, Failure* failure) {
  struct stat st {};
  if (stat(path, &st) != 0) {
    failure->why = Format("cannot read the launch record %s", path);
    return false;
  }
  // Both bounds are inclusive: 1 and 4194304 bytes pass, 0 and 4194305 do not. The signed 64-bit
  // parameter takes the stat size and the size_t read count alike.
  const auto size_fits = [](long long size) { return size >= 1 && size <= kMaxRecord; };
  if (!size_fits(st.st_size)) {
    failure->why = Format("the launch record %s is empty or too large", path);
    return false;
  }
  size_t size = 0;
  uint8_t* data = ReadWholeFile(path, &size);
  if (!data) {
    failure->why = Format("cannot read the launch record %s", path);
    return false;
  }
  if (!size_fits(static_cast<long long>(size))) {
    free(data);
    failure->why = Format("the launch record %s is empty or too large", path);
    return false;
  }
  // The explicit length takes the size from the read and not from a terminator in the buffer. The
  // buffer is copied here, so it can be freed at once.
  text->assign(reinterpret_cast<const char*>(data), size);
  free(data);
  return true;
}

// The hand-off's steps after the record path is known; false with the
// reason in `failure`.
bool SettleMatch(const char* record_path, LauncherSettings* settings, const LauncherConfig* config,
                 const char* rom_path, char* out_rom_path, size_t out_size, Failure* failure) {
  // Only accept_launch_record and session are required. The last_error, mod provider and
  // ack_launch callbacks are optional, and their steps are skipped when they are null.
  const RecompLauncherCNetplayCallbacks* net = config ? config->netplay : nullptr;
  if (!net || !net->accept_launch_record || !net->session) {
    failure->why = "this build of the game cannot start a match it did not negotiate itself; update the game";
    return false;
  }
  std::string record;
  if (!ReadRecord(record_path, &record, failure)) return false;
  char error[512] = "";
  // Zero means accepted here, whereas session and clear_for_match report success with a nonzero
  // value.
  if (net->accept_launch_record(net->user, record.c_str(), error, sizeof error) != 0) {
    // Ends the text even if the callback filled the buffer to its last byte.
    error[sizeof error - 1] = 0;
    failure->why = error[0] ? error : "the game refused the launch record";
    return false;
  }
  // The session is settled in a local block and copied to `settings` only after every step that
  // can fail, so a failed hand-off leaves the caller's netplay_session as it was.
  RecompLauncherCNetplaySessionBlock block{};
  // A session call that succeeds but reports an inactive session counts as a failure too.
  if (!net->session(net->user, &block.session) || !block.session.active) {
    const char* detail = net->last_error ? net->last_error(net->user) : nullptr;
    const bool has = detail && *detail;
    failure->why = Format("the game could not settle the match%s%s", has ? ": " : "", has ? detail : "");
    return false;
  }
  const RecompLauncherCModProvider* mods = config->mod_provider;
  if (mods && mods->clear_for_match && !mods->clear_for_match(mods->user, rom_path ? rom_path : "")) {
    failure->why = "the game's mods could not be cleared for the match";
    return false;
  }
  // Acknowledged only once the session is active and the mods are cleared, because no later step
  // can turn the launch down.
  if (net->ack_launch) net->ack_launch(net->user);
  if (settings) settings->netplay_session = block;
  CopyOut(out_rom_path, out_size, rom_path);
  fprintf(stderr, "netplay handoff: %s -> session %u, slot %d\n", record_path, block.session.session_number,
          block.session.local_slot);
  return true;
}

// "<record>.status": {"ok":true} or {"ok":false,"why":"..."} and a newline.
// Quotes and backslashes are escaped, control bytes become blanks.
// Put in place whole, so the peer waiting on it never reads half a line.
void WriteStatus(const char* record_path, const Failure* failure) {
  // HandOff limits the record path to 1023 characters; with ".status" and the terminator that
  // makes 1031, which fits.
  char path[1100];
  snprintf(path, sizeof path, "%s.status", record_path);
  std::string line = "{\"ok\":true}\n";
  if (failure) {
    line = "{\"ok\":false,\"why\":\"";
    // Reading the bytes as unsigned keeps those from 0x80 up out of the control range, so UTF-8
    // text passes unchanged. A reason such as bad "x" is written as bad \"x\", and a line break
    // inside it becomes a blank, which keeps the status on one line.
    for (unsigned char c : failure->why) {
      if (c == '"' || c == '\\') line += '\\';
      line += (c >= 0x01 && c <= 0x1F) ? ' ' : char(c);
    }
    line += "\"}\n";
  }
  WriteFileAtomically(path, line.data(), line.size());
}

// Completes the match launch without opening a window or loading the settings rows. Both outcomes
// write a status file, so the peer gets an answer either way.
int HandOff(const char* variable, LauncherSettings* settings, const LauncherConfig* config, const char* rom_path,
            char* out_rom_path, size_t out_size) {
  char record_path[1024];
  // Copied before the variable is removed, because `variable` points into the environment and may
  // not stay valid after unsetenv.
  snprintf(record_path, sizeof record_path, "%s", variable);
  unsetenv("RECOMP_NETPLAY_LAUNCH");  // a relaunched or child process must not take it again
  Failure failure;
  if (SettleMatch(record_path, settings, config, rom_path, out_rom_path, out_size, &failure)) {
    WriteStatus(record_path, nullptr);
    return kLauncherRunPlay;
  }
  fprintf(stderr, "netplay handoff: %s\n", failure.why.c_str());
  WriteStatus(record_path, &failure);
  return kLauncherRunQuit;
}

//-----------------------------------------------------------------------------
// [SECTION] Window-size file
//-----------------------------------------------------------------------------

constexpr int kDefaultWidth = 1100, kDefaultHeight = 880;

// The same limits as in ParseSizeLine, so a size that is written can be read back.
bool SizeInRange(int v) { return v >= 200 && v <= 16384; }

// The value after `key`, when the line starts with it: 1 valid, 0 invalid,
// -1 another line.
int ParseSizeLine(const char* line, const char* key, int* value) {
  // `key` includes the equals sign, so a line with a blank before the sign counts as another line.
  const size_t n = strlen(key);
  if (strncmp(line, key, n) != 0) return -1;
  char* end = nullptr;
  const long v = strtol(line + n, &end, 10);
  // No digits followed the key.
  if (end == line + n) return 0;
  // Only blanks and a line end may follow the number: "1100 \r\n" is valid, "1100px" is not.
  for (const char* p = end; *p && *p != '\n'; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\r') return 0;
  // Checked while still a long, so a huge number is refused before it could be narrowed to an int.
  if (v < 200 || v > 16384) return 0;
  *value = int(v);
  return 1;
}

}  // namespace

bool launcher_window_size_path(const char* config_path, char* out, size_t size) {
  if (!config_path || !*config_path || !out || !size) return false;
  const char* slash = strrchr(config_path, '/');
  const char* backslash = strrchr(config_path, '\\');
  const char* sep = slash > backslash ? slash : backslash;
  // Counts the separator as part of the directory: for "/home/u/config.ini" it stands at index 7,
  // so 8 characters are kept and the result is "/home/u/launcher-window.ini".
  const size_t dir = sep ? size_t(sep - config_path + 1) : 0;
  static const char kName[] = "launcher-window.ini";
  // The file name has 19 characters, so the directory part may have up to 1004. The second test
  // keeps room for the terminator in a smaller buffer.
  if (dir + strlen(kName) > 1023 || dir + strlen(kName) >= size) return false;
  snprintf(out, size, "%.*s%s", int(dir), config_path, kName);
  return true;
}

bool launcher_window_size_read(const char* path, int* width, int* height) {
  FILE* f = path ? OpenRegularFile(path) : nullptr;
  if (!f) return false;
  int w = 0, h = 0;
  bool have_w = false, have_h = false;
  char line[256];  // a longer line is read in pieces, each taken as a line
  while (fgets(line, sizeof line, f)) {
    int v = 0;
    int r = ParseSizeLine(line, "logical_width=", &v);
    if (r >= 0) {
      // A later invalid line also withdraws an earlier valid one: "logical_width=900" followed by
      // "logical_width=abc" makes the whole read fail.
      have_w = r == 1;
      if (have_w) w = v;
      continue;
    }
    r = ParseSizeLine(line, "logical_height=", &v);
    if (r >= 0) {
      have_h = r == 1;
      if (have_h) h = v;
    }
  }
  fclose(f);
  // The outputs are untouched on failure, which lets the caller preload its defaults. One valid
  // dimension alone is not used.
  if (!have_w || !have_h) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

void launcher_window_size_write(const char* path, int width, int height) {
  if (!path || !SizeInRange(width) || !SizeInRange(height)) return;
  char text[128];
  const int n = snprintf(text, sizeof text, "# Launcher dimensions in logical UI units.\nlogical_width=%d\nlogical_height=%d\n",
                         width, height);
  // A text that failed to format or was cut is not written, so the existing file stays.
  if (n > 0 && size_t(n) < sizeof text) WriteFileAtomically(path, text, size_t(n));
}

//-----------------------------------------------------------------------------
// [SECTION] Launcher run
//-----------------------------------------------------------------------------

void recomp_launcher_set_preserve_sdl(int preserve) { launcher_platform_set_quit_sdl(!preserve); }

int recomp_launcher_relaunch_exe(char* buf, size_t size) {
  if (!buf || !size || !g_last_relaunch_exe[0]) return 0;
  snprintf(buf, size, "%s", g_last_relaunch_exe);
  return 1;
}

int recomp_launcher_run_window(const char* title, LauncherSettings* settings, const LauncherConfig* config,
                               const char* reserved, const char* rom_path, char* out_rom_path,
                               size_t out_rom_path_size) {
  (void)reserved;
  // Cleared before the first possible return, so no outcome of this run can expose the path of an
  // earlier one.
  g_last_relaunch_exe[0] = 0;
  if (launcher_file_picker_selftest()) return kLauncherRunNoWindow;
  const char* launch = getenv("RECOMP_NETPLAY_LAUNCH");
  // Taken before the platform is opened. An empty variable counts as unset and leads to a normal
  // launcher run.
  if (launch && *launch) return HandOff(launch, settings, config, rom_path, out_rom_path, out_rom_path_size);
  launcher_boot_timing_mark("hvk:run_window:enter");

  int width = kDefaultWidth, height = kDefaultHeight;
  char size_path[1024];
  const bool size_file = config && launcher_window_size_path(config->config_path, size_path, sizeof size_path);
  // The result can be ignored: when the file is missing or invalid, width and height keep 1100 and
  // 880.
  if (size_file) launcher_window_size_read(size_path, &width, &height);

  LauncherPlatform platform{};
  if (!launcher_platform_open(&platform, title, width, height)) return kLauncherRunNoWindow;

  // The settings block always exists for the host; a stand-in keeps a
  // careless caller from crashing the run.
  auto scratch = std::make_unique<LauncherSettings>();
  if (!settings) settings = scratch.get();
  auto model = std::make_unique<LauncherModel>();
  if (config) {
    launcher_platform_set_icon(&platform, config->icon_path);
    // The in-game launcher skips the load and works from the values the host passed in.
    if (!config->in_game) launcher_settings_load(settings, config);
  }
  launcher_model_init(model.get(), settings, config, rom_path);
  model->saves_on_close = config && config->platform_name &&
                          StringEqualsNoCase(config->platform_name, "SUPER NINTENDO");
  launcher_binds_load(model.get(), config ? config->config_path : nullptr, config ? config->keybinds_path : nullptr);
  // Taken after the model and the bindings are loaded and before the loop can change anything;
  // launcher_settings_save receives it next to the final settings.
  const auto snapshot = std::make_unique<LauncherSettings>(model->settings);
  launcher_boot_timing_mark("hvk:model+binds_ready");

  const LauncherTheme theme = launcher_theme_by_name(config ? config->platform_id : nullptr);
  const int request = launcher_backend_run(&platform, model.get(), &theme);

  // Must come before the platform closes, as the size to store is that of the window the user
  // leaves behind.
  launcher_platform_refresh_metrics(&platform);
  if (size_file) launcher_window_size_write(size_path, platform.ui_width, platform.ui_height);
  launcher_platform_close(&platform);
  launcher_boot_timing_mark("hvk:platform_closed");

  // Runs for every close request, so settings changed before a quit are kept as well.
  launcher_model_commit(model.get(), settings);
  launcher_settings_save(&model->settings, snapshot.get(), config);

  if (request == kClosePlay || request == kClosePlayOther) {
    if (out_rom_path && out_rom_path_size) {
      const char* effective = launcher_model_effective_rom_path(model.get());
      // The model's ROM wins; the caller's path is used only when the model has none.
      CopyOut(out_rom_path, out_rom_path_size, effective && *effective ? effective : rom_path);
    }
    if (request == kClosePlayOther && model->relaunch_exe[0])
      snprintf(g_last_relaunch_exe, sizeof g_last_relaunch_exe, "%s", model->relaunch_exe);
    return request == kClosePlay ? kLauncherRunPlay : kLauncherRunPlayOther;
  }
  // Quitting drops any session so that the host does not start a match. `settings` cannot be null
  // here, since the scratch block replaced a null one.
  memset(&settings->netplay_session, 0, sizeof settings->netplay_session);
  return kLauncherRunQuit;
}
