// The launcher's pages as the root frame calls them: one draw function per
// view body (dashboard, settings, assist tools) and the pieces the mods view
// is composed of, plus the built-in file browser's contents. Each draws into
// the current window inside an ImGui frame. Pages that are not built yet are
// titled stand-ins (launcher_page_stubs.cpp).
#pragma once

struct LauncherModel;
struct LauncherTheme;

// `width` is the logical window width.
void draw_dashboard(LauncherModel* model, const LauncherTheme& theme, float width);
void draw_settings(LauncherModel* model, const LauncherTheme& theme);
void draw_assist_tools(LauncherModel* model, const LauncherTheme& theme);
void draw_rom_patch(LauncherModel* model, const LauncherTheme& theme);
void draw_mod_features(LauncherModel* model, const LauncherTheme& theme);
void draw_mod_packages(LauncherModel* model, const LauncherTheme& theme);

// The built-in file browser: whether a pick waits to be shown in its own
// modal popup (open and not embedded in the setup wizard), and its contents;
// `in_popup` is true inside that popup.
bool builtin_picker_wants_modal();
void draw_builtin_rom_picker_contents(LauncherModel* model, const LauncherTheme& theme, bool in_popup);
