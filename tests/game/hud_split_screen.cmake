# The two-player HUD redraw on a synthetic cartridge with the HUD's glyph
# table.
cyclovane_test(game_hud_split_screen LABEL game
  SOURCES hud_split_screen_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
