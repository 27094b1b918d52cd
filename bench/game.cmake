# The game's native routines against the interpreter running the same
# bytes on the same machine: ns per call of a software division and a
# resource lookup.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(game_routines SOURCES game_routines_bench.cpp DEPS cyc_test_guest_machine test_rom_fixture)
endif()
