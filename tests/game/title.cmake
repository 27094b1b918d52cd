# The title and attract sequence on logging stand-ins.
cyclovane_test(game_title LABEL game SOURCES attract_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
