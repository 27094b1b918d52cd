# The league's member lists, best scores, next race, versus order and
# results, and the after-race wait.
cyclovane_test(game_league_members LABEL game SOURCES league_members_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
