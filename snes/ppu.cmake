# The PPU record and registers, the raster recorder and write log, DMA/HDMA.
# The machine bus these call (snes_read, snes_writeBBus, g_snes) comes from
# the machine core; the program links both through cyc_snes.
cyclovane_library(snes_ppu
  SOURCES ppu.cpp ppu_raster.cpp dma.cpp
  PUBLIC_DEPS cyc_runtime_base cyc_mod_services
              cyc_snes_core cyc_runtime_rtl)  # the machine bus; the HDMA-enable value
