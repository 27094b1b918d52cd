# The PPU record and registers, the raster recorder and write log, the
# widescreen/overlay/HD mode-7 configuration, the widescreen shadow tilemap
# that VRAM stores feed, and the machine-wide frame counter and HDMAEN copy
# they stamp their records with (and the beam's quiet stretch, which the
# runtime's catch-up reads).
# The PPU sees the machine's beam through the pointer the machine core hands
# it (ppu_set_machine); it links nothing of the machine core.
cyclovane_library(snes_ppu
  SOURCES ppu.cpp ppu_raster.cpp ppu_widescreen.cpp ws_shadow.cpp
  PUBLIC_DEPS cyc_base)
