# The race outcome recording: the recorders by race kind, the per-player
# time and lap members and the top-time insertion.
cyclovane_test(game_race_results LABEL game SOURCES race_results_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
