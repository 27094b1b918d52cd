# Driving: the drive-and-charge step and the two acceleration steps, with the
# game's own sound command ring taking the rev cues.
cyclovane_test(game_rider_drive LABEL game
  SOURCES rider_drive_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
