# Native block moves against the interpreter's on the real machine, with the
# refresh charge and HDMA running.
cyclovane_test(game_block_move_machine LABEL game
  SOURCES block_move_machine_test.cpp
  DEPS cyc_test_guest_machine test_rom_fixture)
