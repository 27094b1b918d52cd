# The bridge's runs on the real machine and runtime: the run core and its
# entry points, the interpreter fallbacks, the spin detectors, and the frame
# drivers running a synthetic game from its reset vector, interpreted and
# with native routines (run_program.*, the test program's built-in table).
cyclovane_test(runtime_run LABEL runtime
  SOURCES run_program.cpp run_core_test.cpp run_spin_test.cpp frame_driver_test.cpp run_coverage_test.cpp
  DEPS cyc_runtime_run test_rom_fixture cyc_test_asm816)
# The picture's lines and the idle steps' IRQ planning are counted through
# the linker (frame_driver_test.cpp).
target_link_options(test_runtime_run PRIVATE
  "LINKER:--wrap=_Z11ppu_runLineP3Ppui" "LINKER:--wrap=_Z28snes_master_clocks_until_irqPK4Snes")
