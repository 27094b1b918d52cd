// The shader row of the video panel and the presets folder's listing
// (pages/settings/page.h).
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/gui/fonts.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/pick.h"
#include "launcher/pages/settings/page.h"
#include "launcher/panels/rows.h"
#include "launcher/gui/widgets.h"

namespace fs = std::filesystem;

// Shared by the row and the scan, and rebuilt in place: refresh_shader_presets empties it first,
// so a reference or index taken before a refresh must not be used after it.
std::vector<ShaderPresetEntry> g_shader_presets;

namespace {

// The presets folder, fixed at the first scan.
const std::string& presets_root() {
  static const std::string root = asset("assets/shaders");
  return root;
}

// Tests each component, the file name included, so "_old/crt.glsl" and "crt/.tmp.glsl" are both
// hidden. Pass a path relative to the presets folder; with a full path, a dot folder above the
// root would hide everything.
bool hidden_component(const fs::path& relative) {
  for (const fs::path& part : relative) {
    const std::string s = part.string();
    if (!s.empty() && (s[0] == '.' || s[0] == '_')) return true;
  }
  return false;
}

bool shader_extension(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".glsl" || ext == ".glslp";
}

// The path stored for a chosen preset: for the SNES host relative to the
// executable's folder ("assets/shaders/..."), else relative to the working
// directory; the full path when neither can be formed.
std::string stored_path(const LauncherModel* m, const std::string& preset) {
  fs::path rel;
  if (m->platform_name && std::string(m->platform_name) == "SUPER NINTENDO") {
    // Purely textual, without touching the disk: root "/x/assets/shaders" and preset
    // "/x/assets/shaders/crt/a.glsl" give "crt/a.glsl", stored as "assets/shaders/crt/a.glsl". The
    // result is empty when one path is absolute and the other relative.
    rel = fs::path(preset).lexically_relative(presets_root());
    if (!rel.empty()) rel = fs::path("assets/shaders") / rel;
  } else {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (!ec) rel = fs::path(preset).lexically_relative(cwd);
  }
  return rel.empty() ? preset : rel.generic_string();
}

}  // namespace

// "crt/scan-lines_v2.glslp" becomes "Crt Scan Lines V2". Names need not be unique: "a-b.glsl" and
// "a_b.glslp" both give "A B".
std::string shader_preset_name(const std::string& relative) {
  std::string name = fs::path(relative).replace_extension().generic_string();
  for (char& c : name)
    if (c == '-' || c == '/' || c == '_') c = ' ';
  bool word_start = true;
  for (char& c : name) {
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (word_start && !space) c = char(std::toupper(static_cast<unsigned char>(c)));
    word_start = space;
  }
  return name;
}

void refresh_shader_presets() {
  g_shader_presets.clear();
  const fs::path root(presets_root());
  std::error_code ec;
  if (!fs::is_directory(fs::status(root, ec)) || ec) return;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
  // increment(ec) reports a failure through ec where ++ would throw. A failure ends the walk, and
  // the entries found until then are kept and sorted.
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const fs::path rel = entry.path().lexically_relative(root);
    std::error_code type_ec;
    // is_directory follows links, so a linked folder needs the second test. It then falls through
    // to the regular file test and is dropped there.
    if (entry.is_directory(type_ec) && !entry.is_symlink(type_ec)) {
      // Nothing under a hidden folder is listed; do not walk it.
      if (!rel.empty() && hidden_component(rel)) it.disable_recursion_pending();
      continue;
    }
    if (!entry.is_regular_file(type_ec) || type_ec) continue;  // a broken link too
    if (!shader_extension(entry.path()) || rel.empty() || hidden_component(rel)) continue;
    g_shader_presets.push_back({shader_preset_name(rel.generic_string()), (root / rel).generic_string()});
  }
  std::sort(g_shader_presets.begin(), g_shader_presets.end(),
            [](const ShaderPresetEntry& a, const ShaderPresetEntry& b) { return a.name < b.name; });
}

// Compares file identity, not spelling, so a relative and a full path to one file match. The
// configured path is tried as it stands, against the working directory, and then through asset().
// A file that does not exist sets ec and counts as no match.
bool shader_path_matches(const char* preset_path, const char* configured) {
  if (!preset_path || !configured || !configured[0]) return false;
  std::error_code ec;
  if (fs::equivalent(preset_path, configured, ec) && !ec) return true;
  ec.clear();
  return fs::equivalent(preset_path, asset(configured), ec) && !ec;
}

void draw_shader_row(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !m->shader_offered) return;
  settings_row_label(theme, "Shader");
  ImGui::SameLine(0.0f, theme.space_m);
  // The closed row needs the list too, to turn the configured path into a preset name.
  refresh_shader_presets();
  const bool configured = m->settings.Shader[0] != '\0';
  // A copy of the name, not a pointer into the list, because the refresh in the open list destroys
  // the entries.
  std::string preview = configured ? T("Custom") : T("None");
  bool matched = false;
  for (const ShaderPresetEntry& p : g_shader_presets) {
    if (!shader_path_matches(p.path.c_str(), m->settings.Shader)) continue;
    preview = p.name;
    matched = true;
    break;
  }
  // Leaves room for the three buttons and their gaps: with 500 available and a gap of 8, 500 - 214
  // - 24 = 262. It never goes below 120.
  const float width = std::max(ImGui::GetContentRegionAvail().x - 78.0f - 72.0f - 64.0f - 3.0f * theme.space_s, 120.0f);
  const bool open = settings_begin_combo("##shader_preset", preview.c_str(), width);
  // Read before the list draws its entries, since they would replace the combo as the last item.
  const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip);
  if (open) {
    refresh_shader_presets();
    if (ImGui::Selectable(T("None"), !configured)) launcher_model_clear_shader_path(m);
    for (size_t i = 0; i < g_shader_presets.size(); ++i) {
      const ShaderPresetEntry& p = g_shader_presets[i];
      // The index keeps entries with equal names apart for ImGui.
      ImGui::PushID(int(i));
      if (ImGui::Selectable(p.name.c_str(), shader_path_matches(p.path.c_str(), m->settings.Shader)))
        launcher_model_set_shader_path(m, stored_path(m, p.path).c_str());
      ImGui::SetItemTooltip("%s", p.path.c_str());
      ImGui::PopID();
    }
    if (configured && !matched) {
      ImGui::BeginDisabled();
      ImGui::Selectable(T("Custom"), true);
      ImGui::EndDisabled();
    }
    ImGui::EndCombo();
  }
  if (configured && hovered && m->settings.Shader[0]) ImGui::SetTooltip("%s", m->settings.Shader);

  ImGui::SameLine(0.0f, theme.space_s);
  if (ImGui::Button(T("Browse"), ImVec2(78.0f, 30.0f))) {
    // The callback may run after this call has returned, so it captures the model pointer and no
    // locals. A null path leaves the setting as it was.
    ui_pick_file(m, "Select GLSL shader", {"*.glsl", "*.glslp"}, "GLSL shader (.glsl .glslp)", [m](const char* path) {
      if (path) launcher_model_set_shader_path(m, path);
    });
  }
  ImGui::SameLine(0.0f, theme.space_s);
  if (ImGui::Button(T("Folder"), ImVec2(72.0f, 30.0f))) {
    const std::string folder = presets_root();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // As a "file:" URL: the platform layer hands it to the desktop's URL
    // opener, which not every desktop lets take a bare path.
    const ImGuiPlatformIO& pio = ImGui::GetPlatformIO();
    if (pio.Platform_OpenInShellFn)
      pio.Platform_OpenInShellFn(ImGui::GetCurrentContext(), launcher_directory_path_url(folder).c_str());
  }
  settings_tooltip("Open assets/shaders to add presets.", false, false);
  ImGui::SameLine(0.0f, theme.space_s);
  ImGui::BeginDisabled(!m->settings.Shader[0]);
  if (ImGui::Button(T("Clear"), ImVec2(64.0f, 30.0f))) launcher_model_clear_shader_path(m);
  ImGui::EndDisabled();
}
