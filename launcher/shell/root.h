// The launcher's root frame: one whole launcher frame per call.
//
// `draw_ui` draws a borderless window over the whole main viewport: the
// header (brand image, game title, navigation buttons and the accent rule),
// the body of the model's current view, the action bar along the bottom
// (`draw_footer`) and every modal dialog whose flag the model has set. The
// front-end loop calls it once per frame while no mod commit job runs; the
// theme in force (`g_th`) must be set.
//
// Views (`LauncherModel::view`): 0 dashboard, 1 settings, 2 controller
// configuration, 3 online-play browser, 4 mods, 5 assist tools, 6 credits,
// 7 lobby room, 8 online-play mode page, 9 sign-in wait. The user moves
// between them through the header's buttons and "< Back", the pages and the
// action bar; a failed mod commit or preparation switches to view 4.
#pragma once

struct LauncherModel;
struct LauncherTheme;

// `width` is the logical window width (handed to the dashboard).
void draw_ui(LauncherModel* model, const LauncherTheme& theme, float width);
