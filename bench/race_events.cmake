# One frame's stunt tracking for both riders and a stunt-name pass that
# scores an event and loads its name, native against the interpreter on the
# same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(race_events SOURCES race_events_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
