# The table sorts: orderings, ties and keys above $7FFF, the caller's
# registers back, both banks, and the resume rows mid-sort.
cyclovane_test(game_table_sorts LABEL game SOURCES table_sorts_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
