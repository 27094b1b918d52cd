# The runtime's frame services: APU port scheduling and the frame timeline,
# the sound-program upload, the audio output, save RAM files and slots, the
# snapshot guard, simple HDMA and the present path; on the real machine, with
# stand-ins for the register layer, the registered game and the snapshot
# files (rtl_doubles.cpp, shared with bench/rtl.cmake). Save RAM comes as its
# bare objects: the snapshots and the game registration it calls are the
# stand-ins'.
cyclovane_test(runtime_rtl LABEL runtime
  SOURCES rtl_doubles.cpp rtl_fixture.cpp apu_port_test.cpp audio_output_test.cpp snapshot_guard_test.cpp
          save_ram_test.cpp frame_draw_test.cpp
  DEPS cyc_runtime_rtl cyc_runtime_save_objects test_rom_fixture)
