# The whole game as one program: the synthetic image from its reset vector
# through a script of pad input, native and interpreted in step.
cyclovane_test(whole_game LABEL game
  SOURCES whole_game_test.cpp
  DEPS cyc_game_module_objects cyc_whole_game cyc_game_core cyc_game_code cyc_runtime_run cyc_runtime cyc_snes)
