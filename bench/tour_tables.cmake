# One page of the tour record tables (five tables of fifteen marks), native
# against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(tour_tables SOURCES tour_tables_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_records cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816
    cyc_bench_stand_ins_tour_tables)
endif()
