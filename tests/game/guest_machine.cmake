# The guest-call support the game-routine fixture and the game benchmarks
# share, on a synthetic cartridge: how a run's end is settled.
cyclovane_test(game_guest_machine LABEL game
  SOURCES guest_machine_test.cpp
  DEPS cyc_test_guest_machine test_rom_fixture)
