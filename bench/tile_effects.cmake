# One race frame's tile effects for both riders (rider 1 crossing the lap
# line, rider 2 taking a passage step), native against the interpreter on
# the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(tile_effects SOURCES tile_effects_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
