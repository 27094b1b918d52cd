# The frame API and snapshots on the real machine and runtime, with a frame
# driver double that runs a small guest program in the interpreter
# (frame_fixture.*); no native program is registered.
cyclovane_test(runtime_frame LABEL runtime
  SOURCES frame_stand_ins.cpp frame_fixture.cpp frame_api_test.cpp snapshot_test.cpp snapshot_fields_test.cpp
  DEPS cyc_runtime_frame test_rom_fixture cyc_test_asm816)
