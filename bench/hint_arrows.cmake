# One hint-arrow pass, native against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(hint_arrows SOURCES hint_arrows_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
