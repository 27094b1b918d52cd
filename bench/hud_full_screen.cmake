# The one-player HUD redraw's heaviest call (an arrow erased and drawn at
# full length, then the stunt name), native against the interpreter on the
# same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(hud_full_screen SOURCES hud_full_screen_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
