# The track size parameters on a synthetic cartridge with the multiply.
cyclovane_test(game_track_size LABEL game
  SOURCES track_size_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
