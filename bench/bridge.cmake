# The interpreter bridge's bus read and write paths on the real machine. The
# synthetic ROM and the stand-ins for the host's coverage capture and audio
# trace come with the tests; the native program is the game's (linked after
# the kit, whose dispatch code asks for its table).
if(TARGET test_rom_fixture)
  cyclovane_bench(bridge
    SOURCES bridge_bench.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/bridge_doubles.cpp
    DEPS cyc_runtime_setup cyc_runtime_bridge cyc_runtime_rtl cyc_runtime_kit cyc_game_module test_rom_fixture)
endif()
