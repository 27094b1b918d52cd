# .snesmod archives: the ZIP reader with its DEFLATE decoder (archive.cpp).
cyclovane_library(mods_archive SOURCES archive.cpp PUBLIC_DEPS cyc_runtime_base)
# Installing archives into the mods directory, and packing installed
# packages back into archives with their content digest; on the core's
# package model, manifest reader and discovery.
cyclovane_library(mods_install SOURCES install.cpp export.cpp PUBLIC_DEPS cyc_mods_archive cyc_mods_core)
