# Two bank-$83 screen helpers the menus run once a frame, native against the
# interpreter on the same bytes: ns per call of Menu_AnimateSprites (both
# steps, and the common call with neither) and Anim_DecodeFrame (30 cells).
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(screen_helpers SOURCES screen_helpers_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_screen cyc_game_core cyc_runtime_kit cyc_runtime_interp)
endif()
