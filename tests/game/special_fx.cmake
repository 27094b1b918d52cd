# The race special effects and the colour hints: the scheduler's request and
# run states, the trigger's edge cases, the backdrop fade's level runs, the
# ticks over whole runs, the flip table and the hint groups, with the game's
# own event rings and sound command ring; every row native against the
# interpreter with a yield at every block.
cyclovane_test(game_special_fx LABEL game
  SOURCES special_fx_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
