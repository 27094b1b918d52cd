# One race frame of the racer code (the pad mapping, the two-rider update
# with empty stand-in steps, a look step), native against the interpreter
# on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(racer_update SOURCES racer_update_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816
    cyc_bench_stand_ins_racer_update)
endif()
