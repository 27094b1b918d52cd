# The .snesmod reader: parse_zip with every entry read, and the DEFLATE
# decoder on its own (zlib's raw inflate as the oracle where both accept).
find_package(ZLIB REQUIRED)
cyclovane_fuzz(mods_archive_zip LABEL mods SOURCES mods_archive_zip_fuzz.cpp
  DEPS cyc_mods_archive CORPUS corpus/mods_archive_zip)
cyclovane_fuzz(mods_inflate LABEL mods SOURCES mods_inflate_fuzz.cpp
  DEPS cyc_mods_archive ZLIB::ZLIB CORPUS corpus/mods_inflate)
if(CYCLOVANE_FUZZ)
  # Coverage feedback and sanitizers inside the reader and decoder, not only
  # in the harnesses.
  target_compile_options(cyc_mods_archive PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endif()
