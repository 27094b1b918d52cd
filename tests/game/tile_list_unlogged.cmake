# The race tile transfer list's flush without the game fixture's register
# recorders, as the game runs it: native against the interpreter.
cyclovane_test(game_tile_list_unlogged LABEL game
  SOURCES tile_list_unlogged_test.cpp
  DEPS cyc_test_guest_machine test_rom_fixture cyc_game_video cyc_game_core cyc_runtime_kit cyc_runtime_interp)
