# The collision probe for one rider with ten shaped points, and the probe
# with the contact resolution, native against the interpreter on the same
# bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(track_contact SOURCES track_contact_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816
    cyc_bench_stand_ins_track_contact)
endif()
