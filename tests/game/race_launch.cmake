# The race launch, the race exit check and the pre-race card, on a synthetic
# cartridge with recording stand-ins for the callees that are not the text
# helpers' own.
cyclovane_test(game_race_launch LABEL game
  SOURCES race_launch_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
