# The five rows of a time-race results table, native against the
# interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(race_table SOURCES race_table_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_results cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816
    cyc_bench_stand_ins_race_table)
endif()
