# The league's reset outcome (one league's results record cleared, on into
# the continue outcome), native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(profile_options SOURCES profile_options_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_menu cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
