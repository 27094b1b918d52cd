// The launcher's message boxes: one modal box with a title, a text, an icon
// and buttons, shown through SDL (which works with or without a launcher
// window open). Tests swap the shower for a recorder.
#pragma once

// Buttons: "ok" (the only set the launcher asks for; any other text shows
// one OK button too). Icon: "info", "warning" or "error" ("info" for any
// other text). `default_button` 1 makes OK the Return key's button. Returns
// 1 when the box was shown and closed with OK, 0 when it could not be shown.
int launcher_message_box(const char* title, const char* text, const char* buttons, const char* icon,
                         int default_button);

// Replaces the shower (null restores SDL's); returns the previous one.
typedef int (*LauncherMessageBoxFn)(const char* title, const char* text, const char* buttons, const char* icon,
                                    int default_button);
LauncherMessageBoxFn launcher_message_box_set_handler(LauncherMessageBoxFn fn);
