# The rider rotation tables on a synthetic cartridge: the real multiply, or
# a scripted stand-in for it that notes its operands.
cyclovane_test(game_rotation_tables LABEL game
  SOURCES rotation_tables_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
