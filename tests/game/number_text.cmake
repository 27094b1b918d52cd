# Race times and numbers as text.
cyclovane_test(game_number_text LABEL game
  SOURCES number_text_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
