# The interpreter bridge's bus read and write paths on the real machine. The
# synthetic ROM and the stand-ins for the host's coverage capture, audio
# trace and the native program come with the tests.
if(TARGET test_rom_fixture)
  cyclovane_bench(bridge
    SOURCES bridge_bench.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/bridge_doubles.cpp
    DEPS cyc_runtime_setup cyc_runtime_bridge cyc_runtime_rtl test_rom_fixture)
endif()
