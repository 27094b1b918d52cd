# The mod runtime's two text formats: manifest.toml and state.toml, from
# their buffer entry points.
cyclovane_fuzz(mods_manifest LABEL mods SOURCES mods_manifest_fuzz.cpp
  DEPS cyc_mods_core CORPUS corpus/mods_manifest)
cyclovane_fuzz(mods_state LABEL mods SOURCES mods_state_fuzz.cpp
  DEPS cyc_mods_core CORPUS corpus/mods_state)
