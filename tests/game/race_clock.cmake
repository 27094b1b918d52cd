# The race clock and the lap splits on a synthetic cartridge with the HUD's
# character tiles and a counting stand-in for the sound queue.
cyclovane_test(game_race_clock LABEL game
  SOURCES race_clock_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
