# The stunt results' frame-free paths: the pause that a held button ends at
# once and the tally's cursor step, native against the interpreter on the
# same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(stunt_results SOURCES stunt_results_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_results cyc_game_core cyc_runtime_kit cyc_runtime_interp)
endif()
