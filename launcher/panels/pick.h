// File pick requests and the built-in file browser.
//
// A page that needs a file or folder from the user describes it as one
// `PickRequest` and hands it to `ui_pick`: the desktop's dialog (zenity or
// kdialog, platform/launcher_files.h) runs when one is there and not switched off
// (HOLVEK_BUILTIN_FILE_PICKER set to anything but "", "0", "false" or
// "FALSE" switches it off); otherwise, or when the dialog cannot run, the
// request goes to the built-in browser, which spans frames and is drawn by
// the root frame in a modal popup of its own (or by the setup wizard when
// `embedded`). The handler is called once, with the chosen path or with null
// for a cancel; the path is valid only during the call. A request given to
// the browser while another waits there replaces it, whose handler is then
// dropped uncalled. A desktop dialog's answer that does not fit 511 bytes is
// never cut: the pick ends as cancelled.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

enum class PickKind : int32_t { OpenFile = 0, SaveFile = 1, Folder = 2 };

using PickHandler = std::function<void(const char* path)>;

struct PickRequest {
  PickKind kind = PickKind::OpenFile;
  std::string title;                  // empty: the default of the kind
  std::vector<std::string> patterns;  // "*.sfc"; empty: every file
  std::string filter_label;
  std::string start_path;  // where the built-in browser opens; empty: it chooses
  bool embedded = false;   // drawn inside the setup wizard
  PickHandler on_done;

  PickRequest() = default;
  PickRequest(PickRequest&&) = default;
  PickRequest& operator=(PickRequest&&) = default;
  PickRequest(const PickRequest&) = delete;
  PickRequest& operator=(const PickRequest&) = delete;
};

// The buffer a desktop dialog's answer lands in; a desktop dialog failed to
// run in this process (the built-in browser took over).
inline constexpr int kPickBufSize = 512;
extern char g_pick_buf[kPickBufSize];
extern bool g_native_picker_failed;

// HOLVEK_BUILTIN_FILE_PICKER forces the built-in browser.
bool builtin_file_picker_forced();

void ui_pick(LauncherModel* model, PickRequest request);
void ui_pick_file(LauncherModel* model, const char* title, std::vector<std::string> patterns, const char* filter_label,
                  PickHandler handler);
void ui_pick_folder(LauncherModel* model, const char* title, PickHandler handler);

// The game file's request (title "Select game file" when empty; starts at
// the model's ROM when it exists, else at RECOMP_DISC_HINT's file).
PickRequest rom_pick_request(LauncherModel* model, const char* title, const char* const* patterns, int count,
                             const char* filter_label, bool embedded);
// The same, picked, then launcher_model_set_rom with a chosen path.
void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int count,
                        const char* filter_label, bool embedded);
// A BIOS image ("Select BIOS file" when the title is empty; the model's BIOS
// patterns, else "*.bin" and "*.rom"; starts at the current BIOS), then
// launcher_model_request_bios_path with a chosen path.
void request_bios_picker(LauncherModel* model, const char* title, bool embedded);
// A disc of disc slot `slot` (the game file's request), then
// launcher_model_set_disc_path with a chosen path.
void request_disc_slot_picker(LauncherModel* model, int slot, const char* title, const char* const* patterns,
                              int count, const char* filter_label, bool embedded);
// The game file picked from the online-play lobby ("Select <noun>").
void lobby_pick_game_rom(LauncherModel* model);

//-----------------------------------------------------------------------------
// The built-in browser
//-----------------------------------------------------------------------------

struct BuiltinPickerState {
  bool open = false;
  bool embedded = false;
  bool focus_name = false;  // focus the name field on the next frame
  PickKind kind = PickKind::OpenFile;
  char title[96] = "Select file";
  char folder[1024] = "";
  char selection[1024] = "";  // the "File" / "Save as" field
  char error[256] = "";
  bool overwrite_armed = false;  // the next save press replaces the file
  std::vector<std::string> patterns;
  std::string filter_label;
  PickHandler on_done;
};
extern BuiltinPickerState g_picker;

// Opens the browser with `request` (the model may be null), replacing a
// pending pick.
void open_builtin_picker(LauncherModel* model, PickRequest request);
// Ends the pick: the state is reset first, then the handler runs with `path`
// (null for a cancel), so it may start another pick.
void builtin_picker_finish(const char* path);
// Whether the file name of `path` passes the pending patterns: none, "",
// "*" and "*.*" take every name, "*rest" a name ending in rest, anything
// else the name itself; ASCII letters compared without case.
bool builtin_picker_matches(const char* path);
