# The vehicle picker's own work: the set-up and 61 loop frames with moves,
# native against the interpreter on the same bytes; every callee answered
# alike on both sides.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(pick_cyk SOURCES pick_cyk_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_menu cyc_game_core cyc_runtime_kit cyc_runtime_interp
    cyc_bench_stand_ins_pick_cyk)
endif()
