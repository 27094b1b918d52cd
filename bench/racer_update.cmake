# One race frame of the racer code (the pad mapping, the two-rider update
# with empty stand-in steps, a look step), native against the interpreter
# on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(racer_update SOURCES racer_update_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
