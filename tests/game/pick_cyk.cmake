# The vehicle picker (pick_cyk_test.cpp): on recording stand-ins for every
# callee, and on the front menus' cartridge with the game's frame wait, pad
# latch, button tests and sound cues.
cyclovane_test(game_pick_cyk LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp pick_cyk_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
