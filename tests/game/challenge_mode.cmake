# The challenge mode on its listing, with recording stand-ins for every
# callee and for the main loop around the mode jump.
cyclovane_test(game_challenge_mode LABEL game
  SOURCES challenge_mode_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
