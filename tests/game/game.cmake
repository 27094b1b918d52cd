# The game's routines on the game-routine fixture.
cyclovane_test(game_routines LABEL game
  SOURCES block_figures_test.cpp fades_test.cpp division_test.cpp resource_directory_test.cpp module_test.cpp ram_stub_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
