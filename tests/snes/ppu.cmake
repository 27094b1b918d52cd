# PPU registers, raster recorder and DMA/HDMA (the DMA unit's bare objects)
# against a stand-in for the machine core's bus.
cyclovane_test(snes_ppu LABEL snes
  SOURCES ppu_bus_double.cpp ppu_test.cpp raster_test.cpp dma_test.cpp ppu_widescreen_test.cpp ws_shadow_test.cpp
  DEPS cyc_snes_ppu cyc_snes_dma_objects)

# The same units inside the real machine core.
cyclovane_test(snes_ppu_machine LABEL snes
  SOURCES ppu_machine_test.cpp
  DEPS cyc_snes_core)
