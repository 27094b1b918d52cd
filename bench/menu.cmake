# One menu frame's fixed work (the menu NMI handler, the cursor step, the pad
# latch), native against the interpreter on the same bytes and machine.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(menu_frame SOURCES menu_frame_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_menu cyc_game_interrupts cyc_game_core cyc_runtime_kit cyc_runtime_interp
    cyc_bench_stand_ins_menu_frame)
endif()
