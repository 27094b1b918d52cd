# The one-player HUD redraw on a synthetic cartridge with the HUD's
# character tiles.
cyclovane_test(game_hud_full_screen LABEL game
  SOURCES hud_full_screen_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
