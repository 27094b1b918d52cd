# The race HUD set-up on a synthetic cartridge with the HUD's character and
# name-symbol tiles.
cyclovane_test(game_hud_setup LABEL game
  SOURCES hud_setup_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
