# PPU registers, raster recorder and DMA/HDMA against a stand-in bus.
cyclovane_test(snes_ppu LABEL snes
  SOURCES ppu_bus_double.cpp ppu_test.cpp raster_test.cpp dma_test.cpp
  DEPS cyc_snes_ppu)

# The same units inside the real machine core.
cyclovane_test(snes_ppu_machine LABEL snes
  SOURCES ppu_machine_doubles.cpp ppu_machine_test.cpp
  # The machine and the PPU/DMA units call each other: listed twice so the
  # static libraries resolve in either order.
  DEPS cyc_snes_core cyc_snes_ppu cyc_snes_apu cyc_snes_core cyc_snes_ppu)
