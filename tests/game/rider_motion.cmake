# Moving a rider: the slow-speed friction, the speed limits and the position
# step, on a synthetic cartridge with the wear tables in two banks.
cyclovane_test(game_rider_motion LABEL game
  SOURCES rider_motion_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
