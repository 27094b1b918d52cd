# romrun ROM: runs any ROM image headless through the runtime with no program
# module (every instruction interpreted) and writes its last frame (or every
# Nth) as PNG and its sound as WAV. The session, the pad input script and the
# file writers are a library of their own, which the conformance tests over
# the public test ROMs and the benchmark share.
cyclovane_library(romrun_session
  SOURCES rom_session.cpp media_files.cpp
  PUBLIC_DEPS cyc_runtime_run)
# The empty built-in dispatch table goes into every program that links the
# session (in the library, nothing would pull it out of the archive); it
# also keeps the interpreter fallbacks in the link.
target_sources(cyc_romrun_session INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/interpreted_program.cpp)
add_executable(romrun romrun.cpp)
cyclovane_apply_common(romrun)
target_link_libraries(romrun PRIVATE cyc_romrun_session)
