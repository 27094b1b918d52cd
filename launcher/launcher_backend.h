// The launcher window's life between opening and closing.
//
// `launcher_backend_run` runs one iteration per displayed frame until the
// model asks to close or the window is closed, and returns the model's close
// request (0 when the window was closed without one). This form is the
// window loop on its own: it publishes the theme in `g_th`, starts the
// script driver, loads the moderation list from the folder beside the
// executable, and per frame waits for events (at most 16 ms), clears to the
// theme's background, steps the script driver and presents. The Dear ImGui
// pages draw in it once they exist.
#pragma once

struct LauncherPlatform;
struct LauncherModel;
struct LauncherTheme;

int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme);
