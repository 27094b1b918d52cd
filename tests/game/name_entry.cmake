# The name-entry keyboard on the front menus' cartridge, with its own key
# rows, texts and stand-ins (name_entry_test.cpp).
cyclovane_test(game_name_entry LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp name_entry_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
