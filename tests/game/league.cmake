# The league's bookkeeping: save-table indexes, tiers and promotion, the
# current track, the win tests and the one-player race result.
cyclovane_test(game_league_progress LABEL game SOURCES league_progress_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
