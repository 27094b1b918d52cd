# Beam stepping with HDMA and general DMA on the real machine (the runtime's
# APU port layer is stood in for by the tests' machine doubles).
cyclovane_bench(ppu
  SOURCES ppu_bench.cpp ${PROJECT_SOURCE_DIR}/tests/snes/ppu_machine_doubles.cpp
  # The machine and the PPU/DMA units call each other: listed twice so the
  # static libraries resolve in either order.
  DEPS cyc_snes_core cyc_snes_ppu cyc_snes_apu cyc_snes_core cyc_snes_ppu)
