// The pages whose views are not built yet: each shows its heading. The mods
// pages show the last mod status.
#include <imgui.h>

#include "launcher/launcher_i18n.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_pages.h"
#include "launcher/launcher_panels.h"
#include "launcher/launcher_widgets.h"

namespace {

void titled(const char* title) { eyebrow_tracked(launcher_i18n_text(title)); }

void mod_status_line(const LauncherModel* m, const LauncherTheme& theme) {
  if (!m->mod_status[0]) return;
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.warn));
  ImGui::TextWrapped("%s", m->mod_status);
  ImGui::PopStyleColor();
}

}  // namespace

void draw_assist_tools(LauncherModel*, const LauncherTheme&) { titled("ASSIST TOOLS"); }
void draw_rom_patch(LauncherModel*, const LauncherTheme&) { titled("ROM PATCH"); }

void draw_mod_features(LauncherModel* m, const LauncherTheme& theme) {
  titled("MOD FEATURES");
  if (m) mod_status_line(m, theme);
}
