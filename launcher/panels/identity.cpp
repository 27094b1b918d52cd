// The identity panel of the dashboard: the name other players see online
// (the settings' console nickname) and the configuration's note under it.
#include <imgui.h>

#include <cfloat>

#include "launcher/model/launcher_model.h"
#include "launcher/panels/panels.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

// The field edits the model's settings in place, so there is no separate apply step; a null model
// draws nothing.
void panel_identity_draw(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  if (ImGui::BeginChild("identity", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
    eyebrow_tracked(T("ONLINE"));
    ImGui::TextUnformatted(T("Player name"));
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The size passed includes the terminator, so the longest name is one byte shorter than the
    // array.
    ImGui::InputTextWithHint("##identity_name", T("console default"), m->settings.console_nickname,
                             sizeof m->settings.console_nickname);
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("%s", "The name other players see online (the console nickname). Leave empty for the default.");
    if (m->identity_note && m->identity_note[0]) {
      ImGui::Dummy(ImVec2(0.0f, 4.0f));
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
      ImGui::TextWrapped("%s", m->identity_note);
      ImGui::PopStyleColor();
    }
  }
  // ImGui wants EndChild after BeginChild even when that returned false, so this call stays
  // outside the if.
  ImGui::EndChild();
}
