# The Cyks' sprite placement on a synthetic cartridge.
cyclovane_test(game_cyk_screen_pos LABEL game
  SOURCES cyk_screen_pos_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
