# The host's pixel parts at the picture sizes the program presents (256 x 224
# and the widest widescreen frame, 800 x 240), rewind's capture per due frame
# and run-ahead's frame rate against running without it, on the real machine
# with a synthetic cartridge.
if(TARGET test_rom_fixture)
  cyclovane_bench(host_pixels
    SOURCES host_pixels_bench.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/frame_stand_ins.cpp
    DEPS cyc_host_pixels cyc_runtime_frame test_rom_fixture)
endif()
