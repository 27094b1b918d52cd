// The ROM patch row of the mods view: choose an IPS or BPS patch, switch it
// on and off, clear it. It only records the choice in the model; the patch
// is applied before launch.
#include <imgui.h>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

// Draws from the model's current values and sends each change through a launcher_model call,
// keeping no state of its own. Nothing is drawn unless the model offers a ROM patch.
void draw_rom_patch(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !m->rom_patch_offered) return;
  if (ImGui::BeginChild("##rom_patch", ImVec2(0.0f, 170.0f), ImGuiChildFlags_Borders)) {
    eyebrow_tracked(T("ROM PATCH"));
    bool on = m->settings.rom_patch_enabled != 0;
    if (ImGui::Checkbox(T("Enable ROM patch"), &on)) launcher_model_toggle_rom_patch(m);
    // Leaves 173 units at the right: 95 for Browse, a gap of 8 and 70 for Clear. A change to
    // either button's width has to be made here too.
    ImGui::SameLine(ImGui::GetContentRegionAvail().x - 95.0f - 70.0f - 8.0f);
    if (ImGui::Button(T("Browse..."), ImVec2(95.0f, 28.0f)))
      ui_pick_file(m, T("Select ROM patch"), {"*.ips", "*.ips32", "*.bps"}, T("ROM patches"), [m](const char* path) {
        if (path) launcher_model_set_rom_patch(m, path);
      });
    ImGui::SameLine(0.0f, 8.0f);
    const bool empty = m->settings.rom_patch_path[0] == '\0';
    ImGui::BeginDisabled(empty);
    if (ImGui::Button(T("Clear"), ImVec2(70.0f, 28.0f))) launcher_model_clear_rom_patch(m);
    ImGui::EndDisabled();
    char shown[384];
    elide_left(empty ? T("No patch selected") : m->settings.rom_patch_path, ImGui::GetContentRegionAvail().x, shown,
               sizeof shown);
    ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
    ImGui::TextUnformatted(shown);
    ImGui::PopStyleColor();
    // Tests the last item drawn, so it must stay directly after the path text. The tooltip gives
    // the whole path where the row may show a shortened one.
    if (!empty && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", m->settings.rom_patch_path);
    if (m->rom_patch_note && m->rom_patch_note[0]) ImGui::TextWrapped("%s", m->rom_patch_note);
    if (m->rom_patch_status[0]) {
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.accent));
      ImGui::TextUnformatted(m->rom_patch_status);
      ImGui::PopStyleColor();
    }
  }
  // ImGui wants EndChild even when BeginChild returned false, hence its place outside the block.
  ImGui::EndChild();
}
