# One split-screen race frame's edge streaming, strip queue and Cyk sprite
# placement, native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(bg_streaming SOURCES bg_streaming_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
