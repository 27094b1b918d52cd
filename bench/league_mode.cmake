# One pass of the league mode's own work (a slot chosen, the table, a race
# and its results, the table cancelled, the slot list cancelled), native
# against the interpreter on the same bytes; every callee answered alike on
# both sides.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(league_mode SOURCES league_mode_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_modes cyc_game_core cyc_runtime_kit cyc_runtime_interp
    cyc_bench_stand_ins_league_mode)
endif()
