# Snapshots to and from memory and run-ahead's rollback blobs on the real
# machine. The synthetic ROM and the stand-ins for the native program come
# with the tests.
if(TARGET test_rom_fixture)
  cyclovane_bench(frame
    SOURCES frame_bench.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/frame_stand_ins.cpp
    DEPS cyc_runtime_frame test_rom_fixture)
endif()
