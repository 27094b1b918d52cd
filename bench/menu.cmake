# One menu frame's fixed work (the menu NMI handler, the cursor step, the pad
# latch), native against the interpreter on the same bytes; the kit's
# doubles stand in for the rest of the runtime.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(menu_frame SOURCES menu_frame_bench.cpp
    DEPS cyc_game_menu cyc_game_interrupts cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp)
endif()
