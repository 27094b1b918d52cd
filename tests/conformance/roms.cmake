# The public test ROMs run whole through the runtime with every instruction
# interpreted (the ROM runner's session, tools/rom_session.h): gilyon's
# cputest and spctest to their on-screen verdict, Peter Lemon's samples
# against their reference screenshots; and the romrun program itself. The
# ROMs are read from the shared test data at run time; tests skip when it is
# absent.
cyclovane_test(conformance_roms LABEL conformance
  SOURCES gilyon_rom_test.cpp peterlemon_rom_test.cpp romrun_tool_test.cpp pull_status_rom_test.cpp dma_interrupt_rom_test.cpp edge_rom_test.cpp op_timing_rom_test.cpp dma_frame_rom_test.cpp dropped_interrupt_frame_rom_test.cpp sa1_speed_rom_test.cpp sound_unit_rom_test.cpp rollback_pages_rom_test.cpp
  DEPS cyc_romrun_session test_rom_fixture cyc_test_asm816)
target_compile_definitions(test_conformance_roms PRIVATE ROMRUN_PATH="$<TARGET_FILE:romrun>")
add_dependencies(test_conformance_roms romrun)
