# The game's native routines against the interpreter running the same
# bytes: ns per call of a software division and a resource lookup. The kit's
# doubles stand in for the rest of the runtime (they come with the tests).
if(TARGET cyc_kit_doubles)
  cyclovane_bench(game_routines SOURCES game_routines_bench.cpp
    DEPS cyc_game_math cyc_game_resources cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp
         cyc_test_asm816)
endif()
