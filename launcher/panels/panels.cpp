/*
 * Holds the table of panels and decides which of them a page may show. A request through
 * find_composed is matched against the page's own list first, then looked up in the table, and
 * last put to the row's availability test. No answer is cached here, so each request tests the
 * model as it stands at that moment.
 */
#include "launcher/panels/panels.h"

#include <cstring>

#include "launcher/model/launcher_model.h"

// The null id in the last row is what stops launcher_panel_find, so new rows must go above it.
const LauncherPanel kPanelRegistry[] = {
    {"game", 0, 0, nullptr, panel_game_draw},
    {"controller", 0, 1, nullptr, panel_controller_draw},
    {"identity", 0, 1, avail_identity, panel_identity_draw},
    {"save", 0, 2, avail_save, panel_save_draw},
    {"tpak", 0, 1, avail_tpak, panel_tpak_draw},
    {"video", 1, 0, nullptr, panel_video_draw},
    {"audio", 1, 1, nullptr, panel_audio_draw},
    {"input", 1, 1, avail_input, panel_input_draw},
    {"system", 1, 1, avail_system, panel_system_draw},
    {"solar", 1, 1, avail_solar, panel_solar_draw},
    {"hotkeys", 1, 2, nullptr, panel_hotkeys_draw},
    {"controller_config", 2, 2, nullptr, panel_controller_config_draw},
    {nullptr, 0, 0, nullptr, nullptr},
};

bool avail_identity(const LauncherModel* m) { return m && m->identity_offered; }

// Kind 2 is enough by itself, kind 1 also needs a non-empty sram_path, and any other kind hides
// the panel.
bool avail_save(const LauncherModel* m) {
  if (!m || !m->profile) return false;
  if (m->profile->save_kind == 2) return true;
  return m->profile->save_kind == 1 && m->sram_path && m->sram_path[0];
}

bool avail_tpak(const LauncherModel* m) {
  if (!m) return false;
  const int ports = launcher_model_pak_ports(m);
  for (int p = 0; p < ports; ++p)
    if (launcher_model_tpak_enabled(m, p) == 1) return true;  // the Transfer Pak, the one kind with a body
  return false;
}

bool avail_input(const LauncherModel* m) {
  return launcher_model_multitap_available(m) || launcher_model_multitap_analog_available(m) ||
         launcher_model_virtual_stylus_available(m);
}

// The BIOS rows apply when the platform uses a BIOS that is not built in.
bool avail_system(const LauncherModel* m) { return m && m->uses_bios && !m->bios_builtin; }

bool avail_solar(const LauncherModel* m) { return m && m->solar_offered; }

const LauncherPanel* launcher_panels_all() { return kPanelRegistry; }

const LauncherPanel* launcher_panel_find(const char* id) {
  if (!id) return nullptr;
  for (const LauncherPanel* p = kPanelRegistry; p->id; ++p)
    if (std::strcmp(p->id, id) == 0) return p;
  return nullptr;
}

// A null row counts as unavailable, which lets find_composed pass on a failed lookup without
// testing it.
bool launcher_panel_available(const LauncherPanel* row, const LauncherModel* model) {
  if (!row) return false;
  return !row->available || row->available(model);
}

const LauncherPanel* find_composed(const char* const* list, const char* id, const LauncherModel* model) {
  if (!list || !id) return nullptr;
  for (const char* const* l = list; *l; ++l) {
    // The first matching entry settles the answer, so a repeated id further down the list changes
    // nothing.
    if (std::strcmp(*l, id) != 0) continue;
    const LauncherPanel* row = launcher_panel_find(id);
    return launcher_panel_available(row, model) ? row : nullptr;
  }
  return nullptr;
}

const char* launcher_backend_name() { return "Dear ImGui"; }
