# The records menu (ways out, screens, the list back at item 0, the maxima
# once a visit) on the front-menu cartridge, the sprite-row hiding and the
# sorted league loading; the high-scores, player scores and group tables
# screens.
cyclovane_test(game_records_menu LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp records_menu_test.cpp high_scores_screen_test.cpp
    player_scores_screen_test.cpp group_tables_screen_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
