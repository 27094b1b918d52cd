# The league point bars (eight entries scaled against the leader, the
# division called for each), native against the interpreter on the same
# bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(standings SOURCES standings_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_league cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
