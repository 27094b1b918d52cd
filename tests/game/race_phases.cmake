# The race phases and the computer riders: the countdown, the finish phase,
# the pause menu, the rival and the demo driver over tables of cases and
# frame scripts, every row in both banks against the interpreter.
cyclovane_test(game_race_phases LABEL game
  SOURCES race_phases_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
# The phases inside whole races on the race driver's cartridge.
cyclovane_test(game_race_phases_race LABEL game
  SOURCES race_cartridge.cpp race_phases_race_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
