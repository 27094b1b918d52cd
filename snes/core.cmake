# The machine core: master clock, beam and interrupts, the CPU I/O registers
# and the bus, the cartridge with its board mappings (coprocessor chips stand
# in until their own modules land), ROM loading, the joypads and the
# machine's CPU record. It calls the PPU, DMA and APU units and the runtime's
# APU-port layer (runtime/common_rtl.h); the program links them all through
# cyc_snes and cyc_runtime.
cyclovane_library(snes_core
  SOURCES snes.cpp cart.cpp cpu.cpp joypad.cpp snes_other.cpp coprocessors_off.cpp
  PUBLIC_DEPS cyc_runtime_base cyc_host_services cyc_mod_services)
# The units the machine drives. Their libraries call back into this one
# (snes_read, g_snes); linking both ways lets any order of the three resolve.
target_link_libraries(cyc_snes_core PUBLIC cyc_snes_ppu cyc_snes_apu
  # the APU port layer, the frame counter and the HDMA-enable value
  cyc_runtime_rtl)
