# One flip frame of the race special effects (the scheduler, kind 3's tick
# and the flip table) and one colour-hint pass that queues both players'
# groups, native against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(special_fx SOURCES special_fx_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
