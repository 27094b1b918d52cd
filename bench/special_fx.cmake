# One flip frame of the race special effects (the scheduler, kind 3's tick
# and the flip table) and one colour-hint pass that queues both players'
# groups, native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(special_fx SOURCES special_fx_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
