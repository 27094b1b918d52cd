# The two-player HUD redraw's heaviest call (both views' arrows erased and
# drawn at full length, then a stunt name), native against the interpreter
# on the same bytes.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(hud_split_screen SOURCES hud_split_screen_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
