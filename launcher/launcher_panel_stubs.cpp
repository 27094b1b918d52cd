// The panels whose pages are not built yet: each shows its heading only.
#include <imgui.h>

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
