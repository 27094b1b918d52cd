# The league result store and the league clearing.
cyclovane_test(game_league_results LABEL game SOURCES league_results_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
