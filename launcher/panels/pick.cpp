// File pick requests (panels/pick.h): the desktop dialog or the built-in
// browser, and the request builders the pages share.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "launcher/platform/launcher_files.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/pick.h"
#include "launcher/model/system_profile.h"

// Holds the path that on_done receives after a desktop dialog. A later successful dialog
// overwrites it, so a handler that keeps the path must copy it.
char g_pick_buf[kPickBufSize];
bool g_native_picker_failed = false;

namespace {

// stat follows symbolic links, so a link to a regular file passes, while a folder or a null, empty
// or missing path fails.
bool regular_file(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Copies the patterns into owned strings, so the request does not depend on the caller's array.
// Null entries are dropped, and a null array gives an empty list.
std::vector<std::string> pattern_list(const char* const* patterns, int count) {
  std::vector<std::string> out;
  for (int i = 0; patterns && i < count; ++i)
    if (patterns[i]) out.emplace_back(patterns[i]);
  return out;
}

// The desktop dialog's answer, read into a buffer larger than g_pick_buf so
// that an answer too long for it is seen whole and refused, never cut.
int run_desktop_dialog(const PickRequest& r) {
  // These pointers borrow from r.patterns, which must stay unchanged until the dialog call
  // returns.
  std::vector<const char*> ptrs;
  for (const std::string& p : r.patterns) ptrs.push_back(p.c_str());
  const char* const* patterns = ptrs.empty() ? nullptr : ptrs.data();
  const int count = int(ptrs.size());
  const char* title = r.title.empty() ? nullptr : r.title.c_str();
  const char* label = r.filter_label.empty() ? nullptr : r.filter_label.c_str();
  static char answer[4096];
  answer[0] = 0;
  // Stays -1 if no case matches, which ui_pick treats as a failed dialog.
  int result = -1;
  switch (r.kind) {
    case PickKind::OpenFile:
      result = launcher_try_pick_file(title, patterns, count, label, answer, int(sizeof answer));
      break;
    case PickKind::SaveFile:
      result = launcher_try_pick_save_file(title, patterns, count, label, answer, int(sizeof answer));
      break;
    case PickKind::Folder:
      result = launcher_try_pick_folder(title, answer, int(sizeof answer));
      break;
  }
  if (result != 1) return result;
  // The terminator needs a byte too: a path of kPickBufSize - 1 characters fits, one of
  // kPickBufSize does not.
  if (std::strlen(answer) >= sizeof g_pick_buf) {
    std::fputs("[hvk] file picker: path too long, ignored\n", stderr);
    // Reported like a cancel, so the handler gets null and the built-in browser does not open.
    return 0;
  }
  std::memcpy(g_pick_buf, answer, std::strlen(answer) + 1);
  return 1;
}

}  // namespace

bool builtin_file_picker_forced() {
  const char* v = std::getenv("HOLVEK_BUILTIN_FILE_PICKER");
  if (!v) return false;
  // The match is exact: unset, empty, "0", "false" and "FALSE" leave the desktop dialog in use,
  // while "False" or "no" forces the built-in browser.
  return !(v[0] == 0 || std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "FALSE") == 0);
}

// With a desktop answer, on_done runs before this returns; otherwise the whole request, handler
// included, passes to open_builtin_picker. The desktop dialog is not given start_path or embedded.
void ui_pick(LauncherModel* model, PickRequest request) {
  if (builtin_file_picker_forced() || !launcher_native_file_picker_available()) {
    open_builtin_picker(model, std::move(request));
    return;
  }
  const int result = run_desktop_dialog(request);
  // A cancel also calls the handler, with null, so handlers must test the path before using it.
  if (result == 1 || result == 0) {
    if (request.on_done) request.on_done(result == 1 ? g_pick_buf : nullptr);
    return;
  }
  g_native_picker_failed = true;
  // The request may be moved only now, because run_desktop_dialog needed its strings and the
  // branch above its handler.
  open_builtin_picker(model, std::move(request));
}

void ui_pick_file(LauncherModel* model, const char* title, std::vector<std::string> patterns, const char* filter_label,
                  PickHandler handler) {
  PickRequest r;
  r.kind = PickKind::OpenFile;
  // A null title or label leaves the string empty, and run_desktop_dialog turns that back into
  // null.
  if (title) r.title = title;
  r.patterns = std::move(patterns);
  if (filter_label) r.filter_label = filter_label;
  r.on_done = std::move(handler);
  ui_pick(model, std::move(r));
}

void ui_pick_folder(LauncherModel* model, const char* title, PickHandler handler) {
  PickRequest r;
  r.kind = PickKind::Folder;
  if (title) r.title = title;
  r.on_done = std::move(handler);
  ui_pick(model, std::move(r));
}

// Leaves on_done unset, so each caller adds its own handler before ui_pick.
PickRequest rom_pick_request(LauncherModel* model, const char* title, const char* const* patterns, int count,
                             const char* filter_label, bool embedded) {
  PickRequest r;
  r.kind = PickKind::OpenFile;
  r.title = title && *title ? title : "Select game file";
  r.patterns = pattern_list(patterns, count);
  if (filter_label) r.filter_label = filter_label;
  const char* hint = std::getenv("RECOMP_DISC_HINT");
  // The model's current game wins over the environment hint. Each counts only if it is a regular
  // file; with neither, start_path stays unset.
  if (model && regular_file(model->rom_path))
    r.start_path = model->rom_path;
  else if (regular_file(hint))
    r.start_path = hint;
  r.embedded = embedded;
  return r;
}

void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int count,
                        const char* filter_label, bool embedded) {
  PickRequest r = rom_pick_request(model, title, patterns, count, filter_label, embedded);
  // The handler keeps the bare model pointer, so the model must outlive the pick, not just this
  // call.
  r.on_done = [model](const char* path) {
    if (path) launcher_model_set_rom(model, path);
  };
  ui_pick(model, std::move(r));
}

void request_bios_picker(LauncherModel* model, const char* title, bool embedded) {
  PickRequest r;
  r.kind = PickKind::OpenFile;
  r.title = title && *title ? title : "Select BIOS file";
  // Patterns and label are chosen together, so the label describes the list in use; a model list
  // without a label gets a general one.
  if (model && model->bios_patterns && model->bios_pattern_count > 0) {
    r.patterns = pattern_list(model->bios_patterns, model->bios_pattern_count);
    r.filter_label = model->bios_filter_label ? model->bios_filter_label : "BIOS image";
  } else {
    r.patterns = {"*.bin", "*.rom"};
    r.filter_label = "BIOS image (.bin .rom)";
  }
  if (model && model->settings.bios_path[0]) r.start_path = model->settings.bios_path;
  r.embedded = embedded;
  r.on_done = [model](const char* path) {
    if (path) launcher_model_request_bios_path(model, path);
  };
  ui_pick(model, std::move(r));
}

void request_disc_slot_picker(LauncherModel* model, int slot, const char* title, const char* const* patterns,
                              int count, const char* filter_label, bool embedded) {
  PickRequest r = rom_pick_request(model, title, patterns, count, filter_label, embedded);
  // The slot number is copied into the handler. The start path still comes from the current game
  // or the hint, not from the slot.
  r.on_done = [model, slot](const char* path) {
    if (path) launcher_model_set_disc_path(model, slot, path);
  };
  ui_pick(model, std::move(r));
}

void lobby_pick_game_rom(LauncherModel* model) {
  const char* noun = model && model->media_noun && model->media_noun[0] ? model->media_noun : "ROM";
  char title[64];
  // A noun of "Disc" gives "Select Disc". Longer titles are cut at 63 characters, and the request
  // copies the text out of this local buffer.
  std::snprintf(title, sizeof title, "Select %s", noun);
  const char* const* patterns = nullptr;
  int count = 0;
  const char* label = nullptr;
  // The model's own list wins over the profile's, and each brings its own label. With neither, the
  // request carries no patterns.
  if (model && model->game_patterns && model->game_pattern_count > 0) {
    patterns = model->game_patterns;
    count = model->game_pattern_count;
    label = model->game_filter_label;
  } else if (model && model->profile && model->profile->file_patterns && model->profile->file_pattern_count > 0) {
    patterns = model->profile->file_patterns;
    count = model->profile->file_pattern_count;
    label = model->profile->file_filter_label;
  }
  request_rom_picker(model, title, patterns, count, label, false);
}
