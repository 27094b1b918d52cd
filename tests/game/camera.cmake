# The race camera on a synthetic cartridge with counting stand-ins for the
# edge streaming and the strip queue.
cyclovane_test(game_camera LABEL game
  SOURCES camera_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
