# The tile effects: the dispatch with recording stand-ins at the handlers,
# the cell handlers over a table of edge cases, the carry-back and the
# one-way passage over frames with the end-of-frame step and the game's own
# sound command ring; the lap line and its checkpoints over race scripts.
cyclovane_test(game_tile_effects LABEL game
  SOURCES tile_effects_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_lap_line LABEL game
  SOURCES lap_line_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
