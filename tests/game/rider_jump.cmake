# The jump and gravity, on a synthetic cartridge.
cyclovane_test(game_rider_jump LABEL game
  SOURCES rider_jump_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
