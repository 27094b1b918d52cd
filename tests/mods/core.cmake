# The mod runtime's core: text values, manifests, discovery, state.toml,
# selection rules, validation, plugins and run-time hooks.
cyclovane_test(mods_core LABEL mods
  SOURCES mod_text_test.cpp mod_runtime_model_test.cpp manifest_test.cpp discovery_test.cpp mod_plugins_test.cpp selection_test.cpp validation_test.cpp state_file_test.cpp
  DEPS cyc_mods_core)
