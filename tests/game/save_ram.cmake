# The save RAM's layout, checksums and signatures, initialisers and the
# per-power-on clear.
cyclovane_test(game_save_ram LABEL game
  SOURCES save_layout_test.cpp checksums_test.cpp initialisers_test.cpp session_data_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
