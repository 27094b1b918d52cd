# PPU registers, raster recorder and DMA/HDMA against a stand-in bus.
cyclovane_test(snes_ppu LABEL snes
  SOURCES ppu_bus_double.cpp ppu_test.cpp raster_test.cpp dma_test.cpp
  DEPS cyc_snes_ppu)

# The same units inside the real machine core.
cyclovane_test(snes_ppu_machine LABEL snes
  SOURCES ppu_machine_doubles.cpp ppu_machine_test.cpp
  DEPS cyc_snes_core)
