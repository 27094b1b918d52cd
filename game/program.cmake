# The program: `main` hands the game descriptor kGameHost to the desktop host.
# Until the game's routines exist every instruction runs in the interpreter.
add_executable(cyclovane main.cpp ${CYCLOVANE_SANITIZER_DEFAULTS})
cyclovane_apply_common(cyclovane)
# The program module's objects go in whole: the module registers itself from
# a static initialiser, and nothing else would pull it out of its archive.
target_link_libraries(cyclovane PRIVATE cyc_game_module_objects ${_game_module_deps} cyc_game_rtl
                                        cyc_host_run cyc_host_features cyc_launcher_bridge cyc_host
                                        cyc_runtime cyc_snes SDL3::SDL3)
target_compile_definitions(cyclovane PRIVATE
  CYCLOVANE_VERSION="${PROJECT_VERSION}"
  CYCLOVANE_ROM_SHA256="${CYCLOVANE_ROM_SHA256}"
  CYCLOVANE_ROM_CRC32="${CYCLOVANE_ROM_CRC32}")
set_target_properties(cyclovane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# The program finds SDL3 beside itself: the shared library is copied next to
# it and its run path is its own directory ($ORIGIN), so build/release/ (the
# program with libSDL3.so.0 beside it) runs from any folder and for any user,
# not only where the dependency cache of the user who built it is readable.
set_target_properties(cyclovane PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
if(TARGET SDL3::SDL3-shared)
  add_custom_command(TARGET cyclovane POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:SDL3::SDL3-shared>
            ${PROJECT_BINARY_DIR}/$<TARGET_SONAME_FILE_NAME:SDL3::SDL3-shared>
    VERBATIM)
endif()
