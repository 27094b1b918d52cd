# The league mode on its listing, with recording stand-ins for every callee.
cyclovane_test(game_league_mode LABEL game
  SOURCES league_mode_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
