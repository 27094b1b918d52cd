# The whole game as one program: the synthetic image from its reset vector
# through a script of pad input, native and interpreted in step, and the same
# run in the real program, whose pictures match the harness's.
cyclovane_test(whole_game LABEL game
  SOURCES whole_game_test.cpp whole_game_program_test.cpp
  DEPS cyc_game_module_objects cyc_whole_game cyc_romrun_session cyc_game_core cyc_game_code cyc_runtime_run cyc_runtime cyc_snes)
target_compile_definitions(test_whole_game PRIVATE CYCLOVANE_PROGRAM="$<TARGET_FILE:cyclovane>")
add_dependencies(test_whole_game cyclovane)
