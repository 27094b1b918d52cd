# The track records screen (paging input, top-three tables) and the tour
# record tables on the front menus' cartridge with the records' stand-ins
# (records_cartridge.*).
cyclovane_test(game_track_records LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp records_cartridge.cpp track_records_test.cpp tour_tables_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
