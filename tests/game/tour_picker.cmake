# The tour picker, the track picker and their helpers on the front menus'
# cartridge with logging stand-ins for the texts, badges and loads.
cyclovane_test(game_tour_picker LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp tour_picker_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
