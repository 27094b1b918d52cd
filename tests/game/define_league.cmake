# The league editor, its member grid and the slot picker on the front menus'
# cartridge (define_league_test.cpp).
cyclovane_test(game_define_league LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp define_league_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
