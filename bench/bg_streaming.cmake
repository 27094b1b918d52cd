# One split-screen race frame's edge streaming, strip queue and Cyk sprite
# placement, native against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(bg_streaming SOURCES bg_streaming_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
