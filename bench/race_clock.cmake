# The race clock's pass (clock tick and a computed lap split), native
# against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(race_clock SOURCES race_clock_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
