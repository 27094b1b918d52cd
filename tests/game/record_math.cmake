# The records' arithmetic (division, percentage, bar lengths).
cyclovane_test(game_record_math LABEL game
  SOURCES record_math_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
