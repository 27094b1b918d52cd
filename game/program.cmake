# The program: `main` hands the game descriptor kGameHost to the desktop host.
# Until the game's routines exist every instruction runs in the interpreter.
add_executable(cyclovane main.cpp ${CYCLOVANE_SANITIZER_DEFAULTS})
cyclovane_apply_common(cyclovane)
target_link_libraries(cyclovane PRIVATE cyc_host_run cyc_host_features_off cyc_host cyc_runtime cyc_snes cyc_game
                                        cyc_mod_services SDL3::SDL3)
target_compile_definitions(cyclovane PRIVATE
  CYCLOVANE_VERSION="${PROJECT_VERSION}"
  CYCLOVANE_ROM_SHA256="${CYCLOVANE_ROM_SHA256}"
  CYCLOVANE_ROM_CRC32="${CYCLOVANE_ROM_CRC32}")
set_target_properties(cyclovane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# The program module registers itself from a static initialiser and is
# referenced only by the runtime's dispatch code, which links after it: pull
# it in from the start.
target_link_options(cyclovane PRIVATE "LINKER:--undefined=g_dispatch_table")
