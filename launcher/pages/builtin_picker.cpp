// The built-in file browser (panels/pick.h): one pending pick in
// `g_picker`, drawn every frame from the disk as it is (nothing is cached).
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/widgets.h"

namespace fs = std::filesystem;

// All functions here work on this one state, so there is at most one pick at a time. `open` tells
// whether one is pending.
BuiltinPickerState g_picker;

namespace {

// `is_dir` is settled while listing, so sorting and drawing need no further disk access.
struct PickerEntry {
  fs::path path;
  bool is_dir;
};

void copy_text(char* out, size_t size, const std::string& text) { std::snprintf(out, size, "%s", text.c_str()); }

// The error_code overload keeps a failed lookup from throwing; it simply counts as "not a regular
// file". Links are followed.
bool is_regular(const std::string& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

bool is_folder(const std::string& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

std::string working_directory() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

// Changes only A to Z. The bytes of non-ASCII UTF-8 characters pass through as they are, so
// accented letters still compare by case.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Folders come before files, then names in ASCII case-insensitive order. Equal names give false
// both ways, as std::sort requires.
bool entry_before(const PickerEntry& a, const PickerEntry& b) {
  if (a.is_dir != b.is_dir) return a.is_dir;
  return lower_ascii(a.path.filename().string()) < lower_ascii(b.path.filename().string());
}

// The folder's entries in list order: folders, and for file picks the
// files that pass the patterns.
std::vector<PickerEntry> list_folder() {
  std::vector<PickerEntry> entries;
  std::error_code ec;
  // With this option a folder that may not be read gives an empty list and no error. Other
  // failures, such as a missing folder, set `ec`.
  fs::directory_iterator it(g_picker.folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    // An error already on display is kept, since this runs on each draw and would otherwise
    // replace a more specific message.
    if (!g_picker.error[0]) copy_text(g_picker.error, sizeof g_picker.error, T("Unable to open this folder."));
    return entries;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // A separate error code per entry: one unreadable entry is skipped without ending the listing.
    std::error_code sec;
    fs::file_status st = it->symlink_status(sec);
    // A link, or a type the first query could not tell, is looked up again with links followed, so
    // a link to a folder is listed as a folder.
    if (sec || st.type() == fs::file_type::none || st.type() == fs::file_type::unknown ||
        st.type() == fs::file_type::symlink)
      st = it->status(sec);
    if (sec) continue;
    const bool dir = fs::is_directory(st);
    if (!dir && (g_picker.kind == PickKind::Folder || !builtin_picker_matches(it->path().c_str()))) continue;
    entries.push_back({it->path(), dir});
  }
  std::sort(entries.begin(), entries.end(), entry_before);
  return entries;
}

void colored(const LauncherColor& c, const char* text, bool wrapped = false) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  if (wrapped)
    ImGui::TextWrapped("%s", text);
  else
    ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

void set_folder(const std::string& folder) {
  copy_text(g_picker.folder, sizeof g_picker.folder, folder);
  g_picker.selection[0] = 0;
  g_picker.error[0] = 0;
}

// The save button: the path to finish with, or empty with `error` set.
std::string save_target() {
  fs::path p(g_picker.selection);
  if (!g_picker.selection[0] || !p.has_filename()) {
    copy_text(g_picker.error, sizeof g_picker.error, T("Type a file name to save as."));
    return {};
  }
  // A name without a root is taken relative to the folder shown: "game.sav" in "/home/saves"
  // becomes "/home/saves/game.sav". A full path is used as typed.
  if (!p.has_root_directory()) p = fs::path(g_picker.folder) / p;
  fs::path target = p.parent_path();
  if (target.empty()) target = g_picker.folder;
  std::error_code ec;
  if (!fs::is_directory(target, ec)) {
    copy_text(g_picker.error, sizeof g_picker.error, T("That folder does not exist."));
    return {};
  }
  const fs::file_status st = fs::status(p, ec);
  // An existing file takes two presses. The first arms the overwrite, sets the message and returns
  // empty, which also turns the button into "Overwrite"; with the flag set, the next press returns
  // the path here.
  if (ec || !fs::exists(st) || g_picker.overwrite_armed) return p.string();
  g_picker.overwrite_armed = true;
  copy_text(g_picker.error, sizeof g_picker.error, T("That file already exists. Press Overwrite to replace it."));
  return {};
}

std::string open_target() {
  const std::string p = g_picker.selection;
  // The name can be typed as well as clicked, so the patterns that filter the list are tested
  // again.
  if (is_regular(p) && builtin_picker_matches(p.c_str())) return p;
  if (!g_picker.filter_label.empty())
    std::snprintf(g_picker.error, sizeof g_picker.error, T("Select an existing file matching: %s"),
                  g_picker.filter_label.c_str());
  else
    copy_text(g_picker.error, sizeof g_picker.error, T("Select an existing file of the right type."));
  return {};
}

// The popup is closed before the handler runs. `path` must not point into `g_picker`, which is
// reset before the handler sees it.
void finish(bool in_popup, const char* path) {
  if (in_popup) ImGui::CloseCurrentPopup();
  builtin_picker_finish(path);
}

}  // namespace

void open_builtin_picker(LauncherModel* model, PickRequest request) {
  // Starting from a fresh state discards a pick that is still pending, without calling its
  // handler.
  g_picker = BuiltinPickerState{};
  BuiltinPickerState& s = g_picker;
  s.open = true;
  s.kind = request.kind;
  s.embedded = request.embedded;
  s.patterns = std::move(request.patterns);
  s.filter_label = std::move(request.filter_label);
  s.on_done = std::move(request.on_done);
  const char* title = !request.title.empty()                ? request.title.c_str()
                      : request.kind == PickKind::Folder    ? "Select folder"
                      : request.kind == PickKind::SaveFile  ? "Save file"
                                                            : "Select file";
  copy_text(s.title, sizeof s.title, title);

  std::string candidate;
  const char* appimage = std::getenv("RECOMP_APPIMAGE_PATH");
  const char* home = std::getenv("HOME");
  std::error_code ec;
  // The first match wins: the requested path if it exists, the current ROM, the folder holding the
  // AppImage, the home folder, then the working directory.
  if (!request.start_path.empty() && (is_regular(request.start_path) || is_folder(request.start_path)))
    candidate = request.start_path;
  else if (model && is_regular(model->rom_path))
    candidate = model->rom_path;
  else if (appimage && is_folder(fs::path(appimage).parent_path().string()))
    candidate = fs::path(appimage).parent_path().string();
  else if (home)
    candidate = home;
  else
    candidate = working_directory();

  // A file as starting point gives both values: "/roms/a.cue" opens "/roms" with that file
  // selected. A folder pick takes just the folder.
  if (is_regular(candidate)) {
    if (s.kind != PickKind::Folder) copy_text(s.selection, sizeof s.selection, candidate);
    candidate = fs::path(candidate).parent_path().string();
  }
  // Covers candidates that were not checked above, such as a HOME that does not exist.
  if (!is_folder(candidate)) candidate = working_directory();
  copy_text(s.folder, sizeof s.folder, candidate);
  s.focus_name = true;
}

void builtin_picker_finish(const char* path) {
  // The handler is moved out and the state reset before the call, so a handler may open another
  // picker without this reset wiping it. A null `path` reports a cancelled pick.
  PickHandler handler = std::move(g_picker.on_done);
  g_picker = BuiltinPickerState{};
  if (handler) handler(path);
}

// Compares the file name alone, ignoring ASCII case. A leading `*` matches by ending: "*.cue"
// accepts "GAME.CUE" because its last four characters agree. Without one the whole name must be
// equal, and a `*` further in is taken literally. No patterns, or an empty one, accept everything.
bool builtin_picker_matches(const char* path) {
  if (g_picker.patterns.empty()) return true;
  const std::string name = lower_ascii(fs::path(path ? path : "").filename().string());
  for (const std::string& raw : g_picker.patterns) {
    const std::string p = lower_ascii(raw);
    if (p.empty() || p == "*" || p == "*.*") return true;
    if (p.size() > 1 && p[0] == '*') {
      const size_t n = p.size() - 1;
      // The length test comes first because the subtraction would wrap around for a name shorter
      // than the ending.
      if (name.size() >= n && name.compare(name.size() - n, n, p, 1, n) == 0) return true;
    } else if (name == p) {
      return true;
    }
  }
  return false;
}

bool builtin_picker_wants_modal() { return g_picker.open && !g_picker.embedded; }

void draw_builtin_rom_picker_contents(LauncherModel*, const LauncherTheme& theme, bool in_popup) {
  BuiltinPickerState& s = g_picker;
  if (!s.open) return;
  colored(theme.accent, s.title);
  colored(theme.text_dim, T("Built-in browser (no desktop file-picker service required)"));
  if (!s.filter_label.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
    ImGui::Text(T("Showing: %s"), s.filter_label.c_str());
    ImGui::PopStyleColor();
  }
  ImGui::Dummy(ImVec2(0.0f, 6.0f));

  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(T("Folder"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(500.0f);
  if (ImGui::InputText("##builtin_picker_directory", s.folder, sizeof s.folder,
                       ImGuiInputTextFlags_EnterReturnsTrue)) {
    if (is_folder(s.folder))
      s.error[0] = 0;
    else
      copy_text(s.error, sizeof s.error, T("That folder does not exist or cannot be opened."));
  }
  if (ImGui::Button(T("Up"), ImVec2(82.0f, 30.0f))) {
    const fs::path parent = fs::path(s.folder).parent_path();
    // At "/" the parent is "/" again, so the view stays there. A single relative name has no
    // parent, and nothing happens.
    if (!parent.empty()) set_folder(parent.string());
  }
  ImGui::SameLine();
  if (ImGui::Button(T("Home"), ImVec2(82.0f, 30.0f))) {
    if (const char* home = std::getenv("HOME")) set_folder(home);
  }

  // Read after the folder controls, so Up and Home take effect in this frame. The entries are a
  // separate copy, so changing the folder inside the loop below is harmless to the iteration; the
  // new folder is listed on the next draw.
  const std::vector<PickerEntry> entries = list_folder();
  if (ImGui::BeginChild("##builtin_picker_entries", ImVec2(-FLT_MIN, 300.0f), ImGuiChildFlags_Borders)) {
    for (const PickerEntry& e : entries) {
      const std::string name = e.path.filename().string();
      const std::string full = e.path.string();
      // ImGui hides everything from "##" on but uses it for the ID, so the full path identifies
      // the row.
      const std::string label = (e.is_dir ? std::string(T("[Folder] ")) : std::string()) + name + "##" + full;
      const bool selected = !e.is_dir && full == s.selection;
      if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
        if (e.is_dir) {
          set_folder(full);
        } else {
          copy_text(s.selection, sizeof s.selection, full);
          s.error[0] = 0;
        }
      }
    }
  }
  // EndChild is required even when BeginChild returned false.
  ImGui::EndChild();

  if (s.kind != PickKind::Folder) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(T(s.kind == PickKind::SaveFile ? "Save as" : "File"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (s.focus_name) {
      // A field still active from an earlier pick would keep (or, edited,
      // write back) its old text.
      const ImGuiID field = ImGui::GetID("##builtin_picker_selected");
      if (ImGui::GetActiveID() == field) ImGui::ClearActiveID();
      if (GImGui->InputTextDeactivatedState.ID == field) GImGui->InputTextDeactivatedState.ID = 0;
      // Applies to the next widget, so it must stay directly before the name field. `focus_name`
      // limits it to the first draw; repeating it would keep pulling the focus back.
      ImGui::SetKeyboardFocusHere();
      s.focus_name = false;
    }
    // Editing the name withdraws the armed overwrite, so the next press checks the disk again.
    if (ImGui::InputText("##builtin_picker_selected", s.selection, sizeof s.selection)) s.overwrite_armed = false;
  }
  if (s.error[0]) colored(theme.warn, s.error, true);
  ImGui::Dummy(ImVec2(0.0f, 6.0f));

  const char* accept = s.kind == PickKind::Folder                         ? "Use this folder"
                       : s.kind == PickKind::SaveFile && s.overwrite_armed ? "Overwrite"
                       : s.kind == PickKind::SaveFile                      ? "Save here"
                                                                           : "Use selected file";
  if (ImGui::Button(T(accept), ImVec2(180.0f, 34.0f))) {
    if (s.kind == PickKind::Folder) {
      if (is_folder(s.folder)) {
        // `s` is `g_picker` itself, and finishing resets it. Without this copy the handler would
        // be given a cleared folder.
        const std::string folder = s.folder;
        finish(in_popup, folder.c_str());
        return;
      }
      copy_text(s.error, sizeof s.error, T("Open an existing folder first."));
    } else {
      const std::string path = s.kind == PickKind::SaveFile ? save_target() : open_target();
      if (!path.empty()) {
        finish(in_popup, path.c_str());
        // Return at once after finishing: `s` now holds a reset state, or a new pick opened by the
        // handler.
        return;
      }
    }
  }
  ImGui::SameLine();
  if (ImGui::Button(T("Cancel"), ImVec2(110.0f, 34.0f))) finish(in_popup, nullptr);
}
