# One race frame of the riders' animation (both riders' frames, the
# overlays and the tile stream), native against the interpreter on the same
# bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(rider_animation SOURCES rider_animation_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
