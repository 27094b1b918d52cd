# The three table sorts (eight entries descending, sixteen descending,
# eight ascending), native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(table_sorts SOURCES table_sorts_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_util cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
