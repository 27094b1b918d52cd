// The binding dispatcher's branches for the console profiles with a store of
// their own ("psx", "n64", "nes", "genesis", "gb", "gbc"), called by the
// shared operations of binds/launcher_binds.h when the model's profile is one of
// them. Player numbers are 1-based.
#pragma once
#include <cstdint>

struct LauncherModel;

// True for the profiles above.
bool launcher_binds_console_profile(const LauncherModel* m);

// The key label of a stored key code: "(unbound)" for 0 or a code SDL has
// no name for, "Mouse1".."Mouse5" for 513..517, else SDL's scancode name.
void launcher_binds_key_label(char* label, uint32_t code);  // 32 bytes
// The bind-file path `launcher_binds_load` was given (empty when none was).
const char* launcher_binds_given_path(void);

void launcher_binds_console_load(LauncherModel* m);
void launcher_binds_console_reload_player(LauncherModel* m, int player);
void launcher_binds_console_set_button(LauncherModel* m, int player, int button, int key_code);
void launcher_binds_console_set_pad_button(LauncherModel* m, int player, int button, int kind, int number,
                                           int direction);
void launcher_binds_console_reset_player(LauncherModel* m, int player);
