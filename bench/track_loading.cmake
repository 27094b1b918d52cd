# Race_LoadTrackData for a track of 256 tiles (two sets of 128), native
# against the interpreter on the same bytes and machine (the DMA runs).
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(track_loading SOURCES track_loading_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_race cyc_game_core cyc_runtime_kit cyc_runtime_interp)
endif()
