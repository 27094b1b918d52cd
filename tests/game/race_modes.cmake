# The one-player and two-player race modes on their listing, with recording
# stand-ins for every callee.
cyclovane_test(game_race_modes LABEL game
  SOURCES race_modes_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
