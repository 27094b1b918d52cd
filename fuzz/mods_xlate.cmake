# The translation table loader from its buffer entry point, with the frame
# pass applying what it accepts to a machine.
cyclovane_fuzz(mods_xlate_table LABEL mods SOURCES mods_xlate_table_fuzz.cpp
  DEPS cyc_mods_xlate CORPUS corpus/mods_xlate_table)
if(CYCLOVANE_FUZZ)
  target_compile_options(cyc_mods_xlate PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endif()
