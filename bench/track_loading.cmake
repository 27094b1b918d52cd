# Race_LoadTrackData for a track of 256 tiles (two sets of 128), native
# against the interpreter on the same bytes; the kit's doubles stand in for
# the rest of the runtime (no DMA: the register writes are only recorded).
if(TARGET cyc_kit_doubles)
  cyclovane_bench(track_loading SOURCES track_loading_bench.cpp
    DEPS cyc_game_race cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp)
endif()
