// The panels whose pages are not built yet: each shows its heading only.
#include <imgui.h>

#include <cstdio>

#include "launcher/launcher_dashboard.h"
#include "launcher/launcher_i18n.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_panels.h"
#include "launcher/launcher_player_cards.h"
#include "launcher/launcher_widgets.h"

namespace {
void titled(const char* title) { eyebrow_tracked(launcher_i18n_text(title)); }
}  // namespace

void panel_identity_draw(LauncherModel*, const LauncherTheme&) { titled("IDENTITY"); }

// The BIOS selection and the setup jobs are not built yet: until the model's
// own operations land (they replace these weak definitions at link time), a
// BIOS request takes the path as the selection and an optimisation request
// asks for the confirmation dialog.
__attribute__((weak)) void launcher_model_request_bios_path(LauncherModel* m, const char* path) {
  if (!m) return;
  std::snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "%s", path ? path : "");
}

__attribute__((weak)) void launcher_model_request_pgo_optimize(LauncherModel* m) {
  if (m && m->pgo_job) m->pgo_confirm_open = 1;
}
