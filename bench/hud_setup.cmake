# The race HUD set-up (split screen, a lap race, two eight-letter names),
# native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(hud_setup SOURCES hud_setup_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
