# The lap chart's marker parking (thirty markers and the high table),
# native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(results_screen SOURCES results_screen_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_results cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
