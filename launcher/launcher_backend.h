// The launcher window's life between opening and closing: the front-end
// loop.
//
// `launcher_backend_run` sets up Dear ImGui on the open window, loads the
// launcher's images (through `asset`) and runs one iteration per displayed
// frame: wait for events (at most 16 ms), rebuild the fonts when the display
// scale changes, poll gamepads, draw, step the script driver and present.
// It returns the model's close request: 1 play, 2 quit (also a window closed
// outside the game), 3 play another program; a window closed in the in-game
// launcher commits the mods once and resumes (1). `LNG_SMOKE_FRAMES` N closes
// the window after N frames.
#pragma once
#include "launcher/launcher_input.h"
#include "launcher/launcher_platform.h"

struct LauncherModel;
struct LauncherTheme;

int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme);

// One frame's drawing inside the loop: the page background for now.
void launcher_frontend_draw(LauncherModel* model, const LauncherTheme& theme, float width);

// The launcher's images (zero when not loaded), read by the pages.
extern LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_wordmark;
extern LauncherTexture g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none, g_memcard, g_tpak;
extern LauncherTexture g_cart[5];
// The connected gamepads of the last poll.
extern LauncherGamepadInfo g_pads[8];
extern int g_pad_count;
