# One pass of the race driver's frame loop (resumed at $83:CC66), native
# against the interpreter on the same bytes; every callee returns at once
# (stand-ins of the bench's own, native on the native side).
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(race_driver SOURCES race_driver_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp
         cyc_bench_stand_ins_race_driver)
endif()
