# The ranking of a time race (both times ranked, the checksums re-sealed) and
# one top-time insertion, native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(race_results SOURCES race_results_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
