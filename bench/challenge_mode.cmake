# One pass of the challenge mode's own work (both seats' picks, the series
# set-up, the tour picker left with a cancel, seat 1 backing out), native
# against the interpreter on the same bytes; every callee answered alike on
# both sides.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(challenge_mode SOURCES challenge_mode_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_modes cyc_game_core cyc_runtime_kit cyc_runtime_interp
    cyc_bench_stand_ins_challenge_mode)
endif()
