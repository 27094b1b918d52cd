# The mod runtime's two text formats: manifest.toml and state.toml, from
# their buffer entry points.
cyclovane_fuzz(mods_manifest LABEL mods SOURCES mods_manifest_fuzz.cpp
  DEPS cyc_mods_core CORPUS corpus/mods_manifest)
cyclovane_fuzz(mods_state LABEL mods SOURCES mods_state_fuzz.cpp
  DEPS cyc_mods_core CORPUS corpus/mods_state)
if(CYCLOVANE_FUZZ)
  # Coverage feedback from inside the parsers, not only from the harnesses.
  target_compile_options(cyc_mods_core PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endif()
