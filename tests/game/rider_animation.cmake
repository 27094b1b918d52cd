# The riders' animation (body lean, animation and overlay frames, frame
# data and the tile stream) on a synthetic cartridge with its own lean,
# distance, look and frame tables and tiles.
cyclovane_test(game_rider_animation LABEL game
  SOURCES rider_animation_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
