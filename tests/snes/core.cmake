# The machine core's bare objects against recording stand-ins for the PPU,
# DMA and APU units and an APU port layer (core_doubles.cpp).
cyclovane_test(snes_core LABEL snes
  SOURCES core_doubles.cpp machine_timing_test.cpp machine_bus_test.cpp machine_snapshot_test.cpp
          joypad_test.cpp cpu_record_test.cpp cart_test.cpp rom_load_test.cpp
  DEPS cyc_snes_core_objects cyc_base test_rom_fixture)
