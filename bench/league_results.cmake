# The league result store (one pair of words stored, the checksums
# re-sealed), native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(league_results SOURCES league_results_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
