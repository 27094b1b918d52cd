# One page of the tour record tables (five tables of fifteen marks), native
# against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(tour_tables SOURCES tour_tables_bench.cpp
    DEPS cyc_game_records cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
