# .snesmod archives: the ZIP reader with its DEFLATE decoder (archive.cpp).
cyclovane_library(mods_archive SOURCES archive.cpp PUBLIC_DEPS cyc_runtime_base)
