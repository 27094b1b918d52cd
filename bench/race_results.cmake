# The ranking of a time race (both times ranked, the checksums re-sealed) and
# one top-time insertion, native against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(race_results SOURCES race_results_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
