// Drawing helpers shared by the online-play pages and dialogs
// (netplay/ui.h).
#include "launcher/netplay/ui.h"

#include <imgui.h>

#include <cfloat>
#include <cstdio>

#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

const RecompLauncherCNetplayCallbacks* np_table(const LauncherModel* m) {
  return m && m->netplay_offered && m->netplay ? m->netplay : nullptr;
}

void np_status(LauncherModel* m, const char* text) {
  // `m` must not be null; only `text` may be.
  std::snprintf(m->netplay_status, sizeof m->netplay_status, "%s", text ? text : "");
}

void np_colored_text(const LauncherColor& c, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  launcher_item_log_text(text);
}

void np_colored_wrapped_at(const LauncherColor& c, float width, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  // The wrap position is a window-local x, not a width, so the cursor's x is added: from x 8, a
  // width of 460 wraps at 468.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  launcher_item_log_text(text);
}

bool np_begin_modal(const char* title, bool flag, float width) {
  const bool open = ImGui::IsPopupOpen(title);
  if (!open && !flag) return false;
  if (!open) {
    // Nothing is lost by giving way here, since the caller's flag stays set and the next frame
    // tries again.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return false;
    ImGui::OpenPopup(title);
  }
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // Equal minimum and maximum widths fix the width, while the height may grow freely.
  if (width > 0.0f) ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, FLT_MAX));
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return false;
  // The flag was cleared outside the popup. It has to be begun once more, because
  // CloseCurrentPopup works only inside it.
  if (!flag) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return false;
  }
  return true;
}

void np_end_modal(bool flag) {
  // Catches a flag that a button cleared while the contents were drawn.
  if (!flag) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}
