# The post-race menu and its actions, on a synthetic cartridge with
# recording stand-ins for the screens and a script for how each ends.
cyclovane_test(game_post_race_menu LABEL game
  SOURCES post_race_menu_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
