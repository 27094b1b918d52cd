# The runtime kit's hot paths: paced bus accesses, block headers, a protocol
# call and return, dispatch lookups. The doubles library supplies what the kit
# leaves to other libraries (it comes with the tests); a game listing gives
# the game form its block figures.
if(TARGET cyc_kit_doubles)
  cyclovane_bench(kit SOURCES kit_bench.cpp DEPS cyc_kit_doubles cyc_runtime_kit cyc_game_screen)
endif()
