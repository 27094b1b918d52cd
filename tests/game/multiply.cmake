# The race code's multiplies and distance measure on a synthetic cartridge
# with a distance term table.
cyclovane_test(game_multiply LABEL game
  SOURCES multiply_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
