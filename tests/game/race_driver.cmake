# The race driver's set-up, sound sets and race start on the race cartridge
# (the driver's listing, stand-ins for every callee: race_cartridge.*).
cyclovane_test(game_race_driver LABEL game
  SOURCES race_cartridge.cpp race_driver_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
# The race driver's frame loop, pause, demo and race end on the same cartridge.
cyclovane_test(game_race_frame_loop LABEL game
  SOURCES race_cartridge.cpp race_frame_loop_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
