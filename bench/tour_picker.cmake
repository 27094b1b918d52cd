# The tour picker's own work of a frame: the unlock test of every slot (the
# tier from the league bookkeeping), the icons' tile and the cursor's flip,
# native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(tour_picker SOURCES tour_picker_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_menu cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
