# The mod runtime's core: package model, text values, manifests, discovery,
# selection rules, validation, state.toml, trusted plugins and the run-time
# hooks (mod_runtime_hooks.cpp answers the calls of mods/mod_runtime.h; until
# activation installs them, the hook table of base/mod_hooks.h gives the
# no-mod answers).
cyclovane_library(mods_core
  SOURCES mod_text.cpp mod_runtime_model.cpp manifest.cpp discovery.cpp selection.cpp validation.cpp
          state_file.cpp mod_plugins.cpp mod_runtime_hooks.cpp mod_audio.cpp
  PUBLIC_DEPS cyc_runtime_base)
