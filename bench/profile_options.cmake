# The league's reset outcome (one league's results record cleared, on into
# the continue outcome), native against the interpreter on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(profile_options SOURCES profile_options_bench.cpp
    DEPS cyc_game_menu cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
