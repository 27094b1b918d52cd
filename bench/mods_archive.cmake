# The archive decoder against zlib's raw inflate (zlib linked here only as the
# yardstick), and installing a 100 MiB archive.
find_package(ZLIB REQUIRED)
cyclovane_bench(mods_archive SOURCES mods_archive_bench.cpp DEPS cyc_mods_install ZLIB::ZLIB)
