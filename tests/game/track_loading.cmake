# Track graphics and track data loading on a synthetic track cartridge
# (tile sets, collision data, maps) with recording stand-ins for the loaders.
cyclovane_test(game_track_loading LABEL game
  SOURCES track_loading_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
