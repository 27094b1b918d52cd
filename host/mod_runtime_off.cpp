// The mod runtime's start-up side while it is not built in: no packages are
// installed, so the plan is always empty and accepted. The mod runtime
// proper replaces this file.
#include "mods/mod_runtime.h"

bool snes_mod_runtime_initialize_c(const char*, const char*, const char*) { return true; }
bool snes_mod_runtime_commit_c(const char*) { return true; }
void snes_mod_runtime_activate_plugins_c() {}
const char* snes_mod_runtime_last_error_c() { return ""; }
