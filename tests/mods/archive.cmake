# The .snesmod reader, installer and writer. Fixture archives are written at
# test time by archive_fixtures.py (Python's zipfile); zlib is linked here as
# the decoder's oracle only.
find_package(ZLIB REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
cyclovane_test(mods_archive LABEL mods
  SOURCES archive_fixture.cpp archive_reader_test.cpp archive_inflate_test.cpp
  DEPS cyc_mods_archive ZLIB::ZLIB)
target_compile_definitions(test_mods_archive PRIVATE CYCLOVANE_PYTHON="${Python3_EXECUTABLE}")
cyclovane_test(mods_install LABEL mods
  SOURCES archive_fixture.cpp archive_writer_test.cpp archive_install_test.cpp archive_export_test.cpp
  DEPS cyc_mods_install)
target_compile_definitions(test_mods_install PRIVATE CYCLOVANE_PYTHON="${Python3_EXECUTABLE}")
