# The race's direct-page backup in save RAM.
cyclovane_test(game_dp_backup LABEL game
  SOURCES dp_backup_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
