# The records' statistics (maxima, bars, the lap chart's range).
cyclovane_test(game_record_stats LABEL game
  SOURCES record_stats_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
