# One whole build of the rider rotation tables (1512 multiplies), native
# against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(rotation_tables SOURCES rotation_tables_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
