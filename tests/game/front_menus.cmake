# The front menus (list menus, main menu, options menu, profile grid, tour
# icons) on the menu cartridge with their own stand-ins
# (front_menu_cartridge.*).
cyclovane_test(game_front_menus LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp list_menus_test.cpp main_menu_panel_test.cpp main_menu_test.cpp options_menu_test.cpp profile_grid_test.cpp tour_icons_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
