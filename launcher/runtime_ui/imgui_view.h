// The runtime menu drawn with Dear ImGui in the launcher's theme: the open
// menu (one or two panes, footer with status and "Resume") and its toast.
// Call inside an ImGui frame; nothing happens without a current context.
#pragma once
#include <cstddef>

#include "launcher/gui/theme.h"
#include "launcher/runtime_ui/recomp_runtime_ui.h"

void recomp_runtime_ui_render_imgui(RecompRuntimeUi* ui);
// The current section's item rows, and the toast window.
void draw_items(RecompRuntimeUi* ui, const LauncherTheme& theme, bool large);
void draw_toast(RecompRuntimeUi* ui, const LauncherTheme& theme);
// The value text a row shows for an item ("On", a choice label,
// "Unavailable", ...).
void recomp_runtime_ui_value_label(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, char* out,
                                   size_t size);
