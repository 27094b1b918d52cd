# Start-up, commit, the flat interface and the launcher's provider table.
cyclovane_test(mods_runtime LABEL mods SOURCES mod_runtime_test.cpp mod_provider_test.cpp mod_sets_test.cpp DEPS cyc_mods_runtime)

# The same runtime driven end to end by a program written in C (the flat
# interface and the provider header compile as C). Its fixture archive is
# written at build time by c_program_fixture.py; the expected state.toml is
# golden/c_program_state.toml.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_c_fixture ${CMAKE_CURRENT_BINARY_DIR}/c_program_fixture.snesmod)
add_custom_command(OUTPUT ${_c_fixture}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/c_program_fixture.py ${_c_fixture}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/c_program_fixture.py
  COMMENT "Writing the C program's fixture package")
add_executable(test_mods_c_program mod_runtime_c_program.c ${_c_fixture})
set_source_files_properties(mod_runtime_c_program.c PROPERTIES LANGUAGE C)
set_target_properties(test_mods_c_program PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_definitions(test_mods_c_program PRIVATE _POSIX_C_SOURCE=200809L)
cyclovane_apply_common(test_mods_c_program)
target_link_libraries(test_mods_c_program PRIVATE cyc_mods_runtime)
add_test(NAME mods_c_program.end_to_end
  COMMAND test_mods_c_program ${_c_fixture} ${CMAKE_CURRENT_SOURCE_DIR}/golden/c_program_state.toml)
set_tests_properties(mods_c_program.end_to_end PROPERTIES LABELS mods)

# The run-time hooks in a program of their own: the real mod runtime, machine,
# runtime and audio output, text translation, the frame tests' guest program
# and frame driver, and a trusted plugin of the test's own (the game program registers none).
cyclovane_test(mods_hooks_program LABEL mods
  SOURCES hooks_program_test.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/frame_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/runtime/frame_stand_ins.cpp
  DEPS cyc_mods_runtime cyc_mods_xlate cyc_runtime_frame test_rom_fixture cyc_test_asm816)
