# The player-name word filter on a synthetic word table.
cyclovane_test(game_name_filter LABEL game
  SOURCES name_filter_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
