# The time-race results table (the sort, the rows, the texts, the palettes
# and the league store) and the two-player champions screen, on the menu
# cartridge with the game's table sorts and stand-ins for the text engine
# and the palette loads.
cyclovane_test(game_race_table LABEL game
  SOURCES menu_cartridge.cpp race_table_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
