// The launcher window's life between opening and closing: the front-end
// loop.
//
// `launcher_backend_run` sets up Dear ImGui on the open window, loads the
// launcher's images (through `asset`) and runs one iteration per displayed
// frame: wait for events (at most 16 ms; an armed binding capture takes them
// before Dear ImGui, binds/capture.h), rebuild the fonts when the display
// scale changes, poll gamepads, draw, let the mod commit job run
// (shell/commit.h: finished jobs are taken at the start of an iteration,
// armed ones started after the draw, and while one runs only the "Preparing
// game" window is drawn), step the script driver and present.
// It returns the model's close request: 1 play, 2 quit (also a window closed
// outside the game), 3 play another program; a window closed in the in-game
// launcher commits the mods once and resumes (1). A close asked for while the
// commit job runs waits for the job. `LNG_SMOKE_FRAMES` N closes the window
// after N frames (after the running job, if any).
#pragma once
#include "launcher/platform/launcher_input.h"
#include "launcher/gui/images.h"
#include "launcher/platform/platform.h"

struct LauncherModel;
struct LauncherTheme;

int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme);

