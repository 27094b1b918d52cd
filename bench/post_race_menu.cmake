# The post-race next-track search: five closed tracks skipped, the sixth
# made current and its card started, native against the interpreter on the
# same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(post_race_menu SOURCES post_race_menu_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_menu cyc_game_core cyc_runtime_kit cyc_runtime_interp
    cyc_bench_stand_ins_post_race_menu)
endif()
