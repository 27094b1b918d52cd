# The string copy on synthetic texts.
cyclovane_test(game_string_copy LABEL game
  SOURCES string_copy_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
