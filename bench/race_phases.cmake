# One race pass's phases (the rival's take-off, the finish phase for a
# finished rider, a countdown cue frame) and one paused frame of the pause
# menu, native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(race_phases SOURCES race_phases_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816
    cyc_bench_stand_ins_race_phases)
endif()
