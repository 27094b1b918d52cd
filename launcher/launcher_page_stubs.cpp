// The pages whose views are not built yet: each shows its heading, and the
// settings page the registry panels its profile lists (the panels are
// stand-ins too). The mods pages show the last mod status.
#include <imgui.h>

#include "launcher/launcher_i18n.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_pages.h"
#include "launcher/launcher_panels.h"
#include "launcher/launcher_widgets.h"

namespace {

void titled(const char* title) { eyebrow_tracked(launcher_i18n_text(title)); }

// The registry panels of `page` that `list` names, in registry order.
void listed_panels(LauncherModel* m, const LauncherTheme& theme, const char* const* list, uint32_t page) {
  for (const LauncherPanel* p = launcher_panels_all(); p->id; ++p) {
    if (p->page != page) continue;
    const LauncherPanel* row = find_composed(list, p->id, m);
    if (row && row->draw) row->draw(m, theme);
  }
}

void mod_status_line(const LauncherModel* m, const LauncherTheme& theme) {
  if (!m->mod_status[0]) return;
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.warn));
  ImGui::TextWrapped("%s", m->mod_status);
  ImGui::PopStyleColor();
}

}  // namespace

void draw_settings(LauncherModel* m, const LauncherTheme& theme) {
  titled("SETTINGS");
  if (m && m->profile) listed_panels(m, theme, m->profile->settings_panels, 1);
}

void draw_assist_tools(LauncherModel*, const LauncherTheme&) { titled("ASSIST TOOLS"); }
void draw_rom_patch(LauncherModel*, const LauncherTheme&) { titled("ROM PATCH"); }

void draw_mod_features(LauncherModel* m, const LauncherTheme& theme) {
  titled("MOD FEATURES");
  if (m) mod_status_line(m, theme);
}

void draw_mod_packages(LauncherModel* m, const LauncherTheme& theme) {
  titled("MOD PACKAGES");
  if (m) mod_status_line(m, theme);
}
