# The race set-up's own routines (work-RAM clearing, PPU registers, race
# state) on a synthetic cartridge with recording stand-ins for their callees.
cyclovane_test(game_race_init LABEL game
  SOURCES race_init_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
