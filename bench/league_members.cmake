# The league member lists, the race's best score and a profile's deletion,
# native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(league_members SOURCES league_members_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_league cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
