// The pages whose views are not built yet: each shows its heading.
#include <imgui.h>

#include "launcher/launcher_i18n.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_pages.h"
#include "launcher/launcher_panels.h"
#include "launcher/launcher_widgets.h"

namespace {

void titled(const char* title) { eyebrow_tracked(launcher_i18n_text(title)); }

}  // namespace

void draw_assist_tools(LauncherModel*, const LauncherTheme&) { titled("ASSIST TOOLS"); }
