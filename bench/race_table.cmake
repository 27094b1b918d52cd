# The five rows of a time-race results table, native against the
# interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(race_table SOURCES race_table_bench.cpp
    DEPS cyc_game_results cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
