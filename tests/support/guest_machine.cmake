# A guest call on the real machine, natively or in the interpreter alone, and
# the captures that compare two runs: shared by the game-routine fixture and
# the game benchmarks (no GoogleTest, no recorders).
cyclovane_library(test_guest_machine SOURCES guest_machine.cpp
  PUBLIC_DEPS cyc_game_module cyc_runtime_run cyc_snes_core cyc_snes_ppu cyc_snes_apu)
