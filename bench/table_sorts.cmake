# The three table sorts (eight entries descending, sixteen descending,
# eight ascending), native against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(table_sorts SOURCES table_sorts_bench.cpp
    DEPS cyc_game_util cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
