# One race frame's contact pass over both riders and its camera pass, and the
# distance measure, native against the interpreter on the same bytes.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(race_contact_camera SOURCES race_contact_camera_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816
    cyc_bench_stand_ins_race_contact_camera)
endif()
