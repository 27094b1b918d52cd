# The profile options (definition, rename, the shared name entry) and the
# league's keep-or-reset prompt on the front menus' cartridge
# (profile_options_test.cpp).
cyclovane_test(game_profile_options LABEL game
  SOURCES menu_cartridge.cpp front_menu_cartridge.cpp profile_options_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
