// The panels whose pages are not built yet: each shows its heading only.
#include <imgui.h>

#include "launcher/launcher_dashboard.h"
#include "launcher/launcher_i18n.h"
#include "launcher/launcher_panels.h"
#include "launcher/launcher_player_cards.h"
#include "launcher/launcher_widgets.h"

namespace {
void titled(const char* title) { eyebrow_tracked(launcher_i18n_text(title)); }
}  // namespace

void pak_kind_picker(LauncherModel*, const LauncherTheme&, int, float) { titled("ACCESSORY"); }
void panel_identity_draw(LauncherModel*, const LauncherTheme&) { titled("IDENTITY"); }
void panel_tpak_draw(LauncherModel*, const LauncherTheme&) { titled("TRANSFER PAK"); }
void panel_video_draw(LauncherModel*, const LauncherTheme&) { titled("VIDEO"); }
void panel_audio_draw(LauncherModel*, const LauncherTheme&) { titled("AUDIO"); }
void panel_input_draw(LauncherModel*, const LauncherTheme&) { titled("INPUT"); }
void panel_system_draw(LauncherModel*, const LauncherTheme&) { titled("SYSTEM"); }
void panel_solar_draw(LauncherModel*, const LauncherTheme&) { titled("SOLAR SENSOR"); }
void panel_hotkeys_draw(LauncherModel*, const LauncherTheme&) { titled("HOTKEYS"); }
void panel_controller_config_draw(LauncherModel*, const LauncherTheme&) { titled("CONTROLLER CONFIGURATION"); }
