# The stunt results' frame-free paths: the pause that a held button ends at
# once and the tally's cursor step, native against the interpreter on the
# same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(stunt_results SOURCES stunt_results_bench.cpp
    DEPS cyc_game_results cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp)
endif()
