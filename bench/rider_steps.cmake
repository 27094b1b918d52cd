# One rider's control steps for a frame (drive, jump, friction, gravity,
# position with the speed limits), native against the interpreter on the
# same bytes; and the whole step set of a rider's full pass (turn-around,
# loop move, skid timer, push direction, turn flag, twist, track progress,
# fast flag and ground lean with them).
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(rider_steps SOURCES rider_steps_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp cyc_test_asm816)
endif()
