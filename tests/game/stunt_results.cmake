# The stunt race's results screen, its tally and the pause a button cuts
# short, on the front menus' cartridge.
cyclovane_test(game_stunt_results LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp stunt_results_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
