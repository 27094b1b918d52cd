# One pass of each race mode's own work (the vehicle choice, the set-up,
# the tour picker cancelled, the vehicle choice cancelled), native against
# the interpreter on the same bytes; every callee answered alike on both
# sides.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(race_modes SOURCES race_modes_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_modes cyc_game_core cyc_runtime_kit cyc_runtime_interp
    cyc_bench_stand_ins_race_modes)
endif()
