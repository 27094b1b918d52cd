# The hint arrows on a synthetic cartridge.
cyclovane_test(game_hint_arrows LABEL game
  SOURCES hint_arrows_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
