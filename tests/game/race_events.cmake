# The race event rings, the stunt tracking, the stunt scoring and the
# stunt-name slots on the game's listings, with synthetic ROM tables.
cyclovane_test(game_race_events LABEL game
  SOURCES race_events_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
