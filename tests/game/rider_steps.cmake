# The rider state steps (skid timer, push direction, turn and fast flags,
# ground lean), the turn-around and twist, the track progress and the loop
# move, on synthetic ROM tables with the game's own sound command ring and
# event rings.
cyclovane_test(game_rider_state LABEL game
  SOURCES rider_state_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_rider_turn LABEL game
  SOURCES rider_turn_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_rider_progress LABEL game
  SOURCES rider_progress_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_rider_loop LABEL game
  SOURCES rider_loop_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
# Rider 1's steps chained over a scripted run, native against interpreted.
cyclovane_test(game_rider_chain LABEL game
  SOURCES rider_chain_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
